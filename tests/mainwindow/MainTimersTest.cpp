// The window's timers against the stand-in, its switches and command
// states, the resize refresh, the start after the login, the mask reload
// and the close.

#include "MainWindowFixture.h"

#include "QOR.Database.Base.h"
#include "QOR.Defines.Searches.TruckBig.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.About.h"
#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"
#include "QOR.Utils.Misc.h"
#include "Screenshot.h"
#include "qordatalist_view.h"
#include "qorexpender.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace mainwindowtest;

namespace {

class MainTimers : public TMainWindowTest {};

TEST_F(MainTimers, AccountAndStillLoggedInTimersReachTheDataService)
{
    // Both timers already run before the login, at 900000 ms, which is 15 minutes, and 360000 ms,
    // which is 6 minutes. They are checked first because start(30) below overwrites the interval.
    EXPECT_EQ(Main->AccountTimers().tmrUserCheck.interval(), 900000);
    EXPECT_EQ(Main->AccountTimers().tmrLogged.interval(), 360000);
    EXPECT_TRUE(Main->AccountTimers().tmrUserCheck.isActive());
    EXPECT_TRUE(Main->AccountTimers().tmrLogged.isActive());
    // No stored login: the account timer takes the login of this run.
    LoggedIn();
    // With 30 ms the tick comes almost at once instead of after 15 minutes.
    Main->AccountTimers().tmrUserCheck.start(30);
    ASSERT_TRUE(qortest::WaitFor([this] { return Hub->UserData().Name == QLatin1String("demo"); }));
    // Stopped before the other timer is shortened, or it would go on ticking every 30 ms through
    // the rest of the test.
    Main->AccountTimers().tmrUserCheck.stop();
    Main->AccountTimers().tmrLogged.start(30);
    ASSERT_TRUE(qortest::WaitFor([] { return !StandIn->Received(QStringLiteral("setstilllogged")).isEmpty(); }));
    // The call carries the bare login name.
    EXPECT_EQ(StandIn->Received(QStringLiteral("setstilllogged")), QByteArray("demo"));
}

TEST_F(MainTimers, SwitchesFlipTheHubAndAreStored)
{
    LoggedIn();
    // The start value is read, not assumed; the checks below ask for its opposite.
    const bool directCall = Hub->CanDirectCall;
    Main->findChild<QAction*>(QStringLiteral("acDirectCall"))->trigger();
    EXPECT_EQ(Hub->CanDirectCall, !directCall);
    EXPECT_EQ(Main->findChild<QAction*>(QStringLiteral("acDirectCall"))->property("on").toBool(), !directCall);
    Main->findChild<QAction*>(QStringLiteral("acSounds"))->trigger();
    // Read back into a fresh object, so that the comparison is with what was stored and not with
    // the hub's current properties.
    TProperties stored;
    Hub->PropertiesHandling()->GetProperties(stored, true);
    EXPECT_EQ(stored.DirectCallActive, !directCall);
    EXPECT_EQ(stored.SoundsActive, Hub->EnableSounds);

    // From here on the size of this list is a running count of dialogs: 1 after app notification
    // goes on, still 1 after it goes off, 2 after the e-mail warning.
    QStringList shown;
    TDialogService::TScopedAnswers answers([&shown](TMsgDlgType, const QString& AText, auto) {
        shown << AText;
        return QMessageBox::Ok;
    });
    // App notification without a mask that uses it: the notice, and it stays on.
    Main->findChild<QAction*>(QStringLiteral("acQORNotify"))->trigger();
    EXPECT_TRUE(Hub->NotifyTimers()->EnableAppNotify());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Sie haben die App Benachrichtung aktiviert")));
    Main->findChild<QAction*>(QStringLiteral("acQORNotify"))->trigger();
    EXPECT_FALSE(Hub->NotifyTimers()->EnableAppNotify());
    EXPECT_EQ(shown.size(), 1);

    // E-mail without a recipient: the warning and nothing changes.
    Hub->CurrentProperties().MailNotifyReciever.clear();
    // A copied icon keeps the cache key of its source. An equal key at the end therefore shows
    // that the refused switch still wears the icon it had, without comparing pixels.
    const QIcon before = Main->findChild<QAction*>(QStringLiteral("acEMailNotify"))->icon();
    Main->findChild<QAction*>(QStringLiteral("acEMailNotify"))->trigger();
    EXPECT_FALSE(Hub->NotifyTimers()->EnableMails());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], Hub->TranslationHandling()->GetMSG(161));
    EXPECT_EQ(Main->findChild<QAction*>(QStringLiteral("acEMailNotify"))->icon().cacheKey(), before.cacheKey());
}

