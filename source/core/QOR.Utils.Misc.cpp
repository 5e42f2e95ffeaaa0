/*
 * Gives the program its folder paths, backup rotation, text and number conversions, checked ways
 * to start programs and links, and picture scaling. Most path functions start at BaseOf and pass
 * through GetQORFolder, which creates folders as it goes, so asking for a path usually touches the
 * disk. A backup is written to the temp name first, and StoreBackup then rotates the two
 * generations and renames it into place. Pattern helpers share a compiled cache per thread, and
 * link helpers end in OpenURL, which decides what reaches the system. Failures are mostly reported
 * as false or an empty string.
 */
#include "QOR.Utils.Misc.h"

#include "QOR.Defines.Data.DetailPage.h"

#include "QOR.Data.Properties.h"
#include "QOR.Net.HTTP.h"
#include "QOR.OSX.Utils.System.h"
#include "QOR.Platform.Desktop.h"
#include "QOR.Platform.Paths.h"
#include "QOR.Platform.Process.h"
#include "QOR.Platform.Sound.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Update.h"
#include "StrUtilsEx.h"

#include <algorithm>


#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTcpSocket>
#include <QTextStream>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace {

// An empty path becomes "/", the root folder.
QString WithSlash(QString APath)
{
    if (!APath.endsWith(QLatin1Char('/')))
        APath += QLatin1Char('/');
    return APath;
}

// The path comes back whether or not the folder could be made. A caller that depends on the folder
// has to check for it, as MoveOldLayout does with isDir.
QString Created(const QString& AFolder)
{
    qor::ForceDirectories(AFolder);
    return AFolder;
}

// ADefault stands in only for a file that cannot be opened. An empty file gives an empty string.
QString ReadFirstLine(const QString& AFile, const QString& ADefault)
{
    QFile file(AFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return ADefault;
    return QString::fromUtf8(file.readLine()).trimmed();
}

void WriteSingleLine(const QString& AFile, const QString& ALine)
{
    QFile file(AFile);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        file.write((ALine + QLatin1Char('\n')).toUtf8());
}

// Patterns come from a handful of call sites and repeat in the parsers'
// loops: keep them compiled, one cache per thread so no lock is needed.
const QRegularExpression& CachedRegEx(const QString& APattern)
{
    // The returned reference is good only until the next call on the same thread, because an
    // insert can move the entries and a clear removes them.
    thread_local QHash<QString, QRegularExpression> cache;
    auto it = cache.constFind(APattern);
    if (it != cache.constEnd())
        return *it;
    // IsLike builds patterns from its callers' text, so the number of different patterns has no
    // natural end. The whole cache is dropped once it holds more than 512.
    if (cache.size() > 512)
        cache.clear();
    return *cache.insert(APattern, QRegularExpression(APattern, QRegularExpression::CaseInsensitiveOption));
}

// A static inside the function is built on first use, so a chooser can be set during start-up
// without depending on the order in which globals are built.
TMiscUtils::TFolderChooser& FolderChooser()
{
    static TMiscUtils::TFolderChooser chooser;
    return chooser;
}

}  // namespace

// --- folders and files --------------------------------------------------------

QString TMiscUtils::GetSpecialFolder(int)
{
    // The argument is ignored. The path has no slash at its end and is not created here.
    return qor::DataHome() + QStringLiteral("/com.brenholt.qorplus");
}

namespace {

// The data folder is also the answer for a value outside the enum. The switch has no default,
// which lets the compiler point out a base added later and not handled here.
QString BaseOf(TMiscUtils::TQORBase ABase)
{
    switch (ABase) {
    case TMiscUtils::qbCache:
        return qor::CacheHome();
    case TMiscUtils::qbState:
        return qor::StateHome();
    case TMiscUtils::qbData:
        break;
    }
    return qor::DataHome();
}

}  // namespace

// Only builds the name and creates nothing, so MoveOldLayout can look for old files without
// leaving new folders behind. The slash at the end lets callers append a file name directly.
QString TMiscUtils::QORFolderOf(TQORBase ABase)
{
    return BaseOf(ABase) + QStringLiteral("/com.brenholt.qorplus/qorplus/");
}

// The outer folder is made private before the inner one is created, so what is stored below it is
// closed to others from the start.
QString TMiscUtils::GetQORFolder(TQORBase ABase)
{
    // Masks, parked offers, settings, pictures and the log are no one else's.
    qor::ForcePrivateDirectories(BaseOf(ABase) + QStringLiteral("/com.brenholt.qorplus"));
    return Created(QORFolderOf(ABase));
}

QString TMiscUtils::GetQORDir()
{
    return GetQORFolder(qbData);
}

// Built with QORFolderOf, so asking for the log's name creates no folder. Whoever opens the log
// needs the state folder made first, for example by GetQORFolder.
QString TMiscUtils::GetQORLogFile()
{
    return QORFolderOf(qbState) + QStringLiteral("debug.log");
}

QString TMiscUtils::GetQORTempDir()
{
    return Created(qor::PrivateTempDir() + QStringLiteral("/temp/"));
}

QString TMiscUtils::GetQORDBFile()
{
    return GetQORDir() + QStringLiteral("qor.pdb");
}

QString TMiscUtils::GetQORCacheDir()
{
    return Created(GetQORFolder(qbCache) + QStringLiteral("cache/"));
}

QString TMiscUtils::GetQORBackupDir()
{
    return Created(GetQORDir() + QStringLiteral("backup/"));
}

