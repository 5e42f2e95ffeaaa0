/*
 * Builds the script that judges a listing page from inside the browser, and reads back what it
 * found. The script sorts the page into available, deleted or unknown, looks for a price if the
 * offer is available, and reports by navigating to a link with a scheme of its own. The host
 * recognises that link with IsReportLink and takes it apart with ReadReportLink. Script and reader
 * share the scheme, the parameter names and the status words, so a change to one side needs the
 * same change on the other.
 */
#include "QOR.Parking.MobileBrowserCheck.Script.h"

#include <QUrl>

namespace {

// The script below spells this scheme out again in its last statement, and both must stay the
// same. Its tests run in a fixed order: empty page, removal signs, denied access, offer, other
// block words, consent, bare app shell. Block words such as "robot" or "captcha" come after the
// offer test because a genuine offer page may contain them too; plain denials come before it. An
// offer needs the domain, a price word and a seller or vehicle word together. Diagnostic text is
// gathered only when the status stays unknown.
const QString ReportScheme = QStringLiteral("qor-mobile-parking:");

// %NONCE% and %DOMAIN% are filled in per run.
const char* const CheckScript = R"JS((function () {
  var nonce = '%NONCE%', domain = '%DOMAIN%';
  function lower(s) { return (s || '').toString().toLowerCase(); }
  var root = document.documentElement;
  var html = root ? lower(root.outerHTML) : '';
  var body = document.body;
  var bodyText = body ? lower(body.innerText) : '';
  var text = bodyText || html;
  var hay = text + ' ' + html;
  var bodyPlain = text.replace(/\s+/g, '');
  var compact = hay.replace(/\s+/g, '');
  var bodyOwnPlain = bodyText.replace(/\s+/g, '');
  var bodyMarkup = body ? lower(body.innerHTML).replace(/\s+/g, '') : '';
  var address = location.href;
  function any(list) { for (var i = 0; i < list.length; i++) if (hay.indexOf(list[i]) >= 0) return true; return false; }
  function state(list) { for (var i = 0; i < list.length; i++) if (compact.indexOf(list[i]) >= 0) return true; return false; }
  function token(pairs) { for (var i = 0; i < pairs.length; i++) if (hay.indexOf(pairs[i][0]) >= 0) return pairs[i][1]; return ''; }
  var removedStates = ['"status":"error","data":{"statuscode":404', '"status":"error","data":{"statuscode":410',
                       '"pt":"error_404"', '"pt":"error_410"'];
  var removedTexts = ['wurde nicht gefunden', 'nicht mehr verf', 'anzeige wurde gel', 'angebot wurde entfernt',
                      'inserat nicht gefunden', 'seite nicht gefunden', '404 not found', '410 gone'];
  var deniedPairs = [['access denied', 'access-denied'], ['zugriff verweigert', 'zugriff-verweigert']];
  var blockPairs = [['captcha', 'captcha'], ['robot', 'robot'], ['access denied', 'access-denied'],
    ['zugriff verweigert', 'zugriff-verweigert'], ['verify you are human', 'verify-human'],
    ['automatisierte', 'automatisierte'], ['unusual traffic', 'unusual-traffic'], ['cloudflare', 'cloudflare'],
    ['cf-chl', 'cloudflare-challenge'], ['just a moment', 'just-a-moment'], ['checking your browser', 'checking-browser'],
    ['attention required', 'attention-required'], ['akamai', 'akamai'], ['sec-if-cpt-container', 'akamai-sec-cpt'],
    ['behavioral-content', 'akamai-behavioral'], ['protected by', 'protected-by'], ['blocked', 'blocked'],
    ['bot detection', 'bot-detection']];
  var status = 'unknown', reason = 'no-available-signal', price = 0, t;
  if (bodyOwnPlain === '' && bodyMarkup === '') { reason = 'empty-body'; }
  else if (state(removedStates) || any(removedTexts)) { status = 'deleted'; reason = 'deleted-signal'; }
  else if ((t = token(deniedPairs))) { reason = 'captcha-or-block:' + t; }
  else if ((lower(address).indexOf(domain) >= 0 || hay.indexOf(domain) >= 0) && any(['price', 'eur', '&euro;'])
           && any(['fahrzeugdaten', 'anbieter', 'kontakt', 'seller', 'fahrzeugbeschreibung'])) {
    status = 'available'; reason = 'available-signal';
  }
  else if ((t = token(blockPairs))) { reason = 'captcha-or-block:' + t; }
  else if (any(['cookies akzeptieren', 'datenschutzeinstellungen', 'privacy settings', 'einwilligung'])
           || (any(['cookie-einstellungen', 'consent']) && bodyPlain.length < 1200)) { reason = 'consent-or-cookie'; }
  else if (bodyPlain.length < 80 && html.indexOf('<script') >= 0) { reason = 'app-shell'; }

