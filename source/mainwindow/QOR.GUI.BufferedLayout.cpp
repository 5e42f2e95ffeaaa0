/*
 * Shows child widgets through a cached picture. The children live in a scene widget whose event
 * filter catches their paint events, notes the stale area and schedules a repaint of the layout;
 * the layout's paintEvent then has the scene bring the picture up to date and draws it. Input
 * takes the opposite way: the layout receives it, finds the child concerned and sends it a copy in
 * the child's own coordinates.
 */
#include "QOR.GUI.BufferedLayout.h"

#include <QApplication>
#include <QChildEvent>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

// --- TBufferedScene ------------------------------------------------------------

TBufferedScene::TBufferedScene(TBufferedLayout& ALayout) : FScene(ALayout)
{
    // The scene counts as visible without appearing on screen. It has to, because Qt sends paint
    // events to visible widgets only, and those events are what marks areas stale.
    setAttribute(Qt::WA_DontShowOnScreen);
    resize(ALayout.size());
    Watch(this, true);
    RecreateBuffer();
}

TBufferedScene::~TBufferedScene()
{
    // The children go while the scene that filters their events is whole.
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
}

void TBufferedScene::SetSize(int AWidth, int AHeight)
{
    if (AWidth == width() && AHeight == height())
        return;
    resize(AWidth, AHeight);
    RecreateBuffer();
}

void TBufferedScene::RecreateBuffer()
{
    const qreal scale = FScene.devicePixelRatioF();
    // The picture is measured in device pixels: 300 x 200 at scale 1.5 gives 450 x 300. With the
    // ratio set below, painting still uses logical coordinates. At least one pixel is kept, since
    // a painter cannot begin on a null pixmap.
    FBuffer = QPixmap(QSize(qMax(1, width()), qMax(1, height())) * scale);
    FBuffer.setDevicePixelRatio(scale);
    FBuffer.fill(Qt::transparent);
    AddUpdateRect(rect());
}

void TBufferedScene::UpdateBuffer()
{
    // The scale can change without a resize, for example on another screen, so it is compared at
    // each paint.
    if (!qFuzzyCompare(FBuffer.devicePixelRatio(), FScene.devicePixelRatioF()))
        RecreateBuffer();
    if (FUpdateRects.isEmpty())
        return;
    QPainter painter(&FBuffer);
    painter.setClipRegion(FUpdateRects);
    // Source mode replaces the old pixels with transparency; the normal mode would blend a
    // transparent fill and leave them standing. The clip confines this to the stale areas.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // Rendering sends paint events through the same filter. The flag lets them reach the children;
    // otherwise they would be swallowed and noted as new stale areas.
    FRendering = true;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Child windows such as pop-ups paint themselves and do not belong in the picture.
        if (child->isHidden() || child->isWindow() || child->rect().isEmpty() || !FUpdateRects.intersects(child->geometry()))
            continue;
        child->render(&painter, child->pos(), FUpdateRects.translated(-child->pos()) & child->rect(), QWidget::DrawChildren);
    }
    FRendering = false;
    FUpdateRects = QRegion();
}

// A paint the scene's window asks of a child, or of the scene, marks that
// area stale; the child is drawn into the picture when the layout paints.
bool TBufferedScene::eventFilter(QObject* AObject, QEvent* AEvent)
{
    // Each watched widget reports its own children here, so widgets added later at a deeper level
    // are watched as well.
    if (AEvent->type() == QEvent::ChildAdded || AEvent->type() == QEvent::ChildRemoved) {
        QObject* child = static_cast<QChildEvent*>(AEvent)->child();
        if (child->isWidgetType())
            Watch(static_cast<QWidget*>(child), AEvent->type() == QEvent::ChildAdded);
    } else if (AEvent->type() == QEvent::Paint && !FRendering) {
        auto* widget = static_cast<QWidget*>(AObject);
        // The area is noted in scene coordinates: a rectangle at (2, 3) in a widget at (10, 20) is
        // stored at (12, 23). Returning true keeps the widget from painting now.
        AddUpdateRect(static_cast<QPaintEvent*>(AEvent)->rect().translated(widget->mapTo(this, QPoint(0, 0))));
        return true;
    }
    return QWidget::eventFilter(AObject, AEvent);
}

