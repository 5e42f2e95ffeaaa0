// The main window's first-start window: it opens with or without its
// location page, answers the caller, and goes with the main window.

#include "MainWindowFixture.h"
#include "QOR.OSX.GUI.Forms.SelectPLZ.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>

namespace mainwindowtest {
namespace {

class FirstStartWindow : public TMainWindowTest {};

TEST_F(FirstStartWindow, OpensAnswersAndGoesWithTheMainWindow)
{
    std::vector<TSelectPLZResult> answers;
    ASSERT_TRUE(Main->ShowFirstStartWindow(true, [&](const TSelectPLZResult& R) { answers.push_back(R); }));
    QPointer<TSelectPLZ> window = TSelectPLZ::Current();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->FShowSettingsTab);
    window->cmdStartNextClick();
    window->cmdChangesNextClick();
    window->findChild<QLineEdit*>(QStringLiteral("txtLocationPLZ"))->setText(QStringLiteral("50667"));
    window->pCMDOkClick();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].Ok);
    EXPECT_EQ(answers[0].UserZIP, QStringLiteral("50667"));

    // A window still open when the main window goes answers nobody.
    ASSERT_TRUE(Main->ShowFirstStartWindow(false, [&](const TSelectPLZResult& R) { answers.push_back(R); }));
    window = TSelectPLZ::Current();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->FShowSettingsTab);
    Main.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(answers.size(), 1u);
}

}  // namespace
}  // namespace mainwindowtest
