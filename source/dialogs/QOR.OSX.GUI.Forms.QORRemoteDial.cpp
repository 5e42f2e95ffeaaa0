/*
 * Finds phones running the dial app, pairs with one and keeps the list of saved dial profiles. A
 * timer repeats the discovery, whose answers fill the left list; a double click pairs with the
 * chosen answer and opens a sheet that waits for the phone. Once the phone's profile is found and
 * connected, the window asks it for a connection code and passes the reply to the sheet.
 * FAwaitingPhone marks that wait and decides whether a disconnect or timeout counts as a failure.
 * Profile changes stay in fCurProperties until Ok writes them.
 */
#include "QOR.OSX.GUI.Forms.QORRemoteDial.h"

#include "QOR.GUI.Accessibility.h"
#include "QOR.GUI.LinkLabel.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.GUI.Translation.h"
#include "QOR.Hub.Services.h"
#include "QOR.Net.RemoteDial.Discovery.Network.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString QORPrefix = QStringLiteral("QOR Dial");
const QString WendrikPrefix = QStringLiteral("Wendrik Dial");
const QString PairingError = QStringLiteral("Es konnte keine Verbindung zum Gerät aufgebaut werden.");
const QString PhoneSilent = QStringLiteral(
    "Ihr Smartphone hat nicht auf die Anfrage geantwortet.\nBitte öffnen Sie QOR Dial auf dem Smartphone und "
    "versuchen Sie es erneut.");

// Looks for either brand anywhere in the text, with case respected; answers without one never
// reach the list.
bool IsDialApp(const QString& AText)
{
    return AText.contains(QORPrefix) || AText.contains(WendrikPrefix);
}

// The phone's name: the list entry without the first brand prefix of each app.
QString PhoneNameOf(QString AEntry)
{
    // "QOR Dial - Phone 7" becomes "Phone 7". A text without the dash and spaces of the prefix
    // comes back unchanged.
    for (const QString& prefix : {QStringLiteral("QOR Dial - "), QStringLiteral("Wendrik Dial - ")}) {
        const int at = AEntry.indexOf(prefix);
        if (at >= 0)
            AEntry.remove(at, prefix.size());
    }
    return AEntry;
}

QToolButton* Tool(QWidget* AParent, const char* AName, const QString& AHint, QStyle::StandardPixmap AIcon)
{
    auto* button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setToolTip(AHint);
    button->setIcon(AParent->style()->standardIcon(AIcon));
    button->setAutoRaise(true);
    return button;
}

// A list entry stands for one answer: the same text may come from several senders.
constexpr int AddressRole = Qt::UserRole;
constexpr int PortRole = Qt::UserRole + 1;
constexpr int IdRole = Qt::UserRole + 2;

bool IsEntryOf(const QListWidgetItem& AItem, const TQORDialManagerInfo& AManager)
{
    // All four values have to agree. They are the ones stored on the item when the list is filled,
    // so a value added to the comparison must be stored there too.
    return AItem.text() == AManager.ManagerText && AItem.data(AddressRole).toString() == AManager.Address
           && AItem.data(PortRole).toInt() == AManager.Port && AItem.data(IdRole).toString() == AManager.ManagerIdentifier;
}

// What the phone's answer to the discovery tells of its profile. The host is
// the address the answer came from, not one the phone names: later calls go
// to the phone the user paired, nowhere else.
TQORRemoteDialProfile ProfileOf(const TQORDialManagerInfo& AManager)
{
    TQORRemoteDialProfile profile;
    profile.Host = AManager.Address;
    // The port follows from the brand in the text, not from the port of the answer. A text that
    // holds both brands gets the first one's port.
    profile.Port = AManager.ManagerText.contains(QORPrefix) ? QStringLiteral("40400") : QStringLiteral("40500");
    profile.PhoneName = PhoneNameOf(AManager.ManagerText);
    return profile;
}

bool IsDark(const QWidget& AWidget)
{
    // The hub's setting wins when there is a hub; otherwise a window colour in the lower half of
    // the 0 to 255 lightness range counts as dark.
    if (HubServices())
        return HubServices()->IsDarkMode();
    return AWidget.palette().color(QPalette::Window).lightness() < 128;
}

}  // namespace

