// The window's frame: the login cover over the pages.

#include "MainWindowFixture.h"

#include "TestSupport.h"

#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace mainwindowtest;

namespace {

// Raises and drops the login cover over the pages and checks that the pages and the toolbar's tab
// stops follow it. The one test starts logged in with the cover hidden, shows it, resizes the
// window, clicks the cover and hides it again, so the order of its steps matters.
class MainFrame : public TMainWindowTest {
protected:
    QWidget* Find(const char* AName) const { return Main->findChild<QWidget*>(QString::fromLatin1(AName)); }
    // Whether Tab reaches the toolbar's buttons.
    bool ToolBarTabbable() const
    {
        // The list must not be empty, because all_of is true for no buttons at all. The policy is
        // compared exactly, so a button that also takes focus by click counts as not tabbable.
        const QList<QToolButton*> buttons = Main->findChild<QToolBar*>()->findChildren<QToolButton*>();
        return !buttons.isEmpty() && std::all_of(buttons.begin(), buttons.end(), [](const QToolButton* AButton) {
                   return AButton->focusPolicy() == Qt::TabFocus;
               });
    }
};

TEST_F(MainFrame, TheLoginCoverLiesOverThePagesAtEverySizeAndLocksThem)
{
    LoggedIn();
    QWidget* base = Find("lBase");
    QWidget* cover = Find("lLogin");
    QWidget* pages = Find("pMain");
    ASSERT_TRUE(base && cover && pages);
    ASSERT_FALSE(cover->isVisible());
    EXPECT_TRUE(pages->isEnabled());
    EXPECT_TRUE(ToolBarTabbable());

    cover->show();
    EXPECT_FALSE(pages->isEnabled());
    EXPECT_FALSE(ToolBarTabbable());
    for (const QSize size : {QSize(1300, 760), QSize(900, 620)}) {
        Main->resize(size);
        // At 1300 the base must be wider than 1260. Equal rectangles alone would also pass while
        // the base still had a smaller, older size.
        EXPECT_TRUE(qortest::WaitFor([&] { return base->width() > size.width() - 40 && cover->geometry() == base->rect(); }))
            << size.width() << ": the cover is " << cover->width() << " wide, the base " << base->width();
    }
    // A click on the cover is the user's.
    Main->LastUserActivity = {};
    QTest::mouseClick(cover, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(Main->LastUserActivity.isValid());

    cover->hide();
    EXPECT_TRUE(pages->isEnabled());
    EXPECT_TRUE(ToolBarTabbable());
}

}  // namespace
