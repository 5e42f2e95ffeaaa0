// The price-ranking and top-offers pages: rows handed in, removed by age,
// parked, deleted; their cells and colours; the filters; and pictures of
// both pages in both looks.

#include "MainWindowFixture.h"

#include "QOR.Data.PriceRanking.h"
#include "QOR.Data.TOPOffers.h"
#include "QOR.Database.Base.h"
#include "QOR.Database.Schema.h"
#include "QOR.Defines.Data.Bike.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.Platform.Format.h"
#include "Screenshot.h"
#include "qorexpender.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using namespace mainwindowtest;

namespace {

// The fixture's cars for the tests without a window.
struct TCars : TMainWindowTest {
    using TMainWindowTest::MakeCar;
};

// One dialog that was shown, kept so that a test can check its kind and wording afterwards.
struct TAsked {
    TMsgDlgType Type;
    QString Text;
};

// A car whose market value puts it in AProfitResult's class (price 10.000 €).
std::unique_ptr<TKFZDataEntry> RankedCar(std::unique_ptr<TKFZDataEntry> ACar, int AProfitResult)
{
    // With the price at 10000 the values give margins of 2000, 300 and -1000 for classes 1, 2 and
    // 3. Class 0 gets a market value of 0. AProfitResult must lie between 0 and 3, since it
    // indexes the array directly.
    ACar->Costs = 10000;
    static const double values[] = {0, 12000, 10300, 9000};
    ACar->SetRankedCosts(values[AProfitResult]);
    return ACar;
}

// Dialogs would block a test, so the fixture answers them itself and notes them in Asked. Tests
// then read from Asked whether the user was told something, and an empty Asked means that no
// message came up.
class RankingPages : public TMainWindowTest {
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        LoggedIn();
        // Shortens the wait before a row's job runs, which keeps the tests quick.
        Main->PageServices->RowJobDelayMs = 5;
        Answers = std::make_unique<TDialogService::TScopedAnswers>(
            [this](TMsgDlgType AType, const QString& AText, QMessageBox::StandardButtons AButtons) {
                Asked.push_back({AType, AText});
                // Agrees to whatever is asked: Yes where the dialog offers it, otherwise Ok.
                return AButtons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
            });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it is taken away before the base class tears down
        // the window.
        Answers.reset();
        TMainWindowTest::TearDown();
    }

    // Cars 0 .. ACount-1 into the table, car 0 on top.
    static void Fill(TRankingTable& ATable, int ACount)
    {
        // New rows enter at the top, so the cars go in from the highest number down, and row i
        // then holds car i. The classes repeat 1, 2, 3 from the top: car0 is class 1, car1 class
        // 2, car2 class 3, car3 class 1 again. A failed assertion leaves this function but not the
        // calling test.
        for (int i = ACount - 1; i >= 0; --i)
            ASSERT_TRUE(ATable.AddEntry(RankedCar(MakeCar(i), i % 3 + 1)));
    }
    static QString IntIDAt(const TRankingTable& ATable, int ARow) { return ATable.Model().Offer(ARow)->IntID; }
    TRankedOffersPage& Page(THubPage APage) { return APage == hpTopOffers ? Main->TopOffersPage() : Main->PriceRankingPage(); }
    // A filter chosen as the user does.
    void Choose(const char* AName, int AIndex)
    {
        auto* choice = Main->findChild<QComboBox*>(QString::fromLatin1(AName));
        choice->setCurrentIndex(AIndex);
        // Setting the index from code does not emit activated, which Qt reserves for a choice by
        // the user, so it is sent by hand.
        Q_EMIT choice->activated(AIndex);
    }

    // Asks the database and not the page's list, so a car that was added to the list without being
    // stored does not show up here. The ids are sorted, which makes comparisons independent of the
    // order the database returns.
    QStringList ParkedInDatabase()
    {
        TObjectList<TKFZDataEntry> entries;
        Hub->DBHandling()->GetParkingEntries(entries, -1, QString(), QString());
        QStringList ids;
        for (const auto& entry : entries)
            ids << entry->IntID;
        ids.sort();
        return ids;
    }

    std::unique_ptr<TDialogService::TScopedAnswers> Answers;
    std::vector<TAsked> Asked;
};