// Each switch's button flips its own state only, shows it in a picture of
// its own and stores it.
TEST_F(MainTimers, EachSwitchShowsAndStoresItsOwnState)
{
    LoggedIn();
    // With a recipient the e-mail switch can go on; without one it is refused with a warning and
    // the flip below would fail.
    Hub->CurrentProperties().MailNotifyReciever = QStringLiteral("haendler@example.org");
    TDialogService::TScopedAnswers answers([](TMsgDlgType, const QString&, auto) { return QMessageBox::Ok; });
    // One row for each switch: the object name of its action, a reader for the live state in the
    // hub, and a pointer to the TProperties member that holds the stored state. The pointer to
    // member lets a single loop check four different flags.
    struct TSwitch {
        const char* Action;
        std::function<bool()> State;
        bool TProperties::*Stored;
    };
    const std::vector<TSwitch> switches = {
        {"acDirectCall", [this] { return Hub->CanDirectCall; }, &TProperties::DirectCallActive},
        {"acSounds", [this] { return Hub->EnableSounds; }, &TProperties::SoundsActive},
        {"acQORNotify", [this] { return Hub->NotifyTimers()->EnableAppNotify(); }, &TProperties::AppNotifyActive},
        {"acEMailNotify", [this] { return Hub->NotifyTimers()->EnableMails(); }, &TProperties::MailNotifyActive},
    };
    auto* bar = Main->findChild<QToolBar*>(QStringLiteral("ntMain"));
    auto action = [this](const TSwitch& ASwitch) { return Main->findChild<QAction*>(QString::fromLatin1(ASwitch.Action)); };
    // QIcon has no comparison by look, so the icon is drawn at a fixed size and compared as an
    // image, pixel by pixel.
    auto picture = [&action](const TSwitch& ASwitch) { return action(ASwitch)->icon().pixmap(QSize(26, 26)).toImage(); };
    std::vector<QImage> onPictures;
    // Two rounds for each switch: the first click leaves the start state and the second returns to
    // it. Both directions are covered whatever the start was, and the next switch finds this one
    // as it began.
    for (const TSwitch& flipped : switches)
        for (int round = 0; round < 2; ++round) {
            // Holds the states of all switches before the click, the clicked one included, so that
            // its indexes match those of the switches.
            std::vector<bool> others;
            for (const TSwitch& other : switches)
                others.push_back(other.State());
            const bool before = flipped.State();
            const QImage shownBefore = picture(flipped);
            // The click goes to the toolbar's button and not to trigger(), so the way from the
            // button to the action is tested too.
            QTest::mouseClick(bar->widgetForAction(action(flipped)), Qt::LeftButton);
            EXPECT_EQ(flipped.State(), !before) << flipped.Action;
            EXPECT_EQ(action(flipped)->property("on").toBool(), !before) << flipped.Action;
            EXPECT_NE(picture(flipped), shownBefore) << flipped.Action;
            TProperties stored;
            Hub->PropertiesHandling()->GetProperties(stored, true);
            EXPECT_EQ(stored.*flipped.Stored, !before) << flipped.Action;
            // The clicked switch is a reference into this same vector, so comparing addresses is
            // enough to leave it out.
            for (size_t i = 0; i < switches.size(); ++i)
                if (&switches[i] != &flipped) {
                    EXPECT_EQ(switches[i].State(), others[i]) << switches[i].Action << " after " << flipped.Action;
                }
            // One of the two rounds turns the switch on, so each switch adds one picture, in the
            // order of the switches.
            if (!before)
                onPictures.push_back(picture(flipped));
        }
    // Stops on a mismatch, because the messages below use the position of a picture as the index
    // of its switch.
    ASSERT_EQ(onPictures.size(), switches.size());
    for (size_t i = 0; i < onPictures.size(); ++i)
        for (size_t j = i + 1; j < onPictures.size(); ++j)
            EXPECT_NE(onPictures[i], onPictures[j]) << switches[i].Action << " looks like " << switches[j].Action;
}