TQORRemoteDial::TQORRemoteDial(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                               std::unique_ptr<TQORDialDiscovery> ADiscovery, QWidget* AParent)
    : QDialog(AParent),
      fTranslationHandling(ATranslationHandling),
      fPropertiesHandling(APropertiesHandling),
      FDiscovery(ADiscovery ? std::move(ADiscovery)
                            : std::make_unique<TQORDialNetworkDiscovery>(*TQORServiceConfig::Current()))
{
    setObjectName(QStringLiteral("TQORRemoteDial"));
    setWindowTitle(QStringLiteral("QOR - QOR Dial (App)"));
    setFixedSize(500, 337);
    BuildWindow();
    qor::MakeAccessible(this);
    // Before the window can be shown, because showEvent starts the first discovery and its answers
    // need their receivers.
    ConnectDiscovery();
    tmrScan.setInterval(ScanIntervalMs);
    connect(&tmrScan, &QTimer::timeout, this, [this] { tmrScanTimer(); });
    tmrScan.start();
    // The scan timer repeats; this one fires once for each pairing it is started for.
    tmrPairing.setSingleShot(true);
    connect(&tmrPairing, &QTimer::timeout, this, [this] { PairingTimedOut(); });
}

TQORRemoteDial::~TQORRemoteDial()
{
    // The members are destroyed after this body, so a signal sent while the discovery shuts down
    // would otherwise reach a window already half gone.
    if (FDiscovery)
        FDiscovery->disconnect(this);
    fsSheet->Hide();
    tmrScan.stop();
}

int TQORRemoteDial::Show(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                         QWidget* AParent)
{
    TQORRemoteDial window(ATranslationHandling, APropertiesHandling, nullptr, AParent);
    window.exec();
    // 1 tells the caller that Ok was pressed and the settings were written; any other way of
    // closing gives 0.
    return window.bChanged ? 1 : 0;
}

