/*
 * A label that acts as a link: it glows under the mouse, calls OnClick on a left click and keeps
 * its link colour readable. FollowPalette derives that colour from the parent's palette, at
 * construction and again whenever the palette or parent changes, and gives it to both text and
 * glow.
 */
#include "QOR.GUI.LinkLabel.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>

#include <cmath>

namespace {

// Relative luminance as WCAG defines it, from 0 for black to 1 for white.
double Luminance(const QColor& AColour)
{
    const auto channel = [](double AValue) {
        return AValue <= 0.03928 ? AValue / 12.92 : std::pow((AValue + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(AColour.redF()) + 0.7152 * channel(AColour.greenF()) + 0.0722 * channel(AColour.blueF());
}

// The order of the colours doesn't matter: black and white give 1.05 / 0.05 = 21, equal colours 1.
double Contrast(const QColor& A, const QColor& B)
{
    const double a = Luminance(A), b = Luminance(B);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// What text needs to be read: 4.5 to 1.
constexpr double ReadableContrast = 4.5;

}  // namespace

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
    FGlow->setEnabled(false);
    setGraphicsEffect(FGlow);
    FollowPalette();
}

void TLinkLabel::changeEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::PaletteChange || AEvent->type() == QEvent::ParentChange)
        FollowPalette();
    QLabel::changeEvent(AEvent);
}

void TLinkLabel::FollowPalette()
{
    // The colours the label would have without its own link colour.
    const QPalette around = parentWidget() ? parentWidget()->palette() : QApplication::palette();
    const QColor ground = around.color(QPalette::Window);
    QColor link = around.color(QPalette::Link);
    const bool darkGround = ground.lightness() < 128;
    // Starts from the parent's colour each time, so adjustments don't pile up. The step limit ends
    // the search even if the contrast stays too low, as lightening can't change pure black.
    for (int step = 0; step < 12 && Contrast(link, ground) < ReadableContrast; ++step)
        link = darkGround ? link.lighter(125) : link.darker(125);
    FGlow->setColor(link);
    // setPalette below raises PaletteChange, which leads back here; finding the colour already set
    // ends that recursion.
    if (palette().color(QPalette::Link) == link && palette().resolveMask() != 0)
        return;
    QPalette own = palette();
    own.setColor(QPalette::Link, link);
    setPalette(own);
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
    // A release outside the label, after dragging off it, doesn't count as a click.
    if (AEvent->button() == Qt::LeftButton && rect().contains(AEvent->position().toPoint()) && OnClick)
        OnClick();
    QLabel::mouseReleaseEvent(AEvent);
}
