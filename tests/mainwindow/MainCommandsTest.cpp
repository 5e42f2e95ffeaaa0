// The commands of the offers, parking and mask lists, driven through the
// lists' context menus and keys, against the hub's own database.

#include "MainWindowFixture.h"

#include "../engine/EngineMasks.h"

#include "QOR.Data.Handling.h"
#include "QOR.Data.Utils.Reload.h"
#include "QOR.Database.Base.h"
#include "QOR.Database.Schema.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.GUI.Forms.Report.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.Hub.DirectCall.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"
#include "QOR.OSX.GUI.Forms.Masks.Bike.New.h"
#include "QOR.OSX.GUI.Forms.Masks.Camper.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.New.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.Services.Config.h"
#include "QOR.System.FileCache.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "qordatalist_view.h"
#include "qorexpender.h"
#include "QOR.OSX.GUI.Forms.Main.ParkingWatch.h"

#include <QElapsedTimer>

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QMenu>
#include <QTest>

using namespace mainwindowtest;

namespace {

// Commands of the offers, parking and mask lists are run as menu entries, keys or clicks on a
// logged-in main window, and their effect is checked in the lists, in the hub's database and file
// cache, and in the dialogs they raise. ShowCars fills an offers list, Answer stands in for the
// message dialogs and notes them in Asked, Pick or Key gives the command, and Parked reads back
// what was stored. Tests of stored data look past the lists on purpose, some of them through a
// newly built hub. The mask search test also runs the real engine against a local feed.
struct TAsked {
    TMsgDlgType Type;
    QString Text;
};

class MainCommands : public TMainWindowTest {
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        LoggedIn();
        // Keeps the waits after a key press short. It comes last because it needs the window.
        Main->PageServices->RowJobDelayMs = 5;
    }

    // Answers every question with AAnswer and keeps what was asked.
    std::unique_ptr<TDialogService::TScopedAnswers> Answer(QMessageBox::StandardButton AAnswer)
    {
        // The caller has to keep the returned object: the answers end with it. It writes to Asked
        // through this, so it must not outlive the test.
        return std::make_unique<TDialogService::TScopedAnswers>(
            [this, AAnswer](TMsgDlgType AType, const QString& AText, QMessageBox::StandardButtons AButtons) {
                Asked.push_back({AType, AText});
                // A dialog that does not offer AAnswer gets Ok instead. So Answer(Yes) confirms a
                // question and also dismisses a plain warning that follows it.
                return AButtons.testFlag(AAnswer) ? AAnswer : QMessageBox::Ok;
            });
    }

    TQORDataList* ShowCars(TSearchEntryType AType, int ACount)
    {
        Main->Navigation().ClassButtonClick(maVehicles, AType);
        TQORDataList* list = Main->VehiclesPage().Lists()[AType];
        // Each offer goes in on top, so counting down leaves row i holding offer i: with three
        // offers 2, 1 and 0 are added, and row 0 is offer 0. Rows already in the list stay, so a
        // second call for the same class adds to them.
        for (int i = ACount - 1; i >= 0; --i)
            list->AddDataEntry(Offer(AType, i), dmCars, true);
        return list;
    }

    static std::unique_ptr<TDataEntry> Offer(TSearchEntryType AType, int AIndex)
    {
        std::unique_ptr<TDataEntry> car = MakeCar(AIndex);
        // A passenger car already has the right type. For the other classes an entry of their own
        // type is made, and only the fields copied below are taken from the car.
        if (AType == sePKW)
            return car;
        std::unique_ptr<TDataEntry> offer = NewOfferOfClass(AType);
        // The class number goes in front: bike 1 is "7-1", small truck 0 is "2-0". Passenger cars
        // keep the plain "car0".
        offer->IntID = QStringLiteral("%1-%2").arg(int(AType)).arg(AIndex);
        offer->CarLabel = car->CarLabel;
        offer->Costs = car->Costs;
        offer->fMarketplace = car->fMarketplace;
        offer->Telephone = car->Telephone;
        return offer;
    }

