/*
 * Draws a turning spinner beside a line of text. A timer advances the spinner's step and asks for
 * a repaint, and paintEvent derives each stroke's opacity from that step. The timer runs only
 * between the show and hide events, so a hidden spinner costs nothing.
 */
#include "QOR.OSX.GUI.Forms.WaitStatus.h"

#include "QOR.Utils.Misc.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace {

constexpr int SpinnerStrokes = 12;
constexpr int SpinnerTickMs = 80;

}  // namespace

TSpinner::TSpinner(QWidget* AParent) : QWidget(AParent)
{
    setFixedSize(32, 32);
    FTimer.setInterval(SpinnerTickMs);
    connect(&FTimer, &QTimer::timeout, this, [this] {
        // Wraps from 11 back to 0, so a full turn takes 12 x 80 = 960 ms.
        FStep = (FStep + 1) % SpinnerStrokes;
        update();
    });
}

void TSpinner::showEvent(QShowEvent* AEvent)
{
    FTimer.start();
    QWidget::showEvent(AEvent);
}

void TSpinner::hideEvent(QHideEvent* AEvent)
{
    FTimer.stop();
    QWidget::hideEvent(AEvent);
}

void TSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);
    const QColor ink = palette().color(QPalette::WindowText);
    for (int i = 0; i < SpinnerStrokes; ++i) {
        // The strokes fade behind the leading one.
        const int age = (FStep - i + SpinnerStrokes) % SpinnerStrokes;
        QColor colour = ink;
        // The leading stroke has age 0 and full opacity; the oldest, age 11, keeps 0.2 and stays
        // visible.
        colour.setAlphaF(1.0 - 0.8 * age / (SpinnerStrokes - 1));
        painter.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(0, -7), QPointF(0, -14));
        // The rotation adds up, so the same upward line lands 30 degrees further each time.
        painter.rotate(360.0 / SpinnerStrokes);
    }
}

TWaitStatus::TWaitStatus(QWidget* AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("WaitStatus"));
    setWindowTitle(QStringLiteral("Bitte warten..."));
    // Without a parent nothing else keeps the window above the others.
    if (AParent == nullptr)
        setWindowFlag(Qt::WindowStaysOnTopHint);
    setFixedSize(400, 90);
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(24, 12, 24, 12);
    row->setSpacing(16);
    nspiAni = new TSpinner(this);
    nspiAni->setObjectName(QStringLiteral("nspiAni"));
    row->addWidget(nspiAni);
    nslWait = new QLabel(QStringLiteral("Bitte warten..."), this);
    nslWait->setObjectName(QStringLiteral("nslWait"));
    row->addWidget(nslWait, 1);
    pMain = new QFrame(this);
    pMain->setObjectName(QStringLiteral("pMain"));
    pMain->setVisible(false);
}

void TWaitStatus::UpdateProgress(int, const QString& Text)
{
    nslWait->setText(Text);
    ProcessMessages();
}