// Picks the name for the next backup, and is more than a getter: with both generations present it
// discards the older one. If backup.pdb holds A and backup2.pdb holds B, B becomes backup.pdb and
// backup2.pdb is returned, free for C. Call it only when a finished backup is ready to take the
// name, as StoreBackup does.
QString TMiscUtils::GetQORBackupFile()
{
    const QString base = GetQORBackupDir() + QStringLiteral("backup");
    const QString older = base + QStringLiteral(".pdb");
    const QString newer = base + QStringLiteral("2.pdb");
    if (!QFileInfo::exists(older))
        return older;
    if (!QFileInfo::exists(newer))
        return newer;
    // One rename replaces the older generation: backup.pdb never goes missing.
    qor::ReplaceFile(newer, older);
    return newer;
}

// Lies in the same folder as the generations, so the last step of StoreBackup can be a rename
// within one file system instead of a copy.
QString TMiscUtils::GetQORBackupTempFile()
{
    return GetQORBackupDir() + QStringLiteral("backup.tmp");
}

bool TMiscUtils::StoreBackup(const QString& ATempFile)
{
    // Only a backup that was written completely may push out a generation.
    if (!QFileInfo(ATempFile).isFile() || QFileInfo(ATempFile).size() == 0)
        return false;
    // Reports progress to an optional hook: 1 once the copy is synced, 2 once a name is free, 3
    // once the copy bears that name. Without a hook nothing is called.
    const auto step = [](int AStep) {
        if (OnStoreBackupStep)
            OnStoreBackupStep(AStep);
    };
    // The copy is on the disk before a generation's name points at it, and
    // each step is a rename, so a complete backup exists at every moment.
    if (!qor::SyncFile(ATempFile))
        return false;
    step(1);
    const QString target = GetQORBackupFile();
    step(2);
    if (!qor::ReplaceFile(ATempFile, target))
        return false;
    step(3);
    // The renames change the folder's entries, not the file's contents, so the folder needs a sync
    // of its own for them to survive a power cut.
    qor::SyncFolder(GetQORBackupDir());
    return true;
}

// Renames both generations out of the rotation, so later backups cannot push them out.
// GetQORBackupFile then finds neither name and starts again with backup.pdb. Links and missing
// files are passed over, and only the files that were really moved are returned.
QStringList TMiscUtils::KeepBackupsAside()
{
    const QString folder = GetQORBackupDir();
    QStringList kept;
    for (const QString& name : {QStringLiteral("backup.pdb"), QStringLiteral("backup2.pdb")}) {
        const QFileInfo backup(folder + name);
        if (!backup.isFile() || backup.isSymLink())
            continue;
        const QString date = backup.lastModified().toString(QStringLiteral("yyyy-MM-dd"));
        // Number 0 gives the plain name with the day of the backup. Number 1 puts ".1" before
        // ".pdb", which keeps two backups of the same day apart.
        const QString target = qor::MoveToFreeName(backup.filePath(), [&](int ANumber) {
            return folder + QStringLiteral("kept-") + date + (ANumber ? QStringLiteral(".%1").arg(ANumber) : QString())
                   + QStringLiteral(".pdb");
        });
        if (!target.isEmpty())
            kept << target;
    }
    qor::SyncFolder(folder);
    return kept;
}

// Unlike the cache and backup folders, this path has no slash at its end, so RemoteToolPath adds
// one before appending names.
QString TMiscUtils::GetQORFilesDir()
{
    return Created(GetQORDir() + QStringLiteral("custom_files"));
}

QString TMiscUtils::GetQORPortFile()
{
    return GetQORDir() + QStringLiteral("auport.dat");
}

// ASubFolder is joined without a separator, so the resources root must end with a slash for
// "Sounds" to name a folder inside it.
QString TMiscUtils::GetResourcesDir(const QString& ASubFolder)
{
    QString path = qor::ResourcesRoot();
    if (!ASubFolder.isEmpty())
        path += ASubFolder;
    return WithSlash(path);
}

QString TMiscUtils::GetAppsDirectory()
{
    return QStringLiteral("/Applications");
}

// The plain form, with HideAttach true, is the one stored in verinfo and compared at start. Adding
// the processor part there would make a stored plain version look like a different one.
QString TMiscUtils::GetLocalVersion(bool HideAttach)
{
    QString version = QStringLiteral(QOR_VERSION);
    // The processor named as the system report names it.
    if (!HideAttach)
        version += QStringLiteral(" (Linux64, ") + TQORSystemInfo::ThisCpuMaker() + QLatin1Char(')');
    return version.trimmed();
}

QString TMiscUtils::GetVersion()
{
    return GetLocalVersion(true);
}

// Stays true on every start until SetNewInstallFinished has written the current version. Any
// difference counts, so going back to an older version is a new install too, as is a verinfo file
// that exists but cannot be read.
bool TMiscUtils::CheckForNewInstall()
{
    const QString file = GetQORDir() + QStringLiteral("verinfo");
    if (!QFileInfo::exists(file))
        return true;
    return ReadFirstLine(file, QStringLiteral("0.0.0")) != GetVersion();
}

