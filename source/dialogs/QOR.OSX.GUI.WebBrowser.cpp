#include "QOR.OSX.GUI.WebBrowser.h"

#include "CodeSiteLogging.h"
#include "QOR.Defines.Data.DetailPage.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.Services.Config.h"
#include "QOR.Services.HostMap.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QSslConfiguration>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWindow>

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformintegration.h>

#include <algorithm>
#include <utility>

#include <unistd.h>

namespace {

TNavigationKind KindOf(QWebEnginePage::NavigationType AType)
{
    switch (AType) {
    case QWebEnginePage::NavigationTypeLinkClicked: return nkLinkClicked;
    case QWebEnginePage::NavigationTypeTyped: return nkTyped;
    case QWebEnginePage::NavigationTypeFormSubmitted: return nkFormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return nkBackForward;
    case QWebEnginePage::NavigationTypeReload: return nkReload;
    case QWebEnginePage::NavigationTypeRedirect: return nkRedirect;
    default: return nkOther;
    }
}

QUrl TemplatesBase()
{
    return QUrl::fromLocalFile(GetTemplatesDir() + QLatin1Char('/'));
}

// A JavaScript string literal holding AText.
QString JsString(const QString& AText)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : AText) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('"'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out + QLatin1Char('"');
}

QString ReadTemplate(const QString& AName)
{
    QFile file(QDir(GetTemplatesDir()).filePath(AName));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The certificate's issuer or subject as one comparable text.
QString Name(const QSslCertificate& ACert, bool AIssuer)
{
    QString name;
    for (const QByteArray& attribute : AIssuer ? ACert.issuerInfoAttributes() : ACert.subjectInfoAttributes())
        name += QString::fromLatin1(attribute) + QLatin1Char('=')
                + (AIssuer ? ACert.issuerInfo(attribute) : ACert.subjectInfo(attribute)).join(QLatin1Char('+'))
                + QLatin1Char('/');
    return name;
}

}  // namespace

bool CertificateErrorAcceptable(const QList<QSslCertificate>& AChain, const QString& AHost, const QString& ACAFile)
{
    if (AChain.isEmpty() || AHost.isEmpty() || ACAFile.isEmpty())
        return false;
    const QList<QSslCertificate> authorities = QSslCertificate::fromPath(ACAFile, QSsl::Pem);
    if (authorities.isEmpty())
        return false;
    const QSslCertificate& last = AChain.last();
    const bool ours = std::any_of(authorities.begin(), authorities.end(), [&](const QSslCertificate& ACA) {
        return ACA == last || Name(ACA, false) == Name(last, true);
    });
    if (!ours)
        return false;
    // Qt checks against its default authorities; the configured ones join
    // them once, as they do for the HTTP client.
    static QStringList added;
    if (!added.contains(ACAFile)) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        QList<QSslCertificate> known = config.caCertificates();
        for (const QSslCertificate& ca : authorities)
            if (!known.contains(ca))
                known.append(ca);
        config.setCaCertificates(known);
        QSslConfiguration::setDefaultConfiguration(config);
        added.append(ACAFile);
    }
    return QSslCertificate::verify(AChain, AHost).isEmpty();
}

void AnswerCertificateError(QWebEngineCertificateError AError)
{
    const QString host = AError.url().host();
    if (AError.isOverridable()
        && CertificateErrorAcceptable(AError.certificateChain(), host, TQORServiceConfig::Current()->CAFile())) {
        AError.acceptCertificate();
        return;
    }
    qCWarning(lcUI).noquote() << "certificate error refused:" << host << AError.description();
    AError.rejectCertificate();
}

TQORWebPage::TQORWebPage(TWebBrowser* ABrowser, QWebEngineProfile* AProfile)
    : QWebEnginePage(AProfile ? AProfile : QWebEngineProfile::defaultProfile(), ABrowser), FBrowser(ABrowser)
{
    connect(this, &QWebEnginePage::certificateError, this, &AnswerCertificateError);
}

bool TQORWebPage::acceptNavigationRequest(const QUrl& AUrl, NavigationType AType, bool AIsMainFrame)
{
    return FBrowser->Navigate(AUrl, AType, AIsMainFrame);
}

TWebBrowser::TWebBrowser(QWidget* AParent, QWebEngineProfile* AProfile) : QWebEngineView(AParent)
{
    setPage(new TQORWebPage(this, AProfile));
    page()->setBackgroundColor(palette().color(QPalette::Base));
    // The program's own pages come from the templates folder and show the
    // listing's pictures from the marketplace's servers.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    connect(this, &QWebEngineView::loadStarted, this, [this] {
        FLoading = true;
        Q_EMIT DidStartLoad();
    });
    connect(this, &QWebEngineView::loadFinished, this, [this](bool AOk) {
        FLoading = false;
        Q_EMIT DidFinishLoad(AOk);
    });
}

