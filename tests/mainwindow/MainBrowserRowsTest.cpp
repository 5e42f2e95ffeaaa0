// What a row click shows in the main window's browser (placeholder here:
// it notes the address asked for), the row lookups of the bridge and the
// page variants of mobile.de listings.

#include "qorexpender.h"
#include "MainWindowFixture.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.Platform.Format.h"
#include "TestSupport.h"
#include "qordatalist_fmx.h"
#include "qordatalist_items.h"
#include "qordatalist_view.h"
#include "QOR.GUI.MessageDialog.h"

#include <QListView>
#include <QTest>
#include <QLabel>
#include <QToolButton>

namespace mainwindowtest {
namespace {

// Offers are put into the car list and clicked, and the address the main window's browser then
// holds is compared with what the settings, the marketplace and the age of the offer call for.
// AddCar hands one offer to the hub's view and gives back its row, Click or ClickRow opens it, and
// Shown reads the outcome. Several tests then leave the list through the expanders or class labels
// and come back, so that the selection and the browser's history decide what returns. The last
// test needs no window: it calls the static builder of the listing variants directly.
class MainBrowserRows : public TMainWindowTest {
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ScreenWidth();
        LoggedIn();
        // Wide enough for the browser pane: the first test expects a row click to show nothing at
        // a width of 1040.
        Main->resize(1650, 900);
        Main->Navigation().ClassButtonClick(maVehicles, sePKW);
    }

    // Car AIndex of marketplace AMarket in the car list, with its own address.
    TQORRowRef AddCar(int AIndex, int AMarket, bool AYoung = false)
    {
        auto car = MakeCar(AIndex);
        car->fMarketplace = AMarket;
        // The date alone makes an offer young. The two mobile.de cases of the first test differ in
        // nothing else, and one shows the listing, the other the rendered page.
        if (AYoung)
            car->Date = qor::NowDateTime();
        // The host is the same for every marketplace number, so a car of market 1 has this address
        // too; tests tell marketplaces apart by fMarketplace.
        car->SetURL(QStringLiteral("https://www.kleinanzeigen.de/s-anzeige/%1").arg(AIndex));
        std::vector<std::unique_ptr<TDataEntry>> cars;
        cars.push_back(std::move(car));
        Main->HubView().CarsList(sePKW)->AddOffers(std::move(cars));
        // The car was moved away above, so its row is found by ID: AIndex 7 becomes "car7". Use a
        // new AIndex for each car of a test, or the lookup is ambiguous.
        return Row(QStringLiteral("car%1").arg(AIndex));
    }

    TQORRowRef Row(const QString& AIntID) const
    {
        // An ID that is not in the list gives a null row with a negative index. The tests use the
        // row unchecked, so they ask only for cars they have added.
        TQORDataList* list = Main->VehiclesPage().Lists()[sePKW];
        const int index = list->GetNodeByIntID(AIntID);
        return {index < 0 ? nullptr : list->Items().Row(index), index};
    }

