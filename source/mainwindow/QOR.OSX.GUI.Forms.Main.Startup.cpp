/*
 * Runs everything between a finished login and a working window as one blocking sequence driven by
 * Run. Optional progress display comes first, then a table of loading steps, the start page, the
 * stored switches, the search and the update check. Most of the work passes through Step, which
 * turns an exception into an entry in FFailures so the next step still runs. FProgress and
 * FFailures are the state the steps share: the first is null whenever no sheet is up, the second
 * is gathered until the end and shown as one notice. The order matters, because the database is
 * cleaned and its removal marks reset before parked offers are read.
 */
#include "QOR.OSX.GUI.Forms.Main.Startup.h"

#include "QOR.Data.Handling.h"
#include "QOR.Data.Properties.h"
#include "QOR.Database.Base.h"
#include "QOR.Database.Utils.h"
#include "QOR.Defines.Classes.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Defines.Searches.Helper.h"
#include "QOR.GUI.ToolBar.h"
#include "QOR.GUI.Translation.h"
#include "QOR.Hub.Guard.h"
#include "QOR.Hub.NotifyTimers.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.OSX.GUI.Forms.InitStatus.h"
#include "QOR.Platform.Log.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Update.h"
#include "qordatalist_fmx.h"

#include <QDebug>
#include <QThread>

#include <stdexcept>

namespace {

// Tested against the index in LoadParking, which counts down to 0. With 45 offers the pauses fall
// at indexes 40, 20 and 0, so even a single offer brings one pause.
constexpr int PauseEvery = 20;

}  // namespace

// Only references are kept, so the context, hub, switches and view must outlive the sequence.
TStartupSequence::TStartupSequence(THubContext& AContext, THubStartup& AHub, THubSwitches& ASwitches,
                                   TStartupView& AView)
    : FContext(AContext), FHub(AHub), FSwitches(ASwitches), FView(AView)
{
}

QString TStartupSequence::StartPageURL()
{
    return TQORServiceConfig::Current()->BaseURL(QStringLiteral("website")) + QStringLiteral("/normal_de_macos/?ver=")
           + TMiscUtils::GetVersion() + QStringLiteral("_macos");
}

// Runs one piece of work and swallows whatever it throws. A standard exception is recorded by its
// text, read as UTF-8, and anything else by the step's name. Steps may nest: a failure caught by
// the inner one is invisible to the outer one, which carries on.
void TStartupSequence::Step(const char* AName, const std::function<void()>& AWork)
{
    try {
        AWork();
    } catch (const std::exception& AError) {
        qCWarning(lcApp).noquote() << "start-up step" << AName << "failed:" << AError.what();
        FFailures << QString::fromUtf8(AError.what());
    } catch (...) {
        qCWarning(lcApp).noquote() << "start-up step" << AName << "failed";
        FFailures << QString::fromLatin1(AName);
    }
}

// Adds up the classes from sePKW to seFennimo, which relies on their enum values being
// consecutive. One negative count or an exception makes the whole result 0, not a partial sum: 60,
// 50, -1 gives 0, and Run then shows no progress sheet.
int TStartupSequence::ParkedCount() const
{
    int count = 0;
    try {
        for (int type = sePKW; type <= seFennimo; ++type) {
            const int parked = FContext.DBHandling()->GetParkingEntriesCount(TSearchEntryType(type));
            if (parked < 0)
                return 0;
            count += parked;
        }
    } catch (const std::exception&) {
        return 0;
    }
    return count;
}

// Does nothing without a sheet, so callers need not check for one.
void TStartupSequence::Progress(int APercent, int AMsg)
{
    if (FProgress != nullptr)
        FProgress->UpdateProgress(APercent, FContext.TranslationHandling()->GetMSG(AMsg));
}

