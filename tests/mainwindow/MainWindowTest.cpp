// The main window: every page reached by the side menu, the class rows and
// their badges, and pictures of the window in both looks with hits, a
// parked offer and two masks.

#include "MainWindowFixture.h"

#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.GUI.Appearance.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.OSX.GUI.Forms.Properties.h"
#include "QOR.Platform.Desktop.h"
#include "Screenshot.h"
#include "TopLevel.h"
#include "qordatalist_fmx.h"
#include "qordatalist_items.h"
#include "qordatalist_view.h"
#include "qorexpender.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>

using namespace mainwindowtest;

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class MainWindow : public TMainWindowTest {};

TEST_F(MainWindow, SideMenuReachesEveryPage)
{
    LoggedIn();
    // The empty stock search opens its window, which says it is missing.
    const TDialogService::TScopedAnswers answers([](TMsgDlgType, const QString&, QMessageBox::StandardButtons) {
        return QMessageBox::Ok;
    });
    struct TCase {
        const char* Expander;
        int Page;
        THubPage HubPage;
    };
    // The stacked widget's index and the hub's page are separate enumerations, so each row states
    // both and a click has to move the two together.
    const TCase cases[] = {
        {"exVehicles", tpVehicles, hpVehicles},
        {"exParkingPlace", tpParkingPlace, hpParkingPlace},
        {"exSearchMasks", tpSearchMasks, hpSearchMasks},
        {"exParallelSearch", tpParallelSearch, hpParallelSearch},
        {"exPriceRanking", tpPriceRanking, hpPriceRanking},
        {"exTopOffers", tpTopOffers, hpTopOffers},
        {"exOverview", tpOverview, hpOverview},
    };
    for (const TCase& c : cases) {
        auto* expander = Main->findChild<TQORExpander*>(QString::fromLatin1(c.Expander));
        ClickHeader(expander);
        EXPECT_EQ(Main->findChild<QStackedWidget*>(QStringLiteral("tcMain"))->currentIndex(), c.Page) << expander->objectName().toStdString();
        EXPECT_EQ(Main->Navigation().CurrentPage(), c.HubPage);
        // The clicked expander is the only one open.
        for (TQORExpander* other : Main->findChildren<TQORExpander*>())
            EXPECT_EQ(other->IsExpanded(), other == expander) << other->objectName().toStdString();
    }
    // The browser goes where each page shows it.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exPriceRanking")));
    // The browser is shared between pages, so its area has to change with every switch between two
    // pages that show it. The ranking table is checked along with it: visible on its own page,
    // gone once the vehicles page is back.
    EXPECT_EQ(Main->Browser().Area(), baRankedCars);
    EXPECT_TRUE(Main->PriceRankingPage().Table()->isVisibleTo(Main.get()));
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    EXPECT_EQ(Main->Browser().Area(), baVehicles);
    EXPECT_FALSE(Main->PriceRankingPage().Table()->isVisibleTo(Main.get()));
    // The masks page has no place for the browser, which is expressed as an empty optional instead
    // of an area.
    EXPECT_EQ(TMainPages::BrowserArea(tpSearchMasks), std::nullopt);

    // The message centre opens over the pages without leaving the page.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exMessageCenter")));
    EXPECT_TRUE(Main->findChild<QWidget*>(QStringLiteral("popMessageCenter"))->isVisible());
    // Still the vehicles page, because exVehicles was the last page header clicked before the
    // message centre.
    EXPECT_EQ(Main->findChild<QStackedWidget*>(QStringLiteral("tcMain"))->currentIndex(), tpVehicles);
    // An index that belongs to no expander leaves none of them open, the message centre's
    // included.
    Main->Navigation().CloseExpanders(-1);
    for (TQORExpander* expander : Main->findChildren<TQORExpander*>())
        EXPECT_FALSE(expander->IsExpanded());
}

