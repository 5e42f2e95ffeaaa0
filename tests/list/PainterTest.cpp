// The row painter's objects, texts and layout, without a list on screen.

#include "ListFixtures.h"
#include "Screenshot.h"
#include "QOR.Defines.Data.Camper.h"
#include "qordatalist_checks.h"
#include "qordatalist_language.h"
#include "qordatalist_rowdraw.h"
#include "qordatalist_skins.h"

#include <gtest/gtest.h>

#include <QPaintEngine>
#include <QPainter>

using namespace listtest;

namespace {

TEST(Painter, PricesGroupThousands)
{
    struct TCase {
        double Value;
        const char* Text;
    };
    for (const TCase c : {TCase{0, "0"}, TCase{999, "999"}, TCase{1000, "1.000"}, TCase{1234567, "1.234.567"},
                          TCase{12345.5, "12.345,5"}, TCase{12345.55, "12.345,55"}})
        EXPECT_EQ(TDataPainter::FormatCostsText(c.Value), QString::fromUtf8(c.Text)) << c.Value;
    // The blanks around the word survive, so the text overload does not trim what it cannot group.
    EXPECT_EQ(TDataPainter::GroupThousands(QStringLiteral(" beliebig ")), " beliebig ");
    EXPECT_EQ(TDataPainter::GroupThousands(QStringLiteral("-")), "-");
    // Dots already in a text don't count as a decimal point. They are dropped and the digits
    // grouped again from the right: "1.2345" is read as 12345 and becomes "12.345".
    EXPECT_EQ(TDataPainter::GroupThousands(QStringLiteral("1.2345")), "12.345");
}

// Keeps a row and the item painted from it alive together. Row owns the offer through fCarsData,
// but only points to its texts.
struct TBuilt {
    TQORDataEntry Row;
    TQORDataListViewItem Item;
};

// Takes the offer over, so a caller sets its fields before the call; afterwards its own pointer is
// null and the offer is reached through the returned Row. DoPaint gets no canvas here: it fills
// the item with objects, and a test that needs the drawn head or data passes the result on to
// Render.
std::unique_ptr<TBuilt> Build(std::unique_ptr<TDataEntry> AOffer, TDataMode AMode = dmCars)
{
    // Static because Row.Translation keeps the bare address after Build returns. The object is
    // shared by the rows built here, so a test that wants other words points its row at another
    // object instead of changing this one.
    static TQORDataListLanguage texts = [] {
        TQORDataListLanguage t;
        SetFormTexts(t);
        t.Lang = QStringLiteral("Deutsch");
        return t;
    }();
    auto built = std::make_unique<TBuilt>();
    built->Row.Translation = &texts;
    built->Row.fCarsData = std::move(AOffer);
    built->Row.InitCheckEntries(AMode);
    TDataPainter painter;
    TQORPainterView view;
    // The tests pass the same 1000 to Bounds(), which places objects that hang on the right edge.
    view.Width = 1000;
    // Parking is the one button switched on here; OfferRowObjects relies on that when it expects
    // BtnPark visible and BtnCall hidden.
    view.ShowParking = true;
    painter.DoPaint(built->Item, AMode, vmQOR, view, built->Row, false, false);
    return built;
}

TEST(Painter, OfferRowObjects)
{
    auto car = MakeCar(1);  // private, marketplace 1
    // One entry is enough to bring up BtnPriceHistory; the second offer below has none and gets no
    // such object.
    car->PriceHistory.Add(20000, 46000);
    auto built = Build(std::move(car));
    const TQORDataListViewItem& item = built->Item;
    EXPECT_EQ(item.Find(QStringLiteral("PriceData"))->Text, "10.750 €");
    EXPECT_EQ(item.Find(QStringLiteral("PhoneData"))->Text, "Tel.: +49 (0)221123451");
    EXPECT_EQ(item.Find(QStringLiteral("DistanceData"))->Text, "13 km");
    EXPECT_EQ(item.Find(QStringLiteral("CityZipData"))->Text, "50671 Köln");
    EXPECT_NE(item.Find(QStringLiteral("PriceCheck")), nullptr);
    EXPECT_EQ(item.Find(QStringLiteral("OfferorData")), nullptr);
    EXPECT_TRUE(item.Find(QStringLiteral("BtnPriceHistory"))->HitTest);
    EXPECT_EQ(item.Find(QStringLiteral("MPPic"))->Bounds(1000).left(), 920);
    // Places at the right are counted from the row's width: 1000 - 80 = 920 for the call button
    // and the marketplace box, 1000 - 30 = 970 for delete.
    EXPECT_EQ(item.Find(QStringLiteral("BtnCall"))->Bounds(1000).left(), 920);
    // A button that is switched off stays in the item with its place and is only marked invisible,
    // so Find() still returns it.
    EXPECT_FALSE(item.Find(QStringLiteral("BtnCall"))->Visible);
    EXPECT_TRUE(item.Find(QStringLiteral("BtnPark"))->Visible);
    EXPECT_EQ(item.Find(QStringLiteral("BtnDelete"))->Bounds(1000).left(), 970);
    auto dealer = MakeCar(2);
    dealer->Telephone.clear();
    dealer->fMarketplace = 14;
    auto plain = Build(std::move(dealer));
    EXPECT_EQ(plain->Item.Find(QStringLiteral("OfferorData"))->Text, "Händler");
    // Without a number the phone object remains and holds a single blank, unlike PriceCheck and
    // BtnPriceHistory, which are absent from this item.
    EXPECT_EQ(plain->Item.Find(QStringLiteral("PhoneData"))->Text, " ");
    EXPECT_EQ(plain->Item.Find(QStringLiteral("PriceCheck")), nullptr);
    EXPECT_EQ(plain->Item.Find(QStringLiteral("BtnPriceHistory")), nullptr);
}

TEST(Painter, EveryOfferRowHasAMarketplaceBox)
{
    // The feed's codes, those only stored offers carry, and one nobody knows.
    const QImage plainMark = MarketplaceLogoPicture(99).toImage();
    // A null reference would differ from any real mark, and the comparison at the end of the loop
    // would then prove nothing for the known codes.
    ASSERT_FALSE(plainMark.isNull());
    for (const int code : {1, 2, 3, 4, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17, 100, 99}) {
        auto car = MakeCar(2);
        car->CarLabel = QStringLiteral("BMW 523 Hybrid");
        car->fMarketplace = TMarketPlaces(code);
        auto built = Build(std::move(car));
        const TRowObject* box = built->Item.Find(QStringLiteral("MPPic"));
        // Stops the test here, since the next lines dereference the box.
        ASSERT_TRUE(box) << "code " << code;
        EXPECT_FALSE(box->Bitmap.isNull()) << "code " << code;
        // The box keeps its 72 x 36 size whichever mark it holds, the plain one included.
        EXPECT_EQ(box->Bounds(1000).size(), QSizeF(72, 36)) << "code " << code;
        // The marketplaces listings come from have a mark of their own.
        EXPECT_EQ(box->Bitmap.toImage() != plainMark, code != 100 && code != 99) << "code " << code;
    }
}

// Renders the head and data of an offer row and hands back its item.
TQORDataListViewItem& Render(TBuilt& ABuilt, bool ASelected = false)
{
    // The pixels are thrown away; callers look only at what drawing changed in the item. The image
    // is declared before its painter so that the painter is destroyed first, as a QPainter must
    // end before its device goes.
    QImage image(1000, 100, QImage::Format_ARGB32);
    QPainter canvas(&image);
    TDataPainter painter;
    TQORPainterView view;
    view.Width = 1000;
    // The area ends at 270 + 650 = 920, where the marketplace box begins at this width.
    const QRectF main(270, 22, 650, 40);
    painter.DrawHead(canvas, ABuilt.Item, view, ABuilt.Row, main, pdtLight, ASelected);
    painter.DrawItemData(canvas, ABuilt.Item, view, ABuilt.Row, main, pdtLight);
    // The reference points into ABuilt and is valid only as long as that object lives.
    return ABuilt.Item;
}

TEST(Painter, ALongPlaceEndsBeforeTheFeatureColumns)
{
    auto car = MakeCar(1);
    car->City = QStringLiteral("Hohenstein-Ernstthal Oberlungwitz am Sachsenring");
    auto built = Build(std::move(car));
    QImage image(1000, 100, QImage::Format_ARGB32);
    // A new QImage has undefined content, so without the fill the pixel comparison below could
    // meet random colours.
    image.fill(Qt::white);
    QPainter canvas(&image);
    TQORRowRender render;
    render.View.Width = 1000;
    render.Size = image.size();
    DrawRowItem(canvas, built->Item, render);
    // The painter has to be finished before the image is read.
    canvas.end();
    // The place ends in "…" within its column: nothing is drawn at the
    // column's edge or beyond it, where a cut letter would stand.
    const QRectF place = built->Item.Find(QStringLiteral("CityZipData"))->Bounds(1000);
    // The reference pixel lies inside the block scanned below, so the theme's colour need not be
    // known: if a letter reached into the block, its pixels and the background could not both
    // equal the sample.
    const QColor background = image.pixelColor(int(place.right()) + 2, int(place.top()) + 1);
    for (int y = int(place.top()); y < int(place.bottom()); ++y)
        for (int x = int(place.right()) - 2; x < int(place.right()) + 30; ++x)
            ASSERT_EQ(image.pixelColor(x, y), background) << x << "," << y;
}

// A paint device that keeps where each run of text and each picture went.
class TRecordingEngine : public QPaintEngine {
public:
    struct TText {
        QString Text;
        QRectF Rect;
    };
    std::vector<TText> Texts;
    std::vector<QRectF> Pictures;