void TWebBrowser::changeEvent(QEvent* AEvent)
{
    if (AEvent->type() == QEvent::PaletteChange)
        page()->setBackgroundColor(palette().color(QPalette::Base));
    QWebEngineView::changeEvent(AEvent);
}

void TWebBrowser::PrepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The engine reads its switches once, when it starts: the web views
    // follow the HTTP client's host map from then on.
    QStringList skipped;
    const std::vector<THostMapEntry> map = ReadHostMap(*TQORServiceConfig::Current(), &skipped);
    for (const QString& host : skipped)
        qCWarning(lcNet).noquote() << "[hostmap]: entry left out:" << host;
    const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const QByteArray mapped = WithHostResolverRules(flags, map);
    if (mapped != flags)
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", mapped);
}

bool TWebBrowser::Navigate(const QUrl& AUrl, QWebEnginePage::NavigationType AType, bool AIsMainFrame)
{
    TNavigationRequest request;
    request.URL = AUrl.toString(QUrl::FullyEncoded);
    request.Kind = KindOf(AType);
    request.MainFrame = AIsMainFrame;
    request.UserClick = AType == QWebEnginePage::NavigationTypeLinkClicked;
    request.OwnPage = FOwnPage;
    request.OwnLink = !FOwnLink.isEmpty() && request.URL == FOwnLink;
    const TNavigationDecision decision = DecideNavigation(request);
    if (decision.RunCommand && FBridge) {
        // The bridge may load another page into this browser: run it after
        // the engine has its answer.
        const QPointer<TWebBrowser> self(this);
        const QString url = request.URL;
        const TBrowserPageOwner owner = FOwner;
        QMetaObject::invokeMethod(this, [self, url, owner] {
            if (self && self->FBridge)
                self->FBridge->BrowserShouldStartLoad(url, owner);
        }, Qt::QueuedConnection);
    }
    if (decision.Load && AIsMainFrame) {
        const bool own = FOwnLoadPending && AUrl.scheme() == QLatin1String("data");
        FOwnPage = own || (AUrl.scheme() == QLatin1String("data") && AType == QWebEnginePage::NavigationTypeBackForward);
        FOwnLoadPending = false;
        FOwnLink.clear();
        // A page the user goes on to from here ends what ▶ would bring back.
        if (AType == QWebEnginePage::NavigationTypeLinkClicked || AType == QWebEnginePage::NavigationTypeFormSubmitted)
            FLeft.clear();
    }
    return decision.Load;
}

void TWebBrowser::ShowOwnHtml(const QString& AHtml)
{
    FOwnLoadPending = true;
    setHtml(AHtml, TemplatesBase());
}

void TWebBrowser::LoadFromStrings(const QString& AHtml, const TBrowserPageOwner& AOwner)
{
    FOwner = AOwner;
    FLeft.clear();
    ShowOwnHtml(AHtml);
}

void TWebBrowser::LoadURL(const QString& AURL, const TBrowserPageOwner& AOwner)
{
    FOwner = AOwner;
    FOwnLoadPending = false;
    FLeft.clear();
    if (IsWebAddress(AURL) || AURL == QLatin1String("about:blank"))
        setUrl(QUrl(AURL));
}

void TWebBrowser::ShowAboutBlank(bool ADarkMode)
{
    FOwner = {};
    FLeft.clear();
    if (!ADarkMode) {
        FOwnLoadPending = false;
        setUrl(QUrl(QStringLiteral("about:blank")));
        return;
    }
    ShowOwnHtml(ReadTemplate(QStringLiteral("blank_dark.html")));
}

void TWebBrowser::LoadImageViewer(const QString& APicUrl)
{
    const QString viewer = ReadTemplate(QStringLiteral("imageview.html"));
    if (viewer.isEmpty() || !IsWebAddress(APicUrl))
        return;
    FLeft.clear();
    ShowOwnHtml(QString(viewer).replace(QLatin1String("{{src}}"), HtmlEscape(APicUrl)));
}

bool TWebBrowser::OwnEntry(int AIndex) const
{
    // Only the program puts data: pages into the history.
    const QWebEngineHistory* entries = history();
    return AIndex >= 0 && AIndex < entries->count()
           && entries->itemAt(AIndex).url().scheme() == QLatin1String("data");
}

bool TWebBrowser::CanGoBack() const
{
    return history()->canGoBack() || OwnEntry(history()->currentItemIndex() - 1);
}

bool TWebBrowser::CanGoForward() const
{
    return history()->canGoForward() || OwnEntry(history()->currentItemIndex() + 1) || !FLeft.isEmpty();
}