TEST_F(MainWindow, BrowserMovesToThePagesContainerAndCachesOnlyOnTheVehiclesPage)
{
    // The same number serves as the argument of Place and, converted, as the area expected
    // afterwards. Containers are looked up once before the loop, since moving the browser does not
    // change them.
    const struct {
        int Page;
        QWidget* Container;
        bool Caching;
    } cases[] = {
        {baOverview, Main->findChild<QWidget*>(QStringLiteral("pOverview")), false},
        {baVehicles, Main->findChild<QWidget*>(QStringLiteral("pCarsRight")), true},
        {baParkingPlace, Main->findChild<QWidget*>(QStringLiteral("pParkingRight")), false},
        {baParallelSearch, Main->findChild<QWidget*>(QStringLiteral("pParallelSearchRight")), false},
        {baRankedCars, Main->findChild<QWidget*>(QStringLiteral("pPRVehiclesRight")), false},
        {baTopOffers, Main->findChild<QWidget*>(QStringLiteral("pTPVehiclesRight")), false},
    };
    for (const auto& c : cases) {
        Main->Browser().Place(c.Page);
        // There is a single browser widget, so each Place has to give it a new parent; the check
        // on its parent shows that it really moved.
        EXPECT_EQ(Main->findChild<QWidget*>(QStringLiteral("MainBrowser"))->parentWidget(), c.Container) << c.Page;
        EXPECT_EQ(Main->findChild<QWidget*>(QStringLiteral("MainBrowser"))->property("caching").toBool(), c.Caching) << c.Page;
        EXPECT_EQ(Main->Browser().Area(), TQORBrowserArea(c.Page));
    }
    // Above the table the browser is only blanked and stays where it was.
    Main->findChild<QWidget*>(QStringLiteral("MainBrowser"))->setProperty("url", QStringLiteral("https://example.de/"));
    // The url was filled just before, so that an empty one afterwards proves the blanking. The
    // parent expected next is the container of the last table row, where the loop left the
    // browser.
    Main->Browser().Place(6);
    EXPECT_EQ(Main->findChild<QWidget*>(QStringLiteral("MainBrowser"))->parentWidget(), Main->findChild<QWidget*>(QStringLiteral("pTPVehiclesRight")));
    EXPECT_TRUE(Main->findChild<QWidget*>(QStringLiteral("MainBrowser"))->property("url").toString().isEmpty());
}

TEST(TopOffersDistance, StoredKilometresChooseTheirRowAndAnyOtherOneHundred)
{
    // Only an exact step finds its own row. 75 lies between 50 and 100 and is not rounded to a
    // neighbour: it gets row 2, the row of 100, as do 0 and negative values.
    const std::pair<int, int> cases[] = {{20, 0},  {50, 1},  {100, 2}, {200, 3}, {250, 4}, {350, 5},
                                         {450, 6}, {500, 7}, {9000, 8}, {75, 2}, {0, 2},  {-20, 2}};
    for (auto [km, row] : cases)
        EXPECT_EQ(TRankedOffersPage::DistanceToIndex(km), row) << km;
}