    // With all features claimed, QPainter passes text and pictures on instead of emulating them.
    // It also leaves the transformation to the engine, which is why the engine tracks it and maps
    // the rectangles itself.
    TRecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // A painter whose engine returns false here does not become active and would draw nothing.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState& AState) override
    {
        // The state carries a new transformation only when its dirty flag is set; otherwise the
        // last one stays in force.
        if (AState.state() & DirtyTransform)
            FTransform = AState.transform();
    }
    // Images arrive here too, because the base class turns drawImage() into a pixmap call.
    void drawPixmap(const QRectF& ARect, const QPixmap&, const QRectF&) override
    {
        Pictures.push_back(FTransform.mapRect(ARect));
    }
    void drawTextItem(const QPointF& APoint, const QTextItem& AItem) override
    {
        // APoint is on the baseline, so the box starts one ascent above it. With a baseline at 30,
        // an ascent of 12 and a descent of 3 it spans 18 to 33.
        const QRectF rect(APoint.x(), APoint.y() - AItem.ascent(), AItem.width(), AItem.ascent() + AItem.descent());
        Texts.push_back({AItem.text(), FTransform.mapRect(rect)});
    }
    // Shapes are not recorded, but the overrides must exist: the base versions warn or call
    // themselves when an engine claims these features without implementing them.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}

private:
    QTransform FTransform;
};

class TRecordingDevice : public QPaintDevice {
public:
    explicit TRecordingDevice(const QSize& ASize) : FLike(ASize, QImage::Format_ARGB32) {}
    QPaintEngine* paintEngine() const override { return &Engine; }
    // Mutable because paintEngine() is const in Qt's interface yet has to hand out a pointer the
    // painter can change.
    mutable TRecordingEngine Engine;

protected:
    // The metrics of an image of the row's size, so that text is laid out
    // as on the row's picture.
    int metric(PaintDeviceMetric AMetric) const override
    {
        // Converts dots per metre to dots per inch: 3780 * 0.0254 = 96.012, which the DPI metrics
        // round to 96.
        const double dpiX = FLike.dotsPerMeterX() * 0.0254, dpiY = FLike.dotsPerMeterY() * 0.0254;
        switch (AMetric) {
        case PdmWidth: return FLike.width();
        case PdmHeight: return FLike.height();
        case PdmWidthMM: return qRound(FLike.width() * 25.4 / dpiX);
        case PdmHeightMM: return qRound(FLike.height() * 25.4 / dpiY);
        case PdmNumColors: return 0x7FFFFFFF;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX: return qRound(dpiX);
        case PdmDpiY:
        case PdmPhysicalDpiY: return qRound(dpiY);
        case PdmDevicePixelRatio: return 1;
        // Qt divides this metric by the same scale, so returning the scale itself means a ratio of
        // exactly 1.
        case PdmDevicePixelRatioScaled: return qRound(devicePixelRatioFScale());
        default: return 0;
        }
    }

private:
    QImage FLike;
};

// The German row texts, as the program sets them.
TQORDataListLanguage* GermanTexts()
{
    // Static for the same reason as in Build: rows keep the address, and it must stay valid after
    // the call.
    static TQORDataListLanguage texts = [] {
        TQORDataListLanguage t;
        SetFormTexts(t);
        t.Lang = QStringLiteral("Deutsch");
        return t;
    }();
    return &texts;
}

// A car row of its own objects, drawn AWidth wide: the texts and pictures painted.
struct TPainted {
    std::vector<TRecordingEngine::TText> Texts;
    std::vector<QRectF> Pictures;
};
// Works in two steps: DoPaint lays the objects out in the row's own drawn item, then RenderRow
// paints that item on the recording device. Afterwards ARow.Drawn() describes the same painting as
// the returned lists. The painter comes from the caller so that one can be reused over several
// rows.
TPainted PaintRow(TDataPainter& APainter, TQORDataEntry& ARow, int AWidth, bool AEveryButton)
{
    TQORRowRender render;
    render.View.Width = AWidth;
    // Without AEveryButton the view keeps its default switches.
    if (AEveryButton) {
        render.View.ShowDelete = render.View.ShowParking = render.View.ShowTelephone = true;
        render.View.ShowComment = render.View.ShowPrint = true;
    }
    render.View.BitmapContainer = &CheckBitmaps();
    render.Size = QSize(AWidth, 100);
    APainter.DoPaint(ARow.MakeDrawn(), dmCars, vmQOR, render.View, ARow, false, false);
    TRecordingDevice device(render.Size);
    {
        // The inner block ends the painter while the device still exists and before its lists are
        // copied out.
        QPainter canvas(&device);
        RenderRow(canvas, ARow, APainter, render);
    }
    return {device.Engine.Texts, device.Engine.Pictures};
}

// A car row with long feature values, at the walk's and smaller list widths,
// with every row button shown: each painted text stays inside the row and
// off every picture on it (the marketplace's badge, the buttons), and a
// text cut to its room ends in "…".
TEST(Painter, TextsStayOffTheBadgeAndInsideTheRow)
{
    // Labels are painted apart from their values, so "Farbe: " and "Schwarz Metallic" are two
    // entries in the list of whole texts.
    const QStringList labels = {"EZ: ", "KM: ", "Farbe: ", "KW: ", "Aufbau: ", "Kraftstoff: ", "Getriebe: "};
    bool cutSeen = false;
    for (const int width : {520, 640, 760, 880, 1000, 1150}) {
        auto car = MakeCar(1);  // marketplace 1: a badge
        car->Kilometer = QStringLiteral("112.000 km");
        car->Color = QStringLiteral("Schwarz Metallic");
        car->Power = QStringLiteral("110 (150 PS)");
        car->Build = QStringLiteral("Sportwagen/Coupé");
        car->Gear = QStringLiteral("Schaltgetriebe");
        QStringList whole = labels;
        // The values are copied now because the offer moves into the row a few lines below.
        whole << car->ConstructionYear << car->Kilometer << car->Color << car->Power << car->Build << car->Fuel
              << car->Gear;
        TQORDataEntry row;
        row.Translation = GermanTexts();
        row.fCarsData = std::move(car);
        row.InitCheckEntries(dmCars);
        for (const TCheckEntry& entry : row.CheckEntries)
            whole << entry.Text;
        TDataPainter painter;
        const TPainted painted = PaintRow(painter, row, width, true);
        // The row has drawn objects only after PaintRow, so their texts join the list here.
        for (const TRowObject& object : row.Drawn()->Objects)
            if (object.Kind == TRowObjectKind::Text)
                whole << object.Text;
        ASSERT_FALSE(painted.Texts.empty());
        const TRowObject* badge = row.Drawn()->Find(QStringLiteral("MPPic"));
        ASSERT_TRUE(badge && !badge->Bitmap.isNull());
        for (const TRecordingEngine::TText& text : painted.Texts) {
            const std::string what = QStringLiteral("%1 px: \"%2\" at %3..%4")
                                         .arg(width)
                                         .arg(text.Text)
                                         .arg(text.Rect.left())
                                         .arg(text.Rect.right())
                                         .toStdString();
            EXPECT_GE(text.Rect.left(), 0) << what;
            EXPECT_LE(text.Rect.right(), width) << what;
            // QRectF::intersects() is false for boxes that merely share an edge, so a text may end
            // exactly where the badge starts.
            EXPECT_FALSE(text.Rect.intersects(badge->Bounds(width))) << what << " runs under the badge";
            for (const QRectF& picture : painted.Pictures)
                EXPECT_FALSE(text.Rect.intersects(picture)) << what << " runs under a picture at " << picture.left();
            if (whole.contains(text.Text))
                continue;
            // Not a whole text: a cut one, its start kept and "…" behind it.
            ASSERT_TRUE(text.Text.endsWith(QChar(0x2026))) << what;
            // A cut "Schwarz Met…" leaves "Schwarz Met", which has to be the start of one of the
            // whole texts.
            const QString kept = text.Text.chopped(1);
            EXPECT_TRUE(std::any_of(whole.begin(), whole.end(), [&](const QString& W) { return W.startsWith(kept); }))
                << what;
            cutSeen = true;
        }
    }
    // The narrow rows cut something.
    EXPECT_TRUE(cutSeen);
}

// A painter that drew rows before cuts and places a row's texts as a new
// one does: the widths it keeps from row to row change nothing.
TEST(Painter, TextsOfARowDoNotDependOnTheRowsBefore)
{
    auto car = MakeCar(1);
    car->Color = QStringLiteral("Schwarz Metallic");
    car->Build = QStringLiteral("Sportwagen/Coupé");
    TQORDataEntry row;
    row.Translation = GermanTexts();
    row.fCarsData = std::move(car);
    row.InitCheckEntries(dmCars);
    // Turns a painting into one string per text, with place and width, so that comparing two lists
    // also compares the order of painting.
    const auto paint = [&](TDataPainter& APainter, int AWidth) {
        QStringList painted;
        for (const TRecordingEngine::TText& text : PaintRow(APainter, row, AWidth, false).Texts)
            painted << QStringLiteral("%1 @%2,%3 w%4").arg(text.Text).arg(text.Rect.left()).arg(text.Rect.top()).arg(text.Rect.width());
        return painted;
    };
    TDataPainter kept;
    // The widths go from wide to narrow and back, and two of them return, so a measure kept from a
    // wider or a narrower row would show. In the first round both painters are new and must agree
    // anyway.
    for (const int width : {1150, 520, 760, 1150, 520}) {
        TDataPainter fresh;
        EXPECT_EQ(paint(kept, width), paint(fresh, width)) << width << " px";
    }
}

TEST(Painter, HeadTitleDateAndBadge)
{
    auto car = MakeCar(3);
    auto built = Build(std::move(car));
    TQORDataListViewItem& item = Render(*built);
    // The badge takes 38 pixels before the title: 42 with it, 4 without it in the second half.
    EXPECT_EQ(item.Find(QStringLiteral("Title"))->X, 42);
    EXPECT_TRUE(item.Find(QStringLiteral("NewBadge"))->Visible);
    EXPECT_EQ(item.Find(QStringLiteral("Date"))->Text, "19.12.2026 09:03:05");
    // An upper limit, 1000 - 2 - 120 = 878, because a wider font moves the date further left.
    EXPECT_LE(item.Find(QStringLiteral("Date"))->X, 1000 - 2 - 120);
    // A parked offer listed at midnight: no badge, the date alone further right.
    auto parked = MakeCar(4);
    parked->IsParked = true;
    // A time of exactly midnight counts as no time, so only the day is printed.
    parked->Date = qor::EncodeDateTime(2026, 12, 19);
    auto second = Build(std::move(parked));
    TQORDataListViewItem& other = Render(*second);
    EXPECT_EQ(other.Find(QStringLiteral("Title"))->X, 4);
    EXPECT_FALSE(other.Find(QStringLiteral("NewBadge"))->Visible);
    EXPECT_EQ(other.Find(QStringLiteral("Date"))->Text, "19.12.2026");
    // At most (W - 2) - 65, further left only where the font would leave the row.
    EXPECT_LE(other.Find(QStringLiteral("Date"))->X, 1000 - 2 - 65);
    EXPECT_GT(other.Find(QStringLiteral("Date"))->X, item.Find(QStringLiteral("Date"))->X);
}

TEST(Painter, DeletedRowsAreMarkedAndLayeredOnce)
{
    auto car = MakeCar(5);
    car->IsDeleted = true;
    auto built = Build(std::move(car));
    // The item is drawn twice on purpose. The second pass must find the layer of the first and
    // must not put the "GELÖSCHT!" prefix in front of the title again.
    Render(*built);
    TQORDataListViewItem& item = Render(*built);
    EXPECT_EQ(item.Find(QStringLiteral("Title"))->Text, "GELÖSCHT! Volkswagen Golf 5 1.4 TSI");
    EXPECT_EQ(std::count_if(item.Objects.begin(), item.Objects.end(),
                            [](const TRowObject& O) { return O.ID == QLatin1String("DeletedLayer"); }),
              1);
    EXPECT_EQ(item.Find(QStringLiteral("BaseHeader"))->Color, ListSkin(pdtLight).BaseHeaderColorDeleted);
    auto english = MakeCar(6);
    english->IsDeleted = true;
    auto other = Build(std::move(english));
    // Texts without Lang set to "Deutsch" lead to the English prefix. They are attached after
    // Build, which shows that the prefix is chosen when the head is drawn.
    TQORDataListLanguage texts;
    other->Row.Translation = &texts;
    TQORDataListViewItem& selected = Render(*other, true);
    EXPECT_EQ(selected.Find(QStringLiteral("Title"))->Text, "DELETED! Volkswagen Golf 6 1.4 TSI");
    // Selection wins over deletion: the layer is left out and the head takes the selected colour,
    // while the title keeps its prefix.
    EXPECT_EQ(selected.Find(QStringLiteral("DeletedLayer")), nullptr);
    EXPECT_EQ(selected.Find(QStringLiteral("BaseHeader"))->Color, ListSkin(pdtLight).BaseHeaderColorSelected);
}

TEST(Painter, OldPriceShownFromHistoryOrOldCosts)
{
    struct TCase {
        double OldCosts;
        bool History;
        bool Changed;
        const char* Old;  // nullptr: hidden
    };
    // The old price needs a history. OldCosts, if set, then goes before the history's own price:
    // 14000 with a 12000 entry shows "(14.000 €)", and 12000 is shown only when OldCosts is 0.
    // OldCosts without a history shows nothing.
    for (const TCase c : {TCase{0, false, true, nullptr}, TCase{0, true, false, "(12.000 €)"},
                          TCase{14000, true, false, "(14.000 €)"}, TCase{14000, false, false, nullptr}}) {
        auto car = MakeCar(2);
        car->OldCosts = c.OldCosts;
        if (c.History)
            car->PriceHistory.Add(12000, 46000);
        auto built = Build(std::move(car));
        // The flag belongs to the row, not to the offer, and is set before Render reads it.
        built->Row.CostsChanged = c.Changed;
        TQORDataListViewItem& item = Render(*built);
        const TRowObject* price = item.Find(QStringLiteral("PriceData"));
        // The new price is red in all four cases, even where the flag, the history or OldCosts is
        // the only sign of a change.
        EXPECT_EQ(price->Color, 0xFFFF0000u);
        EXPECT_EQ(price->FontSize, 12);
        const TRowObject* old = item.Find(QStringLiteral("PriceDataOld"));
        // The object for the old price exists in all cases; Visible alone decides whether it is
        // shown.
        ASSERT_NE(old, nullptr);
        EXPECT_EQ(old->Visible, c.Old != nullptr);
        if (c.Old) {
            EXPECT_EQ(old->Text, QString::fromUtf8(c.Old));
        }
    }
}

TEST(Painter, CheckEntriesByClass)
{
    TQORDataListLanguage texts;
    SetFormTexts(texts);
    auto car = MakeCar(0);
    const auto entries = BuildCheckEntries(*car, dmCars, texts);
    ASSERT_EQ(entries.size(), 12u);
    EXPECT_EQ(entries[0].Text, "Klima");
    // The entries are found by position, so adding or moving one shifts the break and the indexes
    // checked here.
    EXPECT_TRUE(entries[5].DoBreak);
    EXPECT_EQ(entries[6].Text, "Alufelgen");
    EXPECT_EQ(entries[7].Text, "Allrad");
    EXPECT_EQ(entries[11].Text, "Sportpaket");
    // Stock search of marketplace 1: the accident flag cannot be told.
    car->fMarketplace = 1;
    car->IsCrashCar = true;
    const auto parallel = BuildCheckEntries(*car, dmParallel, texts);
    EXPECT_TRUE(parallel[8].Disabled);
    // The offer says it is an accident car, yet a disabled entry stays unchecked: the mode and the
    // marketplace go before the data.
    EXPECT_FALSE(parallel[8].Checked);
    EXPECT_EQ(std::count_if(parallel.begin(), parallel.end(), [](const TCheckEntry& E) { return E.Disabled; }), 1);
    TCamperDataEntry camper;
    camper.HasTempomat = true;
    texts.Lang = QStringLiteral("English");
    const auto camperEntries = BuildCheckEntries(camper, dmCars, texts);
    ASSERT_EQ(camperEntries.size(), 13u);
    EXPECT_EQ(camperEntries[5].Text, "Tempo.");
    EXPECT_TRUE(camperEntries[5].Checked);
    // A camper has entries in car mode only, of the three modes tried here; the others give an
    // empty list, not disabled entries.
    EXPECT_TRUE(BuildCheckEntries(camper, dmParallel, texts).empty());
    EXPECT_TRUE(BuildCheckEntries(camper, dmSearches, texts).empty());
}

TEST(Painter, FormTextsAreTheRightWords)
{
    TQORDataListLanguage texts;
    SetFormTexts(texts);
    // CheckEntriesByClass expects the first two words in its entries, so a change of wording has
    // to be made in both tests.
    EXPECT_EQ(texts.AluWheels, "Alufelgen");
    EXPECT_EQ(texts.AllWheel, "Allrad");
    EXPECT_EQ(texts.AuxiliaryHeating, "Standheizung");
    EXPECT_EQ(texts.Manual, "Manuell");
    EXPECT_EQ(texts.Axes, "Achsen");
    // SetFormTexts leaves this one empty.
    EXPECT_TRUE(texts.Liftgate.isEmpty());
}

TEST(Painter, MaskSummaries)
{
    struct TCase {
        const char* Postal;
        const char* CostsFrom;
        const char* CostsTo;
        const char* Summary;
    };
    // "beliebig" at both ends counts as no price limit, but next to a real limit it is printed as
    // it stands. The radius is set in all cases and appears only together with a postal code.
    for (const TCase c : {TCase{"", "", "", ""}, TCase{"", "beliebig", "beliebig", ""},
                          TCase{"50667", "", "", "Umkreis 25 um 50667"},
                          TCase{"", "1000", "beliebig", "Preis von 1000 bis beliebig"}}) {
        TQORDataEntry row;
        auto mask = std::make_unique<TKFZSearchEntry>();
        mask->PostalCode = QString::fromUtf8(c.Postal);
        mask->PostalRadius = QStringLiteral("25");
        mask->CostsFrom = QString::fromUtf8(c.CostsFrom);
        mask->CostsTo = QString::fromUtf8(c.CostsTo);
        row.fSearchesData = std::move(mask);
        TQORDataListViewItem item;
        // The summary is made by DoPaint itself, so no canvas is needed, and neither a translation
        // nor a filled view is set for it.
        TDataPainter().DoPaint(item, dmSearches, vmQORSearches, {}, row, false, false);
        EXPECT_EQ(item.SubTitle, QString::fromUtf8(c.Summary));
        EXPECT_NE(item.Find(QStringLiteral("DirectcallEnable")), nullptr);
    }
}

}  // namespace