TEST_F(MainTimers, CommandStatesFollowTheActiveLists)
{
    LoggedIn();
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exSearchMasks")));
    QTest::mouseClick(ClassLabel(maSearchMasks, seTruckBig), Qt::LeftButton);
    // The mask goes straight into the list and its row is chosen by index, so the states are then
    // brought up to date by a call.
    Main->MasksPage().Lists()[seTruckBig]->AddSearchEntry(MakeMask(3, QStringLiteral("LKW"), true));
    Main->MasksPage().Lists()[seTruckBig]->SetItemIndex(0);
    Main->ActionStates().Update();
    EXPECT_TRUE(Action("acMasksEdit")->isEnabled());
    // A selected mask is not enough for the extras, the class counts as well: seTruckBig allows
    // editing only, while sePKW below has the extras too.
    EXPECT_FALSE(Action("acMasksExtras")->isEnabled());
    QTest::mouseClick(ClassLabel(maSearchMasks, sePKW), Qt::LeftButton);
    Main->MasksPage().Lists()[sePKW]->AddSearchEntry(MakeMask(4, QStringLiteral("PKW"), true));
    Main->MasksPage().Lists()[sePKW]->SetItemIndex(0);
    Main->ActionStates().Update();
    EXPECT_TRUE(Action("acMasksExtras")->isEnabled());

    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    Main->ActionStates().Update();
    // Deleting all depends on rows, DAT on the class. On the empty sePKW list only DAT is enabled,
    // and one added car enables both.
    EXPECT_FALSE(Action("acVehiclesDeleteAll")->isEnabled());
    EXPECT_TRUE(Action("acVehiclesDAT")->isEnabled());
    std::vector<std::unique_ptr<TDataEntry>> cars;
    cars.push_back(MakeCar(1));
    Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
    Main->ActionStates().Update();
    EXPECT_TRUE(Action("acVehiclesDeleteAll")->isEnabled());
    QTest::mouseClick(ClassLabel(maVehicles, seBike), Qt::LeftButton);
    // No update is called after this click: changing the class has to refresh the states by
    // itself.
    EXPECT_FALSE(Action("acVehiclesDAT")->isEnabled());

    // The parked-offer refresh waits a minute after a check.
    Main->ParkingWatch->LastParkingCheck = TMainParkingWatch::Tick();
    Main->ActionStates().Update();
    EXPECT_FALSE(Action("acParkingPlaceRefresh")->isEnabled());
    // Moving the last check 60000 ms back puts the minute behind the test without sleeping through
    // it.
    Main->ParkingWatch->LastParkingCheck = TMainParkingWatch::Tick() - 60000;
    Main->ActionStates().Update();
    EXPECT_TRUE(Action("acParkingPlaceRefresh")->isEnabled());

    // Nothing else changes when the minute is over: the refresh comes back
    // by itself.
    Main->ParkingWatch->LastParkingCheck = TMainParkingWatch::Tick() - 60000 + 300;
    Main->ActionStates().Update();
    EXPECT_FALSE(Action("acParkingPlaceRefresh")->isEnabled());
    EXPECT_TRUE(qortest::WaitFor([this] { return Action("acParkingPlaceRefresh")->isEnabled(); }));
}

