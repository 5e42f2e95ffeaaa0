/*
 * Creates the window's commands as actions, puts most of them on the bar and carries them out. A
 * click on a switch runs through Flip, which reads the state, may refuse, sets the new state,
 * redraws the icon and saves. The states themselves live in the hub's switches and notify timers,
 * so the icons here are only a picture of them. The tool windows reach the main window through the
 * functions in FHost, which blank the browser, prepare and show a sheet or lay the window out
 * again.
 */
#include "QOR.GUI.ToolBar.h"

#include "QOR.API.Net.Geolocation.h"
#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Pages.Lists.h"
#include "QOR.GUI.Pages.Parts.h"
#include "QOR.GUI.Pages.StockSearch.h"
#include "QOR.GUI.Translation.h"
#include "QOR.Hub.Context.h"
#include "QOR.Hub.NotifyTimers.h"
#include "QOR.Hub.ToolBar.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.OSX.GUI.Forms.About.h"
#include "QOR.OSX.GUI.Forms.GetLocation.h"
#include "QOR.OSX.GUI.Forms.Main.FirstShow.h"
#include "QOR.GUI.ProductURL.h"
#include "QOR.OSX.GUI.Forms.Properties.h"
#include "QOR.OSX.GUI.Forms.RemoteSupport.h"
#include "QOR.OSX.GUI.Forms.SystemInfo.h"
#include "QOR.Threads.BackgroundWorker.h"
#include "QOR.Utils.Misc.h"

#include <QAction>
#include <QMainWindow>
#include <QPainter>
#include <QToolButton>

using namespace mainwindow;

namespace {

const QString NoAppMasks = QStringLiteral(
    "Sie haben die App Benachrichtung aktiviert, haben aktuell aber keine Suchfilter für die Appnutzung freigegeben.");

struct TSwitchData {
    const char* Name;
    const char* Caption;
    QChar Glyph;
};

// The place in this table is the TToolSwitch value, so both must keep the same order. The captions
// are read as Latin-1 and have to stay plain ASCII.
constexpr std::array<TSwitchData, tsCount> Switches = {{
    {"acEMailNotify", "E-Mail Benachrichtigung", QChar(0x2709)},
    {"acDirectCall", "Direktanruf", QChar(0x260E)},
    {"acSounds", "Sounds", QChar(0x266A)},
    {"acQORNotify", "App Benachrichtigung", QChar(0x2706)},
}};

}  // namespace

