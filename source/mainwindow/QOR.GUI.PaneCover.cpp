#include "QOR.GUI.PaneCover.h"

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QWebEnginePage>
#include <QWebEngineScript>

namespace {

// How often the page is asked whether it has drawn; how long a loaded page
// that never says so (a page without frames, scripts that do not run) may
// keep the pane covered at most, and a slow page that has not loaded yet:
// what it has drawn by then is better than nothing.
constexpr int AskEveryMs = 20;
constexpr int LatestLiftMs = 1000;
constexpr int SlowPageLiftMs = 3000;

// Two animation frames of the new document have begun: the frame with its
// first content has been handed to the screen. In the program's own script
// world, out of the page's way.
const QString DrawnProbe = QStringLiteral(
    "window.qorPaneDrawn = false; requestAnimationFrame(function () {"
    " requestAnimationFrame(function () { window.qorPaneDrawn = true; }); }); 1");
const QString DrawnQuestion = QStringLiteral("window.qorPaneDrawn === true");

}  // namespace

TPaneCover::TPaneCover(QWidget& AView, QWebEnginePage& APage) : FView(AView), FPage(APage)
{
    setObjectName(QStringLiteral("BrowserCover"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    FAsk.setInterval(AskEveryMs);
    connect(&FAsk, &QTimer::timeout, this, [this] { Ask(); });
    FLatest.setSingleShot(true);
    connect(&FLatest, &QTimer::timeout, this, [this] { Lift(); });
    // Qt drops the filter with the cover, whichever of the two goes first.
    FView.installEventFilter(this);
}

void TPaneCover::Cover()
{
    ++FLoad;
    FAsk.stop();
    FLatest.start(SlowPageLiftMs);
    setParent(FView.parentWidget());
    Follow();
    show();
    raise();
}

void TPaneCover::Loaded()
{
    if (isHidden())
        return;
    ++FLoad;
    FPage.runJavaScript(DrawnProbe, QWebEngineScript::ApplicationWorld);
    FAsk.start();
    FLatest.start(LatestLiftMs);
}

void TPaneCover::Ask()
{
    QPointer<TPaneCover> self(this);
    FPage.runJavaScript(DrawnQuestion, QWebEngineScript::ApplicationWorld,
                         [self, load = FLoad](const QVariant& ADrawn) {
                             if (self && self->FLoad == load && ADrawn.toBool())
                                 self->Lift();
                         });
}

void TPaneCover::Follow()
{
    setGeometry(FView.geometry());
}

void TPaneCover::Lift()
{
    FAsk.stop();
    FLatest.stop();
    hide();
}

bool TPaneCover::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == &FView && (AEvent->type() == QEvent::Move || AEvent->type() == QEvent::Resize))
        Follow();
    return QWidget::eventFilter(AObject, AEvent);
}

void TPaneCover::paintEvent(QPaintEvent*)
{
    // The panel's own colour, in the look of now: close to the program's
    // pages, where the engine's empty page is black in the dark look.
    QPainter(this).fillRect(rect(), parentWidget() ? parentWidget()->palette().color(QPalette::Window)
                                                   : FPage.backgroundColor());
}
