#pragma once
// The drawn row item of the custom-drawn list: the objects (texts, images,
// rectangles, switches) a row shows, each found by its text ID.

#include "QOR.Defines.h"

#include <QPixmap>
#include <QRectF>
#include <QString>

#include <vector>

enum class TRowObjectKind : std::uint8_t { Text, Image, Rect, Switch };

struct TRowObject {
    QString ID;
    TRowObjectKind Kind = TRowObjectKind::Text;
    // Position in row coordinates; with AnchorRight, X counts back from the
    // row's right edge (the row's width is known only when it is drawn).
    double X = 0, Y = 0, Width = 0, Height = 0;
    bool AnchorRight = false;
    bool FullWidth = false;  // spans the whole row whatever its width
    bool Visible = true;
    bool HitTest = false;
    // Texts
    QString Text;
    int FontSize = 13;
    bool Bold = false, Italic = false;
    bool Trimming = false;  // cut with an ellipsis at the object's width
    int WidthPercent = 100;
    // Texts and rectangles
    TAlphaColor Color = 0xFF000000;
    // Images (shared, never copied)
    QPixmap Bitmap;
    // Switches
    bool Checked = false;

    // The object's rectangle in a row of AWidth.
    QRectF Bounds(double AWidth) const;
};

class TQORDataListViewItem {
public:
    QString ID;  // the offer's IntID, or the mask's ID as decimal text
    int Height = 100;
    TAlphaColor IndicatorColor = 0;  // bar at the row's left edge; 0 none
    QString Title, SubTitle, Detail;
    std::vector<TRowObject> Objects;  // in drawing order

    TRowObject* Find(const QString& AID);
    const TRowObject* Find(const QString& AID) const;
    TRowObject& Add(TRowObject AObject);
    // The object whose ID is AID, added from ADefault when there is none.
    TRowObject& FindOrAdd(const QString& AID, const TRowObject& ADefault);
    // The topmost visible object with hit testing under APoint.
    const TRowObject* HitObject(const QPointF& APoint, double AWidth) const;
    // What the text filter searches: title, subtitle, detail and the texts
    // of all text objects, A to Z lower-cased.
    QString SearchString() const;
};

// "A" to "Z" lower-cased; every other character stays as it is.
QString LowerAsciiOnly(const QString& AText);
