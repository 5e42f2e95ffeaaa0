#pragma once
// The tools of the settings dialog: the program's cache folder and its
// removal, and a copy of the main database, made on a thread of its own
// while a sheet shows its progress and offers to cancel it.

#include <QDialog>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;

class TPropertiesTools {
public:
    // Called on the copy's thread after each step with the pages copied and the total.
    using TOnProgress = std::function<void(int ADone, int ATotal)>;

    // The cache folder of the embedded browsers.
    static QString BrowserCacheDir();
    // Removes BrowserCacheDir() with everything in it; links inside are
    // removed, never followed. True when it is gone.
    static bool DeleteBrowserCache();
    // Copies the SQLite database ASource into ATarget through SQLite's
    // online backup, so writers of the source may go on. The copy is
    // written to a file of its own beside ATarget and replaces ATarget only
    // when it is complete: a failed or stopped copy (AStop raised) leaves
    // ATarget as it was and no partial file. False with AError then.
    static bool CopyDatabase(const QString& ASource, const QString& ATarget, QString& AError,
                             const std::atomic<bool>& AStop = std::atomic<bool>{false},
                             const TOnProgress& AOnProgress = {});
};

// One copy of the database on a thread of its own. Its signals arrive on
// the main thread; a copy destroyed while it runs is stopped and awaited
// (one step of the copy at most).
class TDatabaseCopy : public QObject {
    Q_OBJECT
public:
    TDatabaseCopy(const QString& ASource, const QString& ATarget, QObject* AParent = nullptr);
    ~TDatabaseCopy() override;

    void Start();
    // Stops the copy between two steps; Finished follows with ACancelled.
    void Cancel();

Q_SIGNALS:
    void Progress(int ADone, int ATotal);
    void Finished(bool AOk, bool ACancelled, const QString& AError);

private:
    QString FSource;
    QString FTarget;
    std::atomic<bool> FStop{false};
    std::thread FThread;
};

// The sheet of the settings dialog's database copy: progress and Cancel.
// It starts the copy when shown, closes itself when the copy has ended and
// then calls AOnDone (not after a cancel).
class TDatabaseCopySheet : public QDialog {
    Q_OBJECT
public:
    using TOnDone = std::function<void(bool AOk, const QString& AError)>;

    TDatabaseCopySheet(const QString& ASource, const QString& ATarget, TOnDone AOnDone, QWidget* AParent);

private:
    void Step(int ADone, int ATotal);
    void Ended(bool AOk, bool ACancelled, const QString& AError);

    TDatabaseCopy* FCopy;
    TOnDone FOnDone;
    QProgressBar* FBar;
    QPushButton* FCancel;
};
