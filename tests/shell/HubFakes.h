/*
 * Lets a test run the hub without a window, desktop or sensor and look afterwards at what the hub
 * asked for. The hub calls the view and its lists through their interfaces; these store the calls
 * in public fields, which the tests read and partly set beforehand. The parts factory is handed to
 * the hub, makes the fakes when the hub asks for them, and keeps plain pointers so that the test
 * can still reach them. What the test lends, such as recorders and string lists, has to outlive
 * the hub.
 */
#pragma once
// Recording stand-ins for the main window and its lists, and a service
// factory that notes the order in which the hub makes its services.

#include "QOR.Defines.Data.Base.h"
#include "QOR.Hub.Alerts.h"
#include "QOR.Hub.Parts.h"
#include "QOR.Hub.View.h"
#include "QOR.OSX.System.Notifications.h"
#include "QOR.System.Events.h"

#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace qortest {
// The declaration is enough here, since the header passes the type by reference.
class TStandIn;
}

namespace hubtest {

// server.ini of the test's program folder names the stand-in.
void UseAsDataServer(const qortest::TStandIn& AStandIn);

class TFakeList : public THubList {
public:
    std::vector<std::unique_ptr<TDataEntry>> Rows;  // last row last
    QStringList Redrawn;
    QStringList Requested;  // "IntID URL"
    // The -1 here and below means that the hub has not set a value yet.
    int CacheSize = -1;
    int PictureLimit = -1;
    int ClearedAll = 0;
    int ClearedNonVisible = 0;

    TDataEntry& Add(const QString& AIntID, const QString& APicURL = QString());

    int RowCount() const override { return int(Rows.size()); }
    // The row's offer, searched from the last row.
    TDataEntry* FindOffer(const QString& AIntID);
    // Same direction as FindOffer: the newest row comes first.
    std::vector<TDataEntry*> OffersLastFirst() override;
    void UpdatePicture(const QString& AIntID) override { Redrawn << AIntID; }
    void RequestPicture(const QString& AIntID, const QString& AURL) override { Requested << AIntID + " " + AURL; }
    // Counts the calls by kind and leaves the rows alone.
    void ClearCache(bool AOnlyNonVisible) override { ++(AOnlyNonVisible ? ClearedNonVisible : ClearedAll); }
    void SetCacheSize(int ARows) override { CacheSize = ARows; }
    void SetVehiclePictureCacheLimit(int APictures) override { PictureLimit = APictures; }
    // The plain pointers are taken before the entries are moved into Rows. Moving a unique_ptr
    // leaves its object in place, so the returned pointers stay valid while the rows exist.
    std::vector<TDataEntry*> AddOffers(std::vector<std::unique_ptr<TDataEntry>> AEntries) override
    {
        // Counts calls, not offers: a batch of two handed over together gives 1.
        ++Insertions;
        std::vector<TDataEntry*> added;
        for (auto& entry : AEntries) {
            added.push_back(entry.get());
            Rows.push_back(std::move(entry));
        }
        return added;
    }
    // Empties the rows without counting; ClearedAll belongs to ClearCache.
    void ClearAll() override { Rows.clear(); }
    void UpdatePriceRanking(int ARankedID, const QString& APrice) override
    {
        Rated << QString::number(ARankedID) + " " + APrice;
    }
    int Insertions = 0;
    QStringList Rated;  // "listing-id price"
};

class TFakeView : public THubView {
public:
    // One list for each search type, indexed by the enum's value. A value outside 0 to 7 makes
    // at() throw instead of reaching into other memory.
    std::array<TFakeList, 8> Cars, Parking, Masks;
    TFakeList Parallel;
    THubPage Page = hpOverview;

    THubList* CarsList(TSearchEntryType AType) override { return &Cars.at(AType); }
    THubList* ParkingList(TSearchEntryType AType) override { return &Parking.at(AType); }
    THubList* MasksList(TSearchEntryType AType) override { return &Masks.at(AType); }
    THubList* ParallelList() override { return &Parallel; }
    THubPage CurrentPage() const override { return Page; }
    // Records the user name; the second argument is dropped.
    void DoInitCreate(const QString& AUsername, const QString&) override { Started << AUsername; }
    // Counts the request and closes nothing, so the test can go on using the view.
    void CloseMainWindow() override { ++Closed; }

