// Rows of the result list: adding, updating, filtering, sorting and deleting
// keep the model, the shown rows and Items in step.

#include "ListFixtures.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "qordatalist_delegate.h"
#include "qordatalist_view.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QPixmapCache>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <functional>

using namespace listtest;

namespace {

// Adds cars AFrom to AFrom + ACount - 1 singly, each on top of the one before. The last car is
// therefore row 0: after n cars from 0, row r holds car n - 1 - r, which the row numbers in the
// tests below rely on.
void AddCars(TQORDataList& AList, int ACount, int AFrom = 0)
{
    for (int i = AFrom; i < AFrom + ACount; ++i)
        AList.AddDataEntry(MakeCar(i), dmCars, true);
}

TEST(ListRows, NewestOnTopAndItemsInShownOrder)
{
    auto list = MakeCarList();
    // The tester checks the model's rules at every change and, in Fatal mode, ends the program at
    // the first breach.
    QAbstractItemModelTester tester(&list->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    AddCars(*list, 3);
    EXPECT_EQ(RowIDs(*list), QStringList({"car2", "car1", "car0"}));
    EXPECT_EQ(ShownIDs(*list), RowIDs(*list));
    // Appending puts the row at the end of both.
    const TQORDataEntry* added = list->AddDataEntry(MakeCar(9), dmCars, false);
    // The pointer handed back is the stored row itself, here at index 3 behind the three cars
    // added on top.
    EXPECT_EQ(added, list->Items().Row(3));
    EXPECT_EQ(RowIDs(*list).last(), "car9");
    EXPECT_EQ(ShownIDs(*list), RowIDs(*list));
    EXPECT_EQ(list->RowCount(), 4);
}

TEST(ListRows, BatchOfOffersIsOneInsertion)
{
    auto list = MakeCarList();
    AddCars(*list, 2);
    int inserts = 0;
    // Connected after the first two cars, so that the batch alone is counted.
    QObject::connect(&list->Model(), &QAbstractItemModel::rowsInserted, [&] { ++inserts; });
    std::vector<std::unique_ptr<TDataEntry>> batch;
    for (int i = 10; i < 15; ++i)
        batch.push_back(MakeCar(i));
    batch.push_back(MakeCar(99));
    batch.back()->ID = -1;  // not stored: never shown
    // Six offers go in and five are counted, as the one with the negative id is dropped. The model
    // must announce them as a single insertion, not one for each offer.
    EXPECT_EQ(list->AddDataEntries(std::move(batch), dmCars), 5);
    EXPECT_EQ(inserts, 1);
    // Each offer of the batch goes on top of the one before: the newest first.
    EXPECT_EQ(RowIDs(*list), QStringList({"car14", "car13", "car12", "car11", "car10", "car1", "car0"}));
    EXPECT_EQ(ShownIDs(*list), RowIDs(*list));
}

TEST(ListRows, NegativeIdAddsNothingButTellsTheListChanged)
{
    auto list = MakeCarList();
    int changes = 0;
    // The event is expected although no row is added: a refused offer still counts as a change
    // told to the owner.
    list->Events.OnListChanged = [&] { ++changes; };
    auto car = MakeCar(1);
    car->ID = -5;
    EXPECT_EQ(list->AddDataEntry(std::move(car), dmCars, true), nullptr);
    EXPECT_EQ(list->RowCount(), 0);
    EXPECT_EQ(changes, 1);
}

TEST(ListRows, WithoutPresentationNeutralAnswers)
{
    // Without SetViewMode the list has no presentation yet. Its questions must then be answered
    // with -1, 0 or null instead of reaching into a view that does not exist.
    TQORDataList list;
    EXPECT_EQ(list.GetNodeByIntID(QStringLiteral("car1")), -1);
    EXPECT_EQ(list.RowCount(), 0);
    EXPECT_EQ(list.ItemIndex(), -1);
    EXPECT_EQ(list.SelectedItem(), nullptr);
    EXPECT_EQ(list.VehicleHash(), nullptr);
    EXPECT_EQ(list.ItemsFiltered(0), nullptr);
}

TEST(ListRows, MaskRowInTableModeIsIgnored)
{
    TQORDataList list;
    list.SetViewMode(vmQORTable);
    list.AddSearchEntry(MakeMask(1, QStringLiteral("Golf")));
    EXPECT_EQ(list.Items().Count(), 0);
}

TEST(ListRows, ClearAllTellsOnceAlsoWhenEmpty)
{
    for (int rows : {0, 3}) {
        auto list = MakeCarList();
        AddCars(*list, rows);
        int changes = 0;
        // Set after the cars are added, so their own notices do not count. Clearing tells once
        // whether there were three rows or none.
        list->Events.OnListChanged = [&] { ++changes; };
        list->ClearAll();
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(list->Items().Count(), 0);
        EXPECT_TRUE(list->VehicleHash()->isEmpty());
    }
}

TEST(ListRows, ItemByIdIsExactAndVehicleHashFollowsDeletes)
{
    auto list = MakeCarList();
    AddCars(*list, 3);
    EXPECT_NE(list->Items().ItemByID(QStringLiteral("car1")), nullptr);
    EXPECT_EQ(list->Items().ItemByID(QStringLiteral("CAR1")), nullptr);
    // The hash leads from the RankedID, 5000 + 1 for this car, to the row's id. Deleting the row
    // must take the entry along, or a later lookup would name a row that is gone.
    EXPECT_EQ(list->VehicleHash()->value(5001), "car1");
    list->DoDeleteRow(list->GetNodeByIntID(QStringLiteral("car1")), true);
    EXPECT_FALSE(list->VehicleHash()->contains(5001));
    EXPECT_EQ(list->Items().ItemByID(QStringLiteral("car1")), nullptr);
    EXPECT_EQ(RowIDs(*list), QStringList({"car2", "car0"}));
}

// The oldest row of the id by looking at every row, as the index must answer.
int OldestByScan(TQORDataList& AList, const QString& AIntID)
{
    // Going from the last row upwards makes the lowest row win when an id occurs more than once;
    // position stands for age here, even for an appended row. An id without a row gives -1, the
    // answer GetNodeByIntID must give as well.
    for (int i = AList.Items().Count() - 1; i >= 0; --i)
        if (AList.Items().Row(i)->fCarsData->IntID == AIntID)
            return i;
    return -1;
}

TEST(ListRows, TheIdIndexFollowsListingsSeenAgain)
{
    auto list = MakeCarList();
    AddCars(*list, 3);
    const QStringList ids{"car0", "car1", "car2", "car7"};
    struct TStep {
        const char* What;
        std::function<void()> Do;
        size_t Car1Rows;
    };
    // The steps build on each other and must keep their order. From car2, car1, car0 the first
    // three lead to car1, car1, car1, car2, car1, car0, car1, which is five rows of car1. Deleting
    // the oldest takes the last row; sorting then puts car2 on top and the four car1 rows under
    // it, so deleting row 1 removes the newest of them and leaves three.
    const TStep steps[] = {
        {"seen again, on top", [&] { list->AddDataEntry(MakeCar(1), dmCars, true); }, 2},
        {"seen again, appended", [&] { list->AddDataEntry(MakeCar(1), dmCars, false); }, 3},
        {"a batch with the id twice",
         [&] {
             std::vector<std::unique_ptr<TDataEntry>> batch;
             batch.push_back(MakeCar(1));
             batch.push_back(MakeCar(1));
             list->AddDataEntries(std::move(batch), dmCars);
         },
         5},
        {"the oldest deleted", [&] { list->DoDeleteRow(list->GetNodeByIntID(QStringLiteral("car1")), true); }, 4},
        {"sorted by id", [&] { list->Items().SortByID(); }, 4},
        {"a newer row of the id deleted", [&] { list->DoDeleteRow(1, true); }, 3},  // car2 is on top
        {"cleared", [&] { list->ClearAll(); }, 0},
    };
    for (const TStep& step : steps) {
        step.Do();
        // Each id is checked after each step, since a step on car1 also moves the rows of the
        // others. The id car7 is never added and must stay at -1.
        for (const QString& id : ids)
            EXPECT_EQ(list->GetNodeByIntID(id), OldestByScan(*list, id)) << step.What << ", " << id.toStdString();
        EXPECT_EQ(list->Items().RowsOfID(QStringLiteral("car1")).size(), step.Car1Rows) << step.What;
    }
}

TEST(ListRows, RankingStepsReachTheViewsTogether)
{
    auto list = MakeCarList();
    AddCars(*list, 6);  // rows 0, 2 and 4 are private cars, which show a rating
    std::vector<int> changed;
    // One notice may cover a range of rows; it is spread into single rows so that they can be
    // counted.
    QObject::connect(&list->Model(), &QAbstractItemModel::dataChanged, [&](const QModelIndex& A, const QModelIndex& B) {
        for (int row = A.row(); row <= B.row(); ++row)
            changed.push_back(row);
    });
    TQORDataEntry* first = list->Items().Row(0);
    const quint32 revision = first->Revision();
    // Row 0 is ranked twice to show that its two changes end in one notice.
    for (int row : {0, 2, 0, 4})
        list->Items().Row(row)->UpdatePriceRanking(QStringLiteral("20000,00"));
    // The row is drawn anew whenever it is painted; the views hear of it later.
    EXPECT_GT(first->Revision(), revision);
    // No event has been processed since the ranking, so a notice here would have been sent
    // directly from UpdatePriceRanking.
    EXPECT_TRUE(changed.empty());
    // A row that goes before the frame is not reported.
    list->DeleteRow(list->Items().Row(4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.empty(); }));
    // Lets notices that are still queued arrive, so that a second one for the same row would be
    // seen below.
    QCoreApplication::processEvents();
    // The order of the notices is not part of the check. Rows 0 and 2 keep their numbers, because
    // the deleted row 4 lay below them.
    std::sort(changed.begin(), changed.end());
    EXPECT_EQ(changed, (std::vector<int>{0, 2})) << "each ranked row once";
}

// The cached picture is found by everything it was drawn for: a row that
// changed while the list's cache was cleared thousands of times (a count
// that once made two states look alike) is drawn anew.
TEST(ListRows, ChangedRowIsDrawnAnewAfterManyCacheClears)
{
    auto list = MakeCarList();
    AddCars(*list, 1);
    TQORDataEntry& row = *list->Items().Row(0);
    TQORDataListView& view = *list->View();
    auto* delegate = qobject_cast<TQORDataListDelegate*>(view.itemDelegate());
    ASSERT_NE(delegate, nullptr);
    view.BuildRow(row);
    // Start from an even revision and a generation that is a multiple of 8192, so the test meets
    // the same pair of states at every run. The loop below ends because clearing the cache moves
    // the generation on.
    if (row.Revision() % 2)
        row.Touch();
    while (view.Generation() % 8192)
        list->ClearCache(false);
    const QSize size(1000, 100);
    const QImage before = delegate->RowPicture(row, size, 1, false).toImage();
    row.fCarsData->CarLabel = QStringLiteral("Ganz anderer Titel");
    view.BuildRow(row);  // one revision on
    // 4096 clears are half the span the generation was aligned to, on top of the one revision from
    // the new title.
    for (int i = 0; i < 4096; ++i)
        list->ClearCache(false);
    // Row, size and the other arguments are the same as before, so an equal picture would be the
    // old one from the cache.
    EXPECT_NE(delegate->RowPicture(row, size, 1, false).toImage(), before);
}

TEST(ListRows, FilterIsCaseBlindForAToZOnly)
{
    auto list = MakeCarList();
    AddCars(*list, 4);
    list->Items().Row(0)->fCarsData->CarLabel = QStringLiteral("ÄRGER Auto");
    // The title was written straight into the data; building the row again brings the new text
    // into what is drawn and searched.
    list->View()->BuildRow(*list->Items().Row(0));
    // The blanks around the text are dropped and "golf" finds "Golf"; of the four titles only
    // "Volkswagen Golf 2 1.4 TSI" contains "golf 2".
    list->SetSearchText(QStringLiteral("  golf 2 "));
    EXPECT_EQ(ShownIDs(*list), QStringList({"car2"}));
    EXPECT_EQ(list->RowCountFiltered(), 1);
    EXPECT_EQ(list->ItemsFiltered(0)->RowID(), "car2");
    EXPECT_EQ(list->ItemsFiltered(1), nullptr);
    // The small umlaut does not find the capital one, as case is ignored for A to Z only; the same
    // word in capitals finds the row.
    list->SetSearchText(QStringLiteral("ärger"));
    EXPECT_EQ(list->RowCountFiltered(), 0);
    list->SetSearchText(QStringLiteral("ÄRGER"));
    EXPECT_EQ(ShownIDs(*list), QStringList({"car3"}));
    // A phone number shown in the row is found too.
    list->SetSearchText(QStringLiteral("+49 (0)221123450"));
    // The search sees the number as it is displayed: 49221123450 in the data of car0 is shown as
    // +49 (0)221123450.
    EXPECT_EQ(ShownIDs(*list), QStringList({"car0"}));
    list->SetSearchText(QString());
    EXPECT_EQ(ShownIDs(*list), RowIDs(*list));
    // Without a search text the filtered count is 0 although all four rows show. A 0 can therefore
    // mean no filter as well as no match.
    EXPECT_EQ(list->RowCountFiltered(), 0);
}

TEST(ListRows, ViewModeAgainKeepsRowsSortedByIdAndSelection)
{
    auto list = MakeCarList();
    for (int i : {3, 1, 2})
        list->AddDataEntry(MakeCar(i), dmCars, true);
    list->SetItemIndex(1);
    list->SetViewMode(vmQOR);
    // Adding 3, 1, 2 on top gave car2, car1, car3; setting the mode again sorts by id, highest
    // first. The selection keeps its position, not its car: row 1 was car1 and is now car2.
    EXPECT_EQ(RowIDs(*list), QStringList({"car3", "car2", "car1"}));
    EXPECT_EQ(ShownIDs(*list), RowIDs(*list));
    EXPECT_EQ(list->ItemIndex(), 1);
    ASSERT_NE(list->Items().Row(0)->Drawn(), nullptr);
}

// Deleting a row of a filtered mask list by the row the user sees.
struct TMaskDelete {
    const char* Name;
    int ShownRow;  // row of the filtered list
    // Id of the mask at that row, checked before the deletion and looked for after it.
    int GoneID;
};

class ListMaskDelete : public ::testing::TestWithParam<TMaskDelete> {};

TEST_P(ListMaskDelete, TheShownMaskIsTheOneGone)
{
    auto list = MakeMaskList(1000, 400);
    QAbstractItemModelTester tester(&list->Model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The ids run from 1 to 6 in this order, and "golf" leaves ids 1, 3, 5 and 6. Shown row 1 is
    // thus id 3, while row 1 of the full list is "Polo" with id 2: taking a shown row number for a
    // stored one would delete the wrong mask.
    const char* names[] = {"Golf Diesel", "Polo", "Golf Benzin", "Passat", "Golf Kombi", "Golf GTI"};
    for (int i = 0; i < 6; ++i)
        list->AddSearchEntry(MakeMask(i + 1, QString::fromUtf8(names[i])));
    list->SetSearchText(QStringLiteral("golf"));
    ASSERT_EQ(list->RowCountFiltered(), 4);
    const TQORDataEntry* shown = list->ItemsFiltered(GetParam().ShownRow);
    ASSERT_EQ(shown->fSearchesData->ID, GetParam().GoneID);
    list->DeleteRow(shown);
    // From here on the mask is looked up by its id, because the row behind the pointer has been
    // deleted.
    EXPECT_EQ(list->Items().ItemBySearchID(GetParam().GoneID), nullptr);
    EXPECT_EQ(list->Items().Count(), 5);
    EXPECT_EQ(list->RowCountFiltered(), 3);
    for (int i = 0; i < list->RowCountFiltered(); ++i)
        EXPECT_NE(list->ItemsFiltered(i)->fSearchesData->ID, GetParam().GoneID);
    list->SetSearchText(QString());
    EXPECT_EQ(ShownIDs(*list), RowIDs(*list));
}

// The names become part of the test names, so they must be unique and consist of letters, digits
// or underscores. The rows are the first, an inner one and the last of the four shown.
INSTANTIATE_TEST_SUITE_P(Rows, ListMaskDelete,
                         ::testing::Values(TMaskDelete{"first", 0, 1}, TMaskDelete{"middle", 1, 3},
                                           TMaskDelete{"last", 3, 6}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

TEST(ListRows, MasksKeepTheirOrderWhenThePresentationIsBuiltAgain)
{
    auto list = MakeMaskList();
    for (int id : {4, 2, 9})
        list->AddSearchEntry(MakeMask(id, QStringLiteral("m%1").arg(id)));
    // Setting the mode again builds the rows anew. Masks keep the order in which they were added,
    // 4, 2, 9, whereas a car list is sorted by id at this point.
    list->SetViewMode(vmQORSearches);
    EXPECT_EQ(RowIDs(*list), QStringList({"4", "2", "9"}));
    EXPECT_EQ(list->Items().Row(0)->Drawn()->Height, 40);
}

TEST(ListRows, DeletingRepairsTheSelection)
{
    struct TCase {
        int Selected, Deleted, Expected;
    };
    // Rows car4 .. car0; Expected is the selected position afterwards.
    for (const TCase c : {TCase{4, 4, 3}, TCase{2, 2, 2}, TCase{3, 1, 2}, TCase{1, 3, 1}}) {
        auto list = MakeCarList();
        AddCars(*list, 5);
        list->SetItemIndex(c.Selected);
        // Read before the deletion, which may move the row to another position.
        const QString kept = list->SelectedItem()->RowID();
        // Deleting the selected last row 4 selects its neighbour 3; deleting the selected row 2
        // leaves position 2, now held by the row that followed. Deleting row 1 above the selected
        // 3 moves the selection to 2, and deleting row 3 below the selected 1 changes nothing.
        list->DoDeleteRow(c.Deleted, true);
        EXPECT_EQ(list->ItemIndex(), c.Expected) << c.Selected << " " << c.Deleted;
        // When another row was deleted, the right position is not enough: the same car has to be
        // selected still.
        if (c.Selected != c.Deleted) {
            EXPECT_EQ(list->SelectedItem()->RowID(), kept);
        }
    }
    auto list = MakeCarList();
    AddCars(*list, 1);
    list->SetItemIndex(0);
    list->DoDeleteRow(0, true);
    // With the last row gone there is no neighbour to move to, so the selection ends at -1.
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(list->SelectedItem(), nullptr);
    list->DoDeleteRow(7, true);  // out of range: nothing
}

TEST(ListRows, RowsArrivingAboveKeepTheUsersPlace)
{
    auto list = MakeCarList(1000, 500);
    AddCars(*list, 30);
    QScrollBar* bar = list->View()->verticalScrollBar();
    list->SetItemIndex(12);
    bar->setValue(1000);
    const QRect before = list->View()->visualRect(list->View()->model()->index(12, 0));
    AddCars(*list, 3, 100);
    // Rows are 100 pixels high, so three new ones above move the scroll value from 1000 to 1300.
    // Without this the view would jump to other cars. Row 12 of 30 was car17, and it stays
    // selected.
    EXPECT_EQ(bar->value(), 1300);
    EXPECT_EQ(list->SelectedItem()->RowID(), "car17");
    // The selected car is now row 15 and must be drawn at the same height in the window as before.
    EXPECT_EQ(list->View()->visualRect(list->View()->model()->index(15, 0)).top(), before.top());
    // At the top the new rows simply show.
    bar->setValue(0);
    AddCars(*list, 1, 200);
    // Keeping the place applies only to a list that is scrolled down; at 0 the value stays and the
    // new car is visible at once.
    EXPECT_EQ(bar->value(), 0);
}

// Rows arriving above, at every length of the list and through the search
// filter: the selected row and the place of the rows in view stay, and only
// rows that pass the filter show.
struct TArrivalCase {
    int Rows;
    const char* Filter;
    int Passing;  // of the rows that arrive
};

class RowsArriving : public ::testing::TestWithParam<TArrivalCase> {};

TEST_P(RowsArriving, KeepTheSelectionAndTheUsersPlace)
{
    auto list = MakeCarList(1000, 500);
    QAbstractItemModel* shown = list->View()->model();
    // The tester watches the model the view shows, so the insertions are checked as they come
    // through the search filter.
    QAbstractItemModelTester tester(shown, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<std::unique_ptr<TDataEntry>> first;
    for (int i = 0; i < GetParam().Rows; ++i)
        first.push_back(MakeCar(i));
    list->AddDataEntries(std::move(first), dmCars);
    list->SetSearchText(QString::fromUtf8(GetParam().Filter));
    // Row 12 must exist and the list must be long enough to scroll to 1000; otherwise the checks
    // below would say nothing.
    ASSERT_GT(shown->rowCount(), 20);
    QScrollBar* bar = list->View()->verticalScrollBar();
    list->View()->SetSelected(12);
    bar->setValue(1000);
    // Kept as a pointer, because the selected row must remain the same object while its position
    // changes.
    const TQORDataEntry* selected = list->View()->SelectedItem();
    const QStringList before = ShownIDs(*list);
    const int top = list->View()->visualRect(shown->index(12, 0)).top();

    // Two that pass the filter "golf 1", one that passes "golf 2", in one insertion.
    std::vector<std::unique_ptr<TDataEntry>> arriving;
    for (int i : {10001, 20002, 10003})
        arriving.push_back(MakeCar(i));
    list->AddDataEntries(std::move(arriving), dmCars);

    const int passing = GetParam().Passing;
    EXPECT_EQ(shown->rowCount(), before.size() + passing);
    // The arrivals that pass the filter come first; behind them the old rows must follow complete
    // and in their old order.
    EXPECT_EQ(ShownIDs(*list).mid(passing), before);
    EXPECT_EQ(list->View()->SelectedItem(), selected);
    EXPECT_EQ(list->View()->Selected(), 12 + passing);
    // With "golf 1" two of the three arrivals pass: row 12 becomes 14 and the scroll value 1200.
    // Counting all three would shift the view by a row that is not shown.
    EXPECT_EQ(bar->value(), 1000 + 100 * passing);
    EXPECT_EQ(list->View()->visualRect(shown->index(12 + passing, 0)).top(), top);
}

INSTANTIATE_TEST_SUITE_P(Lengths, RowsArriving,
                         ::testing::Values(TArrivalCase{30, "", 3}, TArrivalCase{5000, "", 3},
                                           TArrivalCase{5000, "golf 1", 2}, TArrivalCase{5000, "golf 2", 1}));

// Under the search filter a row whose text changes joins or leaves the rows
// shown, and a new search text keeps the selected row while it is shown.
TEST(ListRows, TheFilterFollowsChangedRowsAndKeepsTheSelection)
{
    auto list = MakeCarList();
    QAbstractItemModel* shown = list->View()->model();
    QAbstractItemModelTester tester(shown, QAbstractItemModelTester::FailureReportingMode::Fatal);
    AddCars(*list, 6);
    list->SetSearchText(QStringLiteral("tsi"));
    list->View()->SetSelected(2);
    const TQORDataEntry* selected = list->View()->SelectedItem();
    ASSERT_EQ(selected->RowID(), "car3");
    // The row number is that of Items, not of the filtered view. The steps must keep this order:
    // the title is changed, the row built from it, and RowChanged then lets the filter judge the
    // row anew.
    const auto relabel = [&](int ARow, const char* ALabel) {
        TQORDataEntry& row = *list->Items().Row(ARow);
        row.fCarsData->CarLabel = QString::fromUtf8(ALabel);
        list->View()->BuildRow(row);
        list->RowChanged(row);
    };
    relabel(0, "Opel Corsa");  // car5 leaves
    EXPECT_EQ(ShownIDs(*list), QStringList({"car4", "car3", "car2", "car1", "car0"}));
    // While the filter hides the row it is still stored at index 0, so the same number reaches it.
    relabel(0, "Seat Leon TSI");  // and comes back in its place
    EXPECT_EQ(ShownIDs(*list), RowIDs(*list));
    EXPECT_EQ(list->View()->SelectedItem(), selected);
    list->SetSearchText(QStringLiteral("golf 3"));
    EXPECT_EQ(ShownIDs(*list), QStringList({"car3"}));
    EXPECT_EQ(list->View()->SelectedItem(), selected);
    list->SetSearchText(QStringLiteral("golf 4"));
    // "golf 4" shows car4 alone. The selection does not pass to another row when its own is
    // filtered out; it becomes empty.
    EXPECT_EQ(list->View()->SelectedItem(), nullptr);
    list->SetSearchText(QString());
    EXPECT_EQ(ShownIDs(*list), RowIDs(*list));
}

TEST(ListRows, RowUpdatesReachTheirObjects)
{
    auto list = MakeCarList();
    AddCars(*list, 2);
    TQORDataEntry* row = list->Items().Row(0);
    struct TCase {
        const char* Phone;
        const char* Shown;
    };
    // A leading 49 is shown as "+49 (0)" with the rest behind it, a number without it stays as it
    // is, and a bare 49 leaves the prefix alone.
    for (const TCase c : {TCase{"4917612345", "Tel.: +49 (0)17612345"}, TCase{"0221 4711", "Tel.: 0221 4711"},
                          TCase{"49", "Tel.: +49 (0)"}}) {
        const quint32 revision = row->Revision();
        row->UpdatePhone(QString::fromUtf8(c.Phone));
        EXPECT_EQ(row->Drawn()->Find(QStringLiteral("PhoneData"))->Text, QString::fromUtf8(c.Shown));
        EXPECT_GT(row->Revision(), revision);
    }
    // A private car gets its price mark; a table list only the price.
    TQORDataEntry* priv = list->Items().Row(0);  // car1: private
    ASSERT_EQ(priv->fCarsData->Offeror, ofPrivate);
    priv->UpdatePriceRanking(QStringLiteral("30000,00"));
    // The price is given with a decimal comma, "30000,00", and read as 30000. A text that is no
    // price leaves this value untouched, as the second call shows.
    EXPECT_EQ(priv->fCarsData->RankedCosts(), 30000);
    EXPECT_FALSE(priv->Drawn()->Find(QStringLiteral("PriceCheck"))->Bitmap.isNull());
    priv->UpdatePriceRanking(QStringLiteral("kein Preis"));
    EXPECT_EQ(priv->fCarsData->RankedCosts(), 30000);
    list->SetViewMode(vmQORTable);
    // The pointer is from before the change of view mode, which must therefore keep the row
    // objects alive and not create new ones.
    priv->UpdatePriceRanking(QStringLiteral("20000"));
    EXPECT_EQ(priv->fCarsData->RankedCosts(), 20000);
}

TEST(ListRows, SearchStatusFlipsTheSwitchEachTime)
{
    auto list = MakeMaskList();
    list->AddSearchEntry(MakeMask(1, QStringLiteral("Golf")));
    TQORDataEntry* row = list->Items().Row(0);
    const bool start = row->Drawn()->Find(QStringLiteral("SearchEnable"))->Checked;
    // The call takes no value and turns the switch over, so two calls lead back to where it
    // started, whatever that was.
    row->UpdateSearchStatus();
    EXPECT_EQ(row->Drawn()->Find(QStringLiteral("SearchEnable"))->Checked, !start);
    row->UpdateSearchStatus();
    EXPECT_EQ(row->Drawn()->Find(QStringLiteral("SearchEnable"))->Checked, start);
}

// Clicks at the positions of row objects.
QPoint RowPoint(TQORDataList& AList, int ARow, int AX, int AY)
{
    const QRect rect = AList.View()->visualRect(AList.View()->model()->index(ARow, 0));
    // A negative AX counts from the right edge of the row: in a row 1000 pixels wide, -30 means
    // 970.
    return rect.topLeft() + QPoint(AX >= 0 ? AX : rect.width() + AX, AY);
}

// The click goes to the viewport, not the view, because the rectangles of the rows are in viewport
// coordinates.
void Click(TQORDataList& AList, const QPoint& AAt)
{
    QTest::mouseClick(AList.View()->viewport(), Qt::LeftButton, {}, AAt);
}

TEST(ListRows, BodyClickRightAfterTheParkButtonIsIgnored)
{
    auto list = MakeCarList();
    AddCars(*list, 3);
    int parks = 0, clicks = 0;
    list->Events.OnParkClick = [&](const TQORRowRef& ARef) {
        ++parks;
        EXPECT_EQ(ARef.Index, 1);
    };
    list->Events.OnClick = [&](const TQORRowRef&) { ++clicks; };
    const int width = list->View()->viewport()->width();
    // The button keeps its distance from the right edge, so its place is worked out from the width
    // of the viewport. The click also selects its row.
    Click(*list, RowPoint(*list, 1, width - 55 + 12, 82));
    EXPECT_EQ(parks, 1);
    EXPECT_EQ(list->ItemIndex(), 1);
    // The body of the row whose button was just used ignores this click. The next one, on row 2,
    // counts and ends that state, so a click on row 1 counts again afterwards.
    Click(*list, RowPoint(*list, 1, 500, 50));
    EXPECT_EQ(clicks, 0);
    Click(*list, RowPoint(*list, 2, 500, 50));
    EXPECT_EQ(clicks, 1);
    Click(*list, RowPoint(*list, 1, 500, 50));
    EXPECT_EQ(clicks, 2);
}

TEST(ListRows, DoubleClickRightAfterARowButtonIsNoDoubleClick)
{
    auto list = MakeCarList();
    AddCars(*list, 2);
    int doubles = 0;
    list->Events.OnDblClick = [&] { ++doubles; };
    list->Events.OnTelephoneClick = [](const TQORRowRef&) {};
    const int width = list->View()->viewport()->width();
    Click(*list, RowPoint(*list, 0, width - 80 + 12, 82));
    // The button click and this double-click fall on the same row; a user who presses the button
    // quickly must not open the offer by it.
    QTest::mouseDClick(list->View()->viewport(), Qt::LeftButton, {}, RowPoint(*list, 0, 500, 50));
    EXPECT_EQ(doubles, 0);
}

TEST(ListRows, MaskSwitchesWriteTheMaskAndTell)
{
    auto list = MakeMaskList();
    list->AddSearchEntry(MakeMask(2, QStringLiteral("Golf")));
    int mails = 0, calls = 0;
    list->Events.OnEMailNotifyClick = [&](const TQORRowRef&) { ++mails; };
    list->Events.OnDirectCallClick = [&](const TQORRowRef&) { ++calls; };
    const TQORDataListViewItem& item = *list->Items().Row(0)->Drawn();
    const double width = list->View()->viewport()->width();
    for (const char* id : {"MailNotifyEnable", "DirectcallEnable"}) {
        // The switch is asked for its own bounds at the current width, so the click meets its
        // centre even when the layout moves.
        const QRectF r = item.Find(QString::fromLatin1(id))->Bounds(width);
        Click(*list, RowPoint(*list, 0, int(r.center().x()), int(r.center().y())));
    }
    const TSearchEntry& mask = *list->Items().Row(0)->fSearchesData;
    EXPECT_TRUE(mask.DoEmailNotify);
    EXPECT_TRUE(mask.DoDirectCall);
    // The third notification was not clicked; this shows that each switch writes its own field.
    EXPECT_FALSE(mask.DoAppNotify);
    EXPECT_EQ(mails, 1);
    EXPECT_EQ(calls, 1);
}

TEST(ListRows, UpAndDownStopAtTheEnds)
{
    auto list = MakeCarList();
    list->SetEnableHotKeys(true);
    AddCars(*list, 3);
    list->View()->setFocus();
    // The first Up lands on the last row, 2, and Down from there stays. In the same way Up on row
    // 0 does not wrap round to the end.
    QTest::keyClick(list->View(), Qt::Key_Up);
    EXPECT_EQ(list->ItemIndex(), 2);
    QTest::keyClick(list->View(), Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 2);
    list->SetItemIndex(0);
    QTest::keyClick(list->View(), Qt::Key_Up);
    EXPECT_EQ(list->ItemIndex(), 0);
    int removes = 0;
    // The Delete key only raises this event; the row goes because the handler deletes it. It is
    // row 0, which is car2.
    list->Events.OnRemoveClick = [&](const TQORRowRef& ARef) {
        ++removes;
        list->Items().DoDelete(ARef.Index);
    };
    QTest::keyClick(list->View(), Qt::Key_Delete);
    EXPECT_EQ(removes, 1);
    EXPECT_EQ(RowIDs(*list), QStringList({"car1", "car0"}));
}

}  // namespace

namespace {

TEST(ListRows, SwipeButtonsActOnTheirRow)
{
    auto list = MakeCarList();
    AddCars(*list, 3);
    int maps = 0, opens = 0;
    list->Events.OnMapsClick = [&](const TQORRowRef& ARef) {
        ++maps;
        EXPECT_EQ(ARef.Row->RowID(), "car1");
    };
    list->Events.OnProviderClick = [&](const TQORRowRef& ARef, TMarketPlaces ACode) {
        ++opens;
        EXPECT_EQ(ACode, 0);
        EXPECT_EQ(ARef.Row->RowID(), "car2");
    };
    QWidget* port = list->View()->viewport();
    // Presses, moves sideways and releases on one row. The move event is built by hand so that it
    // reports the left button as held, which makes it a drag and not a mere hover.
    const auto drag = [&](int ARow, int ADx) {
        const QPoint from = RowPoint(*list, ARow, 500, 50);
        QTest::mousePress(port, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(ADx, 0)), port->mapToGlobal(QPointF(from + QPoint(ADx, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(port, &move);
        QTest::mouseRelease(port, Qt::LeftButton, {}, from + QPoint(ADx, 0));
    };
    // The direction decides the set of buttons: to the right opens three, to the left two. Row 1
    // is car1 and row 0 is car2, as the handlers expect.
    drag(1, 80);
    ASSERT_EQ(list->View()->SwipeButtonRects().size(), 3);  // "Ort", "Route", "Bahn"
    Click(*list, list->View()->SwipeButtonRects().first().center());
    EXPECT_EQ(maps, 1);
    // Using a button closes the swipe, so the next drag starts with no buttons open.
    EXPECT_TRUE(list->View()->SwipeButtonRects().isEmpty());
    drag(0, -80);
    ASSERT_EQ(list->View()->SwipeButtonRects().size(), 2);  // "Öffnen", "Drucken"
    qortest::Screenshot(*list, QStringLiteral("carlist_swipe"));
    Click(*list, list->View()->SwipeButtonRects().first().center());
    EXPECT_EQ(opens, 1);
}

TEST(ListRows, ATwoFingerSidewaysScrollSwipesTheRowUnderThePointer)
{
    auto list = MakeCarList();
    AddCars(*list, 3);
    QStringList maps;
    list->Events.OnMapsClick = [&](const TQORRowRef& ARef) { maps << ARef.Row->RowID(); };
    QWidget* port = list->View()->viewport();
    quint64 clock = 0;
    // One gesture: its scroll steps in pixels, a pause before it.
    const auto scroll = [&](int ARow, const std::vector<QPoint>& ASteps, bool AInverted) {
        // The time stamps are made up: 1000 ms lie between two gestures and 10 ms between the
        // steps of one. The view can tell gestures apart by them without the test having to wait.
        clock += 1000;
        const QPoint at = RowPoint(*list, ARow, 500, 50);
        for (const QPoint& step : ASteps) {
            QWheelEvent wheel(QPointF(at), port->mapToGlobal(QPointF(at)), step, step * 2, Qt::NoButton, Qt::NoModifier,
                              Qt::ScrollUpdate, AInverted);
            wheel.setTimestamp(clock += 10);
            QCoreApplication::sendEvent(port, &wheel);
        }
    };
    const struct {
        const char* Name;
        int Row;
        // The steps of a gesture add up: -30 and -35 are enough to swipe, while two of -20 are
        // not. Sideways movement must also clearly outweigh the vertical one, so 100 pixels across
        // with 80 up or down opens nothing.
        std::vector<QPoint> Steps;
        // Reverses the meaning of the direction: the same two steps of 40 open two buttons without
        // it and three with it.
        bool Inverted;
        int Buttons;  // 3: "Ort", "Route", "Bahn"; 2: "Öffnen", "Drucken"; 0: no swipe
    } cases[] = {
        {"fingers to the right", 1, {{-30, 0}, {-35, 2}}, false, 3},
        {"fingers to the left", 0, {{40, 0}, {40, 0}}, false, 2},
        {"to the left with natural scrolling", 2, {{40, 0}, {40, 0}}, true, 3},
        {"too short", 1, {{-20, 0}, {-20, 0}}, false, 0},
        {"up and down", 1, {{0, -60}, {0, -60}}, false, 0},
        {"slanted", 1, {{-50, -40}, {-50, -40}}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Closes what the case before opened; otherwise its buttons could be counted for a gesture
        // that opens none.
        list->View()->CloseSwipe();
        scroll(c.Row, c.Steps, c.Inverted);
        EXPECT_EQ(list->View()->SwipeButtonRects().size(), c.Buttons);
    }
    // The swiped row is the one under the pointer; its buttons act on it.
    list->View()->CloseSwipe();
    scroll(2, {{-70, 0}}, false);
    ASSERT_EQ(list->View()->SwipeButtonRects().size(), 3);
    Click(*list, list->View()->SwipeButtonRects().first().center());
    // The gesture was made over row 2, which is car0, though no row had been selected by a click.
    EXPECT_EQ(maps, QStringList{RowIDs(*list)[2]});
}

// The button that scrolls to the top fades in while the list is scrolled
// down and, faded out at the top again, is gone rather than drawn unseen.
TEST(ListRows, TheTopButtonFadesInBelowTheTopAndGoesAtTheTop)
{
    // The fades as on a desktop that animates.
    const bool general = QApplication::isEffectEnabled(Qt::UI_General);
    const bool animated = QApplication::isEffectEnabled(Qt::UI_AnimateMenu);
    // The effects are settings of the whole application. The guard puts them back even when an
    // ASSERT leaves the test early, so later tests do not run with changed animations.
    const auto restore = qScopeGuard([=] {
        QApplication::setEffectEnabled(Qt::UI_General, general);
        QApplication::setEffectEnabled(Qt::UI_AnimateMenu, animated);
    });
    QApplication::setEffectEnabled(Qt::UI_General, true);
    QApplication::setEffectEnabled(Qt::UI_AnimateMenu, true);
    // The menu effect counts as enabled only while the general one is on too. If the platform
    // refuses it, the test stops here instead of waiting for a fade.
    ASSERT_TRUE(QApplication::isEffectEnabled(Qt::UI_AnimateMenu));
    auto list = MakeCarList(1000, 400);
    AddCars(*list, 20);
    QScrollBar* bar = list->View()->verticalScrollBar();
    // The scroll range is set only once the rows are laid out; before that the maximum is 0 and
    // scrolling would do nothing.
    ASSERT_TRUE(qortest::WaitFor([&] { return bar->maximum() > 0; }));
    auto* button = list->View()->findChild<QToolButton*>(QStringLiteral("btnScrollTop"));
    ASSERT_TRUE(button);
    auto* opacity = qobject_cast<QGraphicsOpacityEffect*>(button->graphicsEffect());
    ASSERT_TRUE(opacity);
    // The second round shows that the button comes back after it has been hidden once.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        bar->setValue(bar->maximum());
        // The button is visible from the start of the fade, so the opacity is waited for as well.
        ASSERT_TRUE(qortest::WaitFor([&] { return button->isVisible() && opacity->opacity() > 0.69; }));
        bar->setValue(0);
        EXPECT_TRUE(qortest::WaitFor([&] { return !button->isVisible(); }));
    }
}

TEST(ListRows, TheRowCacheKeepsAboutItsSizeInRows)
{
    // Rows of a narrow list, far smaller than those of a wide window.
    auto list = MakeCarList(400, 600);
    const int before = TQORDataListView::CacheSize();
    // The cache size belongs to the class and is shared by all lists, so the old value must come
    // back however the test ends.
    const auto restore = qScopeGuard([before] { TQORDataListView::SetCacheSize(before); });
    constexpr int rows = 100;
    TQORDataListView::SetCacheSize(rows);
    // Four times as many rows as the cache should keep, so that older pictures have to give way.
    AddCars(*list, 4 * rows);
    // Every row drawn once, a screen at a time.
    TQORDataListView* view = list->View();
    QScrollBar* bar = view->verticalScrollBar();
    QImage screen(list->size(), QImage::Format_ARGB32);
    // Half a screen at a time, so the parts overlap and no row is skipped. The scroll bar limits a
    // value past its end, which makes the last round paint the bottom before the loop stops.
    for (int value = 0;; value += view->viewport()->height() / 2) {
        bar->setValue(value);
        // Posted events are delivered before painting, so that the picture shows the list at its
        // new position.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        list->render(&screen);
        if (value >= bar->maximum())
            break;
    }
    int cached = 0, kilobytes = 0;
    for (int i = 0; i < list->Items().Count(); ++i) {
        QPixmap picture;
        // Looking up the key fails for a picture that was dropped, so this counts the rows still
        // cached.
        if (QPixmapCache::find(list->Items().Row(i)->PixmapKey, &picture)) {
            ++cached;
            // The largest picture counts. One of 400 by 100 pixels at 32 bits takes 160000 bytes,
            // about 156 kB.
            kilobytes = std::max(kilobytes, int(qint64(picture.width()) * picture.height() * picture.depth() / 8 / 1024));
        }
    }
    ASSERT_GT(kilobytes, 0);
    // Qt's own limit of 10 MB stays the least.
    const int expected = std::max(rows, 10240 / kilobytes);
    // One row over is allowed, and a fifth fewer, as the cache is limited by memory and not by an
    // exact number of rows.
    EXPECT_LE(cached, expected + 1) << kilobytes << " kB a row";
    EXPECT_GE(cached, expected * 8 / 10);
}

}  // namespace
