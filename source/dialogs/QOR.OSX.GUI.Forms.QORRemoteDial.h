#pragma once
// The pairing window of the companion dial app: finds the phones on the
// local network, pairs with the one the user double-clicks and stores it as
// a remote-dial profile; lists, adds, edits and deletes the stored profiles
// and holds the two telephony switches. Everything is changed in a copy of
// the settings that only OK writes.

#include "QOR.Data.Properties.h"
#include "QOR.Net.RemoteDial.Discovery.h"
#include "QOR.OSX.GUI.Frames.AddEditQORDial.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <memory>

class QCheckBox;
class QListWidget;
class QProgressBar;
class QToolButton;
class QTreeWidget;
class TFramePresenter;
class TLinkLabel;
class TPropertiesHandling;
class TTranslationHandling;

class TQORRemoteDial : public QDialog {
public:
    static constexpr int ScanIntervalMs = 3500;
    static constexpr int DiscoveryTimeoutMs = 3000;

    // ADiscovery nullptr: the program's own network exchange.
    TQORRemoteDial(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                   std::unique_ptr<TQORDialDiscovery> ADiscovery = nullptr, QWidget* AParent = nullptr);
    ~TQORRemoteDial() override;

    // Runs the window modally; 1 after OK, else 0.
    static int Show(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                    QWidget* AParent = nullptr);

    // The sheet's confirmation pause; tests replace it.
    TQORDialSingleShot SingleShot = DefaultDialSingleShot();
    // How long the pairing sheet waits for the phone's answer; tests shorten it.
    int PairingTimeoutMs = 60000;

    const TProperties& CurProperties() const { return fCurProperties; }
    TQORDialAddEditFrame* Sheet() const;
    const QList<TQORDialProfileInfo>& RemoteProfiles() const { return FRemoteProfiles; }

    void tmrScanTimer();
    void lbAvailibleQORRemoteDialsDblClick();
    void sbProfilesNewClick();
    void sbProfilesEditClick();
    void sbProfilesDeleteClick();
    void sbProfilesDeleteAllClick();
    void pcmdOkClick();
    void pCmdAbortClick();

    QTimer tmrScan;
    QTimer tmrPairing;
    QListWidget* lbAvailibleQORRemoteDials = nullptr;
    QProgressBar* aniSearch = nullptr;
    QTreeWidget* lvProfiles = nullptr;
    QToolButton* sbProfilesNew = nullptr;
    QToolButton* sbProfilesEdit = nullptr;
    QToolButton* sbProfilesDelete = nullptr;
    QToolButton* sbProfilesDeleteAll = nullptr;
    QCheckBox* pchkShowProfileSelection = nullptr;
    QCheckBox* pchkEnableIPSync = nullptr;
    TLinkLabel* Label1 = nullptr;
    TFramePresenter* fsSheet = nullptr;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    void done(int AResult) override;

private:
    void BuildWindow();
    QWidget* BuildPhones();
    QWidget* BuildProfiles();
    void ConnectDiscovery();
    void StartDiscovery();
    void TetheringManagerEndManagersDiscovery(const QList<TQORDialManagerInfo>& AManagers);
    void TetheringManagerEndProfilesDiscovery(const QList<TQORDialProfileInfo>& AProfiles);
    void apGeneralProfileResourceReceived(const QString& ADescription, const QString& AValue, bool AIsStream);
    void apGeneralProfileDisconnect(const TQORDialProfileInfo& AProfile);
    void RequestConnectionCode();
    void ShowPairingError();
    void PairingLost();
    void EndPairing();
    // The user or the time limit ends the attempt: the phone is let go.
    void CancelPairing();
    void PairingTimedOut();
    void CloseSheet();
    TQORDialAddEditFrame* OpenSheet(const TQORRemoteDialProfile* AProfile, bool AAutoMode);
    void AddProfile();
    void AddRow(const TQORRemoteDialProfile& AProfile);
    void lvProfilesChange();
    int SelectedRow() const;

    bool bChanged = false;
    bool FShown = false;
    TTranslationHandling& fTranslationHandling;
    TPropertiesHandling& fPropertiesHandling;
    TProperties fCurProperties;
    std::unique_ptr<TQORDialDiscovery> FDiscovery;
    QList<TQORDialProfileInfo> FRemoteProfiles;
    QPointer<TQORDialAddEditFrame> LFrameQORDialAddEdit;
    // The phone the user picked, as it answered the discovery.
    TQORDialManagerInfo FPicked;
    // The pairing sheet waits for the phone.
    bool FAwaitingPhone = false;
};
