// The thumbnail of a list row's picture, and the download against the stand-in.

#include "QOR.Net.HTTP.Pool.h"
#include "QOR.Threads.Misc.h"
#include "QOR.Utils.Pictures.h"
#include "StandIn.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace {

QByteArray Encoded(const QImage& AImage, const char* AFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AImage.save(&buffer, AFormat);
    return bytes;
}

QImage Solid(int AWidth, int AHeight, QColor AColor)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    image.fill(AColor);
    return image;
}

bool Near(QColor A, QColor B)
{
    return std::abs(A.red() - B.red()) <= 6 && std::abs(A.green() - B.green()) <= 6 && std::abs(A.blue() - B.blue()) <= 6;
}

TEST(ImageDownload, ThumbnailFitsThePictureIntoTheBox)
{
    struct TCase {
        QSize Picture;
        double Scale;
        QSize Box;
        QRect Drawn;
    };
    const TCase cases[] = {
        {{800, 600}, 2, {206, 140}, {9, 0, 187, 140}},
        {{1000, 300}, 2, {206, 140}, {0, 39, 206, 62}},
        {{103, 70}, 1, {103, 70}, {0, 0, 103, 70}},
        {{800, 600}, 0, {206, 140}, {9, 0, 187, 140}},  // no screen: scale 2
        {{400, 300}, 1.5, {154, 105}, {7, 0, 140, 105}},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(TImageDownload::ThumbnailSize(c.Scale), c.Box) << c.Scale;
        EXPECT_EQ(TImageDownload::FitRect(c.Picture, c.Box), c.Drawn) << c.Picture.width() << "x" << c.Picture.height();
    }
}

TEST(ImageDownload, FreeBandsTakeTheSkinsBackground)
{
    // PNG and JPEG decode at the drawn size by different roads, and are told
    // by their first bytes; any other kind is found by the reader.
    for (const char* format : {"PNG", "JPG", "BMP"}) {
        const QByteArray wide = Encoded(Solid(1000, 300, Qt::red), format);
        for (const bool dark : {false, true}) {
            QByteArray jpeg;
            ASSERT_TRUE(TImageDownload::MakeThumbnail(wide, 2, dark, jpeg));
            const QImage thumbnail = QImage::fromData(jpeg, "JPG");
            ASSERT_EQ(thumbnail.size(), QSize(206, 140));
            const QColor band = dark ? QColor(0xA9, 0xA9, 0xA9) : QColor(Qt::white);
            EXPECT_TRUE(Near(thumbnail.pixelColor(100, 5), band)) << format << dark;
            EXPECT_TRUE(Near(thumbnail.pixelColor(100, 135), band)) << format << dark;
            EXPECT_TRUE(Near(thumbnail.pixelColor(100, 70), Qt::red)) << format << dark;
        }
    }
}

// Columns of one pixel, black and white: a filter other than the linear one
// shows in every column of the thumbnail.
QImage Stripes(int AWidth, int AHeight)
{
    QImage image(AWidth, AHeight, QImage::Format_RGB32);
    for (int x = 0; x < AWidth; ++x)
        for (int y = 0; y < AHeight; ++y)
            image.setPixel(x, y, x % 2 ? 0xFFFFFFFF : 0xFF000000);
    return image;
}

TEST(ImageDownload, APictureNotAJPEGIsDrawnWithTheLinearFilter)
{
    // Smaller and larger than its box, at either scale, in either skin; the
    // JPEG is the one Qt's writer makes of the thumbnail at quality 94.
    for (const QSize size : {QSize(120, 90), QSize(400, 300), QSize(160, 90)}) {
        for (const double scale : {1.0, 2.0}) {
            for (const bool dark : {false, true}) {
                const QImage picture = Stripes(size.width(), size.height());
                QByteArray jpeg;
                ASSERT_TRUE(TImageDownload::MakeThumbnail(Encoded(picture, "PNG"), scale, dark, jpeg));
                QImage expected(TImageDownload::ThumbnailSize(scale), QImage::Format_RGB32);
                expected.fill(dark ? QColor(0xA9, 0xA9, 0xA9) : QColor(Qt::white));
                {
                    QPainter painter(&expected);
                    painter.setRenderHint(QPainter::SmoothPixmapTransform);
                    painter.drawImage(TImageDownload::FitRect(size, expected.size()), picture);
                }
                QByteArray expectedJPEG;
                QBuffer buffer(&expectedJPEG);
                buffer.open(QIODevice::WriteOnly);
                expected.save(&buffer, "JPG", 94);
                EXPECT_EQ(jpeg, expectedJPEG) << size.width() << "x" << size.height() << " at " << scale << dark;
                // The list that draws it takes the picture as drawn, not decoded again.
                EXPECT_EQ(qor::TFreshThumbnails::Take(jpeg), expected);
            }
        }
    }
}

