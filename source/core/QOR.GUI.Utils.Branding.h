#pragma once
// A branded edition ships a library beside the executable; its presence
// replaces the product's names in the numbered texts. The library is only
// looked for, never loaded: nothing of it is needed, and loading would run
// whatever code lies beside the program.

#include <QString>

class TBrandingUtils {
public:
    TBrandingUtils();  // Handle is 0 when the library is absent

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
    quint64 FHandle = 0;
};
