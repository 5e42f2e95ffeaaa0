/*
 * Adds a timed end to the notice: the timer and the button both go through cmdCloseClick, which
 * restores the default time for the next use. AutoCloseTime must be set before SetAutoClose(true).
 */
#include "QOR.OSX.GUI.Frames.InternNotification.h"

#include <QPushButton>

TInternNotificationFrame::TInternNotificationFrame(QWidget* AParent)
    : TNoticeFrame(QStringLiteral("InternNotificationFrame"), QSize(450, 150), AParent)
{
    tmrAutoClose.setObjectName(QStringLiteral("tmrAutoClose"));
    tmrAutoClose.setInterval(DefaultAutoCloseTime);
    connect(&tmrAutoClose, &QTimer::timeout, this, [this] { tmrAutoCloseTimer(); });
}

void TInternNotificationFrame::SetAutoClose(bool AValue)
{
    FAutoClose = AValue;
    if (!AValue) {
        tmrAutoClose.stop();
        return;
    }
    tmrAutoClose.setInterval(AutoCloseTime);
    tmrAutoClose.start();
}

void TInternNotificationFrame::cmdCloseClick()
{
    // The timer repeats, so it is stopped before Cancel informs the owner.
    tmrAutoClose.stop();
    tmrAutoClose.setInterval(DefaultAutoCloseTime);
    AutoCloseTime = DefaultAutoCloseTime;
    Cancel();
}

void TInternNotificationFrame::tmrAutoCloseTimer()
{
    cmdCloseClick();
}