TEST_F(MainTimers, CommandsThatCannotActAreDrawnDisabledAndFollowTheList)
{
    LoggedIn();
    // Whatever a command asks is answered with Yes, so that the delete-all click at the end of
    // each round can empty the list.
    TDialogService::TScopedAnswers answers([](TMsgDlgType, const QString&, auto) { return QMessageBox::Yes; });
    // Offers go in through the hub's list and are looked at in the visible one. The buttons are
    // grouped by what they need: a selected row, or just any rows.
    struct TPage {
        TQORExpander* Expander;
        THubList* Hub;
        TQORDataList* List;
        std::vector<const char*> NeedSelection, NeedRows;
        const char* DeleteAll;
    };
    const TPage pages[] = {
        {Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")), Main->HubView().CarsList(sePKW), Main->VehiclesPage().Lists()[sePKW],
         {"tbVehiclesOpenHP", "tbVehiclesMakeCall", "tbVehiclesPark", "tbVehiclesDelete", "tbVehiclesExtras"},
         {"tbVehiclesParkAll", "tbVehiclesDeleteAll"}, "tbVehiclesDeleteAll"},
        {Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")), Main->HubView().ParkingList(sePKW), Main->ParkingPage().Lists()[sePKW],
         {"tbParkingPlaceOpenHP", "tbParkingPlaceMakeCall", "tbParkingPlaceDelete", "tbParkingPlaceExtras"},
         {"tbParkingPlaceDeleteAll"}, "tbParkingPlaceDeleteAll"},
    };
    auto button = [this](const char* AName) {
        auto* found = Main->findChild<QToolButton*>(QString::fromLatin1(AName));
        EXPECT_NE(found, nullptr) << AName;
        return found;
    };
    // No timer runs the states: handling the events at hand must be enough.
    auto expectStates = [&](const TPage& APage, bool ARows, bool ASelected, const char* AWhen) {
        QCoreApplication::processEvents();
        for (const char* name : APage.NeedSelection)
            EXPECT_EQ(button(name)->isEnabled(), ASelected) << name << " " << AWhen;
        for (const char* name : APage.NeedRows)
            EXPECT_EQ(button(name)->isEnabled(), ARows) << name << " " << AWhen;
    };
    for (const TPage& page : pages) {
        ClickHeader(page.Expander);
        expectStates(page, false, false, "on the empty list");
        // Taken while the button is known to be disabled, and compared with the same button once a
        // row is selected.
        const QImage disabledLook = button(page.NeedSelection[0])->grab().toImage();

        std::vector<std::unique_ptr<TDataEntry>> cars;
        cars.push_back(MakeCar(1));
        cars.push_back(MakeCar(2));
        page.Hub->AddOffers(std::move(cars));
        // This state tells the two groups apart: commands for all rows are enabled, commands for
        // the chosen row are not yet.
        expectStates(page, true, false, "with rows and none selected");

        QListView* view = page.List->View();
        ASSERT_NE(view, nullptr);
        const QRect row = view->visualRect(view->model()->index(0, 0));
        // visualRect gives viewport coordinates, so the click goes to the viewport: in the middle
        // of the row across, and 30 px below its top edge.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(row.center().x(), row.top() + 30));
        expectStates(page, true, true, "with a selected row");
        EXPECT_NE(button(page.NeedSelection[0])->grab().toImage(), disabledLook)
            << "a command that cannot act looks like one that can";

        QTest::mouseClick(button(page.DeleteAll), Qt::LeftButton);
        // Stops here if rows are left, since the states expected below hold for an empty list
        // only.
        ASSERT_EQ(page.List->RowCount(), 0);
        expectStates(page, false, false, "after all rows went");
    }
}

TEST_F(MainTimers, DoubleClickRunsTheChosenCommand)
{
    LoggedIn();
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    std::vector<std::unique_ptr<TDataEntry>> cars;
    cars.push_back(MakeCar(1));
    Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
    // The commands need a selected row, so one is chosen and the states are updated before the
    // first double click.
    Main->VehiclesPage().Lists()[sePKW]->SetItemIndex(0);
    Main->ActionStates().Update();
    QStringList run;
    // These connections run beside whatever the actions do themselves and note which of the four
    // was triggered.
    for (QAction* action : {Action("acVehiclesOpenHP"), Action("acVehiclesMakeCall"), Action("acVehiclesPark"),
                            Action("acVehiclesDelete")})
        QObject::connect(action, &QAction::triggered, [&run, action] { run << action->objectName(); });
    const std::pair<int, const char*> cases[] = {{0, "acVehiclesOpenHP"}, {2, "acVehiclesMakeCall"},
                                                 {3, "acVehiclesPark"},   {4, "acVehiclesDelete"},
                                                 {5, ""}};
    for (const auto& [setting, command] : cases) {
        run.clear();
        Hub->CurrentProperties().CarsDblClickAction = setting;
        // The list's event is called directly: the test is about which command the setting picks,
        // not about recognising a double click.
        Main->VehiclesPage().Lists()[sePKW]->Events.OnDblClick();
        // Joining the names also catches a second command that runs alongside: setting 2 must give
        // acVehiclesMakeCall and nothing more.
        EXPECT_EQ(run.join(QString()), QString::fromLatin1(command)) << setting;
    }
}

