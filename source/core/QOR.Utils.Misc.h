#pragma once
// Stateless helpers of the whole program: folders and well-known files,
// text formatting and parsing, version parsing, processes, links, sounds,
// pictures, network and system checks, the link code.

#include "QOR.Defines.h"

#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QImage;
struct TUpdateInfo;

struct TQORVersion {
    int Major = 0;
    int Minor = 0;
    int Patch = 0;
    int Build = 0;
};

class TMiscUtils {
public:
    // --- folders and files --------------------------------------------------
    static QString GetSpecialFolder(int AFolder = 0);
    // The program's folder "com.brenholt.qorplus/qorplus/" below each base
    // of the desktop: data (settings, database, backups), cache (the file
    // cache) and state (the log). QORFolderOf only names it; GetQORFolder
    // makes it, for this user alone.
    enum TQORBase { qbData, qbCache, qbState };
    static QString QORFolderOf(TQORBase ABase);
    static QString GetQORFolder(TQORBase ABase);
    static QString GetQORDir();
    // The log, in the state folder; nothing is made.
    static QString GetQORLogFile();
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
    // Called between the steps of StoreBackup (1: copy synced, 2: generations
    // rotated, 3: copy moved in); tests end the program there.
    static inline std::function<void(int AStep)> OnStoreBackupStep;
    // Moves backup.pdb and backup2.pdb out of the rotation, to
    // "kept-<the backup's date>.pdb" in the backup folder (".1", ".2" ...
    // before ".pdb" when that is taken: an earlier kept file is never
    // replaced), so that backups of a new database cannot push them out.
    // The new names.
    static QStringList KeepBackupsAside();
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
    // A stored number of an offer as a whole international number to dial
    // ("+49402855396"): blanks, slashes, brackets, dashes and the trunk
    // "(0)" go, a national number or one whose "+49" was cut off gets the
    // country code back. Empty when what is left is no number.
    static QString DialNumber(const QString& ANumber);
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

    // --- versions ------------------------------------------------------------
    // "3.6.2", "3.7 beta"; anything without a "." or unreadable is 0.0.0.0.
    static TQORVersion ParseVersion(const QString& Version);

    // --- processes, links, sounds, pictures, system checks --------------------
    // Runs AProgram with its arguments (no shell) and waits for it to end.
    static bool Exec(const QString& AProgram, const QStringList& AArguments);
    // Opens an http, https, mailto or tel address that the program built
    // with the desktop's handler; other addresses, and any with a control
    // character or line break in it, are refused (false).
    static bool OpenURL(const QString& AURL);
    // A listing's own address, which comes from outside: only http and
    // https with a host are opened (and only under OpenURL's rules).
    static bool OpenListingURL(const QString& AURL);
    // Starts the updater program named in the service configuration with the
    // update's ten arguments; false when there is none (not available here).
    // The sixth argument names a file of mode 0600 that holds the key; the
    // updater deletes it once read. APid gets the updater's process id (0
    // when unknown), AKeyFile that file's path.
    static bool StartUpdater(const TUpdateInfo& AUpdateInfo, qint64* APid = nullptr, QString* AKeyFile = nullptr);
    // The updater program of the service configuration; empty when none is
    // named or it cannot be run.
    static QString UpdaterProgram();
    // A copy without an updater is one the system's package manager
    // installed (the package names none): it never replaces its own files,
    // it only says that a newer version is there.
    static bool IsPackagedCopy() { return UpdaterProgram().isEmpty(); }
    // Shows the remote-support tool of custom_files; false when there is none.
    static bool StartRemoteTool();
    // Where the remote-support tool lies in custom_files; empty when it is not there.
    static QString RemoteToolPath();
    // Plays a file of the resources folder "Sounds" without waiting.
    static bool PlaySound(const QString& AFileName, bool ARessource = false);
    static QString GetUsername();
    // Downloads through the proxy of the settings in force.
    static bool DownloadJPGToBitmap(const QString& URL, QImage& ABitmap, int Height, int Width);
    // Fits the picture into Width x Height (one of them 0: follows the
    // other by the aspect ratio), passed through JPEG at quality 50.
    static void ResizeBitmap(QImage& Bit, int Height, int Width);
    static void ResizeBitmapToJPGStream(const QImage& Bit, QByteArray& AStream, int Height, int Width, bool AIsDark);
    static bool IsBMP(QIODevice& Stream);
    static bool IsJPEG(QIODevice& Stream);
    // Whether the configured host answers a TCP connection within 2 s.
    static bool IsOnline();
    // Whether the data host accepts a TCP connection over IPv6 within 8 s.
    static bool HasIPv6();
    static TQORMetal2Status IsMetal2Enabled();
    static bool DisableMetal2();
    static double GetScreenScale();
    static bool IsStartFromDMG();
    static bool IsStartFromDMG(const QString& AExecutablePath);
    static QString GenerateAuthCode(const QString& AUserName);
    static QString GetAppVersion(const QString&) { return QString(); }
    static void RegisterDLL(const QString&) {}
    static void UnregisterDLL(const QString&) {}

    // --- link code and start at login ---------------------------------------
    static QString GenerateUniqueCode();
    // The desktop's autostart entry for this program; false when it could
    // not be written or removed.
    static bool SetAutorun();
    static bool RemoveAutorun();
};

// Percent-encodes a complete address (UTF-8), leaving its structure intact.
QString EncodeURL(const QString& S);

// Waits on the main thread, handling the main loop's work when asked.
void Delay(quint32 AMilliseconds, bool AProcessMessages);
void ProcessMessages();
// Bit drawn to fit, centred, on a Width x Height picture of white (dark grey
// when AIsDark).
QImage Resample(const QImage& Bit, int Width, int Height, bool AIsDark);