TEST_F(MainWindow, FirstExpandChoosesTheCarListAndClassRowsSwitchTheList)
{
    LoggedIn();
    // Logging in alone selects no list; the first opening of the expander does, and it starts with
    // sePKW.
    EXPECT_EQ(Hub->CarsActiveList, nullptr);
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    // Read directly after the click, so the expander has to reach its full height without a wait.
    EXPECT_EQ(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles"))->height(), 240);
    EXPECT_EQ(Hub->CarsActiveList, Main->HubView().CarsList(sePKW));
    EXPECT_TRUE(Main->VehiclesPage().Lists()[sePKW]->isVisible());
    // The chosen row is marked by a colour in its own style sheet. A row that is not chosen has an
    // empty one, which is what the check after the switch to seBike relies on.
    EXPECT_NE(ClassRow(maVehicles, sePKW)->styleSheet().indexOf(QStringLiteral("#b1b1b1")), -1);

    // The click lands on the label inside the row, so a click on the text has to count as one on
    // the row.
    QTest::mouseClick(ClassLabel(maVehicles, seBike), Qt::LeftButton);
    EXPECT_EQ(Hub->CarsActiveList, Main->HubView().CarsList(seBike));
    EXPECT_TRUE(Main->VehiclesPage().Lists()[seBike]->isVisible());
    EXPECT_FALSE(Main->VehiclesPage().Lists()[sePKW]->isVisible());
    EXPECT_TRUE(ClassRow(maVehicles, sePKW)->styleSheet().isEmpty());

    // Each page keeps its own class; switching pages keeps it.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exSearchMasks")));
    // The masks page starts with sePKW although the vehicles page stands at seBike, which shows
    // that the choice is not shared.
    EXPECT_EQ(Hub->MasksActiveList, Main->HubView().MasksList(sePKW));
    QTest::mouseClick(ClassLabel(maSearchMasks, seTruckBig), Qt::LeftButton);
    EXPECT_EQ(Hub->MasksActiveListToIndex(Hub->MasksActiveList), int(seTruckBig));
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    // The vehicles page comes back with seBike, untouched by the seTruckBig chosen for the masks
    // in between.
    EXPECT_EQ(Hub->CarsActiveList, Main->HubView().CarsList(seBike));
    EXPECT_TRUE(Main->VehiclesPage().Lists()[seBike]->isVisible());

    // The lists go with the window: the hub keeps none of them.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")));
    // By now all three active lists have been set. Without that, the null checks after the window
    // is gone would pass without proving anything.
    ASSERT_NE(Hub->ParkingActiveList, nullptr);
    // The hub outlives the window here, as it does in TearDown, whose own reset of the empty
    // pointer then does nothing.
    Main.reset();
    EXPECT_EQ(Hub->CarsActiveList, nullptr);
    EXPECT_EQ(Hub->ParkingActiveList, nullptr);
    EXPECT_EQ(Hub->MasksActiveList, nullptr);
}

TEST_F(MainWindow, CountLabelFollowsOnlyTheActiveOffersList)
{
    LoggedIn();
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    std::vector<std::unique_ptr<TDataEntry>> cars;
    for (int i = 0; i < 3; ++i)
        cars.push_back(MakeCar(i));
    // AddOffers takes over the entries, so the vector must not be used afterwards.
    Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
    EXPECT_EQ(Main->findChild<QLabel*>(QStringLiteral("lblCarsCount"))->text(), QStringLiteral("3 Fahrzeuge"));
    std::vector<std::unique_ptr<TDataEntry>> ranked;
    // Index 7 keeps this car's ID, 107, apart from 100 to 102 in the offers list.
    ranked.push_back(MakeCar(7));
    Main->PriceRankingPage().Strip()->AddDataEntries(std::move(ranked), dmCars);
    // Reports a change of a list that is not the active one. If the label took its number from
    // whichever list reports, it would now speak of one car instead of three.
    Main->VehiclesPage().ListChanged(Main->PriceRankingPage().Strip());
    EXPECT_EQ(Main->findChild<QLabel*>(QStringLiteral("lblCarsCount"))->text(), QStringLiteral("3 Fahrzeuge"));
}

// Typing into the search field: the count says how many of the list it shows.
TEST_F(MainWindow, CountLabelSaysHowManyTheSearchShows)
{
    LoggedIn();
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    std::vector<std::unique_ptr<TDataEntry>> cars;
    for (int i = 0; i < 8; ++i)
        cars.push_back(MakeCar(i));
    Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
    auto* count = Main->findChild<QLabel*>(QStringLiteral("lblCarsCount"));
    auto* search = Main->findChild<QLineEdit*>(QStringLiteral("seVehiclesSearch"));
    // Without a filter the label gives the plain total; the longer "von" form appears once text
    // stands in the search field.
    EXPECT_EQ(count->text(), QStringLiteral("8 Fahrzeuge"));
    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("bmw"));
    EXPECT_EQ(count->text(), QStringLiteral("2 von 8 Fahrzeugen"));  // rows 2 and 7
    qortest::Screenshot(*Main, QStringLiteral("vehicles_count_filtered"));
    QTest::keyClicks(search, QStringLiteral(" 320d"));
    // The text is now "bmw 320d", and both BMW rows carry "320d" in their label, so the longer
    // search loses neither of them.
    EXPECT_EQ(count->text(), QStringLiteral("2 von 8 Fahrzeugen"));
    QTest::keyClicks(search, QStringLiteral("x"));
    // "bmw 320dx" matches nothing, and the label still names the total instead of going blank.
    EXPECT_EQ(count->text(), QStringLiteral("0 von 8 Fahrzeugen"));
    // A new offer while the filter stands counts in the total.
    std::vector<std::unique_ptr<TDataEntry>> more;
    // Car 8 gets label 8 % 5 = 3, the Ford, which the standing filter hides. So the total grows
    // from 8 to 9 while the number shown stays 0.
    more.push_back(MakeCar(8));
    Main->HubView().CarsList(sePKW)->AddOffers(std::move(more));
    EXPECT_EQ(count->text(), QStringLiteral("0 von 9 Fahrzeugen"));
    // The hub's count after a hit does the same.
    Hub->UpdateCarsCountLabel();
    EXPECT_EQ(count->text(), QStringLiteral("0 von 9 Fahrzeugen"));
    search->clear();
    // Clearing the field brings back the short form, now with the ninth car counted.
    EXPECT_EQ(count->text(), QStringLiteral("9 Fahrzeuge"));
}

