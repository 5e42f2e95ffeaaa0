/*
 * Stands in for the main window while the start-up and shut-down steps run, and records what they
 * ask of it. The steps call the view through its two interfaces; it notes each command in order,
 * keeps the sheets it makes and hands out real lists that the steps fill. The switches act on the
 * real hub, so a test can compare the calls with the state they led to. Parked offers have to be
 * stored before the hub opens the database. The progress sheet closes by a timer, so the view must
 * live until that timer has run.
 */
#pragma once
// A recording main window for the start-up and the shut-down, with real
// result lists, and parked offers for the database, for a real hub against
// the stand-in (the tests and the start-up benchmark).

#include "QOR.Database.Base.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.Defines.Searches.Helper.h"
#include "QOR.GUI.ToolBar.h"
#include "QOR.OSX.GUI.Forms.InitStatus.h"
#include "QOR.OSX.GUI.Forms.Main.Shutdown.h"
#include "QOR.OSX.GUI.Forms.Main.Startup.h"
#include "QOR.OSX.GUI.Forms.WaitStatus.h"
#include "qordatalist_fmx.h"
#include "uDMMain.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QStringList>
#include <QTimer>

#include <array>
#include <memory>
#include <stdexcept>

namespace starttest {

class TRecordingView : public TStartupView, public TShutdownView {
public:
    explicit TRecordingView(TDMMain& AHub) : FHub(AHub)
    {
        // One mask list and one parking list for each vehicle class, set up before a step can ask
        // for them. The accessors return bare pointers; the view stays the owner.
        for (TSearchEntryType type : VehicleClasses) {
            Masks[type] = std::make_unique<TQORDataList>();
            Masks[type]->SetDataType(type);
            Masks[type]->SetDataMode(dmSearches);
            Masks[type]->SetViewMode(vmQORSearches);
            Parking[type] = std::make_unique<TQORDataList>();
            Parking[type]->SetDataType(type);
            Parking[type]->SetDataMode(dmCars);
            Parking[type]->SetViewMode(vmQOR);
        }
    }

    std::array<std::unique_ptr<TQORDataList>, VehicleClassCount> Masks, Parking;
    // In the order of the calls, so a test can check by index that one step came before another.
    QStringList Calls;
    QStringList Notices;
    // Filled from the bar's valueChanged, which is silent when the same value is set again; only
    // changes appear here.
    QList<int> ProgressValues;
    // Progress lines that came while the sheet's label or bar was hidden.
    int HiddenProgressLines = 0;
    // Started when the sheet is shown; the time in CtrlsShown is measured against it.
    QElapsedTimer SinceSheetShown;
    // When the sheet's bar appeared, in ms after the sheet.
    struct TShownAt : QObject {
        explicit TShownAt(const QElapsedTimer& ASince) : Since(ASince) {}
        // Refers to the view's own timer, which is declared before this object and so outlives it.
        const QElapsedTimer& Since;
        qint64 Ms = -1;
        bool eventFilter(QObject*, QEvent* AEvent) override
        {
            // Only the first showing counts; hiding the bar and showing it again leaves the time
            // alone.
            if (AEvent->type() == QEvent::Show && Ms < 0)
                Ms = Since.elapsed();
            // False lets the event go on to the bar, which would otherwise never see it.
            return false;
        }
    } CtrlsShown{SinceSheetShown};
    QString StartPage;
    std::unique_ptr<TInitStatus> Progress;
    std::unique_ptr<TWaitStatus> Wait;
    int WaitSheets = 0;
    // A class whose parking list fails when it is asked for.
    int FailingParking = -1;

