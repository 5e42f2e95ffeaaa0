#pragma once
// The login window's information panel: the outcome of a login with an
// "Ok" button that ends it.

#include "QOR.OSX.GUI.Frames.Notice.h"

class TLoginInfoFrame : public TNoticeFrame {
public:
    explicit TLoginInfoFrame(QWidget* AParent = nullptr);
};
