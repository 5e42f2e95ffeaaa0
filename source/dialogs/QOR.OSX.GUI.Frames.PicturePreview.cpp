/*
 * Keeps one picture at full size and shows a scaled copy in a label filling the frame. SetBitmap
 * and resizing both rebuild that copy through ShowScaled. A mouse press, Return or Enter calls
 * OnCancel; the frame does not hide itself.
 */
#include "QOR.OSX.GUI.Frames.PicturePreview.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

TPicturePreviewFrame::TPicturePreviewFrame(QWidget* AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("PicturePreviewFrame"));
    resize(620, 330);
    setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PictureImage = new QLabel(this);
    PictureImage->setObjectName(QStringLiteral("PictureImage"));
    PictureImage->setAlignment(Qt::AlignCenter);
    // Without this the label's minimum would follow its pixmap, and the layout would not let the
    // frame shrink below the picture last shown.
    PictureImage->setMinimumSize(1, 1);
    // Clicks on the picture are the frame's.
    PictureImage->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(PictureImage);
}

void TPicturePreviewFrame::SetBitmap(const QPixmap& APicture)
{
    FBitmap = APicture.copy();
    ShowScaled();
}

void TPicturePreviewFrame::ShowScaled()
{
    if (FBitmap.isNull()) {
        PictureImage->clear();
        return;
    }
    // Scales from the kept picture, so repeated resizes lose no detail: 1240x330 in a 620x330
    // label gives 620x165.
    PictureImage->setPixmap(FBitmap.scaled(PictureImage->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TPicturePreviewFrame::resizeEvent(QResizeEvent* AEvent)
{
    QFrame::resizeEvent(AEvent);
    ShowScaled();
}

void TPicturePreviewFrame::Cancel()
{
    if (OnCancel)
        OnCancel();
}

void TPicturePreviewFrame::mousePressEvent(QMouseEvent* AEvent)
{
    AEvent->accept();
    Cancel();
}

void TPicturePreviewFrame::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() != Qt::Key_Return && AEvent->key() != Qt::Key_Enter) {
        QFrame::keyPressEvent(AEvent);
        return;
    }
    AEvent->accept();
    Cancel();
}
