/*
 * Defines the logging categories and a scope timer: TTimedStep starts its clock when constructed
 * and logs the elapsed milliseconds when destroyed.
 */
#include "QOR.Platform.Log.h"

Q_LOGGING_CATEGORY(lcApp, "qor.app", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLogin, "qor.login", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFeed, "qor.feed", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDB, "qor.db", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSettings, "qor.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNet, "qor.net", QtInfoMsg)
Q_LOGGING_CATEGORY(lcNotify, "qor.notify", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSound, "qor.sound", QtInfoMsg)
Q_LOGGING_CATEGORY(lcKeyring, "qor.keyring", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdate, "qor.update", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUI, "qor.ui", QtInfoMsg)
Q_LOGGING_CATEGORY(lcSystem, "qor.system", QtInfoMsg)
Q_LOGGING_CATEGORY(lcTrace, "qor.trace", QtInfoMsg)

namespace qor {

// The category is kept by reference and the name as a bare pointer, so both must outlive the step.
TTimedStep::TTimedStep(const QLoggingCategory& ACategory, const char* AName, bool ADebugOnly)
    : FCategory(ACategory), FName(AName), FDebugOnly(ADebugOnly)
{
    FTimer.start();
}

TTimedStep::~TTimedStep()
{
    // nospace stops Qt from adding its own blanks to those already in the text.
    if (FDebugOnly)
        qCDebug(FCategory).nospace() << FName << " took " << FTimer.elapsed() << " ms";
    else
        qCInfo(FCategory).nospace() << FName << " took " << FTimer.elapsed() << " ms";
}

}  // namespace qor
