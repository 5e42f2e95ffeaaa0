#pragma once
// The toast: a short notice with caption, message and an icon per kind,
// shown at the bottom of the main window for a while. The hub keeps one
// and fills it for every toast.

#include "QOR.Defines.h"

#include <QGradientStops>
#include <QIcon>
#include <QPropertyAnimation>
#include <QWidget>

#include <array>

class QLabel;

// A rounded rectangle filled with a top-to-bottom gradient.
class TGradientRectangle : public QWidget {
public:
    explicit TGradientRectangle(QWidget* AParent);

    QGradientStops Stops;
    qreal Radius = 15;
    TAlphaColor StrokeColor = 0xFF5F5757;
    qreal StrokeThickness = 2;

protected:
    void paintEvent(QPaintEvent* AEvent) override;
};

class TToastFrame : public QWidget {
public:
    explicit TToastFrame(QWidget* AParent = nullptr);

    QWidget* BackgroundRectangle;
    QWidget* ContentsLayout;
    QWidget* jvelMain;
    TGradientRectangle* rBackground;
    QLabel* CaptionLabel;
    QLabel* imgToast;
    QLabel* MessageLabel;
    // Fades the frame in; the presenter runs it when it shows the toast.
    QPropertyAnimation OnShowAni;
    // The kinds' icons in TToastType order.
    std::array<QIcon, 5> ilToastImages;

    QString MessageText() const;
    void SetMessageText(const QString& AText);
    QString CaptionText() const;
    void SetCaptionText(const QString& AText);
    // A kind outside the list is kept but changes no icon.
    int ToastType() const { return FToastType; }
    void SetToastType(int AValue);
    float MessageFontSize() const;
    void SetMessageFontSize(float AValue);

    void ApplySkin(bool AIsDark);

private:
    QWidget* BuildContents();

    int FToastType = ttInfo;
};
