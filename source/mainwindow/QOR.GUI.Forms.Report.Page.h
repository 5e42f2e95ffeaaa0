#pragma once
// The A4 page of the purchase confirmation, painted from the report's
// record. One routine serves the preview, the printer and PDF files.

#include "QOR.GUI.Forms.Report.Values.h"

#include <QImage>

class QPagedPaintDevice;

struct TReportPictures {
    QImage Logo;  // null: no logo
    QImage Sign;  // null: no signature
};

// Pictures read from the files named; a missing or unreadable file gives none.
TReportPictures LoadReportPictures(const QString& ALogoFile, const QString& ASignFile);

// Makes ADevice one A4 page without margins and paints the page on it.
// False when the device cannot be painted on (a PDF file that cannot be written).
bool PrintReport(QPagedPaintDevice& ADevice, const TReportRecord& ARecord, const TReportPictures& APictures);

// The font of the page: Arial where present, else a sans of the same metrics.
QString ReportFontFamily();

// Where the pictures go on the page, in millimetres from the top left corner.
QRectF ReportLogoArea();
QRectF ReportSignArea();