// A small row cache loses the row pictures as the user switches pages:
// each menu entry drops all of them, those out of sight or none.
TEST_F(MainWindow, MenuSwitchesDropTheRowPicturesOfASmallCache)
{
    LoggedIn();
    // Must be a named local: the answers hold as long as this object lives, and a temporary would
    // be gone before the first click.
    const TDialogService::TScopedAnswers answers([](TMsgDlgType, const QString&, QMessageBox::StandardButtons) {
        return QMessageBox::Ok;
    });
    std::vector<std::unique_ptr<TDataEntry>> cars;
    for (int i = 0; i < 12; ++i)
        cars.push_back(MakeCar(i));
    Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
    TQORDataList& list = *Main->VehiclesPage().Lists()[sePKW];
    TQORDataListView& view = *list.View();
    // Looks a row's picture up by the key stored in that row, without drawing anything. The test
    // for a negative row covers positions where the view has no row.
    const auto cached = [&list](int ARow) {
        QPixmap picture;
        return ARow >= 0 && QPixmapCache::find(list.Items().Row(ARow)->PixmapKey, &picture);
    };
    const auto cachedRows = [&] {
        int rows = 0;
        for (int i = 0; i < list.RowCount(); ++i)
            rows += cached(i) ? 1 : 0;
        return rows;
    };
    // Turns a height in the viewport into a row of the list itself, the numbering that cached
    // expects.
    const auto rowAt = [&view](int AY) { return view.SourceRow(view.indexAt(QPoint(1, AY))); };
    // The last rows drawn, then the first ones in sight again.
    const auto paintLastRows = [&] {
        // Returns to the car list from whatever page the previous case ended on.
        Main->Navigation().ClassButtonClick(maVehicles, sePKW);
        ASSERT_TRUE(qortest::WaitFor([&] { return view.isVisible() && cached(rowAt(1)); }));
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum());
        const int last = rowAt(view.viewport()->height() - 2);
        // The list has to be longer than the viewport; if the top and bottom positions named the
        // same row, nothing would be out of sight.
        ASSERT_NE(last, rowAt(1));
        ASSERT_TRUE(qortest::WaitFor([&] { return cached(last); }));
        view.verticalScrollBar()->setValue(0);
    };
    enum TDrop { dropNone, dropOutOfSight, dropAll };
    struct TCase {
        const char* Expander;
        int CacheRows;
        TDrop Drop;
    };
    // With a cache of 20 the outcome depends on the header clicked. The final row repeats
    // exOverview with 75 and expects no drop, where 20 dropped everything, so the size of the
    // cache decides as well.
    const TCase cases[] = {
        {"exOverview", 20, dropAll},
        {"exAuctions", 20, dropAll},
        {"exParkingPlace", 20, dropAll},
        {"exVehicles", 20, dropOutOfSight},
        {"exParallelSearch", 20, dropOutOfSight},
        {"exPriceRanking", 20, dropOutOfSight},
        {"exTopOffers", 20, dropOutOfSight},
        {"exSearchMasks", 20, dropNone},
        {"exMessageCenter", 20, dropNone},
        {"exOverview", 75, dropNone},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Expander) + ", cache of " + std::to_string(c.CacheRows));
        // Set before the rows are painted, so the whole case runs under this limit.
        Hub->CurrentProperties().MaxCachedVehicles = c.CacheRows;
        paintLastRows();
        // The assertions inside paintLastRows leave only the lambda, so the test has to stop
        // itself here.
        if (HasFatalFailure())
            return;
        // paintLastRows ends on the vehicles page, where a click on its own header would be no
        // switch. Moving to the overview first makes it one, and doing so before the counts are
        // taken keeps that step out of the measurement.
        if (c.Expander == std::string_view("exVehicles"))
            Main->Navigation().SetPage(tpOverview);
        const quint32 generation = view.Generation();
        const int before = cachedRows();
        ClickHeader(Main->findChild<TQORExpander*>(QString::fromLatin1(c.Expander)));
        // The two kinds of drop show in different places. Dropping all gives the view a new
        // Generation, while the rows' stored keys still find their pictures, so the count must not
        // fall. Dropping those out of sight keeps the Generation and lowers the count. With
        // dropNone neither changes.
        EXPECT_EQ(view.Generation() != generation, c.Drop == dropAll);
        EXPECT_EQ(cachedRows() < before, c.Drop == dropOutOfSight);
        // The rows in sight keep theirs.
        EXPECT_TRUE(cached(rowAt(1)));
    }
}