void TQORRemoteDial::BuildWindow()
{
    auto* groups = new QHBoxLayout;
    groups->addWidget(BuildPhones(), 1);
    groups->addWidget(BuildProfiles(), 1);

    pchkShowProfileSelection = new QCheckBox(QStringLiteral("Profilauswahl bei Anruf anzeigen"), this);
    pchkShowProfileSelection->setObjectName(QStringLiteral("pchkShowProfileSelection"));
    pchkEnableIPSync = new QCheckBox(QStringLiteral("IP-Synchronisation aktivieren"), this);
    pchkEnableIPSync->setObjectName(QStringLiteral("pchkEnableIPSync"));
    Label1 = new TLinkLabel(QStringLiteral("Label1"), QStringLiteral("Weitere Informationen zu QOR Remote Dial"), this);
    Label1->OnClick = [] {
        TMiscUtils::OpenURL(TQORServiceConfig::Current()->Value(QStringLiteral("dialpairing"), QStringLiteral("infopage")));
    };
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setObjectName(QStringLiteral("pcmdOk"));
    ok->setDefault(true);
    auto* abort = new QPushButton(QStringLiteral("Abbrechen"), this);
    abort->setObjectName(QStringLiteral("pCmdAbort"));
    connect(ok, &QPushButton::clicked, this, [this] { pcmdOkClick(); });
    connect(abort, &QPushButton::clicked, this, [this] { pCmdAbortClick(); });

    auto* switches = new QVBoxLayout;
    switches->setSpacing(2);
    switches->addWidget(pchkShowProfileSelection);
    switches->addWidget(pchkEnableIPSync);
    switches->addWidget(Label1);
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(switches, 1);
    bottom->addWidget(abort, 0, Qt::AlignBottom);
    bottom->addWidget(ok, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(groups, 1);
    layout->addLayout(bottom);

    fsSheet = new TFramePresenter(*this, TFramePresenter::psFrameStand);
    fsSheet->setObjectName(QStringLiteral("fsSheet"));
    // Runs as the sheet is about to show, so the size and dark mode are current. In the window of
    // 500 by 337 the side margins of 85 leave a width of 330, and the lower margin is 337 - 270 =
    // 67. OpenSheet must have set LFrameQORDialAddEdit by then for the frame to get its colours.
    fsSheet->OnBeforeShow = [this](TFramePresenter& APresenter) {
        APresenter.ContentMargins = QMargins(85, 0, 85, height() - 270);
        if (TQORDialAddEditFrame* frame = LFrameQORDialAddEdit.data())
            frame->SetDark(IsDark(*this));
    };
}

QWidget* TQORRemoteDial::BuildPhones()
{
    auto* group = new QGroupBox(QStringLiteral("Verfügbare QOR-Dials"), this);
    group->setObjectName(QStringLiteral("gbAvailable"));
    lbAvailibleQORRemoteDials = new QListWidget(group);
    lbAvailibleQORRemoteDials->setObjectName(QStringLiteral("lbAvailibleQORRemoteDials"));
    connect(lbAvailibleQORRemoteDials, &QListWidget::itemDoubleClicked, this, [this] { lbAvailibleQORRemoteDialsDblClick(); });
    aniSearch = new QProgressBar(group);
    aniSearch->setObjectName(QStringLiteral("aniSearch"));
    aniSearch->setTextVisible(false);
    aniSearch->setFixedHeight(6);
    // A range of 0 to 1 shows an idle bar; StartDiscovery sets 0 to 0, which Qt draws as a busy
    // one.
    aniSearch->setRange(0, 1);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(lbAvailibleQORRemoteDials, 1);
    layout->addWidget(aniSearch);
    return group;
}

QWidget* TQORRemoteDial::BuildProfiles()
{
    auto* group = new QGroupBox(QStringLiteral("Gespeicherte Profile"), this);
    group->setObjectName(QStringLiteral("gbProfiles"));
    lvProfiles = new QTreeWidget(group);
    lvProfiles->setObjectName(QStringLiteral("lvProfiles"));
    lvProfiles->setColumnCount(2);
    lvProfiles->setHeaderHidden(true);
    lvProfiles->setRootIsDecorated(false);
    lvProfiles->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvProfiles->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lvProfiles->header()->setStretchLastSection(false);
    connect(lvProfiles, &QTreeWidget::itemSelectionChanged, this, [this] { lvProfilesChange(); });
    // A click can come without a change of selection; the handler just works out the button states
    // again, so being called twice does no harm.
    connect(lvProfiles, &QTreeWidget::itemClicked, this, [this] { lvProfilesChange(); });
    sbProfilesNew = Tool(group, "sbProfilesNew", QStringLiteral("Neues Profil"), QStyle::SP_FileDialogNewFolder);
    sbProfilesEdit = Tool(group, "sbProfilesEdit", QStringLiteral("Profil bearbeiten"), QStyle::SP_FileDialogDetailedView);
    sbProfilesDelete = Tool(group, "sbProfilesDelete", QStringLiteral("Gewähltes Profil löschen"), QStyle::SP_TrashIcon);
    sbProfilesDeleteAll = Tool(group, "sbProfilesDeleteAll", QStringLiteral("Alle Profile löschen"), QStyle::SP_DialogDiscardButton);
    // These three act on existing profiles, so they stay off until showEvent or lvProfilesChange
    // finds some.
    for (QToolButton* button : {sbProfilesEdit, sbProfilesDelete, sbProfilesDeleteAll})
        button->setEnabled(false);
    connect(sbProfilesNew, &QToolButton::clicked, this, [this] { sbProfilesNewClick(); });
    connect(sbProfilesEdit, &QToolButton::clicked, this, [this] { sbProfilesEditClick(); });
    connect(sbProfilesDelete, &QToolButton::clicked, this, [this] { sbProfilesDeleteClick(); });
    connect(sbProfilesDeleteAll, &QToolButton::clicked, this, [this] { sbProfilesDeleteAllClick(); });
    auto* tools = new QHBoxLayout;
    tools->setSpacing(2);
    for (QToolButton* button : {sbProfilesNew, sbProfilesEdit, sbProfilesDelete, sbProfilesDeleteAll})
        tools->addWidget(button);
    tools->addStretch(1);
    auto* layout = new QVBoxLayout(group);
    layout->addWidget(lvProfiles, 1);
    layout->addLayout(tools);
    return group;
}

// Every event of the discovery has this window as its context, so none
// reaches it once it is gone; done() cuts them off when it closes.
void TQORRemoteDial::ConnectDiscovery()
{
    TQORDialDiscovery* d = FDiscovery.get();
    connect(d, &TQORDialDiscovery::EndManagersDiscovery, this, &TQORRemoteDial::TetheringManagerEndManagersDiscovery);
    connect(d, &TQORDialDiscovery::EndProfilesDiscovery, this, &TQORRemoteDial::TetheringManagerEndProfilesDiscovery);
    connect(d, &TQORDialDiscovery::PairingFailed, this, &TQORRemoteDial::PairingLost);
    connect(d, &TQORDialDiscovery::ResourceReceived, this,
            [this](const TQORDialProfileInfo&, const QString& ADescription, const QString& AValue, bool AIsStream) {
                apGeneralProfileResourceReceived(ADescription, AValue, AIsStream);
            });
    connect(d, &TQORDialDiscovery::ProfileDisconnected, this, &TQORRemoteDial::apGeneralProfileDisconnect);
}

void TQORRemoteDial::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // A second load would add the rows again and drop changes not yet saved.
    if (FShown)
        return;
    FShown = true;
    fPropertiesHandling.GetProperties(fCurProperties, false);
    // Rows are added in the order of the profile list. Editing and deleting use the row number as
    // an index into that list, so the two must always change together.
    for (const auto& profile : fCurProperties.QORRemoteDialProfiles)
        AddRow(*profile);
    sbProfilesDeleteAll->setEnabled(lvProfiles->topLevelItemCount() > 0);
    pchkShowProfileSelection->setChecked(fCurProperties.ShowProfileSelection);
    pchkEnableIPSync->setChecked(fCurProperties.EnableIPSync);
    StartDiscovery();
}