QString TMiscUtils::GetNewInstallChanges()
{
    QFile file(GetResourcesDir() + QStringLiteral("changelog"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void TMiscUtils::SetNewInstallFinished()
{
    WriteSingleLine(GetQORDir() + QStringLiteral("verinfo"), GetVersion());
}

void TMiscUtils::UpdatePortFile(int AUsedPort)
{
    WriteSingleLine(GetQORPortFile(), QString::number(AUsedPort));
}

namespace {

// Subfolders first (their files always with full paths), then the files of
// RootFolder, as full paths or as bare names less their last four characters.
void CollectFiles(QStringList& FileList, const QString& RootFolder, const QString& Mask, bool Recurse, bool BareNames)
{
    const QString root = WithSlash(RootFolder);
    const QDir dir(root);
    if (Recurse) {
        const QStringList folders = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Unsorted);
        // The inner calls always ask for full paths, because a bare name from a subfolder could no
        // longer be traced to its place.
        for (const QString& folder : folders)
            CollectFiles(FileList, root + folder, Mask, Recurse, false);
    }
    const QStringList files = dir.entryList({Mask}, QDir::Files | QDir::Hidden | QDir::System, QDir::Unsorted);
    // Four characters are a dot and a three-letter extension: "list.txt" becomes "list". A name of
    // four characters or fewer gives an empty entry.
    for (const QString& name : files)
        FileList << (BareNames ? name.left(qMax<qsizetype>(0, name.size() - 4)) : root + name);
}

}  // namespace

// Adds to FileList without clearing it. The folders are listed unsorted, so a caller that needs an
// order has to sort.
void TMiscUtils::FindAllFiles(QStringList& FileList, const QString& RootFolder, const QString& Mask, bool Recurse)
{
    CollectFiles(FileList, RootFolder, Mask, Recurse, false);
}

void TMiscUtils::FindAllFiles2(QStringList& FileList, const QString& RootFolder, const QString& Mask, bool Recurse)
{
    CollectFiles(FileList, RootFolder, Mask, Recurse, true);
}

void TMiscUtils::SetFolderChooser(TFolderChooser AChooser)
{
    FolderChooser() = std::move(AChooser);
}

// Works on a copy, so ADir keeps its value when the user cancels. Without a chooser set through
// SetFolderChooser the answer is false.
bool TMiscUtils::SelectDirectory(const QString& ATitle, QString& ADir)
{
    QString chosen = ADir;
    if (!FolderChooser() || !FolderChooser()(ATitle, chosen))
        return false;
    ADir = chosen;
    return true;
}

// --- formatting and parsing ---------------------------------------------------

QString TMiscUtils::ExtFormatPhone(const QString& AStr)
{
    // Brings a number to the stored form, digits that begin with 49. "+49 (0)171 23-45" loses the
    // plus, the "(0)" and the gaps and gives "491712345". The prefix and "(0)" replacements act on
    // the first occurrence only, while gaps go everywhere. Nothing is validated, and an empty
    // input gives "49".
    QString s = StringReplace(AStr, QStringLiteral("+49"), QStringLiteral("49"), rfNone);
    s = StringReplace(s, QStringLiteral("0049"), QStringLiteral("49"), rfNone);
    s = StringReplace(s, QStringLiteral("(0)"), QString(), rfNone);
    for (const char* gap : {"-", " ", "/"})
        s = StringReplace(s, QString::fromLatin1(gap), QString(), rfReplaceAll);
    // Runs after the gaps are gone, so a blank in front cannot hide the zero. "0171 2345" becomes
    // "1712345" here and gets its 49 below.
    if (s.startsWith(QLatin1Char('0')))
        s.remove(0, 1);
    if (!s.startsWith(QLatin1String("49")))
        s.prepend(QLatin1String("49"));
    return s.trimmed();
}

// Compares with prefixes that have no leading zero, so it expects the form with "+49" or with the
// country code already cut: "+49 171-23" becomes "17123" and matches "171". A number that begins
// with "0171" or a bare "49" does not match.
bool TMiscUtils::IsMobileNumber(QString s)
{
    s = StringReplace(s, QStringLiteral("+49"), QString(), rfReplaceAll);
    s = StringReplace(s, QStringLiteral("-"), QString(), rfReplaceAll);
    s = StringReplace(s, QStringLiteral("Tel.:"), QString(), rfReplaceAll | rfIgnoreCase);
    s = StringReplace(s, QStringLiteral(" "), QString(), rfReplaceAll);
    static const char* const prefixes[] = {"151", "1511", "152", "1520", "157", "159", "160",
                                           "161", "162", "163", "164", "170", "171", "172",
                                           "173", "174", "175", "176", "177", "178", "179"};
    for (const char* prefix : prefixes)
        if (s.startsWith(QLatin1String(prefix)))
            return true;
    return false;
}

// Gives a plus sign followed by the country code and number, or an empty string when the text is
// no dialable number. Unlike ExtFormatPhone it checks the result, so callers can take empty as "do
// not dial".
QString TMiscUtils::DialNumber(const QString& ANumber)
{
    // The feed's numbers lose their "+49" and keep the blank after it.
    const bool cut = !ANumber.isEmpty() && ANumber.at(0).isSpace();
    QString text;
    for (const QChar c : ANumber)
        if (!c.isSpace())
            text += c;
    // Has to come before the brackets are removed. Otherwise "+49(0)171" would turn into "+490171"
    // and keep a zero that must not be dialled.
    text.remove(QLatin1String("(0)"));
    static const QRegularExpression gaps(QStringLiteral("[/()\\[\\]\\-]"));
    text.remove(gaps);
    QString digits;
    // The order of the cases matters: "00" is tested before "0", or "0049171" would become
    // "49049171". A bare 49 counts as the country code only if no blank stood in front. " 4931
    // 123456" is a cut number whose area code happens to begin with 49, so it becomes
    // "494931123456".
    if (text.startsWith(QLatin1Char('+')))
        digits = text.mid(1);
    else if (text.startsWith(QLatin1String("00")))
        digits = text.mid(2);
    else if (text.startsWith(QLatin1Char('0')))
        digits = QStringLiteral("49") + text.mid(1);
    else if (!cut && text.startsWith(QLatin1String("49")))
        digits = text;  // the program's own stored form
    else
        digits = QStringLiteral("49") + text;
    // Seven to fifteen digits with no leading zero; fifteen is the most an international number
    // may have. Letters or other signs left in the text fail here as well.
    static const QRegularExpression number(QStringLiteral("^[1-9][0-9]{6,14}$"));
    return number.match(digits).hasMatch() ? QLatin1Char('+') + digits : QString();
}

QString TMiscUtils::FormatPLZ(const QString& APLZ)
{
    if (!APLZ.contains(QLatin1Char('-')))
        return APLZ;
    // Only one or two characters before the hyphen count as a country prefix: "D-12345" becomes
    // "12345", while "12345-6" stays whole.
    static const QRegularExpression prefix(QStringLiteral("^(.{1,2})-"));
    return QString(APLZ).remove(prefix);
}

// Dots are taken as thousands separators and removed first, so "125.000 km" gives 125000 and not
// 125. Only the first run of digits is used, and text without digits gives 0.
int TMiscUtils::GetKMAsInteger(const QString& AKM)
{
    if (AKM.isEmpty())
        return 0;
    static const QRegularExpression digits(QStringLiteral("(\\d+)"));
    const QRegularExpressionMatch m = digits.match(QString(AKM).remove(QLatin1Char('.')));
    return m.hasMatch() ? qor::StrToIntDef(m.captured(1), 0) : 0;
}

// 100 kW is 135.962 and is shown as "136".
QString TMiscUtils::GetPSFromKW(int AValue)
{
    return QString::number(qor::RoundHalfEven(AValue * 1.35962));
}

QString TMiscUtils::GetPSFromKW(const QString& AValue)
{
    return GetPSFromKW(qor::StrToIntDef(AValue, 0));
}

QString TMiscUtils::ThouSep(const QString& sTemp, QChar)
{
    // These entries are not amounts to group, so they come back untouched.
    if (sTemp.toLower() == QLatin1String("beliebig") || sTemp == QLatin1String("0")
        || sTemp == QLatin1String("-"))
        return sTemp;
    // Dots already present are dropped, so grouped text can be passed again with the same result.
    // A dot is therefore never a decimal point here: "1234.5" becomes "12.345".
    QString text = QString(sTemp).remove(QLatin1Char('.'));
    // Group the run of digits that ends at the decimal comma (or the end);
    // a sign or other text in front stays where it is.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    const qsizetype end = comma < 0 ? text.size() : comma;
    qsizetype start = end;
    // isDigit also accepts digits of other scripts; the test against 128 limits the run to 0 to 9.
    while (start > 0 && text[start - 1].isDigit() && text[start - 1].unicode() < 128)
        --start;
    QString grouped;
    const qsizetype n = end - start;
    for (qsizetype i = 0; i < n; ++i) {
        // A dot goes in wherever a multiple of three digits remains. For "-1234567,89" n is 7, so
        // dots come before i = 1 and i = 4, giving "-1.234.567,89".
        if (i > 0 && (n - i) % 3 == 0)
            grouped += QLatin1Char('.');
        grouped += text[start + i];
    }
    return text.left(start) + grouped + text.mid(end);
}

// The number is written with German settings because the text version reads the comma as the
// decimal mark and deletes dots.
QString TMiscUtils::ThouSep(double sTemp, QChar cTemp)
{
    return ThouSep(qor::FloatToStr(sTemp, GermanFormatSettings), cTemp);
}

// Decodes in one pass and never looks at its own output again, so "&amp;lt;" becomes "&lt;" and
// not "<".
QString TMiscUtils::HtmlDecode(const QString& AStr)
{
    static const struct {
        const char* Name;
        char16_t Value;
    } named[] = {{"&amp;", u'&'}, {"&lt;", u'<'}, {"&gt;", u'>'}, {"&quot;", u'"'}, {"&nbsp;", u' '}};
    QString out;
    out.reserve(AStr.size());
    const QStringView text(AStr);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            out += text[i];
            continue;
        }
        bool replaced = false;
        for (const auto& n : named) {
            const QLatin1String name(n.Name);
            if (text.mid(i).startsWith(name)) {
                out += QChar(n.Value);
                // The loop adds one more, so i must stop on the last character of the name.
                i += name.size() - 1;
                replaced = true;
                break;
            }
        }
        // Only decimal references are read. In "&#x41;" no digit follows the "#", so the text is
        // kept as it stands.
        if (!replaced && text.mid(i).startsWith(QLatin1String("&#"))) {
            qsizetype j = i + 2;
            while (j < text.size() && text[j].isDigit() && text[j].unicode() < 128)
                ++j;
            bool ok = false;
            // At least one digit and a closing semicolon are required. A number too large for
            // toUInt leaves ok false, which also keeps the text.
            const uint code = j > i + 2 && j < text.size() && text[j] == QLatin1Char(';')
                ? text.mid(i + 2, j - i - 2).toUInt(&ok) : 0;
            if (ok && code > 0 && code <= 0x10FFFF) {
                // A code above FFFF becomes two QChars, a surrogate pair, which a single QChar
                // could not hold.
                out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                i = j;
                replaced = true;
            }
        }
        if (!replaced)
            out += text[i];  // an unknown reference stays as it is
    }
    return out;
}