TEST_F(MainWindow, SettingsWindowKnowsTheAccountAndTheNotificationCentre)
{
    LoggedIn();
    // Has to be set before the window opens, which shows the value in its label.
    Hub->CurrentProperties().UniqueID = QStringLiteral("LINK-4711");
    QString code;
    bool notificationsOffered = false;
    // Queued before the action is triggered, because trigger() returns only after the settings
    // window has closed. The timer fires in that window's event loop, reads what is needed into
    // locals and ends it with reject().
    QTimer::singleShot(0, [&] {
        TfrProperties* window = qortest::TopLevel<TfrProperties>();
        ASSERT_NE(window, nullptr);
        code = window->findChild<QLabel*>(QStringLiteral("httxtUniqueID"))->text();
        notificationsOffered = window->findChild<QCheckBox*>(QStringLiteral("pchkShowNotifications"))->isEnabled();
        window->reject();
    });
    Main->findChild<QAction*>(QStringLiteral("acShowProperties"))->trigger();
    // The label may put text of its own before the code, so just the end is compared.
    EXPECT_TRUE(code.endsWith(QStringLiteral("LINK-4711"))) << code.toStdString();
    // Without the hub's notification centre saving would switch notifications off.
    EXPECT_EQ(notificationsOffered, Hub->HasNotificationCenter());
    // Pins the value itself; the comparison above would also pass if both sides were false.
    EXPECT_TRUE(Hub->HasNotificationCenter());
}

// Each opening of the settings window leaves nothing behind: its widgets,
// the callouts that are windows of their own included.
TEST_F(MainWindow, SettingsWindowLeavesNoWidgetBehind)
{
    LoggedIn();
    // One full round of opening and closing. The flag shown guards the count below: a window that
    // never appeared would leave no widgets behind either.
    const auto openAndClose = [this] {
        bool shown = false;
        QTimer::singleShot(0, [&shown] {
            if (TfrProperties* window = qortest::TopLevel<TfrProperties>()) {
                shown = true;
                window->reject();
            }
        });
        Main->findChild<QAction*>(QStringLiteral("acShowProperties"))->trigger();
        // Widgets given to deleteLater() wait for their event, and no event loop runs here to
        // deliver it. Without this call they would still be counted as alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(shown);
    };
    openAndClose();  // process-wide helpers (style, tool tips) are made once
    const qsizetype before = QApplication::allWidgets().size();
    // Three rounds make a leftover add up: one widget kept per opening would leave the total three
    // higher.
    for (int i = 0; i < 3; ++i)
        openAndClose();
    EXPECT_EQ(QApplication::allWidgets().size(), before);
}

