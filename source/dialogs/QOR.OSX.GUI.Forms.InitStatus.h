#pragma once
// The progress of the start-up after the login, shown as a sheet of the
// main window while the main thread loads the lists. Its updates let the
// event loop run for a moment so that the sheet repaints.

#include <QFrame>

class QLabel;
class QProgressBar;

class TInitStatus : public QFrame {
public:
    explicit TInitStatus(QWidget* AParent = nullptr);

    QFrame* pMain;
    QLabel* lblCaption;
    QLabel* lblStatus;
    QProgressBar* ProgressBar;

    // The pause of each update, in ms; tests shorten it.
    int UpdatePauseMs = 100;

    // Shows the status line and the bar, which start hidden.
    void ShowCtrls();
    // Bar and text, then UpdatePauseMs with events handled, then one more event.
    void UpdateProgress(int Current, const QString& Text);
};
