/*
 * Builds the addresses and form scripts for outside web pages, and the window that shows such a
 * page under a tool bar. The constructor looks up the base address of the window's service,
 * creates the actions and the browser, and ties the browser's signals to UpdateActions, which
 * keeps the back and forward buttons in step with the page history. It loads no page itself; that
 * is left to DoInit in a derived window. All these windows share one browser profile.
 */
#include "QOR.OSX.GUI.Forms.WebTool.h"

#include "QOR.OSX.GUI.WebBrowser.h"
#include "QOR.Platform.Format.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"

#include <QAction>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEngineProfile>

namespace {

// The fixed English number format keeps the decimal sign apart from the comma that separates the
// two values: 48.1 and 11.5 give "48.1, 11.5", latitude first.
QString Position(double ALat, double ALon)
{
    return qor::FloatToStr(ALat, EnglishFormatSettings) + QStringLiteral(", ") + qor::FloatToStr(ALon, EnglishFormatSettings);
}

// A JavaScript string literal holding AText exactly (quotes, backslashes,
// line breaks).
QString ScriptString(const QString& AText)
{
    // A JSON document needs an array or object at the top, so the text is wrapped in an array and
    // the brackets are cut off again: a"b becomes ["a\"b"], and without the first and last byte
    // "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{AText}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString FieldScript(const char* AId, const QString& AText)
{
    // One arg() call with both values fills the places in a single pass, so a "%1" typed in AText
    // stays as it is; chained calls could replace it. AId goes in unescaped and must be a plain
    // id.
    return QStringLiteral("(function () { var e = document.getElementById(\"%1\"); if (e) e.value = %2; })();")
        .arg(QLatin1String(AId), ScriptString(AText));
}

// The tool windows keep nothing on disk and load every page fresh.
QWebEngineProfile* ToolProfile()
{
    // The profile dies with the application object; the QPointer then turns null instead of
    // dangling, and a later call makes a new one.
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        profile = new QWebEngineProfile(qApp);
        profile->setHttpCacheType(QWebEngineProfile::NoCache);
    }
    return profile;
}

}  // namespace

QString ViewLocationURL(const QString& ABase, const TLocationEntry& ALocation)
{
    // A latitude of exactly 0 counts as "no coordinates" and selects PLZ and City; the longitude
    // is not looked at.
    const QString place = ALocation.Lat == 0 ? ALocation.PLZ + QLatin1Char(' ') + ALocation.City
                                             : Position(ALocation.Lat, ALocation.Lon);
    return EncodeURL(ABase + QStringLiteral("/maps/place/") + place);
}

QString RouteFinderURL(const QString& ABase, const TRouteEntry& ARoute)
{
    // The start follows the same rule as in ViewLocationURL, while the destination is given by
    // PLZTo and CityTo in either case.
    const QString from = ARoute.LatFrom == 0 ? ARoute.PLZFrom + QLatin1Char('+') + ARoute.CityFrom
                                             : Position(ARoute.LatFrom, ARoute.LonFrom);
    const QString to = ARoute.PLZTo + QLatin1Char(' ') + ARoute.CityTo;
    QString address = ABase + QStringLiteral("/maps/dir/") + from + QLatin1Char('/') + to + QLatin1Char('/');
    address.remove(QStringLiteral("=+"));
    return EncodeURL(address);
}

QString RailInfoURL(const QString& ABase)
{
    return ABase + QStringLiteral("/buchung/start?intern=1");
}

QStringList RailInfoScripts(const QString& AFrom, const QString& ATo)
{
    // The order matters: both fields must hold their towns before the last statement submits. The
    // page has to be loaded first, since a missing field or form is passed over silently.
    return {FieldScript("locS0", AFrom), FieldScript("locZ0", ATo),
            QStringLiteral("if (document.formular) document.formular.submit();")};
}

QString DATValuationURL(const QString& ABase)
{
    return ABase + QStringLiteral("/gebrauchtfahrzeugwerte/#/start");
}