TMainToolBar::TMainToolBar(QMainWindow& AWindow, THubContext& AContext, THubSwitches& ASwitches, THubToolBar& AHub,
                           THubFirstShow& ASettingsHost, THost AHost)
    : QToolBar(&AWindow),
      FWindow(AWindow),
      FContext(AContext),
      FHubSwitches(ASwitches),
      FHub(AHub),
      FSettingsHost(ASettingsHost),
      FHost(std::move(AHost))
{
    // The actions belong to the window, as its keys do.
    acShowProperties = NewAction(&FWindow, "acShowProperties", QStringLiteral("Einstellungen"));
    acShowSystemStatus = NewAction(&FWindow, "acShowSystemStatus", QStringLiteral("Systemstatus"));
    for (int i = 0; i < tsCount; ++i) {
        FSwitches[i] = NewAction(&FWindow, Switches[i].Name, QString::fromLatin1(Switches[i].Caption));
        // Each switch owns two neighbouring icons, on at the even place and off at the odd one:
        // switch 1 has 2 and 3. SetSwitchIcon counts on this.
        bcntMain[2 * i] = MakeToolIcon(Switches[i].Glyph, true);
        bcntMain[2 * i + 1] = MakeToolIcon(Switches[i].Glyph, false);
        // Drawn as off at first; the real state is not asked for here.
        SetSwitchIcon(TToolSwitch(i), false);
        // triggered comes from the user's choice, not from a changed icon, so SetSwitchIcon cannot
        // start another flip.
        connect(FSwitches[i], &QAction::triggered, this, [this, i] { Flip(TToolSwitch(i)); });
    }
    acShowHelp = NewAction(&FWindow, "acShowHelp", QStringLiteral("Online-Hilfe"));
    acShowAbout = NewAction(&FWindow, "acShowAbout", QStringLiteral("Über QOR Plus"));
    acShowRemoteTool = NewAction(&FWindow, "acShowRemoteTool", QStringLiteral("Fernwartung Starten"));
    acQuit = NewAction(&FWindow, "acQuit", QStringLiteral("Beenden"));
    acFind = NewAction(&FWindow, "acFind", QStringLiteral("Suchen"));

    // The keys the desktop uses for these commands. Quit and find work on
    // every page; the others where their button is shown.
    SetStandardKeys(acShowProperties, QKeySequence::Preferences, QKeySequence(Qt::CTRL | Qt::Key_Comma));
    SetStandardKeys(acQuit, QKeySequence::Quit, QKeySequence(Qt::CTRL | Qt::Key_Q));
    SetStandardKeys(acFind, QKeySequence::Find, QKeySequence(Qt::CTRL | Qt::Key_F));
    // Neither has a button on this bar, and a shortcut works only while its action is attached to
    // a widget, so the window itself takes them.
    FWindow.addAction(acQuit);
    FWindow.addAction(acFind);
    // Goes through close, so the window's own close handling runs and may still refuse.
    connect(acQuit, &QAction::triggered, this, [this] { FWindow.close(); });
    connect(acFind, &QAction::triggered, this, [this] { acFindExecute(); });
    connect(acShowAbout, &QAction::triggered, this, [this] { acShowAboutExecute(); });
    connect(acShowProperties, &QAction::triggered, this, [this] { acShowPropertiesExecute(); });
    connect(acShowSystemStatus, &QAction::triggered, this, [this] { acShowSystemStatusExecute(); });
    connect(acShowRemoteTool, &QAction::triggered, this, [this] { acShowRemoteToolExecute(); });
    connect(acShowHelp, &QAction::triggered, this,
            [] { TMiscUtils::OpenURL(ProductURL(QStringLiteral("/hilfe/"))); });

    acShowProperties->setIcon(MakeToolIcon(QStringLiteral("\u2699"), true));
    acShowSystemStatus->setIcon(MakeToolIcon(QStringLiteral("\u2139"), true));
    acShowHelp->setIcon(MakeToolIcon(QStringLiteral("?"), true));
    acShowAbout->setIcon(MakeToolIcon(QStringLiteral("Q"), true));

    setObjectName(QStringLiteral("ntMain"));
    setMovable(false);
    setFloatable(false);
    setFixedHeight(60);
    setIconSize(QSize(26, 26));
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addAction(acShowProperties);
    addAction(acShowSystemStatus);
    addSeparator();
    addAction(FSwitches[tsDirectCall]);
    addAction(FSwitches[tsSounds]);
    addSeparator();
    addAction(FSwitches[tsQORNotify]);
    addAction(FSwitches[tsEMailNotify]);
    auto* space = new QWidget(this);
    // The empty widget takes up the spare width and so pushes help and about to the right end.
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(space);
    addAction(acShowHelp);
    addAction(acShowAbout);
    // Reached by Tab; a click leaves the keys with the list.
    SetTabReachable(true);
}

QIcon TMainToolBar::MakeToolIcon(const QString& AGlyph, bool AOn)
{
    QPixmap pixmap(56, 56);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AOn ? QColor(0xFF2D71BA) : QColor(0xFF9A9A9E));
    // The box runs from 4 to 52 and leaves a clear rim of 4 on each side of the 56 pixels. The
    // glyph is centred in the same rectangle.
    painter.drawRoundedRect(QRectF(4, 4, 48, 48), 12, 12);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(4, 4, 48, 48), Qt::AlignCenter, AGlyph);
    // A stroke from the lower left to the upper right crosses the glyph, so off can be told from
    // on without relying on colour.
    if (!AOn) {
        painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(14, 42), QPointF(42, 14));
    }
    return QIcon(pixmap);
}

