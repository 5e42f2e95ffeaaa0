// Rules every mask window keeps, run over the eight classes of the class
// table: the window describes masks of its own class, and every column a
// mask of the class is stored in is written from a control of its window.

#include "MaskTestSupport.h"

#include "QOR.Database.Masks.h"
#include "QOR.Defines.Classes.h"
#include "QOR.GUI.Masks.Tables.h"

#include <gtest/gtest.h>

#include <QSet>

#include <tuple>
#include <utility>

namespace {

using namespace masktest;

// The window table of each class, by the class's type.
const TMaskClass& MaskClassOf(TSearchEntryType AType)
{
    static const std::pair<TSearchEntryType, const TMaskClass& (*)()> classes[] = {
        {sePKW, &KFZMaskClass},         {seTumbril, &TumbrilMaskClass}, {seTruckSmall, &TruckSmallMaskClass},
        {seTruckBig, &TruckBigMaskClass}, {seTrailer, &TrailerMaskClass}, {seTractor, &TractorMaskClass},
        {seCamper, &CamperMaskClass},   {seBike, &BikeMaskClass},
    };
    for (const auto& [type, get] : classes)
        if (type == AType)
            return get();
    throw std::logic_error("no mask window for the class");
}

template <class TList>
struct TTypesOf;
template <class... C>
struct TTypesOf<std::tuple<C...>> {
    using type = ::testing::Types<C...>;
};
using TAllClasses = TTypesOf<TVehicleClassList>::type;

// The stored columns of AEntry whose values differ from ABase's.
template <class TMask>
QSet<QString> ChangedColumns(const TMask& ABase, const TMask& AEntry)
{
    const TMaskRow base = MaskRow(ABase);
    const TMaskRow changed = MaskRow(AEntry);
    QSet<QString> columns;
    for (int i = 0; i < base.Columns.size(); ++i)
        if (base.Values.value(i) != changed.Values.value(i))
            columns.insert(base.Columns[i]);
    return columns;
}

// Another value of the same kind.
QVariant Other(const QVariant& AValue)
{
    switch (AValue.typeId()) {
    case QMetaType::Bool:
        return !AValue.toBool();
    case QMetaType::QString:
        return AValue.toString() + QStringLiteral("x7");
    default:
        return AValue.toLongLong() + 7;
    }
}

template <class C>
class MaskClasses : public ::testing::Test {};
TYPED_TEST_SUITE(MaskClasses, TAllClasses);

TYPED_TEST(MaskClasses, TheWindowDescribesMasksOfItsClass)
{
    const TMaskClass& table = MaskClassOf(TypeParam::Type);
    EXPECT_EQ(table.Type, TypeParam::Type);
    const auto entry = table.MakeEntry();
    ASSERT_TRUE(entry);
    EXPECT_NE(dynamic_cast<typename TypeParam::Mask*>(entry.get()), nullptr);
    EXPECT_FALSE(table.NewCaption.isEmpty());
    EXPECT_FALSE(table.EditCaption.isEmpty());
}

// Columns kept in a class's table that its window shows no control for:
// "IsActive" is the list row's switch, and the others the feed filter does
// not read, so the window leaves them alone (the car mask's climate choice
// takes the place of its air-condition flag).
QSet<QString> NotInTheWindow(TSearchEntryType AType)
{
    QSet<QString> columns = {QStringLiteral("IsActive")};
    if (AType == sePKW)
        columns << QStringLiteral("HasAirCondition");
    else if (AType == seTractor)
        columns << QStringLiteral("fuel");
    else if (AType == seCamper)
        columns << QStringLiteral("IsMetallic") << QStringLiteral("HasAirCondition");
    return columns;
}

TYPED_TEST(MaskClasses, EveryColumnHasAControlInItsWindow)
{
    using TMask = typename TypeParam::Mask;
    const TMaskClass& table = MaskClassOf(TypeParam::Type);
    const TMask base;
    QSet<QString> written;
    for (const TMaskControl& control : table.Controls) {
        if (!control.Member)
            continue;
        TMask entry;
        entry.Assign(&base);
        control.Member.Set(entry, Other(control.Member.Get(entry)));
        written.unite(ChangedColumns(base, entry));
    }
    QStringList missing;
    for (const QString& column : MaskRow(base).Columns)
        if (!written.contains(column) && !NotInTheWindow(TypeParam::Type).contains(column))
            missing << column;
    EXPECT_TRUE(missing.isEmpty()) << TypeParam::Facts().Key << ": " << missing.join(QStringLiteral(", ")).toStdString();
}

}  // namespace
