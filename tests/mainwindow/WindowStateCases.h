#pragma once
// The states a window goes through before it is brought to the front, and
// the state it must come back in.

#include <QCoreApplication>
#include <QWidget>

#include <vector>

namespace mainwindowtest {

struct TWindowStateCase {
    const char* Name;
    std::vector<Qt::WindowStates> Before;  // in this order
    Qt::WindowStates After;
};

inline const std::vector<TWindowStateCase>& WindowStateCases()
{
    static const std::vector<TWindowStateCase> cases = {
        {"normal", {Qt::WindowNoState}, Qt::WindowNoState},
        {"maximised", {Qt::WindowMaximized}, Qt::WindowMaximized},
        {"full screen", {Qt::WindowFullScreen}, Qt::WindowFullScreen},
        {"minimised from maximised", {Qt::WindowMaximized, Qt::WindowMaximized | Qt::WindowMinimized},
         Qt::WindowMaximized},
        // Some window managers report a minimised window as minimised only.
        {"minimised from maximised, reported as minimised", {Qt::WindowMaximized, Qt::WindowMinimized},
         Qt::WindowMaximized},
        {"minimised from normal", {Qt::WindowNoState, Qt::WindowMinimized}, Qt::WindowNoState},
    };
    return cases;
}

inline void GoThrough(QWidget& AWindow, const TWindowStateCase& ACase)
{
    for (const Qt::WindowStates state : ACase.Before) {
        AWindow.setWindowState(state);
        QCoreApplication::processEvents();
    }
}

}  // namespace mainwindowtest