    // Runs the entry of the list's context menu, as the user picks it.
    static void Key(TQORDataList* AList, int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
    {
        // The key goes to the view, so the list must have one. A failure here ends this helper
        // only, not the test that called it.
        ASSERT_TRUE(AList->View());
        QTest::keyClick(AList->View(), Qt::Key(AKey), AModifiers);
    }

    template <class T>
    static QStringList Parked(TDBHandling& ADB)
    {
        // Reads the database, not the list on the page. T has to be the entry type of the class
        // asked for, and the IDs come in the database's order.
        TObjectList<T> entries;
        ADB.GetParkingEntries(entries, -1, QString(), QString());
        QStringList ids;
        for (const auto& entry : entries)
            ids << entry->IntID;
        return ids;
    }

    // Held in the order in which the dialogs came. Answer does not empty it, so a test clears it
    // before counting the dialogs of a later step.
    std::vector<TAsked> Asked;
};

TEST_F(MainCommands, ParkingFromTheMenuStoresTheOfferForTheNextRun)
{
    TQORDataList* cars = ShowCars(sePKW, 3);
    cars->SetItemIndex(1);
    // These bytes give the offer a picture, which is looked for below in the file cache as
    // car1.dat.
    cars->Items().Row(1)->fCarsData->Picture() = QByteArray("JPEG-Bild");
    Pick(cars, "acVehiclesPark");

    EXPECT_EQ(cars->RowCount(), 2);
    // Only the number in front is compared; the words after it do not matter here.
    EXPECT_EQ(Main->findChild<QLabel*>(QStringLiteral("lblCarsCount"))->text().split(' ').first(), QStringLiteral("2"));
    TQORDataList* parking = Main->ParkingPage().Lists()[sePKW];
    ASSERT_EQ(parking->RowCount(), 1);
    EXPECT_EQ(parking->Items().Row(0)->fCarsData->IntID, QStringLiteral("car1"));
    EXPECT_TRUE(parking->Items().Row(0)->fCarsData->IsParked);
    EXPECT_TRUE(Hub->FileCache()->Exists(QStringLiteral("car1.dat")));

    // Shift+Return on the selected row parks it too, after the list's click.
    cars->SetItemIndex(0);
    Key(cars, Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_TRUE(qortest::WaitFor([&] { return parking->RowCount() == 2; }));
    // The offer parked last stands on top.
    EXPECT_EQ(parking->Items().Row(0)->fCarsData->IntID, QStringLiteral("car0"));

    // The window goes first because it works on this hub. The new hub then knows only what was
    // written to the database, so the check cannot be met by data still in memory.
    Main.reset();
    Hub->UnloadData();
    Hub = std::make_unique<TDMMain>();
    QStringList parked = Parked<TKFZDataEntry>(*Hub->DBHandling());
    // Sorted because the order of the stored rows is not what is tested.
    parked.sort();
    EXPECT_EQ(parked, QStringList({QStringLiteral("car0"), QStringLiteral("car1")}));
}

TEST_F(MainCommands, AnOfferTheDatabaseRefusesStaysWhereItIs)
{
    TQORDataList* cars = ShowCars(sePKW, 2);
    // The trigger makes every insert into the table of passenger cars fail, while the table can
    // still be read.
    Hub->DBHandling()->DB->Query(
        QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "%1" BEGIN SELECT RAISE(ABORT, 'voll'); END;)")
            .arg(OfferTable(sePKW)));
    // If the trigger had not been created, parking would simply succeed and the test would not
    // reach the refusal.
    ASSERT_TRUE(Hub->DBHandling()->DB->LastError().isEmpty());
    const auto answers = Answer(QMessageBox::Ok);
    cars->SetItemIndex(0);
    Pick(cars, "acVehiclesPark");
    EXPECT_EQ(cars->RowCount(), 2);
    EXPECT_EQ(Main->ParkingPage().Lists()[sePKW]->RowCount(), 0);
    // Exactly one error message, and no row lost from the offers or added to the parking place.
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Type, TMsgDlgType::mtError);
}

TEST_F(MainCommands, ParkAllStopsAtTheCapacityOfTheParkingPlace)
{
    // The limit counts all classes together: 95 bikes are parked, then trucks are added. Five
    // would make 100 and are refused, four make 99 and are taken, so the total has to stay below
    // the limit.
    Hub->CurrentProperties().SetMaxCarsParking(100);
    std::vector<std::unique_ptr<TDataEntry>> parked;
    for (int i = 0; i < 95; ++i)
        parked.push_back(Offer(seBike, 100 + i));
    Main->ParkingPage().Lists()[seBike]->AddDataEntries(std::move(parked), dmCars);

    struct TCase {
        int Rows;
        bool Parks;
    };
    for (const TCase& c : {TCase{5, false}, TCase{4, true}}) {
        SCOPED_TRACE(c.Rows);
        Asked.clear();
        TQORDataList* cars = ShowCars(seTruckSmall, c.Rows);
        const auto answers = Answer(QMessageBox::Yes);
        Pick(cars, "acVehiclesParkAll");
        TQORDataList* target = Main->ParkingPage().Lists()[seTruckSmall];
        if (!c.Parks) {
            // First the question whether to park all, then the warning about the limit.
            ASSERT_EQ(Asked.size(), 2u);
            EXPECT_EQ(Asked[1].Type, TMsgDlgType::mtWarning);
            // The wording is compared only if the translation has this message; without it, the
            // type of the dialog has to do.
            if (const QString limit = Hub->TranslationHandling()->GetMSG(122); !limit.isEmpty()) {
                EXPECT_EQ(Asked[1].Text, limit);
            }
            EXPECT_EQ(target->RowCount(), 0);
            EXPECT_EQ(cars->RowCount(), c.Rows);
            // The refused offers are still in the list, and ShowCars would add the next four to
            // them, making nine.
            cars->ClearAll();
            continue;
        }
        EXPECT_EQ(Asked.size(), 1u);
        EXPECT_EQ(cars->RowCount(), 0);
        ASSERT_EQ(target->RowCount(), c.Rows);
        // The first offer on top, each marked parked.
        for (int i = 0; i < c.Rows; ++i) {
            EXPECT_EQ(target->Items().Row(i)->fCarsData->IntID, QStringLiteral("2-%1").arg(i));
            EXPECT_TRUE(target->Items().Row(i)->fCarsData->IsParked);
        }
        // The database must hold them as well, read with the entry type of small trucks.
        EXPECT_EQ(Parked<TTruckSmallDataEntry>(*Hub->DBHandling()).size(), c.Rows);
    }
}

