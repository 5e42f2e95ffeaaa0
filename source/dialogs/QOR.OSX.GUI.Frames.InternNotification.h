#pragma once
// A notice inside the main window with an "Ok" button; it can also end by
// itself after AutoCloseTime ms. Either way ends it the same, once.

#include "QOR.OSX.GUI.Frames.Notice.h"

#include <QTimer>

class TInternNotificationFrame : public TNoticeFrame {
public:
    static constexpr int DefaultAutoCloseTime = 30000;

    explicit TInternNotificationFrame(QWidget* AParent = nullptr);

    QTimer tmrAutoClose;
    int AutoCloseTime = DefaultAutoCloseTime;  // ms, taken when AutoClose is switched on

    bool AutoClose() const { return FAutoClose; }
    void SetAutoClose(bool AValue);

protected:
    void cmdCloseClick() override;

private:
    void tmrAutoCloseTimer();

    bool FAutoClose = false;
};
