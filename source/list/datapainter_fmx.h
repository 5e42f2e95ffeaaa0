#pragma once
// The row painter: builds the lasting objects of a row once (texts, images,
// buttons, switches, each with its ID) and draws the rest of an offer row
// straight onto the row's picture each time it is rendered.

#include "QOR.Defines.Data.Base.h"
#include "datapainter_pictures.h"
#include "defines_qorcheck_fmx.h"
#include "qordatalist_items.h"

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

#include <functional>

class QPainter;

// Named pictures the windows hand to a list ("checked", "unchecked", "grayed").
using TQORBitmapContainer = QHash<QString, QPixmap>;
// The check-box pictures of the resources, read once.
const TQORBitmapContainer& CheckBitmaps();
// The marketplace's logo as the card list shows it: a plain mark for a code
// without a logo of its own (null only when the picture file is missing).
QPixmap MarketplaceLogoPicture(TMarketPlaces ACode);

// What the painter reads of the list view that shows the row.
struct TQORPainterView {
    double Width = 0;
    TSearchEntryType DataType = sePKW;
    bool ShowDelete = false, ShowParking = false, ShowTelephone = false, ShowComment = false, ShowPrint = false;
    const TQORBitmapContainer* BitmapContainer = nullptr;
    double Scale = 1;  // the screen's device pixel ratio
};

class TBaseDataPainter {
public:
    virtual ~TBaseDataPainter() = default;
    // Build phase: the row's objects, once per drawn row.
    virtual void DoPaint(TQORDataListViewItem& AItem, TDataMode FDataMode, TViewMode FViewMode,
                         const TQORPainterView& RDL, TQORDataEntry& DL, bool EntryDeleted, bool AIsSelected) = 0;
    // Render phase of offer rows.
    virtual void DrawHead(QPainter& ACanvas, TQORDataListViewItem& AItem, const TQORPainterView& RDL,
                          TQORDataEntry& DL, const QRectF& ARect, TQORDataListTheme AMode, bool AIsSelected) = 0;
    virtual void DrawItemData(QPainter& ACanvas, TQORDataListViewItem& AItem, const TQORPainterView& RDL,
                              TQORDataEntry& DL, const QRectF& ARect, TQORDataListTheme AMode) = 0;
    virtual void DrawMainData(QPainter& ACanvas, TQORDataListViewItem& AItem, const TQORPainterView& RDL,
                              TQORDataEntry& DL, const QRectF& ARect, TQORDataListTheme AMode) = 0;
    virtual void DrawCheckData(QPainter& ACanvas, TQORDataListViewItem& AItem, const TQORPainterView& RDL,
                               TQORDataEntry& DL, const QRectF& ARect, TQORDataListTheme AMode) = 0;
    // True when a stand-in was drawn that must be replaced once scrolling stops.
    virtual bool DrawVehiclePicture(QPainter& ACanvas, TQORDataListViewItem& AItem, TQORDataEntry& DL,
                                    TQORDataListTheme AMode, const QPointF& APoint, bool AIsScrolling,
                                    double AScale) { return false; }
    virtual void InvalidateVehiclePictureCache(const QString& AID) {}
    virtual void ClearVehiclePictureCache() {}
    virtual void SetVehiclePictureCacheLimit(int Value) {}
};

class TDataPainter : public TBaseDataPainter {
public:
    TDataPainter();
    ~TDataPainter() override;

    void DoPaint(TQORDataListViewItem& AItem, TDataMode FDataMode, TViewMode FViewMode, const TQORPainterView& RDL,
                 TQORDataEntry& DL, bool EntryDeleted, bool AIsSelected) override;
    void DrawHead(QPainter& ACanvas, TQORDataListViewItem& AItem, const TQORPainterView& RDL, TQORDataEntry& DL,
                  const QRectF& ARect, TQORDataListTheme AMode, bool AIsSelected) override;
    void DrawItemData(QPainter& ACanvas, TQORDataListViewItem& AItem, const TQORPainterView& RDL,
                      TQORDataEntry& DL, const QRectF& ARect, TQORDataListTheme AMode) override;
    void DrawMainData(QPainter& ACanvas, TQORDataListViewItem& AItem, const TQORPainterView& RDL,
                      TQORDataEntry& DL, const QRectF& ARect, TQORDataListTheme AMode) override;
    void DrawCheckData(QPainter& ACanvas, TQORDataListViewItem& AItem, const TQORPainterView& RDL,
                       TQORDataEntry& DL, const QRectF& ARect, TQORDataListTheme AMode) override;
    bool DrawVehiclePicture(QPainter& ACanvas, TQORDataListViewItem& AItem, TQORDataEntry& DL,
                            TQORDataListTheme AMode, const QPointF& APoint, bool AIsScrolling,
                            double AScale) override;
    void InvalidateVehiclePictureCache(const QString& AID) override { FPictures.Invalidate(AID); }
    // Starts decoding the offer's picture bytes for AScale; false when there
    // are none to decode (the row must be drawn again to show that).
    bool StartVehiclePicture(const TDataEntry& AOffer, double AScale);
    void ClearVehiclePictureCache() override { FPictures.Clear(); }
    void SetVehiclePictureCacheLimit(int Value) override { FPictures.SetLimit(Value); }

    // Resource pictures by path, loaded once and shared; null when missing.
    QPixmap GetImage(const QString& AFile);
    // AFile + "_x1.png" at scale 1, else AFile + "_x2.png".
    QPixmap GetImageWithScale(const QString& AFile, bool AAutoSize, double AScale);
    // A picture of the resources folder by its name there.
    QPixmap ResourceImage(const QString& AName) { return GetImage(ResourcePath(AName)); }

    TVehiclePictures& Pictures() { return FPictures; }

    static QString FormatCostsText(double AValue);
    static QString GroupThousands(const QString& AText);

private:
    void BuildOfferRow(TQORDataListViewItem& AItem, const TQORPainterView& RDL, TQORDataEntry& DL);
    void BuildSearchEntryRow(TQORDataListViewItem& AItem, TQORDataEntry& DL);
    void DrawEntryButtons(TQORDataListViewItem& AItem, const TQORPainterView& RDL);
    friend QPixmap MarketplaceLogoPicture(TMarketPlaces ACode);
    QPixmap MarketplaceLogo(TMarketPlaces ACode);
    QPixmap NoPicturePlaceholder(const TQORDataEntry& DL);
    static QString ResourcePath(const QString& AName);
    // A text as it fits into ARoom pixels in the bold or the normal font:
    // whole, or cut with "…" at its end, and its width. The labels, the
    // features and most values come again in every row: each text's width
    // is measured once, and only a text too wide is laid out to be cut.
    struct TFitted {
        QString Text;
        int Width;
    };
    TFitted Fit(bool ABold, const QString& AText, int ARoom);

    QHash<QString, QPixmap> FImagePreloader;
    QHash<QString, qreal> FTextWidths[2];  // normal, bold
    TVehiclePictures FPictures;
    QFont FFontNormal, FFontBold;
    double FScale = 1;
};

// The head texts of an offer row: "GELÖSCHT! " or "DELETED! " and the label,
// and the listing time as the list shows it.
QString RowTitleText(const TQORDataEntry& DL);
QString RowDateText(const TDataEntry& AOffer);
