// What the main window hands to the desktop: calls as tel: links with the
// whole international number, listing pages only as web pages, both
// through the desktop's URL handling; and a clicked notification's offer.

#include "MainWindowFixture.h"
#include "QOR.Hub.DirectCall.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"
#include "qordatalist_fmx.h"
#include "qordatalist_view.h"

#include <QDesktopServices>
#include <QTest>
#include <QUrl>

namespace {

using mainwindowtest::TMainWindowTest;

// Takes the desktop's URL handling for the schemes the program opens.
class TUrlRecorder : public QObject {
    Q_OBJECT

public:
    // QDesktopServices finds the slot by its name, so Open has to stay a slot that takes one QUrl.
    // While a recorder lives, links of these schemes land in Opened and do not start a program of
    // the desktop.
    TUrlRecorder()
    {
        for (const QString& scheme : Schemes())
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    ~TUrlRecorder() override
    {
        // The registration holds a pointer to this object, so it has to be withdrawn before the
        // object is gone.
        for (const QString& scheme : Schemes())
            QDesktopServices::unsetUrlHandler(scheme);
    }
    static QStringList Schemes()
    {
        // Schemes the program must not open are listed as well: a mailto or javascript link that
        // slips through is then recorded and fails the test, where it would otherwise go to the
        // desktop unseen.
        return {QStringLiteral("tel"), QStringLiteral("callto"), QStringLiteral("mailto"), QStringLiteral("http"),
                QStringLiteral("https"), QStringLiteral("javascript")};
    }
    QStringList Opened;

public Q_SLOTS:
    void Open(const QUrl& AUrl) { Opened << AUrl.toString(); }
};

class DesktopLinks : public TMainWindowTest {
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        LoggedIn();
        Main->PageServices->RowJobDelayMs = 5;
    }

    // Puts one car with one number and one listing address into the list of sePKW and selects it,
    // since the keys sent by the tests act on the selected row. The returned pointer is borrowed
    // from the page.
    TQORDataList* ShowCar(const QString& ANumber, const QString& AListing)
    {
        Main->Navigation().ClassButtonClick(maVehicles, sePKW);
        TQORDataList* list = Main->VehiclesPage().Lists()[sePKW];
        auto car = MakeCar(0);
        car->fMarketplace = 12;
        car->Telephone = {ANumber};
        car->SetURL(AListing);
        // The list takes over the entry here. The tests later reach it through
        // SelectedItem()->fCarsData, as car is empty after the move.
        list->AddDataEntry(std::move(car), dmCars, true);
        list->SetItemIndex(0);
        return list;
    }