TEST_F(MainWindow, BadgesMarkClassesWithUnseenResults)
{
    LoggedIn();
    // Needed because the small menu hides the badges whatever the counters say.
    FullSideMenu();
    TVehicleCounterMenu& counters = *Hub->VehicleCounterMenu();
    counters.VehiclesCount[seTumbril] = 5;
    counters.VehiclesCount[seBike] = 1;
    // Writing the counters changes nothing on screen by itself; this call carries them over to the
    // badges.
    Main->HubView().UpdateBadges();
    for (TSearchEntryType type : VehicleClasses) {
        const bool marked = type == seTumbril || type == seBike;
        // isHidden() reads the badge's own state. isVisible() would also depend on its parents,
        // and a badge in a closed expander would count as missing.
        EXPECT_EQ(!Badge(type)->isHidden(), marked) << int(type);
        // The mark is the same for a count of 5 and a count of 1: a badge says that there are
        // results, not how many.
        EXPECT_EQ(Badge(type)->text(), marked ? QStringLiteral("\uFF0A") : QString()) << int(type);
    }
    // Choosing the class resets its counter; a parking class does not.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")));
    QTest::mouseClick(ClassLabel(maParkingPlace, seBike), Qt::LeftButton);
    // The parking row of the same class was clicked, so a reset tied to the class alone would show
    // here as 0.
    EXPECT_EQ(counters.VehiclesCount[seBike], 1);
    EXPECT_TRUE(!Badge(seBike)->isHidden());
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    QTest::mouseClick(ClassLabel(maVehicles, seBike), Qt::LeftButton);
    EXPECT_EQ(counters.VehiclesCount[seBike], 0);
    EXPECT_FALSE(!Badge(seBike)->isHidden());

    // The small menu shows no badges at all.
    SideMenu().SetSmall(true);
    // The counter of seTumbril is still 5, so it is the menu's size that hides this badge. It
    // returns with the full menu, without another UpdateBadges.
    EXPECT_FALSE(!Badge(seTumbril)->isHidden());
    EXPECT_EQ(Main->findChild<QWidget*>(QStringLiteral("mvMain"))->width(), 36);
    SideMenu().SetSmall(false);
    EXPECT_TRUE(!Badge(seTumbril)->isHidden());
    EXPECT_EQ(Main->findChild<QWidget*>(QStringLiteral("mvMain"))->width(), 193);
}

// --- pictures -----------------------------------------------------------------

class MainWindowPictures : public TMainWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    // Puts content on each page the pictures show. Entries are handed over with their ownership,
    // so they have to be complete before they are moved.
    void Fill()
    {
        std::vector<std::unique_ptr<TDataEntry>> cars;
        for (int i = 4; i >= 0; --i)
            cars.push_back(MakeCar(i));
        Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
        std::vector<std::unique_ptr<TDataEntry>> parked;
        // Index 8 gives ID 108, clear of the five offers numbered 100 to 104.
        auto car = MakeCar(8);
        car->IsParked = true;

        parked.push_back(std::move(car));
        Main->HubView().ParkingList(sePKW)->AddOffers(std::move(parked));
        // One active and one inactive mask, so the picture holds both states.
        Main->MasksPage().Lists()[sePKW]->AddSearchEntry(MakeMask(1, QStringLiteral("Golf bis 15.000 €"), true));
        Main->MasksPage().Lists()[sePKW]->AddSearchEntry(MakeMask(2, QStringLiteral("Kombi Diesel"), false));
        // The badges depend on the counters alone; these classes get no cars.
        Hub->VehicleCounterMenu()->VehiclesCount[seTruckSmall] = 4;
        Hub->VehicleCounterMenu()->VehiclesCount[seCamper] = 2;
        Main->HubView().UpdateBadges();
    }
    // The page once its list has drawn rows, which come with the list's
    // batched refresh.
    QImage Shot(const QString& AName)
    {
        // Repeats the shot until the list area holds more than 8 colours, since an area without
        // drawn rows has few. The suffix keeps the pictures of the two looks apart.
        return qortest::ScreenshotWhen(*Main, AName + (GetParam() ? QStringLiteral("_dark") : QStringLiteral("_light")),
                                       [](const QImage& AShot) { return qortest::ColourCount(AShot, QRect(220, 110, 700, 90)) > 8; });
    }
};