// A Limit of 0 means no limit, and a negative one gives an empty list. With a limit the last part
// takes the rest: "1.2.3" split at "." with Limit 2 gives "1" and "2.3".
QStringList TMiscUtils::Explode(const QString& Separator, const QString& S, int Limit)
{
    if (S.isEmpty() || Limit < 0)
        return {};
    if (Separator.isEmpty())
        return {S};
    QStringList parts;
    qsizetype from = 0;
    while (true) {
        if (Limit > 0 && parts.size() == Limit - 1) {
            parts << S.mid(from);
            return parts;
        }
        const qsizetype at = S.indexOf(Separator, from);
        if (at < 0)
            break;
        parts << S.mid(from, at - from);
        from = at + Separator.size();
    }
    // A separator at the very end adds no empty part, so "a,b," gives two parts. Empty parts in
    // the middle are kept: "a,,b" gives three.
    if (from < S.size())
        parts << S.mid(from);
    return parts;
}

// Returns the first group of the first match, ignoring case. A pattern without a group gives an
// empty string even when it matches, so callers must put brackets round the part they want.
QString TMiscUtils::ExtractRegEx(const QString& ARegEx, const QString& AData)
{
    const QRegularExpression& re = CachedRegEx(ARegEx);
    if (!re.isValid())
        return QString();
    const QRegularExpressionMatch m = re.match(AData);
    return m.hasMatch() ? m.captured(1) : QString();
}

