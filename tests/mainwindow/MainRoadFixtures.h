#pragma once
// The program's road under a test or a benchmark: the demo account typed
// into the main window's login window.

#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.OSX.GUI.Forms.Main.h"

#include <QLineEdit>
#include <QPushButton>

namespace starttest {

// False while the login window is not shown and ready yet.
inline bool TypeDemoLogin(TMain& AWindow)
{
    auto* login = dynamic_cast<TFormLogin*>(AWindow.PopupStand->Frame());
    if (login == nullptr || !login->isVisible() || !login->peUserName->isVisible())
        return false;
    login->peUserName->setText(QStringLiteral("demo"));
    login->pePassword->setText(QStringLiteral("demo"));
    if (!login->pcmdLogin->isEnabled())
        return false;
    login->pcmdLogin->click();
    return true;
}

}  // namespace starttest
