/*
 * Turns list entries into row objects and paints what does not fit that form. DoPaint comes first:
 * it stores the scale and builds an offer or a search row from objects, the ones needed later
 * carrying an ID. At render time DrawHead and DrawItemData find those objects by ID and update
 * them to the theme and the current data, while DrawMainData, DrawCheckData and DrawVehiclePicture
 * paint straight onto the canvas. Images, text widths and vehicle pictures are cached between
 * rows.
 */
#include "datapainter_fmx.h"

#include "QOR.Defines.Data.DetailPage.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Platform.Format.h"
#include "QOR.Utils.Misc.h"
#include "qordatalist_skins.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// One label and value pair of the vehicle data, and the lines of them.
using TPair = std::pair<const char*, QString>;
using TLines = std::vector<std::vector<TPair>>;

// A template, because the offer classes are only required to have members of these names. The
// labels carry their own colon and space, so a value is drawn directly behind its label.
template <class T>
std::vector<TPair> CarLine1(const T& O)
{
    return {{"EZ: ", O.ConstructionYear}, {"KM: ", O.Kilometer}, {"Farbe: ", O.Color}, {"KW: ", O.Power}};
}

template <class T>
std::vector<TPair> CarLine2(const T& O)
{
    return {{"Aufbau: ", O.Build}, {"Kraftstoff: ", O.Fuel}, {"Getriebe: ", O.Gear}};
}

template <class T>
std::vector<TPair> TrailerLine(const T& O)
{
    return {{"EZ: ", O.ConstructionYear}, {"Achsen: ", O.Axes}, {"zGG.: ", O.TotalWeight}, {"Nutzlast: ", O.Cargo}};
}

// One overload for each offer class; the inner lists are the text lines from top to bottom, and
// DrawMainData picks the overload through VisitOffer.
TLines MainLines(const TKFZDataEntry& O) { return {CarLine1(O), CarLine2(O)}; }
TLines MainLines(const TTumbrilDataEntry& O) { return {TrailerLine(O)}; }
TLines MainLines(const TTruckSmallDataEntry& O) { return {CarLine1(O), CarLine2(O)}; }
TLines MainLines(const TTruckBigDataEntry& O)
{
    return {{{"EZ: ", O.ConstructionYear}, {"KM: ", O.Kilometer}, {"Nutzlast: ", O.TotalWeight}, {"KW: ", O.Power}},
            CarLine2(O)};
}
TLines MainLines(const TTrailerDataEntry& O) { return {TrailerLine(O)}; }
TLines MainLines(const TTractorDataEntry& O) { return {CarLine1(O), CarLine2(O)}; }
TLines MainLines(const TCamperDataEntry& O) { return {CarLine1(O), {{"Kraftstoff: ", O.Fuel}, {"Getriebe: ", O.Gear}}}; }
TLines MainLines(const TBikeDataEntry& O)
{
    return {CarLine1(O), {{"Hubraum: ", O.CA}, {"Kraftstoff: ", O.Fuel}, {"Getriebe: ", O.Gear}}};
}
TLines MainLines(const TFennimoDataEntry& O)
{
    return {{{"EZ: ", O.ConstructionYear}, {"KM: ", O.Kilometer}, {"KW: ", O.Power}}, {{"Aufbau: ", O.Build}}};
}
// Overload resolution prefers the exact class, so this one takes only offers without an overload
// of their own; they get no lines.
TLines MainLines(const TDataEntry&) { return {}; }

struct TLogo {
    TMarketPlaces Code;
    const char* Name;
    bool Scaled;
};

// Searched from the front by code. A scaled entry holds a bare name, to which GetImageWithScale
// adds the size and ".png"; an unscaled one must hold the full file name.
const TLogo Logos[] = {{1, "mobile_logo", true},
                       {2, "autoscout24_logo", true},
                       {5, "quoka_logo.png", false},
                       {6, "ebay_logo", true},
                       {10, "fahrzeugverwaltung_logo.png", false},
                       {11, "autode_logo.png", false},
                       {12, "ebaykleinanzeigen_logo", true},
                       {13, "marktde_logo.png", false},
                       {15, "truckscout24_logo", true},
                       {16, "willhabenat_logo", true},
                       {17, "gebrauchtwagenat_logo", true},
                       {3, "autobild_logo", true},
                       {4, "webmobil24_logo", true},
                       {14, "kalaydo_logo", true}};
// Every other code: a row never stands without a marketplace box.
const TLogo OtherLogo{0, "marketplace_logo", true};

// What is not set here keeps the defaults of TRowObject; callers add flags such as AnchorRight or
// HitTest afterwards.
TRowObject PlacedObject(TRowObjectKind AKind, const QString& AID, double AX, double AY, double AWidth, double AHeight)
{
    TRowObject object;
    object.Kind = AKind;
    object.ID = AID;
    object.X = AX;
    object.Y = AY;
    object.Width = AWidth;
    object.Height = AHeight;
    return object;
}

