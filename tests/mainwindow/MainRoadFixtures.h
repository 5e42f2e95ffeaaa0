#pragma once
// The program's road under a test or a benchmark: the demo account typed
// into the main window's login window.

#include "QOR.Data.Properties.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.Forms.SelectPLZ.h"
#include "QOR.Utils.Misc.h"
#include "TopLevel.h"

#include <QLineEdit>
#include <QPushButton>

namespace starttest {

// A returning user: the location chosen and this version's first start
// done, so that no first-start window comes.
inline void StoreReturningUser()
{
    TPropertiesHandling handling;
    TProperties settings;
    handling.GetProperties(settings, true);
    settings.UserIsInDE = true;
    settings.UserZIP = QStringLiteral("10117");
    settings.PLZSelected = true;
    handling.SetProperties(&settings);
    TMiscUtils::SetNewInstallFinished();
}

// Pages through the first-start window and starts with AZip; false while
// none is shown.
inline bool FinishFirstStart(const QString& AZip)
{
    TSelectPLZ* window = qortest::TopLevel<TSelectPLZ>();
    if (window == nullptr || !window->isVisible())
        return false;
    window->cmdStartNextClick();
    window->cmdChangesNextClick();
    if (auto* zip = window->findChild<QLineEdit*>(QStringLiteral("txtLocationPLZ")); zip && window->FShowSettingsTab) {
        zip->setText(AZip);
        window->pCMDOkClick();
    }
    return true;
}

// False while the login window is not shown and ready yet.
inline bool TypeDemoLogin(TMain& AWindow)
{
    auto* login = dynamic_cast<TFormLogin*>(AWindow.Stands().PopupFrame());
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
