/*
 * Shows a centred text over an "Ok" button and reports its end through OnCancel. The button and
 * the keys Return, Enter and Escape all lead to cmdCloseClick, which a derived notice can override
 * to tidy up before it calls Cancel. The frame does not hide or delete itself; that is up to the
 * owner.
 */
#include "QOR.OSX.GUI.Frames.Notice.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TNoticeFrame::TNoticeFrame(const QString& AName, QSize ASize, QWidget* AParent) : QWidget(AParent)
{
    setObjectName(AName);
    resize(ASize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    lblInfo = new QLabel(this);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setAlignment(Qt::AlignCenter);
    lblInfo->setWordWrap(true);
    lblInfo->setContentsMargins(20, 15, 20, 15);
    QFont font = lblInfo->font();
    font.setPixelSize(14);
    lblInfo->setFont(font);
    layout->addWidget(lblInfo, 1);

    Layout1 = new QWidget(this);
    Layout1->setObjectName(QStringLiteral("Layout1"));
    Layout1->setFixedHeight(50);
    auto* row = new QHBoxLayout(Layout1);
    row->setContentsMargins(0, 0, 0, 10);
    cmdClose = new QPushButton(QStringLiteral("Ok"), Layout1);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setFixedSize(110, 30);
    row->addWidget(cmdClose, 0, Qt::AlignCenter);
    layout->addWidget(Layout1);

    // Opaque black: the top byte is the alpha value.
    SetFontColor(0xFF000000);
    // The call is virtual, so an override in a derived notice runs.
    connect(cmdClose, &QPushButton::clicked, this, [this] { cmdCloseClick(); });
}

QString TNoticeFrame::Text() const
{
    return lblInfo->text();
}

void TNoticeFrame::SetText(const QString& AText)
{
    lblInfo->setText(AText);
}

TAlphaColor TNoticeFrame::FontColor() const
{
    return lblInfo->palette().color(QPalette::WindowText).rgba();
}

void TNoticeFrame::SetFontColor(TAlphaColor AColor)
{
    QPalette palette = lblInfo->palette();
    // fromRgba keeps the alpha byte, which the plain QColor constructor would ignore.
    palette.setColor(QPalette::WindowText, QColor::fromRgba(AColor));
    lblInfo->setPalette(palette);
}

void TNoticeFrame::cmdCloseClick()
{
    Cancel();
}

void TNoticeFrame::Cancel()
{
    if (OnCancel)
        OnCancel();
}

void TNoticeFrame::keyPressEvent(QKeyEvent* AEvent)
{
    switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Goes through the button, so the keys take the same way as the mouse.
        cmdClose->click();
        return;
    default:
        QWidget::keyPressEvent(AEvent);
    }
}