// The height of a line of text of the list's font at a pixel size.
double LineHeight(int ASize)
{
    // Measured once for each pixel size and kept while the program runs, since each text object of
    // each row asks for it.
    static QHash<int, double> heights;
    auto it = heights.constFind(ASize);
    if (it != heights.constEnd())
        return it.value();
    QFont font = QGuiApplication::font();
    font.setPixelSize(ASize);
    return heights.insert(ASize, QFontMetrics(font).height()).value();
}

// The height follows from the font size, so callers choose only the place and the width.
TRowObject TextObject(double AX, double AY, double AWidth, const QString& AText, int ASize, TAlphaColor AColor)
{
    TRowObject object = PlacedObject(TRowObjectKind::Text, {}, AX, AY, AWidth, LineHeight(ASize));
    object.Text = AText;
    object.FontSize = ASize;
    object.Color = AColor;
    return object;
}

TRowObject ImageObject(const QString& AID, double AX, double AY, double AWidth, double AHeight, const QPixmap& ABitmap)
{
    TRowObject object = PlacedObject(TRowObjectKind::Image, AID, AX, AY, AWidth, AHeight);
    object.Bitmap = ABitmap;
    return object;
}

TRowObject RectObject(const QString& AID, double AX, double AY, double AWidth, double AHeight, TAlphaColor AColor)
{
    TRowObject object = PlacedObject(TRowObjectKind::Rect, AID, AX, AY, AWidth, AHeight);
    object.Color = AColor;
    return object;
}

// Room kept between a text and a picture of the row that follows it.
constexpr double PictureGap = 4;

// Where a text that starts at ALeft on the band ATop..ABottom of a row of
// AWidth has to end: at its column's right edge ARight, or before the
// first picture of the row (marketplace badge, row buttons) in its way.
int TextEnd(const TQORDataListViewItem& AItem, double AWidth, double ALeft, double ATop, double ABottom, double ARight)
{
    double end = ARight;
    for (const TRowObject& object : AItem.Objects) {
        // Hidden buttons and images still without a bitmap take no room from the text.
        if (!object.Visible || object.Kind != TRowObjectKind::Image || object.Bitmap.isNull())
            continue;
        const QRectF bounds = object.Bounds(AWidth);
        // Touching edges do not count as overlap. With a picture from 400 to 500 and a text
        // starting at 130, the end becomes 396; the leftmost picture wins. A picture that already
        // covers ALeft gives an end before the start, which callers see as too little room.
        if (bounds.bottom() > ATop && bounds.top() < ABottom && bounds.right() > ALeft)
            end = std::min(end, bounds.left() - PictureGap);
    }
    // Rounded down so that the text does not reach into the gap: 395.5 gives 395.
    return int(std::floor(end));
}

QString SummaryRange(const QString& APrefix, const QString& AFrom, const QString& ATo)
{
    const QString any = QStringLiteral("beliebig");
    // Dropped only when both ends are empty or both are "beliebig"; a range with one end set is
    // kept. "KM von ", "0" and "50000" give "KM von 0 bis 50000, ", and the caller cuts the last
    // separator.
    if ((AFrom.isEmpty() && ATo.isEmpty()) || (AFrom == any && ATo == any))
        return {};
    return APrefix + AFrom + QStringLiteral(" bis ") + ATo + QStringLiteral(", ");
}

}  // namespace

QString RowTitleText(const TQORDataEntry& DL)
{
    const TDataEntry& offer = *DL.fCarsData;
    QString marker;
    // Without a translation the marker is English. The build and the render phase both take the
    // title from here, so the text the filter searches is the text shown.
    if (offer.IsDeleted)
        marker = DL.Translation && DL.Translation->Lang == QStringLiteral("Deutsch") ? QStringLiteral("GELÖSCHT! ")
                                                                                      : QStringLiteral("DELETED! ");
    return marker + offer.CarLabel;
}

QString RowDateText(const TDataEntry& AOffer)
{
    return qor::DateTimeToStr(AOffer.Date, GermanFormatSettings);
}

TDataPainter::TDataPainter()
{
    // The window font where the preferred family is missing.
    const QStringList families = {QStringLiteral("Helvetica Neue"), QGuiApplication::font().family()};
    FFontNormal.setFamilies(families);
    FFontNormal.setPixelSize(13);
    // Copied before bold is set, so both fonts share families and size and their texts line up.
    FFontBold = FFontNormal;
    FFontBold.setBold(true);
}

TDataPainter::~TDataPainter() = default;

QString TDataPainter::ResourcePath(const QString& AName)
{
    return TMiscUtils::GetResourcesDir() + AName;
}

