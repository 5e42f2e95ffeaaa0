#pragma once
// The program's road from the hub to the end of the event loop: the main
// window over the hub, shown, brought to the front when a second copy
// starts, and the event loop until it has closed.

#include <functional>

class QApplication;
class TDMMain;
class TMain;

// Answers the exit code. APrepare (tests, benchmarks) sees the window
// before it is shown.
int RunMainWindow(QApplication& AApp, TDMMain& AHub, const std::function<void(TMain&)>& APrepare = {});
