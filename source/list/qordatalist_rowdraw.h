#pragma once
// Renders one row into its picture: background, the painter's drawing of
// offer rows, then the row item's own objects on top.

#include "datapainter_fmx.h"

#include <QRectF>
#include <QSize>

#include <optional>

class QPainter;

struct TQORRowRender {
    TQORPainterView View;
    TDataMode DataMode = dmCars;
    TQORDataListTheme Theme = pdtLight;
    bool Selected = false;
    bool Scrolling = false;
    QSize Size;
};

// True when the row showed a stand-in picture that is to be drawn again
// once scrolling has stopped.
bool RenderRow(QPainter& ACanvas, TQORDataEntry& ARow, TBaseDataPainter& APainter, const TQORRowRender& ARender);

// Draws the picture box of an offer row again on its earlier drawing, for
// a row whose picture alone changed: the same pixels as a whole drawing.
// The result as RenderRow's; nothing when the row is no offer row drawn
// before (it must be drawn whole).
std::optional<bool> MendRowPicture(QPainter& ACanvas, TQORDataEntry& ARow, TBaseDataPainter& APainter,
                                   const TQORRowRender& ARender);

// The row item's own drawing (indicator, titles, objects, separator); with
// AOnly, only of what reaches into AOnly.
void DrawRowItem(QPainter& ACanvas, const TQORDataListViewItem& AItem, const TQORRowRender& ARender,
                 const QRectF& AOnly = {});