// Class 1 means a price of 10000 and a market value of 12000, hence 10.000, 12.000 and a margin of
// 2.000 in columns 5 to 7. The column numbers are positions in RankingColumns, so inserting a
// column shifts the numbers used here.
TEST(RankingTable, CellsFollowTheColumnsAndTheMarginClass)
{
    std::unique_ptr<TKFZDataEntry> car = RankedCar(TCars::MakeCar(3), 1);
    car->IsCrashCar = true;
    car->Doors = 5;
    car->EmissionClass = 6;
    car->CubicCapacity = 1598;
    car->Build = QStringLiteral("Kombi");
    // Column 1 shows just the time of day, with leading zeros: 9:07:05 becomes 09:07:05.
    car->Date = qor::EncodeDateTime(2026, 12, 19, 9, 7, 5);
    const std::pair<int, QString> cells[] = {
        {1, QStringLiteral("09:07:05")}, {2, QStringLiteral("33 km")},  {4, car->CarLabel},
        {5, QStringLiteral("10.000")},   {6, QStringLiteral("12.000")}, {9, QStringLiteral("Privat")},
        {10, QStringLiteral("Kombi")},   {16, QStringLiteral("Ja")},    {17, QStringLiteral("6")},
        {18, QStringLiteral("1598")},    {19, QStringLiteral("5")}};
    for (const auto& [column, text] : cells)
        EXPECT_EQ(RankingCellText(*car, column), text) << column;
    EXPECT_EQ(RankingCellText(*car, 7), QStringLiteral("2.000"));
    // Money in whole euros with the thousands point, as the lists show it.
    struct TMoney {
        double Costs, Value;
        const char *Price, *MarketValue, *Margin;
    };
    // The margin is worked out from the exact amounts and rounded afterwards. 38575.71 - 41487.35
    // is -2911.64, shown as -2.912, although the two rounded cells differ by 2911. In the second
    // case both cells read 1.000, yet the margin of 0.99 shows as 1.
    for (const TMoney& m : {TMoney{41487.35, 38575.71, "41.487", "38.576", "-2.912"},
                            TMoney{999.5, 1000.49, "1.000", "1.000", "1"}, TMoney{1250000, 1249000, "1.250.000", "1.249.000", "-1.000"}}) {
        car->Costs = m.Costs;
        car->SetRankedCosts(m.Value);
        EXPECT_EQ(RankingCellText(*car, 5), QString::fromLatin1(m.Price)) << m.Costs;
        EXPECT_EQ(RankingCellText(*car, 6), QString::fromLatin1(m.MarketValue)) << m.Value;
        EXPECT_EQ(RankingCellText(*car, 7), QString::fromLatin1(m.Margin)) << m.Costs;
    }
    // Twenty columns, so 19 is the last valid index.
    EXPECT_EQ(RankingColumns.size(), 20u);
    EXPECT_EQ(QString::fromUtf8(RankingColumns[19].Title), QStringLiteral("Türen"));

    // An empty optional means that the cell keeps the table's own colour or font size.
    struct TClass {
        int ProfitResult;
        std::optional<QColor> Colour;
        std::optional<int> Size;
    };
    // Class 3 has no colour of its own but does have a size, 13, one less than the 14 of classes 1
    // and 2. Class 0 has neither.
    for (const TClass& c : {TClass{0, std::nullopt, std::nullopt}, TClass{1, QColor(0xFF008000), 14},
                            TClass{2, QColor(0xFFFFA500), 14}, TClass{3, std::nullopt, 13}}) {
        EXPECT_EQ(RankingCellColour(c.ProfitResult), c.Colour) << c.ProfitResult;
        EXPECT_EQ(RankingCellFontSize(c.ProfitResult), c.Size) << c.ProfitResult;
    }
    // The price columns are coloured on the ranking page, the margin on both.
    TRankingTableModel ranking(false), top(true);
    for (int column : {5, 6, 7})
        EXPECT_TRUE(ranking.IsColoured(column));
    EXPECT_FALSE(top.IsColoured(5));
    EXPECT_TRUE(top.IsColoured(7));
    EXPECT_FALSE(ranking.IsColoured(8));
}

// Several codes share a picture: 1, 3, 4 and 100 all lead to mobile. The names returned are in
// lower case while a container may spell its keys otherwise, so the lookup has to ignore case.
TEST(RankingTable, MarketplacePicturesByNameWithoutRegardToCase)
{
    const std::pair<TMarketPlaces, const char*> names[] = {
        {1, "mobile"}, {2, "autoscout24"}, {3, "mobile"}, {4, "mobile"}, {5, "quoka"}, {6, "ebay"},
        {11, "autode"}, {12, "ebaykleinanzeigen"}, {13, "marktde"}, {100, "mobile"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(RankingPlatformImageName(code), QString::fromLatin1(name)) << int(code);
    QPixmap picture(8, 8);
    picture.fill(Qt::red);
    // The key is spelt autoDE on purpose, and the search below uses autode. A name that is not in
    // the container gives a null icon.
    const TQORBitmapContainer icons{{QStringLiteral("autoDE"), picture}};
    EXPECT_FALSE(FindRankingIcon(&icons, QStringLiteral("autode")).isNull());
    EXPECT_TRUE(FindRankingIcon(&icons, QStringLiteral("mobile")).isNull());

    // With a picture the cell shows it; without, the marketplace's name.
    TRankingTableModel model(false);
    // The model is given a pointer to the container. Here icons is declared before the model and
    // so outlives it.
    model.SetIcons(&icons);
    auto car = std::make_unique<TKFZDataEntry>();
    car->fMarketplace = 11;
    model.AddEntry(std::move(car));
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
    // With a picture the cell has no text at all, so the name does not appear beside the icon.
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::DisplayRole).isValid());
    // Marketplace 2 has no picture in this container, so the same cell falls back to text. The
    // entry is changed directly, and the model reads it afresh at the next call of data.
    model.Offer(0)->fMarketplace = 2;
    EXPECT_EQ(model.data(model.index(0, 0), Qt::DisplayRole).toString(), model.Offer(0)->GetPlatformAsString());
}