void TQORRemoteDial::StartDiscovery()
{
    // Shows the bar as busy until TetheringManagerEndManagersDiscovery sets it back.
    aniSearch->setRange(0, 0);
    FDiscovery->DiscoverManagers(DiscoveryTimeoutMs);
}

void TQORRemoteDial::tmrScanTimer()
{
    StartDiscovery();
}

void TQORRemoteDial::TetheringManagerEndManagersDiscovery(const QList<TQORDialManagerInfo>& AManagers)
{
    aniSearch->setRange(0, 1);
    const QListWidgetItem* current = lbAvailibleQORRemoteDials->currentItem();
    // Copied before clear(), which deletes the items: afterwards current may be tested for null
    // but no longer read.
    const TQORDialManagerInfo selected = current ? TQORDialManagerInfo{current->data(IdRole).toString(), current->text(),
                                                                       current->data(AddressRole).toString(),
                                                                       quint16(current->data(PortRole).toInt())}
                                                 : TQORDialManagerInfo{};
    lbAvailibleQORRemoteDials->clear();
    for (const TQORDialManagerInfo& manager : AManagers)
        if (IsDialApp(manager.ManagerText)) {
            auto* item = new QListWidgetItem(manager.ManagerText, lbAvailibleQORRemoteDials);
            item->setData(AddressRole, manager.Address);
            item->setData(PortRole, manager.Port);
            item->setData(IdRole, manager.ManagerIdentifier);
            // The phone being paired stays chosen across scans.
            if (current && IsEntryOf(*item, selected))
                lbAvailibleQORRemoteDials->setCurrentItem(item);
        }
}

// Pairs with the very answer the user picked, never another one that
// carries the same text.
void TQORRemoteDial::lbAvailibleQORRemoteDialsDblClick()
{
    // The entry is looked up again among the discovery's present answers before pairing; when it
    // is no longer there, nothing is opened and no message appears.
    const QListWidgetItem* entry = lbAvailibleQORRemoteDials->currentItem();
    if (!entry)
        return;
    // No new scan should start while this answer is being paired. Each path below reaches the
    // start() at the end.
    tmrScan.stop();
    // Ends an earlier wait first, so the disconnects that UnPairAll may cause are not taken for a
    // lost pairing.
    EndPairing();
    if (FDiscovery->UnPairAll()) {
        const QList<TQORDialManagerInfo> managers = FDiscovery->RemoteManagers();
        const auto manager = std::find_if(managers.begin(), managers.end(),
                                          [&](const TQORDialManagerInfo& AManager) { return IsEntryOf(*entry, AManager); });
        if (manager != managers.end()) {
            if (FDiscovery->PairManager(*manager)) {
                // Kept as a copy, because the profile is built from it again when the phone is
                // connected, long after this list is gone.
                FPicked = *manager;
                const TQORRemoteDialProfile profile = ProfileOf(FPicked);
                // The user enters this code on the phone to confirm there.
                OpenSheet(&profile, true)->SetCheckCode(FDiscovery->CheckCode());
                // Has to follow OpenSheet, which clears the flag. From here a disconnect counts as
                // a failed pairing, and the timer limits the wait.
                FAwaitingPhone = true;
                tmrPairing.start(PairingTimeoutMs);
            } else {
                ShowPairingError();
            }
        }
    }
    tmrScan.start();
}

