#pragma once
// The sheet of one remote-dial profile over the pairing window: a form page
// with the profile's fields, and a waiting page while the phone asks its
// user to confirm the pairing.

#include <QFrame>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TQORRemoteDialProfile;
class TTranslationHandling;

// Runs AAction after AMs unless AContext is gone by then; tests replace it.
using TQORDialSingleShot = std::function<void(int AMs, QObject* AContext, std::function<void()> AAction)>;
TQORDialSingleShot DefaultDialSingleShot();

class TQORDialAddEditFrame : public QFrame {
public:
    // How long the pairing code stays in view before the sheet confirms itself.
    static constexpr int ConCodeWaitMs = 3000;

    TQORDialAddEditFrame(TTranslationHandling& ATranslationHandling, TQORDialSingleShot ASingleShot,
                         QWidget* AParent = nullptr);

    std::function<void()> OnCancel;
    // Always called with true.
    std::function<void(bool AOk)> OnOk;

    // Fills the fields from AProfile (nullptr: empty, port "40400"); with
    // AAutoMode the waiting page shows.
    void InitFrame(const TQORRemoteDialProfile* AProfile, bool AAutoMode);
    // The phone's answer to the pairing request: a code or "no".
    void OnGotConCode(const QString& AConCode);
    // The code the user enters on the phone, shown on the waiting page;
    // empty hides it.
    void SetCheckCode(const QString& ACode);
    // The fields as a profile.
    void ReadProfile(TQORRemoteDialProfile& AProfile) const;
    // Sets the sheet's fill for the dark or light appearance.
    void SetDark(bool ADark);

    void pcmdOkClick();
    void pCmdAbortClick();
    bool IsWaiting() const;

    QStackedWidget* tcMain = nullptr;
    QWidget* ti1 = nullptr;
    QWidget* ti2 = nullptr;
    QLineEdit* pePhoneName = nullptr;
    QLineEdit* peHost = nullptr;
    QLineEdit* pePort = nullptr;
    QLineEdit* peConnectionCode = nullptr;
    QLineEdit* pePairingCode = nullptr;
    QComboBox* cboDialMode = nullptr;
    QCheckBox* pchkIsDefaultProfile = nullptr;
    QToolButton* cmdLocationInfo = nullptr;
    QLabel* cpanDialModeInfo = nullptr;
    QLabel* lblCheckCode = nullptr;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    QWidget* MakeFormPage();
    QWidget* MakeWaitPage();

    bool FAutoMode = false;
    TTranslationHandling& fTranslationHandling;
    TQORDialSingleShot FSingleShot;
};
