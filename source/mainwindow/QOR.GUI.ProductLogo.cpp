/*
 * Paints the mark afresh for the asked side and derives corners and letter from it: a side of 32
 * gives a corner radius of 8 and a letter 20 pixels high.
 */
#include "QOR.GUI.ProductLogo.h"

#include <QPainter>

QPixmap ProductMark(int ASide)
{
    QPixmap mark(ASide, ASide);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF2D71BA));
    painter.drawRoundedRect(QRectF(0, 0, ASide, ASide), ASide / 4.0, ASide / 4.0);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(ASide * 5 / 8);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, ASide, ASide), Qt::AlignCenter, QStringLiteral("Q"));
    return mark;
}
