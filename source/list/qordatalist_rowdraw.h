#pragma once
// Renders one row into its picture: background, the painter's drawing of
// offer rows, then the row item's own objects on top.

#include "datapainter_fmx.h"

#include <QSize>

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

// The row item's own drawing (indicator, titles, objects, separator).
void DrawRowItem(QPainter& ACanvas, const TQORDataListViewItem& AItem, const TQORRowRender& ARender);
