/*
 * Builds the start page: a browser area that fills the page, with a row of three text links below.
 * The links are plain labels, so the page watches their events itself and turns a mouse release
 * into the matching signal. What a click opens is up to the receiver of the signal.
 */
#include "QOR.GUI.Pages.Overview.h"

#include "QOR.GUI.Pages.Parts.h"
#include "QOR.OSX.GUI.WebBrowser.h"

#include <QEvent>
#include <QLabel>

using namespace mainwindow;

TOverviewPage::TOverviewPage(bool UseWebEngine, QWidget* AParent) : QWidget(AParent)
{
    QWidget* page = this;
    auto* layout = Column(page);
    auto* panel = Named(new QWidget(page), "pOverview");
    Column(panel);
    layout->addWidget(panel, 1);
    FPanel = panel;
    // Without the web engine a plain widget takes the browser's place under the same name, so
    // layout and lookups by name work either way.
    MainBrowser = Named(UseWebEngine ? new TWebBrowserHost(panel) : new QWidget(panel), "MainBrowser");
    MainBrowser->setAutoFillBackground(true);
    panel->layout()->addWidget(MainBrowser);
    // The maker's help, chat and remote support under the start page.
    auto* links = new QHBoxLayout();
    links->setContentsMargins(12, 6, 12, 6);
    links->setSpacing(18);
    lblOnlineHelp = Named(new QLabel(QStringLiteral("Online-Hilfe"), page), "lblOnlineHelp");
    lblOnlineChat = Named(new QLabel(QStringLiteral("Online-Chat"), page), "lblOnlineChat");
    lblRemoteSupport = Named(new QLabel(QStringLiteral("Fernwartung"), page), "lblRemoteSupport");
    for (QLabel* link : {lblOnlineHelp, lblOnlineChat, lblRemoteSupport}) {
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
        links->addWidget(link);
    }
    links->addStretch(1);
    layout->addLayout(links);
}

void TOverviewPage::SetLinkColour(const QColor& AColour)
{
    // The colour is written as its hex name, so pure red gives "color:#ff0000;".
    for (QLabel* link : {lblOnlineChat, lblOnlineHelp, lblRemoteSupport})
        link->setStyleSheet(QStringLiteral("color:%1;").arg(AColour.name()));
}

bool TOverviewPage::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AEvent->type() == QEvent::MouseButtonRelease) {
        if (AObject == lblOnlineHelp)
            Q_EMIT HelpClicked();
        else if (AObject == lblOnlineChat)
            Q_EMIT ChatClicked();
        else if (AObject == lblRemoteSupport)
            Q_EMIT RemoteSupportClicked();
    }
    // The event is passed on even after a signal, so the label still gets its own mouse handling.
    return QWidget::eventFilter(AObject, AEvent);
}