    // Raises the list's click event directly, with no view or mouse involved. Where the clicked
    // row must also be the selected one afterwards, ClickRow is used.
    void Click(const TQORRowRef& ARef) { Main->VehiclesPage().Lists()[sePKW]->Events.OnClick(ARef); }
    // A click on the row as the user makes it.
    void ClickRow(const TQORRowRef& ARef)
    {
        QListView* view = Main->VehiclesPage().Lists()[sePKW]->View();
        // The wait comes before the rectangle is asked for, because a hidden view need not have
        // laid out its rows yet.
        ASSERT_TRUE(qortest::WaitFor([&] { return view->isVisible(); }));
        const QRect rect = view->visualRect(view->model()->index(ARef.Index, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.topLeft() + QPoint(60, 55));
    }
    // Besides plain addresses this gives "detail:" and the offer's ID for a rendered page,
    // "picture:" and an address for a large picture, and an empty string for the blank page.
    QString Shown() const { return Main->Browser().Address(); }
};

TEST_F(MainBrowserRows, ARowClickShowsTheListingOrTheRenderedPageByTheSettings)
{
    // The two narrow cases repeat the settings of the first case, which shows the rendered page,
    // so only the width can be the reason that nothing appears.
    const struct {
        const char* Name;
        int Screen;
        int Width;
        bool Cached, AdvancedNumbers;
        int Market;
        bool Young;
        const char* Expected;  // "page": the listing, "detail": rendered, "": nothing
    } cases[] = {
        {"cached view", 1600, 1650, true, false, 12, false, "detail"},
        {"Kleinanzeigen with number reading", 1600, 1650, true, true, 12, false, "page"},
        {"listing pages wanted", 1600, 1650, false, false, 12, false, "page"},
        {"older mobile.de offer", 1600, 1650, false, false, 1, false, "page"},
        {"young mobile.de offer", 1600, 1650, false, false, 1, true, "detail"},
        {"narrow screen", 1100, 1650, true, false, 12, false, ""},
        {"narrow window", 1600, 1040, true, false, 12, false, ""},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ScreenWidth(c.Screen);
        Main->resize(c.Width, 900);
        Hub->CurrentProperties().UseCachedBrowserView = c.Cached;
        Hub->CurrentProperties().EnableAdvancedPhoneNumberRecognition = c.AdvancedNumbers;
        // Blanked before each click, so that an address left by the case before cannot pass for
        // the result of this one.
        Main->Browser().ShowBlank();
        const TQORRowRef row = AddCar(index++, c.Market, c.Young);
        Click(row);
        // The listing is expected as Hub->GetURL forms it, not as the raw address of the offer; a
        // rendered page of the first car is "detail:car0".
        const QString expected = QString::fromLatin1(c.Expected) == QLatin1String("page")
                                     ? Hub->GetURL(*row.Row->fCarsData, row.Row->fCarsData->URL(), false)
                                 : QString::fromLatin1(c.Expected) == QLatin1String("detail")
                                     ? QStringLiteral("detail:") + row.Row->fCarsData->IntID
                                     : QString();
        // Polled, since the page need not be there yet when the click returns.
        EXPECT_TRUE(qortest::WaitFor([&] { return Shown() == expected; })) << Shown().toStdString();
    }
}

TEST_F(MainBrowserRows, TheListingShownStaysAndIsKeptInTheListsHistory)
{
    Hub->CurrentProperties().UseCachedBrowserView = false;
    const TQORRowRef row = AddCar(1, 12);
    Click(row);
    const QString shown = Shown();
    // Two memories are checked: the hub keeps the offer's own address, the history the address the
    // browser was really given, which GetURL may have changed.
    EXPECT_EQ(Hub->LastCarsUrl, row.Row->fCarsData->URL());
    EXPECT_EQ(Main->Browser().History().GetGoPrev(QStringLiteral("V:pDataList")), shown);
    // Once the pane showed something else, the same offer comes back.
    Main->Browser().ShowBlank();
    EXPECT_TRUE(Main->Browser().Resting());
    Click(row);
    EXPECT_EQ(Shown(), shown);
    EXPECT_FALSE(Main->Browser().Resting());
}

TEST_F(MainBrowserRows, BackOnTheListThePaneShowsTheSelectedOfferNotAnOlderPage)
{
    Hub->CurrentProperties().UseCachedBrowserView = false;
    const TQORRowRef listing = AddCar(20, 12);
    ClickRow(listing);
    ASSERT_EQ(Shown(), Hub->GetURL(*listing.Row->fCarsData, listing.Row->fCarsData->URL(), false));
    // The next offer shows its rendered page, which the history keeps not.
    Hub->CurrentProperties().UseCachedBrowserView = true;
    const TQORRowRef rendered = AddCar(21, 1);
    ClickRow(rendered);
    ASSERT_TRUE(qortest::WaitFor([&] { return Shown() == QStringLiteral("detail:car21"); })) << Shown().toStdString();

    // Here the history could win: it still holds the listing of car20, while car21 is selected.
    // The pane has to follow the selection.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")));
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    // A precondition for the check below: the selection has survived the change of page.
    ASSERT_EQ(Main->VehiclesPage().Lists()[sePKW]->SelectedItem(), Row(QStringLiteral("car21")).Row);
    EXPECT_TRUE(qortest::WaitFor([&] { return Shown() == QStringLiteral("detail:car21"); })) << Shown().toStdString();
    EXPECT_FALSE(Main->Browser().Resting());
}

TEST_F(MainBrowserRows, WithoutASelectedOfferThePaneRestsOnTheWordToPickOne)
{
    // No offer has been added, so neither list has anything to select. The overview at the end is
    // no list page, and there the pane does not rest.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")));
    EXPECT_TRUE(Main->Browser().Resting());
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    EXPECT_TRUE(Main->Browser().Resting());
    EXPECT_TRUE(Shown().isEmpty());
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exOverview")));
    EXPECT_FALSE(Main->Browser().Resting());
}

TEST_F(MainBrowserRows, EachListPageKeepsItsOwnLastAddressInTheHub)
{
    const struct {
        THubPage Page;
        const QString* Kept;  // nullptr: the hub keeps nothing for the page
    } cases[] = {
        {hpVehicles, &Hub->LastCarsUrl},
        {hpParkingPlace, &Hub->LastParkingUrl},
        {hpParallelSearch, &Hub->LastParallelSearchUrl},
        {hpPriceRanking, nullptr},
        {hpTopOffers, nullptr},
        {hpOverview, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Page));
        const QString url = QStringLiteral("https://www.example.de/page%1").arg(int(c.Page));
        Main->Browser().SetLastURL(c.Page, url);
        // After each write all fields are compared, so an address landing in a second field is
        // noticed too. The page number in the address keeps values of earlier rounds from
        // matching, and for a page without a field no field may hold it.
        for (const auto& other : cases) {
            if (other.Kept) {
                EXPECT_EQ(*other.Kept == url, other.Kept == c.Kept) << int(other.Page);
            }
        }
    }
}

TEST_F(MainBrowserRows, TheBridgeFindsTheRowOfAPageAndShowsItsNumber)
{
    const TQORRowRef row = AddCar(2, 12);
    TMainBrowser& browser = Main->Browser();
    const TBrowserPageOwner owner{hpVehicles, sePKW, QStringLiteral("car2")};
    // Page, class and ID must all fit: an unknown ID gives null, and so does the right ID on the
    // parking page.
    EXPECT_EQ(browser.PageOffer(owner), row.Row->fCarsData.get());
    EXPECT_EQ(browser.PageOffer({hpVehicles, sePKW, QStringLiteral("gone")}), nullptr);
    EXPECT_EQ(browser.PageOffer({hpParkingPlace, sePKW, QStringLiteral("car2")}), nullptr);
    const quint32 before = row.Row->Revision();
    browser.UpdatePhone(owner, QStringLiteral("4917112345678"));
    // Only a change of the revision counts, not its value; it shows that the row itself was
    // touched.
    EXPECT_NE(row.Row->Revision(), before);
    // Compared by address: the bridge must hand out the hub's own object, since a call noted in a
    // copy would not reach the hub.
    EXPECT_EQ(&browser.WaitForCall(), &Hub->WaitForCall);
}

TEST_F(MainBrowserRows, ACallWithoutNumberShowsTheKleinanzeigenListingThatDeliversIt)
{
    Hub->CurrentProperties().EnableAdvancedPhoneNumberRecognition = true;
    const TQORRowRef row = AddCar(4, 12);
    // The missing number is what makes the call need the listing; with number reading switched on,
    // that page can deliver it.
    row.Row->fCarsData->Telephone.clear();
    Main->VehiclesPage().Lists()[sePKW]->SetItemIndex(row.Index);
    Main->ActionStates().Update();
    // The call without opening the listing outside the program.
    Main->VehiclesPage().RunDblClickAction(2);
    EXPECT_EQ(Hub->WaitForCall.FIntID, row.Row->fCarsData->IntID);
    EXPECT_EQ(Shown(), Hub->GetURL(*row.Row->fCarsData, row.Row->fCarsData->URL(), false));
}

TEST_F(MainBrowserRows, DoRestoreShowsTheLastAddressOrTheEmptyPage)
{
    Main->StartView().ShowStartPage(QStringLiteral("https://www.example.de/start"));
    // Blanking the pane must not overwrite the address that DoRestore goes back to.
    Main->Browser().ShowBlank();
    Main->Browser().DoRestore();
    EXPECT_EQ(Shown(), QStringLiteral("https://www.example.de/start"));
}

TEST_F(MainBrowserRows, WithOnlyThePicturePressedARowShowsItsPictureLarge)
{
    Hub->CurrentProperties().UseCachedBrowserView = false;
    auto* onlyPicture = Main->findChild<QToolButton*>(QStringLiteral("cmdCarsBrowserOnlyPic"));
    ASSERT_NE(onlyPicture, nullptr);
    ASSERT_TRUE(qortest::WaitFor([&] { return onlyPicture->isVisible(); }));
    QTest::mouseClick(onlyPicture, Qt::LeftButton);
    ASSERT_TRUE(onlyPicture->isChecked());
    // For market 1 the "mo-640" in the path becomes "mo-1600", for market 12 it stays. The last
    // address contains "http" without beginning with it and is treated like the empty one.
    const struct {
        int Market;
        const char* Picture;
        const char* Expected;  // empty: the empty page, and the offer counts as not shown
    } cases[] = {
        {1, "https://img.example/mo-640/1.jpg", "picture:https://img.example/mo-1600/1.jpg"},
        {12, "https://img.example/mo-640/2.jpg", "picture:https://img.example/mo-640/2.jpg"},
        {12, "", ""},
        {12, "javascript:alert(1)//http", ""},
    };
    int index = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Picture);
        const QString before = Hub->LastCarsUrl;
        const TQORRowRef row = AddCar(index++, c.Market);
        row.Row->fCarsData->PicURL = QString::fromLatin1(c.Picture);
        // A page that is surely there before the click, so an empty address afterwards means the
        // pane was emptied and not merely left alone.
        Main->Browser().LoadURL(QStringLiteral("https://www.example.de/before"));
        Click(row);
        EXPECT_EQ(Shown(), QString::fromLatin1(c.Expected));
        // An offer without a usable picture leaves the hub's address as it was: the third and
        // fourth case still find that of the second.
        EXPECT_EQ(Hub->LastCarsUrl, *c.Expected ? row.Row->fCarsData->URL() : before);
    }
    // Pictures are no listing pages: the history keeps none of them.
    EXPECT_FALSE(Main->Browser().History().CanGoPrev(QStringLiteral("V:pDataList")));
    // The second click releases the button, and rows show their listings again.
    QTest::mouseClick(onlyPicture, Qt::LeftButton);
    const TQORRowRef listing = AddCar(20, 12);
    Click(listing);
    EXPECT_EQ(Shown(), Hub->GetURL(*listing.Row->fCarsData, listing.Row->fCarsData->URL(), false));
}

