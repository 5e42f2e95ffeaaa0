#pragma once
// The overview: the start page in the one browser, the maker's help, chat
// and remote support under it. The browser starts here; the window moves
// it to the page that shows it.

#include <QWidget>

class QLabel;

class TOverviewPage : public QWidget {
    Q_OBJECT
public:
    // UseWebEngine false: the browser is a plain placeholder.
    TOverviewPage(bool UseWebEngine, QWidget* AParent);

    QWidget* Browser() const { return MainBrowser; }
    // The browser's place on this page.
    QWidget* BrowserPanel() const { return FPanel; }
    void SetLinkColour(const QColor& AColour);

Q_SIGNALS:
    void HelpClicked();
    void ChatClicked();
    void RemoteSupportClicked();

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    QWidget* FPanel = nullptr;
    QWidget* MainBrowser = nullptr;
    QLabel *lblOnlineHelp = nullptr, *lblOnlineChat = nullptr, *lblRemoteSupport = nullptr;
};