void TWebBrowser::GoBy(int AStep)
{
    QWebEngineHistory* entries = history();
    const int current = entries->currentItemIndex();
    const QUrl left = std::exchange(FLeft, {});
    if (AStep > 0 && !left.isEmpty() && !entries->canGoForward()) {
        setUrl(left);
        return;
    }
    if (!OwnEntry(current + AStep)) {
        AStep < 0 ? back() : forward();
        return;
    }
    const QWebEngineHistoryItem item = entries->itemAt(current + AStep);
    entries->goToItem(item);
    // The engine may drop the step and stay where it is (seen after a page
    // reached from one of ours): the page is then shown anew, and ▶ leads
    // back to the page left.
    if (entries->currentItemIndex() != current)
        return;
    const QByteArray address = item.url().toEncoded();
    ShowOwnHtml(QUrl::fromPercentEncoding(address.mid(address.indexOf(',') + 1)));
    if (AStep < 0 && IsWebAddress(url().toString()))
        FLeft = url();
}

QString PhoneNumberScript(bool ADesktopView)
{
    // The patterns read the marketplace's markup as it is; the number is
    // shown as found, and the call link carries it without blanks.
    const char* pattern = ADesktopView ? R"P(viewad-contact-phone.*>[\W\w]+tel:(.*)">)P"
                                       : R"P(vip-contact-phone.*[\W\w\s]+tel:(.*)")P";
    return QStringLiteral(R"JS((function () {
  var m = new RegExp(%1, 'i').exec(document.body ? document.body.innerHTML : '');
  if (!m) return null;
  var shown = m[1];
  if (shown.indexOf('...') >= 0 || shown.length < 4) return { hidden: true };
  var number = shown.replace(/ /g, '');
  var place = document.getElementById('viewad-contact-phone');
  if (place) {
    var link = document.createElement('a');
    link.href = 'doapp-tel:' + number;
    link.textContent = shown;
    place.replaceWith(link);
  }
  return { number: number, shown: shown };
})())JS")
        .arg(JsString(QString::fromLatin1(pattern)));
}

void TWebBrowser::RunPhoneNumberScript(bool ADesktopView)
{
    const QUrl pageUrl = url();
    if (ADesktopView && width() <= 450 && !pageUrl.toString().contains(QLatin1String("login")))
        page()->runJavaScript(QStringLiteral("document.body.style.zoom=0.5;"));
    const QPointer<TWebBrowser> self(this);
    const TBrowserPageOwner owner = FOwner;
    page()->runJavaScript(PhoneNumberScript(ADesktopView), [self, owner, pageUrl](const QVariant& AResult) {
        // A late answer for a page that is gone by now is dropped.
        if (!self || !self->FBridge || self->url() != pageUrl || self->FOwner.IntID != owner.IntID)
            return;
        const QVariantMap result = AResult.toMap();
        if (result.value(QStringLiteral("hidden")).toBool()) {
            self->FBridge->NumberHidden();
            return;
        }
        const QString number = result.value(QStringLiteral("number")).toString();
        if (ParseBridgeURL(QStringLiteral("doapp-tel:") + number).Command != bcCallOffer)
            return;
        self->FOwnLink = QStringLiteral("doapp-tel:") + number;
        self->FBridge->NumberRevealed(number, owner);
    });
}

// --- host -------------------------------------------------------------------------

TWebBrowserHost::TWebBrowserHost(QWidget* AParent, QWebEngineProfile* AProfile) : QWidget(AParent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (!PlatformComposes()) {
        FBrowser = new TWebBrowser(this, AProfile);
        layout->addWidget(FBrowser);
        return;
    }
    // A window of its own, owned here. Its native window is made only once
    // the view has its drawing widget (with the first load): a window made
    // before would be made anew for it, and the container would keep an
    // empty one.
    FBrowser = new TWebBrowser(nullptr, AProfile);
    FBrowser->setPalette(palette());
    FBrowser->installEventFilter(this);
    // Widgets of the window that come, go or move may stand over the page.
    qApp->installEventFilter(this);
}

TWebBrowserHost::~TWebBrowserHost()
{
    // A browser of its own window goes before the container, which would
    // delete the window it holds.
    if (!FBrowser->parentWidget()) {
        qApp->removeEventFilter(this);
        FBrowser->removeEventFilter(this);
        delete FBrowser;
    }
}

bool TWebBrowserHost::PlatformComposes()
{
    const QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    return platform && platform->hasCapability(QPlatformIntegration::RhiBasedRendering);
}

bool TWebBrowserHost::Embedded() const
{
    return FContainer && FBrowser->windowHandle() && FBrowser->windowHandle()->parent();
}