TEST_F(MainCommands, DeletingFollowsTheRuleOfTheClass)
{
    // Trucks lose their database row; passenger cars and vans keep it as a
    // seen marker. The offers list of passenger cars keeps its rows on delete all.
    struct TCase {
        TSearchEntryType Type;
        bool KeepsOnDelete;
        bool KeepsOnDeleteAll;
    };
    for (const TCase& c : {TCase{sePKW, true, true}, TCase{seTruckSmall, true, true}, TCase{seTruckBig, false, false}}) {
        SCOPED_TRACE(int(c.Type));
        TQORDataList* cars = ShowCars(c.Type, 3);
        TDBHandling& db = *Hub->DBHandling();
        for (int i = 0; i < 3; ++i) {
            TDataEntry& offer = *cars->Items().Row(i)->fCarsData;
            int id = 0;
            // The visitor gets the offer as its concrete type, which the typed database call
            // needs. Types that cannot be stored are left out at compile time and keep the ID 0.
            VisitOffer(std::as_const(offer), [&](const auto& AEntry) {
                if constexpr (TStoredOffer<std::decay_t<decltype(AEntry)>>)
                    db.AddDataEntry(AEntry, id);
            });
            // Ties the row in the list to the stored one, as if the offer had been written by the
            // program itself.
            offer.ID = id;
        }
        // Noted before the command, since the row is gone afterwards.
        const QString first = cars->Items().Row(0)->fCarsData->IntID;
        cars->SetItemIndex(0);
        Pick(cars, "acVehiclesDelete");
        EXPECT_EQ(cars->RowCount(), 2);
        EXPECT_EQ(db.EntryAlreadyExists(first, c.Type), c.KeepsOnDelete);

        // Two rows are left after the single delete, so row 1 is the last of them, the third offer
        // of the start.
        const QString last = cars->Items().Row(1)->fCarsData->IntID;
        const auto answers = Answer(QMessageBox::Yes);
        Pick(cars, "acVehiclesDeleteAll");
        EXPECT_EQ(cars->RowCount(), 0);
        EXPECT_EQ(db.EntryAlreadyExists(last, c.Type), c.KeepsOnDeleteAll);
    }
    // A van offers list does lose them on delete all when it is not cars.
}

TEST_F(MainCommands, TheRemoveKeyOfTheParkingPlaceUnparksAndCounts)
{
    TQORDataList* cars = ShowCars(sePKW, 5);
    const auto answers = Answer(QMessageBox::Yes);
    Pick(cars, "acVehiclesParkAll");
    // The parking list has to be on show, since the key below goes to its view.
    Main->Navigation().ClassButtonClick(maParkingPlace, sePKW);
    TQORDataList* parking = Main->ParkingPage().Lists()[sePKW];
    ASSERT_EQ(parking->RowCount(), 5);
    // These offers have no picture of their own, so the file is put there by hand; otherwise its
    // absence after the delete would prove nothing.
    Hub->FileCache()->AddToCache(QStringLiteral("car2.dat"), QByteArray("JPEG-Bild"), 0);

    // Parking all keeps the order, so row 2 is car2, the offer whose file was just added.
    parking->SetItemIndex(2);
    Key(parking, Qt::Key_Delete);
    ASSERT_TRUE(qortest::WaitFor([&] { return parking->RowCount() == 4; }));
    EXPECT_EQ(Main->findChild<QLabel*>(QStringLiteral("lblParkingCount"))->text().split(' ').first(), QStringLiteral("4"));
    EXPECT_FALSE(Hub->FileCache()->Exists(QStringLiteral("car2.dat")));
    EXPECT_FALSE(Parked<TKFZDataEntry>(*Hub->DBHandling()).contains(QStringLiteral("car2")));

    // Delete all asks with "no" as the default and removes every parked row.
    Asked.clear();
    Pick(parking, "acParkingPlaceDeleteAll");
    EXPECT_EQ(parking->RowCount(), 0);
    // The Yes given at the start of the test is still in force for this question.
    EXPECT_TRUE(Parked<TKFZDataEntry>(*Hub->DBHandling()).isEmpty());
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Type, TMsgDlgType::mtConfirmation);
}