void TStartupSequence::Run(const QString& AUsername, const QString& APassword)
{
    FFailures.clear();
    // A pointer left from an earlier run could refer to a sheet that has since been freed.
    FProgress = nullptr;
    Step("side windows", [&] { FView.CloseSubWindows(); });
    FView.SetMainBrowserVisible(false);
    ProcessMessages();
    // The comparison is strict: 100 parked offers bring no sheet, 101 do.
    if (ParkedCount() > ProgressThreshold) {
        Step("progress sheet", [&] { FProgress = FView.ShowInitStatus(); });
        if (FProgress != nullptr) {
            FProgress->UpdatePauseMs = Timing.ProgressUpdateMs;
            // The label and bar appear once the sheet stands, not while it moves in.
            const int ctrlsPause = qBound(0, Timing.ProgressCtrlsPauseMs, Timing.ProgressShownWaitMs);
            // Both delays together make up ProgressShownWaitMs: by default 250 ms, then 750 ms. A
            // controls pause of 1500 is cut to 1000 and leaves 0 for the second delay; without the
            // bound the difference would be negative and turn into a huge unsigned wait.
            Delay(quint32(ctrlsPause), true);
            FProgress->ShowCtrls();
            Delay(quint32(Timing.ProgressShownWaitMs - ctrlsPause), true);
        }
    }
    FUsername = AUsername;
    FPassword = APassword;
    // Each step after its progress line; the last line has no step.
    const struct {
        // The percentage is reached when the step begins, not when it ends: 15 appears just before
        // the database clean-up runs.
        int Percent;
        int Msg;
        const char* Name;
        void (TStartupSequence::*Work)();
    } steps[] = {
        {1, 138, "account data", &TStartupSequence::LoadAccount},
        {15, 138, "database clean-up", &TStartupSequence::CleanDatabase},
        {35, 139, "masks", &TStartupSequence::LoadMasks},
        {45, 140, "removal marks", &TStartupSequence::ResetRemovalMarks},
        {70, 141, "parked offers", &TStartupSequence::LoadParking},
        {85, 142, "data server", &TStartupSequence::LoadServer},
        {100, 143, nullptr, nullptr},
    };
    for (const auto& step : steps) {
        // The display is a step of its own, so a failing sheet does not cost the work that belongs
        // to the row.
        Step("progress", [&] { Progress(step.Percent, step.Msg); });
        if (step.Work != nullptr) {
            const qor::TTimedStep timed(lcApp(), step.Name);
            Step(step.Name, [&] { (this->*step.Work)(); });
        }
    }
    // LoadAccount is the one step that reads the password, so it is dropped as soon as the table
    // has been walked.
    FPassword.clear();
    FinishStartPage();
    Step("switches", [&] { RestoreSwitches(); });
    Step("overview", [&] { FView.OverviewButtonClick(); });
    StartSearch();
    qCInfo(lcApp) << "start-up after the login done";
    Step("update check", [&] {
        if (TQORUpdateHandler* update = FHub.UpdateHandler())
            update->DoCheck();
    });
    // Comes last so that one notice can carry the failures of all steps above, one per line.
    if (!FFailures.isEmpty())
        FView.ShowStartupFailure(QStringLiteral("Fehler: ") + FFailures.join(QLatin1Char('\n')));
}

void TStartupSequence::LoadAccount()
{
    // The answer comes back to the hub through its client.
    FContext.ServerHandling()->GetUserData(FUsername, FPassword);
    // Shares the step with the account request: if that throws, version and language are not sent
    // either.
    SendUserVersionAndLang(FUsername);
}

void TStartupSequence::SendUserVersionAndLang(const QString& AUser)
{
    if (AUser.isEmpty())
        return;
    FContext.ServerHandling()->SetUserVersion(AUser, TMiscUtils::GetLocalVersion(false));
    FContext.ServerHandling()->SetUserLang(AUser, FContext.CurrentProperties().SelectedLanguage);
}

void TStartupSequence::CleanDatabase()
{
    TDBClean().Start(*FContext.DBHandling());
}

// Each class runs in a nested step, so one class that fails leaves the others to load.
void TStartupSequence::LoadMasks()
{
    ForEachVehicleClass([this](auto ARow) {
        using TRow = decltype(ARow);
        Step("masks", [&] {
            TQORDataList* list = FView.MasksDataList(TRow::Type);
            if (list == nullptr)
                return;
            list->BeginUpdate();
            TObjectList<typename TRow::Mask> masks;
            qor::Guarded("start-up mask read", [&] { FContext.DBHandling()->GetSearchEntries(masks, false); });
            // Walks backwards: masks read as A, B, C are added as C, B, A.
            for (auto mask = masks.rbegin(); mask != masks.rend(); ++mask)
                qor::Guarded("start-up mask", [&] {
                    // The list receives a copy of its own through the moved pointer; the masks
                    // read from the database go away with the local container.
                    auto copy = std::make_unique<typename TRow::Mask>();
                    copy->Assign(mask->get());
                    list->AddSearchEntry(std::move(copy));
                });
            list->EndUpdate();
        });
    });
}

void TStartupSequence::ResetRemovalMarks()
{
    TPropertiesHandling handling;
    TTempData data;
    handling.GetTempData(data);
    if (!data.TempData)
        return;
    // The flag is stored as false before the reset runs, so one raised flag brings one attempt,
    // even if that attempt throws.
    data.TempData = false;
    handling.SetTempData(data);
    FContext.DBHandling()->ResetParking();
}

