// The vehicle picture cache: keys, the recency bound, invalidation and
// decoding off the main thread.

#include "ListFixtures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

using namespace listtest;

namespace {

QPixmap Picture()
{
    QPixmap p(4, 4);
    p.fill(Qt::red);
    return p;
}

TEST(Pictures, KeysCarryRevisionAndWholeScale)
{
    TVehiclePictures pictures;
    EXPECT_EQ(pictures.Key(QStringLiteral("4711"), 2), "4711:0:2");
    EXPECT_EQ(pictures.Key(QStringLiteral("4711"), 0.5), "4711:0:1");
    EXPECT_EQ(pictures.Key(QStringLiteral("4711"), 2.5), "4711:0:2");
    EXPECT_EQ(TVehiclePictures::PixelSize(0.5), QSize(104, 68));
    EXPECT_EQ(TVehiclePictures::PixelSize(2), QSize(208, 136));
    pictures.Invalidate(QStringLiteral("4711"));
    EXPECT_EQ(pictures.Key(QStringLiteral("4711"), 1), "4711:1:1");
}

TEST(Pictures, LeastRecentlyUsedGoesFirst)
{
    TVehiclePictures pictures;
    pictures.SetLimit(10);
    EXPECT_EQ(pictures.Limit(), 40);
    for (int i = 0; i < 40; ++i)
        pictures.Put(QStringLiteral("%1:0:1").arg(i), Picture());
    QPixmap hit;
    ASSERT_TRUE(pictures.TryGet(QStringLiteral("0:0:1"), hit));  // now the most recent
    pictures.Put(QStringLiteral("40:0:1"), Picture());
    EXPECT_EQ(pictures.Count(), 40);
    EXPECT_TRUE(pictures.Contains(QStringLiteral("0:0:1")));
    EXPECT_FALSE(pictures.Contains(QStringLiteral("1:0:1")));
    pictures.SetLimit(40);
    pictures.SetLimit(39);
    EXPECT_EQ(pictures.Count(), 40);
}

TEST(Pictures, InvalidateTakesOnlyThatOffer)
{
    TVehiclePictures pictures;
    for (const char* key : {"47:0:1", "47:0:2", "4711:0:1", "470:0:2"})
        pictures.Put(QString::fromLatin1(key), Picture());
    pictures.Invalidate(QStringLiteral("47"));
    EXPECT_FALSE(pictures.Contains(QStringLiteral("47:0:1")));
    EXPECT_FALSE(pictures.Contains(QStringLiteral("47:0:2")));
    EXPECT_TRUE(pictures.Contains(QStringLiteral("4711:0:1")));
    EXPECT_TRUE(pictures.Contains(QStringLiteral("470:0:2")));
}

TEST(Pictures, DecodedOffTheMainThreadStretchedToTheBox)
{
    TVehiclePictures pictures;
    QStringList ready;
    pictures.SetOnReady([&](const QString& AID) { ready << AID; });
    const QString key = pictures.Key(QStringLiteral("a"), 1);
    EXPECT_EQ(pictures.Request(QStringLiteral("a"), key, JpegPicture(Qt::blue, 400, 100), 1),
              TVehiclePictures::TRequest::Pending);
    const QString bad = pictures.Key(QStringLiteral("b"), 1);
    pictures.Request(QStringLiteral("b"), bad, QByteArray("junk"), 1);
    ASSERT_TRUE(qortest::WaitFor([&] { return ready.size() == 2; }));
    QPixmap decoded;
    ASSERT_TRUE(pictures.TryGet(key, decoded));
    EXPECT_EQ(decoded.size(), QSize(104, 68));
    EXPECT_FALSE(pictures.Contains(bad));
    EXPECT_EQ(pictures.Request(QStringLiteral("b"), bad, QByteArray("junk"), 1), TVehiclePictures::TRequest::Failed);
}

TEST(Pictures, RowShowsPlaceholderSpinnerOrPicture)
{
    TQORDataListLanguage texts;
    texts.Lang = QStringLiteral("Deutsch");
    TDataPainter painter;
    TQORDataListViewItem item;
    QImage image(120, 100, QImage::Format_ARGB32);
    QPainter canvas(&image);
    const auto draw = [&](TQORDataEntry& ARow, bool AScrolling) {
        return painter.DrawVehiclePicture(canvas, item, ARow, pdtLight, QPointF(10, 25), AScrolling, 1);
    };
    TQORDataEntry row;
    row.Translation = &texts;
    row.fCarsData = MakeCar(1);
    row.fCarsData->PicURL.clear();
    EXPECT_FALSE(draw(row, false));  // no picture address: placeholder
    row.fCarsData->PicURL = QStringLiteral("https://pictures.example/1.jpg");
    EXPECT_TRUE(draw(row, false));  // not loaded yet: spinner
    row.fCarsData->Picture() = JpegPicture(Qt::green);
    EXPECT_TRUE(draw(row, true));  // scrolling: never decoded now
    EXPECT_FALSE(painter.Pictures().IsDecoding());
    EXPECT_FALSE(draw(row, false));
    ASSERT_TRUE(qortest::WaitFor([&] { return !painter.Pictures().IsDecoding(); }));
    EXPECT_TRUE(painter.Pictures().Contains(QStringLiteral("car1:0:1")));
    EXPECT_FALSE(draw(row, true));  // cached: drawn while scrolling too
    painter.InvalidateVehiclePictureCache(QStringLiteral("car1"));
    EXPECT_FALSE(painter.Pictures().Contains(QStringLiteral("car1:0:1")));
    EXPECT_FALSE(draw(row, false));
    ASSERT_TRUE(qortest::WaitFor([&] { return !painter.Pictures().IsDecoding(); }));
    EXPECT_TRUE(painter.Pictures().Contains(QStringLiteral("car1:1:1")));
}

TEST(Pictures, ArrivedPictureRedrawsItsRowOnce)
{
    auto list = MakeCarList();
    auto car = MakeCar(1);
    car->PicURL = QStringLiteral("https://pictures.example/1.jpg");
    list->AddDataEntry(std::move(car), dmCars, true);
    list->AddDataEntry(MakeCar(2), dmCars, true);
    int changes = 0;
    QObject::connect(&list->Model(), &QAbstractItemModel::dataChanged, [&] { ++changes; });
    TQORDataEntry* row = list->Items().Row(1);
    row->fCarsData->Picture() = JpegPicture(Qt::green);
    row->UpdatePicture();
    row->UpdatePicture();
    ASSERT_TRUE(qortest::WaitFor([&] { return changes > 0; }));
    QTest::qWait(50);
    EXPECT_EQ(changes, 1);
}

}  // namespace
