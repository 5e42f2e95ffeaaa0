// The main window's frame between runs: kept when it closes, given back at
// the next start, moved onto a screen when it lies on none any more.

#include "MainWindowFixture.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Main.FormStates.h"
#include "TestSupport.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

namespace mainwindowtest {
namespace {

TEST(FitFrameOnScreens, KeepsAReachableFrameAndMovesALostOne)
{
    const QList<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    struct TCase {
        const char* What;
        QRect Frame, Expected;
    };
    const TCase cases[] = {
        {"on the first screen", {100, 80, 1200, 800}, {100, 80, 1200, 800}},
        {"on the second screen", {2000, 50, 1000, 700}, {2000, 50, 1000, 700}},
        {"across both, title on one", {1500, 100, 1000, 700}, {1500, 100, 1000, 700}},
        {"partly off the right, title still grippable", {1800, 100, 1500, 700}, {1800, 100, 1500, 700}},
        {"screen gone on the right", {3500, 200, 1000, 700}, {2200, 200, 1000, 700}},
        {"title above every screen", {300, -500, 1000, 700}, {300, 0, 1000, 700}},
        {"far away below", {-4000, 5000, 1000, 700}, {0, 380, 1000, 700}},
        {"larger than the screen it lands on", {9000, 0, 2500, 1400}, {1920, 0, 2500, 1400}},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(FitFrameOnScreens(c.Frame, screens), c.Expected) << c.What;
}

class FormStates : public TMainWindowTest {
protected:
    // A new main window, as at the next start of the program.
    void Restart()
    {
        Main.reset();
        Main = std::make_unique<TMain>(*Hub);
        Main->ResizeDelayMs = 20;
        Main->StartView().OnFirstShow = nullptr;
        Main->StartView().OnStartup = nullptr;
        Main->StartView().Shutdown().Watchdog.Terminate = [] {};
        Main->StartView().Shutdown().Watchdog.EndProcess = [](int) {};
    }

    // The close box; the question to quit is answered no, so the hub stays
    // for the next window.
    void Close()
    {
        TDialogService::TScopedAnswers answers([](TMsgDlgType, const QString&, auto) { return QMessageBox::No; });
        Main->close();
        ASSERT_TRUE(Main->isVisible());
    }
};

TEST_F(FormStates, TheFrameOfTheLastRunComesBackWithItsSideMenu)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    Main->resize(1000, 650);
    Main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    Main->move(screen.topLeft() + QPoint(40, 30));
    Main->resize(1600, 900);
    QCoreApplication::processEvents();
    const QPoint place = Main->pos();
    Close();

    Restart();
    EXPECT_EQ(Main->size(), QSize(1600, 900));
    EXPECT_EQ(Main->pos(), place);
    Main->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    // The wide frame has the full side menu again once the layout follows it.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !SideMenu().Small(); }, qortest::WaitLimitMs)) << "the side menu stays collapsed";
}

TEST_F(FormStates, AFrameOnAScreenThatIsGoneIsMovedOntoOne)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(WriteFormFrame(QStringLiteral("TMain"), {QRect(screen.right() + 3000, 200, 900, 620), false}));
    Restart();
    EXPECT_EQ(Main->size(), QSize(900, 620));
    EXPECT_TRUE(screen.contains(Main->pos())) << Main->pos().x() << "," << Main->pos().y();

    // A damaged entry is ignored: the window keeps its first size.
    ASSERT_TRUE(WriteFormFrame(QStringLiteral("TMain"), {QRect(10, 10, 3, 2), false}));
    Restart();
    EXPECT_EQ(Main->size(), QSize(1000, 650));
}

}  // namespace
}  // namespace mainwindowtest
