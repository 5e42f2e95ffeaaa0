#pragma once
// Stateless helpers of the whole program: folders and well-known files,
// text formatting and parsing, the link code.

#include "QOR.Defines.h"

#include <QString>
#include <QStringList>

#include <functional>

class TMiscUtils {
public:
    // --- folders and files --------------------------------------------------
    static QString GetSpecialFolder(int AFolder = 0);
    static QString GetQORDir();
    static QString GetQORTempDir();
    static QString GetQORDBFile();
    static QString GetQORCacheDir();
    static QString GetQORBackupDir();
    // The file the next database backup goes to; rotates two generations.
    static QString GetQORBackupFile();
    // A backup is written to GetQORBackupTempFile() first; StoreBackup then
    // rotates the generations and moves it in. A failed backup (no file, or
    // an empty one) rotates nothing and answers false.
    static QString GetQORBackupTempFile();
    static bool StoreBackup(const QString& ATempFile);
    static QString GetQORFilesDir();
    static QString GetQORPortFile();
    static QString GetResourcesDir(const QString& ASubFolder = QString());
    static QString GetAppsDirectory();
    static QString GetLocalVersion(bool HideAttach);
    static QString GetVersion();
    static bool CheckForNewInstall();
    static QString GetNewInstallChanges();
    static void SetNewInstallFinished();
    static void UpdatePortFile(int AUsedPort);
    static void FindAllFiles(QStringList& FileList, const QString& RootFolder, const QString& Mask, bool Recurse);
    static void FindAllFiles2(QStringList& FileList, const QString& RootFolder, const QString& Mask, bool Recurse);

    // The folder chooser belongs to the windows; they register it at start.
    using TFolderChooser = std::function<bool(const QString& ATitle, QString& ADir)>;
    static void SetFolderChooser(TFolderChooser AChooser);
    static bool SelectDirectory(const QString& ATitle, QString& ADir);

    // --- formatting and parsing ----------------------------------------------
    static QString ExtFormatPhone(const QString& AStr);
    static bool IsMobileNumber(QString s);
    static QString FormatPLZ(const QString& APLZ);
    static int GetKMAsInteger(const QString& AKM);
    static QString GetPSFromKW(int AValue);
    static QString GetPSFromKW(const QString& AValue);
    static QString ThouSep(const QString& sTemp, QChar cTemp = QLatin1Char('.'));
    static QString ThouSep(double sTemp, QChar cTemp = QLatin1Char('.'));
    static QString HtmlDecode(const QString& AStr);
    static QStringList Explode(const QString& Separator, const QString& S, int Limit = 0);
    static QString ExtractRegEx(const QString& ARegEx, const QString& AData);
    static bool IsLike(const QString& SubStr, const QString& Str);
    static bool ValidEmail(const QString& email);
    static TDateTime UnixTimeToDateTime(quint32 UnixTime);
    static QString URLEncode(const QString& S, bool InQueryString, bool Model);
    static QString GetMD5(const QString& AStr);

    // --- link code and start at login ---------------------------------------
    static QString GenerateUniqueCode();
    static void SetAutorun() {}
    static void RemoveAutorun() {}
};

// Percent-encodes a complete address (UTF-8), leaving its structure intact.
QString EncodeURL(const QString& S);
