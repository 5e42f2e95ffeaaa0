#pragma once
// The program's logging categories, one per area. Debug lines are off and
// info lines on unless QT_LOGGING_RULES says otherwise, for example
// "qor.feed.debug=true" or "qor.*.debug=true", or "qor.sound=false" to
// silence one area. The log is in English; the windows stay German.

#include <QElapsedTimer>
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcApp)       // qor.app: start-up steps, the end and its reason, crashes
Q_DECLARE_LOGGING_CATEGORY(lcLogin)     // qor.login: the login's outcome, account checks
Q_DECLARE_LOGGING_CATEGORY(lcFeed)      // qor.feed: each class's listing feed
Q_DECLARE_LOGGING_CATEGORY(lcDB)        // qor.db: opening, checks and backups of the database
Q_DECLARE_LOGGING_CATEGORY(lcSettings)  // qor.settings: settings read, migrated, saved
Q_DECLARE_LOGGING_CATEGORY(lcNet)       // qor.net: the HTTP clients
Q_DECLARE_LOGGING_CATEGORY(lcNotify)    // qor.notify: desktop, e-mail and phone notifications
Q_DECLARE_LOGGING_CATEGORY(lcSound)     // qor.sound: hit sounds
Q_DECLARE_LOGGING_CATEGORY(lcKeyring)   // qor.keyring: the desktop's keyring
Q_DECLARE_LOGGING_CATEGORY(lcUpdate)    // qor.update: the update check
Q_DECLARE_LOGGING_CATEGORY(lcUI)        // qor.ui: windows, and every error a dialog shows
Q_DECLARE_LOGGING_CATEGORY(lcSystem)    // qor.system: sleep, wake, location, remote support
Q_DECLARE_LOGGING_CATEGORY(lcTrace)     // qor.trace: entering and leaving methods (debug only)

namespace qor {

// Logs "<name> took <n> ms" to ACategory when it goes out of scope: one
// step of the start-up and how long it took.
class TTimedStep {
public:
    TTimedStep(const QLoggingCategory& ACategory, const char* AName, bool ADebugOnly = false);
    ~TTimedStep();
    TTimedStep(const TTimedStep&) = delete;
    TTimedStep& operator=(const TTimedStep&) = delete;

private:
    const QLoggingCategory& FCategory;
    const char* FName;
    bool FDebugOnly;
    QElapsedTimer FTimer;
};

}  // namespace qor
