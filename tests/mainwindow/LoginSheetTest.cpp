// The login window as the main window shows it at start: its settings and
// remote-support commands work before anyone is logged in.

#include "MainWindowFixture.h"

#include "QOR.GUI.LinkLabel.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.OSX.GUI.Forms.Properties.h"
#include "QOR.OSX.GUI.Forms.RemoteSupport.h"
#include "TopLevel.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace mainwindowtest;

namespace {

class LoginSheet : public TMainWindowTest {
protected:
    TFormLogin* ShownLogin()
    {
        Main->resize(1000, 650);
        Main->show();
        Main->StartView().ShowLoginSheet();
        TFormLogin* login = nullptr;
        const bool shown = qortest::WaitFor(
            [&] {
                login = dynamic_cast<TFormLogin*>(Main->Stands().PopupFrame());
                return login && login->isVisible() && login->pcmdProperties->isVisible();
            },
            5000);
        return shown ? login : nullptr;
    }
};

TEST_F(LoginSheet, TheSettingsOpenFromTheLoginAndLeaveThePhoneLinkingOff)
{
    TFormLogin* login = ShownLogin();
    ASSERT_TRUE(login);
    // The dialog is modal: it is seen and closed from inside its own loop.
    bool opened = false, fromLogin = false;
    QTimer answer;
    answer.setInterval(10);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        TfrProperties* window = qortest::TopLevel<TfrProperties>();
        if (window == nullptr || !window->isVisible())
            return;
        opened = true;
        fromLogin = window->FIsLogin;
        window->reject();
    });
    answer.start();
    QTest::mouseClick(login->pcmdProperties, Qt::LeftButton);
    answer.stop();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(fromLogin);
    EXPECT_FALSE(TfrProperties::IsOpen());
    EXPECT_FALSE(login->DoAutoLogin());
}

TEST_F(LoginSheet, RemoteSupportOpensTheDownloadWithTheSameSupportNumber)
{
    TFormLogin* login = ShownLogin();
    ASSERT_TRUE(login);
    // The tool is not in the program's files folder: the download window comes.
    QTest::mouseClick(login->Label11, Qt::LeftButton, {}, login->Label11->rect().center());
    TRemoteSupportForm* support = nullptr;
    ASSERT_TRUE(qortest::WaitFor(
        [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* form = qobject_cast<TRemoteSupportForm*>(w); form && form->isVisible())
                    support = form;
            return support != nullptr;
        },
        5000));
    const auto* phone = support->findChild<QLabel*>(QStringLiteral("lblPhone"));
    ASSERT_TRUE(phone);
    EXPECT_FALSE(phone->text().isEmpty());
    EXPECT_EQ(login->Label6->text(), QStringLiteral("Tel.: ") + phone->text() + QLatin1Char('*'));
    support->reject();
}

}  // namespace
