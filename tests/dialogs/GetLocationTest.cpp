// The address search offscreen against the stand-in's geocoding: what it
// sends, the rows it shows, the coordinates it hands back, the ways out,
// and a picture with results.

#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.GetLocation.h"
#include "Screenshot.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "TopLevel.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <vector>

namespace {

using qortest::WaitFor;

class GetLocation : public qortest::TStandInSuite<false> {
protected:
    GetLocation()
        : Answers([this](TMsgDlgType, const QString& AText, QMessageBox::StandardButtons) {
              Asked << AText;
              return QMessageBox::Ok;
          })
    {
        TQORServiceConfig::Reload();
    }
    ~GetLocation() override { StandIn->SetFault(QStringLiteral("/maps/api/geocode/json"), QString()); }

    std::unique_ptr<TfrGetLocation> Open()
    {
        auto window = std::make_unique<TfrGetLocation>(nullptr, true, Geocoding());
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    static std::shared_ptr<const TQORGoogleMapsGeolocation> Geocoding()
    {
        return std::make_shared<TQORGoogleMapsGeolocation>(TQORServiceConfig::Current());
    }
    template <class T>
    static T* C(const QWidget& AWindow, const char* AName)
    {
        T* widget = AWindow.findChild<T*>(QString::fromLatin1(AName));
        EXPECT_NE(widget, nullptr) << AName;
        return widget;
    }
    // Types AText, presses Return and waits for the busy sign to go.
    static void Search(TfrGetLocation& AWindow, const QString& AText)
    {
        auto* entry = C<QLineEdit>(AWindow, "txtLocation");
        entry->setText(AText);
        QTest::keyClick(entry, Qt::Key_Return);
        WaitFor([&] { return !C<QWidget>(AWindow, "aniMain")->isVisible(); });
    }
    int GeocodeRequests() const
    {
        int n = 0;
        while (!StandIn->Received(QStringLiteral("geocode"), n + 1).isEmpty())
            ++n;
        return n;
    }

    TDialogService::TScopedAnswers Answers;
    QStringList Asked;
};

TEST_F(GetLocation, SixCharactersAreRefusedSevenAreSent)
{
    const auto window = Open();
    const int before = GeocodeRequests();
    Search(*window, QStringLiteral("Berlin"));
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Bitte geben Sie eine korrekte Adresse ein.")});
    QTest::qWait(100);
    EXPECT_EQ(GeocodeRequests(), before);
    Asked.clear();
    C<QLineEdit>(*window, "txtLocation")->setText(QStringLiteral("Potsdam"));
    C<QToolButton>(*window, "EditButton1")->click();
    ASSERT_TRUE(WaitFor([&] { return C<QTreeWidget>(*window, "lvLocationResult")->topLevelItemCount() == 1; }));
    EXPECT_EQ(GeocodeRequests(), before + 1);
    EXPECT_EQ(StandIn->Received(QStringLiteral("geocode"), before + 1), QByteArray("address=Potsdam"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(GetLocation, TwoAddressesGiveFourRows)
{
    const auto window = Open();
    Search(*window, QStringLiteral("Berlin oder Potsdam"));
    auto* list = C<QTreeWidget>(*window, "lvLocationResult");
    ASSERT_EQ(list->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) {
        QTreeWidgetItem* address = list->topLevelItem(i);
        ASSERT_EQ(address->childCount(), 1);
        EXPECT_TRUE(address->isFirstColumnSpanned());
        EXPECT_EQ(address->isExpanded(), i == 0);
        EXPECT_TRUE(address->child(0)->text(0).isEmpty());
    }
    EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Unter den Linden 1, 10117 Berlin, Deutschland"));
    EXPECT_EQ(list->topLevelItem(0)->child(0)->text(1), QStringLiteral("52,517"));
    EXPECT_EQ(list->topLevelItem(1)->child(0)->text(2), QStringLiteral("13,0657"));
    EXPECT_EQ(list->currentItem(), list->topLevelItem(0));
    EXPECT_TRUE(C<QPushButton>(*window, "pcmdOk")->isEnabled());
}

TEST_F(GetLocation, EitherRowOfAnAddressHandsBackItsCoordinates)
{
    for (const bool coordinateRow : {false, true}) {
        SCOPED_TRACE(coordinateRow);
        const auto window = Open();
        Search(*window, QStringLiteral("60313 Frankfurt"));
        auto* list = C<QTreeWidget>(*window, "lvLocationResult");
        ASSERT_EQ(list->topLevelItemCount(), 1);
        QTreeWidgetItem* address = list->topLevelItem(0);
        EXPECT_EQ(address->child(0)->text(1), QStringLiteral("50,1234"));
        EXPECT_EQ(address->child(0)->text(2), QStringLiteral("8,6789"));
        list->setCurrentItem(coordinateRow ? address->child(0) : address);
        C<QPushButton>(*window, "pcmdOk")->click();
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_TRUE(window->Result().Ok);
        EXPECT_DOUBLE_EQ(window->Result().Lat, 50.1234);
        EXPECT_DOUBLE_EQ(window->Result().Lon, 8.6789);
    }
    EXPECT_TRUE(Asked.empty());
}

TEST_F(GetLocation, UnknownAddressesAndAnEmptyListAreReported)
{
    const auto window = Open();
    Search(*window, QStringLiteral("Hauptstraße 1, 99999 Nirgendwo"));
    EXPECT_EQ(Asked, QStringList{QStringLiteral("Die eingegebene Adresse scheint nicht korrekt zu sein.")});
    EXPECT_EQ(C<QTreeWidget>(*window, "lvLocationResult")->topLevelItemCount(), 0);
    EXPECT_FALSE(C<QPushButton>(*window, "pcmdOk")->isEnabled());
    window->pcmdOkClick();
    EXPECT_EQ(Asked.last(), QStringLiteral("Sie haben keine korrekte Adresse gewählt."));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(C<QLineEdit>(*window, "txtLocation")->text(), QStringLiteral("Hauptstraße 1, 99999 Nirgendwo"));
}

TEST_F(GetLocation, CancellingAfterAFoundAddressHandsBackNothing)
{
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox);
        bool searched = false;
        QTimer::singleShot(0, [&] {
            TfrGetLocation* window = qortest::TopLevel<TfrGetLocation>();
            ASSERT_NE(window, nullptr);
            Search(*window, QStringLiteral("10117 Berlin"));
            searched = C<QTreeWidget>(*window, "lvLocationResult")->topLevelItemCount() == 1;
            if (closeBox)
                window->close();
            else
                C<QPushButton>(*window, "pcmdAbort")->click();
        });
        const TLocationResult result = TfrGetLocation::ShowNormal(nullptr, true, Geocoding());
        EXPECT_TRUE(searched);
        EXPECT_FALSE(result.Ok);
        EXPECT_EQ(result.Lat, 0);
        EXPECT_EQ(result.Lon, 0);
        EXPECT_EQ(qortest::TopLevel<TfrGetLocation>(), nullptr);
    }
}

TEST_F(GetLocation, ALateAnswerNeverReachesAClosedWindow)
{
    StandIn->SetFault(QStringLiteral("/maps/api/geocode/json"), QStringLiteral("slow:500"));
    auto window = Open();
    C<QLineEdit>(*window, "txtLocation")->setText(QStringLiteral("10117 Berlin"));
    C<QToolButton>(*window, "EditButton1")->click();
    EXPECT_TRUE(C<QWidget>(*window, "aniMain")->isVisible());
    window.reset();
    QTest::qWait(1000);
    EXPECT_TRUE(Asked.empty());
}

TEST_F(GetLocation, PictureWithResults)
{
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        const auto window = Open();
        Search(*window, QStringLiteral("Berlin, Potsdam, Köln"));
        ASSERT_EQ(C<QTreeWidget>(*window, "lvLocationResult")->topLevelItemCount(), 3);
        const QImage shot = qortest::Screenshot(*window, dark ? QStringLiteral("getlocation_dark") : QStringLiteral("getlocation_light"));
        EXPECT_EQ(shot.size(), QSize(374, 331));
    }
    qortest::SetDark(false);
}

}  // namespace
