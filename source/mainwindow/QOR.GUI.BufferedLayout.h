#pragma once
// A container that paints its children once into a picture kept off screen
// and repaints itself from that picture: a repaint of the layout alone
// costs one picture draw, and children are drawn again only where they
// asked for it (their own update), after a resize, or after a change of
// style, palette, font or screen scale.
//
// The children belong to the layout's scene, a window that is never shown
// on screen, so that their paints there tell which areas are stale. The
// layout passes mouse, wheel and key input on to them.

#include <QPixmap>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <memory>

class TBufferedLayout;

// The off-screen window the children live in, with the picture of them and
// the areas still to be drawn into it.
class TBufferedScene : public QWidget {
public:
    explicit TBufferedScene(TBufferedLayout& ALayout);
    ~TBufferedScene() override;

    TBufferedLayout& Scene() const { return FScene; }
    const QPixmap& Buffer() const { return FBuffer; }

    void SetSize(int AWidth, int AHeight);
    // A new picture at the layout's current scale, all of it to be drawn.
    void RecreateBuffer();
    // Draws the children into the pending areas of the picture.
    void UpdateBuffer();

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void Watch(QWidget* AWidget, bool AWatch);
    void AddUpdateRect(const QRect& ARect);

    TBufferedLayout& FScene;
    QPixmap FBuffer;
    QRegion FUpdateRects;
    bool FRendering = false;
};

class TBufferedLayout : public QWidget {
public:
    explicit TBufferedLayout(QWidget* AParent = nullptr);
    ~TBufferedLayout() override;

    // Children go into the scene: AddObject, or the scene as their parent.
    void AddObject(QWidget* AChild);
    TBufferedScene& Scene() const { return *FScene; }

protected:
    void paintEvent(QPaintEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
    void mouseMoveEvent(QMouseEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;
    void wheelEvent(QWheelEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void keyReleaseEvent(QKeyEvent* AEvent) override;

private:
    // The topmost child at APos; nullptr where there is none.
    QWidget* ObjectAtPoint(const QPointF& APos) const;
    void SendMouse(QWidget* ATarget, QMouseEvent* AEvent);
    void SetHover(QWidget* ATarget, const QMouseEvent* AEvent);
    // To the scene's focus widget.
    void SendKey(QKeyEvent* AEvent);
    void PassOnStyle();

    std::unique_ptr<TBufferedScene> FScene;
    QPointer<QWidget> FMouseGrab;
    QPointer<QWidget> FHover;
};