TEST_P(MainWindowPictures, PagesWithHitsParkedOfferMasksAndBadges)
{
    // The look is set and applied before LoggedIn shows the window, so no picture can catch it
    // halfway between two themes.
    Hub->SetDarkMode(GetParam());
    Main->Frame().UpdateTheme(true);
    LoggedIn();
    FullSideMenu();
    Fill();
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    const QImage vehicles = Shot(QStringLiteral("mainwindow_vehicles"));
    // Checked before any pixels are read, because the rectangles below are fixed positions in a
    // window of this size.
    EXPECT_EQ(vehicles.size(), QSize(1460, 650));
    // The side menu and the window background in the look's colours.
    const QColor menu = GetParam() ? QColor(0xFF1E1E20) : QColor(0xFFF1F1F3);
    // The patch runs from x = 165 to 190, inside the full menu's width of 193, and low enough to
    // miss the rows. Nine tenths of it must lie within 6 of the menu colour.
    EXPECT_GT(qortest::ColourShare(vehicles, QRect(165, 540, 25, 60), menu, 6), 0.9);
    // Cards with texts in the list, the badges in the menu.
    EXPECT_GT(qortest::ColourCount(vehicles, QRect(220, 120, 700, 90)), 20);
    // A badge's own position is relative to its parent, so it is converted to window coordinates
    // before being looked for in the picture.
    const QPoint badge = Badge(seTruckSmall)->mapTo(Main.get(), QPoint(0, 0));
    // Less than half has to be red, which leaves room for the mark drawn on the badge and for its
    // edge.
    EXPECT_GT(qortest::ColourShare(vehicles, QRect(badge, QSize(18, 18)), QColor(0xFFE5312B), 30), 0.4);

    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")));
    const QImage parking = Shot(QStringLiteral("mainwindow_parking"));
    // The label uses the plural even for a single car.
    EXPECT_EQ(Main->findChild<QLabel*>(QStringLiteral("lblParkingCount"))->text(), QStringLiteral("1 Fahrzeuge"));
    EXPECT_GT(qortest::ColourCount(parking, QRect(220, 120, 700, 90)), 20);

    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exSearchMasks")));
    const QImage masks = Shot(QStringLiteral("mainwindow_masks"));
    EXPECT_GT(qortest::ColourCount(masks, QRect(220, 110, 700, 80)), 8);
}

// Runs the picture test once with false and once with true, and names the runs Light and Dark
// instead of by number.
INSTANTIATE_TEST_SUITE_P(Looks, MainWindowPictures, ::testing::Bool(),
                         [](const auto& AInfo) { return AInfo.param ? "Dark" : "Light"; });

}  // namespace