const TQORBitmapContainer& CheckBitmaps()
{
    // Loaded on the first call and then shared. A QPixmap needs the running GUI application, so
    // that call must not come earlier. A file that cannot be read leaves a null pixmap, which
    // DrawCheckData skips.
    static const TQORBitmapContainer bitmaps = [] {
        TQORBitmapContainer b;
        for (const char* name : {"checked", "unchecked", "grayed"})
            b.insert(QString::fromLatin1(name),
                     QPixmap(TMiscUtils::GetResourcesDir() + QString::fromLatin1(name) + QStringLiteral(".png")));
        return b;
    }();
    return bitmaps;
}

QPixmap MarketplaceLogoPicture(TMarketPlaces ACode)
{
    // A painter of its own, so the logo comes in the scale a new painter starts with and not in
    // one set by DoPaint.
    TDataPainter painter;
    return painter.MarketplaceLogo(ACode);
}

QPixmap TDataPainter::GetImage(const QString& AFile)
{
    auto it = FImagePreloader.constFind(AFile);
    if (it != FImagePreloader.constEnd())
        return it.value();
    // A missing file is not remembered and is looked for again next time. A file that exists but
    // does not decode is cached as a null pixmap.
    if (!QFileInfo::exists(AFile))
        return {};
    QPixmap bitmap(AFile);
    FImagePreloader.insert(AFile, bitmap);
    return bitmap;
}

QPixmap TDataPainter::GetImageWithScale(const QString& AFile, bool AAutoSize, double AScale)
{
    // Only a scale of exactly 1 takes the small picture: "privat_de" becomes "privat_de_x1.png" at
    // 1 and "privat_de_x2.png" at 1.5 or 2.
    return GetImage(AFile + (AScale == 1 ? QStringLiteral("_x1") : QStringLiteral("_x2")) + QStringLiteral(".png"));
}

QString TDataPainter::GroupThousands(const QString& AText)
{
    const QString trimmed = AText.trimmed();
    // These texts stand for themselves and pass through unchanged.
    if (trimmed == QStringLiteral("beliebig") || AText == QStringLiteral("0") || AText == QStringLiteral("-"))
        return AText;
    QString text = AText;
    // Old dots go first, so a text that is already grouped comes out the same.
    text.remove(QLatin1Char('.'));
    // Groups of three in the whole part; a fraction after the comma stays.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    qsizetype end = comma < 0 ? text.size() : comma;
    const qsizetype start = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    // Works from the right, so an insertion does not shift the places still to come. "1234567,5"
    // has its comma at 7: dots go in at 4 and 1, giving "1.234.567,5". In "-123456" start is 1, so
    // the loop stops before it would put a dot right behind the sign.
    for (qsizetype at = end - 3; at > start; at -= 3)
        text.insert(at, QLatin1Char('.'));
    return text;
}

QString TDataPainter::FormatCostsText(double AValue)
{
    // The settings must give a comma as decimal sign, because GroupThousands removes every dot:
    // 12500 becomes "12.500".
    return GroupThousands(qor::FloatToStr(AValue, GermanFormatSettings));
}

// --- build phase ---------------------------------------------------------------

void TDataPainter::DoPaint(TQORDataListViewItem& AItem, TDataMode FDataMode, TViewMode FViewMode,
                           const TQORPainterView& RDL, TQORDataEntry& DL, bool EntryDeleted, bool AIsSelected)
{
    // Set before anything is built, because the image lookups of both builders and of the render
    // phase choose their file by it.
    FScale = RDL.Scale;
    // A mode whose data pointer is empty builds nothing and leaves the row as it came.
    if (FDataMode == dmCars && DL.fCarsData)
        BuildOfferRow(AItem, RDL, DL);
    else if (FDataMode == dmSearches && DL.fSearchesData)
        BuildSearchEntryRow(AItem, DL);
}

QPixmap TDataPainter::MarketplaceLogo(TMarketPlaces ACode)
{
    const auto own = std::find_if(std::begin(Logos), std::end(Logos), [&](const TLogo& L) { return L.Code == ACode; });
    // A code that is not in the table gets the neutral logo, so the caller has a picture name in
    // each case.
    const TLogo& logo = own != std::end(Logos) ? *own : OtherLogo;
    const QString name = QString::fromLatin1(logo.Name);
    return logo.Scaled ? GetImageWithScale(ResourcePath(name), false, FScale) : ResourceImage(name);
}

