/*
 * Builds the toast's widget tree once, in the constructor, and afterwards only changes its texts,
 * icon, font size and gradient. The frame stacks an empty background and the contents in one grid
 * cell; the contents hold a gradient rectangle that paints itself behind the caption and message
 * labels. An opacity effect covers the whole frame, and OnShowAni drives it when someone outside
 * starts the animation.
 */
#include "QOR.OSX.GUI.Frames.Toast.h"

#include "QOR.GUI.Images.h"

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The offsets run from 0 at the top to 1 at the bottom. Both skins pair with them by index, so the
// three arrays must keep the same length and order.
constexpr std::array<qreal, 5> SkinOffsets = {0, 0.236025, 0.245342, 0.633540, 1};
constexpr std::array<TAlphaColor, 5> DarkSkin = {0xFF353232, 0xFF343333, 0xFF676565, 0xFF676565, 0xFF413D3D};
constexpr std::array<TAlphaColor, 5> LightSkin = {0xFF054B70, 0xFF053C73, 0xFF0F7ABB, 0xFF15A1EA, 0xFF0894D3};

QGradientStops SkinStops(bool AIsDark)
{
    QGradientStops stops;
    // fromRgba keeps the alpha byte of the colour, which the plain QColor constructor would drop.
    for (size_t i = 0; i < SkinOffsets.size(); ++i)
        stops << QGradientStop(SkinOffsets[i], QColor::fromRgba(AIsDark ? DarkSkin[i] : LightSkin[i]));
    return stops;
}

// A QLabel paints its text in the WindowText role; the rest of its palette stays as it was.
void WhiteText(QLabel& ALabel)
{
    QPalette palette = ALabel.palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    ALabel.setPalette(palette);
}

}  // namespace

TGradientRectangle::TGradientRectangle(QWidget* AParent) : QWidget(AParent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TGradientRectangle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the path, so the box is drawn in by half the stroke: at thickness 2 it
    // loses 1 on each side, and the outline is not cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(StrokeThickness / 2, StrokeThickness / 2, -StrokeThickness / 2,
                                               -StrokeThickness / 2);
    QLinearGradient gradient(box.topLeft(), box.bottomLeft());
    gradient.setStops(Stops);
    QPainterPath path;
    path.addRoundedRect(box, Radius, Radius);
    // Filled first, so that the outline lies over the edge of the fill.
    painter.fillPath(path, gradient);
    painter.setPen(QPen(QColor::fromRgba(StrokeColor), StrokeThickness, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(path);
}

TToastFrame::TToastFrame(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("ToastFrame"));
    resize(640, 220);
    // Each icon gets a pixmap for ratio 1 and one for ratio 2, so SetToastType can pick the one
    // that suits the screen.
    for (int i = 0; i < qor::images::ToastIconCount; ++i)
        for (const qreal ratio : {1.0, 2.0})
            ilToastImages[i].addPixmap(qor::images::ToastIcon(i, ratio));

    // Draws nothing: it keeps the toast's area, as the design has it.
    BackgroundRectangle = new QWidget(this);
    BackgroundRectangle->setObjectName(QStringLiteral("BackgroundRectangle"));
    ContentsLayout = new QWidget(this);
    ContentsLayout->setObjectName(QStringLiteral("ContentsLayout"));
    auto* frameLayout = new QGridLayout(this);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    // Both widgets share cell 0,0. The contents are created later and so stand above the
    // background.
    frameLayout->addWidget(BackgroundRectangle, 0, 0);
    frameLayout->addWidget(ContentsLayout, 0, 0);

    auto* contents = new QVBoxLayout(ContentsLayout);
    // At the initial 640x220 this leaves 125 of height for the toast, with the larger gap below
    // it.
    contents->setContentsMargins(0, 10, 0, 85);
    jvelMain = new QWidget(ContentsLayout);
    jvelMain->setObjectName(QStringLiteral("jvelMain"));
    contents->addWidget(jvelMain);
    // Three columns: a divider, twenty shares for the toast, a divider.
    auto* columns = new QHBoxLayout(jvelMain);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addStretch(1);
    // BuildContents makes its widgets as children of jvelMain, so that must exist by now. Of 640
    // width the toast gets 20 of 22 shares, about 582.
    columns->addWidget(BuildContents(), 20);
    columns->addStretch(1);

    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(1);
    setGraphicsEffect(effect);
    // The animation works on the effect's opacity property, not on the widget. It ends at 0.8, so
    // a toast that has faded in stays slightly translucent; until the first run the effect is
    // fully opaque.
    OnShowAni.setTargetObject(effect);
    OnShowAni.setPropertyName("opacity");
    OnShowAni.setStartValue(0.0);
    OnShowAni.setEndValue(0.8);
    OnShowAni.setDuration(300);

    // These two come last: they use rBackground, imgToast and the icon list, which are set up
    // above.
    ApplySkin(true);
    SetToastType(ttInfo);
}

