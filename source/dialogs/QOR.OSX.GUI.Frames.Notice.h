#pragma once
// A notice text above a centred "Ok" button: the body of the in-window
// notice and of the login window's information panel. "Ok", Return and
// Escape all end the notice through cmdCloseClick.

#include "QOR.Defines.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

class TNoticeFrame : public QWidget {
public:
    TNoticeFrame(const QString& AName, QSize ASize, QWidget* AParent);

    QLabel* lblInfo;
    QWidget* Layout1;
    QPushButton* cmdClose;
    // Runs when the notice ends; the presenter's hide, usually.
    std::function<void()> OnCancel;

    QString Text() const;
    void SetText(const QString& AText);
    TAlphaColor FontColor() const;
    void SetFontColor(TAlphaColor AColor);

protected:
    virtual void cmdCloseClick();
    void keyPressEvent(QKeyEvent* AEvent) override;
    // Calls OnCancel when it is set.
    void Cancel();
};
