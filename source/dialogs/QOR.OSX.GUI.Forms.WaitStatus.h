#pragma once
// "Bitte warten...": a spinner with one line of text, shown as a sheet of
// the main window while the shut-down waits for its tasks.

#include <QFrame>
#include <QTimer>

class QLabel;

// The spinning progress indicator: twelve strokes, the bright one turning.
class TSpinner : public QWidget {
public:
    explicit TSpinner(QWidget* AParent = nullptr);
    int Step() const { return FStep; }

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;

private:
    QTimer FTimer;
    int FStep = 0;
};

class TWaitStatus : public QFrame {
public:
    explicit TWaitStatus(QWidget* AParent = nullptr);

    QLabel* nslWait;
    TSpinner* nspiAni;
    QFrame* pMain;

    // Shows AText; the window has no bar, so Current is not shown. One
    // pending event is handled so that the text repaints.
    void UpdateProgress(int Current, const QString& Text);
};
