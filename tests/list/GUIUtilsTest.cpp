// Locking a window part spares containers and the controls of the given
// tag; combo-box helpers; the information dialog that closes by itself.

#include "QOR.Utils.GUI.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// A window with a panel holding an edit, a button and a button of tag 1,
// and a combo box two containers deep.
struct TWindow {
    // Declared first because the controls below take it as parent, directly or through Panel and
    // Inner; the members must stay in this order. The window deletes its children, so the raw
    // pointers need no delete.
    QWidget Window;
    QFrame* Panel = new QFrame(&Window);
    QLineEdit* Edit = new QLineEdit(Panel);
    QPushButton* Button = new QPushButton(Panel);
    QPushButton* Kept = new QPushButton(Panel);
    QWidget* Inner = new QWidget(Panel);
    QComboBox* Deep = new QComboBox(Inner);
    QComboBox* Top = new QComboBox(&Window);
    QLabel* Label = new QLabel(Inner);

    TWindow() { TGUIUtils::SetTag(Kept, 1); }
};

TEST(GUIUtils, LockCtrlsSparesContainersAndTheIgnoredTag)
{
    TWindow w;
    // Deep sits below Panel and Inner, so it is reached only by walking through both. The
    // containers must stay enabled: Qt disables the children of a disabled widget, which would
    // lock Kept too.
    TGUIUtils::LockCtrls(&w.Window, true, 1);
    EXPECT_FALSE(w.Edit->isEnabled());
    EXPECT_FALSE(w.Button->isEnabled());
    EXPECT_FALSE(w.Deep->isEnabled());
    EXPECT_TRUE(w.Kept->isEnabled());
    EXPECT_TRUE(w.Panel->isEnabled());
    EXPECT_TRUE(w.Inner->isEnabled());

    TGUIUtils::LockCtrls(&w.Window, false, 1);
    for (QWidget* control : {static_cast<QWidget*>(w.Edit), static_cast<QWidget*>(w.Button),
                             static_cast<QWidget*>(w.Deep), static_cast<QWidget*>(w.Kept)})
        EXPECT_TRUE(control->isEnabled()) << control->metaObject()->className();
}

TEST(GUIUtils, LockCtrlsWithMinusOneLocksEveryControl)
{
    TWindow w;
    // As the ignored tag, -1 means no exception, so even a button that carries this very tag is
    // locked.
    TGUIUtils::SetTag(w.Button, -1);
    TGUIUtils::LockCtrls(&w.Window, true, -1);
    EXPECT_FALSE(w.Edit->isEnabled());
    EXPECT_FALSE(w.Button->isEnabled());
    EXPECT_FALSE(w.Kept->isEnabled());
    EXPECT_TRUE(w.Panel->isEnabled());
    TGUIUtils::LockCtrls(&w.Window, false, -1);
    EXPECT_TRUE(w.Kept->isEnabled());
    EXPECT_TRUE(w.Button->isEnabled());
}

TEST(GUIUtils, ComboText)
{
    QComboBox combo;
    EXPECT_TRUE(TGUIUtils::ComboText(&combo).isEmpty());
    combo.addItems({QStringLiteral("Deutsch"), QStringLiteral("English")});
    // Filling an empty combo box selects its first entry; going back to -1 tests a filled box
    // without a choice.
    combo.setCurrentIndex(-1);
    EXPECT_TRUE(TGUIUtils::ComboText(&combo).isEmpty());
    combo.setCurrentIndex(1);
    EXPECT_EQ(TGUIUtils::ComboText(&combo), QStringLiteral("English"));
}

TEST(GUIUtils, ShowHideComboBoxReachesNestedBoxesOnly)
{
    TWindow w;
    TGUIUtils::ShowHideComboBox(&w.Window, true);
    // The window is never shown, so isVisible() would be false throughout; isHidden() tells which
    // controls were hidden themselves.
    EXPECT_TRUE(w.Deep->isHidden());
    EXPECT_TRUE(w.Top->isHidden());
    EXPECT_FALSE(w.Edit->isHidden());
    EXPECT_FALSE(w.Label->isHidden());
    EXPECT_FALSE(w.Inner->isHidden());
    TGUIUtils::ShowHideComboBox(&w.Window, false);
    EXPECT_FALSE(w.Deep->isHidden());
    EXPECT_FALSE(w.Top->isHidden());
}

QDialog* OpenDialog()
{
    // The dialog is found by its object name among the visible windows; null means that none is
    // open.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("MessageDialogWithTimeout") && widget->isVisible())
            return static_cast<QDialog*>(widget);
    return nullptr;
}

TEST(GUIUtils, TimeoutDialogClosesByItself)
{
    QString shown;
    // Armed before the call below, which returns only after the dialog has closed; the timer fires
    // while the dialog runs.
    QTimer::singleShot(20, [&] {
        if (QDialog* dialog = OpenDialog())
            shown = dialog->findChild<QLabel*>()->text() + QLatin1Char('|') + dialog->windowTitle();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    TGUIUtils::ShowMessageDialogWithTimeout(QStringLiteral("Gespeichert"), 300);
    // The bound is 50 ms below the timeout, as Qt's coarse timers may fire slightly early.
    EXPECT_GE(elapsed.elapsed(), 250);
    EXPECT_EQ(shown, QStringLiteral("Gespeichert|Information"));
    EXPECT_EQ(OpenDialog(), nullptr);
}

TEST(GUIUtils, TimeoutDialogClosesOnOk)
{
    QTimer::singleShot(20, [] {
        if (QDialog* dialog = OpenDialog())
            dialog->findChild<QPushButton*>()->click();
    });
    QElapsedTimer elapsed;
    elapsed.start();
    // With a timeout of 60 s, returning within 30 s shows that the click closed the dialog.
    TGUIUtils::ShowMessageDialogWithTimeout(QStringLiteral("x"), 60000);
    EXPECT_LT(elapsed.elapsed(), 30000);
}

}  // namespace