QWidget* TToastFrame::BuildContents()
{
    rBackground = new TGradientRectangle(jvelMain);
    rBackground->setObjectName(QStringLiteral("rBackground"));
    auto* layout = new QVBoxLayout(rBackground);
    layout->setContentsMargins(15, 4, 15, 5);
    layout->setSpacing(0);

    CaptionLabel = new QLabel(rBackground);
    CaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    CaptionLabel->setFixedHeight(25);
    QFont caption = CaptionLabel->font();
    caption.setPixelSize(15);
    CaptionLabel->setFont(caption);
    WhiteText(*CaptionLabel);
    // The icon sits inside the caption label, in a layout of its own; the stretch pushes it to the
    // right edge while the label draws its text beneath.
    auto* captionRow = new QHBoxLayout(CaptionLabel);
    captionRow->setContentsMargins(0, 0, 0, 0);
    imgToast = new QLabel(CaptionLabel);
    imgToast->setObjectName(QStringLiteral("imgToast"));
    imgToast->setFixedSize(55, 30);
    imgToast->setAlignment(Qt::AlignCenter);
    captionRow->addStretch(1);
    captionRow->addWidget(imgToast, 0, Qt::AlignTop);
    layout->addWidget(CaptionLabel);

    MessageLabel = new QLabel(rBackground);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    MessageLabel->setWordWrap(true);
    MessageLabel->setContentsMargins(0, 5, 0, 0);
    WhiteText(*MessageLabel);
    // The message takes the height the fixed caption leaves over.
    layout->addWidget(MessageLabel, 1);
    return rBackground;
}

QString TToastFrame::MessageText() const
{
    return MessageLabel->text();
}

void TToastFrame::SetMessageText(const QString& AText)
{
    MessageLabel->setText(AText);
}

QString TToastFrame::CaptionText() const
{
    return CaptionLabel->text();
}

void TToastFrame::SetCaptionText(const QString& AText)
{
    CaptionLabel->setText(AText);
}

void TToastFrame::SetToastType(int AValue)
{
    FToastType = AValue;
    // Checked before indexing the array. For 5 or -1 the new type is already stored, and the
    // previous icon stays.
    if (AValue < 0 || AValue >= int(ilToastImages.size()))
        return;
    // The size is in logical pixels: at ratio 2 the icon is asked for up to 60x60 device pixels.
    imgToast->setPixmap(ilToastImages[AValue].pixmap(QSize(30, 30), devicePixelRatioF()));
}

float TToastFrame::MessageFontSize() const
{
    return float(MessageLabel->font().pixelSize());
}

void TToastFrame::SetMessageFontSize(float AValue)
{
    QFont font = MessageLabel->font();
    // Sizes are in points of the design, one pixel each at ratio 1.
    font.setPixelSize(qRound(AValue));
    MessageLabel->setFont(font);
}

void TToastFrame::ApplySkin(bool AIsDark)
{
    rBackground->Stops = SkinStops(AIsDark);
    // Stops is a plain field, so changing it repaints nothing by itself.
    rBackground->update();
}