    void CloseSubWindows() override { Calls << QStringLiteral("CloseSubWindows"); }
    void SetMainBrowserVisible(bool AVisible) override
    {
        Calls << (AVisible ? QStringLiteral("BrowserShown") : QStringLiteral("BrowserHidden"));
    }
    void ShowStartPage(const QString& AURL) override
    {
        Calls << QStringLiteral("StartPage");
        StartPage = AURL;
    }
    TQORDataList* MasksDataList(TSearchEntryType AType) override { return Masks.at(AType).get(); }
    TQORDataList* ParkingDataList(TSearchEntryType AType) override
    {
        if (int(AType) == FailingParking)
            throw std::runtime_error("Parkplatzliste nicht bereit");
        return Parking.at(AType).get();
    }
    void ReloadParkingImages(TSearchEntryType AType) override { Calls << QStringLiteral("Images%1").arg(int(AType)); }
    TInitStatus* ShowInitStatus() override
    {
        Calls << QStringLiteral("ShowInitStatus");
        Progress = std::make_unique<TInitStatus>();
        // Connected before the sheet is shown, so no early value is missed. The connection ends
        // with the bar when Progress is reset.
        QObject::connect(Progress->ProgressBar, &QProgressBar::valueChanged, [this](int AValue) {
            ProgressValues << AValue;
            // isHidden tells whether the widget itself is hidden, whatever the state of its
            // parent.
            if (Progress->ProgressBar->isHidden() || Progress->lblStatus->isHidden())
                HiddenProgressLines++;
        });
        Progress->show();
        SinceSheetShown.start();
        // Installed only after the sheet is shown. A bar that appears together with the sheet goes
        // unnoticed and leaves Ms at -1, which fails the test's lower bound for the pause.
        Progress->ProgressBar->installEventFilter(&CtrlsShown);
        return Progress.get();
    }
    void HideAndCloseInitStatus(int ADelayMs, std::function<void()> AClosed) override
    {
        Calls << QStringLiteral("HideInitStatus %1").arg(ADelayMs);
        Progress->hide();
        // Needs a running event loop. The sheet is destroyed before AClosed is called, so whatever
        // follows finds it gone.
        QTimer::singleShot(ADelayMs, [this, AClosed = std::move(AClosed)] {
            Progress.reset();
            AClosed();
        });
    }
    // Turns the hub's switch over instead of setting a value, as a click would. The state
    // afterwards therefore depends on the one before: a switch that is on ends up off.
    void FlipSwitch(TToolSwitch ASwitch) override
    {
        switch (ASwitch) {
        case tsDirectCall:
            FHub.CanDirectCall = !FHub.CanDirectCall;
            Calls << QStringLiteral("DirectCall");
            break;
        case tsEMailNotify:
            FHub.NotifyTimers()->SetMailStatus(!FHub.NotifyTimers()->EnableMails());
            Calls << QStringLiteral("EMailNotify");
            break;
        case tsQORNotify:
            FHub.NotifyTimers()->SetAppNotifyStatus(!FHub.NotifyTimers()->EnableAppNotify());
            Calls << QStringLiteral("QORNotify");
            break;
        case tsSounds:
            FHub.EnableSounds = !FHub.EnableSounds;
            Calls << QStringLiteral("Sounds");
            break;
        case tsCount:
            break;
        }
    }
    void OverviewButtonClick() override { Calls << QStringLiteral("Overview"); }
    void ShowStartupFailure(const QString& AText) override { Notices << AText; }

    void StopWindowTimers() override { Calls << QStringLiteral("StopWindowTimers"); }
    TWaitStatus* ShowWaitSheet() override
    {
        // Counted at each call; a second call would also destroy the first sheet and leave its
        // pointer dangling, so the caller must ask only once.
        ++WaitSheets;
        Wait = std::make_unique<TWaitStatus>();
        Wait->show();
        return Wait.get();
    }

    int ParkedRows() const
    {
        int rows = 0;
        for (const auto& list : Parking)
            rows += list->RowCount();
        return rows;
    }

private:
    TDMMain& FHub;
};

// Stores ACount parked offers of AType, the newest last; their IntIDs are
// "<type>-<n>". False when one could not be stored.
template <class T>
bool StoreParked(TDBHandling& ADB, TSearchEntryType AType, int ACount)
{
    for (int n = 0; n < ACount; ++n) {
        T offer;
        // For class 0 and n = 119 this gives "0-119".
        offer.IntID = QStringLiteral("%1-%2").arg(int(AType)).arg(n);
        offer.CarLabel = QStringLiteral("Marke %1").arg(n);
        // Each offer is 1/1440 newer than the one before, so n = 119 gives about 46000.083. The
        // divisor is a floating-point number because an integer division would give all of the
        // first 1440 offers the same date.
        offer.Date = 46000 + n / 1440.0;
        offer.IsParked = true;
        int id = 0;
        // AddDataEntry fills in the id that SetParkingStatus needs, so the order matters. The
        // first failure ends the loop, and the offers stored before it stay.
        if (!ADB.AddDataEntry(offer, id) || !ADB.SetParkingStatus(id, true, AType))
            return false;
    }
    return true;
}

}  // namespace starttest
