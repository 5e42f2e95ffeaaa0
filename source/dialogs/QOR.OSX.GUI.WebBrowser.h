#pragma once
// The embedded browser of the main window and the web windows: a web view
// whose page asks the navigation policy for every navigation, shows the
// program's own pages (detail pages, empty pages, the picture viewer) with
// the templates folder as their base, and tells which list row the shown
// page belongs to. Program link addresses go to the browser bridge.

#include "QOR.OSX.GUI.Browser.Bridge.h"
#include "QOR.OSX.WebBrowser.Delegate.h"

#include <QList>
#include <QPointer>
#include <QRegion>
#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>
#include <QWebEngineView>

class TWebBrowser;

class TQORWebPage : public QWebEnginePage {
    Q_OBJECT
public:
    // AProfile nullptr: the default profile.
    TQORWebPage(TWebBrowser* ABrowser, QWebEngineProfile* AProfile);

protected:
    bool acceptNavigationRequest(const QUrl& AUrl, NavigationType AType, bool AIsMainFrame) override;

private:
    TWebBrowser* FBrowser;
};

class TWebBrowser : public QWebEngineView {
    Q_OBJECT
public:
    // AProfile (not owned, outlives the browser) nullptr: the default profile.
    explicit TWebBrowser(QWidget* AParent = nullptr, QWebEngineProfile* AProfile = nullptr);

    // Where program link addresses go; none: they do nothing.
    void SetBridge(TBrowserBridge* ABridge) { FBridge = ABridge; }

    // A page the program rendered, with the templates folder as its base.
    void LoadFromStrings(const QString& AHtml, const TBrowserPageOwner& AOwner = {});
    // A web page (http or https only) belonging to AOwner's row.
    void LoadURL(const QString& AURL, const TBrowserPageOwner& AOwner = {});
    // The empty page: "about:blank" in the light appearance, the dark empty
    // page in the dark one.
    void ShowAboutBlank(bool ADarkMode);
    // One offer picture full size; nothing without the viewer template or
    // for an address that is not http or https.
    void LoadImageViewer(const QString& APicUrl);
    // Finds the seller's number on a marketplace page (desktop or mobile
    // layout), puts a call link in its place and reports it to the bridge;
    // a number hidden until the user logs in is reported as such.
    void RunPhoneNumberScript(bool ADesktopView);

    bool IsLoading() const { return FLoading; }
    void Stop() { stop(); }
    // The engine passes over a page that was left without a click it saw
    // (under load the click's activation may reach it after the link's
    // navigation): the program's own pages are steps of their own. A step
    // to one of them that the engine drops shows that page anew.
    bool CanGoBack() const;
    bool CanGoForward() const;
    void GoBack() { GoBy(-1); }
    void GoForward() { GoBy(1); }
    void Reload() { reload(); }

    const TBrowserPageOwner& PageOwner() const { return FOwner; }
    // True while the shown document is one the program made.
    bool IsOwnPage() const { return FOwnPage; }

    // Called before the application object exists, once the service
    // configuration is known: the engine's sandbox stays on unless the
    // program runs as root, where it cannot start, and the engine resolves
    // the hosts of the configuration's [hostmap] as the HTTP client does.
    static void PrepareWebEngine();

Q_SIGNALS:
    void DidStartLoad();
    void DidFinishLoad(bool AOk);

protected:
    // A page paints the palette's base colour where it paints nothing (an
    // empty page, one on its way): the look's, not the engine's white.
    void changeEvent(QEvent* AEvent) override;

private:
    friend class TQORWebPage;
    // From the page: what the policy decided, with the page's state filled in.
    bool Navigate(const QUrl& AUrl, QWebEnginePage::NavigationType AType, bool AIsMainFrame);
    void ShowOwnHtml(const QString& AHtml);
    // Whether the history's entry AIndex is one of the program's own pages.
    bool OwnEntry(int AIndex) const;
    // One step back (-1) or forward (1).
    void GoBy(int AStep);

    TBrowserBridge* FBridge = nullptr;
    TBrowserPageOwner FOwner;
    bool FOwnPage = false;
    bool FOwnLoadPending = false;
    bool FLoading = false;
    QString FOwnLink;  // the call link the number script placed
    QUrl FLeft;        // the page a dropped step back left, for ▶
};

// A web browser in its place of a window. A web view among a window's
// widgets puts the whole window on the GPU composition path for good: every
// repaint of the window, a list's included, is composed in OpenGL (software
// GL on a display without a GPU). Here the browser is a window of its own,
// set into its place by a window container, so that only the page is
// composed and the window around it keeps its raster path. Where the
// platform composes nothing (the offscreen one of the tests), the browser is
// a plain child. Pages drawn in software (ChooseWebCompositing) keep the
// window of their own too: each of their frames then reaches the screen
// without a flush of the window around them. The host may move between panels of its window; the
// browser's window stays a child of that window.
class TWebBrowserHost : public QWidget {
    Q_OBJECT
public:
    // AProfile as for TWebBrowser.
    explicit TWebBrowserHost(QWidget* AParent = nullptr, QWebEngineProfile* AProfile = nullptr);
    ~TWebBrowserHost() override;

    TWebBrowser* Browser() const { return FBrowser; }
    // True when the browser is a window of its own, set into the host.
    bool Embedded() const;
    // Whether the platform composes web views into their window.
    static bool PlatformComposes();
    // What of the host the window's widgets above it cover (a message
    // list, a toast, a dimmed backdrop), in the host's coordinates: the
    // browser's window leaves it out, as a window of its own would stand
    // over them.
    QRegion Covered() const;

protected:
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
    void changeEvent(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;
    void hideEvent(QHideEvent* AEvent) override;

private:
    void Embed();
    void ShowBrowserWindow();
    void UpdateMaskSoon();
    void UpdateMask();

    TWebBrowser* FBrowser = nullptr;
    QWidget* FContainer = nullptr;
    bool FEmbedPending = false;
    bool FMaskPending = false;
};

// Whether a web view may pass over a certificate error: only where AChain
// (the server's certificate first) verifies for AHost against the CA file
// of the service configuration, ACAFile, the same trust the HTTP client
// has. The file's certificates join Qt's trusted ones for the check, and
// the chain must end at one of them. No file, an unreadable file, a chain
// of another issuer, a wrong host or an expired certificate: refused.
bool CertificateErrorAcceptable(const QList<QSslCertificate>& AChain, const QString& AHost, const QString& ACAFile);
// A web page's answer to the engine's certificate error, by the rule above
// with the service configuration in force.
void AnswerCertificateError(QWebEngineCertificateError AError);

// The script of RunPhoneNumberScript; it answers {number, shown} or {hidden}.
QString PhoneNumberScript(bool ADesktopView);
