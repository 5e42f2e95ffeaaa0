#pragma once
// Presents one frame at a time inside a host window, over everything else
// in it: on a dimmed backdrop with a light card behind the frame
// ("lightbox"), or the frame alone ("framestand"). The presenter covers the
// host while a frame is shown, so the window below takes no clicks, and it
// gives the keyboard focus back when the frame goes.

#include <QMargins>
#include <QPointer>
#include <QWidget>

#include <functional>

class TFramePresenter : public QWidget {
public:
    enum TStand { psLightbox, psFrameStand };

    TFramePresenter(QWidget& AHost, TStand AStand);

    // Where the frame may go, inside the host; the frame is centred there.
    QMargins ContentMargins;
    // Runs before every show, so the owner can adjust the stand.
    std::function<void(TFramePresenter&)> OnBeforeShow;

    // Takes AFrame over and shows it; a frame shown before is released.
    void Show(QWidget* AFrame);
    // Hides and releases the frame shown; nothing when none is.
    void Hide();
    QWidget* Frame() const { return FFrame; }
    TStand Stand() const { return FStand; }

protected:
    bool event(QEvent* AEvent) override;
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void Place();

    QWidget& FHost;
    TStand FStand;
    QPointer<QWidget> FFrame;
    QPointer<QWidget> FFocusBefore;
};