  function amount(value) {
    if (value === null || value === undefined) return 0;
    if (typeof value === 'number') return value;
    var s = String(value).replace(/\u00a0/g, ' ');
    var num = '(\\d{1,3}(?:[.\\s]\\d{3})+(?:,\\d{2})?|\\d+(?:,\\d{2})?)';
    var mark = '(?:eur|\\\\u20ac)';
    var m = new RegExp(num + '\\s*' + mark, 'i').exec(s) || new RegExp(mark + '\\s*' + num, 'i').exec(s)
            || new RegExp(num).exec(s);
    if (!m) return 0;
    var a = m[1];
    var comma = a.lastIndexOf(','), point = a.lastIndexOf('.');
    if (comma >= 0 && a.length - comma - 1 <= 2) a = a.substring(0, comma);
    else if (comma < 0 && point >= 0 && a.length - point - 1 === 2) a = a.substring(0, point);
    a = a.replace(/\D/g, '');
    return a ? parseInt(a, 10) : 0;
  }
  function valid(v) { var n = amount(v); return n >= 100 && n <= 10000000 ? n : 0; }
  function fromMarkup() {
    var m = /"(?:consumerprice|priceamount|grossamount)"\s*:\s*(\d+)/.exec(html);
    var n = m ? valid(m[1]) : 0;
    if (n) return n;
    m = /"(?:gross|price)"\s*:\s*"([^"]*)"/.exec(html);
    return m ? valid(m[1]) : 0;
  }
  function search(node) {
    if (!node || typeof node !== 'object') return 0;
    if (Array.isArray(node)) { for (var i = 0; i < node.length; i++) { var a = search(node[i]); if (a) return a; } return 0; }
    var n = 'price' in node ? valid(node.price) : 0;
    if (n) return n;
    if ('offers' in node) { n = search(node.offers); if (n) return n; }
    for (var k in node) { n = search(node[k]); if (n) return n; }
    return 0;
  }
  function fromLD() {
    var nodes = document.querySelectorAll('script[type="application/ld+json"]');
    for (var i = 0; i < nodes.length; i++) {
      try { var n = search(JSON.parse(nodes[i].textContent)); if (n) return n; } catch (e) {}
    }
    return 0;
  }
  function fromElements() {
    var nodes = document.querySelectorAll('meta[itemprop="price"], meta[property="product:price:amount"], [itemprop="price"], [data-testid*="price"]');
    for (var i = 0; i < nodes.length; i++) {
      var e = nodes[i];
      var n = valid(e.getAttribute('content') || e.innerText || e.textContent);
      if (n) return n;
    }
    return 0;
  }
  function fromTitles() {
    var nodes = document.querySelectorAll('meta[property="og:title"], meta[name="twitter:title"]');
    for (var i = 0; i < nodes.length; i++) { var n = valid(nodes[i].getAttribute('content')); if (n) return n; }
    return valid(document.title);
  }
  function fromText() {
    var s = body ? (body.innerText || '') : '';
    var m = /(\d[\d\s.,\u00a0]+)\s*(?:\u20ac|eur)/i.exec(s) || /(?:\u20ac|eur)\s*(\d[\d\s.,\u00a0]+)/i.exec(s);
    return m ? valid(m[1].trim()) : 0;
  }
  if (status === 'available') {
    var sources = [fromMarkup, fromLD, fromElements, fromTitles, fromText];
    for (var i = 0; i < sources.length && !price; i++) { try { price = sources[i](); } catch (e) {} }
  }
  var diag = '';
  if (status === 'unknown') {
    var squash = function (s, n) { return s.replace(/\s+/g, ' ').substring(0, n); };
    diag = ['url: ' + address, 'title: ' + (document.title || ''), 'reason: ' + reason,
            'navigator.userAgent: ' + navigator.userAgent,
            'viewport: ' + innerWidth + 'x' + innerHeight + ' outer=' + outerWidth + 'x' + outerHeight + ' screen='
              + screen.width + 'x' + screen.height + ' hidden=' + (document.hidden ? 'true' : 'false'),
            'text: ' + squash(text, 1500), '', 'html: ' + squash(html, 2500)].join('\n');
  }
  var e = encodeURIComponent;
  location.href = 'qor-mobile-parking:' + status + '?price=' + price + '&reason=' + e(reason) + '&url=' + e(address)
    + '&title=' + e(document.title || '') + '&diag=' + e(diag) + '&nonce=' + e(nonce);
})();)JS";

}  // namespace