void TDataPainter::BuildOfferRow(TQORDataListViewItem& AItem, const TQORPainterView& RDL, TQORDataEntry& DL)
{
    const TDataEntry& O = *DL.fCarsData;
    // The build phase does not know the theme: the light colours are provisional, and DrawHead and
    // DrawItemData replace them when the row is drawn.
    const TQORListSkin& skin = ListSkin(pdtLight);
    TRowObject price = TextObject(120, 22, 150, FormatCostsText(O.Costs) + QStringLiteral(" €"), 14,
                                  DL.CostsChanged ? 0xFFFF0000 : skin.GeneralDataColor);
    // DrawItemData looks the price up by this ID to change its colour, size and text.
    price.ID = QStringLiteral("PriceData");
    price.Bold = true;
    AItem.Add(price);
    // A private seller is shown by a picture, a dealer by a text. Only the text needs an ID, since
    // it is recoloured with the theme.
    if (O.Offeror == ofPrivate) {
        AItem.Add(ImageObject(QString(), 120, 44, 48, 15,
                              GetImageWithScale(ResourcePath(QStringLiteral("privat_de")), false, FScale)));
    } else {
        TRowObject dealer = TextObject(120, 45, 150, QStringLiteral("Händler"), 12, skin.GeneralDataColor);
        dealer.ID = QStringLiteral("OfferorData");
        AItem.Add(dealer);
    }
    // Holds a place without a picture: as long as the bitmap is null, TextEnd does not let it
    // shorten a text.
    if (O.AsSearchEntryType() == sePKW && O.Offeror == ofPrivate)
        AItem.Add(ImageObject(QStringLiteral("PriceCheck"), 170, 44, 48, 15, QPixmap()));
    if (O.PriceHistory.Count() > 0) {
        const QString name = O.IsCheaper() ? QStringLiteral("price_low") : QStringLiteral("price_hight");
        // Stands left of the price: 95 plus a width of 22 ends at 117, and the price starts at
        // 120.
        TRowObject button = ImageObject(QStringLiteral("BtnPriceHistory"), 95, 22, 22, 22,
                                        GetImageWithScale(ResourcePath(name), false, FScale));
        button.HitTest = true;
        AItem.Add(button);
    }
    TRowObject place = TextObject(120, 59, 150, O.Postalcode + QLatin1Char(' ') + O.City, 11, skin.GeneralDataColor);
    place.ID = QStringLiteral("CityZipData");
    // A long place ends in "…" before the feature columns.
    place.Trimming = true;
    AItem.Add(place);
    // first() must not be called on an empty list, so an offer without a number gets a blank.
    const QString phoneText = O.Telephone.isEmpty() ? QStringLiteral(" ") : PhoneText(O.Telephone.first());
    TRowObject phone = TextObject(120, 71, 150, phoneText, 11, skin.GeneralTextColor2);
    phone.ID = QStringLiteral("PhoneData");
    AItem.Add(phone);
    TRowObject distance =
        TextObject(120, 84, 150, QString::number(O.Distance) + QStringLiteral(" km"), 10, skin.GeneralTextColor3);
    distance.ID = QStringLiteral("DistanceData");
    distance.Italic = true;
    AItem.Add(distance);
    TRowObject mp = ImageObject(QStringLiteral("MPPic"), 80, 23, 72, 36, MarketplaceLogo(O.fMarketplace));
    // Keeps its distance to the right edge when the row gets wider. TextEnd counts it as an
    // obstacle for the vehicle data.
    mp.AnchorRight = true;
    AItem.Add(mp);
    DrawEntryButtons(AItem, RDL);
    // Zero stands for no highlight.
    AItem.IndicatorColor = O.HighlightVehicle ? O.HighlightColor : 0;
    // The head texts, so that the filter finds rows that were never drawn.
    TRowObject title = TextObject(4, 1, 0, RowTitleText(DL), 14, skin.GeneralTextColor);
    // Width 0 is provisional; DrawHead sets place, width and style by this ID.
    title.ID = QStringLiteral("Title");
    AItem.Add(title);
}

void TDataPainter::DrawEntryButtons(TQORDataListViewItem& AItem, const TQORPainterView& RDL)
{
    struct TButton {
        const char* ID;
        const char* Picture;
        double X;
        bool Shown;
    };
    // X is counted from the right edge, so a larger value stands further left. The order matters,
    // as the loop hands the next free place from one button to the one after it.
    const TButton buttons[] = {{"BtnDelete", "entrydel_normal", 30, RDL.ShowDelete},
                               {"BtnPark", "entrypark_normal", 55, RDL.ShowParking},
                               {"BtnCall", "entrytel_normal", 80, RDL.ShowTelephone},
                               {"BtnComment", "entrycomment_normal", 105, RDL.ShowComment},
                               {"BtnPrint", "entryprint_normal", 130, RDL.ShowPrint}};
    // The comment and print buttons of a parked row close up to the right,
    // where the park and call buttons of an offer row stand.
    double next = 30;
    for (const TButton& b : buttons) {
        // Applies to comment and print alone, whose X is above 80. With only delete, comment and
        // print shown, delete takes 30, comment 55 and print 80. With the first three shown, next
        // is 105 and comment keeps its usual place.
        const bool packed = b.X > 80 && b.Shown;
        const double x = packed ? next : b.X;
        if (b.Shown)
            next = x + 25;
        TRowObject button = ImageObject(QString::fromLatin1(b.ID), x, 70, 24, 24,
                                        GetImageWithScale(ResourcePath(QString::fromLatin1(b.Picture)), false, FScale));
        button.AnchorRight = true;
        button.HitTest = true;
        // A hidden button is added as well, so the row holds the same IDs whatever is shown.
        button.Visible = b.Shown;
        AItem.Add(button);
    }
}