TEST_F(MainCommands, AParkedRowCommentsAndPrintsFromItsButtons)
{
    TQORDataList* cars = ShowCars(sePKW, 1);
    cars->SetItemIndex(0);
    Pick(cars, "acVehiclesPark");
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")));
    TQORDataList* parking = Main->ParkingPage().Lists()[sePKW];
    ASSERT_EQ(parking->RowCount(), 1);
    QListView* view = parking->View();
    ASSERT_NE(view, nullptr);
    const QRect row = view->visualRect(view->model()->index(0, 0));
    // The row's buttons stand from its right edge: delete, comment, print.
    auto button = [&](int AFromRight) {
        // AFromRight is the distance of a button's left edge from the right edge of the viewport,
        // and 12 more in both directions lands inside it. With a row starting at 0 in a viewport
        // 400 wide, button(80) clicks at x 332 and button(55) at 357, both 82 below the row's top.
        return QPoint(row.left() + view->viewport()->width() - AFromRight + 12, row.top() + 70 + 12);
    };

    QSignalSpy printed(Action("acParkingPlacePrint"), &QAction::triggered);
    // With nothing selected beforehand, the index 0 found after the click can only come from the
    // click itself.
    parking->SetItemIndex(-1);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button(80));
    EXPECT_EQ(printed.count(), 1);
    EXPECT_EQ(parking->ItemIndex(), 0) << "printing acts on the clicked row";

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button(55));
    QDialog* dialog = nullptr;
    // The click returns while the dialog is open, so the test can find it by name and fill it in
    // without a timer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (dialog = Main->findChild<QDialog*>(QStringLiteral("dlgParkingComment"))) != nullptr; }, qortest::WaitLimitMs));
    auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("memComment"));
    ASSERT_NE(memo, nullptr);
    QTest::keyClicks(memo, QStringLiteral("Rueckruf ab 17 Uhr"));
    QTest::mouseClick(dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    // Joined with a bar, so a comment split into two entries or an extra entry would not match.
    EXPECT_EQ(parking->Items().Row(0)->fCarsData->Comments.join(QLatin1Char('|')),
              QStringLiteral("Rueckruf ab 17 Uhr"));
    // The row in memory is not enough: the comment must have reached the database too.
    TObjectList<TKFZDataEntry> stored;
    Hub->DBHandling()->GetParkingEntries(stored, -1, QString(), QString());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->Comments.join(QLatin1Char('|')), QStringLiteral("Rueckruf ab 17 Uhr"));
}

TEST_F(MainCommands, TheParkingMenuHasThePriceHistoryAndTheCleanUps)
{
    TQORDataList* cars = ShowCars(sePKW, 3);
    const auto answers = Answer(QMessageBox::Yes);
    Pick(cars, "acVehiclesParkAll");
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")));
    TQORDataList* parking = Main->ParkingPage().Lists()[sePKW];
    ASSERT_EQ(parking->RowCount(), 3);

    QStringList entries;
    for (QAction* action : parking->PopupMenu->actions())
        if (!action->isSeparator())
            entries << action->objectName();
    auto before = [&](const char* AFirst, const char* ASecond) {
        const qsizetype first = entries.indexOf(QString::fromLatin1(AFirst));
        // A missing entry has the index -1 and fails on either side: the first must be at least 0,
        // and no such index is below -1.
        return first >= 0 && first < entries.indexOf(QString::fromLatin1(ASecond));
    };
    EXPECT_TRUE(before("acParkingPlaceShowPriceHistory", "acParkingPlacePrint")) << entries.join(' ').toStdString();
    EXPECT_TRUE(before("acParkingPlaceDeleteOld", "acParkingPlaceDeleteAll")) << entries.join(' ').toStdString();
    EXPECT_TRUE(before("acParkingPlaceReloadImage", "acParkingPlaceDeleteAll")) << entries.join(' ').toStdString();

    TDataEntry& first = *parking->Items().Row(0)->fCarsData;
    first.PriceHistory.Add(12900, qor::EncodeDateTime(2026, 12, 1, 8, 0, 0));
    first.PriceHistory.Add(11900, qor::EncodeDateTime(2026, 12, 10, 8, 0, 0));
    parking->SetItemIndex(0);
    // Parking all has asked its question already, and that must not count here.
    Asked.clear();
    Pick(parking, "acParkingPlaceShowPriceHistory");
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, first.PriceHistory.AsStr(true));

    // The offers the check found gone leave with "Nicht mehr verfügbare Löschen".
    parking->Items().Row(1)->fCarsData->IsDeleted = true;
    // Kept before the command removes the row. Setting the flag by hand stands in for the check
    // that finds offers gone.
    const QString gone = parking->Items().Row(1)->fCarsData->IntID;
    Pick(parking, "acParkingPlaceDeleteOld");
    ASSERT_TRUE(QTest::qWaitFor([&] { return parking->RowCount() == 2; }, qortest::WaitLimitMs));
    for (int i = 0; i < parking->RowCount(); ++i)
        EXPECT_NE(parking->Items().Row(i)->fCarsData->IntID, gone);

    // "Bild nachladen" wants a picture address.
    parking->SetItemIndex(0);
    parking->Items().Row(0)->fCarsData->PicURL.clear();
    // The picture address was changed behind the window's back, so the states are worked out again
    // before the action is looked at.
    Main->ActionStates().Update();
    EXPECT_FALSE(Action("acParkingPlaceReloadImage")->isEnabled());
    parking->Items().Row(0)->fCarsData->PicURL = QStringLiteral("http://127.0.0.1/bilder/car.jpg");
    Main->ActionStates().Update();
    EXPECT_TRUE(Action("acParkingPlaceReloadImage")->isEnabled());
}