void TStartupSequence::LoadParking()
{
    ForEachVehicleClass([this](auto ARow) {
        using TRow = decltype(ARow);
        Step("parked offers", [&] {
            TQORDataList* list = FView.ParkingDataList(TRow::Type);
            if (list == nullptr)
                return;
            TObjectList<typename TRow::Offer> offers;
            // Read before BeginUpdate, so an exception here cannot leave the list inside an open
            // update.
            const bool read = FContext.DBHandling()->GetParkingEntries(offers, -1, QString(), QStringLiteral("0"));
            list->BeginUpdate();
            for (int i = int(offers.size()) - 1; i >= 0; --i) {
                qor::Guarded("start-up parked offer",
                             [&] { list->AddDataEntry(CopyDataEntry(*offers[size_t(i)]), dmCars, true); });
                if (i % PauseEvery == 0)
                    QThread::msleep(ulong(TRow::Type == seBike ? Timing.ParkedPauseBikeMs : Timing.ParkedPauseMs));
            }
            list->EndUpdate();
            FView.ReloadParkingImages(TRow::Type);
            // Thrown only after the list is closed and its pictures are reloaded, so offers that
            // did arrive stay visible. The surrounding Step catches it and records the text for
            // the final notice.
            if (!read)
                throw std::runtime_error(QStringLiteral("Die geparkten Fahrzeuge (%1) konnten nicht gelesen werden.")
                                             .arg(GetVehicleTypeName(TRow::Type))
                                             .toStdString());
        });
    });
}

void TStartupSequence::LoadServer()
{
    TServerDataHandling handling;
    TServerData data;
    handling.GetServerData(data);
    FHub.SetQORServer(data.Server);
}

void TStartupSequence::FinishStartPage()
{
    // It may run after the sequence has returned; the view outlives it.
    auto followUp = [&view = FView, url = StartPageURL()] {
        // Needs its own handler because the view may call it from a later event, when no Step is
        // on the stack to catch anything.
        try {
            view.ShowStartPage(url);
        } catch (const std::exception& AError) {
            view.ShowStartupFailure(QStringLiteral("Fehler: ") + QString::fromUtf8(AError.what()));
        }
    };
    if (FProgress == nullptr) {
        followUp();
        return;
    }
    // The view frees the sheet from here on, so the pointer is given up before the closing starts.
    FProgress = nullptr;
    Step("progress sheet", [&] { FView.HideAndCloseInitStatus(Timing.ProgressCloseDelayMs, followUp); });
}

void TStartupSequence::RestoreSwitches()
{
    // Each switch is set to the opposite of its stored state; the window's
    // command then flips it back, updates its button and stores it.
    // The commands write the settings, so the stored states are read first.
    const TProperties& stored = FContext.CurrentProperties();
    // Copies are needed because stored refers to the live settings. TMain::SaveSwitches writes the
    // other switches along with the changed one, so a later read could return the hub's momentary
    // state instead of the saved one.
    const bool directCall = stored.DirectCallActive, mail = stored.MailNotifyActive;
    const bool app = stored.AppNotifyActive, sounds = stored.SoundsActive;
    const bool hasRecipient = !stored.MailNotifyReciever.isEmpty();
    THubNotifyTimers* notify = FContext.NotifyTimers();
    // With direct calling stored as on, the status is set to off here and the flip turns it on
    // again, leaving button and settings in agreement.
    FSwitches.SetDirectCallStatus(!directCall);
    FView.FlipSwitch(tsDirectCall);
    if (hasRecipient) {
        notify->SetMailStatus(!mail);
        FView.FlipSwitch(tsEMailNotify);
    } else {
        // Without a recipient the switch is not flipped, since the mail command refuses to turn on
        // and shows a warning in that case. Mail simply stays off.
        notify->SetMailStatus(false);
    }
    notify->SetAppNotifyStatus(!app);
    FView.FlipSwitch(tsQORNotify);
    FSwitches.SetSoundsStatus(!sounds);
    FView.FlipSwitch(tsSounds);
}

void TStartupSequence::StartSearch()
{
    TDataHandlingAll* engine = FContext.DataHandling();
    if (engine == nullptr) {
        FFailures << QStringLiteral("Die Suche ist nicht verfügbar.");
        return;
    }
    // The result is what IsRunning reports, not whether Start threw: an exception is logged, yet
    // an engine that runs all the same counts as started.
    auto start = [engine] {
        try {
            engine->Start(smAll);
        } catch (const std::exception& AError) {
            qCWarning(lcFeed).noquote() << "start-up: search start failed:" << AError.what();
        }
        return engine->IsRunning();
    };
    if (start()) {
        qCInfo(lcFeed) << "search started";
        return;
    }
    // The second attempt begins from a stopped engine. A failing stop is recorded but does not
    // prevent that attempt.
    Step("search stop", [&] { engine->Stop(smAll); });
    if (!start())
        FFailures << QStringLiteral("Die Suche konnte nicht gestartet werden.");
}