void TDataPainter::BuildSearchEntryRow(TQORDataListViewItem& AItem, TQORDataEntry& DL)
{
    const TSearchEntry& M = *DL.fSearchesData;
    // The switches and icons below are centred on this height, so a change here has to be made
    // there too.
    AItem.Height = 40;
    AItem.Title = M.Name();
    QString summary;
    // The radius means something only around a place, so it is left out when there is no postal
    // code.
    if (!M.PostalCode.isEmpty())
        summary = QStringLiteral("Umkreis ") + M.PostalRadius + QStringLiteral(" um ") + M.PostalCode + QStringLiteral(", ");
    summary += SummaryRange(QStringLiteral("Preis von "), M.CostsFrom, M.CostsTo);
    summary += SummaryRange(QStringLiteral("EZ von "), M.ConstructionYearFrom, M.ConstructionYearTo);
    summary += SummaryRange(QStringLiteral("KM von "), M.KilometerFrom, M.KilometerTo);
    // Each part ends in ", ", and the last one is cut here. On an empty summary chop does nothing.
    summary.chop(2);
    AItem.SubTitle = summary;
    AItem.IndicatorColor = M.HighlightVehicles ? M.HighlightColor : 0;
    struct TToggle {
        const char* ID;
        bool Checked;
        const char* Icon;
    };
    // The first entry stands rightmost. The loop below runs to a fixed 4, so a new switch needs
    // that bound raised.
    const TToggle toggles[] = {{"SearchEnable", M.IsActive, "enable_masks.png"},
                               {"MailNotifyEnable", M.DoEmailNotify, "mailnotify_masks.png"},
                               {"AppNotifyEnable", M.DoAppNotify, "appnotify_masks.png"},
                               {"DirectcallEnable", M.DoDirectCall, "directcall_masks.png"}};
    // Trailing switches, each with its icon to its left.
    const double w = 40, h = 22, margin = 10;
    for (int i = 0; i < 4; ++i) {
        TRowObject toggle;
        toggle.ID = QString::fromLatin1(toggles[i].ID);
        toggle.Kind = TRowObjectKind::Switch;
        // Counted from the right edge: 50, 120, 190 and 260. The first switch therefore ends 10
        // before the edge.
        toggle.X = margin + w + i * (w + 30);
        toggle.Y = (40 - h) / 2;
        toggle.Width = w;
        toggle.Height = h;
        toggle.AnchorRight = true;
        toggle.HitTest = true;
        toggle.Checked = toggles[i].Checked;
        AItem.Add(toggle);
        // The first icon gets 50 - 14 + 40 = 76 with a width of 16, so it ends at 60 and leaves 10
        // to the switch at 50. Its top is (40 - 16) / 2 = 12.
        TRowObject icon = ImageObject(QString(), toggle.X - 14 + w, (40 - 16) / 2.0, 16, 16,
                                      ResourceImage(QString::fromLatin1(toggles[i].Icon)));
        icon.AnchorRight = true;
        AItem.Add(icon);
    }
}

// --- render phase ----------------------------------------------------------------

