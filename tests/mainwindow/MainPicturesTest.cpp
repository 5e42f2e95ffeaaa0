// Pictures in the lists that the hits' own download does not fill: the
// stock search's results, the strip under the price ranking and the rows
// of listings seen again with a new price.

#include "MainWindowFixture.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "TestSupport.h"
#include "qordatalist_fmx.h"
#include "qordatalist_items.h"

#include <QTest>

namespace mainwindowtest {
namespace {

class MainPictures : public TMainWindowTest {
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        LoggedIn();
        Hub->CurrentProperties().AutoloadPictures = true;
    }

    // The index picks both the car and its picture: 4 gives the car known as car4 and the file
    // 4.png.
    std::unique_ptr<TKFZDataEntry> CarWithPicture(int AIndex) const
    {
        auto car = MakeCar(AIndex);
        car->PicURL = StandIn->BaseURL() + QStringLiteral("/feed/pictures/1/%1.png").arg(AIndex);
        return car;
    }

    // An empty list counts as not ready; otherwise a wait could end before the first row had
    // arrived.
    static bool AllShowPictures(TQORDataList& AList)
    {
        for (int i = 0; i < AList.RowCount(); ++i)
            if (!AList.Items().Row(i)->fCarsData->HasPicture())
                return false;
        return AList.RowCount() > 0;
    }
};

TEST_F(MainPictures, TheStockSearchsResultsGetTheirPictures)
{
    // results owns the cars and entries only points at them, so results has to stay in scope for
    // as long as the pointers are used.
    std::vector<std::unique_ptr<TKFZDataEntry>> results;
    std::vector<const TDataEntry*> entries;
    for (int i = 0; i < 3; ++i) {
        results.push_back(CarWithPicture(i));
        entries.push_back(results.back().get());
    }
    Hub->ShowAssetSearch(entries);
    Main->Navigation().exParallelSearchClick();
    EXPECT_TRUE(qortest::WaitFor([this] { return AllShowPictures(*Main->StockSearchPage().List()); }, 10000));
}

TEST_F(MainPictures, TheStripUnderThePriceRankingGetsThePictureOfTheChosenOffer)
{
    Main->Navigation().exPriceRankingClick();
    TRankingTable& table = *Main->PriceRankingPage().Table();
    table.AddEntry(CarWithPicture(4));
    table.AddEntry(CarWithPicture(5));
    ASSERT_TRUE(qortest::WaitFor([&] { return table.isVisible(); }));
    // Index (1, 2) is the second row, third column. visualRect answers in viewport coordinates,
    // which is why the click goes to the viewport and not to the table.
    const QRect second = table.visualRect(table.model()->index(1, 2));
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, second.center());
    TQORDataList& strip = *Main->PriceRankingPage().Strip();
    ASSERT_EQ(strip.RowCount(), 1);
    // Car 4 was added first yet is expected in the second row, so the clicked row decides what the
    // strip shows, not the order of adding.
    EXPECT_EQ(strip.Items().Row(0)->fCarsData->IntID, QStringLiteral("car4"));
    EXPECT_TRUE(qortest::WaitFor([&] { return AllShowPictures(strip); }, 10000));
}

TEST_F(MainPictures, AListingSeenAgainShowsItsPictureInBothRows)
{
    Main->Navigation().ClassButtonClick(maVehicles, sePKW);
    TQORDataList& cars = *Main->VehiclesPage().Lists()[sePKW];
    std::vector<std::unique_ptr<TDataEntry>> first;
    first.push_back(CarWithPicture(7));
    Main->HubView().CarsList(sePKW)->AddOffers(std::move(first));
    // The same listing with a new price: a row of its own above the first.
    std::vector<std::unique_ptr<TDataEntry>> again;
    again.push_back(CarWithPicture(7));
    // With an old price 500 above the current one, the second car7 counts as a price change and
    // not as a plain repeat.
    again.back()->OldCosts = again.back()->Costs + 500;
    Main->HubView().CarsList(sePKW)->AddOffers(std::move(again));
    ASSERT_EQ(cars.RowCount(), 2);
    // Taken before the download, so that a later difference can only mean the row was marked for
    // drawing again since then.
    const quint32 newer = cars.Items().Row(0)->PictureRevision();
    // One download under the key car7 has to serve both rows; the address is merely read from the
    // upper one.
    ASSERT_TRUE(Hub->Pictures()->DoImageDownload(idtCars, pdltCarsPKW, QStringLiteral("car7"),
                                                 cars.Items().Row(0)->fCarsData->PicURL, 0, 0, false, false));
    ASSERT_TRUE(qortest::WaitFor([&] { return AllShowPictures(cars); }, 10000));
    // The newer row is drawn again too, so it leaves its spinner.
    EXPECT_TRUE(qortest::WaitFor([&] { return cars.Items().Row(0)->PictureRevision() != newer; }));
}

}  // namespace
}  // namespace mainwindowtest