TEST_F(RankingPages, ANewRowKeepsTheSelectedOfferSelected)
{
    Main->Navigation().exPriceRankingClick();
    TRankingTable& table = *Main->PriceRankingPage().Table();
    Fill(table, 5);
    // Row 2 is car2. When car9 enters at the top, the selection has to move to row 3 to stay on
    // the same offer; a selection kept by row number would slip to car1.
    table.SelectRow(2);
    const QString selected = IntIDAt(table, 2);
    ASSERT_TRUE(table.AddEntry(RankedCar(MakeCar(9), 1)));
    EXPECT_EQ(IntIDAt(table, 0), QStringLiteral("car9"));
    EXPECT_EQ(table.SelectedRow(), 3);
    EXPECT_EQ(table.SelectedOffer()->IntID, selected);
    // The strip shows a copy of the selected offer, not the table's own.
    ASSERT_EQ(Main->PriceRankingPage().Strip()->RowCount(), 1);
    const TDataEntry* shown = Main->PriceRankingPage().Strip()->Items().Row(0)->fCarsData.get();
    EXPECT_EQ(shown->IntID, selected);
    // Different pointers for the same IntID: the strip's entry has a life of its own, so removing
    // the row from the table leaves the strip with a valid offer.
    EXPECT_NE(shown, table.SelectedOffer());

    // A click selects as the user does; the strip follows.
    const QPoint cell(table.columnViewportPosition(4) + 5, table.rowViewportPosition(1) + 5);
    // The point lies 5 pixels inside column 4 of row 1, in viewport coordinates, which is what a
    // click on the viewport expects.
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(table.SelectedRow(), 1);
    EXPECT_EQ(Main->PriceRankingPage().Strip()->Items().Row(0)->fCarsData->IntID, IntIDAt(table, 1));
    // Removing the selected row selects its successor, which the strip shows.
    const QString successor = IntIDAt(table, 2);
    // The action states are refreshed by hand so that the delete action knows of the selection
    // before it is triggered.
    Main->ActionStates().Update();
    Action("acRankedCarsDelete")->trigger();
    // Checked first because the next line follows the pointer, which is null when nothing is
    // selected.
    ASSERT_NE(table.SelectedOffer(), nullptr);
    EXPECT_EQ(table.SelectedOffer()->IntID, successor);
    EXPECT_EQ(Main->PriceRankingPage().Strip()->Items().Row(0)->fCarsData->IntID, successor);

    // Other classes do not enter; the top offers keep one row per IntID.
    EXPECT_FALSE(table.AddEntry(std::make_unique<TBikeDataEntry>()));
    TRankingTable& top = *Main->TopOffersPage().Table();
    EXPECT_TRUE(top.AddEntry(MakeCar(1)));
    EXPECT_FALSE(top.AddEntry(MakeCar(1)));
    // The ranking table already holds car1 from Fill and accepts it a second time, while the top
    // offers refuse the repeated IntID.
    EXPECT_TRUE(table.AddEntry(MakeCar(1)));
    EXPECT_EQ(top.RowCount(), 1);
    EXPECT_TRUE(top.Model().Contains(QStringLiteral("car1")));
}