// SubStr is a regular expression with two extra wildcards, not plain text, so signs such as "." or
// "(" keep their special meaning. The match may lie anywhere in Str. An empty or invalid pattern
// matches nothing.
bool TMiscUtils::IsLike(const QString& SubStr, const QString& Str)
{
    if (SubStr.isEmpty())
        return false;
    // The match ignores case anyway, so the pattern is not lower-cased: that
    // would turn escapes such as \D into \d. "%" spans line breaks too.
    QString pattern = StringReplace(SubStr, QStringLiteral("%"), QStringLiteral("((?s:.*?))"), rfReplaceAll);
    // A hyphen also stands for a blank or for nothing, so "A-B" finds "A-B", "A B" and "AB".
    pattern = StringReplace(pattern, QStringLiteral("-"), QStringLiteral("[-\\s]?"), rfReplaceAll);
    const QRegularExpression& re = CachedRegEx(pattern);
    return re.isValid() && re.match(Str).hasMatch();
}

// Walks the address once as a state machine: a local part of atoms or quoted text, the "@", then
// domain labels. A character that does not fit the current state ends the check with false.
bool TMiscUtils::ValidEmail(const QString& email)
{
    enum TState { stBegin, stAtom, stQText, stQChar, stQuote, stLocalPeriod, stExpectingSubDomain, stSubDomain, stHyphen };
    auto isAtom = [](char16_t c) {
        static const QString specials = QStringLiteral("()<>@,;:\\/\".[]");
        // The local part takes Latin-1 characters above 127, but domain labels below accept only
        // ASCII letters, digits and hyphens.
        return c >= 33 && c <= 255 && c != 127 && !specials.contains(QChar(c));
    };
    auto isQText = [](char16_t c) { return c <= 255 && c != 13 && c != u'"' && c != u'\\'; };
    auto isLetter = [](char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); };
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };

    TState state = stBegin;
    int subdomains = 1;
    for (const QChar qc : email) {
        const char16_t c = qc.unicode();
        switch (state) {
        case stBegin:
            if (isAtom(c)) state = stAtom;
            else if (c == u'"') state = stQText;
            else return false;
            break;
        case stAtom:
            if (c == u'@') state = stExpectingSubDomain;
            else if (c == u'.') state = stLocalPeriod;
            else if (!isAtom(c)) return false;
            break;
        case stQText:
            if (c == u'\\') state = stQChar;
            else if (c == u'"') state = stQuote;
            else if (!isQText(c)) return false;
            break;
        case stQChar:
            // After a backslash any one character is taken, so a quoted part may contain an
            // escaped quote.
            state = stQText;
            break;
        case stQuote:
            if (c == u'@') state = stExpectingSubDomain;
            else if (c == u'.') state = stLocalPeriod;
            else return false;
            break;
        // A dot must be followed by an atom or a quote. Two dots in a row, or a dot right before
        // the "@", are refused.
        case stLocalPeriod:
            if (isAtom(c)) state = stAtom;
            else if (c == u'"') state = stQText;
            else return false;
            break;
        case stExpectingSubDomain:
            if (isLetter(c)) state = stSubDomain;
            else return false;
            break;
        case stSubDomain:
            if (c == u'.') {
                state = stExpectingSubDomain;
                ++subdomains;
            } else if (c == u'-') state = stHyphen;
            else if (!isLetter(c) && !isDigit(c)) return false;
            break;
        case stHyphen:
            if (isLetter(c) || isDigit(c)) state = stSubDomain;
            else if (c != u'-') return false;
            break;
        }
    }
    return state == stSubDomain && subdomains >= 2;
}

// A TDateTime counts days, and 25569 is the day number of the Unix epoch. 43200 seconds are half a
// day and give 25569.5. No time zone is applied.
TDateTime TMiscUtils::UnixTimeToDateTime(quint32 UnixTime)
{
    return 25569.0 + double(UnixTime) / 86400.0;
}

// Model matters only outside a query string, where it turns a blank into "_" instead of "%20". "&"
// and "+" pass through unescaped, so a value containing them is not protected by this call.
QString TMiscUtils::URLEncode(const QString& S, bool InQueryString, bool Model)
{
    QString out;
    out.reserve(S.size() * 3);
    for (const QChar c : S) {
        const char16_t u = c.unicode();
        if (u == u' ') {
            out += InQueryString ? QStringLiteral("+") : Model ? QStringLiteral("_") : QStringLiteral("%20");
        } else if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')
                   || u == u'-' || u == u'.' || u == u'&' || u == u'+') {
            out += c;
        } else {
            // Escapes the character's code, not its UTF-8 bytes: "ü" becomes "%FC". The padding
            // gives small codes two digits, so a tab becomes "%09".
            out += QLatin1Char('%') + QString::number(u, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        }
    }
    return out;
}

