// The stock search's page: new and edited searches, the search
// from a stored car mask, parking a result, the tool windows of a result,
// the search field, and its picture.

#include "MainWindowFixture.h"

#include "QOR.Database.Base.h"
#include "QOR.Database.Schema.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"
#include "Screenshot.h"
#include "qorexpender.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <optional>

using namespace mainwindowtest;

namespace {

// Records the stock-search window's openings: the mask's name, or none.
class TRecordedSearchWindow : public TMaskWindows {
public:
    // A null mask is recorded as nullopt, which keeps an opening without a mask apart from one
    // whose mask has an empty name. Only the name is stored, so an entry stays readable after the
    // mask is changed or freed.
    bool ParallelSearch(const TKFZSearchEntry* AMask) override
    {
        Opened.push_back(AMask ? std::optional<QString>(AMask->Name()) : std::nullopt);
        return true;
    }
    std::vector<std::optional<QString>> Opened;
};

// Records the tool windows asked for: the tool and what it was given.
class TRecordedToolWindows : public TSideWindows {
public:
    bool ShowLocation(const TLocationEntry& AWhere) override { return Record("location " + AWhere.PLZ); }
    bool ShowRouteFinder(const TRouteEntry& ARoute) override { return Record("route " + ARoute.PLZTo); }
    // Only the destination goes into the record; the first argument is left out.
    bool ShowRailInfo(const QString&, const QString& ATo) override { return Record("rail " + ATo); }
    bool ShowDATValuation(const TDataEntry& AOffer) override { return Record("dat " + AOffer.IntID); }
    bool ShowPurchaseConfirmation(const TDataEntry& AOffer) override { return Record("confirmation " + AOffer.IntID); }
    QStringList Opened;

private:
    // Answers true for each tool, so the caller sees the window as opened.
    bool Record(const QString& AWhat)
    {
        Opened << AWhat;
        return true;
    }
};

// Runs the page's real commands while recorders take the place of the windows and message dialogs
// they would open. A test fills the list with Results, sets Reply, triggers an action, and then
// reads Window.Opened, Tools.Opened and Asked beside the list itself.
class ParallelSearchPage : public TMainWindowTest {
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        LoggedIn();
        Main->PageServices->RowJobDelayMs = 5;
        Main->PageServices->SetMaskWindows(&Window);
        Main->PageServices->SetSideWindows(&Tools);
        Answers = std::make_unique<TDialogService::TScopedAnswers>(
            [this](TMsgDlgType AType, const QString& AText, QMessageBox::StandardButtons AButtons) {
                Asked.push_back({AType, AText});
                // Reply is given only if the dialog offers that button, otherwise Ok. With Reply
                // at Yes, a Yes/No question gets Yes and an error box that has only Ok gets Ok.
                return AButtons.testFlag(Reply) ? Reply : QMessageBox::Ok;
            });
    }
    // The recorders and the answering function belong to this fixture, whose members are destroyed
    // before those of its base class. They are therefore withdrawn first, so that nothing in the
    // base's teardown can reach them.
    void TearDown() override
    {
        Answers.reset();
        Main->PageServices->SetMaskWindows(nullptr);
        Main->PageServices->SetSideWindows(nullptr);
        TMainWindowTest::TearDown();
    }

    // The hub hands over a search's results, as the search window does.
    void Results(int ACount)
    {
        std::vector<std::unique_ptr<TKFZDataEntry>> cars;
        // These pointers do not own the offers: cars does, and frees them when this function
        // returns.
        std::vector<const TDataEntry*> entries;
        for (int i = 0; i < ACount; ++i) {
            cars.push_back(MakeCar(i));
            entries.push_back(cars.back().get());
        }
        Hub->ShowAssetSearch(entries);
    }
    TQORDataList& List() { return *Main->StockSearchPage().List(); }