void TQORRemoteDial::ShowPairingError()
{
    TDialogService::MessageDlg(this, TMsgDlgType::mtError, PairingError);
}

// The phone went away before it gave its code: the waiting sheet would
// wait for good.
void TQORRemoteDial::PairingLost()
{
    // Also reached by a failure while no sheet waits; then only the message is shown and a sheet
    // opened by hand stays.
    if (FAwaitingPhone)
        EndPairing();
    ShowPairingError();
}

// Ends the waiting on this side alone and leaves the phone paired; CancelPairing also lets the
// phone go. Without a wait it just stops the timer, so a sheet opened for a new or edited profile
// is not closed.
void TQORRemoteDial::EndPairing()
{
    tmrPairing.stop();
    if (!FAwaitingPhone)
        return;
    FAwaitingPhone = false;
    if (Sheet())
        fsSheet->Hide();
}

void TQORRemoteDial::CancelPairing()
{
    if (!FAwaitingPhone)
        return;
    // Not waiting any more before the phone is let go: its disconnect is no loss.
    EndPairing();
    FDiscovery->UnPairAll();
}

void TQORRemoteDial::PairingTimedOut()
{
    // The timer can outlast the wait, since opening another sheet clears the flag but not the
    // timer; such a late timeout is ignored.
    if (!FAwaitingPhone)
        return;
    // Done before the message, which waits for the user: a reply or disconnect in the meantime
    // then meets a pairing that has already ended.
    CancelPairing();
    TDialogService::MessageDlg(this, TMsgDlgType::mtWarning, PhoneSilent);
}

// Abbrechen or Escape on a sheet: a pairing under way ends, the window stays.
void TQORRemoteDial::CloseSheet()
{
    CancelPairing();
    // CancelPairing hides the sheet only when it was waiting; this covers a sheet opened by hand.
    fsSheet->Hide();
}

void TQORRemoteDial::keyPressEvent(QKeyEvent* AEvent)
{
    // With a sheet open Escape must stop here, because QDialog would take it as a reject and close
    // the whole window.
    if (AEvent->key() == Qt::Key_Escape && fsSheet->Frame()) {
        CloseSheet();
        AEvent->accept();
        return;
    }
    QDialog::keyPressEvent(AEvent);
}

void TQORRemoteDial::TetheringManagerEndProfilesDiscovery(const QList<TQORDialProfileInfo>& AProfiles)
{
    for (const TQORDialProfileInfo& profile : AProfiles) {
        // Several discoveries can report the same profile; those already connected are passed over
        // by their identifier.
        const bool known = std::any_of(FRemoteProfiles.begin(), FRemoteProfiles.end(), [&](const TQORDialProfileInfo& AKnown) {
            return AKnown.ProfileIdentifier == profile.ProfileIdentifier;
        });
        // Connect stands last, so it is tried only for a new profile of the app that is not this
        // computer's own. One that fails is not remembered and may be tried again after the next
        // discovery.
        if (profile.ProfileText == TQORDialDiscovery::AppProfileText()
            && profile.ProfileIdentifier != FDiscovery->OwnProfileIdentifier() && !known && FDiscovery->Connect(profile))
            FRemoteProfiles.append(profile);
    }
    // RequestConnectionCode takes the first entry, so sorting makes the choice independent of the
    // order of arrival: of "b7" and "a2" it is "a2".
    std::sort(FRemoteProfiles.begin(), FRemoteProfiles.end(), [](const TQORDialProfileInfo& A, const TQORDialProfileInfo& B) {
        return A.ProfileIdentifier < B.ProfileIdentifier;
    });
    RequestConnectionCode();
}