void TDataPainter::DrawHead(QPainter& ACanvas, TQORDataListViewItem& AItem, const TQORPainterView& RDL,
                            TQORDataEntry& DL, const QRectF& ARect, TQORDataListTheme AMode, bool AIsSelected)
{
    const TDataEntry& O = *DL.fCarsData;
    const TQORListSkin& skin = ListSkin(AMode);
    const double W = RDL.Width;
    // The row's objects outlast one drawing, so the layer is looked for first and added only once.
    if (O.IsDeleted && !AIsSelected && !AItem.Find(QStringLiteral("DeletedLayer"))) {
        TRowObject layer = RectObject(QStringLiteral("DeletedLayer"), 0, 0, W, AItem.Height, skin.BaseColorDeleted);
        layer.FullWidth = true;
        AItem.Add(layer);
        // The layer was added behind the buttons built earlier, so they are added again to lie
        // above it.
        DrawEntryButtons(AItem, RDL);
    }
    // Selection goes before deletion: a deleted row that is selected shows the selected colour.
    const TAlphaColor band = AIsSelected ? skin.BaseHeaderColorSelected
                             : O.IsDeleted ? skin.BaseHeaderColorDeleted
                                           : skin.BaseHeaderColor;
    // An object found from an earlier drawing keeps its old values, so they are set again after
    // the lookup. The reference points into the row's object list, and the next FindOrAdd may move
    // that; each object is finished before the next is fetched.
    TRowObject& header = AItem.FindOrAdd(QStringLiteral("BaseHeader"), RectObject({}, 0, 0, 0, 20, band));
    header.FullWidth = true;
    header.Color = band;
    const bool isNew = !O.HasChanged && !O.IsParked;
    TRowObject& badge = AItem.FindOrAdd(QStringLiteral("NewBadge"), ImageObject({}, 3, 0, 35, 20, QPixmap()));
    // Set at each drawing, because the scale may have changed since the badge was made.
    badge.Bitmap = GetImageWithScale(ResourcePath(QStringLiteral("infonew")), false, FScale);
    badge.Visible = isNew;
    const QString date = RowDateText(O);
    // More than 12 characters means the date has a time with it and needs the wider place. In a
    // row of 600, "01.02.2024" starts at 533 and a date with time at 478.
    const double dateX = (W - 2) - (date.size() > 12 ? 120 : 65);
    // The title was placed at build time; it moves above the band here.
    if (TRowObject* built = AItem.Find(QStringLiteral("Title"))) {
        // Copied first, since built points into the list that the next line erases from. Added
        // again at the end, the title comes after the band.
        TRowObject moved = *built;
        AItem.Objects.erase(AItem.Objects.begin() + (built - AItem.Objects.data()));
        AItem.Add(moved);
    }
    TRowObject& title = AItem.FindOrAdd(QStringLiteral("Title"), TextObject(4, 1, 0, {}, 14, 0));
    // The badge covers 3 to 38, so the title starts at 42 beside it and at 4 without it.
    title.X = 4 + (isNew ? 38 : 0);
    title.Width = dateX;
    title.Text = RowTitleText(DL);
    title.Bold = true;
    title.Trimming = true;
    title.WidthPercent = 90;
    title.Color = skin.GeneralTextColor;
    TRowObject& dateText = AItem.FindOrAdd(QStringLiteral("Date"), TextObject(0, 2, 0, {}, 14, 0));
    // A date wider than its place moves left rather than leaving the row.
    QFont dateFont = QGuiApplication::font();
    dateFont.setPixelSize(14);
    // In a row of 600 a date with time would start at 478; if it measures 150, 600 - 4 - 150 = 446
    // is smaller and wins.
    dateText.X = std::min(dateX, W - 4 - QFontMetricsF(dateFont).horizontalAdvance(date));
    dateText.Width = W - 2;
    dateText.Text = date;
    dateText.Trimming = true;
    dateText.Color = skin.GeneralTextColor;
}

void TDataPainter::DrawItemData(QPainter& ACanvas, TQORDataListViewItem& AItem, const TQORPainterView& RDL,
                                TQORDataEntry& DL, const QRectF& ARect, TQORDataListTheme AMode)
{
    const TDataEntry& O = *DL.fCarsData;
    const TQORListSkin& skin = ListSkin(AMode);
    if (TRowObject* P = AItem.Find(QStringLiteral("PriceData"))) {
        // Any one sign of a changed price is enough for the red, smaller price with the old one
        // beside it.
        if (DL.CostsChanged || O.OldCosts != 0 || O.PriceHistory.Count() > 0) {
            P->Color = 0xFFFF0000;
            P->Text = FormatCostsText(O.Costs) + QStringLiteral(" €");
            P->FontSize = 12;
            const TPriceItem* newest = O.PriceHistory.Newest();
            // newest is null for an empty history, and then V is 0 and no old price is shown.
            // Otherwise a stored old price goes before the newest history entry.
            const double V = !newest ? 0 : O.OldCosts != 0 ? O.OldCosts : newest->Price;
            // Adding may move the row's objects, so P must not be used after this line.
            TRowObject& old = AItem.FindOrAdd(QStringLiteral("PriceDataOld"), TextObject(150 + 28, 23, 150, {}, 10, 0));
            old.Italic = true;
            old.Text = QLatin1Char('(') + FormatCostsText(V) + QStringLiteral(" €)");
            old.Color = O.IsDeleted ? skin.GeneralDataColorDeleted : skin.GeneralDataColor;
            old.Visible = V != 0;
        } else {
            // Brings a price without any change back to its normal look, also replacing the light
            // colour of the build phase.
            P->Color = skin.GeneralDataColor;
            P->FontSize = 14;
        }
    }
    const std::pair<const char*, TAlphaColor> colours[] = {{"OfferorData", skin.GeneralDataColor},
                                                           {"CityZipData", skin.GeneralDataColor},
                                                           {"PhoneData", skin.GeneralTextColor2},
                                                           {"DistanceData", skin.GeneralTextColor3}};
    // Not every row has each of these: a private offer has no OfferorData, so a missing ID is
    // passed over.
    for (const auto& [id, colour] : colours)
        if (TRowObject* text = AItem.Find(QString::fromLatin1(id)))
            text->Color = colour;
}

