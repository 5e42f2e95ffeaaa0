/*
 * Runs the login window from the kept login data to the hand-over to the hub. DoInit fills the
 * fields and, after a delay, FormShow fades the window in and may start the countdown of the
 * automatic login. A login locks the controls and asks the server handling, whose answer arrives
 * in OnLogin: success closes the window after a pause, anything else unlocks it through
 * ShowOutcome. Each way out passes through FormClose, which runs once, saves the login data and
 * then calls either LoginOk or DoHalt, depending on FLoginResult.
 */
#include "QOR.OSX.GUI.Forms.Login.h"

#include "QOR.Data.Properties.h"
#include "QOR.GUI.LinkLabel.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.GUI.Translation.h"
#include "QOR.OSX.GUI.Frames.ConnectionProblem.h"
#include "QOR.OSX.GUI.Frames.LoginInfo.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.Log.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.GUI.h"
#include "QOR.Utils.Misc.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

// Controls with this tag stay usable while the window is locked.
constexpr int KeepEnabledTag = 1;
// The highest byte is the opacity: FF is opaque, followed by red, green and blue.
constexpr TAlphaColor Red = 0xFFFF0000;
constexpr TAlphaColor Black = 0xFF000000;

// The window's own look; in the dark appearance the platform's applies.
const char* const MainStyle = R"(
#pMain { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #ffffff, stop:1 #e8edf3); }
#pMain QLabel { color: #1d2733; }
#pMain QLabel[header="true"] { color: #1f4e79; }
#pMain QLabel[link="true"] { color: #0b62a8; }
#pMain QLabel:disabled { color: #9aa4ae; }
#pHelp { border-left: 1px solid #c9d2dc; }
)";
const char* const StatusBarStyle = R"(
#StatusBar1 { background: #dde3ea; border-top: 1px solid #c3ccd6; }
#StatusBar1 QLabel { color: #2b3640; }
)";

QString Support(const char* AKey)
{
    // Reads the configuration in force at each call, so the links use the current value when
    // clicked, while the label texts keep the value from when they were built.
    return TQORServiceConfig::Current()->Value(QStringLiteral("support"), QLatin1String(AKey));
}

QLabel* Header(const QString& AName, const QString& AText, QWidget* AParent)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    // The style sheet selects headers by this property, not by name.
    label->setProperty("header", true);
    QFont font = label->font();
    font.setBold(true);
    font.setPixelSize(15);
    label->setFont(font);
    return label;
}

QLabel* Label(const QString& AName, const QString& AText, QWidget* AParent)
{
    auto* label = new QLabel(AText, AParent);
    label->setObjectName(AName);
    return label;
}

QPushButton* Button(const QString& AName, const QString& AText, QWidget* AParent)
{
    auto* button = new QPushButton(AText, AParent);
    button->setObjectName(AName);
    button->setMinimumHeight(28);
    return button;
}

template <class T>
T* Named(T* AWidget, const char* AName)
{
    // The widget comes back with its own type, so it can be named and assigned in one expression.
    AWidget->setObjectName(QLatin1String(AName));
    return AWidget;
}