TEST_F(MainCommands, CallsWithoutANumberReloadThePageOfTheMarketplace)
{
    std::vector<TNumberReloadRequest> reloads;
    QStringList reloaded;
    // Takes the place of the real reload: the request is noted, reported as started, and nothing
    // is fetched. It refers to variables of this test.
    SetNumberReloadStarter([&](const TDataEntry& AEntry, TNumberReloadRequest ARequest) {
        reloaded << AEntry.IntID;
        reloads.push_back(std::move(ARequest));
        return true;
    });
    TQORDataList* cars = ShowCars(seBike, 3);
    for (int i = 0; i < 3; ++i)
        cars->Items().Row(i)->fCarsData->Telephone.clear();
    // Only row 2 is changed; rows 0 and 1 keep the marketplaces they got from MakeCar.
    cars->Items().Row(2)->fCarsData->fMarketplace = 12;
    const auto answers = Answer(QMessageBox::Yes);
    Pick(cars, "acVehiclesParkAll");
    Main->Navigation().ClassButtonClick(maParkingPlace, seBike);
    TQORDataList* parking = Main->ParkingPage().Lists()[seBike];

    // Row 1 comes from Mobile, row 0 from AutoScout24, row 2 from Kleinanzeigen.
    parking->SetItemIndex(1);
    // The space key and the menu entry below must lead to the same kind of request, so one row is
    // called each way.
    Key(parking, Qt::Key_Space);
    parking->SetItemIndex(0);
    Pick(parking, "acParkingPlaceMakeCall");
    ASSERT_EQ(reloads.size(), 2u);
    EXPECT_EQ(reloaded, QStringList({QStringLiteral("7-1"), QStringLiteral("7-0")}));
    EXPECT_EQ(reloads[0].Kind, rkMobile);
    EXPECT_EQ(reloads[1].Kind, rkAutoScout);
    EXPECT_TRUE(reloads[0].DoOpenHP);

    // Kleinanzeigen waits for the listing page to deliver the number.
    parking->SetItemIndex(2);
    Pick(parking, "acParkingPlaceMakeCall");
    // Still two: no reload is started for this offer. Its class and ID are noted in the hub
    // instead.
    EXPECT_EQ(reloads.size(), 2u);
    EXPECT_EQ(Hub->WaitForCall.FVType, int(seBike));
    EXPECT_EQ(Hub->WaitForCall.FIntID, QStringLiteral("7-2"));

    // The double click's call without the listing page asks the reload not to open it.
    parking->SetItemIndex(1);
    // The same row as in the first request, which did ask for the page, so only the way of calling
    // makes the difference.
    Main->ParkingPage().RunDblClickAction(2);
    ASSERT_EQ(reloads.size(), 3u);
    EXPECT_FALSE(reloads[2].DoOpenHP);
    // Must be taken back before the test ends, because the starter refers to local variables.
    SetNumberReloadStarter({});
}