TEST_F(RankingPages, RowsGoAtSixtyAndTenWholeMinutes)
{
    const TDateTime now = qor::EncodeDateTime(2026, 12, 19, 12, 0, 0);
    // A TDateTime counts in days, so one second is 1/86400.
    const TDateTime second = 1.0 / 86400.0;
    struct TCase {
        TRankingTable* Table;
        int Minutes;
    };
    for (const TCase& c : {TCase{Main->PriceRankingPage().Table(), 60}, TCase{Main->TopOffersPage().Table(), 10}}) {
        SCOPED_TRACE(c.Minutes);
        // Exactly c.Minutes before now, which is 11:00 for the ranking and 11:50 for the top
        // offers.
        const TDateTime limit = now - c.Minutes * 60 * second;
        // The limit itself counts as too old: a row of exactly 60 minutes goes, one of 59 minutes
        // and 59 seconds stays. Two of the four ages are therefore removed from each table.
        const std::pair<const char*, TDateTime> ages[] = {
            {"older", limit - 3600 * second}, {"limit", limit}, {"under", limit + second}, {"new", now}};
        for (const auto& [id, date] : ages) {
            auto car = MakeCar(0);
            // Each row needs an IntID of its own, because the top offers would refuse a second
            // car0.
            car->IntID = QString::fromLatin1(id);
            car->Date = date;
            c.Table->AddEntry(std::move(car));
        }
        // The time is passed in, so the limit does not drift while the test runs. The return value
        // is the number of rows removed.
        EXPECT_EQ(c.Table->RemoveOlderThan(c.Minutes, now), 2);
        ASSERT_EQ(c.Table->RowCount(), 2);
        // The newest was added last and is therefore on top.
        EXPECT_EQ(IntIDAt(*c.Table, 0), QStringLiteral("new"));
        EXPECT_EQ(IntIDAt(*c.Table, 1), QStringLiteral("under"));
    }
}

TEST_F(RankingPages, TheHubsServicesFillAndEmptyThePages)
{
    // The hub passes the entries on to the pages: the test never touches the tables to fill them,
    // it just reads them.
    Hub->AddRankingEntry(RankedCar(MakeCar(1), 1));
    Hub->AddTopOffersEntry(MakeCar(2));
    Hub->AddTopOffersEntry(MakeCar(3));
    EXPECT_EQ(Main->PriceRankingPage().Table()->RowCount(), 1);
    ASSERT_EQ(Main->TopOffersPage().Table()->RowCount(), 2);
    EXPECT_EQ(IntIDAt(*Main->TopOffersPage().Table(), 0), QStringLiteral("car3"));
    EXPECT_TRUE(Hub->TopOffersShows(QStringLiteral("car2")));
    EXPECT_FALSE(Hub->TopOffersShows(QStringLiteral("car1")));

    // The top offers' clean-up takes only their own old rows.
    Main->TopOffersPage().Table()->Model().Offer(0)->Date = qor::NowDateTime() - 9.0 / 1440.0;
    // A minute is 1/1440 of a day. car3 in row 0 becomes 9 minutes old and car2 in row 1 becomes
    // 11, on either side of the ten-minute limit and with a minute to spare, since the real clock
    // is running here.
    Main->TopOffersPage().Table()->Model().Offer(1)->Date = qor::NowDateTime() - 11.0 / 1440.0;
    bool finished = false;
    Hub->TOPOffersDoAutoDelete(finished);
    ASSERT_EQ(Main->TopOffersPage().Table()->RowCount(), 1);
    EXPECT_EQ(IntIDAt(*Main->TopOffersPage().Table(), 0), QStringLiteral("car3"));
    EXPECT_EQ(Main->PriceRankingPage().Table()->RowCount(), 1);
}

// Parking touches three places: the row leaves the ranking table, a copy marked as parked enters
// the list, and the same offer is stored in the database. All three are checked, since any one
// could succeed alone.
TEST_F(RankingPages, ParkingARowMovesAParkedCopyIntoTheParkingPlace)
{
    Main->Navigation().exPriceRankingClick();
    TRankingTable& table = *Main->PriceRankingPage().Table();
    Fill(table, 3);
    table.SelectRow(1);
    Main->ActionStates().Update();
    ASSERT_TRUE(Action("acRankedCarsPark")->isEnabled());
    Action("acRankedCarsPark")->trigger();
    EXPECT_EQ(table.RowCount(), 2);
    TQORDataList* parking = Main->ParkingPage().Lists()[sePKW];
    ASSERT_EQ(parking->RowCount(), 1);
    EXPECT_EQ(parking->Items().Row(0)->fCarsData->IntID, QStringLiteral("car1"));
    EXPECT_TRUE(parking->Items().Row(0)->fCarsData->IsParked);
    EXPECT_EQ(ParkedInDatabase(), QStringList{QStringLiteral("car1")});

    // A store the database refuses is reported; nothing is parked.
    Hub->DBHandling()->DB->Query(
        QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "%1" BEGIN SELECT RAISE(ABORT, 'voll'); END;)")
            .arg(OfferTable(sePKW)));
    table.SelectRow(0);
    Main->ActionStates().Update();
    Action("acRankedCarsPark")->trigger();
    // The refused offer stays in the ranking table, so the user does not lose it, and the parking
    // list still holds just car1.
    EXPECT_EQ(table.RowCount(), 2);
    EXPECT_EQ(parking->RowCount(), 1);
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Type, TMsgDlgType::mtError);

    // Delete and delete all touch only the table.
    Action("acRankedCarsDelete")->trigger();
    EXPECT_EQ(table.RowCount(), 1);
    Action("acRankedCarsDeleteAll")->trigger();
    EXPECT_EQ(table.RowCount(), 0);
    Main->ActionStates().Update();
    // An empty table leaves nothing to delete or park, so both actions are off after the refresh.
    EXPECT_FALSE(Action("acRankedCarsDeleteAll")->isEnabled());
    EXPECT_FALSE(Action("acRankedCarsPark")->isEnabled());
    // The offer parked earlier is still stored: clearing the ranking does not reach into the
    // parking place.
    EXPECT_EQ(ParkedInDatabase(), QStringList{QStringLiteral("car1")});
}

