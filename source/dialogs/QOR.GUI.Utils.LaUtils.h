#pragma once
// Which brand this build carries, and the brand's name and logo. Windows
// that show the brand ask here instead of holding texts of their own.

#include <QString>

class QLabel;
class QPixmap;

// The brands the program can be built under; fixed when it is built.
enum TEdition { edNone, edQOR, edWendrik };

class TLabeling {
public:
    static bool IsQOR();
    static bool IsWendrik();
    // "QOR Plus" or, long, "QOR Plus - Kelvora"; empty for neither brand.
    static QString GetAppIdent(bool Long);
    // Leaves the label as it is for a build of neither brand.
    static void FormatAppIdent(QLabel* Control, bool Long);
    // "app.png" of the resources folder; a missing file changes nothing.
    static void GetAppLogo(QLabel* Image);
    static void GetAppLogo(QPixmap& Image);

    static constexpr TEdition Edition = edQOR;
};