TEST_F(MainCommands, ThePurchaseConfirmationOpensAsASheetAndClosesItself)
{
    // Away from the screen's corner, as a dealer's window stands.
    Main->move(300, 200);
    // The window system may carry out the move later than the call returns.
    ASSERT_TRUE(qortest::WaitFor([this] { return Main->geometry().topLeft() != QPoint(0, 0); }));
    TQORDataList* cars = ShowCars(sePKW, 1);
    cars->SetItemIndex(0);
    // No dialog is expected. Should one come, it is answered and noted instead of holding up the
    // test, and the check of Asked reports it.
    const auto answers = Answer(QMessageBox::Ok);
    Pick(cars, "acVehiclesSendConfirmation");
    EXPECT_TRUE(Asked.empty());
    auto* report = dynamic_cast<TReport*>(Main->Stands().SheetFrame());
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(report->Entry().IntID, cars->Items().Row(0)->fCarsData->IntID);
    // The sheet stands inside the window, where its tool bar can be reached.
    EXPECT_TRUE(Main->findChild<TFramePresenter*>(QStringLiteral("SheetStand"))->rect().contains(report->geometry()))
        << report->geometry().x() << "," << report->geometry().y() << " in " << Main->findChild<TFramePresenter*>(QStringLiteral("SheetStand"))->width() << "x"
        << Main->findChild<TFramePresenter*>(QStringLiteral("SheetStand"))->height();
    report->close();
    // Both must happen: the frame is let go, and the stand that carried it is hidden, so it no
    // longer covers the window.
    EXPECT_TRUE(qortest::WaitFor([this] { return Main->Stands().SheetFrame() == nullptr && Main->findChild<TFramePresenter*>(QStringLiteral("SheetStand"))->isHidden(); }));
}

TEST_F(MainCommands, MaskCommandsChangeTheDatabaseAndTheSearch)
{
    // A feed of passenger cars over plain HTTP, as the engine asks it.
    Main.reset();
    // The window and the hub of the fixture are taken down completely before the feed starts and
    // the service settings are read again.
    Hub->UnloadData();
    Hub.reset();
    qortest::TStandIn feed{false, {QStringLiteral("--feed-seed"), QStringLiteral("5"), QStringLiteral("--feed-rates"),
                                   QStringLiteral("20,0,0,0,0,0,0,0"), QStringLiteral("--feed-backlog"),
                                   QStringLiteral("10")}};
    TQORServiceConfig::Reload();
    // The engine takes the marketplaces from the stored settings.
    Hub = std::make_unique<TDMMain>();
    for (int i = 0; i < TUsedMarketplaces::PositionCount; ++i)
        Hub->CurrentProperties().UsedMarketplaces.Add(i, true);
    Hub->CurrentProperties().CarViewAge = 0;
    // Stored by this hub so that the hub built below finds them; changing the properties in memory
    // would be lost with it.
    Hub->PropertiesHandling()->SetProperties(&Hub->CurrentProperties());
    Hub->UnloadData();
    {
        TServerDataHandling servers;  // written when it goes
        servers.SetServerData(TServerData{QStringLiteral("127.0.0.1:%1").arg(feed.Port()), QString()});
    }
    // Built only after the block above has ended, because the server address is written when the
    // handler there is destroyed.
    Hub = std::make_unique<TDMMain>();
    Main = std::make_unique<TMain>(*Hub);
    Main->StartView().OnFirstShow = nullptr;
    // The login of the fixture belonged to the window that was taken down, so the new one needs
    // its own.
    LoggedIn();
    TDBHandling& db = *Hub->DBHandling();
    for (const auto& [type, count] : {std::pair{sePKW, 2}, std::pair{seTumbril, 1}})
        for (int i = 0; i < count; ++i)
            enginemasks::StoreMask(db, type, *enginemasks::ClassMask(type, QStringLiteral("900000")));
    // Fills a mask list from the database, so the rows carry stored IDs on which the commands can
    // act. The call for reading is typed by class, hence a separate list for cars and trailers.
    auto load = [&](TSearchEntryType AType) {
        TObjectList<TKFZSearchEntry> cars;
        TObjectList<TTumbrilSearchEntry> trailers;
        Main->MasksPage().Lists()[AType]->ClearAll();
        if (AType == sePKW) {
            db.GetSearchEntries(cars, false);
            for (auto& mask : cars)
                Main->MasksPage().Lists()[AType]->AddSearchEntry(std::move(mask));
        } else {
            db.GetSearchEntries(trailers, false);
            for (auto& mask : trailers)
                Main->MasksPage().Lists()[AType]->AddSearchEntry(std::move(mask));
        }
    };
    load(sePKW);
    load(seTumbril);
    Main->Navigation().ClassButtonClick(maSearchMasks, sePKW);
    TQORDataList* masks = Main->MasksPage().Lists()[sePKW];
    ASSERT_GE(masks->RowCount(), 2);
    const int activeBefore = db.GetSearchEntriesActiveCount();

    // The search takes every listing while a mask is active.
    TDataHandlingAll& engine = *Hub->DataHandling();
    // Short pauses let the workers finish many cycles within the waits below.
    for (TResultThreadTiming& timing : engine.WorkerTiming) {
        timing.SleepTime = 40;
        timing.IdleWait = 40;
    }
    // The engine gets the masks before it starts, so the first cycle already searches with them.
    engine.UpdateSearchEntries(smAll);
    engine.Start(smPKW);
    TQORDataList* cars = Main->VehiclesPage().Lists()[sePKW];
    // A missing hit is only remembered here and reported after the engine has been stopped.
    bool hits = qortest::WaitFor([&] { return cars->RowCount() > 0; }, 15000);
    // The feed goes on giving.
    cars->ClearAll();
    // Emptying the list and waiting again shows that hits keep coming, without which an empty list
    // later on would say little. If the first wait failed, the second is skipped.
    hits = hits && qortest::WaitFor([&] { return cars->RowCount() > 0; });

    // Deactivating every car mask from the menu stores it and stops the hits.
    for (int i = 0; i < masks->RowCount(); ++i) {
        // The command toggles, so it is given only for active masks; on an inactive one it would
        // switch the search on again.
        masks->SetItemIndex(i);
        if (masks->Items().Row(i)->fSearchesData->IsActive)
            Pick(masks, "acMasksActivateDeactivate");
        EXPECT_FALSE(db.GetSearchEntryStatus(sePKW, masks->Items().Row(i)->fSearchesData->ID));
    }
    // Lower but not necessarily zero, because the trailer mask is not touched.
    EXPECT_LT(db.GetSearchEntriesActiveCount(), activeBefore);
    if (hits) {
        // The cycle under way may still bring hits of the old masks; the
        // worker hands its hits over before it counts the cycle done.
        const auto cycles = [&engine] {
            const TBaseResultThreadAll* worker = engine.Worker(sePKW);
            // Without a worker the count is -1, which the check after the switch reports.
            return worker ? worker->CompletedCycles() : -1;
        };
        const int atSwitch = cycles();
        ASSERT_GE(atSwitch, 0);
        // If the count is 7 at the switch, cycle 8 may still have begun with the old masks. Only
        // once it is done is the list emptied.
        ASSERT_TRUE(qortest::WaitFor([&] { return cycles() > atSwitch; }, 10000));
        cars->ClearAll();
        // Two whole cycles begun after the switch bring nothing.
        const int cleared = cycles();
        // Continuing the example, the count must go from 8 to 10. Whatever turns up in the list by
        // then was found after the switch.
        ASSERT_TRUE(qortest::WaitFor([&] { return cycles() >= cleared + 2; }, 10000));
        EXPECT_EQ(cars->RowCount(), 0);
    }
    engine.Stop(smAll);
    // Stopping is not finished when the call returns, and the masks are deleted only once no
    // worker is running.
    qortest::WaitFor([&] { return !engine.IsRunning(); });
    EXPECT_TRUE(hits) << "the stand-in's feed gave no hit";

    // Delete asks with "no" as the default; the answer no changes nothing.
    const int rows = masks->RowCount();
    {
        // Limited to this block, so that the Yes below takes over for the rest of the test.
        const auto answers = Answer(QMessageBox::No);
        masks->SetItemIndex(0);
        Pick(masks, "acMasksDelete");
        EXPECT_EQ(masks->RowCount(), rows);
    }
    // Read before the delete, since row 0 is another mask afterwards.
    const int id = masks->Items().Row(0)->fSearchesData->ID;
    const auto answers = Answer(QMessageBox::Yes);
    Pick(masks, "acMasksDelete");
    EXPECT_EQ(masks->RowCount(), rows - 1);
    TKFZSearchEntry gone;
    gone.ID = id;
    // Removing a mask that is no longer stored gives false, so this call serves as the check that
    // the command has removed it.
    EXPECT_FALSE(db.RemoveSearchEntry(gone));

    Main->Navigation().ClassButtonClick(maSearchMasks, seTumbril);
    Pick(Main->MasksPage().Lists()[seTumbril], "acMasksDeleteAll");
    EXPECT_EQ(Main->MasksPage().Lists()[seTumbril]->RowCount(), 0);
    TObjectList<TTumbrilSearchEntry> left;
    db.GetSearchEntries(left, false);
    EXPECT_TRUE(left.empty());
}