// Children of AParent one under the other, edge to edge.
QVBoxLayout* Stack(QWidget* AParent)
{
    auto* layout = new QVBoxLayout(AParent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

TProperties ReadProperties(TPropertiesHandling& AHandling)
{
    TProperties properties;
    // Fills a fresh record, so changes to the result are not stored until SetProperties is called.
    AHandling.GetProperties(properties, true);
    return properties;
}

}  // namespace

TFormLogin::TFormLogin(TLoginHub& AHub, TLoginWindows* AWindows, QWidget* AParent)
    : QWidget(AParent), FHub(AHub), FWindows(AWindows)
{
    setObjectName(QStringLiteral("FormLogin"));
    setWindowTitle(QStringLiteral("QOR Plus - Login"));
    setFixedSize(577, 270);

    // The frame that holds all of the content: it is what gets faded and what gets locked during a
    // login. The presenters are attached to the window instead.
    Rectangle1 = Named(new QFrame(this), "Rectangle1");
    Stack(this)->addWidget(Rectangle1);
    QVBoxLayout* content = Stack(Rectangle1);
    lMain = Named(new QWidget(Rectangle1), "lMain");
    content->addWidget(lMain, 1);
    pMain = Named(new QFrame(lMain), "pMain");
    Stack(lMain)->addWidget(pMain);
    auto* columns = new QHBoxLayout(pMain);
    columns->setContentsMargins(18, 12, 0, 12);
    columns->setSpacing(18);
    columns->addWidget(BuildLoginArea(), 1);
    columns->addWidget(BuildHelpArea());
    content->addWidget(BuildStatusBar());

    // "Schließen" stays usable while a login is under way: a close always
    // ends the program, also one that comes just after the countdown.
    for (QWidget* kept : {static_cast<QWidget*>(Rectangle1), lMain, static_cast<QWidget*>(pMain),
                          static_cast<QWidget*>(StatusBar1), static_cast<QWidget*>(lblStatus),
                          static_cast<QWidget*>(lblVersion), static_cast<QWidget*>(pcmdClose)})
        TGUIUtils::SetTag(kept, KeepEnabledTag);

    tmrDoLogin.setObjectName(QStringLiteral("tmrDoLogin"));
    // A starting value; FormShow replaces it with the user's own time before the countdown starts.
    tmrDoLogin.setInterval(5000);
    connect(&tmrDoLogin, &QTimer::timeout, this, [this] { tmrDoLoginTimer(); });
    // FrameStand1 carries the outcome of a login, fsCP the connection problem panel, so each can
    // be shown and hidden by itself.
    FrameStand1 = new TFramePresenter(*this, TFramePresenter::psLightbox);
    FrameStand1->setObjectName(QStringLiteral("FrameStand1"));
    FrameStand1->OnBeforeShow = [this](TFramePresenter& AStand) { FrameStand1BeforeShow(AStand); };
    fsCP = new TFramePresenter(*this, TFramePresenter::psFrameStand);
    fsCP->setObjectName(QStringLiteral("fsCP"));

    // The effect belongs to Rectangle1, and the animation changes its opacity.
    FOpacity = new QGraphicsOpacityEffect(Rectangle1);
    Rectangle1->setGraphicsEffect(FOpacity);
    FFade = new QPropertyAnimation(FOpacity, "opacity", this);
    // Fully shown, the content is drawn directly again.
    connect(FFade, &QPropertyAnimation::finished, this, [this] { FOpacity->setEnabled(FOpacity->opacity() < 1); });
    // Comes last, because it uses the controls, the status bar and the opacity effect created
    // above.
    FormCreate();
}

TFormLogin::~TFormLogin()
{
    // No answer may reach a window that is going.
    serverhandling->Events = nullptr;
}

QWidget* TFormLogin::BuildLoginArea()
{
    auto* area = new QWidget(pMain);
    area->setObjectName(QStringLiteral("pLogin"));
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(7);

    lblLanuage = Header(QStringLiteral("lblLanuage"), QStringLiteral("Sprache"), area);
    pcboLanguage = new QComboBox(area);
    pcboLanguage->setObjectName(QStringLiteral("pcboLanguage"));
    pcboLanguage->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(lblLanuage, 0, 0);
    grid->addWidget(pcboLanguage, 0, 1);

    lblLogin = Header(QStringLiteral("lblLogin"), QStringLiteral("Login"), area);
    grid->addWidget(lblLogin, 1, 0, 1, 2);
    Label2 = Label(QStringLiteral("Label2"), QStringLiteral("Benutzername:"), area);
    peUserName = new QLineEdit(area);
    peUserName->setObjectName(QStringLiteral("peUserName"));
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(peUserName, 2, 1);
    Label3 = Label(QStringLiteral("Label3"), QStringLiteral("Passwort:"), area);
    pePassword = new QLineEdit(area);
    pePassword->setObjectName(QStringLiteral("pePassword"));
    pePassword->setEchoMode(QLineEdit::Password);
    grid->addWidget(Label3, 3, 0);
    grid->addWidget(pePassword, 3, 1);
    pchkSavePassword = new QCheckBox(QStringLiteral("Passwort speichern"), area);
    pchkSavePassword->setObjectName(QStringLiteral("pchkSavePassword"));
    // Just the initial state; FillKeptLogin sets the stored choice.
    pchkSavePassword->setChecked(true);
    grid->addWidget(pchkSavePassword, 4, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    pcmdLogin = Button(QStringLiteral("pcmdLogin"), QStringLiteral("Einloggen"), area);
    pcmdProperties = Button(QStringLiteral("pcmdProperties"), QStringLiteral("Einstellungen"), area);
    pcmdClose = Button(QStringLiteral("pcmdClose"), QStringLiteral("Schließen"), area);
    for (QPushButton* button : {pcmdLogin, pcmdProperties, pcmdClose})
        buttons->addWidget(button);
    grid->addItem(new QSpacerItem(0, 4), 5, 0);
    grid->addLayout(buttons, 6, 0, 1, 2);
    grid->setRowStretch(7, 1);
    grid->setColumnStretch(1, 1);
    peUserName->setAccessibleName(QStringLiteral("Benutzername"));
    pePassword->setAccessibleName(QStringLiteral("Passwort"));
    pcboLanguage->setAccessibleName(QStringLiteral("Sprache"));
    // The login's own order; the language choice is no tab stop.
    setTabOrder(peUserName, pePassword);
    setTabOrder(pePassword, pchkSavePassword);
    setTabOrder(pchkSavePassword, pcmdLogin);
    setTabOrder(pcmdLogin, pcmdProperties);
    setTabOrder(pcmdProperties, pcmdClose);

    // Fires for text set by the program too, so the login button also follows the kept data.
    connect(peUserName, &QLineEdit::textChanged, this, [this] { DataChanged(); });
    connect(pePassword, &QLineEdit::textChanged, this, [this] { DataChanged(); });
    connect(pcmdLogin, &QPushButton::clicked, this, [this] { pcmdLoginClick(); });
    connect(pcmdProperties, &QPushButton::clicked, this, [this] { pcmdPropertiesClick(); });
    connect(pcmdClose, &QPushButton::clicked, this, [this] { pcmdCloseClick(); });
    return area;
}

QWidget* TFormLogin::BuildHelpArea()
{
    auto* area = new QFrame(pMain);
    area->setObjectName(QStringLiteral("pHelp"));
    area->setFixedWidth(200);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(16, 0, 12, 0);
    column->setSpacing(3);
    Label10 = Header(QStringLiteral("Label10"), QStringLiteral("Sie benötigen Hilfe?"), area);
    Label11 = new TLinkLabel(QStringLiteral("Label11"), QStringLiteral("Fernwartung starten"), area);
    Label1 = Label(QStringLiteral("Label1"), QStringLiteral("Bei Fragen:"), area);
    Label5 = new TLinkLabel(QStringLiteral("Label5"), Support("email"), area);
    Label6 = Label(QStringLiteral("Label6"), QStringLiteral("Tel.: ") + Support("phone") + QLatin1Char('*'), area);
    Label7 = Label(QStringLiteral("Label7"), QStringLiteral("Fax: ") + Support("fax") + QLatin1Char('*'), area);
    Label9 = new TLinkLabel(QStringLiteral("Label9"), QStringLiteral("Web-Chat (WhatsApp etc.)"), area);
    Label8 = Label(QStringLiteral("Label8"), QStringLiteral("* Zum Ortstarif"), area);
    QFont small = Label8->font();
    small.setPixelSize(11);
    Label8->setFont(small);
    column->addWidget(Label10);
    column->addWidget(Label11);
    column->addSpacing(12);
    // The casts give the list one common element type, which the loop needs.
    for (QLabel* label : {Label1, static_cast<QLabel*>(Label5), Label6, Label7, static_cast<QLabel*>(Label9)})
        column->addWidget(label);
    column->addStretch(1);
    column->addWidget(Label8);

    Label5->OnClick = [this] { Label5Click(); };
    Label9->OnClick = [this] { Label9Click(); };
    Label11->OnClick = [this] { Label11Click(); };
    return area;
}

QFrame* TFormLogin::BuildStatusBar()
{
    StatusBar1 = new QFrame(Rectangle1);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(24);
    auto* row = new QHBoxLayout(StatusBar1);
    row->setContentsMargins(10, 0, 10, 0);
    lblStatus = Label(QStringLiteral("lblStatus"), QStringLiteral("Bitte geben Sie Ihre Zugangsdaten ein."), StatusBar1);
    lblVersion = Label(QStringLiteral("lblVersion"), QString(), StatusBar1);
    lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(lblStatus, 1);
    row->addWidget(lblVersion);
    return StatusBar1;
}

void TFormLogin::ApplyStyle()
{
    const bool dark = FHub.IsDarkMode();
    // In the dark appearance an empty style sheet clears the window's own colours, so calling this
    // again after a change of appearance works both ways.
    pMain->setStyleSheet(dark ? QString() : QLatin1String(MainStyle));
    StatusBar1->setStyleSheet(dark ? QString() : QLatin1String(StatusBarStyle));
    StatusBar1->setFrameShape(dark ? QFrame::StyledPanel : QFrame::NoFrame);
}

// --- life of the window ------------------------------------------------------

void TFormLogin::FormCreate()
{
    // The window starts invisible and is faded in by FormShow.
    FOpacity->setOpacity(0);
    ApplyStyle();
    lblVersion->setText(QStringLiteral("Version: ") + TMiscUtils::GetLocalVersion(false));
    // Has to exist first: the properties read through it name the language file for the
    // translations.
    fPropertiesHandling = std::make_unique<TPropertiesHandling>();
    serverhandling = std::make_unique<TServerHandling>();
    const TProperties properties = ReadProperties(*fPropertiesHandling);
    fTranslationHandling = std::make_unique<TTranslationHandling>(
        TTranslationHandling::LanguageFile(properties.SelectedLanguage));
    // Set after the translations exist, because handling an answer looks up message texts.
    serverhandling->Events = this;
    DataChanged();
}

void TFormLogin::DoInit()
{
    // The window that hosts this one closes with the login (see eventFilter).
    if (QWidget* host = window(); host != this && FHost != host) {
        FHost = host;
        host->installEventFilter(this);
    }
    // The kept data go in before the window shows: it takes input from then
    // on, and covering what was typed would save the wrong login.
    if (!FAlreadyShown && !FClosed)
        FillKeptLogin();
    // The delay means the window may be closed, or the settings opened, before FormShow runs; it
    // checks for both.
    QTimer::singleShot(Timing.ShowDelayMs, this, [this] { FormShow(); });
}

// What was typed, or a login already under way, stays: the kept data
// fill only an untouched window.
void TFormLogin::FillKeptLogin()
{
    // Read even when the fields are left alone, because FormShow takes the automatic login
    // settings from it.
    fPropertiesHandling->GetLoginData(FKeptLogin);
    // Qt sets the modified flag when the user edits and clears it on setText, so text put in by
    // the program does not count as typed.
    if (FLoggingIn || peUserName->isModified() || pePassword->isModified())
        return;
    pchkSavePassword->setChecked(FKeptLogin.SavePassword);
    if (pchkSavePassword->isChecked()) {
        peUserName->setText(FKeptLogin.Username);
        pePassword->setText(FKeptLogin.Password);
    }
}

void TFormLogin::FormShow()
{
    // DoInit may run more than once; a second pass would list the languages and connect the
    // handler twice.
    if (FAlreadyShown || FClosed)
        return;
    FAlreadyShown = true;
    Fade(1, 300);

    QStringList languages;
    TMiscUtils::FindAllFiles2(languages, TMiscUtils::GetResourcesDir(QStringLiteral("lang")), QStringLiteral("*.lng"),
                              false);
    languages.sort(Qt::CaseInsensitive);
    {
        const QSignalBlocker blocker(pcboLanguage);
        pcboLanguage->addItems(languages);
        // Nothing is chosen until the stored language is looked up below.
        pcboLanguage->setCurrentIndex(-1);
    }

    const TLoginData& login = FKeptLogin;
    // The focus goes to the first thing still missing: the name, then the password, then the
    // button.
    if (peUserName->text().isEmpty())
        peUserName->setFocus();
    else if (pePassword->text().isEmpty())
        pePassword->setFocus();
    else
        pcmdLogin->setFocus();

    // Settings opened before this delayed show have stopped the automatic login.
    if (login.DoAutoLogin && !FAutoLoginStopped) {
        // Must come before the timer starts, because SetDoAutoLogin stops it.
        SetDoAutoLogin(true);
        FDoLoginTimer = login.LoginTimer;
        FLoginInterval = login.LoginTimerTime;
        if (FDoLoginTimer) {
            // The setting is in seconds and the timer takes milliseconds: 8 becomes 8000.
            tmrDoLogin.setInterval(FLoginInterval * 1000);
            tmrDoLogin.start();
        }
    }

    TProperties properties = ReadProperties(*fPropertiesHandling);
    {
        const QSignalBlocker blocker(pcboLanguage);
        // A stored language without a file in the list gives -1, which leaves the box without a
        // choice.
        pcboLanguage->setCurrentIndex(languages.indexOf(properties.SelectedLanguage));
    }
    // Connected only now, so filling the box and choosing the stored language do not reload the
    // translation.
    connect(pcboLanguage, &QComboBox::currentIndexChanged, this, [this] { pcboLanguageChange(); });
    // Cleared and stored once, so the next start no longer counts as the first.
    if (properties.FirstStart) {
        properties.FirstStart = false;
        fPropertiesHandling->SetProperties(&properties);
    }
}

bool TFormLogin::eventFilter(QObject* AObject, QEvent* AEvent)
{
    // The hosting window's close (its close box, the end of the program on
    // a signal) is this window's close: the program ends without a login,
    // and the countdown cannot log in while the shut-down runs.
    if (AObject == FHost && AEvent->type() == QEvent::Close && !FClosed)
        pcmdCloseClick();
    // The event is passed on, not swallowed, so the host still closes.
    return QWidget::eventFilter(AObject, AEvent);
}

void TFormLogin::closeEvent(QCloseEvent* AEvent)
{
    // Every close of this window is accepted; whether the program goes on is decided in FormClose.
    FormClose();
    AEvent->accept();
}

// Ends the window's work exactly once, whether the close came from a button, Escape, the host or a
// successful login.
void TFormLogin::FormClose()
{
    if (FClosed)
        return;
    // Set before anything else, so timers and answers that still arrive find the window closed and
    // do nothing.
    FClosed = true;
    tmrDoLogin.stop();
    serverhandling->Events = nullptr;
    // The password goes to the credential store only when the user asked
    // for it; otherwise a stored one is removed.
    TLoginData login;
    // The stored record is read first and only three fields are changed, which keeps the others,
    // such as the automatic login and its time.
    fPropertiesHandling->GetLoginData(login);
    login.Username = peUserName->text();
    login.SavePassword = pchkSavePassword->isChecked();
    login.Password = login.SavePassword ? pePassword->text() : QString();
    fPropertiesHandling->SetLoginData(login);
    // True only when LoginSucceeded has finished its pause and no close by the user has reset it.
    if (!FLoginResult) {
        qCInfo(lcApp) << "the login window closed without a login: the program ends";
        FHub.DoHalt();
        return;
    }
    FHub.LoginOk(peUserName->text(), pePassword->text());
}

// Changes the opacity from its present value to ATo within AMs, so a fade that interrupts another
// goes on without a jump.
void TFormLogin::Fade(double ATo, int AMs)
{
    FFade->stop();
    // The handler for the end of a fade switches the effect off at full opacity; without this a
    // later fade would not be visible.
    FOpacity->setEnabled(true);
    FFade->setDuration(AMs);
    FFade->setStartValue(FOpacity->opacity());
    FFade->setEndValue(ATo);
    FFade->start();
}

// --- input -------------------------------------------------------------------

void TFormLogin::SetDoAutoLogin(bool AValue)
{
    FDoRealAutoLogin = AValue;
    tmrDoLogin.stop();
}

bool TFormLogin::HasLoginData() const
{
    // Tests just for emptiness: a single space counts as entered.
    return !peUserName->text().isEmpty() && !pePassword->text().isEmpty();
}

void TFormLogin::DataChanged()
{
    pcmdLogin->setEnabled(HasLoginData());
}

void TFormLogin::keyPressEvent(QKeyEvent* AEvent)
{
    // Escape acts as the close button and so ends the program.
    if (AEvent->key() == Qt::Key_Escape) {
        AEvent->accept();
        pcmdCloseClick();
        return;
    }
    if (AEvent->key() != Qt::Key_Return && AEvent->key() != Qt::Key_Enter) {
        QWidget::keyPressEvent(AEvent);
        return;
    }
    AEvent->accept();
    // Applies the button's condition again, since the key does not go through the button, and
    // keeps a second Return from starting another login.
    if (HasLoginData() && !FLoggingIn)
        pcmdLoginClick();
}

void TFormLogin::tmrDoLoginTimer()
{
    try {
        // The fields may have been emptied during the countdown, or a login may already be
        // running; then the tick does nothing.
        if (FDoRealAutoLogin && HasLoginData() && !FLoggingIn)
            pcmdLoginClick();
    } catch (...) {
        // The automatic login is a convenience; the user can still log in.
    }
    // The timer repeats by nature, so stopping it here makes the countdown a single attempt
    // whatever its outcome.
    tmrDoLogin.stop();
}

void TFormLogin::pcboLanguageChange()
{
    try {
        fTranslationHandling->ReloadTranslation(
            TTranslationHandling::LanguageFile(TGUIUtils::ComboText(pcboLanguage)));
    } catch (const std::exception&) {
        // An unreadable file leaves the texts empty until another is chosen.
    }
}

void TFormLogin::pcmdPropertiesClick()
{
    // Remembered separately, because the settings can be opened before FormShow has run, and
    // FormShow would otherwise switch the automatic login on.
    FAutoLoginStopped = true;
    SetDoAutoLogin(false);
    if (FWindows == nullptr)
        return;
    FWindows->ShowProperties(*fTranslationHandling, *fPropertiesHandling);
    // The server handling has to take up whatever was changed in the settings before the next
    // login.
    serverhandling->ReloadProperties();
    raise();
    activateWindow();
    pcmdLogin->setFocus();
}

void TFormLogin::pcmdCloseClick()
{
    // A close during the moment after a successful login thus still leads to DoHalt and not to
    // LoginOk.
    FLoginResult = false;
    FrameStand1->Hide();
    close();
}

void TFormLogin::Label5Click()
{
    TMiscUtils::OpenURL(QStringLiteral("mailto:") + Support("email"));
}

void TFormLogin::Label9Click()
{
    TMiscUtils::OpenURL(Support("webchat"));
}

void TFormLogin::Label11Click()
{
    // The window for the remote tool is offered just when starting the tool reports failure.
    if (!TMiscUtils::StartRemoteTool() && FWindows)
        FWindows->ShowRemoteTool();
}

// --- login -------------------------------------------------------------------

void TFormLogin::pcmdLoginClick()
{
    if (FDoRealAutoLogin)
        SetDoAutoLogin(false);
    // Stays true until ShowOutcome; after a success it is not reset, because the window is about
    // to close.
    FLoggingIn = true;
    // Removes the message of an earlier failed attempt.
    FrameStand1->Hide();
    lblStatus->setText(fTranslationHandling->GetMSG(12));
    // Controls tagged with KeepEnabledTag are left out, among them the close button.
    TGUIUtils::LockCtrls(Rectangle1, true, KeepEnabledTag);
    serverhandling->CheckAuth(peUserName->text(), pePassword->text(), TMiscUtils::GetLocalVersion(true), false);
}

// Sorts the answer by its code. "1" is a success, "2" to "4" are refusals with their own texts,
// and anything else, including an empty result, is treated as a failed connection. Code "3", for
// example, shows message 4 in the status bar and message 5 in red in the panel.
void TFormLogin::OnLogin(const QString& Result, const QString& Server, const QString& SharedSecret, const QString&,
                         TDateTime ServerDate)
{
    if (FClosed)
        return;
    LogOutcome(Result);
    if (Result == QLatin1String("1"))
        LoginSucceeded(Server, SharedSecret, ServerDate);
    else if (Result == QLatin1String("2"))
        ShowOutcome(2, 3, Black);
    else if (Result == QLatin1String("3"))
        ShowOutcome(4, 5, Red);
    else if (Result == QLatin1String("4"))
        ShowOutcome(6, 7, Black);
    else
        ShowConnectionFailure();
}

void TFormLogin::LogOutcome(const QString& AResult) const
{
    // The user name and the data service's code, never the password.
    const QString user = peUserName->text();
    // Refusals are logged with their code and other failures without one, which matches the cases
    // OnLogin tells apart.
    if (AResult == QLatin1String("1"))
        qCInfo(lcLogin).noquote() << "login of" << user << "ok";
    else if (AResult == QLatin1String("2") || AResult == QLatin1String("3") || AResult == QLatin1String("4"))
        qCWarning(lcLogin).noquote() << "login of" << user << "refused by the data service, code" << AResult;
    else
        qCWarning(lcLogin).noquote() << "login of" << user << "failed: no answer from the data service";
}

void TFormLogin::LoginSucceeded(const QString& AServer, const QString&, TDateTime)
{
    lblStatus->setText(fTranslationHandling->GetMSG(1));
    // The success stays in view for a moment; the window stays locked.
    QTimer::singleShot(Timing.SuccessPauseMs, this, [this, AServer] {
        // The user may have closed the window during the pause; the result must then stay false.
        if (FClosed)
            return;
        FLoginResult = true;
        // An empty server name leaves the stored server data as they are.
        if (!AServer.isEmpty()) {
            TServerDataHandling serverData;
            serverData.SetServerData(TServerData{AServer, QString()});
        }
        Fade(0, 200);
        // The close runs through closeEvent into FormClose, which now finds the result true and
        // calls LoginOk. The delay gives the fade time to be seen.
        QTimer::singleShot(Timing.HideDelayMs, this, [this] { close(); });
    });
}

// The window stays locked until the test has answered, since only ShowOutcome unlocks it.
void TFormLogin::ShowConnectionFailure()
{
    lblStatus->setText(fTranslationHandling->GetMSG(10));
    // The reachability test may take a while: it runs aside, and its
    // answer is dropped when the window has gone meanwhile.
    qor::StartInPool(*QThreadPool::globalInstance(), [window = QPointer<TFormLogin>(this)] {
        // Runs in the pool thread, which must not touch the window; the pointer is tested and used
        // only on the main thread.
        const bool online = TMiscUtils::IsOnline();
        qor::QueueMainThread([window, online] {
            if (!window || window->FClosed)
                return;
            // Both cases put message 10 in the status bar. The panel tells them apart: message 11
            // in red when the network is reachable, message 107 in black when it is not.
            if (online)
                window->ShowOutcome(10, 11, Red);
            else
                window->ShowOutcome(10, 107, Black);
        });
    });
}

// Ends a failed login: AStatusMsg goes into the status bar and AInfoMsg, in AColor, into the panel
// over the window. Both are message numbers of the translation.
void TFormLogin::ShowOutcome(int AStatusMsg, int AInfoMsg, TAlphaColor AColor)
{
    FLoggingIn = false;
    lblStatus->setText(fTranslationHandling->GetMSG(AStatusMsg));
    TGUIUtils::LockCtrls(Rectangle1, false, KeepEnabledTag);
    // Follows the unlocking, so the login button again depends on both fields being filled.
    DataChanged();
    auto* info = new TLoginInfoFrame;
    info->OnCancel = [this] { FrameStand1->Hide(); };
    info->SetText(fTranslationHandling->GetMSG(AInfoMsg));
    info->SetFontColor(AColor);
    FrameStand1->Show(info);
}

void TFormLogin::FrameStand1BeforeShow(TFramePresenter& AStand)
{
    // Applies to FrameStand1 alone, as fsCP has no such handler; the large top margin puts the
    // message in the lower part of the window.
    AStand.ContentMargins = QMargins(24, 120, 24, 24);
}

void TFormLogin::ShowConnectionProblem(bool AIsOnline)
{
    auto* panel = new TFrameConnectionProblem;
    // The panel is given its presenter and its data before it is shown.
    panel->FInfo = fsCP;
    panel->Init(*fPropertiesHandling, *serverhandling, AIsOnline);
    fsCP->Show(panel);
}
