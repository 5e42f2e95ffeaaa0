#include "QOR.Hub.Guard.h"

#include <QDebug>

#include <exception>

namespace qor {

void Guarded(const char* AWhere, const std::function<void()>& AWork)
{
    try {
        AWork();
    } catch (const std::exception& AError) {
        qWarning().noquote() << AWhere << "failed:" << AError.what();
    } catch (...) {
        qWarning().noquote() << AWhere << "failed";
    }
}

std::function<void()> GuardedCall(const char* AWhere, std::function<void()> AWork)
{
    return [AWhere, AWork = std::move(AWork)] { Guarded(AWhere, AWork); };
}

}  // namespace qor