TEST_F(MainCommands, NewAndEditReachTheMaskWindows)
{
    // Notes the calls with class and mask ID and reports success, so no mask window opens in this
    // test.
    struct TWindows : TMaskWindows {
        QStringList Calls;
        bool NewMask(TSearchEntryType AType) override
        {
            Calls << QStringLiteral("new %1").arg(int(AType));
            return true;
        }
        bool EditMask(TSearchEntryType AType, const TSearchEntry& AMask) override
        {
            Calls << QStringLiteral("edit %1 %2").arg(int(AType)).arg(AMask.ID);
            return true;
        }
    } windows;
    Main->PageServices->SetMaskWindows(&windows);
    // The entries of the menu stand in the order of the classes, so the class value serves as the
    // index.
    Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->actions().at(seBike)->trigger();
    Main->Navigation().ClassButtonClick(maSearchMasks, sePKW);
    Main->MasksPage().Lists()[sePKW]->AddSearchEntry(MakeMask(42, QStringLiteral("Golf"), true));
    // The mask just added is the last row, whatever the list held before.
    Main->MasksPage().Lists()[sePKW]->SetItemIndex(Main->MasksPage().Lists()[sePKW]->RowCount() - 1);
    Pick(Main->MasksPage().Lists()[sePKW], "acMasksEdit");
    EXPECT_EQ(windows.Calls, QStringList({QStringLiteral("new 7"), QStringLiteral("edit 0 42")}));
    // The page services were given the address of a local object, so they have to let go of it
    // before the test ends.
    Main->PageServices->SetMaskWindows(nullptr);
}