// Hashes the Latin-1 bytes and returns 32 upper-case hex digits. GenerateAuthCode depends on both
// choices: UTF-8 would change the sum for names with umlauts.
QString TMiscUtils::GetMD5(const QString& AStr)
{
    return QString::fromLatin1(QCryptographicHash::hash(AStr.toLatin1(), QCryptographicHash::Md5).toHex().toUpper());
}

QString TMiscUtils::GenerateUniqueCode()
{
    // One random value per run of the program, from the system's secure source.
    static const QString installation = [] {
        quint32 words[4];
        QRandomGenerator::system()->fillRange(words);
        return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
    }();
    const quint32 number = QRandomGenerator::system()->bounded(99999u);
    // The value of this run is mixed in, so that the same number drawn in another run leads to a
    // different code. Eight hex digits of the sum are kept.
    return GetMD5(QString::number(number) + installation).left(8);
}

bool TMiscUtils::SetAutorun()
{
    // The icon by its theme name, as the menu entry names it.
    return qor::WriteAutostartEntry(QCoreApplication::applicationFilePath(), qor::ApplicationId());
}

bool TMiscUtils::RemoveAutorun()
{
    return qor::RemoveAutostartEntry();
}

// Tolerant mode encodes what is not allowed but leaves existing escapes alone: "a b%20c" becomes
// "a%20b%20c".
QString EncodeURL(const QString& S)
{
    return QString::fromLatin1(QUrl(S, QUrl::TolerantMode).toEncoded());
}

// --- versions ----------------------------------------------------------------

TQORVersion TMiscUtils::ParseVersion(const QString& Version)
{
    if (!Version.contains(QLatin1Char('.')))
        return TQORVersion();
    QString text = Version;
    // Cuts off what GetLocalVersion may append after the number, so "4.2.1 (Linux64, X)" is read
    // as 4, 2, 1, 0.
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank >= 0)
        text.truncate(blank);
    const QStringList parts = Explode(QStringLiteral("."), text.trimmed());
    if (parts.size() < 2)
        return TQORVersion();
    // A missing part or one that is no number counts as 0, which lets versions of different length
    // be compared.
    const auto number = [&parts](qsizetype AIndex) {
        bool ok = false;
        const int value = AIndex < parts.size() ? parts[AIndex].toInt(&ok) : 0;
        return ok ? value : 0;
    };
    return TQORVersion{number(0), number(1), number(2), number(3)};
}

// --- processes, links, sounds, pictures, system checks ------------------------

namespace {

// The configured host and port answer a TCP connection in time.
bool Connects(const QString& AHost, int APort, QAbstractSocket::NetworkLayerProtocol AProtocol, int ATimeoutMs)
{
    // A service that is not configured counts as unreachable, without any attempt to connect.
    if (AHost.isEmpty() || APort <= 0)
        return false;
    QTcpSocket socket;
    socket.connectToHost(AHost, quint16(APort), QIODevice::ReadWrite, AProtocol);
    // Blocks the calling thread until the connection stands, fails or the time is up; it needs no
    // event loop.
    const bool connected = socket.waitForConnected(ATimeoutMs);
    socket.abort();
    return connected;
}

// Encodes and decodes the picture once, so the result carries the loss of that JPEG quality. If
// encoding fails, the picture is returned unchanged.
QImage PassThroughJPEG(const QImage& AImage, int AQuality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!AImage.save(&buffer, "JPG", AQuality))
        return AImage;
    return QImage::fromData(bytes, "JPG");
}

// A missing side follows from the other one by the picture's aspect ratio.
QSize TargetSize(const QImage& AImage, int AHeight, int AWidth)
{
    if (AImage.isNull() || AImage.width() == 0 || AImage.height() == 0)
        return QSize(AWidth, AHeight);
    // A 400 by 200 picture with height 70 and no width gets width 140. The product is taken in 64
    // bits so large sides cannot overflow, and a very narrow picture still gets one pixel.
    if (AWidth <= 0 && AHeight > 0)
        AWidth = qMax(1, int(qint64(AImage.width()) * AHeight / AImage.height()));
    else if (AHeight <= 0 && AWidth > 0)
        AHeight = qMax(1, int(qint64(AImage.height()) * AWidth / AImage.width()));
    return QSize(AWidth, AHeight);
}

}  // namespace

bool TMiscUtils::Exec(const QString& AProgram, const QStringList& AArguments)
{
    return qor::RunProgram(AProgram, AArguments);
}

namespace {

// A line break or other control character lets the opener read a second
// address ("https://ok.example/\ntel:...") that no check has seen.
bool HasControlCharacter(const QString& AText)
{
    // The Unicode line and paragraph separators have categories of their own, so testing for
    // control characters alone would miss them.
    return std::any_of(AText.cbegin(), AText.cend(), [](QChar AChar) {
        const QChar::Category category = AChar.category();
        return category == QChar::Other_Control || category == QChar::Separator_Line
               || category == QChar::Separator_Paragraph;
    });
}

}  // namespace

bool TMiscUtils::OpenURL(const QString& AURL)
{
    static const QStringList allowed = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                                        QStringLiteral("tel")};
    // Without a colon, section returns the whole text, so the word "http" alone would pass as a
    // scheme; hence the separate test for the colon. Schemes outside the list, such as "file",
    // never reach the system.
    const QString scheme = AURL.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    if (!AURL.contains(QLatin1Char(':')) || !allowed.contains(scheme) || HasControlCharacter(AURL))
        return false;
    return qor::OpenWithSystem(AURL);
}