// The offer keeps its thumbnail's bytes as long as its row: no room beyond them.
TEST(ImageDownload, AThumbnailHoldsNoSpareRoom)
{
    for (const QSize size : {QSize(120, 90), QSize(800, 600)}) {
        for (const double scale : {1.0, 2.0}) {
            QByteArray jpeg;
            ASSERT_TRUE(TImageDownload::MakeThumbnail(Encoded(Stripes(size.width(), size.height()), "PNG"), scale,
                                                      false, jpeg));
            EXPECT_EQ(jpeg.capacity(), jpeg.size()) << size.width() << "x" << size.height() << " at " << scale;
        }
    }
}

TEST(ImageDownload, BytesThatAreNoPictureMakeNone)
{
    QByteArray jpeg = "left over";
    EXPECT_FALSE(TImageDownload::MakeThumbnail("<html><body>404</body></html>", 2, false, jpeg));
    EXPECT_TRUE(jpeg.isEmpty());
    EXPECT_FALSE(TImageDownload::MakeThumbnail(QByteArray(), 2, false, jpeg));
    // Cut off after their first bytes.
    for (const char* format : {"PNG", "JPG"})
        EXPECT_FALSE(TImageDownload::MakeThumbnail(Encoded(Solid(120, 90, Qt::red), format).left(40), 2, false, jpeg))
            << format;
}

TEST(ImageDownload, HandsOverOnlyAPictureFromTheNetwork)
{
    qortest::TStandIn standIn;
    ASSERT_TRUE(standIn.IsRunning());
    const QString base = standIn.BaseURL() + QStringLiteral("/feed/pictures/3/17");
    struct TCase {
        QString URL;
        bool HandedOver;
    };
    const TCase cases[] = {
        {base + QStringLiteral(".png"), true},
        {base + QStringLiteral(".jpg"), true},
        {base + QStringLiteral(".png?standin-fault=garbage"), false},
        {base + QStringLiteral(".jpg?standin-fault=empty"), false},
        {base + QStringLiteral(".png?standin-fault=status:404"), false},
        {standIn.BaseURL() + QStringLiteral("/feed/pictures/9/1.png"), false},
    };
    for (const TCase& c : cases) {
        TImageDownload job(idtParking, pdltParkingTruckSmall, QStringLiteral("A-17"), c.URL, 50, 50, true, false);
        int calls = 0;
        job.OnReady = [&](TQORImgDataType AType, TQORDataListType AList, const QByteArray& AData, const QString& AID,
                          bool ACache) {
            ++calls;
            EXPECT_EQ(AType, idtParking);
            EXPECT_EQ(AList, pdltParkingTruckSmall);
            EXPECT_EQ(AID, QStringLiteral("A-17"));
            EXPECT_TRUE(ACache);
            EXPECT_EQ(QImage::fromData(AData, "JPG").size(), QSize(206, 140));
        };
        job.Start();
        EXPECT_EQ(calls, c.HandedOver ? 1 : 0) << c.URL.toStdString();
    }
}

// Connections the stand-in accepted so far, the asking one included.
int Connections(const qortest::TStandIn& AStandIn)
{
    TQORHTTP http;
    http.HTTPMethod(QStringLiteral("GET"), AStandIn.BaseURL() + QStringLiteral("/connections"), true);
    return http.Text().toInt();
}

TEST(ImageDownload, PicturesOfOneHostShareAKeptConnection)
{
    qortest::TStandIn standIn(true);
    ASSERT_TRUE(standIn.IsRunning());
    TQORHTTPPool pool;
    const int before = Connections(standIn);
    int handedOver = 0;
    // A bad answer of the host still leaves its connection fit for the next picture.
    for (const char* picture : {"1.png", "2.jpg", "3.png?standin-fault=garbage", "4.png", "5.jpg"}) {
        const QString url = standIn.BaseURL() + QStringLiteral("/feed/pictures/1/") + QString::fromLatin1(picture);
        TImageDownload job(idtCars, pdltCarsPKW, QStringLiteral("A-1"), url, 0, 0, false, false);
        job.Connections = &pool;
        job.OnReady = [&](TQORImgDataType, TQORDataListType, const QByteArray&, const QString&, bool) { ++handedOver; };
        job.Start();
    }
    EXPECT_EQ(handedOver, 4);
    EXPECT_EQ(Connections(standIn) - before, 2) << "one for the pictures, one for this question";
    EXPECT_EQ(pool.Idle(standIn.BaseURL()), 1);

    // A host that does not answer keeps no client.
    const QString closed = QStringLiteral("https://127.0.0.1:1/feed/pictures/1/1.png");
    TImageDownload job(idtCars, pdltCarsPKW, QStringLiteral("A-1"), closed, 0, 0, false, false);
    job.Connections = &pool;
    job.Start();
    EXPECT_EQ(pool.Idle(closed), 0);
}

}  // namespace