// The finished script tries five price sources in turn, from JSON in the markup to the visible
// text, and takes the first amount from 100 to 10000000. German notation is understood: "12.500,00
// EUR" loses its ",00" and then its point and gives 12500, while in "12.500" three digits follow
// the point, so nothing is cut off. If no source fits, price stays 0 and the offer is still
// reported as available.
QString GetCheckScript(const QString& ANonce, const QString& ADomain)
{
    // The script searches lower-case text for the domain, so a capital letter here would keep it
    // from ever matching.
    QString domain = ADomain.toLower();
    // The domain lands inside a single-quoted JavaScript string; a quote would end that string
    // early and a backslash would start an escape.
    domain.remove(QLatin1Char('\'')).remove(QLatin1Char('\\'));
    // The nonce is put in unchanged, so it must be text that can stand between single quotes. The
    // script only passes it back, which lets the caller match a report to its run.
    return QString::fromUtf8(CheckScript)
        .replace(QStringLiteral("%NONCE%"), ANonce)
        .replace(QStringLiteral("%DOMAIN%"), domain);
}

bool IsReportLink(const QString& AURL)
{
    // Case is ignored because a browser may normalise a link's scheme.
    return AURL.startsWith(ReportScheme, Qt::CaseInsensitive);
}

// Finds the first parameter of that exact name, case included, and decodes its value; a missing
// name and an empty value both give an empty string.
QString GetReportParam(const QString& AQuery, const QString& AName)
{
    // The added "&" lets the first parameter be found like the others, and the marker's own "&"
    // keeps a search for "url" from stopping inside a longer name that ends in it.
    const QString query = QLatin1Char('&') + AQuery;
    const QString marker = QLatin1Char('&') + AName + QLatin1Char('=');
    const qsizetype at = query.indexOf(marker);
    if (at < 0)
        return QString();
    const qsizetype start = at + marker.size();
    // A raw "&" ends the value; one that belongs to the value arrives as %26 and is decoded only
    // after the cut.
    const qsizetype end = query.indexOf(QLatin1Char('&'), start);
    // Plus signs become spaces before the percent decoding, so an encoded plus survives: "a+b%2Bc"
    // gives "a b+c".
    QString value = query.mid(start, end < 0 ? -1 : end - start).replace(QLatin1Char('+'), QLatin1Char(' '));
    const QByteArray decoded = QByteArray::fromPercentEncoding(value.toLatin1());
    const QString text = QString::fromUtf8(decoded);
    // Bytes that are not valid UTF-8 decode to replacement characters. The undecoded value is then
    // returned, so "%FC" stays "%FC" instead of losing its content.
    return text.contains(QChar::ReplacementCharacter) ? value : text;
}

// Everything but the two known words, an empty text included, is unknown, so a damaged report
// never passes for a deleted offer.
TQORMobileParkingBrowserCheckStatus ParseCheckStatus(const QString& AText)
{
    if (AText.compare(QLatin1String("available"), Qt::CaseInsensitive) == 0)
        return mpbcsAvailable;
    if (AText.compare(QLatin1String("deleted"), Qt::CaseInsensitive) == 0)
        return mpbcsDeleted;
    return mpbcsUnknown;
}

// Expects a link that IsReportLink has accepted, since the scheme's length is cut off without
// another look. Two forms are read: the query form the script sends, and a shorter one with its
// fields parted by bars.
TQORParkingReport ReadReportLink(const QString& AURL)
{
    TQORParkingReport report;
    QString rest = AURL.mid(ReportScheme.size()).remove(QLatin1Char('/')).trimmed();
    QString status, price;
    const qsizetype question = rest.indexOf(QLatin1Char('?'));
    if (question >= 0) {
        status = rest.left(question);
        // The query is split while still encoded; decoding it first would let an "&" or "=" within
        // the title or address break the fields apart.
        const QString query = rest.mid(question + 1);
        price = GetReportParam(query, QStringLiteral("price"));
        report.Reason = GetReportParam(query, QStringLiteral("reason"));
        report.URL = GetReportParam(query, QStringLiteral("url"));
        report.Title = GetReportParam(query, QStringLiteral("title"));
        report.Diagnostic = GetReportParam(query, QStringLiteral("diag"));
        report.Nonce = GetReportParam(query, QStringLiteral("nonce"));
    } else {
        // "available%7C12500%7Cavailable-signal" gives the status available, the price 12500 and
        // the reason available-signal. Only bars and spaces are decoded in this form, and it fills
        // neither address, title, diagnostic nor nonce.
        rest.replace(QLatin1String("%7C"), QLatin1String("|"), Qt::CaseInsensitive)
            .replace(QLatin1String("%20"), QLatin1String(" "), Qt::CaseInsensitive);
        status = rest.section(QLatin1Char('|'), 0, 0);
        price = rest.section(QLatin1Char('|'), 1, 1);
        // Takes everything from the third field on, so a reason may itself contain bars.
        report.Reason = rest.section(QLatin1Char('|'), 2);
    }
    bool ok = false;
    // Reads a plain number with a point as its decimal sign, as JavaScript writes it. A missing
    // price or one such as "12,5" fails and becomes 0, while status and reason are kept.
    const double value = price.trimmed().toDouble(&ok);
    report.Price = ok ? value : 0;
    report.Status = ParseCheckStatus(status);
    return report;
}
