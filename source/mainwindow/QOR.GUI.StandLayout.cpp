/*
 * Limits the subject to the base and turns the room left over into margins.
 */
#include "QOR.GUI.StandLayout.h"

#include <algorithm>

TStandLayout SheetLayout(QSize ASubject, QSize ABase)
{
    const int h = std::min(ASubject.height(), ABase.height());
    const int w = std::min(ASubject.width(), ABase.width());
    const int bottom = ABase.height() - h;
    // Whole percents, rounded down: 600 in a base of 1000 leaves 40, so each side gets 200. The
    // test avoids dividing by zero.
    const int p = ABase.width() > 0 ? (ABase.width() - w) * 100 / ABase.width() : 0;
    const int side = p * ABase.width() / 100 / 2;
    return {QMargins(side, 0, side, bottom), h};
}

TStandLayout PopupLayout(QSize ASubject, QSize ABase)
{
    const int h = std::min(ASubject.height(), ABase.height());
    const int w = std::min(ASubject.width(), ABase.width());
    const int v = (ABase.height() - h) / 2 - 2;
    const int s = (ABase.width() - w) / 2 - 2;
    return {QMargins(s, v, s, v), ABase.height() - 2 * v};
}
