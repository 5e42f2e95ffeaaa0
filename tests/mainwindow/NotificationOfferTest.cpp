// A click on a hit's notification: the window comes up in the state the
// dealer left it in, on the offer's list with its row chosen and its page
// in the pane beside the list.

#include "MainWindowFixture.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "TestSupport.h"
#include "WindowStateCases.h"
#include "qordatalist_fmx.h"
#include "qordatalist_items.h"

#include <QTest>

namespace mainwindowtest {
namespace {

class NotificationOffer : public TMainWindowTest {
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ScreenWidth();
        LoggedIn();
        Main->resize(1300, 860);
        Hub->CurrentProperties().UseCachedBrowserView = true;
        // The dealer looks at another page when the hit comes.
        Main->Navigation().ParkingPlaceClick();
    }

    QString AddCar(int AIndex)
    {
        auto car = MakeCar(AIndex);
        car->SetURL(QStringLiteral("https://www.kleinanzeigen.de/s-anzeige/%1").arg(AIndex));
        const QString id = car->IntID;
        std::vector<std::unique_ptr<TDataEntry>> cars;
        cars.push_back(std::move(car));
        Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
        return id;
    }
};

TEST_F(NotificationOffer, TheWindowKeepsItsStateAndShowsTheOffersPage)
{
    TQORDataList* cars = Main->VehiclesPage().Lists()[sePKW];
    int index = 0;
    for (const TWindowStateCase& c : WindowStateCases()) {
        SCOPED_TRACE(c.Name);
        GoThrough(*Main, c);
        // Two hits; the notification is the older one's.
        const QString id = AddCar(index++);
        AddCar(index++);
        Main->HubView().ShowOffer(sePKW, id);
        EXPECT_TRUE(qortest::WaitFor([&] { return Main->windowState() == c.After; }))
            << "state " << int(Main->windowState());
        EXPECT_EQ(Main->Navigation().CurrentPage(), hpVehicles);
        ASSERT_NE(cars->SelectedItem(), nullptr);
        EXPECT_EQ(cars->SelectedItem()->fCarsData->IntID, id);
        EXPECT_TRUE(qortest::WaitFor([&] { return Main->Browser().Address() == QStringLiteral("detail:") + id; }))
            << Main->Browser().Address().toStdString();
        Main->Navigation().ParkingPlaceClick();
    }
}

}  // namespace
}  // namespace mainwindowtest