TEST_F(MainTimers, ListTypeSwitchesThePresentationOnce)
{
    LoggedIn();
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    QTest::mouseClick(Main->findChild<QToolButton*>(QStringLiteral("tbVehiclesListTypeTable")), Qt::LeftButton);
    EXPECT_EQ(Main->VehiclesPage().Lists()[sePKW]->ViewMode(), vmQORTable);
    // The search field belongs to the card presentation; it goes while the table is shown and
    // returns with vmQOR.
    EXPECT_FALSE(Main->findChild<QLineEdit*>(QStringLiteral("seVehiclesSearch"))->isVisible());
    // Kept for comparison: choosing the type that is already on must leave this table in place and
    // not build another.
    auto* table = Main->VehiclesPage().Lists()[sePKW]->TableView();
    QTest::mouseClick(Main->findChild<QToolButton*>(QStringLiteral("tbVehiclesListTypeTable")), Qt::LeftButton);
    EXPECT_EQ(Main->VehiclesPage().Lists()[sePKW]->TableView(), table);
    QTest::mouseClick(Main->findChild<QToolButton*>(QStringLiteral("tbVehiclesListTypeQOR")), Qt::LeftButton);
    EXPECT_EQ(Main->VehiclesPage().Lists()[sePKW]->ViewMode(), vmQOR);
    EXPECT_TRUE(Main->findChild<QLineEdit*>(QStringLiteral("seVehiclesSearch"))->isVisible());
    // No Enter follows the typed letters, so the text has to reach the list while typing.
    QTest::keyClicks(Main->findChild<QLineEdit*>(QStringLiteral("seVehiclesSearch")), QStringLiteral("golf"));
    EXPECT_EQ(Main->VehiclesPage().Lists()[sePKW]->SearchText(), QStringLiteral("golf"));
}

TEST_F(MainTimers, ResizingRefreshesTheLayoutOnceWithinTheMinimum)
{
    LoggedIn();
    int refreshes = 0;
    Main->OnAfterResize = [&refreshes] { ++refreshes; };
    // A refresh the showing started has come.
    ASSERT_TRUE(qortest::PassTimersOf(Main->ResizeDelayMs));
    // Counting starts here, or a refresh caused by showing the window would be added to that of
    // the burst.
    refreshes = 0;
    // Ten sizes from 1000 x 650 to 1180 x 695, all above the minimum, set without going back to
    // the event loop. The delay has to fold them into one refresh.
    for (int i = 0; i < 10; ++i)
        Main->resize(1000 + 20 * i, 650 + 5 * i);
    EXPECT_TRUE(qortest::WaitFor([&refreshes] { return refreshes > 0; }));
    // Any refresh a later resize of the burst started has come too.
    ASSERT_TRUE(qortest::PassTimersOf(Main->ResizeDelayMs));
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(Main->minimumSize(), QSize(850, 600));
    // Too small in both directions, so the window must be held at 850 x 600 or more.
    Main->resize(400, 300);
    EXPECT_GE(Main->width(), 850);
    EXPECT_GE(Main->height(), 600);

    // The hub's layout: a narrow window gets the small menu.
    Main->HubView().ApplyResizeLayout({true, THubResizeLayout::pnShow, 300});
    EXPECT_TRUE(SideMenu().Small());
    EXPECT_FALSE(Main->findChild<QWidget*>(QStringLiteral("pCarsRight"))->isHidden());
    EXPECT_EQ(Main->findChild<QWidget*>(QStringLiteral("pCarsRight"))->width(), 300);
    Main->HubView().ApplyResizeLayout({false, THubResizeLayout::pnHide, 12});
    EXPECT_FALSE(SideMenu().Small());
    EXPECT_TRUE(Main->findChild<QWidget*>(QStringLiteral("pCarsRight"))->isHidden());
}

