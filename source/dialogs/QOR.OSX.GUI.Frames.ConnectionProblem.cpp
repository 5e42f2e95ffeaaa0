/*
 * Tells the user why a login failed and offers ways on. The constructor builds the panel and its
 * option buttons; Init then supplies the two handling objects, picks the text by whether the
 * computer is online, and offers the proxy option only if a proxy is in use. A click on that
 * option stores the properties without the proxy, has the server handling reload them and hides
 * the panel. The other buttons get no handler here and are left to the panel's owner.
 */
#include "QOR.OSX.GUI.Frames.ConnectionProblem.h"

#include "QOR.Data.Properties.h"
#include "QOR.GUI.Images.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.Net.Server.Handling.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Changes a copy of the widget's font and sets it back, so family and weight are kept.
void SetPixelSize(QWidget& AWidget, int ASize)
{
    QFont font = AWidget.font();
    font.setPixelSize(ASize);
    AWidget.setFont(font);
}

QLabel* PassiveLabel(const QString& AText, QWidget* AParent)
{
    auto* label = new QLabel(AText, AParent);
    // Mouse events go through the label to the button beneath; otherwise a click on the text or
    // symbol would not press it.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

}  // namespace

TFrameConnectionProblem::TFrameConnectionProblem(QWidget* AParent) : QWidget(AParent)
{
    setObjectName(QStringLiteral("FrameConnectionProblem"));
    resize(550, 550);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 10);
    layout->setSpacing(10);

    GroupBox1 = new QGroupBox(QStringLiteral("Verbindungsproblem!"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedHeight(93);
    SetPixelSize(*GroupBox1, 13);
    Label1 = new QLabel(GroupBox1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    (new QVBoxLayout(GroupBox1))->addWidget(Label1);
    layout->addWidget(GroupBox1);

    GroupBox2 = new QGroupBox(QStringLiteral("Optionen"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // AddOption adds to this layout through GroupBox2->layout(), so it must exist before the first
    // option.
    new QVBoxLayout(GroupBox2);
    layout->addWidget(GroupBox2, 1);

    using namespace qor::images;
    // The options appear from top to bottom in the order of these calls.
    cmdDisableProxy = AddOption(QStringLiteral("cmdDisableProxy"), osProxy, QStringLiteral("Proxy deaktivieren."),
                                QStringLiteral("Sie haben die Verwendung eines Proxies aktiviert, Proxy deaktivieren "
                                               "und erneut versuchen."));
    Button2 = AddOption(QStringLiteral("Button2"), osSettings, QStringLiteral("Einstellungen."),
                        QStringLiteral("Einstellungen öffnen zur Fehlersuche."));
    Button3 = AddOption(QStringLiteral("Button3"), osHelp, QStringLiteral("Online-Hilfe"),
                        QStringLiteral("Online-Hilfe öffnen für weitere Informationen."));
    Button4 = AddOption(QStringLiteral("Button4"), osChat, QStringLiteral("Web-Chat"),
                        QStringLiteral("Web-Chat (WhatsApp, Telegram und Co.) öffnen zur Unterstützung."));
    // The stretch must come after the last option: it takes the spare height and keeps the buttons
    // together at the top, also when the proxy option is hidden. layout() returns the base class,
    // which has no addStretch; the cast holds because the layout was created as a QVBoxLayout
    // above.
    static_cast<QVBoxLayout*>(GroupBox2->layout())->addStretch(1);
    connect(cmdDisableProxy, &QPushButton::clicked, this, [this] { cmdDisableProxyClick(); });
}

QPushButton* TFrameConnectionProblem::AddOption(const QString& AName, qor::images::TOptionSymbol ASymbol, const QString& ATitle,
                                                const QString& AText)
{
    auto* button = new QPushButton(GroupBox2);
    button->setObjectName(AName);
    // Its texts are labels inside it: a screen reader reads them from here.
    button->setAccessibleName(ATitle);
    button->setAccessibleDescription(AText);
    // A push button takes its preferred size from its own text, which is empty here, and not from
    // the layout inside it, so the height is set by hand. Of the 70 pixels, the margins leave 58
    // for the symbol and texts.
    button->setFixedHeight(70);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    auto* symbol = PassiveLabel(QString(), button);
    // The symbol is rendered for the screen's pixel ratio: at a ratio of 2, 40 by 40 becomes 80 by
    // 80 real pixels and stays sharp.
    symbol->setPixmap(qor::images::OptionSymbol(ASymbol, QColor(0x3C, 0x6E, 0xA8))
                          .pixmap(QSize(40, 40), devicePixelRatioF()));
    row->addWidget(symbol);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = PassiveLabel(ATitle, button);
    SetPixelSize(*title, 13);
    // Taken after SetPixelSize, so the bold font keeps the 13 pixels.
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* text = PassiveLabel(AText, button);
    text->setWordWrap(true);
    texts->addWidget(title);
    texts->addWidget(text);
    row->addLayout(texts, 1);
    GroupBox2->layout()->addWidget(button);
    return button;
}

void TFrameConnectionProblem::Init(TPropertiesHandling& PH, TServerHandling& SH, bool AIsOnline)
{
    // Only the addresses are kept; both objects must live as long as the proxy option can be
    // clicked.
    FPropertiesHandling = &PH;
    FServerHandling = &SH;
    FIsOnline = AIsOnline;
    Label1->setText(AIsOnline
                        ? QStringLiteral("Es wurde eine bestehende Internetverbindung festgestellt, aber ein Login war "
                                         "nicht möglich. Kontrollieren Sie Ihre Programmeinstellungen und geben Sie "
                                         "das Programm ggf. in Ihrer Firewall frei.")
                        : QStringLiteral("Sie sind nicht mit dem Internet verbunden, es konnte keine Verbinung "
                                         "hergestellt werden. Kontrollieren Sie Ihre Programmeinstellungen und geben "
                                         "Sie das Programm ggf. in Ihrer Firewall frei."));
    TProperties properties;
    PH.GetProperties(properties, true);
    cmdDisableProxy->setVisible(properties.UseProxyServer);
}

void TFrameConnectionProblem::cmdDisableProxyClick()
{
    // Until Init has run there is nothing to change, and a click does nothing.
    if (FPropertiesHandling == nullptr || FServerHandling == nullptr)
        return;
    TProperties properties;
    // The properties are read afresh, so settings changed since Init are not overwritten with old
    // values.
    FPropertiesHandling->GetProperties(properties, true);
    properties.UseProxyServer = false;
    FPropertiesHandling->SetProperties(&properties);
    // Must follow SetProperties, or the server handling would reload the settings with the proxy
    // still on.
    FServerHandling->ReloadProperties();
    // Without a presenter the change still takes effect, but the panel stays in view.
    if (FInfo)
        FInfo->Hide();
}
