// The vehicle picture cache: keys, the recency bound, invalidation and
// decoding off the main thread, and the rows showing them while hits
// arrive.

#include "ListFixtures.h"
#include "QOR.Utils.Pictures.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "qordatalist_delegate.h"
#include "qordatalist_view.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QCoreApplication>
#include <QPainter>
#include <QScrollBar>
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

// The download hands its thumbnail over as JPEG and keeps the picture it
// drew beside it: the list takes that picture once instead of decoding the
// bytes; bytes met again later are decoded.
TEST(Pictures, AThumbnailJustMadeIsTakenNotDecoded)
{
    const QByteArray bytes = JpegPicture(Qt::blue, 103, 70);
    QImage drawn(103, 70, QImage::Format_RGB32);
    drawn.fill(Qt::red);  // not what the bytes hold: a decode would show blue
    qor::TFreshThumbnails::Keep(bytes, drawn);
    const QSize box = TVehiclePictures::PixelSize(1);
    const QImage taken = TVehiclePictures::Decode(QByteArray(bytes.constData(), bytes.size()), box);
    ASSERT_EQ(taken.size(), box);
    EXPECT_EQ(taken.pixelColor(50, 30), QColor(Qt::red));
    const QImage decoded = TVehiclePictures::Decode(bytes, box);
    ASSERT_EQ(decoded.size(), box);
    EXPECT_GT(decoded.pixelColor(50, 30).blue(), 200);
    EXPECT_LT(decoded.pixelColor(50, 30).red(), 40);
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
    QList<int> noticed;  // the first row of each change notice
    QObject::connect(&list->Model(), &QAbstractItemModel::dataChanged,
                     [&](const QModelIndex& AFrom) { noticed << AFrom.row(); });
    TQORDataEntry* row = list->Items().Row(1);
    row->fCarsData->Picture() = JpegPicture(Qt::green);
    row->UpdatePicture();
    row->UpdatePicture();
    ASSERT_TRUE(qortest::WaitFor([&] { return !noticed.isEmpty(); }));
    // The other row's notice comes by the same way: a second one of this
    // row would have come before it.
    TQORDataEntry* other = list->Items().Row(0);
    other->fCarsData->Picture() = JpegPicture(Qt::blue);
    other->UpdatePicture();
    ASSERT_TRUE(qortest::WaitFor([&] { return noticed.last() != noticed.first(); }));
    EXPECT_EQ(noticed.size(), 2) << "rows noticed: " << noticed.size();
}