TEST_F(MainTimers, StartRunsOnceAfterTheFirstLogin)
{
    int starts = 0;
    // A counter takes the place of the start's work, and it is set before the login that brings
    // the start about.
    Main->StartView().OnStartup = [&starts] { ++starts; };
    // A child of a hidden window is not visible either, so a main window that is not shown is
    // accepted too.
    EXPECT_TRUE(Main->findChild<QWidget*>(QStringLiteral("lLogin"))->isVisible() || !Main->isVisible());
    EXPECT_FALSE(Main->findChild<QWidget*>(QStringLiteral("lBase"))->isEnabled() && Main->findChild<QWidget*>(QStringLiteral("lLogin"))->isVisible());
    LoggedIn();
    EXPECT_FALSE(Main->findChild<QWidget*>(QStringLiteral("lLogin"))->isVisible());
    EXPECT_EQ(Main->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("QOR Plus\n") + TMiscUtils::GetLocalVersion(false));
    // A second login with other data, after the first has gone through. It must neither plan
    // another start nor replace the login of this run, which stays demo.
    Main->HubView().DoInitCreate(QStringLiteral("other"), QStringLiteral("secret"));
    EXPECT_TRUE(qortest::WaitFor([&starts] { return starts > 0; }));
    // A start the second call would have planned has had its time.
    ASSERT_TRUE(qortest::PassTimersOf(Main->StartView().StartDelayMs));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(Main->StartView().RunLogin().first, QStringLiteral("demo"));
}

TEST_F(MainTimers, MaskReloadFillsTheClassReversedAndFlagsThatClass)
{
    LoggedIn();
    TDBHandling& db = *Hub->DBHandling();
    // Stored in the order A, B, C, so the reversed list has to begin with C.
    for (const char* name : {"A", "B", "C"}) {
        TTruckBigSearchEntry mask;
        mask.SetName(QString::fromLatin1(name));
        ASSERT_TRUE(db.AddSearchEntry(mask));
    }
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exSearchMasks")));
    QTest::mouseClick(ClassLabel(maSearchMasks, seTruckBig), Qt::LeftButton);
    // With -1 no class is named, and the list of the class chosen by the click above gets its
    // masks.
    Main->StartView().DoReloadMasks(-1);
    TQORDataList& list = *Main->MasksPage().Lists()[seTruckBig];
    ASSERT_EQ(list.RowCount(), 3);
    QStringList names;
    for (int i = 0; i < list.Items().Count(); ++i)
        names << list.Items().Row(i)->fSearchesData->Name();
    EXPECT_EQ(names, (QStringList{"C", "B", "A"}));
    // 99 is no class: the call must leave the three rows as they are.
    Main->StartView().DoReloadMasks(99);
    EXPECT_EQ(list.RowCount(), 3);

    // The engine is told about the class reloaded, not the list shown.
    EXPECT_EQ(TMasksPage::ReloadStopMode(sePKW), smPKW);
    EXPECT_EQ(TMasksPage::ReloadStopMode(seBike), smOther);
    EXPECT_EQ(TMasksPage::ReloadStopMode(seTruckBig), smOther);
    EXPECT_EQ(TMasksPage::ReloadStopMode(8), smAll);
    EXPECT_EQ(TMasksPage::ReloadStopMode(-1), smAll);
}

