/*
 * Judges an address by its lowercased scheme alone. Program schemes are settled first and at most
 * become a command; web, data and file addresses are then weighed by who started the load, and
 * whatever matches nothing keeps the default decision, which neither loads nor runs.
 */
#include "QOR.OSX.WebBrowser.Delegate.h"

#include <QStringList>

namespace {

QString SchemeOf(const QString& AURL)
{
    // No colon, or a colon in first place, means no scheme: "DOAPP:x" gives "doapp", ":x" gives an
    // empty string.
    const qsizetype colon = AURL.indexOf(QLatin1Char(':'));
    return colon <= 0 ? QString() : AURL.left(colon).toLower();
}

}  // namespace

bool IsProgramScheme(const QString& AURL)
{
    static const QStringList schemes = {QStringLiteral("doapp"),         QStringLiteral("doapp-nologin"),
                                        QStringLiteral("doapp-nloaded"), QStringLiteral("doapp-tel"),
                                        QStringLiteral("extern"),        QStringLiteral("tel"),
                                        QStringLiteral("mailto")};
    return schemes.contains(SchemeOf(AURL));
}

TNavigationDecision DecideNavigation(const TNavigationRequest& ARequest)
{
    TNavigationDecision decision;
    if (IsProgramScheme(ARequest.URL)) {
        // A redirect to "tel:" fails the link-clicked test, so it neither runs nor loads.
        decision.RunCommand = ARequest.MainFrame && ARequest.UserClick && ARequest.Kind == nkLinkClicked &&
                              (ARequest.OwnPage || ARequest.OwnLink);
        return decision;
    }
    const QString scheme = SchemeOf(ARequest.URL);
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("about"))
        decision.Load = true;
    else if (scheme == QLatin1String("data") || scheme == QLatin1String("file"))
        // Only the program puts a data page into the history: back and forward may return to it.
        decision.Load = ARequest.Kind == nkTyped || (scheme == QLatin1String("data") && ARequest.Kind == nkBackForward);
    return decision;
}