// A widget that leaves the scene paints on its own again.
void TBufferedScene::Watch(QWidget* AWidget, bool AWatch)
{
    if (AWatch)
        AWidget->installEventFilter(this);
    else
        AWidget->removeEventFilter(this);
    for (QWidget* child : AWidget->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        Watch(child, AWatch);
}

// Both steps belong together: the region tells what to redraw, and the layout's update brings the
// paintEvent that does it. Parts outside the scene are dropped.
void TBufferedScene::AddUpdateRect(const QRect& ARect)
{
    const QRect area = ARect & rect();
    if (area.isEmpty())
        return;
    FUpdateRects += area;
    FScene.update(area);
}

// --- TBufferedLayout -----------------------------------------------------------

TBufferedLayout::TBufferedLayout(QWidget* AParent) : QWidget(AParent), FScene(std::make_unique<TBufferedScene>(*this))
{
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    PassOnStyle();
}

TBufferedLayout::~TBufferedLayout() = default;

void TBufferedLayout::AddObject(QWidget* AChild)
{
    if (AChild != nullptr && AChild != FScene.get())
        AChild->setParent(FScene.get());
    // setParent hides a widget, so it has to be shown again after the move.
    if (AChild != nullptr)
        AChild->show();
}

void TBufferedLayout::paintEvent(QPaintEvent*)
{
    FScene->UpdateBuffer();
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawPixmap(rect(), FScene->Buffer());
}

void TBufferedLayout::resizeEvent(QResizeEvent*)
{
    FScene->SetSize(width(), height());
}

void TBufferedLayout::showEvent(QShowEvent*)
{
    // The scene has no parent widget, so Qt does not pass the layout's visibility on to it; the
    // same holds for palette, font and style in PassOnStyle.
    FScene->show();
}

void TBufferedLayout::hideEvent(QHideEvent*)
{
    FScene->hide();
}

void TBufferedLayout::changeEvent(QEvent* AEvent)
{
    const QEvent::Type type = AEvent->type();
    if (type == QEvent::StyleChange || type == QEvent::PaletteChange || type == QEvent::FontChange) {
        PassOnStyle();
        FScene->RecreateBuffer();
    }
    QWidget::changeEvent(AEvent);
}

void TBufferedLayout::PassOnStyle()
{
    FScene->setPalette(palette());
    FScene->setFont(font());
    if (FScene->style() != style())
        FScene->setStyle(style());
}

QWidget* TBufferedLayout::ObjectAtPoint(const QPointF& APos) const
{
    // Layout and scene share origin and size, so the position needs no mapping. Hidden children
    // are not found.
    return FScene->childAt(APos.toPoint());
}

void TBufferedLayout::SendMouse(QWidget* ATarget, QMouseEvent* AEvent)
{
    if (ATarget == nullptr) {
        AEvent->ignore();
        return;
    }
    const QPointF scenePos = AEvent->position();
    // Only the local position is recomputed: a click at (50, 40) on a child at (30, 30) arrives as
    // (20, 10).
    QMouseEvent copy(AEvent->type(), ATarget->mapFrom(FScene.get(), scenePos), scenePos, AEvent->globalPosition(),
                     AEvent->button(), AEvent->buttons(), AEvent->modifiers(), AEvent->pointingDevice());
    QApplication::sendEvent(ATarget, &copy);
    // The child's answer is handed back, so that an event it ignored can travel on to the layout's
    // parent.
    AEvent->setAccepted(copy.isAccepted());
}

void TBufferedLayout::SetHover(QWidget* ATarget, const QMouseEvent* AEvent)
{
    if (FHover == ATarget)
        return;
    // A hovered widget that was deleted meanwhile reads as null and gets no leave event.
    if (!FHover.isNull()) {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(FHover, &leave);
    }
    FHover = ATarget;
    if (ATarget != nullptr && AEvent != nullptr) {
        const QPointF scenePos = AEvent->position();
        QEnterEvent enter(ATarget->mapFrom(FScene.get(), scenePos), scenePos, AEvent->globalPosition());
        QApplication::sendEvent(ATarget, &enter);
    }
}

void TBufferedLayout::mousePressEvent(QMouseEvent* AEvent)
{
    QWidget* target = ObjectAtPoint(AEvent->position());
    // The pressed child keeps the mouse until the release, so a drag that leaves its area still
    // reaches it.
    FMouseGrab = target;
    if (target != nullptr && (target->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus)
        target->setFocus(Qt::MouseFocusReason);
    SendMouse(target, AEvent);
}

void TBufferedLayout::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
    // The press path copies the event's type, so the child still receives a double click.
    mousePressEvent(AEvent);
}

void TBufferedLayout::mouseMoveEvent(QMouseEvent* AEvent)
{
    // Hover stands still while a button holds the grab; the first move after the release brings it
    // up to date.
    if (FMouseGrab.isNull())
        SetHover(ObjectAtPoint(AEvent->position()), AEvent);
    SendMouse(FMouseGrab.isNull() ? FHover.data() : FMouseGrab.data(), AEvent);
}

void TBufferedLayout::mouseReleaseEvent(QMouseEvent* AEvent)
{
    QWidget* target = FMouseGrab.isNull() ? ObjectAtPoint(AEvent->position()) : FMouseGrab.data();
    // Cleared before the event goes out, so whatever the child starts in its release handler runs
    // without the old grab.
    FMouseGrab = nullptr;
    SendMouse(target, AEvent);
}

void TBufferedLayout::wheelEvent(QWheelEvent* AEvent)
{
    QWidget* target = ObjectAtPoint(AEvent->position());
    if (target == nullptr) {
        AEvent->ignore();
        return;
    }
    const QPointF scenePos = AEvent->position();
    QWheelEvent copy(target->mapFrom(FScene.get(), scenePos), AEvent->globalPosition(), AEvent->pixelDelta(),
                     AEvent->angleDelta(), AEvent->buttons(), AEvent->modifiers(), AEvent->phase(), AEvent->inverted(),
                     AEvent->source(), AEvent->pointingDevice());
    QApplication::sendEvent(target, &copy);
    AEvent->setAccepted(copy.isAccepted());
}

void TBufferedLayout::leaveEvent(QEvent*)
{
    SetHover(nullptr, nullptr);
}

void TBufferedLayout::keyPressEvent(QKeyEvent* AEvent)
{
    SendKey(AEvent);
}

void TBufferedLayout::keyReleaseEvent(QKeyEvent* AEvent)
{
    SendKey(AEvent);
}

void TBufferedLayout::SendKey(QKeyEvent* AEvent)
{
    // The layout holds the real keyboard focus. The scene merely remembers which child took the
    // focus last, and that child gets the keys.
    QWidget* target = FScene->focusWidget();
    if (target == nullptr) {
        AEvent->ignore();
        return;
    }
    QKeyEvent copy(AEvent->type(), AEvent->key(), AEvent->modifiers(), AEvent->nativeScanCode(),
                   AEvent->nativeVirtualKey(), AEvent->nativeModifiers(), AEvent->text(), AEvent->isAutoRepeat(),
                   quint16(AEvent->count()), AEvent->device());
    QApplication::sendEvent(target, &copy);
    AEvent->setAccepted(copy.isAccepted());
}