void TWebBrowserHost::Embed()
{
    FEmbedPending = false;
    if (Embedded())
        return;
    // A lost window (the view's native window made anew) is set in again.
    delete FContainer;
    FBrowser->resize(size());
    FBrowser->winId();
    FContainer = QWidget::createWindowContainer(FBrowser->windowHandle(), this);
    FContainer->setObjectName(QStringLiteral("BrowserWindow"));
    FContainer->installEventFilter(this);
    FContainer->hide();
    layout()->addWidget(FContainer);
    if (isVisible())
        ShowBrowserWindow();
}

void TWebBrowserHost::showEvent(QShowEvent* AEvent)
{
    QWidget::showEvent(AEvent);
    // A window shown again from the task bar brings its children along.
    if (FContainer && !AEvent->spontaneous())
        ShowBrowserWindow();
}

void TWebBrowserHost::hideEvent(QHideEvent* AEvent)
{
    // Hidden on its own, so that the next showing waits for the layout again.
    if (FContainer && !AEvent->spontaneous())
        FContainer->hide();
    QWidget::hideEvent(AEvent);
}

void TWebBrowserHost::ShowBrowserWindow()
{
    // A native window shows at once where it is put: once the panel has
    // given the host its place (the layout's request comes before this
    // call), not at the size it had while hidden. Meanwhile the host's own
    // background shows.
    QMetaObject::invokeMethod(this, [this] {
        if (FContainer && isVisible()) {
            FContainer->setGeometry(rect());
            FBrowser->resize(size());
            UpdateMask();
            FContainer->show();
        }
    }, Qt::QueuedConnection);
}

QRegion TWebBrowserHost::Covered() const
{
    // Qt draws a widget's later siblings over it, and those of each of its
    // parents over the parent.
    const QWidget* top = window();
    const QPoint origin = mapTo(top, QPoint(0, 0));
    QRegion covered;
    for (const QWidget* child = this; child != top && child->parentWidget(); child = child->parentWidget()) {
        const QObjectList& siblings = child->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(child) + 1; i < siblings.size(); ++i) {
            auto* over = qobject_cast<QWidget*>(siblings.at(i));
            if (!over || over->isWindow() || !over->isVisible())
                continue;
            // A stand without a backdrop covers only with its frame.
            const auto* stand = dynamic_cast<const TFramePresenter*>(over);
            if (stand && stand->Stand() == TFramePresenter::psFrameStand) {
                over = stand->Frame();
                if (!over || !over->isVisible())
                    continue;
            }
            covered += QRect(over->mapTo(top, QPoint(0, 0)) - origin, over->size());
        }
    }
    return covered & rect();
}

void TWebBrowserHost::UpdateMaskSoon()
{
    if (FMaskPending || !FContainer)
        return;
    FMaskPending = true;
    QMetaObject::invokeMethod(this, &TWebBrowserHost::UpdateMask, Qt::QueuedConnection);
}

void TWebBrowserHost::UpdateMask()
{
    FMaskPending = false;
    QWindow* shown = FContainer ? FBrowser->windowHandle() : nullptr;
    if (!shown)
        return;
    const QRegion covered = Covered();
    const QRegion open = QRegion(rect()) - covered;
    if (covered.isEmpty())
        shown->setMask(QRegion());
    else
        // An empty mask would be none: a fully covered page keeps a point
        // outside its window.
        shown->setMask(open.isEmpty() ? QRegion(-1, -1, 1, 1) : open);
}

bool TWebBrowserHost::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    switch (AEvent->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ZOrderChange:
        if (FContainer && AWatched->isWidgetType() && AWatched != FContainer && isVisible()
            && static_cast<QWidget*>(AWatched)->window() == window())
            UpdateMaskSoon();
        break;
    default:
        break;
    }
    if (AWatched == FBrowser) {
        // The drawing widget arrives in the middle of its own setting up:
        // the window follows once that is done.
        const bool drawing = AEvent->type() == QEvent::ChildAdded
                             && static_cast<QChildEvent*>(AEvent)->child()->isWidgetType();
        if ((drawing || AEvent->type() == QEvent::WinIdChange) && !FEmbedPending) {
            FEmbedPending = true;
            QMetaObject::invokeMethod(this, &TWebBrowserHost::Embed, Qt::QueuedConnection);
        }
    } else if (AWatched == FContainer && (AEvent->type() == QEvent::Resize || AEvent->type() == QEvent::Show)) {
        // The container places the browser's window but not the widget in
        // it, which would keep the size it had while hidden.
        FBrowser->resize(FContainer->size());
    }
    return QWidget::eventFilter(AWatched, AEvent);
}

void TWebBrowserHost::changeEvent(QEvent* AEvent)
{
    // A window of its own inherits no palette: the host's shows while a page loads.
    if (AEvent->type() == QEvent::PaletteChange && FBrowser && !FBrowser->parentWidget())
        FBrowser->setPalette(palette());
    QWidget::changeEvent(AEvent);
}
