/*
 * Builds the offers, search masks and visible lists the list tests share, and reads back what a
 * list holds and what it shows. Offers take their varying values from an index, so a test can work
 * out ids, labels and sellers beforehand. Both kinds of list come from one helper and differ in
 * view mode and size. Stored and shown order are read separately, one from the items and one from
 * the view's model, so that tests can compare them. Pictures are brought in by painting and
 * waiting in turns.
 */
#include "ListFixtures.h"

#include "QOR.Platform.Format.h"
#include "QOR.Utils.Misc.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "qordatalist_view.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

namespace listtest {

std::unique_ptr<TKFZDataEntry> MakeCar(int AIndex)
{
    auto car = std::make_unique<TKFZDataEntry>();
    car->ID = 100 + AIndex;
    // Car 1 gets ID 101 and RankedID 5001, the key under which the vehicle hash finds "car1".
    car->RankedID = 5000 + AIndex;
    car->IntID = QStringLiteral("car%1").arg(AIndex);
    car->CarLabel = QStringLiteral("Volkswagen Golf %1 1.4 TSI").arg(AIndex);
    car->Costs = 9500 + 1250 * AIndex;
    // The minute wraps at 60 to stay valid: car 61 has the same time as car 1.
    car->Date = qor::EncodeDateTime(2026, 12, 19, 9, AIndex % 60, 5);
    // The last digit alone varies, which keeps the code at five digits: car 12 gets 50672.
    car->Postalcode = QStringLiteral("5067%1").arg(AIndex % 10);
    car->City = QStringLiteral("Köln");
    car->Distance = 12 + AIndex;
    car->Offeror = AIndex % 2 ? ofPrivate : ofDealer;
    car->fMarketplace = AIndex % 2 ? 1 : 2;
    car->Telephone = {QStringLiteral("4922112345%1").arg(AIndex)};
    car->ConstructionYear = QStringLiteral("03/2018");
    car->Kilometer = QStringLiteral("%1.000").arg(40 + AIndex);
    car->Color = QStringLiteral("Blau");
    car->Power = QStringLiteral("92");
    car->Build = QStringLiteral("Limousine");
    car->Fuel = QStringLiteral("Benzin");
    car->Gear = QStringLiteral("Schaltgetriebe");
    car->HasAirCondition = true;
    car->HasNavigation = AIndex % 3 == 0;
    car->HasAllWheel = AIndex % 4 == 0;
    car->HasABS = true;
    return car;
}

std::unique_ptr<TKFZSearchEntry> MakeMask(int AID, const QString& AName)
{
    auto mask = std::make_unique<TKFZSearchEntry>();
    mask->ID = AID;
    mask->SetName(AName);
    mask->CarLabel = QStringLiteral("Volkswagen");
    mask->CostsFrom = QStringLiteral("5000");
    mask->CostsTo = QStringLiteral("15000");
    // Odd ids are active, even ones are not.
    mask->IsActive = AID % 2 == 1;
    return mask;
}

namespace {

std::unique_ptr<TQORDataList> MakeList(TViewMode AMode, int AWidth, int AHeight)
{
    auto list = std::make_unique<TQORDataList>();
    list->setObjectName(QStringLiteral("pDataList"));
    list->SetBitmapContainer(&CheckBitmaps());
    list->SetShowDelete(true);
    list->SetShowParking(true);
    list->SetShowTelephone(true);
    list->SetDataMode(AMode == vmQORSearches ? dmSearches : dmCars);
    list->SetViewMode(AMode);
    list->Translation().Lang = QStringLiteral("Deutsch");
    list->resize(AWidth, AHeight);
    list->show();
    return list;
}

}  // namespace

std::unique_ptr<TQORDataList> MakeCarList(int AWidth, int AHeight)
{
    return MakeList(vmQOR, AWidth, AHeight);
}

std::unique_ptr<TQORDataList> MakeMaskList(int AWidth, int AHeight)
{
    return MakeList(vmQORSearches, AWidth, AHeight);
}

QStringList RowIDs(const TQORDataList& AList)
{
    QStringList ids;
    // The const is cast away to reach Items(); the rows are only read.
    auto& items = const_cast<TQORDataList&>(AList).Items();
    for (int i = 0; i < items.Count(); ++i)
        ids << items.Row(i)->RowID();
    return ids;
}

QStringList ShownIDs(const TQORDataList& AList)
{
    QStringList ids;
    const TQORDataListView* view = AList.View();
    // A list without a view gives an empty result. The view's model is asked, so rows hidden by
    // the search filter are left out.
    for (int i = 0; view && i < view->model()->rowCount(); ++i)
        ids << TQORDataListModel::RowOf(view->model()->index(i, 0))->RowID();
    return ids;
}

QByteArray JpegPicture(QColor AColour, int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(AColour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

void PaintUntilPicturesShow(TQORDataList& AList, const QString& AName)
{
    // A decoded picture reaches its row through the view's batched refresh,
    // a change notice of the rows; the next paint draws it.
    int notices = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&AList.Model(), &QAbstractItemModel::dataChanged, [&notices] { ++notices; });
    const TVehiclePictures& pictures = AList.View()->Painter().Pictures();
    // Ten paints at most, so pictures that keep decoding cannot hang a test.
    for (int paint = 0; paint < 10; ++paint) {
        qortest::Screenshot(AList, AName);
        if (!pictures.IsDecoding())
            break;
        EXPECT_TRUE(qortest::WaitFor([&] { return !pictures.IsDecoding(); }));
        // Counted once decoding is over, so the wait below asks for a later notice. Its result is
        // not checked; without one the next paint follows anyway.
        const int decoded = notices;
        qortest::WaitFor([&] { return notices > decoded; });
    }
    // The handler holds a reference to the local counter and must go before the function returns.
    QObject::disconnect(counting);
}

}  // namespace listtest