    // As a member of the derived fixture it is destroyed before the members of TMainWindowTest, so
    // the handlers are withdrawn first.
    TUrlRecorder Urls;
};

// The stored number has no country code and has spaces in it; the link needs both put right: " 40
// 2855396" becomes "tel:+49402855396".
TEST_F(DesktopLinks, ThePhoneKeyDialsTheWholeNumberThroughTheDesktop)
{
    // The feed's "+49 40 2855396" as its reader stores it.
    TQORDataList* list = ShowCar(QStringLiteral(" 40 2855396"), QStringLiteral("https://listing.example/golf"));
    ASSERT_TRUE(list->View());
    QTest::keyClick(list->View(), Qt::Key_Space);
    ASSERT_TRUE(qortest::WaitFor([&] { return Urls.Opened.contains(QStringLiteral("tel:+49402855396")); }))
        << Urls.Opened.join(QLatin1Char(' ')).toStdString();
    // The row still shows the number as it came.
    EXPECT_EQ(list->SelectedItem()->fCarsData->Telephone.value(0), QStringLiteral(" 40 2855396"));
    EXPECT_TRUE(list->SelectedItem()->fCarsData->AlreadyCalled);
}

// Return is pressed four times on the same row, with a tel, a mailto, a javascript and last an
// https address. The one good address comes at the end, so its arrival ends the wait, and the
// exact comparison fails if one of the other three was recorded too.
TEST_F(DesktopLinks, ReturnOpensTheListingOnlyAsAWebPage)
{
    TQORDataList* list = ShowCar(QStringLiteral(" 40 2855396"), QStringLiteral("tel:+49900 1234567;phone-context=evil.example"));
    QTest::keyClick(list->View(), Qt::Key_Return);
    list->SelectedItem()->fCarsData->SetURL(QStringLiteral("mailto:x@evil.example"));
    QTest::keyClick(list->View(), Qt::Key_Return);
    list->SelectedItem()->fCarsData->SetURL(QStringLiteral("javascript:alert(1)"));
    QTest::keyClick(list->View(), Qt::Key_Return);
    list->SelectedItem()->fCarsData->SetURL(QStringLiteral("https://listing.example/golf"));
    QTest::keyClick(list->View(), Qt::Key_Return);
    ASSERT_TRUE(qortest::WaitFor([&] { return !Urls.Opened.isEmpty(); }));
    EXPECT_EQ(Urls.Opened, QStringList{QStringLiteral("https://listing.example/golf")});
}

// In the desktop session: the desktop's own handler of tel: links (the
// session's recorder) gets the address.
TEST_F(DesktopLinks, TheDesktopsHandlerGetsTheTelAddress)
{
    const QString log = qEnvironmentVariable("QOR_DESKTOP_URL_LOG");
    // The variable names the file in which the session's recorder notes its links. Without it
    // there is nothing to read, so the test is skipped.
    if (log.isEmpty())
        GTEST_SKIP() << "not in the desktop session";
    // The fixture's recorder has already claimed tel: and would swallow the link before the
    // desktop saw it.
    for (const QString& scheme : TUrlRecorder::Schemes())
        QDesktopServices::unsetUrlHandler(scheme);
    TQORDataList* list = ShowCar(QStringLiteral(" 40 2855396"), QStringLiteral("about:blank"));
    QTest::keyClick(list->View(), Qt::Key_Space);
    // Another process writes the log, so it is read afresh at each poll and given up to ten
    // seconds. Splitting at line ends demands a whole line equal to the address, not just a part
    // of one.
    EXPECT_TRUE(qortest::WaitFor(
        [&] { return QString::fromUtf8(qortest::ReadFile(log)).split(QLatin1Char('\n')).contains(QStringLiteral("tel:+49402855396")); },
        10000))
        << qortest::ReadFile(log).toStdString();
}

TEST_F(DesktopLinks, AClickedNotificationBringsUpItsOffer)
{
    Main->Navigation().ClassButtonClick(maVehicles, seBike);
    TQORDataList* bikes = Main->VehiclesPage().Lists()[seBike];
    // With three bikes, asking for the middle one shows that the row is found by its IntID: a
    // selection that fell on the first or last row would fail.
    for (int i = 0; i < 3; ++i) {
        auto bike = NewOfferOfClass(seBike);
        bike->IntID = QStringLiteral("bike-%1").arg(i);
        bike->CarLabel = QStringLiteral("Motorrad %1").arg(i);
        bikes->AddDataEntry(std::move(bike), dmCars, true);
    }
    // Start from another page and a minimized window, so that ShowOffer has to change the page,
    // restore the window and select the row.
    Main->HubView().ShowOverview();
    Main->showMinimized();
    Main->Navigation().ShowOffer(seBike, QStringLiteral("bike-1"));
    EXPECT_EQ(Main->Navigation().CurrentPage(), hpVehicles);
    EXPECT_FALSE(Main->isMinimized());
    ASSERT_NE(bikes->SelectedItem(), nullptr);
    EXPECT_EQ(bikes->SelectedItem()->fCarsData->IntID, QStringLiteral("bike-1"));
    // An offer no list shows any more changes nothing.
    Main->HubView().ShowOverview();
    Main->Navigation().ShowOffer(seBike, QStringLiteral("gone"));
    EXPECT_EQ(Main->Navigation().CurrentPage(), hpOverview);
}

}  // namespace

#include "DesktopLinksTest.moc"
