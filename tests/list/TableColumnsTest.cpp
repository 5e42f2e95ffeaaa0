// Columns of the native table: the column sets, the cells of a fully filled
// offer of each class, the sort rules and the insert position.

#include "ListFixtures.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Platform.Clock.h"
#include "QOR.Platform.Format.h"
#include "qordatalist_tablecolumns.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace listtest;

namespace {

// Every field the table shows, filled.
template <class T>
std::unique_ptr<TDataEntry> Filled()
{
    // Built as the concrete class and handed back as the base, so one template serves all the
    // classes in the column test.
    auto offer = std::make_unique<T>();
    offer->ID = 1;
    offer->IntID = QStringLiteral("x1");
    offer->fMarketplace = 2;
    // An hour and a half before the fixture's fixed clock, so the date cell shows the time, 08:30.
    offer->Date = qor::EncodeDateTime(2026, 12, 19, 8, 30);
    offer->CarLabel = QStringLiteral("Label");
    offer->Costs = 12500;
    offer->Offeror = ofDealer;
    offer->Postalcode = QStringLiteral("50670");
    // Zero is a real distance here: the cells expect "0 km", not a blank.
    offer->Distance = 0;
    // The visitor gets the offer as its concrete class, and each requires test drops the
    // assignment for a field that class lacks. A renamed field would therefore be skipped without
    // a compile error and show up only as a wrong cell in the test below.
    VisitOffer(*offer, [](auto& E) {
        if constexpr (requires { E.ConstructionYear; }) E.ConstructionYear = QStringLiteral("03/2015");
        if constexpr (requires { E.Build; }) E.Build = QStringLiteral("Kombi");
        if constexpr (requires { E.Kilometer; }) E.Kilometer = QStringLiteral("9.500");
        if constexpr (requires { E.Gear; }) E.Gear = QStringLiteral("Automatik");
        if constexpr (requires { E.Fuel; }) E.Fuel = QStringLiteral("Diesel");
        if constexpr (requires { E.Color; }) E.Color = QStringLiteral("Rot");
        if constexpr (requires { E.Axes; }) E.Axes = QStringLiteral("2");
        if constexpr (requires { E.TotalWeight; }) E.TotalWeight = QStringLiteral("3.500 kg");
        if constexpr (requires { E.Cargo; }) E.Cargo = QStringLiteral("1.200 kg");
        if constexpr (requires { E.CA; }) E.CA = QStringLiteral("650");
        if constexpr (requires { E.IsCrashCar; }) E.IsCrashCar = true;
    });
    if (auto* car = AsKFZDataEntry(offer.get())) {
        car->EmissionClass = 6;
        car->CubicCapacity = 1598.5;
        car->Doors = 5;
    }
    return offer;
}

// Turns a cell into text that can be compared. Pixmaps are checked first because they have no text
// form, and a null one gets its own marker so that a missing logo cannot pass for a drawn one.
QString Shown(const QVariant& AValue)
{
    if (AValue.typeId() == QMetaType::QPixmap)
        return AValue.value<QPixmap>().isNull() ? "[no picture]" : "[picture]";
    return AValue.typeId() == QMetaType::Bool ? (AValue.toBool() ? "[x]" : "[ ]") : AValue.toString();
}

// Date cells depend on the current time, so the clock stands still at 10:00 on 19 December 2026
// for each test, and TearDown takes it out again. Columns is new for each test, so sort, data type
// and cached keys do not carry over.
class TableColumns : public ::testing::Test {
protected:
    void SetUp() override
    {
        qor::SetClock(std::make_shared<qor::TFixedClock>(QDateTime(QDate(2026, 12, 19), QTime(10, 0))));
    }
    void TearDown() override { qor::SetClock(nullptr); }
    TQORTableColumns Columns;
};

TEST_F(TableColumns, EachClassShowsItsColumnsForAFilledOffer)
{
    // The seven columns every class in the cases begins with, at indexes 0 to 6; the class's own
    // columns start at 7.
    const QStringList head = {"[picture]", "08:30", "Label", "12.500 €", "Händler", "50670", "03/2015"};
    const QStringList motor = {"Kombi", "9.500", "Automatik", "Diesel"};
    struct TCase {
        TSearchEntryType Type;
        std::unique_ptr<TDataEntry> Offer;
        QStringList Rest;
    };
    // Rest is what follows the shared head. For the car that is 4 motor cells and 6 more, so 7 + 4
    // + 6 = 17 columns; for the camper 7 + 6 = 13.
    TCase cases[] = {
        {sePKW, Filled<TKFZDataEntry>(),
         motor + QStringList{"Rot", "[x]", "0 km", "EUR 6", "1598,5 ccm", "5"}},
        {seTumbril, Filled<TTumbrilDataEntry>(), {"2", "3.500 kg", "1.200 kg", "0 km"}},
        {seTruckSmall, Filled<TTruckSmallDataEntry>(), motor + QStringList{"Rot", "[x]", "0 km"}},
        {seTruckBig, Filled<TTruckBigDataEntry>(), motor + QStringList{"3.500 kg", "[x]", "0 km"}},
        {seTrailer, Filled<TTrailerDataEntry>(), {"2", "3.500 kg", "1.200 kg", "[x]", "0 km"}},
        {seTractor, Filled<TTractorDataEntry>(), motor + QStringList{"Rot", "[x]", "0 km"}},
        {seCamper, Filled<TCamperDataEntry>(), {"9.500", "Automatik", "Diesel", "Rot", "[x]", "0 km"}},
        {seBike, Filled<TBikeDataEntry>(), {"650", "9.500", "Automatik", "Diesel", "Rot", "[x]", "0 km"}},
    };
    for (const TCase& c : cases) {
        Columns.SetDataType(c.Type);
        QStringList cells;
        for (int i = 0; i < Columns.ColumnCount(); ++i)
            cells << Shown(Columns.CellValue(*c.Offer, i));
        EXPECT_EQ(cells, head + c.Rest) << int(c.Type);
        // An index one past the last column gives an empty value.
        EXPECT_EQ(Columns.CellValue(*c.Offer, Columns.ColumnCount()).toString(), QString());
    }
    // A type without a column set has no columns, and asking for a title then gives an empty
    // string.
    Columns.SetDataType(seFennimo);
    EXPECT_EQ(Columns.ColumnCount(), 0);
    EXPECT_EQ(Columns.GetColumnTitle(0), QString());
}

TEST_F(TableColumns, CarAndCaravanSetsAndHeaders)
{
    // No data type or sort has been set yet: the table starts with the car columns, sorted by date
    // with the newest first, hence the downward arrow.
    EXPECT_EQ(Columns.ColumnCount(), 17);
    EXPECT_EQ(Columns.ColumnWidth(2), 223);
    EXPECT_EQ(Columns.HeaderText(1), QStringLiteral("Datum  \u25BC"));
    EXPECT_TRUE(Columns.IsGrey(1));
    EXPECT_FALSE(Columns.IsGrey(3));
    Columns.SetDataType(seCamper);
    EXPECT_EQ(Columns.ColumnCount(), 13);
    EXPECT_EQ(Columns.ColumnWidth(2), 215);
    // After the change of column set the date header has no arrow; SetSort below puts one on the
    // column it names.
    EXPECT_EQ(Columns.HeaderText(1), "Datum");
    Columns.SetSort(7, sdAscending);
    EXPECT_EQ(Columns.HeaderText(7), QStringLiteral("KM  \u25B2"));
    EXPECT_EQ(Columns.HeaderText(1), "Datum");
    // Towed trailers show their payload grey, semi-trailers not.
    Columns.SetDataType(seTumbril);
    // Index 9 is the payload in both sets: seven shared columns, then axes at 7 and total weight
    // at 8.
    EXPECT_TRUE(Columns.IsGrey(9));
    Columns.SetDataType(seTrailer);
    EXPECT_FALSE(Columns.IsGrey(9));
}

TEST_F(TableColumns, DateShowsTimeWithinADayElseMonthAndDay)
{
    auto car = MakeCar(1);
    car->Date = qor::EncodeDateTime(2026, 12, 18, 11, 0);  // 23 hours ago
    EXPECT_EQ(Columns.CellValue(*car, 1).toString(), "11:00");
    // The limit itself counts as old: 23 hours still gives the time, exactly 24 gives the date,
    // month first.
    car->Date = qor::EncodeDateTime(2026, 12, 18, 10, 0);  // 24 hours ago
    EXPECT_EQ(Columns.CellValue(*car, 1).toString(), "12.18");
    car->Date = qor::EncodeDateTime(2026, 12, 16, 10, 0);
    EXPECT_EQ(Columns.CellValue(*car, 1).toString(), "12.16");
}

TEST_F(TableColumns, EmptyCarCellsAndIcons)
{
    auto car = MakeCar(1);
    // Zero means "not given" in these three columns and leaves the cell blank, unlike the
    // distance, where zero is shown.
    EXPECT_EQ(Columns.CellValue(*car, 14).toString(), QString());  // emission class 0
    EXPECT_EQ(Columns.CellValue(*car, 15).toString(), QString());  // no cubic capacity
    EXPECT_EQ(Columns.CellValue(*car, 16).toString(), QString());  // doors 0
    // The card list's logo, whether the table has a bitmap container or not.
    car->fMarketplace = 3;
    const QVariant logo = Columns.CellValue(*car, 0);
    ASSERT_EQ(logo.typeId(), QMetaType::QPixmap);
    EXPECT_EQ(logo.value<QPixmap>().toImage(), MarketplaceLogoPicture(3).toImage());
    QStringList asked;
    // Records each name asked for. The null pixmap for list_dealer makes the offeror cell fall
    // back to its text, while any other name would get an icon.
    Columns.SetBitmapLookup([&asked](const QString& AName) {
        asked << AName;
        if (AName == "list_dealer")
            return QPixmap();
        QPixmap icon(4, 4);
        icon.fill(Qt::red);
        return icon;
    });
    EXPECT_EQ(Columns.CellValue(*car, 0).typeId(), QMetaType::QPixmap);
    Columns.CellValue(*car, 0);
    car->Offeror = ofAll;
    EXPECT_EQ(Columns.CellValue(*car, 4).toString(), QString());  // no icon, no text for "all"
    car->Offeror = ofDealer;
    EXPECT_EQ(Columns.CellValue(*car, 4).toString(), "Händler");
    // Found icons are kept, missing ones asked again.
    EXPECT_EQ(asked, QStringList({"list_dealer", "list_dealer"}));
}

TEST(ConstructionYear, KeysOfTexts)
{
    // The key is year * 100 + month, so 03/2015 gives 2015 * 100 + 3 = 201503. Without a usable
    // month, as in 13/2015, the month part is 0; a text with no year, or with 1850, gives 0.
    const std::pair<const char*, int> cases[] = {
        {"03/2015", 201503}, {"2015-03", 201503}, {"032015", 201503}, {"201503", 201503},
        {"2015", 201500}, {"13/2015", 201500}, {"1850", 0}, {"", 0}, {" 2015 ", 201500},
        {"EZ 03.2015 (1. Hand)", 201503}, {"ohne", 0},
    };
    for (const auto& [text, key] : cases)
        EXPECT_EQ(ConstructionYearKey(QString::fromUtf8(text)), key) << text;
}

TEST_F(TableColumns, SortRules)
{
    auto a = MakeCar(1), b = MakeCar(2);
    // Mileage compares as a number: 9500 is below 12000, although as text "12.000" would come
    // before "9.500 km".
    a->Kilometer = "9.500 km";
    b->Kilometer = "12.000";
    Columns.SetSort(8, sdAscending);
    EXPECT_LT(Columns.CompareEntries(a.get(), b.get()), 0);
    Columns.SetSort(8, sdDescending);
    EXPECT_GT(Columns.CompareEntries(a.get(), b.get()), 0);
    // CompareByColumn follows the sort direction as well: the sign is turned here too.
    EXPECT_GT(Columns.CompareByColumn(*a, *b), 0);
    a->Gear = "automatik";
    b->Gear = "Automatik";
    Columns.SetSort(9, sdAscending);
    // Upper and lower case make no difference to the order of texts.
    EXPECT_EQ(Columns.CompareEntries(a.get(), b.get()), 0);
    // Offers of another class are equal on the class columns.
    TCamperDataEntry camper;
    camper.Gear = "A";
    EXPECT_EQ(Columns.CompareEntries(a.get(), &camper), 0);
    EXPECT_EQ(Columns.CompareEntries(a.get(), nullptr), 0);
    // The construction year by key, equal keys by text.
    a->ConstructionYear = "03/2015";
    b->ConstructionYear = "2015-03";
    Columns.SetSort(6, sdAscending);
    // Both keys are 201503, so the text decides: "03/2015" comes before "2015-03".
    EXPECT_LT(Columns.CompareEntries(a.get(), b.get()), 0);
    b->ConstructionYear = "ohne";  // no year sorts before all dated ones
    // The comparison above cached both keys. Without this call b would keep 201503 despite its new
    // text, and the result would stay negative.
    Columns.ClearCache();
    EXPECT_GT(Columns.CompareEntries(a.get(), b.get()), 0);
    // The key is parsed once per offer.
    a->ConstructionYear = "1999";
    // Still the key of the old text, cached by the last comparison. Whoever changes the year of an
    // offer has to call Forget for it, or ClearCache, before the new text counts.
    EXPECT_EQ(Columns.GetConstructionYearSortKey(a.get()), 201503);
    Columns.Forget(a.get());
    EXPECT_EQ(Columns.GetConstructionYearSortKey(a.get()), 199900);
    // Price and date.
    Columns.SetSort(3, sdAscending);
    EXPECT_LT(Columns.CompareEntries(a.get(), b.get()), 0);
    Columns.SetSort(1, sdDescending);
    // Car 1 is older than car 2, so with the newest first it sorts after it.
    EXPECT_GT(Columns.CompareEntries(a.get(), b.get()), 0);
}

TEST_F(TableColumns, InsertPosition)
{
    // Rows in the default order, newest date first: 09:05, 09:03, 09:03, 09:01.
    TQORDataListItems items;
    // MakeCar's number is also the minute of the offer's date, so these rows are already sorted as
    // the default order wants them.
    for (int minute : {5, 3, 3, 1}) {
        auto row = std::make_unique<TQORDataEntry>();
        auto car = MakeCar(minute);
        row->fCarsData = std::move(car);
        items.Append(std::move(row));
    }
    // Pairs of minute and expected row. An offer as old as existing rows goes above them: minute 3
    // lands at 1, before both 09:03 rows, while minute 2 lands at 3, after them. Minute 0 is older
    // than all four and goes to the end, at 4.
    const std::pair<int, int> cases[] = {{9, 0}, {5, 0}, {4, 1}, {3, 1}, {2, 3}, {1, 3}, {0, 4}};
    for (const auto& [minute, at] : cases)
        EXPECT_EQ(Columns.FindSortedInsertPosition(&items, *MakeCar(minute)), at) << minute;
    // Without a list the position is 0.
    EXPECT_EQ(Columns.FindSortedInsertPosition(nullptr, *MakeCar(1)), 0);
}

}  // namespace