// The capacity counts all parking lists together: 80 offers sit in the bike list while the 20 new
// ones would go to the car list. 80 + 20 reaches the limit of 100 and is refused as a whole; 79 +
// 20 = 99 passes.
TEST_F(RankingPages, ParkAllStopsShortOfTheParkingCapacity)
{
    Hub->CurrentProperties().SetMaxCarsParking(100);
    std::vector<std::unique_ptr<TDataEntry>> parked;
    for (int i = 0; i < 80; ++i) {
        // Numbers from 100 up keep these ids apart from car0 to car19, which Fill creates.
        auto car = MakeCar(100 + i);
        car->IsParked = true;
        parked.push_back(std::move(car));
    }
    Main->ParkingPage().Lists()[seBike]->AddDataEntries(std::move(parked), dmCars);
    TRankingTable& table = *Main->PriceRankingPage().Table();
    Fill(table, 20);
    Main->ActionStates().Update();
    Action("acRankedCarsParkAll")->trigger();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(Asked[0].Text, QStringLiteral("Sie haben zuviele geparkte Fahrzeuge."));
    // All or nothing: no part of the twenty is parked to fill up the free places.
    EXPECT_EQ(table.RowCount(), 20);
    EXPECT_EQ(Main->ParkingPage().Lists()[sePKW]->RowCount(), 0);

    // One parked offer less: all twenty go, each copy marked parked.
    Main->ParkingPage().Lists()[seBike]->DoDeleteRow(0, false);
    // Cleared so that the next check sees messages from the second attempt alone.
    Asked.clear();
    Action("acRankedCarsParkAll")->trigger();
    EXPECT_TRUE(Asked.empty());
    EXPECT_EQ(table.RowCount(), 0);
    TQORDataList* target = Main->ParkingPage().Lists()[sePKW];
    ASSERT_EQ(target->RowCount(), 20);
    for (int i = 0; i < 20; ++i) {
        // The order is kept as well: car0 is on top of the target list just as it was in the
        // ranking table.
        EXPECT_EQ(target->Items().Row(i)->fCarsData->IntID, QStringLiteral("car%1").arg(i));
        EXPECT_TRUE(target->Items().Row(i)->fCarsData->IsParked);
    }
    // Twenty and not 99, because the 79 offers in the bike list were put straight into the list
    // and never stored.
    EXPECT_EQ(ParkedInDatabase().size(), 20);
}

TEST_F(RankingPages, FiltersAreStoredAndHandedOn)
{
    const std::pair<int, int> distances[] = {{0, 20}, {2, 100}, {7, 500}, {8, 9000}};
    for (const auto& [item, km] : distances)
        EXPECT_EQ(TRankedOffersPage::DistanceOfItem(item, Main->findChild<QComboBox*>(QStringLiteral("cboTPDistance"))->itemText(item)), km) << item;
    // A text without a number gives 100 km as the fallback.
    EXPECT_EQ(TRankedOffersPage::DistanceOfItem(3, QStringLiteral("weit")), 100);
    // Item 0 stands for all offerors, 1 for private ones and 2 for dealers.
    EXPECT_EQ(TRankedOffersPage::OfferorsOfItem(1), ofPrivate);
    EXPECT_EQ(TRankedOffersPage::OfferorsOfItem(2), ofDealer);
    EXPECT_EQ(TRankedOffersPage::OfferorsOfItem(0), ofAll);

    std::vector<std::tuple<int, TOfferors, int>> handed;
    // The hook takes the place of the window's own hand-over, so the test sees exactly what the
    // page passes on.
    Main->TopOffersPage().OnTopOffersFilters = [&](int ADistance, TOfferors AOfferors, int APrice) {
        handed.emplace_back(ADistance, AOfferors, APrice);
    };
    Choose("cboTPDistance", 8);
    Choose("cboTPOfferType", 2);
    Choose("cboTPPrice", 9);
    // One call for each choice, and each call carries the complete set of filters. The last one
    // therefore shows all three choices together.
    ASSERT_EQ(handed.size(), 3u);
    EXPECT_EQ(handed.back(), std::make_tuple(9000, ofDealer, 9));
    const TProperties& settings = Hub->CurrentProperties();
    // The distance is stored in kilometres, but the offeror type and the price as item numbers.
    // That is why the distance needs DistanceToIndex to find its way back to item 8.
    EXPECT_EQ(settings.TOPOffersDistance, 9000);
    EXPECT_EQ(settings.TOPOffersType, 2);
    EXPECT_EQ(settings.TOPOffersPriceType, 9);
    EXPECT_EQ(TRankedOffersPage::DistanceToIndex(settings.TOPOffersDistance), 8);

    bool autoDelete = true;
    Main->PriceRankingPage().OnPriceRankingAutoDelete = [&](bool AOn) { autoDelete = AOn; };
    // A check box signals a change of state and not a repeated value, so this relies on the switch
    // being on at the start.
    Main->findChild<QCheckBox*>(QStringLiteral("swPRAutoDelete"))->setChecked(false);
    EXPECT_FALSE(autoDelete);
}