TEST_F(MainBrowserRows, BackOnAListItsLastListingReturnsUntilDeleteAllForgetsIt)
{
    Hub->CurrentProperties().UseCachedBrowserView = false;
    const TQORRowRef row = AddCar(1, 12);
    Click(row);
    const QString listing = Shown();
    // With an empty address the comparisons below would hold without any listing having come back.
    ASSERT_FALSE(listing.isEmpty());
    // Another class has shown nothing yet; back on the cars, their listing.
    QTest::mouseClick(ClassLabel(maVehicles, seTumbril), Qt::LeftButton);
    EXPECT_TRUE(Shown().isEmpty()) << Shown().toStdString();
    QTest::mouseClick(ClassLabel(maVehicles, sePKW), Qt::LeftButton);
    EXPECT_EQ(Shown(), listing);
    // Another page and back.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")));
    EXPECT_NE(Shown(), listing);
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    EXPECT_EQ(Shown(), listing);
    // "Alle löschen" forgets the list's pages.
    {
        // The answer holds for this block only, just long enough for the question of the delete
        // command.
        const TDialogService::TScopedAnswers yes(
            [](TMsgDlgType, const QString&, QMessageBox::StandardButtons) { return QMessageBox::Yes; });
        Pick(Main->VehiclesPage().Lists()[sePKW], "acVehiclesDeleteAll");
    }
    EXPECT_EQ(Main->VehiclesPage().Lists()[sePKW]->RowCount(), 0);
    // Leaving and returning is what brought the listing back before; now there must be nothing
    // left to bring back.
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exParkingPlace")));
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    EXPECT_TRUE(Shown().isEmpty()) << Shown().toStdString();
}

