// The native table over the row store: sorted insertion, the batch of an
// update, header sorting, deletion with reselection and rows held in place.

#include "ListFixtures.h"
#include "QOR.Platform.Format.h"
#include "Screenshot.h"
#include "qordatalist_table.h"

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

using namespace listtest;

namespace {

// Checks the sorted offer table on two levels: alone over a row store, through the Table fixture,
// and as one presentation of the whole list, in the TableList tests. Rows go in through the table
// or the list and are read back from the store, which shows their order and whether they are still
// the same objects. CarAt gives the cars of the fixture tests their minute and so their place
// under the date order, newest first. The pane tests compare by IntID, because the detail pane
// holds its own copy of the selected offer.
std::unique_ptr<TQORDataEntry> Row(std::unique_ptr<TDataEntry> AOffer)
{
    auto row = std::make_unique<TQORDataEntry>();
    row->fCarsData = std::move(AOffer);
    return row;
}

// A car listed at 09:AMinute with the id "car<AIndex>".
std::unique_ptr<TQORDataEntry> CarAt(int AIndex, int AMinute)
{
    auto car = MakeCar(AIndex);
    // Overwrites the date from MakeCar, so the minute alone decides the order: CarAt(1, 30) stands
    // above CarAt(0, 10). AMinute has to stay within 0 to 59.
    car->Date = qor::EncodeDateTime(2026, 12, 19, 9, AMinute);
    return Row(std::move(car));
}

// Reads the store in row order. Rows still waiting in an open batch are not in it, and every row
// must hold a car, since fCarsData is followed unchecked.
QStringList IDs(const TQORDataListItems& AItems)
{
    QStringList ids;
    for (int i = 0; i < AItems.Count(); ++i)
        ids << AItems.Row(i)->fCarsData->IntID;
    return ids;
}

class Table : public ::testing::Test {
protected:
    Table()
    {
        FTable.resize(900, 300);
        // First and last index are the same, so one row leaves the store for each deletion. The
        // tests count on this when they expect 3 rows to become 2.
        FTable.InternalOnDelete = [this](int AIndex) { FItems.Remove(AIndex, AIndex); };
    }
    // Declared before FTable, which is built on it and reads it throughout: members are destroyed
    // in reverse order, so the store outlives the table.
    TQORDataListItems FItems;
    TQORDataListTable FTable{FItems};
};

TEST_F(Table, BatchIsSortedOnceAndMergedAtTheOutermostEnd)
{
    // Watches the model through the whole test. In Fatal mode an inconsistent insert signal aborts
    // the run instead of only being logged.
    QAbstractItemModelTester tester(FTable.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    FTable.AddDataEntry(CarAt(0, 10));
    FTable.AddDataEntry(CarAt(1, 30));
    // Set up after the two single additions, so it counts only what the batch causes. A reset
    // would drop the view's selection and scroll position, so the merge has to work without one.
    QSignalSpy resets(&FItems, &TQORDataListItems::AboutToReset);
    FTable.BeginUpdate();
    FTable.BeginUpdate();
    TQORDataEntry* added = FTable.AddDataEntry(CarAt(2, 20));
    FTable.AddDataEntry(CarAt(3, 40));
    FTable.AddDataEntry(CarAt(4, 5));
    FTable.AddDataEntry(CarAt(5, 20));
    // Lowers the depth from 2 to 1 only. The batch stays open, so the store still has its 2 rows
    // and the 4 new ones remain pending.
    FTable.EndUpdate();
    EXPECT_EQ(FItems.Count(), 2);
    EXPECT_EQ(FTable.PendingCount(), 4);
    // The row itself comes back, not a provisional index.
    EXPECT_EQ(added->fCarsData->IntID, "car2");
    FTable.EndUpdate();
    EXPECT_EQ(FTable.PendingCount(), 0);
    // Newest first; of two equal dates the later added stands above.
    EXPECT_EQ(IDs(FItems), QStringList({"car3", "car1", "car5", "car2", "car0", "car4"}));
    EXPECT_EQ(resets.count(), 0);
    FTable.EndUpdate();  // unbalanced: nothing happens
    EXPECT_EQ(FTable.UpdateDepth(), 0);
}

TEST_F(Table, SingleAdditionsGoToTheirSortedPlace)
{
    FTable.AddDataEntry(CarAt(0, 10));
    FTable.AddDataEntry(CarAt(1, 10));
    FTable.AddDataEntry(CarAt(2, 50));
    FTable.AddDataEntry(CarAt(3, 1));
    // car1 has the same minute as car0 but was added later, so it goes above it. car2 at minute 50
    // goes to the top and car3 at minute 1 to the bottom.
    EXPECT_EQ(IDs(FItems), QStringList({"car2", "car1", "car0", "car3"}));
}

TEST_F(Table, HeaderClicksSortAndMoveTheArrow)
{
    for (int i = 0; i < 4; ++i)
        FTable.AddDataEntry(CarAt(i, i));  // prices rise with the index
    // Newest first the rows are car3, car2, car1, car0, so this selects car1 on row 2. The pointer
    // is kept because the row number changes with the sorting.
    FTable.SetSelectedRow(FItems.IndexOf(FItems.Row(2)));
    const TQORDataEntry* selected = FTable.SelectedEntry();
    auto header = [this](int AColumn) { return FTable.model()->headerData(AColumn, Qt::Horizontal).toString(); };
    // The first click on the price column sorts descending and the second turns it round. Column 8
    // begins ascending instead, so the first direction depends on the column.
    FTable.ColumnClick(3);
    EXPECT_EQ(FTable.Columns().SortDir(), sdDescending);
    EXPECT_EQ(IDs(FItems), QStringList({"car3", "car2", "car1", "car0"}));
    EXPECT_EQ(header(3), QStringLiteral("Preis  \u25BC"));
    EXPECT_EQ(header(1), "Datum");
    FTable.ColumnClick(3);
    EXPECT_EQ(IDs(FItems), QStringList({"car0", "car1", "car2", "car3"}));
    // car1 has moved from row 2 to row 1, and the selection went with the entry, not with the row
    // number.
    EXPECT_EQ(FTable.SelectedEntry(), selected);
    FTable.ColumnClick(8);
    EXPECT_EQ(FTable.Columns().SortDir(), sdAscending);
    EXPECT_EQ(header(8), QStringLiteral("KM  \u25B2"));
    EXPECT_EQ(header(3), "Preis");
    // A column that does not exist changes nothing: the sorting stays on column 8.
    FTable.ColumnClick(99);
    EXPECT_EQ(FTable.Columns().SortCol(), 8);
}

TEST_F(Table, DeletionReselects)
{
    for (int i = 0; i < 3; ++i)
        FTable.AddDataEntry(CarAt(i, i));
    // Selects car0, the oldest and last row. Once it is deleted no row 2 is left, so the selection
    // moves up to row 1, which is car1.
    FTable.SetSelectedRow(2);
    FTable.DoDeleteRow(2);
    EXPECT_EQ(FItems.Count(), 2);
    EXPECT_EQ(FTable.SelectedRow(), 1);
    // Deleting another row keeps the selected one.
    FTable.DoDeleteRow(0);
    EXPECT_EQ(FItems.Count(), 1);
    EXPECT_EQ(FTable.SelectedEntry()->fCarsData->IntID, "car1");
    // An index past the end is ignored and the one remaining row stays.
    FTable.DoDeleteRow(5);
    EXPECT_EQ(FItems.Count(), 1);
    FTable.DoDeleteRow(0);
    EXPECT_TRUE(FItems.IsEmpty());
    EXPECT_EQ(FTable.SelectedRow(), -1);
}

TEST_F(Table, NodeByIntIDFindsTheLastMatch)
{
    FTable.AddDataEntry(CarAt(1, 5));
    FTable.AddDataEntry(CarAt(1, 1));
    FTable.AddDataEntry(CarAt(2, 3));
    // The rows are car1 at minute 5, car2 at minute 3 and car1 at minute 1, so the two matches are
    // rows 0 and 2 and the lower one wins. The comparison respects case, and an empty id finds
    // nothing.
    EXPECT_EQ(FTable.GetNodeByIntID("car1"), 2);
    EXPECT_EQ(FTable.GetNodeByIntID("CAR1"), -1);
    EXPECT_EQ(FTable.GetNodeByIntID(""), -1);
}

TEST_F(Table, SelectedRowKeepsItsPlaceWhenRowsArriveAbove)
{
    for (int i = 0; i < 60; ++i)
        FTable.AddDataEntry(CarAt(i, 59 - i));
    FTable.show();
    FTable.verticalScrollBar()->setValue(10);
    FTable.SetSelectedRow(15);
    // Confirms that the scroll bar counts rows. The selected row 15 is now 5 rows below the top
    // one, and that distance has to survive the insertions: 18 over 13, then 19 over 14.
    ASSERT_EQ(FTable.rowAt(0), 10);
    FTable.BeginUpdate();
    for (int i = 0; i < 3; ++i)
        FTable.AddDataEntry(CarAt(100 + i, 59));
    FTable.EndUpdate();
    EXPECT_EQ(FTable.SelectedRow(), 18);
    EXPECT_EQ(FTable.rowAt(0), 13);
    FTable.AddDataEntry(CarAt(200, 59));
    EXPECT_EQ(FTable.SelectedRow(), 19);
    EXPECT_EQ(FTable.rowAt(0), 14);
}

}  // namespace

namespace {

TEST(TableList, SwitchingKeepsRowsAndSelection)
{
    auto list = MakeCarList();
    for (int i = 0; i < 100; ++i)
        list->AddDataEntry(MakeCar(i), dmCars, true);
    list->SetItemIndex(37);
    const TQORDataEntry* selected = list->SelectedItem();
    ASSERT_NE(selected, nullptr);
    QStringList ids = RowIDs(*list);
    // Sorted because the presentations may order the rows differently; only the set of ids has to
    // stay the same.
    ids.sort();
    for (TViewMode mode : {vmQORTable, vmQOR, vmQORTable}) {
        list->SetViewMode(mode);
        QStringList now = RowIDs(*list);
        now.sort();
        EXPECT_EQ(now, ids) << int(mode);
        // Compares pointers, not ids: switching has to carry the row objects over, not build new
        // ones.
        EXPECT_EQ(list->SelectedItem(), selected) << int(mode);
        EXPECT_EQ((list->TableView() != nullptr), mode == vmQORTable);
    }
    // In the table the rows follow the date, newest first.
    const TQORDataListItems& items = list->Items();
    for (int i = 1; i < items.Count(); ++i)
        EXPECT_GE(items.Row(i - 1)->fCarsData->Date, items.Row(i)->fCarsData->Date);
}

TEST(TableList, AddingReturnsTheRowAndCountsPendingRows)
{
    auto list = MakeCarList();
    list->SetViewMode(vmQORTable);
    list->BeginUpdate();
    TQORDataEntry* row = list->AddDataEntry(MakeCar(1), dmCars, true);
    list->AddDataEntry(MakeCar(2), dmCars, true);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->fCarsData->IntID, "car1");
    // RowCount includes the pending rows, so it is 2 while the batch is open. After EndUpdate it
    // is still 2, as the merged rows are not counted twice.
    EXPECT_EQ(list->RowCount(), 2);
    auto bad = MakeCar(3);
    // An offer with this ID is refused: the call returns null, and the batch ends with two rows,
    // not three.
    bad->ID = -1;
    EXPECT_EQ(list->AddDataEntry(std::move(bad), dmCars, true), nullptr);
    list->EndUpdate();
    EXPECT_EQ(list->Items().Count(), 2);
    EXPECT_EQ(list->RowCount(), 2);
}

TEST(TableList, DeleteKeysAndRowButtonsRemoveTheRowOnce)
{
    auto list = MakeCarList();
    list->SetViewMode(vmQORTable);
    list->SetEnableHotKeys(true);
    for (int i = 0; i < 3; ++i)
        list->AddDataEntry(MakeCar(i), dmCars, true);
    list->SetItemIndex(0);
    // Three ways to delete follow, each of which has to take exactly one row: Backspace, the
    // store's own DoDelete and the Delete key. The selection stays on row 0 until the list is
    // empty.
    QTest::keyClick(list->TableView(), Qt::Key_Backspace);
    EXPECT_EQ(list->Items().Count(), 2);
    EXPECT_EQ(list->ItemIndex(), 0);
    list->Items().DoDelete(0);
    EXPECT_EQ(list->Items().Count(), 1);
    QTest::keyClick(list->TableView(), Qt::Key_Delete);
    EXPECT_TRUE(list->Items().IsEmpty());
    EXPECT_EQ(list->ItemIndex(), -1);
}

TEST(TableList, HotKeysRaiseTheRowEvents)
{
    auto list = MakeCarList();
    list->SetViewMode(vmQORTable);
    list->AddDataEntry(MakeCar(0), dmCars, true);
    QStringList raised;
    list->Events.OnParkClick = [&](const TQORRowRef&) { raised << "park"; };
    list->Events.OnShowMarketplaceClick = [&](const TQORRowRef&) { raised << "show"; };
    list->Events.OnTelephoneClick = [&](const TQORRowRef&) { raised << "call"; };
    list->SetItemIndex(0);
    QTest::keyClick(list->TableView(), Qt::Key_Return);
    EXPECT_TRUE(raised.isEmpty());  // hot keys off
    list->SetEnableHotKeys(true);
    // Return alone shows the offer, Return with Shift parks it and Space calls. The order in
    // raised also proves that Shift+Return does not raise the plain Return event as well.
    QTest::keyClick(list->TableView(), Qt::Key_Return);
    QTest::keyClick(list->TableView(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(list->TableView(), Qt::Key_Space);
    EXPECT_EQ(raised, QStringList({"show", "park", "call"}));
}

// The IntID the detail pane under the table shows; empty when it shows nothing.
QString PaneID(const TQORDataList& AList)
{
    TQORDataList* pane = AList.TableSubView();
    if (!pane || pane->Items().IsEmpty())
        return QString();
    // EXPECT, not ASSERT, because a fatal assertion can only stand in a function that returns
    // void.
    EXPECT_EQ(pane->Items().Count(), 1);
    return pane->Items().Row(0)->fCarsData->IntID;
}

QString SelectedID(const TQORDataList& AList)
{
    const TQORDataEntry* row = AList.SelectedItem();
    return row ? row->fCarsData->IntID : QString();
}

void ClickRow(TQORDataListTable& ATable, int ARow)
{
    // visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
    // table itself. The row has to be scrolled into view, or its centre lies outside.
    const QRect cell = ATable.visualRect(ATable.model()->index(ARow, 2));
    QTest::mouseClick(ATable.viewport(), Qt::LeftButton, {}, cell.center());
}

TEST(TableList, DetailPaneShowsTheSelectedRow)
{
    auto list = MakeCarList(1000, 500);
    for (int i = 0; i < 5; ++i)
        list->AddDataEntry(MakeCar(i), dmCars, true);
    list->SetViewMode(vmQORTable);
    ASSERT_NE(list->TableSubView(), nullptr);
    EXPECT_EQ(list->TableSubView()->height(), 100);
    EXPECT_EQ(list->TableSubView()->ViewMode(), vmQOR);
    EXPECT_EQ(PaneID(*list), "");
    QStringList clicked;
    list->Events.OnClick = [&](const TQORRowRef& ARow) { clicked << ARow.Row->fCarsData->IntID; };

    // The program's selection fills the pane without a click event.
    list->SetItemIndex(2);
    EXPECT_EQ(PaneID(*list), SelectedID(*list));
    EXPECT_TRUE(clicked.isEmpty());
    // The pane holds a copy: the table's row stays the table's.
    EXPECT_NE(list->TableSubView()->Items().Row(0)->fCarsData.get(), list->SelectedItem()->fCarsData.get());

    // The user's clicks and keys fill it and raise the click once per new row.
    ClickRow(*list->TableView(), 0);
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(PaneID(*list), SelectedID(*list));
    // The second click on row 0 selects nothing new and raises no event. With the Down key to row
    // 1 that makes two events from three inputs.
    ClickRow(*list->TableView(), 0);
    QTest::keyClick(list->TableView(), Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(PaneID(*list), SelectedID(*list));
    EXPECT_EQ(clicked, QStringList({RowIDs(*list)[0], RowIDs(*list)[1]}));

    // A row arriving above keeps the pane on the selected offer.
    const QString shown = PaneID(*list);
    auto newest = MakeCar(9);
    newest->Date = qor::EncodeDateTime(2026, 12, 19, 23, 0);
    list->AddDataEntry(std::move(newest), dmCars, true);
    EXPECT_EQ(SelectedID(*list), shown);
    EXPECT_EQ(PaneID(*list), shown);
    EXPECT_EQ(clicked.size(), 2);
}

TEST(TableList, DetailPaneFollowsDeletionAndClearing)
{
    auto list = MakeCarList(1000, 500);
    list->SetViewMode(vmQORTable);
    for (int i = 0; i < 3; ++i)
        list->AddDataEntry(MakeCar(i), dmCars, true);
    int clicks = 0;
    list->Events.OnClick = [&](const TQORRowRef&) { ++clicks; };
    list->SetItemIndex(2);
    list->DoDeleteRow(2, true);  // the selected last row: the new last row follows
    EXPECT_EQ(list->ItemIndex(), 1);
    EXPECT_EQ(PaneID(*list), SelectedID(*list));
    list->DoDeleteRow(0, true);  // another row: the selection and the pane stay
    EXPECT_EQ(list->ItemIndex(), 0);
    EXPECT_EQ(PaneID(*list), SelectedID(*list));
    list->DoDeleteRow(0, true);  // the only row
    EXPECT_EQ(list->ItemIndex(), -1);
    EXPECT_EQ(PaneID(*list), "");
    // Selections that follow a deletion come from the program, so the pane changes without a click
    // event.
    EXPECT_EQ(clicks, 0);

    list->AddDataEntry(MakeCar(5), dmCars, true);
    list->SetItemIndex(0);
    EXPECT_EQ(PaneID(*list), "car5");
    list->ClearAll();
    EXPECT_EQ(PaneID(*list), "");
}

TEST(TableList, DetailPaneSurvivesSwitchingPresentations)
{
    auto list = MakeCarList(1000, 500);
    for (int i = 0; i < 100; ++i)
        list->AddDataEntry(MakeCar(i), dmCars, true);
    list->SetItemIndex(37);
    const QString selected = SelectedID(*list);
    list->SetViewMode(vmQORTable);
    // The row was selected before the table existed, so the switch itself has to fill the new
    // pane.
    EXPECT_EQ(PaneID(*list), selected);
    list->SetViewMode(vmQOR);
    EXPECT_EQ(list->TableSubView(), nullptr);
    EXPECT_EQ(SelectedID(*list), selected);
    list->SetItemIndex(-1);
    list->SetViewMode(vmQORTable);
    EXPECT_EQ(PaneID(*list), "");
    list->SetTheme(pdtDark);
    EXPECT_EQ(list->TableSubView()->Theme(), pdtDark);
}

// Small stand-in logos under the names the table looks up.
const TQORBitmapContainer& TableLogos()
{
    // Built on the first call, because a QPixmap needs the running application. Being static, it
    // also outlives the lists that keep a pointer to it.
    static const TQORBitmapContainer logos = [] {
        TQORBitmapContainer b;
        const std::pair<const char*, QColor> named[] = {
            {"mobile", QColor(0xFFF07800)}, {"autoscout24", QColor(0xFF333333)},
            {"list_private", QColor(0xFF2E9E48)}, {"list_dealer", QColor(0xFF1E6FD9)}};
        for (const auto& [name, colour] : named) {
            QPixmap logo(36, 16);
            logo.fill(Qt::transparent);
            QPainter painter(&logo);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRoundedRect(QRectF(0, 0, 36, 16), 4, 4);
            painter.setPen(Qt::white);
            painter.drawText(logo.rect(), Qt::AlignCenter, QString::fromLatin1(name).left(2).toUpper());
            b.insert(QString::fromLatin1(name), logo);
        }
        return b;
    }();
    return logos;
}

TEST(TableList, CarTableScreenshots)
{
    auto list = MakeCarList(1200, 420);
    list->BitmapContainerList = &TableLogos();
    list->SetViewMode(vmQORTable);
    for (int i = 0; i < 30; ++i) {
        auto car = MakeCar(i);
        // Spreads the cars over 10 to 18 December. Newest first, the rows begin with i = 26, 17
        // and 8 on the 18th, then 25 on the 17th, so row 3 selected below is i = 25.
        car->Date = qor::EncodeDateTime(2026, 12, 10 + i % 9, 9, i);
        car->IsCrashCar = i % 5 == 0;
        car->EmissionClass = i % 7;
        car->CubicCapacity = 1400 + 10 * i;
        car->Doors = i % 3 ? 5 : 3;
        list->AddDataEntry(std::move(car), dmCars, true);
    }
    list->SetItemIndex(3);
    for (TQORDataListTheme theme : {pdtLight, pdtDark}) {
        list->SetTheme(theme);
        QApplication::processEvents();
        const QImage shot = qortest::Screenshot(*list, theme == pdtDark ? "table_cars_dark" : "table_cars_light");
        EXPECT_GT(qortest::ColourCount(shot, QRect(0, 30, 600, 200)), 4);
        // The grid between two columns in the theme's colour.
        const TQORDataListTable* table = list->TableView();
        // One pixel left of column 1 lies the grid line that closes column 0. It is mapped to list
        // coordinates because the picture shows the whole list, not the viewport.
        const QPoint grid = table->viewport()->mapTo(list.get(), QPoint(table->columnViewportPosition(1) - 1, 0));
        const QColor gridColour(theme == pdtDark ? 0xFF292929u : 0xFF808080u);
        EXPECT_GT(qortest::ColourShare(shot, QRect(grid.x(), grid.y(), 1, 200), gridColour), 0.9);
        // The pane under the table draws the selected car as a card.
        EXPECT_EQ(PaneID(*list), SelectedID(*list));
        EXPECT_GT(qortest::ColourCount(shot, QRect(0, shot.height() - 100, 600, 100)), 4);
    }
}

}  // namespace