bool TMiscUtils::OpenListingURL(const QString& AURL)
{
    const QString url = AURL.trimmed();
    if (!IsWebAddress(url) || QUrl(url).host().isEmpty())
        return false;
    return OpenURL(url);
}

namespace {

// Every local user can read a program's command line, so the key goes into
// a file only this user can read; its name is no secret.
QString WriteUpdaterKeyFile(const QString& AKey)
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    const QByteArray name = QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex();
    QFile file(TMiscUtils::GetQORTempDir() + QStringLiteral("updater-") + QString::fromLatin1(name) + QStringLiteral(".key"));
    // NewOnly makes the open fail if the name exists, because an existing file would keep its own
    // permissions. The owner-only rights are given at creation, so the key is never in a file that
    // others can read.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return QString();
    // Writing only fills a buffer, so a full disk may not show until the flush. A partly written
    // key file is removed at once.
    if (file.write(AKey.toUtf8()) != AKey.toUtf8().size() || !file.flush()) {
        file.remove();
        return QString();
    }
    return file.fileName();
}

}  // namespace

QString TMiscUtils::UpdaterProgram()
{
    const QString program = TQORServiceConfig::Current()->Value(QStringLiteral("updater"), QStringLiteral("program"));
    return !program.isEmpty() && QFileInfo(program).isExecutable() ? program : QString();
}

// Both outputs are reset first, so they hold no stale values after a failure. On success the key
// file stays on disk for the updater to read, and AKeyFile gives its name to the caller; only a
// failed start removes it here.
bool TMiscUtils::StartUpdater(const TUpdateInfo& AUpdateInfo, qint64* APid, QString* AKeyFile)
{
    if (APid)
        *APid = 0;
    if (AKeyFile)
        AKeyFile->clear();
    const QString program = UpdaterProgram();
    if (program.isEmpty())
        return false;
    const bool arm = QSysInfo::currentCpuArchitecture().startsWith(QLatin1String("arm"));
    // The build for this processor comes first, and the general address is used when there is
    // none.
    QString download = arm ? AUpdateInfo.DownloadURLArm : AUpdateInfo.DownloadURLIntel;
    if (download.isEmpty())
        download = AUpdateInfo.DownloadURLNew;
    const QString keyFile = WriteUpdaterKeyFile(AUpdateInfo.AuthKey);
    if (keyFile.isEmpty())
        return false;
    // The arguments are told apart by position alone, the key file being the sixth and the chosen
    // download the last. A change of order has to be made in the updater as well.
    if (!qor::StartProgram(program,
                           {AUpdateInfo.NewVersion, AUpdateInfo.LocalVersion, AUpdateInfo.DownloadURL, AUpdateInfo.ChangelogURL,
                            qor::ExecutableDir(), keyFile, QString::number(AUpdateInfo.Port), AUpdateInfo.MinOSVer,
                            AUpdateInfo.MinVer, download},
                           APid)) {
        QFile::remove(keyFile);
        return false;
    }
    if (AKeyFile)
        *AKeyFile = keyFile;
    return true;
}

