#pragma once
// A text that acts as a link: hand cursor, a glow while the mouse is over
// it, and OnClick on a left click.

#include <QLabel>

#include <functional>

class QGraphicsDropShadowEffect;

class TLinkLabel : public QLabel {
public:
    TLinkLabel(const QString& AName, const QString& AText, QWidget* AParent);

    std::function<void()> OnClick;

protected:
    void enterEvent(QEnterEvent* AEvent) override;
    void leaveEvent(QEvent* AEvent) override;
    void mouseReleaseEvent(QMouseEvent* AEvent) override;

private:
    QGraphicsDropShadowEffect* FGlow;
};
