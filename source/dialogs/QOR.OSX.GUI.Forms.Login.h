#pragma once
// The login window: asks for user name and password at start-up, logs in
// through a data-service client of its own and shows the outcome; after a
// successful login it hands the login data to the hub, and when it closes
// without one the program ends. It also offers the language of its texts,
// the settings, the remote support and the maker's support contacts, and
// logs in by itself a few seconds after it is shown when the stored login
// data allow it.

#include "QOR.Net.Server.Handling.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QPropertyAnimation;
class QPushButton;
class TFramePresenter;
class TLinkLabel;
class TPropertiesHandling;
class TTranslationHandling;

// What the login window needs of the hub.
class TLoginHub {
public:
    virtual ~TLoginHub() = default;
    // Starts the main window's start-up with the login data.
    virtual void LoginOk(const QString& AUsername, const QString& APassword) = 0;
    // Ends the program without asking.
    virtual void DoHalt() = 0;
    virtual bool IsDarkMode() const = 0;
};

// The windows the login window opens; made by the windows above it.
class TLoginWindows {
public:
    virtual ~TLoginWindows() = default;
    // The settings dialog, modal, as opened from the login at start-up,
    // with the login window's texts and settings; it saves them itself.
    virtual void ShowProperties(TTranslationHandling& ATranslation, TPropertiesHandling& AProperties) = 0;
    // Downloads and starts the remote-support tool.
    virtual int ShowRemoteTool() = 0;
};

// The window's pauses; tests shorten them.
struct TLoginTiming {
    int ShowDelayMs = 250;      // from DoInit to the first show
    int SuccessPauseMs = 1000;  // the success stays in view before the window goes
    int HideDelayMs = 750;      // the fade-out before the window closes
};

class TFormLogin : public QWidget, public TServerHandlingEvents {
public:
    // AWindows may be nullptr: the settings button and the remote-support
    // download then do nothing.
    TFormLogin(TLoginHub& AHub, TLoginWindows* AWindows, QWidget* AParent = nullptr);
    ~TFormLogin() override;

    QFrame* Rectangle1;
    QWidget* lMain;
    QFrame* pMain;
    QLabel* lblLanuage;
    QComboBox* pcboLanguage;
    QLabel* lblLogin;
    QLabel* Label2;
    QLineEdit* peUserName;
    QLabel* Label3;
    QLineEdit* pePassword;
    QCheckBox* pchkSavePassword;
    QPushButton* pcmdLogin;
    QPushButton* pcmdProperties;
    QPushButton* pcmdClose;
    QLabel* Label10;
    TLinkLabel* Label11;
    QLabel* Label1;
    TLinkLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    TLinkLabel* Label9;
    QLabel* Label8;
    QFrame* StatusBar1;
    QLabel* lblStatus;
    QLabel* lblVersion;
    QTimer tmrDoLogin;
    // The information panel (lightbox) and the connection-problem panel.
    TFramePresenter* FrameStand1;
    TFramePresenter* fsCP;

    TLoginTiming Timing;

    // Shows the window's contents and its stored data shortly after.
    void DoInit();
    bool DoAutoLogin() const { return FDoRealAutoLogin; }
    // Always stops the auto-login timer.
    void SetDoAutoLogin(bool AValue);
    void ShowConnectionProblem(bool AIsOnline);
    bool LoginResult() const { return FLoginResult; }
    TTranslationHandling& Translation() const { return *fTranslationHandling; }

    void OnLogin(const QString& Result, const QString& Server, const QString& SharedSecret,
                 const QString& AOwnData, TDateTime ServerDate) override;

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    QWidget* BuildLoginArea();
    QWidget* BuildHelpArea();
    QFrame* BuildStatusBar();
    void ApplyStyle();

    void FormCreate();
    void FormShow();
    void FillKeptLogin();
    void FormClose();
    void DataChanged();
    bool HasLoginData() const;
    void pcboLanguageChange();
    void pcmdLoginClick();
    void pcmdPropertiesClick();
    void pcmdCloseClick();
    void Label5Click();
    void Label9Click();
    void Label11Click();
    void tmrDoLoginTimer();
    void FrameStand1BeforeShow(TFramePresenter& AStand);

    void LogOutcome(const QString& AResult) const;
    void LoginSucceeded(const QString& AServer, const QString& ASharedSecret, TDateTime AServerDate);
    void ShowConnectionFailure();
    // The status line, the information panel and the controls after a
    // failed login.
    void ShowOutcome(int AStatusMsg, int AInfoMsg, TAlphaColor AColor);
    void Fade(double ATo, int AMs);

    TLoginHub& FHub;
    TLoginWindows* FWindows;
    std::unique_ptr<TTranslationHandling> fTranslationHandling;
    std::unique_ptr<TPropertiesHandling> fPropertiesHandling;
    std::unique_ptr<TServerHandling> serverhandling;
    QGraphicsOpacityEffect* FOpacity;
    QPropertyAnimation* FFade;
    // The main window this one is shown in; nullptr while it is a window of its own.
    QPointer<QWidget> FHost;
    bool FAlreadyShown = false;
    TLoginData FKeptLogin;
    bool FClosed = false;
    bool FLoggingIn = false;
    bool FLoginResult = false;
    bool FDoLoginTimer = false;
    bool FDoRealAutoLogin = false;
    bool FAutoLoginStopped = false;
    int FLoginInterval = 1;
};
