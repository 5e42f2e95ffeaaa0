/*
 * Gives the common notice its own name and size.
 */
#include "QOR.OSX.GUI.Frames.LoginInfo.h"

TLoginInfoFrame::TLoginInfoFrame(QWidget* AParent)
    : TNoticeFrame(QStringLiteral("LoginInfoFrame"), QSize(529, 120), AParent)
{
}
