#include "QOR.GUI.LinkLabel.h"

#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString& AName, const QString& AText, QWidget* AParent)
    : QLabel(AText, AParent), FGlow(new QGraphicsDropShadowEffect(this))
{
    setObjectName(AName);
    // Style sheets tell links from other labels by this.
    setProperty("link", true);
    setCursor(Qt::PointingHandCursor);
    setForegroundRole(QPalette::Link);
    FGlow->setOffset(0, 0);
    FGlow->setBlurRadius(10);
    FGlow->setColor(palette().color(QPalette::Link));
    FGlow->setEnabled(false);
    setGraphicsEffect(FGlow);
}

void TLinkLabel::enterEvent(QEnterEvent* AEvent)
{
    FGlow->setEnabled(isEnabled());
    QLabel::enterEvent(AEvent);
}

void TLinkLabel::leaveEvent(QEvent* AEvent)
{
    FGlow->setEnabled(false);
    QLabel::leaveEvent(AEvent);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* AEvent)
{
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()) && OnClick)
        OnClick();
    QLabel::mouseReleaseEvent(AEvent);
}
