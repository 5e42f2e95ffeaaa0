/*
 * Builds the fixed-size about window in its constructor from imprint values that a service
 * configuration may replace, and fills in the version last. The web and mail labels share the
 * dialog's event filter, which makes them glow under the mouse and opens their target on release,
 * while the credit line relies on the label's own link signal. Show runs the window modally and
 * returns once it is closed.
 */
#include "QOR.OSX.GUI.Forms.About.h"

#include "QOR.GUI.ProductLogo.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>


namespace {

// The maker's data; a service configuration may name others.
QString Imprint(const char* AKey, const char* ADefault)
{
    const auto config = TQORServiceConfig::Current();
    const QString fallback = QString::fromUtf8(ADefault);
    // The built-in text serves twice: as the result while there is no current configuration, and
    // as the fallback handed to Value. It is read as UTF-8 because some defaults hold umlauts.
    return config ? config->Value(QStringLiteral("imprint"), QString::fromLatin1(AKey), fallback) : fallback;
}

QLabel* Text(QWidget* AParent, const QString& AText, int AX, int AY, int AWidth = 300)
{
    auto* label = new QLabel(AText, AParent);
    label->move(AX, AY);
    // The height is measured once, for the text and font of this moment; a caller that enlarges
    // the font has to resize the label again.
    label->resize(AWidth, label->sizeHint().height());
    return label;
}

}  // namespace

TFormAbout::TFormAbout(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("Über QOR Plus"));
    setFixedSize(365, 399);
    auto* panel = new QFrame(this);
    panel->setGeometry(rect());
    auto* logo = new QLabel(panel);
    // The mark keeps clear of the imprint that starts beside its foot.
    logo->setPixmap(ProductMark(52));
    logo->setGeometry(24, 16, 64, 64);
    auto* name = Text(panel, QStringLiteral("QOR Plus – ") + Imprint("tagline", "Neue Angebote sofort"), 80, 24, 270);
    QFont big = name->font();
    big.setPixelSize(15);
    name->setFont(big);
    // Text measured the name in the default font, so the larger one needs a new height.
    name->resize(270, name->sizeHint().height());
    lblVersion = Text(panel, QString(), 80, 48, 270);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    QFont bold = font();
    bold.setBold(true);
    Text(panel, QStringLiteral("Herausgeber:"), 40, 72)->setFont(bold);
    Text(panel, Imprint("company", "QOR Software GmbH"), 40, 90);
    Text(panel, QStringLiteral("Gesetzliche Vertreter:"), 40, 116)->setFont(bold);
    Text(panel, QStringLiteral("geschäftsführende Gesellschafter"), 40, 134);
    Text(panel, Imprint("representatives", "M. Beispiel, K. Muster"), 40, 152);
    Text(panel, Imprint("register", "Amtsgericht Köln, HRB 000000"), 40, 178);
    Text(panel, Imprint("street", "Musterstraße 1"), 40, 204);
    Text(panel, Imprint("town", "50667 Köln, Deutschland"), 40, 222);
    FURL = Imprint("url", "https://qorplus.example");
    FMail = Imprint("mail", "info@qorplus.example");
    lblURL = Text(panel, FURL, 40, 256);
    lblURL->setObjectName(QStringLiteral("lblURL"));
    lblMail = Text(panel, FMail, 40, 272);
    lblMail->setObjectName(QStringLiteral("lblMail"));
    for (QLabel* link : {lblURL, lblMail}) {
        link->setCursor(Qt::PointingHandCursor);
        link->setStyleSheet(QStringLiteral("color:#1E90FF;"));
        // These labels hold a bare address and no anchor, so they emit no link signal and the
        // dialog has to watch their mouse events itself.
        link->installEventFilter(this);
    }
    Text(panel, QStringLiteral("Tel.: ") + Imprint("phone", "0800 7674 000"), 40, 296);
    Text(panel, QStringLiteral("Fax: ") + Imprint("fax", "0800 7674 001"), 40, 312);
    auto* line = new QFrame(panel);
    line->setGeometry(40, 334, 281, 2);
    line->setStyleSheet(QStringLiteral("background:#A6A6A8;"));
    auto* credit = Text(panel, QString(), 40, 344, 281);
    credit->setTextFormat(Qt::RichText);
    // With this off the label emits linkActivated instead of opening the link itself, so the
    // address goes through TMiscUtils::OpenURL like the other two.
    credit->setOpenExternalLinks(false);
    const QString icons = Imprint("icons", "https://icons.example");
    // Both %1 take the same value, once inside an attribute and once as text; unescaped, a quote
    // or an ampersand in a configured address would break the markup.
    credit->setText(QStringLiteral("Icons by: <a href=\"%1\">%1</a>").arg(icons.toHtmlEscaped()));
    connect(credit, &QLabel::linkActivated, this, [](const QString& AURL) { TMiscUtils::OpenURL(AURL); });
    FormCreate();
}

void TFormAbout::FormCreate()
{
    lblVersion->setText(QStringLiteral("Version: ") + TMiscUtils::GetLocalVersion(false));
}

bool TFormAbout::eventFilter(QObject* AObject, QEvent* AEvent)
{
    auto* label = qobject_cast<QLabel*>(AObject);
    if (label && (label == lblURL || label == lblMail)) {
        if (AEvent->type() == QEvent::Enter) {
            // The soft glow while the mouse is over the link.
            auto* glow = new QGraphicsDropShadowEffect(label);
            glow->setColor(QColor(30, 144, 255, 160));
            glow->setBlurRadius(10);
            glow->setOffset(0, 0);
            // The label owns the effect and deletes it when another or null is set, so Leave needs
            // no pointer to it.
            label->setGraphicsEffect(glow);
        } else if (AEvent->type() == QEvent::Leave) {
            label->setGraphicsEffect(nullptr);
        } else if (AEvent->type() == QEvent::MouseButtonRelease) {
            TMiscUtils::OpenURL(label == lblURL ? FURL : QStringLiteral("mailto:") + FMail);
            return true;
        }
    }
    return QDialog::eventFilter(AObject, AEvent);
}

void TFormAbout::Show(QWidget* AParent)
{
    TFormAbout window(AParent);
    // The window lives on the stack: exec runs its own event loop until it closes, and then its
    // child widgets are destroyed with it.
    window.exec();
}
