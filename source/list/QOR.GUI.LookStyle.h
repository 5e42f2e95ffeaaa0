#pragma once
// The program's style: the style in use, with check boxes and radio buttons
// that can be seen in the light and the dark look. The style draws their
// outline in a shade of the window colour, which in the dark look is as dark
// as the panel behind them (a black square on a dark panel). Here the
// outline lies between the text and the base colour, so it stands out from
// both; the boxes of list rows (drawn as check boxes) get it too.

#include <QProxyStyle>

class TLookStyle : public QProxyStyle {
public:
    // ABaseKey: the style drawn over (a style factory key).
    explicit TLookStyle(const QString& ABaseKey);

    void drawPrimitive(PrimitiveElement AElement, const QStyleOption* AOption, QPainter* APainter,
                       const QWidget* AWidget) const override;

    // Makes it the application's style over the style in use.
    static void Install();
    // The key of the style the application's draws with.
    static QString BaseKey();
};
