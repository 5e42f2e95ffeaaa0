#pragma once
// The tools of the settings dialog: the program's cache folder and its
// removal, and a copy of the main database.

#include <QString>

class TPropertiesTools {
public:
    // The cache folder of the embedded browsers.
    static QString BrowserCacheDir();
    // Removes BrowserCacheDir() with everything in it; links inside are
    // removed, never followed. True when it is gone.
    static bool DeleteBrowserCache();
    // Copies the SQLite database ASource into ATarget (replaced) through
    // SQLite's online backup, so writers of the source may go on. False
    // with AError when the copy is not complete; ATarget is then removed.
    static bool CopyDatabase(const QString& ASource, const QString& ATarget, QString& AError);
};