    struct TAsked {
        TMsgDlgType Type;
        QString Text;
    };
    TRecordedSearchWindow Window;
    TRecordedToolWindows Tools;
    QMessageBox::StandardButton Reply = QMessageBox::Yes;
    std::unique_ptr<TDialogService::TScopedAnswers> Answers;
    std::vector<TAsked> Asked;
};

TEST_F(ParallelSearchPage, NewAsksBeforeItDropsTheResults)
{
    // Without results "Neu" does nothing.
    Action("acPSNewSearch")->trigger();
    EXPECT_TRUE(Asked.empty());
    EXPECT_TRUE(Window.Opened.empty());

    Results(3);
    EXPECT_TRUE(Main->findChild<QWidget*>(QStringLiteral("pgrpParallelSearch"))->isEnabled());
    // Refusing must leave all three rows in place and open no window.
    Reply = QMessageBox::No;
    Action("acPSNewSearch")->trigger();
    // Stops the test here if nothing was asked, since the next lines index into Asked.
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Type, TMsgDlgType::mtConfirmation);
    EXPECT_EQ(Asked[0].Text, QStringLiteral("Suchergebnisse verwerfen?"));
    EXPECT_EQ(List().RowCount(), 3);
    EXPECT_TRUE(Window.Opened.empty());

    Reply = QMessageBox::Yes;
    Action("acPSNewSearch")->trigger();
    EXPECT_EQ(List().RowCount(), 0);
    EXPECT_FALSE(Main->findChild<QWidget*>(QStringLiteral("pgrpParallelSearch"))->isEnabled());
    ASSERT_EQ(Window.Opened.size(), 1u);
    EXPECT_EQ(Window.Opened[0], std::nullopt);
}

TEST_F(ParallelSearchPage, EditOpensTheLastSearchOnlyWithResults)
{
    Hub->LastParallelSearch().SetName(QStringLiteral("Golf Diesel"));
    Main->ActionStates().Update();
    QAction* edit = Action("acPSEditSearch");
    EXPECT_FALSE(edit->isEnabled());
    // Reached while its state is still to follow, it starts from an empty mask.
    edit->setEnabled(true);
    // A disabled QAction ignores trigger, hence the forced enabling above. Without results the
    // window gets no mask, although a last search with a name exists.
    edit->trigger();
    Results(2);
    // Brings the action's state up to date at once, now that there are results.
    Main->ActionStates().Update();
    EXPECT_TRUE(edit->isEnabled());
    edit->trigger();
    ASSERT_EQ(Window.Opened.size(), 2u);
    EXPECT_EQ(Window.Opened[0], std::nullopt);
    EXPECT_EQ(Window.Opened[1], QStringLiteral("Golf Diesel"));
}

TEST_F(ParallelSearchPage, AStoredCarMaskStartsANewStockSearch)
{
    TQORDataList& masks = *Main->MasksPage().Lists()[sePKW];
    masks.AddSearchEntry(MakeMask(1, QStringLiteral("Golf bis 15.000 €"), true));
    masks.AddSearchEntry(MakeMask(2, QStringLiteral("Kombi Diesel"), false));
    // Another class's mask list is shown; the car masks' selection counts.
    Main->Navigation().ClassButtonClick(maSearchMasks, seBike);
    // No car mask is selected yet, so the command must open nothing.
    Action("acMasksSearchInAssetSearch")->trigger();
    EXPECT_TRUE(Window.Opened.empty());
    // Index 1 is "Kombi Diesel", the second mask added, so the name recorded below proves which
    // row was used.
    masks.SetItemIndex(1);

    Results(2);
    Reply = QMessageBox::No;
    Action("acMasksSearchInAssetSearch")->trigger();
    ASSERT_EQ(Asked.size(), 1u);
    EXPECT_EQ(Asked[0].Text, QStringLiteral("Aktuelle Suche verwerfen?"));
    EXPECT_EQ(List().RowCount(), 2);
    EXPECT_TRUE(Window.Opened.empty());

    Reply = QMessageBox::Yes;
    Action("acMasksSearchInAssetSearch")->trigger();
    EXPECT_EQ(Main->findChild<QStackedWidget*>(QStringLiteral("tcMain"))->currentIndex(), tpParallelSearch);
    EXPECT_TRUE(Main->findChild<TQORExpander*>(QStringLiteral("exParallelSearch"))->IsExpanded());
    EXPECT_FALSE(Main->findChild<TQORExpander*>(QStringLiteral("exSearchMasks"))->IsExpanded());
    EXPECT_EQ(List().RowCount(), 0);
    EXPECT_FALSE(Main->findChild<QWidget*>(QStringLiteral("pgrpParallelSearch"))->isEnabled());
    // The chosen mask has also become the last search, which is the one the edit command opens.
    EXPECT_EQ(Hub->LastParallelSearch().Name(), QStringLiteral("Kombi Diesel"));
    ASSERT_EQ(Window.Opened.size(), 1u);
    EXPECT_EQ(Window.Opened[0], QStringLiteral("Kombi Diesel"));
}

