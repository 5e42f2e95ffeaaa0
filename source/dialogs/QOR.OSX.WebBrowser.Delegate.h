#pragma once
// What the embedded browsers let load, and which navigations are commands
// for the program. Pages talk back through the program's own link schemes
// ("doapp:", "doapp-tel:", "extern:", "tel:", "mailto:" ...); those never
// reach the browser engine, and they act only when the user clicked such a
// link in the main frame of a page the program made itself (or on a link
// the program placed into a page). A third-party page can trigger nothing.

#include <QString>

enum TNavigationKind : std::uint8_t {
    nkLinkClicked, nkTyped, nkFormSubmitted, nkBackForward, nkReload, nkRedirect, nkOther
};

struct TNavigationRequest {
    QString URL;
    TNavigationKind Kind = nkOther;
    bool MainFrame = false;
    bool UserClick = false;  // a link the user clicked
    bool OwnPage = false;    // the page asking is one the program rendered
    bool OwnLink = false;    // the link is one the program placed into the page
};

struct TNavigationDecision {
    bool Load = false;        // the engine may load the address
    bool RunCommand = false;  // hand the address to the browser bridge
};

// Schemes the program handles itself: the address never loads.
bool IsProgramScheme(const QString& AURL);

// Only web pages load; "about:" always, "data:" and "file:" only when the
// program itself loads them ("data:" also on back and forward, to the
// program's own pages in the history). Every other scheme would go to the desktop's
// handlers and is refused.
TNavigationDecision DecideNavigation(const TNavigationRequest& ARequest);