// Without hooks of its own the window hands the filters to the top offers
// (the stored ones at the login, a new choice at once) and the switch to
// the price ranking.
class RankingSearches : public TMainWindowTest {};

TEST_F(RankingSearches, TheFiltersAndTheSwitchReachTheSearches)
{
    // The settings are filled in before the login because the login is what hands them to the
    // search. This fixture's base does not log in by itself, unlike RankingPages.
    TProperties& settings = Hub->CurrentProperties();
    settings.TOPOffersDistance = 250;
    settings.TOPOffersType = 1;
    settings.TOPOffersPriceType = 4;
    ASSERT_TRUE(Hub->TOPOffers() && Hub->PriceRanking());
    const auto filters = [this] {
        // The filters are fetched again on each call, so the lambda shows the state after the
        // latest change.
        const TTopOfferFilters f = Hub->TOPOffers()->Filters();
        return std::make_tuple(f.Distance, f.OfferorType, f.PriceRangeType);
    };
    LoggedIn();
    // The stored type 1 arrives as ofPrivate: the item number is translated on the way to the
    // search.
    EXPECT_EQ(filters(), std::make_tuple(250, ofPrivate, 4));

    auto* distance = Main->findChild<QComboBox*>(QStringLiteral("cboTPDistance"));
    distance->setCurrentIndex(8);
    Q_EMIT distance->activated(8);
    // Just the distance is new; the type and the price from the login are kept and passed along
    // again.
    EXPECT_EQ(filters(), std::make_tuple(9000, ofPrivate, 4));

    auto* autoDelete = Main->findChild<QCheckBox*>(QStringLiteral("swPRAutoDelete"));
    // Both values are fixed before the loop starts: first the opposite of the current state, then
    // the state itself. Each setChecked is thus a real change, and the switch ends as it began.
    for (bool on : {!autoDelete->isChecked(), autoDelete->isChecked()}) {
        autoDelete->setChecked(on);
        EXPECT_EQ(Hub->PriceRanking()->AutoDelete, on);
    }
}

