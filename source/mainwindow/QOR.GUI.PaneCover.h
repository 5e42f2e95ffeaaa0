#pragma once
// A cover over the one browser in the panel it has just moved into. The
// view goes on showing the last frame it drew in its old place (the
// overview's start page beside a list), even at its new size, until the
// engine has drawn the page asked for in the new one; meanwhile the cover
// shows the panel's own colour. It lies over the view as a later sibling,
// so that a browser in a window of its own leaves it out too.

#include <QTimer>
#include <QWidget>

class QWebEnginePage;

class TPaneCover : public QWidget {
public:
    // AView: the browser as the panels hold it; APage: the page it shows.
    TPaneCover(QWidget& AView, QWebEnginePage& APage);

    // The view is in a panel new to it: covered there until its next page
    // has drawn, or for a moment of a slow page's load.
    void Cover();
    // The page it is to show has loaded: the cover goes once that page has
    // drawn its frames, at the latest after a moment.
    void Loaded();

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;
    void paintEvent(QPaintEvent* AEvent) override;

private:
    void Follow();
    void Ask();
    void Lift();

    QWidget& FView;
    QWebEnginePage& FPage;
    // Answers to an earlier load's question are not this one's.
    int FLoad = 0;
    QTimer FAsk, FLatest;
};