// Returns the text as it can be shown in ARoom together with its width, which the callers use to
// place what follows.
TDataPainter::TFitted TDataPainter::Fit(bool ABold, const QString& AText, int ARoom)
{
    // Prices, places and phone numbers do not repeat: the widths start over
    // once this many texts are known.
    constexpr qsizetype MaxTexts = 4096;
    const QFont& font = ABold ? FFontBold : FFontNormal;
    // Bold and normal widths are kept apart, because the same text is wider in bold.
    QHash<QString, qreal>& widths = FTextWidths[ABold ? 1 : 0];
    auto known = widths.constFind(AText);
    if (known == widths.cend()) {
        // Clearing makes old iterators invalid; known is set anew from the insertion right after.
        if (widths.size() >= MaxTexts)
            widths.clear();
        known = widths.insert(AText, QFontMetricsF(font).horizontalAdvance(AText));
    }
    // As QFontMetrics::elidedText decides, on the exact width.
    if (*known <= ARoom)
        return {AText, qRound(*known)};
    // Only a text that is too long comes here. The width returned is that of the shortened text,
    // and the cache keeps the full width, so another room can be tried without measuring again.
    const QFontMetrics metrics(font);
    const QString shown = metrics.elidedText(AText, Qt::ElideRight, ARoom);
    return {shown, metrics.horizontalAdvance(shown)};
}

void TDataPainter::DrawMainData(QPainter& ACanvas, TQORDataListViewItem& AItem, const TQORPainterView& RDL,
                                TQORDataEntry& DL, const QRectF& ARect, TQORDataListTheme AMode)
{
    // Drawn by the offer's own class: the lists never mix classes.
    const TLines lines = VisitOffer(*DL.fCarsData, [](const auto& O) { return MainLines(O); });
    const QFontMetrics normal(FFontNormal);
    // The two extra pixels leave room for the values, which are drawn one pixel lower than their
    // labels.
    const int h = normal.height() + 2;
    const int ellipsis = normal.horizontalAdvance(QChar(0x2026));
    int y = int(ARect.top());
    ACanvas.setPen(QColor::fromRgba(ListSkin(AMode).GeneralDataColor));
    for (const auto& line : lines) {
        // Each line starts over at the left and gets its own end, since a picture may reach into
        // one line and not the next. The band asked for is h + 1 deep because of the lowered
        // values.
        int x = int(ARect.left());
        // A value longer than the room left ends in "…"; what follows it on
        // the line has no room.
        const int end = TextEnd(AItem, RDL.Width, x, y, y + h + 1, ARect.right());
        for (const auto& [label, value] : line) {
            const QString text = QString::fromUtf8(label);
            // The largest int as room means that a label is measured but not shortened.
            const int labelWidth = Fit(true, text, std::numeric_limits<int>::max()).Width;
            const int room = end - x - labelWidth;
            // With end 400, x 300 and a label of 60, room is 40. When not even "…" fits, the label
            // is left out too, so none stands without its value. An end before x makes room
            // negative and stops here as well.
            if (room < ellipsis)
                break;
            const auto [shown, valueWidth] = Fit(false, value, room);
            ACanvas.setFont(FFontBold);
            ACanvas.drawText(QRect(x, y, labelWidth, h), Qt::AlignLeft | Qt::AlignTop, text);
            ACanvas.setFont(FFontNormal);
            ACanvas.drawText(QRect(x + labelWidth, y + 1, valueWidth, h), Qt::AlignLeft | Qt::AlignTop, shown);
            // A shortened value has used up the line, so the pairs after it are dropped.
            if (shown != value)
                break;
            x += labelWidth + valueWidth + 5;
        }
        y += h + 2;
    }
}

