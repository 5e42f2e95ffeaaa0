#pragma once
// A script's answer from the page in a browser, waited for.

#include "QOR.OSX.GUI.WebBrowser.h"

#include <QElapsedTimer>
#include <QTest>
#include <QVariant>

namespace qortest {

inline QVariant Evaluate(TWebBrowser& ABrowser, const QString& AScript, int ATimeoutMs = 10000)
{
    QVariant result;
    bool done = false;
    ABrowser.page()->runJavaScript(AScript, [&](const QVariant& AValue) {
        result = AValue;
        done = true;
    });
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < ATimeoutMs)
        QTest::qWait(25);
    return result;
}

}  // namespace qortest