namespace {

// Every text colour of the rows reads at 4.5:1 on each background a row
// draws it on, in both themes.
TEST(Painter, RowTextsReadOnTheirBackgrounds)
{
    for (TQORDataListTheme theme : {pdtLight, pdtDark}) {
        const TQORListSkin& skin = ListSkin(theme);
        const TQORListColours& colours = ListColours(theme);
        struct TPair {
            const char* Name;
            TAlphaColor Text, Ground;
        };
        // Head band: title and date; body: data, distance; mask rows: name
        // and summary on both row colours.
        const TPair pairs[] = {{"title on head", skin.GeneralTextColor, skin.BaseHeaderColor},
                               {"data on body", skin.GeneralDataColor, colours.Background},
                               {"distance on body", skin.GeneralTextColor3, colours.Background},
                               {"mask name", colours.Title, colours.Background},
                               {"mask summary", colours.SubTitle, colours.Background},
                               {"mask summary, other row", colours.SubTitle, colours.Alternating}};
        // The pairs use EXPECT, so one run reports all that are too weak, with theme and name.
        // 4.5:1 is the WCAG AA minimum for text of normal size.
        for (const TPair& p : pairs)
            EXPECT_GE(qortest::ContrastRatio(QColor::fromRgba(p.Text), QColor::fromRgba(p.Ground)), 4.5)
                << (theme == pdtDark ? "dark " : "light ") << p.Name;
    }
}

}  // namespace