TEST_F(RankingPages, ASelectionShowsTheOfferBesideTheTable)
{
    ScreenWidth();
    Hub->CurrentProperties().UseCachedBrowserView = false;
    Main->resize(1650, 900);
    // A window may take its new size with a delay, and the width decides whether there is room for
    // the browser.
    ASSERT_TRUE(qortest::WaitFor([this] { return Main->width() == 1650; }));
    Main->Navigation().exPriceRankingClick();
    TRankingTable& table = *Main->PriceRankingPage().Table();
    const TDateTime second = 1.0 / 86400.0;
    // Two Kleinanzeigen offers under one address, two young AutoScout24 ones.
    const struct {
        // The last one added ends on top, so the rows read from the top are ka1, ka2, as119 and
        // as120.
        const char* IntID;
        TMarketPlaces Market;
        int AgeSeconds;
        const char* Address;
    } offers[] = {{"as120", 2, 120, "as/120"}, {"as119", 2, 119, "as/119"}, {"ka2", 12, 3600, "ka/1"},
                  {"ka1", 12, 3600, "ka/1"}};
    for (const auto& offer : offers) {
        auto car = MakeCar(0);
        car->IntID = QString::fromLatin1(offer.IntID);
        car->fMarketplace = offer.Market;
        car->Date = qor::NowDateTime() - offer.AgeSeconds * second;
        car->SetURL(QStringLiteral("https://listing.example/") + QString::fromLatin1(offer.Address));
        table.AddEntry(std::move(car));
    }
    const auto shown = [this] { return Main->Browser().Address(); };

    table.SelectRow(0);
    EXPECT_TRUE(shown().contains(QLatin1String("ka/1"))) << shown().toStdString();
    EXPECT_EQ(Main->PriceRankingPage().LastUrl, QStringLiteral("https://listing.example/ka/1"));
    // The same address again, while the pane shows it, leaves the browser; the strip takes the offer.
    const QString before = shown();
    // ka2 has the same address as ka1, so the page stays as it is and is not loaded again. The
    // strip still has to change, since it is a different offer.
    table.SelectRow(1);
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(Main->PriceRankingPage().Strip()->Items().Row(0)->fCarsData->IntID, QStringLiteral("ka2"));
    // Under 120 seconds the rendered page, from 120 the listing.
    table.SelectRow(2);
    // The rendered page comes up with a delay, so the test waits for its address, which is made of
    // detail: and the IntID.
    EXPECT_TRUE(qortest::WaitFor([&] { return shown() == QStringLiteral("detail:as119"); }))
        << shown().toStdString();
    table.SelectRow(3);
    EXPECT_TRUE(shown().contains(QLatin1String("as/120"))) << shown().toStdString();

    // A window without room for its browser fills only the strip.
    Main->resize(1050, 900);
    ASSERT_TRUE(qortest::WaitFor([this] { return Main->width() == 1050; }));
    // Starts from an empty browser, so an address that is still empty after the selection proves
    // that nothing was loaded.
    Main->Browser().ShowBlank();
    table.SelectRow(0);
    EXPECT_TRUE(shown().isEmpty()) << shown().toStdString();
    EXPECT_EQ(Main->PriceRankingPage().Strip()->Items().Row(0)->fCarsData->IntID, QStringLiteral("ka1"));
}

// The idle pause covers only a page from the web, never an empty panel
// nor the overview.
TEST_F(RankingPages, OnlyAWebPageIsPausedForIdleness)
{
    // Opens the page by a click on its header, as the user does. No offer is selected, so the
    // browser's address at this point is that of an empty panel.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exTopOffers")));
    const QString empty = Main->Browser().Address();
    Main->HubView().BlankBrowsers(true);
    EXPECT_EQ(Main->Browser().Address(), empty);
    Main->Browser().LoadURL(QStringLiteral("https://listing.example/as/1"));
    Main->HubView().BlankBrowsers(true);
    // The pause replaces the web page with an address of its own.
    EXPECT_EQ(Main->Browser().Address(), QStringLiteral("pause:"));
    Main->HubView().BlankBrowsers(false);
    // Ending the pause brings back the empty panel and not the page that was open before it.
    EXPECT_EQ(Main->Browser().Address(), empty);

    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exOverview")));
    Main->Browser().LoadURL(QStringLiteral("https://listing.example/as/2"));
    Main->HubView().BlankBrowsers(true);
    // The same call that paused the page beside the top offers leaves it alone while the overview
    // is open.
    EXPECT_EQ(Main->Browser().Address(), QStringLiteral("https://listing.example/as/2"));
}

// The parameter chooses the look: true is dark, false is light.
class RankingPagesPictures : public RankingPages, public ::testing::WithParamInterface<bool> {};

TEST_P(RankingPagesPictures, RowsColouredByTheirMargin)
{
    Hub->SetDarkMode(GetParam());
    Main->Frame().UpdateTheme(true);
    Main->resize(1460, 650);
    ASSERT_TRUE(qortest::WaitFor([this] { return Main->width() == 1460; }));
    const QString look = GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light");
    for (THubPage hubPage : {hpPriceRanking, hpTopOffers}) {
        TRankedOffersPage& page = Page(hubPage);
        Fill(*page.Table(), 9);
        hubPage == hpPriceRanking ? Main->Navigation().exPriceRankingClick() : Main->Navigation().exTopOffersClick();
        // Row 4 is selected so that rows 0 and 1, whose colours are measured, stay free of the
        // selection's own colours.
        page.Table()->SelectRow(4);
        // The margin column of a green and of an orange row.
        const auto marginCell = [&](int ARow) {
            // The cell's place is known in viewport coordinates while the picture shows the whole
            // window, so the corner is mapped before it is compared with the shot.
            const QPoint at(page.Table()->columnViewportPosition(7), page.Table()->rowViewportPosition(ARow));
            return QRect(page.Table()->viewport()->mapTo(Main.get(), at),
                         QSize(page.Table()->columnWidth(7), page.Table()->rowHeight(ARow)));
        };
        // Row 0 is class 1 and row 1 is class 2, as Fill hands the classes out; the colours are
        // those that RankingCellColour gives for them.
        const std::pair<int, QColor> margins[] = {{0, QColor(0xFF008000)}, {1, QColor(0xFFFFA500)}};
        // The strip shows the selected offer as a card, drawn after the selection.
        const QRect strip(page.Strip()->mapTo(Main.get(), QPoint(0, 0)), page.Strip()->size());
        // The condition describes a finished picture: both margins in their colour and a strip
        // with more than 12 colours. A shot taken too early, before the card is drawn, would not
        // meet it.
        const QImage shot = qortest::ScreenshotWhen(
            *Main, (hubPage == hpPriceRanking ? QStringLiteral("ranking_prices") : QStringLiteral("ranking_topoffers")) + look,
            [&](const QImage& AShot) {
                // More than 2 percent of the cell is enough, since the text covers just a small
                // part of its area.
                for (const auto& [row, colour] : margins)
                    if (qortest::ColourShare(AShot, marginCell(row), colour, 40) <= 0.02)
                        return false;
                return qortest::ColourCount(AShot, strip) > 12;
            });
        // Measured again on the picture returned, so that a failure names the row or the strip
        // that is missing.
        for (const auto& [row, colour] : margins)
            EXPECT_GT(qortest::ColourShare(shot, marginCell(row), colour, 40), 0.02) << row;
        EXPECT_GT(qortest::ColourCount(shot, strip), 12);
    }
}

