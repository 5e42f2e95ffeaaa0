/*
 * Picks the software scene graph for Qt Quick when the program runs on an X server without direct
 * rendering, and reports which way was taken. A back end set in the environment wins in both
 * functions.
 */
#include "QOR.GUI.WebCompositing.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Whether the X server offers direct rendering, so that OpenGL can use the
// graphics card: the open drivers' DRI3 or DRI2, or NVIDIA's own GLX.
bool XServerRendersDirectly()
{
#if QT_CONFIG(xcb)
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    // Without an X connection there is nothing to ask; true keeps the default back end.
    if (!connection)
        return true;
    // One extension present is enough. Each reply is waited for, and since xcb allocates it with
    // malloc it is released with free.
    for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
        const xcb_query_extension_cookie_t cookie = xcb_query_extension(connection, uint16_t(std::strlen(name)), name);
        const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
            xcb_query_extension_reply(connection, cookie, nullptr), &std::free);
        if (reply && reply->present)
            return true;
    }
    return false;
#else
    return true;
#endif
}

}  // namespace

void ChooseWebCompositing()
{
    // A variable that is set but empty counts as not set.
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    if (!XServerRendersDirectly())
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

bool WebPagesDrawInSoftware()
{
    const QString chosen = qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") ? QQuickWindow::sceneGraphBackend()
                                                                            : qEnvironmentVariable("QT_QUICK_BACKEND");
    return chosen == QLatin1String("software");
}