    bool IsMinimised() const override { return Minimised; }
    void SetCarsCountText(const QString& AText) override { CarsCountText = AText; }
    void UpdateBadges() override { ++BadgeUpdates; }
    // A hidden counter leaves an empty string, whatever text came with it.
    void ShowVehicleCounter(bool AVisible, const QString& AText) override { VehicleCounter = AVisible ? AText : QString(); }
    void SetParallelSearchCount(int ACount) override { ParallelCount = ACount; }
    void ShowOverview() override { Page = hpOverview; }
    void ShowOffer(TSearchEntryType AType, const QString& AIntID) override
    {
        // Written as "type=id", for instance "6=abc" for type 6.
        ShownOffers << QString::number(int(AType)) + "=" + AIntID;
    }
    QStringList ShownOffers;
    void ApplyResizeLayout(const THubResizeLayout& ALayout) override { Layouts.push_back(ALayout); }
    int ScreenWidth() const override { return Screen; }
    int WindowWidth() const override { return Window; }
    int Screen = 1600, Window = 1600;
    void ShowToastFrame(const QString& ACaption, const QString& AMSG, TToastType, int, double AFontSize) override
    {
        Toasts << ACaption + ": " + AMSG;
        ToastFontSize = AFontSize;
    }
    void MessageCenterChanged(const std::vector<THubMessage>& AEntries) override { Messages = AEntries; }
    // A notice counts as shown once one has come and until the test sets NoticeOpen to false,
    // which plays the user closing it.
    bool NoticeShown() const override { return !Notices.isEmpty() && NoticeOpen; }
    void ShowNotice(const QString& AText, TAlphaColor, int) override
    {
        Notices << AText;
        NoticeOpen = true;
    }
    void AskOkCancel(const QString& AText, std::function<void(bool)> ADone) override
    {
        Questions << AText;
        // The question stays open until the test calls Answer with the user's choice. A second
        // question replaces the callback of the first.
        Answer = std::move(ADone);
    }
    void ShowWarning(const QString& AText) override { Warnings << AText; }
    QDateTime UserActivity() const override { return Activity; }
    void BlankBrowsers(bool APause) override { Blanked << APause; }
    void AddTableEntry(THubTable ATable, std::unique_ptr<TDataEntry> AEntry) override
    {
        // New entries go to the front, which makes index 0 the top row.
        Tables.at(ATable).insert(Tables.at(ATable).begin(), std::move(AEntry));
    }
    bool TableShowsOffer(THubTable ATable, const QString& AIntID) override;
    void RemoveTableEntries(THubTable ATable, const std::function<bool(const TDataEntry&)>& AExpired) override;
    // The ranking and top-offers tables, the top row first.
    std::array<std::vector<std::unique_ptr<TDataEntry>>, 2> Tables;

    QStringList Started;
    int Closed = 0;
    bool Minimised = false;
    QString CarsCountText;
    int BadgeUpdates = 0;
    QString VehicleCounter;
    int ParallelCount = -1;
    std::vector<THubResizeLayout> Layouts;
    QStringList Toasts;
    double ToastFontSize = 0;
    std::vector<THubMessage> Messages;
    QStringList Notices;
    bool NoticeOpen = false;
    QStringList Questions;
    std::function<void(bool)> Answer;  // the open question's
    QStringList Warnings;
    QDateTime Activity;
    QList<bool> Blanked;
};

// An event source the test drives; it records the sleep locks released.
class TFakeEventSource : public TSystemEventSource {
public:
    bool Follows = true;
    bool Connected = true;
    int SleepReleases = 0;
    bool FollowsSleep() const override { return Follows; }
    bool IsConnected() const override { return Connected; }
    void SleepMayProceed() override { ++SleepReleases; }
};

// Notes the sounds played (file names without their folder).
class TRecordingSounds : public THubSoundPlayer {
public:
    QStringList Played;
    // Takes what follows the last slash: "sounds/new.wav" becomes "new.wav", and a name without a
    // slash stays whole.
    void Play(const QString& AFileName) override { Played << AFileName.section(QLatin1Char('/'), -1); }
};

// Notes the notifications shown ("name|title|body"); Fails makes every one fail.
class TRecordingNotifier : public TUserNotifier {
public:
    // Belongs to the test; while it is null, notifications are not recorded.
    QStringList* Shown = nullptr;
    bool Fails = false;
    void Present(const QString& AName, const QString& ATitle, const QString& ABody,
                 std::function<void()> AFailed) override
    {
        // A failing notification calls AFailed before Present returns and leaves nothing in Shown,
        // so the caller has to cope with the callback inside its own call.
        if (Fails)
            AFailed();
        else if (Shown)
            *Shown << AName + "|" + ATitle + "|" + ABody;
    }
};

// Notes every step; OnStep runs at each with its name.
class TRecordingParts : public THubParts {
public:
    QStringList* Steps = nullptr;
    std::function<void(const QString& AName)> OnStep;
    std::function<std::unique_ptr<THubLocationSensor>()> MakeSensor;

    void Created(const char* AName) override
    {
        // The name is stored before OnStep runs, so the callback finds its own step at the end of
        // the list.
        if (Steps)
            *Steps << QString::fromLatin1(AName);
        if (OnStep)
            OnStep(QString::fromLatin1(AName));
    }
    std::unique_ptr<THubLocationSensor> LocationSensor() override
    {
        // Without a factory of the test's own, the hub gets what the real parts would make.
        return MakeSensor ? MakeSensor() : THubParts::LocationSensor();
    }

    // Sounds and notifications go to these; the ticks are *Ticks when set.
    TRecordingSounds* Sounds = nullptr;
    QStringList* Notifications = nullptr;
    // Read anew at each call, so a test moves time forward by changing its variable.
    const qint64* Ticks = nullptr;
    TRecordingNotifier* LastNotifier = nullptr;  // the centre's, while it lives
    std::unique_ptr<TNotificationCenter> NotificationCenter() override
    {
        auto notifier = std::make_unique<TRecordingNotifier>();
        notifier->Shown = Notifications;
        // The plain pointer is taken before the notifier moves into the centre, which owns it from
        // then on.
        LastNotifier = notifier.get();
        return std::make_unique<TNotificationCenter>(std::move(notifier));
    }
    std::unique_ptr<THubSoundPlayer> SoundPlayer() override;
    // The hub's event source; Source points at it while the hub has it.
    TFakeEventSource* Source = nullptr;
    std::unique_ptr<TSystemEventSource> SystemEvents() override
    {
        auto source = std::make_unique<TFakeEventSource>();
        // Taken before the hub becomes the owner. It is not cleared when the hub goes, so a test
        // must not use it after that.
        Source = source.get();
        return source;
    }
    qint64 TickCount() const override { return Ticks ? *Ticks : THubParts::TickCount(); }
};

}  // namespace hubtest
