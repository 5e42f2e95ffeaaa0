// The frames the window draws after the user leaves the overview for
// a list: the list and the pane beside it, never the overview's start page
// that the one browser drew before it moved into the pane.

#include "MainWindowFixture.h"

#include "BrowserScript.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "qorexpender.h"

#include <QCoreApplication>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>

#include <functional>

namespace mainwindowtest {
namespace {

// Each picture of the window as the screen gets it from the repaints that
// show the page APage, taken as soon as each repaint has run: the first
// one, and the first that AWrong finds fault with.
class TFramesOfPage : public QObject {
public:
    TFramesOfPage(TMain& AMain, const char* APage, std::function<bool(const QImage&)> AWrong)
        : FMain(AMain), FPage(QString::fromLatin1(APage)), FWrong(std::move(AWrong))
    {
        FMain.installEventFilter(this);
    }
    ~TFramesOfPage() override { FMain.removeEventFilter(this); }
    int Count = 0;
    QImage First, FirstWrong;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        auto* pages = FMain.findChild<QStackedWidget*>(QStringLiteral("tcMain"));
        if (FInside || AEvent->type() != QEvent::UpdateRequest || !pages
            || pages->currentWidget()->objectName() != FPage)
            return false;
        // The repaint runs here, and the screen's picture follows it at once.
        FInside = true;
        QCoreApplication::sendEvent(AObject, AEvent);
        FInside = false;
        const QImage frame = FMain.screen()->grabWindow(FMain.winId()).toImage();
        if (Count++ == 0)
            First = frame;
        if (FirstWrong.isNull() && FWrong(frame))
            FirstWrong = frame;
        return true;
    }

private:
    TMain& FMain;
    QString FPage;
    std::function<bool(const QImage&)> FWrong;
    bool FInside = false;
};

class MainPageSwitchFrame : public TMainWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override
    {
        TMainWindowTest::TearDown();
        qortest::SetDark(false);
    }
    // Where the engine's page would draw its heading: the pane's top,
    // under its bar.
    static QRect PaneTop(TMain& AMain)
    {
        const QRect pane = qortest::AreaIn(AMain, AMain.Browser().View());
        return QRect(pane.left(), pane.top(), pane.width(), 140);
    }
};

TEST_P(MainPageSwitchFrame, NoFrameAfterTheOverviewShowsItsStartPageBesideTheList)
{
    const bool dark = GetParam();
    const QString look = dark ? QStringLiteral("_dark") : QString();
    qortest::SetDark(dark);
    ScreenWidth(1600);
    LoggedIn();
    Main->showMaximized();
    // The wide window's layout shows the panels beside the lists.
    ASSERT_TRUE(qortest::WaitFor([&] {
        return Hub->IsDarkMode() == dark && !Main->VehiclesPage().BrowserPanel()->isHidden() && Main->Browser().Web();
    }));
    TWebBrowser& web = *Main->Browser().Web();
    // The overview with its start page drawn.
    Main->Navigation().OverviewClick();
    Main->StartView().ShowStartPage(StandIn->BaseURL() + QStringLiteral("/normal_de_macos/?ver=1"));
    ASSERT_TRUE(qortest::WaitFor(
        [&] { return web.url().path() == QLatin1String("/normal_de_macos/") && !web.IsLoading(); }, 20000));
    ASSERT_TRUE(qortest::WaitFor(
        [&] {
            const QImage shot = Main->screen()->grabWindow(Main->winId()).toImage();
            return qortest::ColourCount(shot, PaneTop(*Main), 8) > 2;
        },
        20000))
        << "no start page to leave";
    qortest::Screenshot(*Main, QStringLiteral("mainwindow_switch_overview") + look);

    // The start page's heading and card would stand at the pane's top.
    TFramesOfPage frames(*Main, "tiVehicles",
                         [&](const QImage& AFrame) { return qortest::ColourCount(AFrame, PaneTop(*Main), 8) > 2; });
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    ASSERT_GT(PaneTop(*Main).left(), qortest::AreaIn(*Main, *Main->VehiclesPage().Lists()[sePKW]).left());

    // Then the word to pick an offer, on screen.
    const auto pickShown = [&] {
        const QImage shot = Main->screen()->grabWindow(Main->winId()).toImage();
        const QRect pane = qortest::AreaIn(*Main, Main->Browser().View());
        return qortest::Evaluate(web, QStringLiteral("document.body ? document.body.innerText : ''"))
                   .toString()
                   .contains(QStringLiteral("Wählen Sie ein Angebot"))
               && qortest::ColourCount(shot, pane.adjusted(0, pane.height() / 3, 0, -pane.height() / 3), 8) > 2;
    };
    EXPECT_TRUE(qortest::WaitFor(pickShown, 20000));
    ASSERT_GT(frames.Count, 0);
    const QString dir = qortest::ScreenshotDir() + QStringLiteral("/mainwindow_switch_");
    frames.First.save(dir + QStringLiteral("first_frame") + look + QStringLiteral(".png"));
    EXPECT_TRUE(frames.FirstWrong.isNull()) << "the overview's last frame beside the list";
    if (!frames.FirstWrong.isNull())
        frames.FirstWrong.save(dir + QStringLiteral("wrong_frame") + look + QStringLiteral(".png"));
    // As the screen shows it: a browser in a window of its own is not drawn with the widgets.
    Main->screen()->grabWindow(Main->winId()).save(dir + QStringLiteral("list") + look + QStringLiteral(".png"));
}

INSTANTIATE_TEST_SUITE_P(Look, MainPageSwitchFrame, ::testing::Values(false, true),
                         [](const auto& AInfo) { return AInfo.param ? std::string("Dark") : std::string("Light"); });

}  // namespace
}  // namespace mainwindowtest
