#pragma once
// A script's answer from the page in a browser, and the page's first
// picture, waited for.

#include "QOR.OSX.GUI.WebBrowser.h"
#include "Screenshot.h"
#include "TestSupport.h"

#include <QImage>
#include <QVariant>

#include <memory>

namespace qortest {

inline QVariant Evaluate(TWebBrowser& ABrowser, const QString& AScript, int ATimeoutMs = 10000)
{
    // Shared with the callback, which may come after a timed-out wait.
    auto answer = std::make_shared<std::pair<bool, QVariant>>();
    ABrowser.page()->runJavaScript(AScript, [answer](const QVariant& AValue) {
        answer->second = AValue;
        answer->first = true;
    });
    WaitFor([&] { return answer->first; }, ATimeoutMs);
    return answer->second;
}

// Runs the event loop until the view shows the document it holds: the load
// finishing is not yet a picture, and a click before the document's first
// frame may find nothing to hit (or land in the page before). Two animation
// frames of the document have passed, and the view's picture is no plain
// colour.
inline bool WaitForFirstPaint(TWebBrowser& AView, int ATimeoutMs = 10000)
{
    Evaluate(AView, QStringLiteral("window.qorFramesDrawn = false; requestAnimationFrame(function () {"
                                   " requestAnimationFrame(function () { window.qorFramesDrawn = true; }); }); 1"));
    return WaitFor([&] { return Evaluate(AView, QStringLiteral("window.qorFramesDrawn === true")).toBool(); }, ATimeoutMs)
           && WaitFor([&] { return ColourCount(AView.grab().toImage(), AView.rect(), 3) >= 2; }, ATimeoutMs);
}

}  // namespace qortest