// The names are tried in this order and the first that exists wins. An empty result means the tool
// has not been downloaded.
QString TMiscUtils::RemoteToolPath()
{
    const QString folder = WithSlash(GetQORFilesDir());
    for (const char* name : {"TeamViewer QuickSupport", "TeamViewer QuickSupport.app", "TeamViewerQS.app"}) {
        const QString path = folder + QLatin1String(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

bool TMiscUtils::StartRemoteTool()
{
    // Shown to the user, never run from here: it is a downloaded program.
    const QString path = RemoteToolPath();
    if (path.isEmpty())
        return false;
    qor::OpenWithSystem(path);
    return true;
}

bool TMiscUtils::PlaySound(const QString& AFileName, bool)
{
    return qor::PlaySoundFile(GetResourcesDir(QStringLiteral("Sounds")) + AFileName);
}

QString TMiscUtils::GetUsername()
{
    return qor::UserName();
}

// ABitmap is changed only after the download and decoding have both succeeded. The call waits for
// the download, so the calling thread is held up meanwhile.
bool TMiscUtils::DownloadJPGToBitmap(const QString& URL, QImage& ABitmap, int Height, int Width)
{
    TQORHTTP http;
    if (!http.HTTPMethod(QStringLiteral("GET"), URL, true) || http.ResultCode() != 200)
        return false;
    QImage picture;
    if (!picture.loadFromData(http.Document().data()))
        return false;
    ABitmap = picture;
    // Without a height the picture becomes 70 high and its width follows from its shape; a Width
    // given alone is not used.
    if (Height > 0)
        ResizeBitmap(ABitmap, Height, Width);
    else
        ResizeBitmap(ABitmap, 70, 0);
    return true;
}

void TMiscUtils::ResizeBitmap(QImage& Bit, int Height, int Width)
{
    const QSize size = TargetSize(Bit, Height, Width);
    // Resample takes width before height, the reverse of this method's own order.
    Bit = PassThroughJPEG(Resample(Bit, size.width(), size.height(), false), 50);
}

// Both sides must be given, since no missing side is worked out here as in ResizeBitmap: a 0 would
// become one pixel in Resample. AStream is emptied first, so nothing of an earlier picture
// remains.
void TMiscUtils::ResizeBitmapToJPGStream(const QImage& Bit, QByteArray& AStream, int Height, int Width, bool AIsDark)
{
    AStream.clear();
    QBuffer buffer(&AStream);
    buffer.open(QIODevice::WriteOnly);
    Resample(Bit, Width, Height, AIsDark).save(&buffer, "JPG", 70);
}

// Reads from the start and leaves the position after the two bytes, so rewind the stream before
// decoding it. IsJPEG moves it in the same way.
bool TMiscUtils::IsBMP(QIODevice& Stream)
{
    Stream.seek(0);
    return Stream.read(2) == "BM";
}

bool TMiscUtils::IsJPEG(QIODevice& Stream)
{
    Stream.seek(0);
    return Stream.read(4).startsWith("\xFF\xD8\xFF");
}

// Can block for about two seconds when nothing answers, which matters on the interface thread.
bool TMiscUtils::IsOnline()
{
    const auto config = TQORServiceConfig::Current();
    return Connects(config->Host(QStringLiteral("online")), config->Port(QStringLiteral("online"), 80),
                    QAbstractSocket::AnyIPProtocol, 2000);
}

// Forces the connection onto IPv6, so a host that answers over IPv4 alone gives false. It can
// block for about eight seconds.
bool TMiscUtils::HasIPv6()
{
    const auto config = TQORServiceConfig::Current();
    return Connects(config->Host(QStringLiteral("dataservice")),
                    config->IntValue(QStringLiteral("dataservice"), QStringLiteral("ipv6checkport"), 80),
                    QAbstractSocket::IPv6Protocol, 8000);
}

namespace {

// Only the three drawing keys, straight from the file: these run before the
// application object exists, when the keyring behind the full settings
// cannot answer yet. A missing or unreadable file gives 0 for each.
qor::TMemIniFile DrawingSettings()
{
    return qor::TMemIniFile(TPropertiesHandling::ConfigFileName());
}

}  // namespace

TQORMetal2Status TMiscUtils::IsMetal2Enabled()
{
    const qor::TMemIniFile ini = DrawingSettings();
    return TQORMetal2Status{ini.ReadBool(QStringLiteral("advanced"), QStringLiteral("enablemetal2apiv2"), false),
                            ini.ReadInteger(QStringLiteral("advanced"), QStringLiteral("metal2apimode"), 0)};
}

bool TMiscUtils::DisableMetal2()
{
    return DrawingSettings().ReadBool(QStringLiteral("advanced"), QStringLiteral("disablemetal2"), false);
}

double TMiscUtils::GetScreenScale()
{
    return qor::ScreenScale();
}

bool TMiscUtils::IsStartFromDMG()
{
    return IsStartFromDMG(QCoreApplication::applicationFilePath());
}

bool TMiscUtils::IsStartFromDMG(const QString& AExecutablePath)
{
    // Where mounted disk images and removable media appear: macOS, and the
    // mount folders of the Linux desktops. Case matters.
    static const QStringList mounts = {QStringLiteral("/Volumes/"), QStringLiteral("/media/"),
                                       QStringLiteral("/run/media/")};
    const bool mounted = std::any_of(mounts.begin(), mounts.end(),
                                     [&](const QString& AMount) { return AExecutablePath.startsWith(AMount); });
    // A file named "ignorerun" beside the program turns the warning off for a copy that is meant
    // to run from such a place.
    return mounted && !QFileInfo::exists(QFileInfo(AExecutablePath).absolutePath() + QStringLiteral("/ignorerun"));
}

// The same prefix and user name always give the same code, so changing the configured prefix
// changes the code of every user.
QString TMiscUtils::GenerateAuthCode(const QString& AUserName)
{
    const QString prefix = TQORServiceConfig::Current()->Value(QStringLiteral("notifyservice"), QStringLiteral("authcodeprefix"));
    return GetMD5(prefix + AUserName);
}

void Delay(quint32 AMilliseconds, bool AProcessMessages)
{
    QElapsedTimer timer;
    timer.start();
    // Handling events, the loop sleeps until the next one or the deadline,
    // which a timer marks, rather than asking for events over and over.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    // The time left is taken from the clock on each round, because a round may end early on an
    // event or run long in a handler. A delay of 0 returns at once without handling events.
    for (qint64 left = AMilliseconds; left > 0; left = qint64(AMilliseconds) - timer.elapsed()) {
        if (AProcessMessages) {
            deadline.start(int(left));
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        } else {
            // Sleeps in slices of at most 10 ms so that a closing program is noticed soon.
            QThread::msleep(ulong(std::min<qint64>(left, 10)));
        }
        // Ends the wait early when the application is closing. Without an application object it
        // ends after the first round.
        if (!QCoreApplication::instance() || QCoreApplication::closingDown())
            return;
    }
}

// Handlers run inside this call and may change or delete what the caller is working with.
void ProcessMessages()
{
    QCoreApplication::processEvents();
}

// Fits the whole picture into the canvas, centred, and leaves the backdrop as bars. A 400 by 200
// picture on 100 by 100 is scaled to 100 by 50 and drawn 25 pixels down. A null picture gives the
// plain backdrop, and sides below 1 count as 1.
QImage Resample(const QImage& Bit, int Width, int Height, bool AIsDark)
{
    QImage canvas(qMax(Width, 1), qMax(Height, 1), QImage::Format_RGB32);
    canvas.fill(AIsDark ? QColor(169, 169, 169) : QColor(255, 255, 255));
    if (Bit.isNull())
        return canvas;
    const QImage fitted = Bit.scaled(canvas.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&canvas);
    painter.drawImage((canvas.width() - fitted.width()) / 2, (canvas.height() - fitted.height()) / 2, fitted);
    return canvas;
}