TEST(MobileVariant, TheListingIdGoesIntoThePageOfTheChosenVariant)
{
    const QString last = QStringLiteral("https://suchen.mobile.de/fahrzeuge/details.html?id=123456");
    // The ID is taken from the last address and the item picks the page, which for item 0 also
    // depends on the hub page. An item without a variant, an empty address and one without an ID
    // all give an empty string.
    const struct {
        THubPage Page;
        QString Last;
        int Item;
        QString Expected;
    } cases[] = {
        {hpVehicles, last, 0, QStringLiteral("https://suchen.mobile.de/auto-inserat/daihatsu-sirion-1-3-viernheim/123456.html")},
        {hpParkingPlace, last, 0, QStringLiteral("https://suchen.mobile.de/auto-inserat/s/123456.html")},
        {hpParallelSearch, last, 1,
         QStringLiteral("https://home.mobile.de/professional/search/index.html?adId=123456&page=des")},
        {hpVehicles, last, 2, QString()},
        {hpVehicles, QString(), 0, QString()},
        {hpVehicles, QStringLiteral("https://suchen.mobile.de/fahrzeuge/"), 0, QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TMainBrowser::MobileVariantURL(c.Page, c.Last, c.Item), c.Expected) << c.Item;
}

}  // namespace
}  // namespace mainwindowtest