namespace {

TEST(Appearance, PaletteDecidesWithoutADesktopPreference)
{
    EXPECT_FALSE(TAppearance::PaletteIsDark(QPalette(QColor(0xFFF0F0F0))));
    EXPECT_TRUE(TAppearance::PaletteIsDark(QPalette(QColor(0xFF202020))));
    // Zero yields no answer, which leaves the decision to the palette as in the two checks above;
    // 1 means dark and 2 means light.
    EXPECT_EQ(qor::ColourSchemeIsDark(0), std::nullopt);
    EXPECT_EQ(qor::ColourSchemeIsDark(1), true);
    EXPECT_EQ(qor::ColourSchemeIsDark(2), false);
}

TEST(Appearance, EachLookReadsAsItselfAndShowsWhatCannotAct)
{
    struct TCase {
        bool Dark;
        QColor Menu, Page;
    };
    // The two menu colours are the ones the picture test looks for in the window, so a change to
    // the theme has to be made in both places.
    for (const TCase& c : {TCase{false, QColor(0xFFF1F1F3), QColor(0xFFFFFFFF)},
                           TCase{true, QColor(0xFF1E1E20), QColor(0xFF000000)}}) {
        const TAppearance::TThemePalettes palettes = TAppearance::ThemePalettes(c.Dark);
        // The application takes the window's palette; read back as the other
        // look, it would flip the theme again.
        EXPECT_EQ(TAppearance::PaletteIsDark(palettes.Window), c.Dark);
        // A disabled entry must differ from an active one in each text role, or the user could not
        // see that it does nothing.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            EXPECT_NE(palettes.Window.color(QPalette::Disabled, role), palettes.Window.color(QPalette::Active, role))
                << c.Dark << " " << role;
        EXPECT_EQ(palettes.Menu.color(QPalette::Window), c.Menu) << c.Dark;
        EXPECT_EQ(palettes.Page.color(QPalette::Window), c.Page) << c.Dark;
        // Page and window have different backgrounds but share one text colour, so it has to be
        // readable on both.
        EXPECT_EQ(palettes.Page.color(QPalette::Text), palettes.Window.color(QPalette::Text)) << c.Dark;
    }
}

class MainAppearance : public TMainWindowTest {};

TEST_F(MainAppearance, WindowFollowsADarkPalette)
{
    if (qor::DesktopDarkAppearance())
        GTEST_SKIP() << "the desktop decides here";
    // The palette belongs to the whole application. Putting it back protects the tests that follow
    // and is also the way to light that the second half checks.
    const QPalette before = QApplication::palette();
    // Starting from light makes the later wait for dark prove a change.
    EXPECT_FALSE(Hub->IsDarkMode());
    QApplication::setPalette(QPalette(QColor(0xFF202020)));
    // The new palette reaches the window through events, so the hub's mode is waited for. The
    // window need not be shown: this test never calls LoggedIn.
    EXPECT_TRUE(qortest::WaitFor([this] { return Hub->IsDarkMode(); }));
    EXPECT_EQ(Main->VehiclesPage().Lists()[seBike]->Theme(), pdtDark);
    QApplication::setPalette(before);
    EXPECT_TRUE(qortest::WaitFor([this] { return !Hub->IsDarkMode(); }));
    // A list of another page than before, so following the theme is not limited to the vehicles
    // page.
    EXPECT_EQ(Main->MasksPage().Lists()[sePKW]->Theme(), pdtLight);
}

}  // namespace

namespace {

class MainSmallMenu : public TMainWindowTest {};

TEST_F(MainSmallMenu, MasterButtonOpensTheDrawerAndAClassClosesIt)
{
    LoggedIn();
    // Forces the small menu directly instead of making the window narrower, so no deferred layout
    // has to be waited for.
    SideMenu().SetSmall(true);
    EXPECT_EQ(Main->findChild<QWidget*>(QStringLiteral("mvMain"))->width(), 36);
    EXPECT_TRUE(Main->findChild<QToolButton*>(QStringLiteral("sbMenuMaster"))->isVisible());
    // In the small menu the master button stands in for the menu's content, which stays hidden
    // until the drawer opens.
    EXPECT_FALSE(Main->findChild<QWidget*>(QStringLiteral("lMenu"))->isVisible());
    qortest::Screenshot(*Main, QStringLiteral("mainwindow_smallmenu"));
    QTest::mouseClick(Main->findChild<QToolButton*>(QStringLiteral("sbMenuMaster")), Qt::LeftButton);
    EXPECT_TRUE(SideMenu().DrawerShown());
    // The drawer has the width of the full menu, so the widths run from 36 to 193 and, once a
    // class is chosen, back to 36.
    EXPECT_EQ(Main->findChild<QWidget*>(QStringLiteral("mvMain"))->width(), 193);
    // Opening an expander must leave the drawer open, as the class rows to choose from lie inside
    // it.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    qortest::Screenshot(*Main, QStringLiteral("mainwindow_smallmenu_drawer"));
    QTest::mouseClick(ClassLabel(maVehicles, seCamper), Qt::LeftButton);
    EXPECT_FALSE(SideMenu().DrawerShown());
    EXPECT_EQ(Main->findChild<QWidget*>(QStringLiteral("mvMain"))->width(), 36);
    // Closing the drawer must not swallow the click: the chosen class becomes the active list as
    // it does in the full menu.
    EXPECT_EQ(Hub->CarsActiveList, Main->HubView().CarsList(seCamper));
}

}  // namespace
