#pragma once
// A branded edition ships a library beside the executable; its presence
// replaces the product's names in the numbered texts.

#include <QString>

#include <memory>

class QLibrary;

class TBrandingUtils {
public:
    TBrandingUtils();  // loads the library; Handle stays 0 when it cannot
    ~TBrandingUtils();

    quint64 Handle() const { return FHandle; }
    // Replacement texts for the product prefix and the long brand name.
    QString Str1() const { return QString(); }
    QString Str2() const { return QString(); }

    // Looked up anew on every call, as the library may come and go.
    static bool IsBrandingLibraryPresent();
    static QString LibraryFileName();
    // Where the library is looked for; the executable's folder unless set (tests).
    static void SetLibraryFolder(const QString& AFolder);

private:
    std::unique_ptr<QLibrary> FLibrary;
    quint64 FHandle = 0;
};
