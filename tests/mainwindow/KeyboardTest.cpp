// The main window by keys alone: the desktop's shortcuts for its commands,
// Tab through the login and the side menu, and a name for every input.

#include "MainWindowFixture.h"

#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"
#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"
#include "QOR.OSX.GUI.Forms.Properties.h"
#include "TestSupport.h"
#include "TopLevel.h"
#include "qorexpender.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace mainwindowtest {
namespace {

class Keyboard : public TMainWindowTest {
protected:
    void ShowActive()
    {
        LoggedIn();
        Main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    }

    // Keys go where the user's keys go: to the focused control.
    void Type(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : Main.get();
        QTest::keyClick(target, Qt::Key(AKey), AModifiers);
    }

    // Every input under ARoot that the user can reach, with what a screen
    // reader would call it.
    static QStringList Unnamed(QWidget* ARoot)
    {
        QStringList unnamed;
        for (QWidget* widget : ARoot->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)
                               || qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QPlainTextEdit*>(widget);
            // The line edit inside a combo box or a spin box speaks for its owner.
            if (!input || qobject_cast<QComboBox*>(widget->parentWidget())
                || qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
                continue;
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
            if (!accessible || accessible->text(QAccessible::Name).trimmed().isEmpty())
                unnamed << widget->objectName();
        }
        return unnamed;
    }
};

TEST_F(Keyboard, TheDesktopsShortcutsReachTheirCommands)
{
    ShowActive();
    QStringList asked;
    TDialogService::TScopedAnswers answers([&asked](TMsgDlgType, const QString& AText, auto) {
        asked << AText;
        return QMessageBox::No;
    });

    // Find: into the search field of the page shown.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    Type(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Main->findChild<QLineEdit*>(QStringLiteral("seVehiclesSearch"))->hasFocus());
    QTest::keyClicks(Main->findChild<QLineEdit*>(QStringLiteral("seVehiclesSearch")), QStringLiteral("Golf"));
    EXPECT_EQ(Main->VehiclesPage().Lists()[sePKW]->SearchText(), QStringLiteral("Golf"));
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")));
    Type(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(Main->findChild<QLineEdit*>(QStringLiteral("sePPSearch"))->hasFocus());

    // Refresh of the parking place opens its pop-up.
    Type(Qt::Key_F5);
    QMenu* refresh = Main->findChild<QMenu*>(QStringLiteral("popPPRefresh"));
    ASSERT_TRUE(QTest::qWaitFor([refresh] { return refresh->isVisible(); }, qortest::WaitLimitMs));
    refresh->close();

    // New mask: the class pop-up of the masks page.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exSearchMasks")));
    Type(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->isVisible(); }, qortest::WaitLimitMs));
    Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->close();

    // Preferences: the settings window, closed again at once.
    bool settingsShown = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&settingsShown] {
        if (TfrProperties* settings = qortest::TopLevel<TfrProperties>()) {
            settingsShown = true;
            settings->reject();
        }
    });
    watch.start(10);
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    Type(Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&settingsShown] { return settingsShown; }, qortest::WaitLimitMs));
    watch.stop();

    // Quit: the question of the close box; "no" keeps the window.
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    asked.clear();
    Type(Qt::Key_Q, Qt::ControlModifier);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0], Hub->TranslationHandling()->GetMSG(33));
    EXPECT_TRUE(Main->isVisible());
}

TEST_F(Keyboard, TabStaysInTheLoginAndWalksTheSideMenu)
{
    // Wide enough for the full side menu: a narrower window gets the small
    // one, without the class rows, once its deferred layout has run.
    Main->resize(1500, 650);
    Main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    Main->StartView().ShowLoginSheet();
    Main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
    auto* login = Main->findChild<TFormLogin*>(QStringLiteral("FormLogin"));
    ASSERT_NE(login, nullptr);
    auto* user = login->findChild<QLineEdit*>(QStringLiteral("peUserName"));
    user->setFocus();
    QTest::keyClicks(user, QStringLiteral("demo"));
    QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("pePassword")), QStringLiteral("demo"));
    QStringList order;
    for (int i = 0; i < 12; ++i) {
        Type(Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && login->isAncestorOf(focus))
            << "Tab " << i + 1 << " left the login for " << (focus ? focus->objectName().toStdString() : "nothing");
        order << focus->objectName();
    }
    // Every control in the order of the sheet (the language choice is taken
    // by the mouse only).
    EXPECT_EQ(order.mid(0, 6).join(' ').toStdString(),
              "pePassword pchkSavePassword pcmdLogin pcmdProperties pcmdClose peUserName");
    EXPECT_EQ(Unnamed(login), QStringList());

    // After the login the side menu's rows are reached by Tab and chosen
    // with Space.
    Main->HubView().DoInitCreate(QStringLiteral("demo"), QStringLiteral("demo"));
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")));
    QLabel* bikes = ClassLabel(maParkingPlace, seBike);
    ClassLabel(maParkingPlace, sePKW)->setFocus();
    bool reached = false;
    for (int i = 0; i < 10 && !reached; ++i) {
        Type(Qt::Key_Tab);
        reached = QApplication::focusWidget() == bikes;
    }
    ASSERT_TRUE(reached) << "Tab does not reach the class rows";
    Type(Qt::Key_Space);
    EXPECT_EQ(Main->ParkingPage().Lists()[seBike]->isVisible(), true);
    EXPECT_EQ(Hub->ParkingActiveListToIndex(Hub->ParkingActiveList), int(seBike));

    // The toolbar's switches are in the round too.
    QWidget* sounds = Main->findChild<QToolBar*>(QStringLiteral("ntMain"))->widgetForAction(Main->findChild<QAction*>(QStringLiteral("acSounds")));
    reached = false;
    for (int i = 0; i < 80 && !reached; ++i) {
        Type(Qt::Key_Tab);
        reached = QApplication::focusWidget() == sounds;
    }
    ASSERT_TRUE(reached) << "Tab does not reach the toolbar";
    const bool before = Hub->EnableSounds;
    Type(Qt::Key_Space);
    EXPECT_NE(Hub->EnableSounds, before);
}

TEST_F(Keyboard, EveryInputOfTheWindowHasAName)
{
    LoggedIn();
    EXPECT_EQ(Unnamed(Main.get()), QStringList());
}

}  // namespace
}  // namespace mainwindowtest
