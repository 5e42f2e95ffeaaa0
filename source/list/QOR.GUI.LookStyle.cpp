/*
 * Lets the wrapped style draw each primitive, then traces the outline of check boxes and radio
 * buttons once more in a colour halfway between text and base. Install puts this style around the
 * one in use, and BaseKey looks through it to name the style underneath.
 */
#include "QOR.GUI.LookStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOption>

TLookStyle::TLookStyle(const QString& ABaseKey) : QProxyStyle(ABaseKey) {}

void TLookStyle::drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APainter,
                               const QWidget* AWidget) const
{
    QProxyStyle::drawPrimitive(AElement, AOption, APainter, AWidget);
    if (AElement != PE_IndicatorCheckBox && AElement != PE_IndicatorRadioButton)
        return;
    const QColor text = AOption->palette.color(QPalette::Text);
    const QColor base = AOption->palette.color(QPalette::Base);
    const QColor line((text.red() + base.red()) / 2, (text.green() + base.green()) / 2, (text.blue() + base.blue()) / 2);
    APainter->save();
    // Whole pixels: a smoothed line would fade into the ground.
    APainter->setRenderHint(QPainter::Antialiasing, false);
    APainter->setPen(line);
    APainter->setBrush(Qt::NoBrush);
    const QRect box = AOption->rect.adjusted(0, 0, -1, -1);
    if (AElement == PE_IndicatorCheckBox)
        APainter->drawRect(box);
    else
        APainter->drawEllipse(box);
    APainter->restore();
}

void TLookStyle::Install()
{
    // A second call finds the style in place and does nothing, so proxies do not pile up.
    if (!dynamic_cast<TLookStyle*>(QApplication::style()))
        QApplication::setStyle(new TLookStyle(QApplication::style()->name()));
}

QString TLookStyle::BaseKey()
{
    const QStyle* style = QApplication::style();
    // Without this step the name would be asked from the proxy, not from the style it wraps.
    if (const auto* own = qobject_cast<const QProxyStyle*>(style))
        style = own->baseStyle();
    return style->name();
}
