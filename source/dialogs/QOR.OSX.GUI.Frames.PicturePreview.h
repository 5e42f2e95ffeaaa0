#pragma once
// Shows one picture; a click or Return tells the host to close it.

#include <QFrame>
#include <QPixmap>

#include <functional>

class QLabel;

class TPicturePreviewFrame : public QFrame {
public:
    explicit TPicturePreviewFrame(QWidget* AParent = nullptr);

    QLabel* PictureImage;
    // Called on a click on the picture or the frame, or on Return.
    std::function<void()> OnCancel;

    QPixmap Bitmap() const { return FBitmap; }
    // Keeps a copy of APicture.
    void SetBitmap(const QPixmap& APicture);

protected:
    void mousePressEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void ShowScaled();
    void Cancel();

    QPixmap FBitmap;
};