// An empty page says why it is empty and what fills it, quietly, over the
// table; the first row takes the note away.
TEST_P(RankingPagesPictures, AnEmptyPageSaysWhyAndWhatFillsIt)
{
    Hub->SetDarkMode(GetParam());
    Main->Frame().UpdateTheme(true);
    Main->resize(1460, 650);
    ASSERT_TRUE(qortest::WaitFor([this] { return Main->width() == 1460; }));
    const QString look = GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light");
    // The reason given in the note depends on this setting: with the ticker off it tells the user
    // where to switch it on.
    Hub->CurrentProperties().EnableTOPOffers = false;
    ASSERT_TRUE(Hub->PriceRanking());
    // The ranking is switched on, so its note names the next query and does not say that it is
    // off.
    Hub->PriceRanking()->SetEnabled(true);
    const auto picture = [&](const QString& AName, QLabel& ANote) {
        const QImage shot = qortest::Screenshot(*Main, AName + look);
        const QRect area = qortest::AreaIn(*Main, ANote);
        // A bare background would give one or two colours; the smooth edges of the letters bring
        // more.
        EXPECT_GT(qortest::ColourCount(shot, area), 2) << AName.toStdString() << ": the note shows nothing";
    };

    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exTopOffers")));
    auto* top = Main->findChild<QLabel*>(QStringLiteral("lblTPEmpty"));
    ASSERT_TRUE(top);
    EXPECT_TRUE(top->isVisible());
    EXPECT_EQ(top->text(), QStringLiteral("Der Schnäppchen Ticker ist ausgeschaltet.\n"
                                          "Einschalten unter Einstellungen → Erweitert: „Schnäppchen Ticker aktivieren“."));
    picture(QStringLiteral("ranking_topoffers_empty"), *top);
    Hub->AddTopOffersEntry(MakeCar(2));
    // One offer is enough to take the note away, even though the ticker itself is still off.
    EXPECT_FALSE(top->isVisible());

    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exPriceRanking")));
    auto* ranking = Main->findChild<QLabel*>(QStringLiteral("lblPREmpty"));
    ASSERT_TRUE(ranking);
    EXPECT_TRUE(ranking->isVisible());
    // The time is taken from the search itself, since it depends on when the test runs. It is then
    // written into the expected text as local time.
    const QDateTime next = Hub->PriceRanking()->NextPass();
    ASSERT_TRUE(next.isValid());
    EXPECT_EQ(ranking->text(), QStringLiteral("Die Bewertungen werden geladen …\nNächste Abfrage um %1 Uhr.")
                                   .arg(next.toLocalTime().toString(QStringLiteral("HH:mm:ss"))));
    // The first pass must not lie further off than FirstPassMs, converted here from milliseconds
    // to seconds.
    EXPECT_LE(qor::Now().secsTo(next), TQORPriceRanking::FirstPassMs / 1000);
    picture(QStringLiteral("ranking_prices_empty"), *ranking);
    Hub->AddRankingEntry(RankedCar(MakeCar(1), 1));
    EXPECT_FALSE(ranking->isVisible());
    // Switches off the search that this test switched on.
    Hub->PriceRanking()->SetEnabled(false);
}

// Runs each test of the suite twice and puts the look into its name, such as
// RowsColouredByTheirMargin/Dark.
INSTANTIATE_TEST_SUITE_P(Looks, RankingPagesPictures, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "Dark" : "Light"; });

}  // namespace
