/*
 * Runs work inside a catch-all that logs the exception, at once or wrapped for later.
 */
#include "QOR.Hub.Guard.h"

#include "QOR.Platform.Log.h"

#include <QDebug>

#include <exception>

namespace qor {

void Guarded(const char* AWhere, const std::function<void()>& AWork)
{
    try {
        AWork();
    } catch (const std::exception& AError) {
        qCWarning(lcApp).noquote() << AWhere << "failed:" << AError.what();
    } catch (...) {
        qCWarning(lcApp).noquote() << AWhere << "failed";
    }
}

std::function<void()> GuardedCall(const char* AWhere, std::function<void()> AWork)
{
    // Only the pointer AWhere is kept, so its text must outlive the wrapper, as a string literal
    // does.
    return [AWhere, AWork = std::move(AWork)] { Guarded(AWhere, AWork); };
}

}  // namespace qor
