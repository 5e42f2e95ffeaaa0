/*
 * Shows a frame as a child widget that covers the host, and keeps it centred there. Show first
 * clears any earlier frame through Hide, then remembers the focus, places the frame and moves the
 * focus into it; Hide undoes this. Host resizes and layout requests lead back to Place, which does
 * all the sizing.
 */
#include "QOR.GUI.Presenter.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor Backdrop(0, 0, 0, 110);
const QColor Card(0xFF, 0xFF, 0xFF);
const QColor CardBorder(0xC8, 0xCE, 0xD6);
const QColor DarkCardBorder(0x4A, 0x4D, 0x52);
constexpr int CardPadding = 3;

}  // namespace

TFramePresenter::TFramePresenter(QWidget& AHost, TStand AStand) : QWidget(&AHost), FHost(AHost), FStand(AStand)
{
    hide();
    FHost.installEventFilter(this);
}

void TFramePresenter::Show(QWidget* AFrame)
{
    // Also gives the focus back to the widget below, so FFocusBefore is not taken from the
    // outgoing frame.
    Hide();
    if (OnBeforeShow)
        OnBeforeShow(*this);
    FFrame = AFrame;
    AFrame->setParent(this);
    if (!isVisible())
        FFocusBefore = QApplication::focusWidget();
    Place();
    raise();
    show();
    AFrame->show();
    // The first child that accepts Tab gets the focus; without one the focus stays where it was.
    for (QWidget* child : AFrame->findChildren<QWidget*>())
        if (child->focusPolicy() & Qt::TabFocus) {
            child->setFocus();
            break;
        }
}

void TFramePresenter::Hide()
{
    if (FFrame) {
        FFrame->hide();
        // Deferred, because Hide may be called from a signal of the frame itself, such as a click
        // on its own button.
        FFrame->deleteLater();
        FFrame = nullptr;
    }
    if (!isVisible())
        return;
    hide();
    // The pointer is null if that widget was deleted while the frame was up.
    if (FFocusBefore)
        FFocusBefore->setFocus();
    FFocusBefore = nullptr;
}

bool TFramePresenter::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == &FHost && AEvent->type() == QEvent::Resize)
        Place();
    return QWidget::eventFilter(AObject, AEvent);
}

bool TFramePresenter::event(QEvent* AEvent)
{
    // A frame without a layout of ours asks here when its size hint changed.
    if (AEvent->type() == QEvent::LayoutRequest)
        Place();
    return QWidget::event(AEvent);
}

void TFramePresenter::Place()
{
    setGeometry(FHost.rect());
    if (!FFrame)
        return;
    const QRect content = rect().marginsRemoved(ContentMargins);
    // A frame that may grow takes the room up to its content's size.
    QSize wanted = FFrame->size();
    const QSizePolicy policy = FFrame->sizePolicy();
    if (policy.horizontalPolicy() & QSizePolicy::ExpandFlag)
        wanted.setWidth(FFrame->sizeHint().width());
    if (policy.verticalPolicy() & QSizePolicy::ExpandFlag)
        wanted.setHeight(FFrame->sizeHint().height());
    // Never larger than the content area: 500 x 900 wanted in 800 x 600 becomes 500 x 600,
    // centred.
    QRect frame(QPoint(0, 0), wanted.boundedTo(content.size()));
    frame.moveCenter(content.center());
    FFrame->setGeometry(frame);
}

void TFramePresenter::paintEvent(QPaintEvent*)
{
    if (FStand != psLightbox || !FFrame)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Backdrop);
    QPainterPath card;
    card.addRoundedRect(QRectF(FFrame->geometry()).adjusted(-CardPadding, -CardPadding, CardPadding, CardPadding), 8, 8);
    // Frames that draw no background of their own show the card: in the dark
    // appearance it takes the window colour, so their light texts stay readable.
    const QColor window = palette().color(QPalette::Window);
    // Dark means that the window colour is darker than the text on it.
    const bool dark = window.lightness() < palette().color(QPalette::WindowText).lightness();
    painter.fillPath(card, dark ? window : Card);
    painter.setPen(QPen(dark ? DarkCardBorder : CardBorder, 1));
    painter.drawPath(card);
}