TMainToolBar::TMenuCommands TMainToolBar::MenuCommands() const
{
    // The values are matched by position, so this order must follow the fields of TMenuCommands.
    return {acShowAbout, acShowProperties, acQuit, acShowSystemStatus, acShowRemoteTool, acShowHelp};
}

void TMainToolBar::SetTabReachable(bool AReachable)
{
    // Reaches only the buttons that exist at the time of the call. The constructor therefore calls
    // it after its last addAction, and actions added later need another call.
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setFocusPolicy(AReachable ? Qt::TabFocus : Qt::NoFocus);
}

// --- switches ---------------------------------------------------------------------------

std::optional<bool> TMainToolBar::SwitchState(TToolSwitch ASwitch) const
{
    // Without timers the two notification switches have no state. The empty result tells Flip to
    // do nothing, which differs from a switch that is off.
    const THubNotifyTimers* timers = FContext.NotifyTimers();
    switch (ASwitch) {
    case tsDirectCall:
        return FHubSwitches.DirectCallStatus();
    case tsSounds:
        return FHubSwitches.SoundsStatus();
    case tsEMailNotify:
        return timers ? std::optional<bool>(timers->EnableMails()) : std::nullopt;
    case tsQORNotify:
        return timers ? std::optional<bool>(timers->EnableAppNotify()) : std::nullopt;
    case tsCount:
        break;
    }
    return std::nullopt;
}

void TMainToolBar::SetSwitchState(TToolSwitch ASwitch, bool AOn)
{
    // The notification cases need the timers to exist. Flip ensures this by going on only when
    // SwitchState returned a value.
    THubNotifyTimers* timers = FContext.NotifyTimers();
    switch (ASwitch) {
    case tsDirectCall:
        FHubSwitches.SetDirectCallStatus(AOn);
        break;
    case tsSounds:
        FHubSwitches.SetSoundsStatus(AOn);
        break;
    case tsEMailNotify:
        timers->SetMailStatus(AOn);
        break;
    case tsQORNotify:
        timers->SetAppNotifyStatus(AOn);
        break;
    case tsCount:
        break;
    }
}

void TMainToolBar::SetSwitchIcon(TToolSwitch ASwitch, bool AOn)
{
    // On takes the even place of the pair and off the one after it.
    FSwitches[ASwitch]->setIcon(bcntMain[2 * ASwitch + (AOn ? 0 : 1)]);
    // Keeps the shown state readable on the action, since an icon cannot be asked for it.
    FSwitches[ASwitch]->setProperty("on", AOn);
}

void TMainToolBar::SaveSwitches()
{
    // A reference to the context's own settings: the new values count at once, even when there is
    // no handling to store them.
    TProperties& settings = FContext.CurrentProperties();
    settings.DirectCallActive = FHubSwitches.DirectCallStatus();
    settings.SoundsActive = FHubSwitches.SoundsStatus();
    // Without timers both notification settings keep their former values instead of being stored
    // as off.
    if (const THubNotifyTimers* timers = FContext.NotifyTimers()) {
        settings.AppNotifyActive = timers->EnableAppNotify();
        settings.MailNotifyActive = timers->EnableMails();
    }
    // A failed save is not reported; the next change writes again.
    if (TPropertiesHandling* handling = FContext.PropertiesHandling())
        handling->SetProperties(&settings);
}

void TMainToolBar::Flip(TToolSwitch ASwitch)
{
    const std::optional<bool> state = SwitchState(ASwitch);
    if (!state)
        return;
    const bool on = !*state;
    // Mail notification cannot go on without a receiver. The warning returns before anything is
    // set, so state, icon and settings stay as they were; switching it off needs no receiver.
    if (ASwitch == tsEMailNotify && on && FContext.CurrentProperties().MailNotifyReciever.isEmpty()) {
        const QString text = FContext.TranslationHandling() ? FContext.TranslationHandling()->GetMSG(161) : QString();
        TDialogService::MessageDlg(&FWindow, TMsgDlgType::mtWarning, text, QMessageBox::Ok);
        return;
    }
    SetSwitchState(ASwitch, on);
    // Asks for the state again instead of trusting the wish, so the icon shows what the setter
    // really left behind.
    SetSwitchIcon(ASwitch, SwitchState(ASwitch).value_or(on));
    SaveSwitches();
    // Runs after saving and is only a hint: the switch stays on even when no mask is released for
    // the app.
    if (ASwitch == tsQORNotify && on && !FHub.CheckMasksIfAppNotifyEnabled())
        TDialogService::MessageDlg(&FWindow, TMsgDlgType::mtInformation, NoAppMasks, QMessageBox::Ok);
}