void TQORRemoteDial::RequestConnectionCode()
{
    // Called after every profile discovery, also when nothing is being paired or no phone has
    // connected yet; then there is nobody to ask.
    if (!FAwaitingPhone || !Sheet() || FRemoteProfiles.isEmpty())
        return;
    const TQORDialProfileInfo& phone = FRemoteProfiles.first();
    // Name, host and port come from the answer the user picked; the connected phone adds just its
    // AppCode.
    TQORRemoteDialProfile profile = ProfileOf(FPicked);
    profile.ConnectionCode = FDiscovery->ReadResource(phone, QStringLiteral("AppCode"));
    // A host that fails the check ends the pairing before the sheet is filled or the phone is
    // asked.
    if (!IsDialHostValid(profile.Host)) {
        PairingLost();
        return;
    }
    // Fills the sheet already on view with the full profile. The request sent next is answered
    // through apGeneralProfileResourceReceived.
    Sheet()->InitFrame(&profile, true);
    FDiscovery->SendString(phone, QStringLiteral("getconcode"), QStringLiteral("GetConCode"));
}

void TQORRemoteDial::apGeneralProfileResourceReceived(const QString& ADescription, const QString& AValue, bool AIsStream)
{
    // Takes the code only as a plain value under this name and while a sheet is there to receive
    // it; other resources are dropped.
    if (ADescription != QLatin1String("ConCode") || AIsStream || !Sheet())
        return;
    // The wait is over before the sheet gets the code, so a phone that disconnects afterwards
    // neither closes the sheet nor raises an error.
    FAwaitingPhone = false;
    tmrPairing.stop();
    Sheet()->OnGotConCode(AValue);
}

void TQORRemoteDial::apGeneralProfileDisconnect(const TQORDialProfileInfo& AProfile)
{
    // Forgotten even when no pairing waits, or a phone that comes back would count as known and
    // not be connected again.
    FRemoteProfiles.removeIf([&](const TQORDialProfileInfo& AKnown) { return AKnown.ProfileIdentifier == AProfile.ProfileIdentifier; });
    if (FAwaitingPhone)
        PairingLost();
}

TQORDialAddEditFrame* TQORRemoteDial::Sheet() const
{
    // The frame must still exist and be the one the presenter holds, so a sheet that is closing or
    // replaced counts as none. Callers have to expect null.
    return LFrameQORDialAddEdit && fsSheet->Frame() == LFrameQORDialAddEdit ? LFrameQORDialAddEdit.data() : nullptr;
}

TQORDialAddEditFrame* TQORRemoteDial::OpenSheet(const TQORRemoteDialProfile* AProfile, bool AAutoMode)
{
    // Whatever sheet opens, an earlier wait ends; the pairing sets the flag again after this call.
    FAwaitingPhone = false;
    auto* frame = new TQORDialAddEditFrame(fTranslationHandling, SingleShot);
    // Set before Show, because OnBeforeShow reads it to colour the frame.
    LFrameQORDialAddEdit = frame;
    frame->OnCancel = [this] { CloseSheet(); };
    // The default is to add a new profile; sbProfilesEditClick replaces this handler after the
    // call. A null AProfile opens the sheet for a new entry.
    frame->OnOk = [this](bool) { AddProfile(); };
    frame->InitFrame(AProfile, AAutoMode);
    fsSheet->Show(frame);
    return frame;
}

void TQORRemoteDial::AddProfile()
{
    // A sheet already on its way out confirms nothing.
    if (!Sheet())
        return;
    auto profile = std::make_unique<TQORRemoteDialProfile>();
    Sheet()->ReadProfile(*profile);
    // The row is made before the move below, which leaves profile empty. Both go to the end of
    // their lists, so row and index still match.
    AddRow(*profile);
    fCurProperties.QORRemoteDialProfiles.AddTo(std::move(profile));
    fsSheet->Hide();
    lvProfilesChange();
}

