#pragma once
// A text that acts as a link: hand cursor, a glow while the mouse is over
// it, and OnClick on a left click. It takes the palette's link colour, made
// lighter on a dark window (darker on a light one) until it reads there.

#include <QLabel>

#include <functional>

class QGraphicsDropShadowEffect;

class TLinkLabel : public QLabel {
public:
    TLinkLabel(const QString& AName, const QString& AText, QWidget* AParent);

    std::function<void()> OnClick;

protected:
    void changeEvent(QEvent* AEvent) override;
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
    void FollowPalette();

    QGraphicsDropShadowEffect* FGlow;
};