TEST_F(MainCommands, TheCarMaskWindowsOpenOverTheWindow)
{
    const auto answers = Answer(QMessageBox::Ok);
    Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->actions().at(sePKW)->trigger();
    auto* created = qobject_cast<TQORMaskBaseForm*>(Main->Stands().PopupFrame());
    ASSERT_NE(created, nullptr);
    EXPECT_NE(dynamic_cast<TKFZNewMask*>(created), nullptr);
    EXPECT_TRUE(Asked.empty());
    // Closed before the next command, so that the frame found afterwards can only be the new one.
    Main->Stands().CloseStandSheets();

    Main->Navigation().ClassButtonClick(maSearchMasks, sePKW);
    Main->MasksPage().Lists()[sePKW]->AddSearchEntry(MakeMask(42, QStringLiteral("Golf"), true));
    Main->MasksPage().Lists()[sePKW]->SetItemIndex(Main->MasksPage().Lists()[sePKW]->RowCount() - 1);
    Pick(Main->MasksPage().Lists()[sePKW], "acMasksEdit");
    auto* edit = dynamic_cast<TKFZEditMask*>(Main->Stands().PopupFrame());
    ASSERT_NE(edit, nullptr);
    // The edit window must hold the selected mask with its ID and name, not an empty one.
    EXPECT_EQ(edit->fEntry().ID, 42);
    EXPECT_EQ(edit->fEntry().Name(), QStringLiteral("Golf"));
    Main->Stands().CloseStandSheets();

    // Another class's entry of the pop-up opens that class's window, and
    // its list's edit command its edit window.
    Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->actions().at(seBike)->trigger();
    EXPECT_NE(dynamic_cast<TBikeNewMask*>(Main->Stands().PopupFrame()), nullptr);
    Main->Stands().CloseStandSheets();
    // The mask is built as the class's own type, as its edit window works on that type.
    auto caravan = std::make_unique<TCamperSearchEntry>();
    caravan->ID = 43;
    caravan->SetName(QStringLiteral("Alkoven"));
    Main->Navigation().ClassButtonClick(maSearchMasks, seCamper);
    Main->MasksPage().Lists()[seCamper]->AddSearchEntry(std::move(caravan));
    Main->MasksPage().Lists()[seCamper]->SetItemIndex(Main->MasksPage().Lists()[seCamper]->RowCount() - 1);
    Pick(Main->MasksPage().Lists()[seCamper], "acMasksEdit");
    auto* caravanEdit = dynamic_cast<TCamperEditMask*>(Main->Stands().PopupFrame());
    ASSERT_NE(caravanEdit, nullptr);
    EXPECT_EQ(caravanEdit->fEntry().ID, 43);
    Main->Stands().CloseStandSheets();
    // These two windows are told by their object names, since their types are not included here.
    for (const auto& [type, name] : {std::pair{seTumbril, "TumbrilNewMask"}, std::pair{seTrailer, "TrailerNewMask"}}) {
        Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->actions().at(type)->trigger();
        ASSERT_NE(Main->Stands().PopupFrame(), nullptr);
        EXPECT_EQ(Main->Stands().PopupFrame()->objectName(), QString::fromUtf8(name));
        Main->Stands().CloseStandSheets();
    }
    EXPECT_TRUE(Asked.empty());
}

TEST_F(MainCommands, TheOffersMenuFollowsTheSelectedRow)
{
    TQORDataList* cars = ShowCars(seTruckSmall, 2);
    cars->SetItemIndex(0);
    // The states have to follow the selection before the menu is opened and its entries are
    // compared.
    Main->ActionStates().Update();
    QMenu* menu = Main->findChild<QMenu*>(QStringLiteral("popVehicles"));
    // Unlike exec, popup returns at once, so the test can look at the menu while it is open.
    menu->popup(Main->mapToGlobal(QPoint(300, 200)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    qortest::Screenshot(*menu, QStringLiteral("commands-offers-menu"));
    // Valuation is for passenger cars only.
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator()) {
            // Works in both directions: the valuation entry must be disabled for a truck, and
            // every other entry enabled.
            EXPECT_EQ(action->isEnabled(), action->objectName() != QLatin1String("acVehiclesDAT"))
                << action->objectName().toStdString();
        }
    }
    menu->close();
}

}  // namespace
