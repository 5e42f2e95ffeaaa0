// The offers' web windows from the main window's list commands: each opens
// as the sheet with the selected offer's data and its page, one at a time,
// and closing it gives the window back.

#include "MainWindowFixture.h"
#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.DAT.h"
#include "QOR.OSX.GUI.Forms.RailInfo.h"
#include "QOR.OSX.GUI.Forms.RouteFinder.h"
#include "QOR.OSX.GUI.Forms.ViewLocation.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "qordatalist_fmx.h"
#include "qordatalist_items.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>

#include <algorithm>

namespace mainwindowtest {
namespace {

// Runs four commands in turn on one offer in the car list and checks the web window that each puts
// into the main window's single sheet slot. Sheet() reads that slot anew after each pick, so the
// window of an earlier command isn't mistaken for the current one. The steps build on each other:
// the user's address and the offer come first, each later pick replaces the window before it, and
// the last window is closed through its own action.
class SideWindows : public TMainWindowTest {
protected:
    template <class T>
    T* Sheet() const
    {
        // The cast gives null both for an empty slot and for a frame of another type, so one
        // ASSERT_NE after a pick covers both.
        return dynamic_cast<T*>(Main->Stands().SheetFrame());
    }
};

TEST_F(SideWindows, TheListCommandsOpenTheWebWindowsAsSheets)
{
    LoggedIn();
    TProperties& settings = Hub->CurrentProperties();
    settings.Street = QStringLiteral("Hauptstraße 1");
    settings.Postalcode = QStringLiteral("10115");
    settings.City = QStringLiteral("Berlin");
    // The route's start is expected as postcode and city, "10115+Berlin", with the user's
    // coordinates held at zero.
    settings.UserLat = 0;
    settings.UserLon = 0;
    QStringList asked;
    // Answers each dialog with Ok and keeps its text; the list must still be empty once all four
    // commands have run.
    TDialogService::TScopedAnswers answers([&](TMsgDlgType, const QString& AText, auto) {
        asked << AText;
        return QMessageBox::Ok;
    });
    Main->Navigation().ClassButtonClick(maVehicles, sePKW);
    TQORDataList* cars = Main->VehiclesPage().Lists()[sePKW];
    auto car = MakeCar(0);
    car->Lat = 50.9413;
    car->Lon = 6.9583;
    cars->AddDataEntry(std::move(car), dmCars, true);
    cars->SetItemIndex(0);

    Pick(cars, "acVehiclesShowPosition");
    auto* place = Sheet<TViewLocation>();
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->fLocation.PLZ, QStringLiteral("50670"));
    EXPECT_EQ(place->fLocation.City, QStringLiteral("Köln"));
    EXPECT_TRUE(place->Browser->url().toString(QUrl::FullyEncoded).endsWith(QStringLiteral("/maps/place/50.9413,%206.9583")))
        << place->Browser->url().toString(QUrl::FullyEncoded).toStdString();

    Pick(cars, "acVehiclesRoute");
    auto* route = Sheet<TRouteFinder>();
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(route->fRoute.CityFrom, QStringLiteral("Berlin"));
    EXPECT_EQ(route->fRoute.StreetFrom, QStringLiteral("Hauptstraße 1"));
    // Start and destination are joined differently: a plus in "10115+Berlin", an encoded blank in
    // "50670%20K%C3%B6ln", where ö stands as its two UTF-8 bytes.
    EXPECT_TRUE(route->Browser->url().toString(QUrl::FullyEncoded).endsWith(QStringLiteral("/maps/dir/10115+Berlin/50670%20K%C3%B6ln/")));

    Pick(cars, "acVehiclesRailInfo");
    auto* rail = Sheet<TRailInfo>();
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(rail->fCityFrom, QStringLiteral("Berlin"));
    EXPECT_EQ(rail->fCityTo, QStringLiteral("Köln"));

    Pick(cars, "acVehiclesDAT");
    auto* valuation = Sheet<TDAT>();
    ASSERT_NE(valuation, nullptr);
    EXPECT_EQ(valuation->fEntry().IntID, QStringLiteral("car0"));
    ASSERT_EQ(valuation->pdlData->RowCount(), 1);
    EXPECT_TRUE(asked.isEmpty()) << asked.join(';').toStdString();

    // The windows it replaced leave it open, once they are gone.
    const QList<QPointer<QWidget>> replaced{place, route, rail};
    // Widgets released with deleteLater() go only when their DeferredDelete events are delivered,
    // so each poll sends these itself. A QPointer turns null once its widget is destroyed.
    ASSERT_TRUE(qortest::WaitFor([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return std::all_of(replaced.begin(), replaced.end(), [](const QPointer<QWidget>& A) { return A.isNull(); });
    }));
    EXPECT_EQ(Sheet<TDAT>(), valuation);
    EXPECT_TRUE(valuation->isVisible());

    // "Schließen" gives the window back.
    const QPointer<TDAT> closing(valuation);
    valuation->acMainClose->trigger();
    ASSERT_TRUE(qortest::WaitFor([&] { return Main->Stands().SheetFrame() == nullptr && Main->findChild<TFramePresenter*>(QStringLiteral("SheetStand"))->isHidden(); }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull());
}

}  // namespace
}  // namespace mainwindowtest