TEST(Pictures, AnAddressNoDownloadTakesShowsTheNoPicturePlaceholderAtOnce)
{
    TQORDataListLanguage texts;
    texts.Lang = QStringLiteral("Deutsch");
    TDataPainter painter;
    TQORDataListViewItem item;
    const auto draw = [&](const QString& AURL, bool& ASpinner) {
        QImage image(120, 100, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter canvas(&image);
        TQORDataEntry row;
        row.Translation = &texts;
        row.fCarsData = MakeCar(1);
        row.fCarsData->PicURL = AURL;
        ASpinner = painter.DrawVehiclePicture(canvas, item, row, pdtLight, QPointF(10, 25), false, 1);
        return image;
    };
    bool spinner = true;
    const QImage none = draw(QString(), spinner);
    ASSERT_FALSE(spinner);
    for (const char* url : {"javascript:alert('http')", "file:///home/user/http.jpg", "ftp://pictures.example/1.jpg",
                            "data:image/png;base64,http"}) {
        SCOPED_TRACE(url);
        const QImage shown = draw(QString::fromLatin1(url), spinner);
        EXPECT_FALSE(spinner);
        EXPECT_EQ(shown, none);
    }
    draw(QStringLiteral("https://pictures.example/1.jpg"), spinner);
    EXPECT_TRUE(spinner);
}

TEST(Pictures, APictureReachesEveryRowOfItsListing)
{
    // A listing seen again with a new price has a row of its own above the
    // first; both show the picture when it comes.
    auto list = MakeCarList();
    std::vector<std::unique_ptr<TDataEntry>> cars;
    for (int i = 0; i < 2; ++i) {
        cars.push_back(MakeCar(1));
        cars.back()->PicURL = QStringLiteral("https://pictures.example/1.jpg");
    }
    cars.push_back(MakeCar(2));
    list->AddDataEntries(std::move(cars), dmCars);
    std::vector<quint32> before;
    for (int i = 0; i < 3; ++i) {
        before.push_back(list->Items().Row(i)->PictureRevision());
        if (list->Items().Row(i)->fCarsData->IntID == QLatin1String("car1"))
            list->Items().Row(i)->fCarsData->Picture() = JpegPicture(Qt::green);
    }
    list->Items().Row(2)->UpdatePicture();
    ASSERT_TRUE(qortest::WaitFor([&] { return list->Items().Row(2)->PictureRevision() != before[2]; }));
    EXPECT_NE(list->Items().Row(1)->PictureRevision(), before[1]);
    EXPECT_EQ(list->Items().Row(0)->PictureRevision(), before[0]);  // car2, whose picture did not change
}

// Makes every paint asked for so far: a widget asks by a posted event.
void FlushPaints()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

class TPaintCounter : public QObject {
public:
    int Count = 0;
    bool eventFilter(QObject*, QEvent* AEvent) override
    {
        Count += AEvent->type() == QEvent::Paint;
        return false;
    }
};

// Pictures that come for rows out of sight repaint nothing in sight.
TEST(Pictures, PicturesForRowsOutOfSightRepaintNothing)
{
    // Rows without a picture address: nothing else in the list waits for a
    // download that could repaint a row in sight.
    auto list = MakeCarList(1000, 400);
    for (int i = 0; i < 30; ++i)
        list->AddDataEntry(MakeCar(i), dmCars, true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    QWidget* viewport = list->View()->viewport();
    // The first paints are made, and none is still asked for.
    ASSERT_TRUE(qortest::WaitFor([&] { return list->Items().Row(0)->Drawn() != nullptr; }));
    FlushPaints();
    TPaintCounter paints;
    viewport->installEventFilter(&paints);
    std::vector<TQORDataEntry*> hidden{list->Items().Row(20), list->Items().Row(25)};
    std::vector<quint32> before;
    for (TQORDataEntry* row : hidden) {
        before.push_back(row->PictureRevision());
        row->fCarsData->Picture() = JpegPicture(Qt::green);
        row->UpdatePicture();
    }
    ASSERT_TRUE(qortest::WaitFor([&] { return hidden[0]->PictureRevision() != before[0] && hidden[1]->PictureRevision() != before[1]; }));
    // A repaint the change notices asked for would be made now.
    FlushPaints();
    EXPECT_EQ(paints.Count, 0);
}

// New picture bytes of a row in view are decoded at once and the row is
// drawn again once, with the outcome: the picture, or the no-picture
// placeholder for bytes that do not decode; never once more with the
// spinner in between.
TEST(Pictures, ARowInViewIsDrawnAgainOnceWithTheOutcome)
{
    const QColor colour(0xFF30A030);
    const QRect box(14, 29, 96, 60);
    for (const bool decodes : {true, false}) {
        SCOPED_TRACE(decodes ? "picture" : "bytes that do not decode");
        auto list = MakeCarList(1000, 600);
        auto car = MakeCar(1);
        car->PicURL = QStringLiteral("https://pictures.example/1.jpg");
        list->AddDataEntry(std::move(car), dmCars, true);
        TQORDataEntry* row = list->Items().Row(0);
        const QImage spinner = qortest::Screenshot(*list, QStringLiteral("picture_once")).copy(box);
        const quint32 revision = row->PictureRevision();
        row->fCarsData->Picture() = decodes ? JpegPicture(colour) : QByteArray("not a picture at all");
        row->UpdatePicture();
        QImage shown;
        const auto done = [&] {
            shown = qortest::Screenshot(*list, QStringLiteral("picture_once")).copy(box);
            if (list->View()->Painter().Pictures().IsDecoding())
                return false;
            return decodes ? qortest::ColourShare(shown, shown.rect(), colour, 24) > 0.95 : shown != spinner;
        };
        ASSERT_TRUE(qortest::WaitFor(done, 10000));
        EXPECT_EQ(row->PictureRevision(), revision + 1);
    }
}

// A row is drawn whole once; its picture's arrival mends only the picture
// box of that drawing, which then looks as a whole drawing would, also
// where other parts of the row lie over the box.
TEST(Pictures, ARowIsDrawnWholeOnceAndItsArrivingPictureMendsTheBox)
{
    struct TCase {
        const char* Name;
        TQORDataListTheme Theme;
        bool Selected, Deleted, PriceHistory;
    };
    const TCase cases[] = {
        {"light", pdtLight, false, false, false},
        {"dark, selected", pdtDark, true, false, false},
        {"deleted, its layer over the picture", pdtLight, false, true, false},
        {"price history, its button over the box", pdtDark, false, false, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto list = MakeCarList(1000, 600);
        list->SetTheme(c.Theme);
        auto car = MakeCar(1);
        car->PicURL = QStringLiteral("https://pictures.example/1.jpg");
        car->IsDeleted = c.Deleted;
        if (c.PriceHistory)
            car->PriceHistory.Add(20000, 46000);
        list->AddDataEntry(std::move(car), dmCars, true);
        TQORDataEntry* row = list->Items().Row(0);
        // Selected as the view shows it, which draws the row as well.
        if (c.Selected)
            list->View()->selectionModel()->select(list->View()->model()->index(0, 0),
                                                   QItemSelectionModel::ClearAndSelect);
        auto& delegate = static_cast<TQORDataListDelegate&>(*list->View()->itemDelegate());
        const QSize size(list->View()->viewport()->width(), 100);
        const auto draw = [&] { return delegate.RowPicture(*row, size, 1, c.Selected).toImage(); };
        const TQORDataListDelegate::TDrawings before = TQORDataListDelegate::Drawings();
        const QImage spinner = draw();
        EXPECT_EQ(draw(), spinner);
        const quint32 picture = row->PictureRevision();
        row->fCarsData->Picture() = JpegPicture(QColor(0xFF30A030));
        row->UpdatePicture();
        ASSERT_TRUE(qortest::WaitFor(
            [&] { return row->PictureRevision() != picture && !list->View()->Painter().Pictures().IsDecoding(); }));
        const QImage mended = draw();
        EXPECT_EQ(TQORDataListDelegate::Drawings().Whole - before.Whole, 1u);
        EXPECT_GE(TQORDataListDelegate::Drawings().Mended - before.Mended, 1u);
        EXPECT_NE(mended, spinner);
        qortest::Screenshot(*list, QStringLiteral("picture_mended_%1").arg(int(&c - cases)));
        row->Touch();
        EXPECT_EQ(mended, draw());
    }
}

// The hub's way: hits arrive at the top now and then, each one's picture a
// little later, while the user looks at the top of the list or further
// down. Rows whose picture came a while ago show it, not the spinner.
class PicturesArriving : public ::testing::TestWithParam<int> {};

TEST_P(PicturesArriving, RowsArrivingAtTheTopShowTheirPictures)
{
    const QColor colour(0xFF30A030);
    const int scroll = GetParam();
    auto list = MakeCarList(1000, 600);
    const auto arrive = [&](int AIndex) {
        auto car = MakeCar(AIndex);
        car->PicURL = QStringLiteral("https://pictures.example/%1.jpg").arg(AIndex);
        std::vector<std::unique_ptr<TDataEntry>> cars;
        cars.push_back(std::move(car));
        list->AddDataEntries(std::move(cars), dmCars);
    };
    const auto pictureOf = [&](int AIndex) {
        TQORDataListItem* item = list->Items().ItemByID(QStringLiteral("car%1").arg(AIndex));
        ASSERT_TRUE(item && item->TagObject());
        item->TagObject()->fCarsData->Picture() = JpegPicture(colour);
        item->TagObject()->UpdatePicture();
    };
    constexpr int Seeded = 12, Rounds = 6;
    for (int i = 0; i < Seeded; ++i) {
        arrive(i);
        pictureOf(i);
    }
    qortest::Screenshot(*list, QStringLiteral("pictures_arriving"));
    list->View()->verticalScrollBar()->setValue(scroll);
    // Every row shown but the newest hit at the top shows its picture, not
    // the spinner.
    QImage shot;
    const auto rowsAtY = [&] {
        QList<int> ys;
        const int offset = list->View()->verticalScrollBar()->value() % 100;
        for (int y = 100 - offset; y + 100 <= shot.height(); y += 100)
            ys << y;
        return ys;
    };
    const auto shows = [&](int AY) { return qortest::ColourShare(shot, QRect(14, AY + 29, 96, 60), colour, 24) > 0.95; };
    const auto allShown = [&] {
        // Painted as a screen would, which starts the decoding.
        shot = qortest::Screenshot(*list, QStringLiteral("pictures_arriving"));
        const QList<int> ys = rowsAtY();
        return std::all_of(ys.cbegin(), ys.cend(), shows);
    };
    for (int i = Seeded; i < Seeded + Rounds; ++i) {
        arrive(i);
        pictureOf(i - 1);
        EXPECT_TRUE(qortest::WaitFor(allShown, 10000)) << "round " << i;
    }
    for (const int y : rowsAtY())
        EXPECT_GT(qortest::ColourShare(shot, QRect(14, y + 29, 96, 60), colour, 24), 0.95) << "row at " << y;
}

INSTANTIATE_TEST_SUITE_P(Places, PicturesArriving, ::testing::Values(0, 250));

}  // namespace