// --- tool windows -------------------------------------------------------------------------

void TMainToolBar::acShowPropertiesExecute()
{
    if (FWindow.isFullScreen())
        FWindow.showNormal();
    TTranslationHandling* texts = FContext.TranslationHandling();
    TPropertiesHandling* settings = FContext.PropertiesHandling();
    // Keeps a second settings window from opening over the first, and both pointers are
    // dereferenced below.
    if (TfrProperties::IsOpen() || !texts || !settings)
        return;
    FHost.BlankBrowser();
    // Copied before the dialog, because the settings are read anew afterwards and the old mode
    // would be gone.
    const int menuMode = FContext.CurrentProperties().MainMenuMode;
    // Lives on the stack and parts holds its address, so Show must not return while the dialog
    // still uses it.
    THubPropertiesHost host(FContext, FSettingsHost);
    TPropertiesParts parts;
    parts.Host = &host;
    parts.Geocoding = std::make_shared<TQORGoogleMapsGeolocation>();
    // Shares ownership of the geocoding object, which therefore outlives the moved parts, but
    // holds texts as a plain pointer.
    parts.AddressSearch = [texts, geocoding = parts.Geocoding](QWidget* AParent, double& ALat, double& ALon) {
        return TfrGetLocation::Search(texts, false, geocoding, AParent, ALat, ALon);
    };
    TfrProperties::Show(*texts, *settings, std::move(parts), &FWindow);
    // Must come before the comparison, which would otherwise see the old settings. The window is
    // laid out again only if the menu mode changed.
    FContext.ReloadProperties();
    if (menuMode != FContext.CurrentProperties().MainMenuMode)
        FHost.Relayout();
}

void TMainToolBar::acShowAboutExecute()
{
    FHost.BlankBrowser();
    TFormAbout::Show(&FWindow);
}

void TMainToolBar::acShowSystemStatusExecute()
{
    TQORBGWorker* worker = FContext.BackgroundWorker();
    if (!worker)
        return;
    // A system sheet that is already open stays as it is, instead of being closed and built again.
    if (dynamic_cast<TSystemInfo*>(FHost.SheetFrame()))
        return;
    // Clears the other sheets and the browser before the new frame is made and handed over.
    FHost.PrepareSheet();
    auto* info =
        new TSystemInfo(nullptr, FContext.UserData().Name, worker->WorkerThread(), FContext.TranslationHandling());
    // A dialog is a window of its own by default; as a plain widget it can be embedded in the
    // stand, which takes it over and is why it has no parent here.
    info->setWindowFlags(Qt::Widget);
    // Connected before the sheet is shown, so no way of closing it is missed.
    connect(info, &QDialog::finished, this, [this] { FHost.SheetClosed(); });
    FHost.ShowSheet(info);
    // Comes last, when the sheet is in its stand and its finish is already being listened for.
    info->DoInit();
}

void TMainToolBar::acShowRemoteToolExecute()
{
    // The form is the fallback for when the tool could not be started.
    if (!TMiscUtils::StartRemoteTool())
        TRemoteSupportForm::ShowRemoteTool();
}

void TMainToolBar::acFindExecute()
{
    // The command works on each page, but only list and stock search pages have a field to focus;
    // elsewhere nothing happens.
    QWidget* page = FHost.CurrentPage();
    if (auto* list = dynamic_cast<TListPage*>(page))
        list->FocusSearch();
    else if (auto* stock = dynamic_cast<TStockSearchPage*>(page))
        stock->FocusSearch();
}
