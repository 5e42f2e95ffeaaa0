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
#include <QSignalSpy>
#include <QTest>

using namespace listtest;

namespace {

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
    car->Date = qor::EncodeDateTime(2026, 12, 19, 9, AMinute);
    return Row(std::move(car));
}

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
        FTable.InternalOnDelete = [this](int AIndex) { FItems.Remove(AIndex, AIndex); };
    }
    TQORDataListItems FItems;
    TQORDataListTable FTable{FItems};
};

TEST_F(Table, BatchIsSortedOnceAndMergedAtTheOutermostEnd)
{
    QAbstractItemModelTester tester(FTable.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    FTable.AddDataEntry(CarAt(0, 10));
    FTable.AddDataEntry(CarAt(1, 30));
    QSignalSpy resets(&FItems, &TQORDataListItems::AboutToReset);
    FTable.BeginUpdate();
    FTable.BeginUpdate();
    TQORDataEntry* added = FTable.AddDataEntry(CarAt(2, 20));
    FTable.AddDataEntry(CarAt(3, 40));
    FTable.AddDataEntry(CarAt(4, 5));
    FTable.AddDataEntry(CarAt(5, 20));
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
    EXPECT_EQ(IDs(FItems), QStringList({"car2", "car1", "car0", "car3"}));
}

TEST_F(Table, HeaderClicksSortAndMoveTheArrow)
{
    for (int i = 0; i < 4; ++i)
        FTable.AddDataEntry(CarAt(i, i));  // prices rise with the index
    FTable.SetSelectedRow(FItems.IndexOf(FItems.Row(2)));
    const TQORDataEntry* selected = FTable.SelectedEntry();
    auto header = [this](int AColumn) { return FTable.model()->headerData(AColumn, Qt::Horizontal).toString(); };
    FTable.ColumnClick(3);
    EXPECT_EQ(FTable.Columns().SortDir(), sdDescending);
    EXPECT_EQ(IDs(FItems), QStringList({"car3", "car2", "car1", "car0"}));
    EXPECT_EQ(header(3), QStringLiteral("Preis  \u25BC"));
    EXPECT_EQ(header(1), "Datum");
    FTable.ColumnClick(3);
    EXPECT_EQ(IDs(FItems), QStringList({"car0", "car1", "car2", "car3"}));
    EXPECT_EQ(FTable.SelectedEntry(), selected);
    FTable.ColumnClick(8);
    EXPECT_EQ(FTable.Columns().SortDir(), sdAscending);
    EXPECT_EQ(header(8), QStringLiteral("KM  \u25B2"));
    EXPECT_EQ(header(3), "Preis");
    FTable.ColumnClick(99);
    EXPECT_EQ(FTable.Columns().SortCol(), 8);
}

TEST_F(Table, DeletionReselects)
{
    for (int i = 0; i < 3; ++i)
        FTable.AddDataEntry(CarAt(i, i));
    FTable.SetSelectedRow(2);
    FTable.DoDeleteRow(2);
    EXPECT_EQ(FItems.Count(), 2);
    EXPECT_EQ(FTable.SelectedRow(), 1);
    // Deleting another row keeps the selected one.
    FTable.DoDeleteRow(0);
    EXPECT_EQ(FItems.Count(), 1);
    EXPECT_EQ(FTable.SelectedEntry()->fCarsData->IntID, "car1");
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
    ids.sort();
    for (TViewMode mode : {vmQORTable, vmQOR, vmQORTable}) {
        list->SetViewMode(mode);
        QStringList now = RowIDs(*list);
        now.sort();
        EXPECT_EQ(now, ids) << int(mode);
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
    EXPECT_EQ(list->RowCount(), 2);
    auto bad = MakeCar(3);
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
    QTest::keyClick(list->TableView(), Qt::Key_Return);
    QTest::keyClick(list->TableView(), Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClick(list->TableView(), Qt::Key_Space);
    EXPECT_EQ(raised, QStringList({"show", "park", "call"}));
}

TEST(TableList, CarTableScreenshots)
{
    auto list = MakeCarList(1200, 420);
    list->SetViewMode(vmQORTable);
    for (int i = 0; i < 30; ++i) {
        auto car = MakeCar(i);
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
    }
}

}  // namespace
