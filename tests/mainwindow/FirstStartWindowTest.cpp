// The main window's first-start window: it opens with or without its
// location page, answers the caller, and goes with the main window.

#include "MainWindowFixture.h"
#include "QOR.OSX.GUI.Forms.SelectPLZ.h"
#include "TestSupport.h"
#include "TopLevel.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QWindow>

namespace mainwindowtest {
namespace {

class FirstStartWindow : public TMainWindowTest {};

TEST_F(FirstStartWindow, OpensAnswersAndGoesWithTheMainWindow)
{
    // A list, not a single value, so that an answer given twice or too late shows in its size. The
    // callbacks hold a reference to it, and it outlives the main window, which is reset below.
    std::vector<TSelectPLZResult> answers;
    ASSERT_TRUE(
        Main->StartView().ShowFirstStartWindow(true, [&](const TSelectPLZResult& R) { answers.push_back(R); }));
    // A QPointer turns null when the window is deleted, which the end of the test relies on.
    QPointer<TSelectPLZ> window = qortest::TopLevel<TSelectPLZ>();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->FShowSettingsTab);
    // The pages are walked in their order by calling the click handlers directly; the postal code
    // is entered on the last one before it is confirmed.
    window->cmdStartNextClick();
    window->cmdChangesNextClick();
    window->findChild<QLineEdit*>(QStringLiteral("txtLocationPLZ"))->setText(QStringLiteral("50667"));
    window->pCMDOkClick();
    // Checked without waiting: the answer has to arrive before pCMDOkClick returns.
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].Ok);
    EXPECT_EQ(answers[0].UserZIP, QStringLiteral("50667"));

    // A window still open when the main window goes answers nobody.
    ASSERT_TRUE(
        Main->StartView().ShowFirstStartWindow(false, [&](const TSelectPLZResult& R) { answers.push_back(R); }));
    window = qortest::TopLevel<TSelectPLZ>();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->FShowSettingsTab);
    Main.reset();
    // A window handed to deleteLater stays alive until its delete event is delivered. No event
    // loop runs at this point, so those events are sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(answers.size(), 1u);
}

// Runs the real path from show() to the login, with mouse and keys in place of direct handler
// calls.
TEST_F(FirstStartWindow, TheMainWindowStaysUnmappedUntilTheFirstStartWindowCloses)
{
    // A fresh program folder: no location yet, so the first start asks for it.
    Main->StartView().FirstShow().DecisionDelayMs = 10;
    Main->StartView().FirstShow().CheckForNewInstall = [] { return false; };
    // The hook has to be set before show(), which sets off the first showing. The main window is
    // the context, so a pending decision is dropped with it.
    Main->StartView().OnFirstShow = [this] { Main->StartView().FirstShow().Start(Main.get()); };
    Main->show();
    // The window opens only after the decision delay, so it is polled for.
    ASSERT_TRUE(QTest::qWaitFor([] { return qortest::TopLevel<TSelectPLZ>() != nullptr; }, qortest::WaitLimitMs));
    QPointer<TSelectPLZ> window = qortest::TopLevel<TSelectPLZ>();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
    EXPECT_FALSE(Main->isVisible());
    // The widget's own flag does not tell whether a native window is on the screen, so its handle
    // is asked too. A null handle is fine: no native window was made yet.
    EXPECT_TRUE(Main->windowHandle() == nullptr || !Main->windowHandle()->isVisible())
        << "an empty main frame is mapped behind the first-start window";

    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdStartNext")), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdChangesNext")), Qt::LeftButton);
    auto* postalCode = window->findChild<QLineEdit*>(QStringLiteral("txtLocationPLZ"));
    postalCode->setFocus();
    QTest::keyClicks(postalCode, QStringLiteral("50667"));
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("pCMDOk")), Qt::LeftButton);
    // Closing the first-start window is what brings the main window up; after that the login has
    // to be visible and the hub has to hold the typed postal code.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Main->isVisible(); }, qortest::WaitLimitMs));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    EXPECT_TRUE(Main->findChild<QWidget*>(QStringLiteral("lLogin"))->isVisible()) << "the login follows";
    EXPECT_EQ(Hub->CurrentProperties().UserZIP, QStringLiteral("50667"));
}

}  // namespace
}  // namespace mainwindowtest