TEST_F(MainTimers, CloseAsksOnceAndANoKeepsEverythingRunning)
{
    LoggedIn();
    int asked = 0;
    // The callback holds a reference to this variable, so assigning Yes later changes the answer
    // without a new callback.
    QMessageBox::StandardButton reply = QMessageBox::No;
    TDialogService::TScopedAnswers answers([&](TMsgDlgType, const QString&, auto) {
        ++asked;
        return reply;
    });
    // close() returns false when the window refuses the close event, which is what a No must lead
    // to.
    EXPECT_FALSE(Main->close());
    EXPECT_EQ(asked, 1);
    // A refused close must leave no trace of a shut-down: the account timer still runs and nothing
    // is in progress.
    EXPECT_TRUE(Main->AccountTimers().tmrUserCheck.isActive());
    EXPECT_FALSE(Main->StartView().Shutdown().InProgress());

    reply = QMessageBox::Yes;
    EXPECT_TRUE(Main->close());
    EXPECT_EQ(asked, 2);
    // Both hold together: a shut-down that has become ready to close still counts as in progress.
    EXPECT_TRUE(Main->StartView().Shutdown().ReadyToClose());
    EXPECT_TRUE(Main->StartView().Shutdown().InProgress());
    EXPECT_FALSE(Main->AccountTimers().tmrUserCheck.isActive());
    EXPECT_TRUE(Hub->IsShuttingDown());
    // A later request does not ask again.
    QCloseEvent again;
    // Sent directly, so that the handler is reached whatever state the closed window is in. The
    // count has to stay at 2.
    QCoreApplication::sendEvent(Main.get(), &again);
    EXPECT_EQ(asked, 2);
}

TEST_F(MainTimers, ForcedCloseAsksNothing)
{
    LoggedIn();
    int asked = 0;
    TDialogService::TScopedAnswers answers([&](TMsgDlgType, const QString&, auto) {
        ++asked;
        // If the question came after all, No would keep the window open, and both checks below
        // would fail.
        return QMessageBox::No;
    });
    Hub->SetForcedClose(true);
    EXPECT_TRUE(Main->close());
    EXPECT_EQ(asked, 0);
}

TEST(AboutWindow, ShowsTheVersionLineAndIsGoneAfterClosing)
{
    QString version;
    // Show comes back only after the window is closed, so the look at it is planned beforehand;
    // the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&version] {
        auto* about = dynamic_cast<TFormAbout*>(QApplication::activeModalWidget());
        ASSERT_NE(about, nullptr);
        version = about->lblVersion->text();
        qortest::Screenshot(*about, QStringLiteral("about"));
        // Ends the dialog, which lets Show return to the test.
        about->accept();
    });
    TFormAbout::Show();
    EXPECT_EQ(version, QStringLiteral("Version: ") + TMiscUtils::GetLocalVersion(false));
    // topLevelWidgets also lists hidden windows, so a window that was merely hidden would be found
    // here.
    const auto windows = QApplication::topLevelWidgets();
    EXPECT_TRUE(std::none_of(windows.begin(), windows.end(),
                             [](QWidget* AWindow) { return dynamic_cast<TFormAbout*>(AWindow) != nullptr; }));
}

}  // namespace

namespace {

TEST_F(MainTimers, PopupsOfferTheirEntriesWithoutBlockingTheWindow)
{
    LoggedIn();
    std::vector<TSearchEntryType> asked;
    // Only notes the class that was asked for.
    Main->Frame().OnNewMask = [&asked](TSearchEntryType AType) { asked.push_back(AType); };
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exSearchMasks")));
    Action("acMasksNew")->trigger();
    // The menu is open although trigger() has returned, so it did not wait for a choice.
    ASSERT_TRUE(Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->isVisible());
    const QList<QAction*> classes = Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->actions();
    ASSERT_EQ(classes.size(), 8);
    EXPECT_EQ(classes[2]->text(), QStringLiteral("Transporter bis 7.5t"));
    // The position in the menu decides the class: the third entry has to ask for seTruckSmall.
    classes[2]->trigger();
    EXPECT_EQ(asked, std::vector<TSearchEntryType>{seTruckSmall});
    // Triggering an entry from code does not close the menu as a click would, so it is closed by
    // hand before the next one opens.
    Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->close();

    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    // Enabled by hand, because the extras need a selected car and none is chosen here.
    Action("acVehiclesExtras")->setEnabled(true);
    Action("acVehiclesExtras")->trigger();
    EXPECT_TRUE(Main->findChild<QMenu*>(QStringLiteral("popVehiclesExtras"))->isVisible());
    QStringList entries;
    for (QAction* entry : Main->findChild<QMenu*>(QStringLiteral("popVehiclesExtras"))->actions())
        entries << entry->text();
    EXPECT_EQ(entries, (QStringList{"Kaufbestätigung senden", "DAT Gebrauchtfahrzeugwert"}));
    Main->findChild<QMenu*>(QStringLiteral("popVehiclesExtras"))->close();
}

}  // namespace