// Draws the entries one after another, each as an icon and its text, and goes to the second line
// where an entry asks for it. Shortening follows DrawMainData, but a full line does not end the
// loop, because a later break opens a new one.
void TDataPainter::DrawCheckData(QPainter& ACanvas, TQORDataListViewItem& AItem, const TQORPainterView& RDL,
                                 TQORDataEntry& DL, const QRectF& ARect, TQORDataListTheme AMode)
{
    const QFontMetrics normal(FFontNormal);
    const int h = normal.height() + 2;
    const int ellipsis = normal.horizontalAdvance(QChar(0x2026));
    const int left = int(ARect.left()), top = int(ARect.top());
    int x = left, y = top;
    int end = TextEnd(AItem, RDL.Width, x, y, y + h, ARect.right());
    bool full = false;  // the rest of the line has no room
    ACanvas.setFont(FFontNormal);
    ACanvas.setPen(QColor::fromRgba(ListSkin(AMode).GeneralDataColor));
    for (const TCheckEntry& entry : DL.CheckEntries) {
        // The 20 are the icon's 16 pixels and a gap of 4.
        const int room = end - x - 20;
        full = full || room < ellipsis;
        if (!full) {
            if (RDL.BitmapContainer) {
                // A ticked entry shows the tick even when it is disabled; grey is for disabled
                // entries without one.
                const QString name = entry.Checked    ? QStringLiteral("checked")
                                     : entry.Disabled ? QStringLiteral("grayed")
                                                      : QStringLiteral("unchecked");
                const QPixmap icon = RDL.BitmapContainer->value(name);
                if (!icon.isNull())
                    ACanvas.drawPixmap(QRect(x, y, 16, 16), icon);
            }
            // Moves on even when no icon was drawn, so the texts keep their places.
            x += 20;
            const auto [shown, width] = Fit(false, entry.Text, room);
            ACanvas.drawText(QRect(x, y, width, h), Qt::AlignLeft | Qt::AlignTop, shown);
            x += width + 5;
            full = shown != entry.Text;
        }
        // Tested outside the block above, so a break also counts on an entry that was not drawn
        // for lack of room.
        if (entry.DoBreak) {
            x = left;
            // Set to the second line rather than moved on by one, so the entries are to hold a
            // single break at most.
            y = top + h;
            end = TextEnd(AItem, RDL.Width, x, y, y + h, ARect.right());
            full = false;
        }
    }
}

QPixmap TDataPainter::NoPicturePlaceholder(const TQORDataEntry& DL)
{
    // Without a translation the English picture is taken.
    const bool german = DL.Translation && DL.Translation->Lang.contains(QStringLiteral("Deutsch"));
    return ResourceImage(german ? QStringLiteral("platzhalter_no.png") : QStringLiteral("platzhalter_no_en.png"));
}

bool TDataPainter::StartVehiclePicture(const TDataEntry& AOffer, double AScale)
{
    if (AOffer.PicURL.isEmpty() || !AOffer.HasPicture())
        return false;
    // Raised to at least 1 just as in DrawVehiclePicture; both must form the same key, or a
    // picture loaded here would not be found there.
    const double S = AScale < 1 ? 1 : AScale;
    const QString K = FPictures.Key(AOffer.IntID, S);
    // A picture already held is not requested again. The result is true only when this call leaves
    // a request pending, not when the picture is there or has failed.
    return !FPictures.Contains(K)
           && FPictures.Request(AOffer.IntID, K, const_cast<TDataEntry&>(AOffer).Picture(), S)
                  == TVehiclePictures::TRequest::Pending;
}

bool TDataPainter::DrawVehiclePicture(QPainter& ACanvas, TQORDataListViewItem& AItem, TQORDataEntry& DL,
                                      TQORDataListTheme AMode, const QPointF& APoint, bool AIsScrolling,
                                      double AScale)
{
    const double S = AScale < 1 ? 1 : AScale;
    // The second point is the lower right corner, not a size: with APoint at (4, 23) the box is
    // 110 wide and 70 high.
    const QRectF box(APoint, QPointF(114, 93));
    const TDataEntry* offer = DL.fCarsData.get();
    QPixmap B;
    bool result = false;
    if (!offer || offer->PicURL.isEmpty() || !offer->HasPicture()) {
        // An address no download takes (javascript:, file:) never brings a picture.
        if (!offer || !IsWebAddress(offer->PicURL)) {
            B = NoPicturePlaceholder(DL);
        } else {
            // The address is usable but the picture's data has not arrived, so the row reports
            // true: what it shows is not final.
            B = FPictures.LoadingPlaceholder(AMode == pdtDark);
            result = true;
        }
    } else {
        const QString K = FPictures.Key(offer->IntID, S);
        // A picture already held is drawn even while scrolling.
        if (!FPictures.TryGet(K, B)) {
            // No request is made while the list moves; true tells the caller that this row still
            // lacks one.
            if (AIsScrolling) {
                B = FPictures.LoadingPlaceholder(AMode == pdtDark);
                result = true;
            } else if (FPictures.Request(offer->IntID, K, const_cast<TDataEntry*>(offer)->Picture(), S)
                       == TVehiclePictures::TRequest::Failed) {
                // Bytes that do not decode show the no-picture placeholder.
                B = NoPicturePlaceholder(DL);
            } else {
                // The request is under way, so the result stays false although a placeholder is
                // drawn.
                B = FPictures.LoadingPlaceholder(AMode == pdtDark);
            }
        }
    }
    if (!B.isNull()) {
        ACanvas.setRenderHint(QPainter::SmoothPixmapTransform);
        // The whole picture is stretched to the box, whatever its own proportions.
        ACanvas.drawPixmap(box, B, QRectF(B.rect()));
    }
    return result;
}