QString WebToolBarStyle(bool ADark)
{
    // Hover and pressed are translucent white on the dark bar and translucent black on the light
    // one, so they tint the bar's colour instead of replacing it.
    return QStringLiteral(
               "QToolBar { background: %1; border: none; padding: 3px; spacing: 4px; }"
               " QToolButton { color: %2; background: transparent; border: none; border-radius: 4px; padding: 4px 12px; }"
               " QToolButton:hover { background: %3; }"
               " QToolButton:pressed { background: %4; }"
               " QToolButton:disabled { color: %5; }")
        .arg(ADark ? QStringLiteral("#494747") : QStringLiteral("#c4c2c2"),
             ADark ? QStringLiteral("#ffffff") : QStringLiteral("#000000"),
             ADark ? QStringLiteral("rgba(255, 255, 255, 30)") : QStringLiteral("rgba(0, 0, 0, 26)"),
             ADark ? QStringLiteral("rgba(255, 255, 255, 50)") : QStringLiteral("rgba(0, 0, 0, 46)"),
             ADark ? QStringLiteral("#8c8a8a") : QStringLiteral("#6f6d6d"));
}

TWebToolWindow::TWebToolWindow(const char* AName, const QString& ACaption, QSize AClient, const char* AServiceSection,
                               bool ANavigation, QWidget* AParent)
    : QWidget(AParent, Qt::Window),
      FServiceBase(TQORServiceConfig::Current()->BaseURL(QString::fromLatin1(AServiceSection)))
{
    setObjectName(QString::fromLatin1(AName));
    // Closing deletes the window, so it must be created with new, and a pointer kept elsewhere
    // dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ACaption);
    resize(AClient);

    tbTop = new QToolBar(this);
    tbTop->setObjectName(QStringLiteral("tbTop"));
    tbTop->setMovable(false);
    tbTop->setFloatable(false);
    tbTop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The handlers run only when an action is triggered, so they may use Browser although it is
    // created further down.
    const auto add = [this](const char* AActionName, const QString& AText, auto AExecute) {
        auto* action = new QAction(AText, this);
        action->setObjectName(QString::fromLatin1(AActionName));
        connect(action, &QAction::triggered, this, AExecute);
        tbTop->addAction(action);
        return action;
    };
    if (ANavigation) {
        acMainBack = add("acMainBack", QStringLiteral("Zurück"), [this] {
            if (Browser->CanGoBack())
                Browser->GoBack();
        });
        acMainNext = add("acMainNext", QStringLiteral("Vor"), [this] {
            if (Browser->CanGoForward())
                Browser->GoForward();
        });
        tbTop->addSeparator();
        acMainRefresh = add("acMainRefresh", QStringLiteral("Aktualisieren"), [this] { Browser->Reload(); });
        tbTop->addSeparator();
    }
    acMainClose = add("acMainClose", QStringLiteral("Schließen"), [this] { close(); });
    tbbPreview = add("tbbPreview", QStringLiteral("Vorschau"), [] {});
    tbbPreview->setVisible(false);

    auto* pBrowser = new QWidget(this);
    pBrowser->setObjectName(QStringLiteral("pBrowser"));
    auto* browserLayout = new QVBoxLayout(pBrowser);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    // The profile belongs to the application and not to this window, because it must outlive the
    // pages that use it.
    Browser = new TWebBrowser(pBrowser, ToolProfile());
    Browser->setObjectName(QStringLiteral("Browser"));
    browserLayout->addWidget(Browser);

    lMain = new QVBoxLayout(this);
    lMain->setContentsMargins(0, 0, 0, 0);
    lMain->setSpacing(0);
    lMain->addWidget(tbTop);
    lMain->addWidget(pBrowser, 1);

    connect(Browser, &QWebEngineView::urlChanged, this, [this] { UpdateActions(); });
    connect(Browser, &TWebBrowser::DidFinishLoad, this, [this] { UpdateActions(); });
    // Before the first page there is no history, so this call starts back and forward greyed out.
    UpdateActions();
}

void TWebToolWindow::SetDarkMode(bool ADark)
{
    tbTop->setStyleSheet(WebToolBarStyle(ADark));
}

void TWebToolWindow::UpdateActions()
{
    // Both actions are null in a window built without ANavigation.
    if (acMainBack)
        acMainBack->setEnabled(Browser->CanGoBack());
    if (acMainNext)
        acMainNext->setEnabled(Browser->CanGoForward());
}