void TQORRemoteDial::AddRow(const TQORRemoteDialProfile& AProfile)
{
    lvProfiles->addTopLevelItem(new QTreeWidgetItem(QStringList{AProfile.PhoneName, AProfile.Host}));
}

void TQORRemoteDial::sbProfilesNewClick()
{
    OpenSheet(nullptr, false);
}

void TQORRemoteDial::sbProfilesEditClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    TQORDialAddEditFrame* frame = OpenSheet(&fCurProperties.QORRemoteDialProfiles[row], false);
    // The row keeps its texts; other default marks stay as they are.
    frame->OnOk = [this, row](bool) {
        if (!Sheet())
            return;
        Sheet()->ReadProfile(fCurProperties.QORRemoteDialProfiles[row]);
        fsSheet->Hide();
    };
}

void TQORRemoteDial::sbProfilesDeleteClick()
{
    const int row = SelectedRow();
    // The row is tested first, so without a selection no question is asked. The preset answer is
    // No.
    if (row < 0
        || TDialogService::MessageDlg(this, TMsgDlgType::mtConfirmation, fTranslationHandling.GetMSG(166),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
               != QMessageBox::Yes)
        return;
    fCurProperties.QORRemoteDialProfiles.Delete(row);
    // Taking the item out hands it to the caller, so it has to be deleted here. It has the same
    // index as the profile deleted above.
    delete lvProfiles->takeTopLevelItem(row);
    // The tree may move on to a neighbouring row after a removal; clearing both current item and
    // selection keeps a second click from going on to that profile.
    lvProfiles->setCurrentItem(nullptr);
    lvProfiles->clearSelection();
    lvProfilesChange();
}

void TQORRemoteDial::sbProfilesDeleteAllClick()
{
    // An empty list asks nothing. Here the preset answer is Yes, unlike when a single profile is
    // deleted.
    if (lvProfiles->topLevelItemCount() == 0
        || TDialogService::MessageDlg(this, TMsgDlgType::mtConfirmation,
                                      QStringLiteral("Sollen wirklich alle Profile gelöscht werden?"),
                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
               != QMessageBox::Yes)
        return;
    fCurProperties.QORRemoteDialProfiles.Clear();
    lvProfiles->clear();
    lvProfilesChange();
}

void TQORRemoteDial::lvProfilesChange()
{
    // Works the states out from the tree each time, so it can be called after any change and in
    // any order.
    const bool selected = SelectedRow() >= 0;
    sbProfilesEdit->setEnabled(selected);
    sbProfilesDelete->setEnabled(selected);
    sbProfilesDeleteAll->setEnabled(lvProfiles->topLevelItemCount() > 0);
}

int TQORRemoteDial::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = lvProfiles->selectedItems();
    // -1 stands for no selection; the callers test for it before they index the profile list.
    return selected.isEmpty() ? -1 : lvProfiles->indexOfTopLevelItem(selected.first());
}

void TQORRemoteDial::pcmdOkClick()
{
    fCurProperties.ShowProfileSelection = pchkShowProfileSelection->isChecked();
    fCurProperties.EnableIPSync = pchkEnableIPSync->isChecked();
    // The first point at which changes reach the settings. When writing fails the window stays
    // open with everything entered, and bChanged stays false.
    if (!fPropertiesHandling.SetProperties(&fCurProperties)) {
        TDialogService::MessageDlg(this, TMsgDlgType::mtError,
                                   QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n")
                                       + fPropertiesHandling.LastError());
        return;
    }
    bChanged = true;
    accept();
}

void TQORRemoteDial::pCmdAbortClick()
{
    // Nothing has to be undone: the changed profiles exist only in fCurProperties, which goes with
    // the window.
    reject();
}

// Both accept() and reject() pass through here, so the discovery is shut down whichever way the
// window closes.
void TQORRemoteDial::done(int AResult)
{
    tmrScan.stop();
    tmrPairing.stop();
    FAwaitingPhone = false;
    // Cut off before the discovery is cancelled and the phones are let go, so the signals this
    // causes can neither refill the list nor report a lost pairing on a closing window.
    FDiscovery->disconnect(this);
    FDiscovery->CancelDiscoverManagers();
    FDiscovery->UnPairAll();
    fsSheet->Hide();
    QDialog::done(AResult);
}