TEST_F(ParallelSearchPage, ParkingAResultKeepsItsRow)
{
    Results(3);
    List().SetItemIndex(1);
    Main->ActionStates().Update();
    ASSERT_TRUE(Action("acPSPark")->isEnabled());
    Action("acPSPark")->trigger();
    // Parking the same offer twice gives two rows in the parking list but one entry in the
    // database, so the checks below expect 2 rows and 1 stored offer, all with the id car1.
    Action("acPSPark")->trigger();
    EXPECT_EQ(List().RowCount(), 3);
    TQORDataList& parking = *Main->ParkingPage().Lists()[sePKW];
    ASSERT_EQ(parking.RowCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(parking.Items().Row(i)->fCarsData->IntID, QStringLiteral("car1"));
        EXPECT_TRUE(parking.Items().Row(i)->fCarsData->IsParked);
    }
    TObjectList<TKFZDataEntry> stored;
    Hub->DBHandling()->GetParkingEntries(stored, -1, QString(), QString());
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0]->IntID, QStringLiteral("car1"));

    // The row's park button does the same; a refused store parks nothing.
    Hub->DBHandling()->DB->Query(
        QStringLiteral(R"(CREATE TRIGGER "refuse" BEFORE INSERT ON "%1" BEGIN SELECT RAISE(ABORT, 'voll'); END;)")
            .arg(OfferTable(sePKW)));
    // From here on the trigger aborts inserts into the car offers table, so parking row 2 has to
    // end in an error dialog. The dialog may come after the click has returned, hence the wait.
    List().Events.OnParkClick({List().Items().Row(2), 2});
    ASSERT_TRUE(qortest::WaitFor([this] { return !Asked.empty(); }));
    EXPECT_EQ(Asked[0].Type, TMsgDlgType::mtError);
    // Still the two rows from before: the refused offer was not added to the parking list.
    EXPECT_EQ(parking.RowCount(), 2);
    EXPECT_EQ(List().RowCount(), 3);
}

