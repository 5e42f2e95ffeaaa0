// The native table of the car list beside the detail pane on the dealer's
// 1280 px window: the marketplace cells draw the card list's logos, the
// sellers and body styles stand whole, and the vehicle's columns are in view.

#include "MainWindowFixture.h"

#include "QOR.GUI.MainFrame.h"
#include "QOR.GUI.Pages.Lists.h"
#include "QOR.GUI.MainNavigation.h"
#include "Screenshot.h"
#include "datapainter_fmx.h"
#include "qordatalist_fmx.h"
#include "qordatalist_table.h"

#include <QScrollBar>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>

using namespace mainwindowtest;

namespace {

class MainTable : public TMainWindowTest {
protected:
    // The dark look is the application's: the next tests start light.
    void TearDown() override
    {
        TMainWindowTest::TearDown();
        qortest::SetDark(false);
    }

    // Hits of several marketplaces, both kinds of seller and the long body styles.
    void FillCars(TQORDataList& AList)
    {
        const TMarketPlaces marketplaces[] = {1, 2, 4, 12, 14, 5};
        const char* builds[] = {"Geländewagen/Pickup", "Sportwagen/Coupé", "Cabrio/Roadster", "Kombi",
                                "Van/Kleinbus", "4/5 Türer"};
        for (int i = 0; i < 12; ++i) {
            auto car = MakeCar(i);
            car->fMarketplace = marketplaces[i % 6];
            car->Build = QString::fromUtf8(builds[i % 6]);
            car->Kilometer = QStringLiteral("%1.000 km").arg(35 + 11 * i);
            car->EmissionClass = 6;
            car->CubicCapacity = 1998;
            car->Doors = 5;
            AList.AddDataEntry(std::move(car), dmCars, true);
        }
    }
};

int ColumnOf(const TQORDataListTable& ATable, TTableColumnKind AKind)
{
    const auto defs = TableColumnDefs(ATable.DataType());
    for (size_t i = 0; i < defs.size(); ++i)
        if (defs[i].Kind == AKind)
            return int(i);
    return -1;
}

TEST_F(MainTable, BesideThePaneTheCarTableShowsLogosAndTheUsualTextsWhole)
{
    ScreenWidth(1280);
    LoggedIn();
    Main->resize(1280, 800);
    Main->Navigation().ClassButtonClick(maVehicles, sePKW);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main->VehiclesPage().BrowserPanelShown(); }, 10000))
        << "no pane beside the list";
    TQORDataList& cars = *Main->VehiclesPage().Lists()[sePKW];
    FillCars(cars);
    // The table is made in the dark look, then the desktop switches the
    // look twice (without a desktop portal it arrives as a new palette).
    qortest::SetDark(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Hub->IsDarkMode(); }, 10000));
    QTest::mouseClick(Main->findChild<QToolButton*>(QStringLiteral("tbVehiclesListTypeTable")), Qt::LeftButton);
    TQORDataListTable* table = cars.TableView();
    ASSERT_TRUE(table);
    cars.SetItemIndex(2);
    const int marketplace = ColumnOf(*table, tcMarketplace);
    const int seller = ColumnOf(*table, tcOfferor);
    const int build = ColumnOf(*table, tcBuild);
    for (const bool dark : {true, false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        qortest::SetDark(dark);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Hub->IsDarkMode() == dark; }, 10000));
        // The table has its place beside the pane once the window's layout is done.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return table->isVisible() && table->viewport()->width() > 0
                   && table->columnViewportPosition(table->model()->columnCount() - 1) >= 0;
        }, 10000));
        QCoreApplication::processEvents();
        // The columns that describe the vehicle, up to its colour, stand in
        // view without scrolling; the accident mark, the distance and the
        // car's extras may lie beyond.
        table->horizontalScrollBar()->setValue(0);
        for (int column = 0; column <= ColumnOf(*table, tcColor); ++column)
            EXPECT_LE(table->columnViewportPosition(column) + table->columnWidth(column), table->viewport()->width())
                << "column " << column << " lies beyond " << table->viewport()->width() << " px";
        const QImage shot = qortest::Screenshot(*table, dark ? "main_cars_table_dark" : "main_cars_table_light");
        // The column titles stand on a ground of the look.
        const QHeaderView* header = table->horizontalHeader();
        const int head = qortest::BackgroundLightness(shot.copy(QRect(header->mapTo(table, QPoint(0, 0)), header->size())));
        EXPECT_EQ(head < 128, dark) << "the header's ground has lightness " << head;
        const QFontMetrics metrics(table->font());
        for (int row = 0; row < table->model()->rowCount(); ++row) {
            const QModelIndex mp = table->model()->index(row, marketplace);
            const TDataEntry& offer = *cars.Items().Row(row)->fCarsData;
            // The logo of the card list made small for the row, as a
            // picture, not the marketplace's name.
            const QPixmap logo = mp.data(Qt::DecorationRole).value<QPixmap>();
            ASSERT_FALSE(logo.isNull()) << "row " << row << ", marketplace " << int(offer.fMarketplace);
            const QImage card = MarketplaceLogoPicture(offer.fMarketplace).toImage();
            const QImage small = card.scaled(logo.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            EXPECT_LT(qortest::DifferentShare(logo.toImage().convertToFormat(small.format()), small), 0.05)
                << "row " << row;
            EXPECT_LE(logo.deviceIndependentSize().height(), table->rowHeight(row)) << "row " << row;
            EXPECT_TRUE(mp.data(Qt::DisplayRole).toString().isEmpty()) << "row " << row;
            // The logo's white card on the table's grey or black ground.
            const QRect cell = table->visualRect(mp).translated(table->viewport()->pos());
            EXPECT_GT(qortest::ColourShare(shot, cell, Qt::white, 16), 0.2) << "row " << row << " draws no logo";
            for (const int column : {seller, build}) {
                const QString text = table->model()->index(row, column).data(Qt::DisplayRole).toString();
                ASSERT_FALSE(text.isEmpty()) << "row " << row << ", column " << column;
                EXPECT_LE(metrics.horizontalAdvance(text) + 2 * TQORDataListTableCells::TextMargin,
                          table->columnWidth(column) - 1)
                    << text.toStdString() << " is cut in " << table->columnWidth(column) << " px";
            }
        }
    }
}

}  // namespace
