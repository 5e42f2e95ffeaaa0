// Screenshots of a car list and a mask list in both skins; a few pixel
// regions prove that the painter put each element where it belongs.

#include "ListFixtures.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "qordatalist_skins.h"
#include "qordatalist_view.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace listtest;

namespace {

const QColor PictureColour(0xFFC83232), HighlightColour(0xFFFFB000);

// Ten offers showing every element the painter places.
void FillCars(TQORDataList& AList)
{
    for (int i = 9; i >= 0; --i) {
        auto car = MakeCar(i);
        car->PicURL = QStringLiteral("https://pictures.example/%1.jpg").arg(i);
        switch (i) {
        case 0:  // picture arrived, hit of a highlighting mask
            car->Picture() = JpegPicture(PictureColour);
            car->HighlightVehicle = true;
            car->HighlightColor = HighlightColour.rgba();
            break;
        case 1:  // private seller with a cheaper price than before
            car->Picture() = JpegPicture(QColor(0xFF3070C0));
            car->OldCosts = 14000;
            car->PriceHistory.Add(14000, qor::EncodeDateTime(2026, 12, 1));
            car->HasChanged = true;
            break;
        case 2:  // removed on its marketplace
            car->Picture() = JpegPicture(QColor(0xFF40A040));
            car->IsDeleted = true;
            break;
        case 3:  // no picture at all
            car->PicURL.clear();
            break;
        case 4:  // picture still loading
            break;
        case 5:  // picture bytes that do not decode
            car->Picture() = QByteArray("not a picture at all");
            car->IsParked = true;
            car->Telephone.clear();
            break;
        default:
            car->Picture() = JpegPicture(QColor::fromHsv(i * 35, 120, 200));
            car->fMarketplace = i == 6 ? 12 : i == 7 ? 3 : 1;
            break;
        }
        AList.AddDataEntry(std::move(car), dmCars, true);
    }
    // The ranking marks the private car as cheap.
    AList.Items().Row(1)->UpdatePriceRanking(QStringLiteral("16000"));
}

QImage Shot(TQORDataList& AList, const QString& AName)
{
    PaintUntilPicturesShow(AList, AName);
    return qortest::Screenshot(AList, AName);
}

QRect InRow(int ARow, int AX, int AY, int AWidth, int AHeight)
{
    return {AX, ARow * 100 + AY, AWidth, AHeight};
}

class ListScreenshot : public ::testing::TestWithParam<TQORDataListTheme> {};

TEST_P(ListScreenshot, CarListShowsEveryElement)
{
    const bool dark = GetParam() == pdtDark;
    auto list = MakeCarList(1000, 1000);
    list->SetTheme(GetParam());
    FillCars(*list);
    list->SetItemIndex(9);
    const QImage shot = Shot(*list, dark ? QStringLiteral("carlist_dark") : QStringLiteral("carlist_light"));
    const TQORListSkin& skin = ListSkin(GetParam());
    // Price text, in the data colour, in a row without price changes.
    EXPECT_GT(qortest::ColourShare(shot, InRow(4, 120, 24, 90, 16), QColor::fromRgba(skin.GeneralDataColor), 90), 0.05);
    // The decoded picture fills its box; a loading one shows the spinner.
    EXPECT_GT(qortest::ColourShare(shot, InRow(0, 14, 29, 96, 60), PictureColour, 24), 0.95);
    EXPECT_GT(qortest::ColourCount(shot, InRow(4, 10, 25, 104, 68)), 2);
    EXPECT_LT(qortest::ColourShare(shot, InRow(4, 10, 25, 104, 68), PictureColour, 24), 0.01);
    // The highlight bar of the mask hit.
    EXPECT_GT(qortest::ColourShare(shot, InRow(0, 0, 2, 5, 90), HighlightColour, 4), 0.95);
    EXPECT_LT(qortest::ColourShare(shot, InRow(4, 0, 2, 5, 90), HighlightColour, 4), 0.05);
    // Header band along the top of a row, the selected one in its own colour.
    EXPECT_GT(qortest::ColourShare(shot, InRow(3, 500, 5, 100, 10), QColor::fromRgba(skin.BaseHeaderColor), 4), 0.9);
    EXPECT_GT(qortest::ColourShare(shot, InRow(9, 500, 5, 100, 10), QColor::fromRgba(skin.BaseHeaderColorSelected), 4),
              0.9);
    // The changed price in red.
    EXPECT_GT(qortest::ColourShare(shot, InRow(1, 120, 24, 60, 14), QColor(0xFFFF0000), 60), 0.05);
    // The row background of the theme between the texts.
    EXPECT_GT(qortest::ColourShare(shot, InRow(3, 700, 90, 100, 8), QColor::fromRgba(ListColours(GetParam()).Background), 2),
              0.95);
}

TEST_P(ListScreenshot, MaskListOfThree)
{
    const bool dark = GetParam() == pdtDark;
    auto list = MakeMaskList(1000, 130);
    list->SetTheme(GetParam());
    auto first = MakeMask(1, QStringLiteral("Golf unter 15.000"));
    first->PostalCode = QStringLiteral("50667");
    first->PostalRadius = QStringLiteral("50 km");
    first->HighlightVehicles = true;
    first->HighlightColor = HighlightColour.rgba();
    first->DoEmailNotify = true;
    list->AddSearchEntry(std::move(first));
    auto second = MakeMask(2, QStringLiteral("Passat Variant"));
    second->DoDirectCall = true;
    list->AddSearchEntry(std::move(second));
    auto third = MakeMask(3, QString());
    third->CostsFrom = third->CostsTo = QStringLiteral("beliebig");
    third->KilometerTo = QStringLiteral("100.000");
    list->AddSearchEntry(std::move(third));
    const QImage shot = qortest::Screenshot(*list, dark ? QStringLiteral("masklist_dark") : QStringLiteral("masklist_light"));
    // Highlight bar of the first mask only.
    EXPECT_GT(qortest::ColourShare(shot, QRect(0, 2, 5, 35), HighlightColour, 4), 0.95);
    EXPECT_LT(qortest::ColourShare(shot, QRect(0, 42, 5, 35), HighlightColour, 4), 0.05);
    // Title text, and the switches at the right: on is green, off is grey.
    EXPECT_GT(qortest::ColourCount(shot, QRect(15, 3, 120, 16)), 4);
    const double width = list->View()->viewport()->width();
    const QRectF active = list->Items().Row(0)->Drawn()->Find(QStringLiteral("SearchEnable"))->Bounds(width);
    EXPECT_GT(qortest::ColourShare(shot, active.adjusted(2, 2, -2, -2).toRect(), QColor(0xFF34C759), 30), 0.4);
    const QRectF inactive = list->Items().Row(1)->Drawn()->Find(QStringLiteral("SearchEnable"))->Bounds(width);
    EXPECT_LT(qortest::ColourShare(shot, inactive.translated(0, 40).adjusted(2, 2, -2, -2).toRect(), QColor(0xFF34C759), 30),
              0.05);
    EXPECT_EQ(list->Items().Row(0)->Drawn()->SubTitle, "Umkreis 50 km um 50667, Preis von 5000 bis 15000");
    EXPECT_EQ(list->Items().Row(2)->Drawn()->SubTitle, "KM von  bis 100.000");
}

INSTANTIATE_TEST_SUITE_P(Skins, ListScreenshot, ::testing::Values(pdtLight, pdtDark),
                         [](const auto& AInfo) { return AInfo.param == pdtDark ? "dark" : "light"; });

}  // namespace