TEST_F(ParallelSearchPage, ToolsOpenForTheChosenResult)
{
    Results(3);
    // The commands act on the selected row; the row's buttons choose theirs.
    const struct {
        const char* Action;
        // Points to the row event that opens the same tool; null marks a tool that is tested
        // through its command alone.
        TOnRowEvent TQORDataListEvents::*RowButton;
        // Must equal the word TRecordedToolWindows writes for the tool, as the expected text is
        // built from it.
        QString Tool;
        QString TDataEntry::*Given;
    } cases[] = {
        {"acPSShowPosition", &TQORDataListEvents::OnMapsClick, "location", &TDataEntry::Postalcode},
        {"acPSRoute", &TQORDataListEvents::OnRouteClick, "route", &TDataEntry::Postalcode},
        {"acPSRailInfo", &TQORDataListEvents::OnTrailClick, "rail", &TDataEntry::City},
        {"acPSDAT", nullptr, "dat", &TDataEntry::IntID},
        {"acPSSendConfirmation", nullptr, "confirmation", &TDataEntry::IntID},
    };
    // Builds the text the recorder should hold for a row. For the rail case and row 1 it is "rail
    // ", then the City of the offer in row 1.
    auto opened = [&](const auto& ACase, int ARow) {
        return ACase.Tool + ' ' + (*List().Items().Row(ARow)->fCarsData).*ACase.Given;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Action);
        Tools.Opened.clear();
        // The command is tried with row 1 selected and the button with row 2, so a button that
        // used the selection instead of its own row would be noticed.
        List().SetItemIndex(1);
        Action(c.Action)->trigger();
        EXPECT_EQ(Tools.Opened, QStringList{opened(c, 1)});
        if (!c.RowButton)
            continue;
        (List().Events.*c.RowButton)({List().Items().Row(2), 2});
        // Pressing a row's button also moves the selection to that row.
        EXPECT_EQ(List().ItemIndex(), 2);
        // Opened is cleared once per case, so the command's entry still stands before the
        // button's.
        EXPECT_EQ(Tools.Opened, (QStringList{opened(c, 1), opened(c, 2)}));
    }
    // Guards the checks above: if rows 1 and 2 had the same postcode, the location and route cases
    // could not tell a wrong row from the right one.
    EXPECT_NE(opened(cases[0], 1), opened(cases[0], 2));
    EXPECT_TRUE(Asked.empty());
}

TEST_F(ParallelSearchPage, TheSearchFieldFiltersTheResults)
{
    Results(3);
    // setText emits textChanged but not textEdited, so the page has to react without any typing.
    Main->findChild<QLineEdit*>(QStringLiteral("sePSSearch"))->setText(QStringLiteral("Astra"));
    EXPECT_EQ(List().SearchText(), QStringLiteral("Astra"));
}

// The parameter is the dark mode switch: false draws the light look, true the dark one.
class ParallelSearchPicture : public ParallelSearchPage, public ::testing::WithParamInterface<bool> {};

TEST_P(ParallelSearchPicture, ResultsOfAStockSearch)
{
    Hub->SetDarkMode(GetParam());
    Main->Frame().UpdateTheme(true);
    Main->resize(1460, 650);
    // The area measured below depends on the list's width, so the new window size has to be in
    // effect first.
    ASSERT_TRUE(qortest::WaitFor([this] { return Main->width() == 1460; }));
    Results(4);
    Main->Navigation().exParallelSearchClick();
    List().SetItemIndex(0);
    // The cards are drawn with the list's batched refresh.
    const QRect cards(List().mapTo(Main.get(), QPoint(0, 0)), QSize(List().width(), 200));
    // The area is in window coordinates because the picture shows the whole window, and it covers
    // the top 200 pixels of the list. More than 20 colours there is taken as the sign that the
    // cards have been drawn.
    const QImage shot = qortest::ScreenshotWhen(
        *Main, QStringLiteral("parallelsearch") + (GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light")),
        [&](const QImage& AShot) { return qortest::ColourCount(AShot, cards) > 20; });
    EXPECT_EQ(Main->findChild<QLabel*>(QStringLiteral("lblParallelSearchCount"))->text(), QStringLiteral("Fahrzeuge: 4"));
    // Repeats the condition on the returned picture, so one taken without the cards fails the
    // test.
    EXPECT_GT(qortest::ColourCount(shot, cards), 20);
}

// The lambda names the two runs, giving for example
// Looks/ParallelSearchPicture.ResultsOfAStockSearch/Dark instead of a plain index.
INSTANTIATE_TEST_SUITE_P(Looks, ParallelSearchPicture, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "Dark" : "Light"; });

}  // namespace
