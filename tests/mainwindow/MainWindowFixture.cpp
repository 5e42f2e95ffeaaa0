/*
 * Builds the hub and the main window that each test drives, and holds the helpers that act on them
 * the way a user would. SetUp makes the data folder, then the hub, then the window on top of that
 * hub; TearDown lets them go in the opposite order. The window stays unshown until LoggedIn, so a
 * test can still change settings first. The lookups search below Main by object name and therefore
 * need a living window, while MakeCar and MakeMask depend on nothing but their arguments.
 */
#include "MainWindowFixture.h"

#include "QOR.Net.Server.Handling.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "QOR.Platform.Format.h"
#include "QOR.Services.Config.h"
#include "Screenshot.h"
#include "TestSupport.h"
#include "qordatalist_fmx.h"
#include "qorexpender.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QToolButton>

namespace mainwindowtest {

void TMainWindowTest::SetUp()
{
    Home = std::make_unique<qortest::TScopedDataHome>();
    // If this fails, SetUp ends here with Hub and Main still empty; the test body is then skipped,
    // but TearDown runs all the same.
    ASSERT_TRUE(StandIn->IsRunning());
    TQORServiceConfig::Reload();
    Hub = std::make_unique<TDMMain>();
    Main = std::make_unique<TMain>(*Hub);
    // Both delays are shortened before the window is first shown, so deferred start and layout
    // work falls within the waits of the tests.
    Main->StartView().StartDelayMs = 20;
    Main->ResizeDelayMs = 40;
    // The window as the tests show it, without the login sequence and the
    // start-up body, and no watchdog that could end the test program.
    Main->StartView().OnFirstShow = nullptr;
    Main->StartView().OnStartup = nullptr;
    Main->StartView().Shutdown().Watchdog.Terminate = [] {};
    Main->StartView().Shutdown().Watchdog.EndProcess = [](int) {};
}

void TMainWindowTest::TearDown()
{
    // The window goes first: it was built on a reference to the hub and takes its lists out of it
    // while closing.
    Main.reset();
    if (Hub)
        Hub->UnloadData();
    Hub.reset();
    Home.reset();
    if (FScreenChanged)
        qortest::SetScreenSize(800, 800);
}

void TMainWindowTest::ScreenWidth(int AWidth)
{
    // Set ahead of the assertion, so TearDown restores the size even after a failed change.
    FScreenChanged = true;
    ASSERT_TRUE(qortest::SetScreenSize(AWidth, 1000));
}

void TMainWindowTest::LoggedIn()
{
    Main->HubView().DoInitCreate(QStringLiteral("demo"), QStringLiteral("demo"));
    Main->resize(1000, 650);
    // The pointer away from the window: no hover look in the pictures.
    QCursor::setPos(3000, 3000);
    Main->show();
    // A failing ASSERT leaves just this helper, and the calling test carries on unless it asks
    // HasFatalFailure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
}

void TMainWindowTest::FullSideMenu()
{
    Main->resize(1460, 650);
    // The menu changes with the deferred layout, ResizeDelayMs after the resize, so its state has
    // to be waited for.
    ASSERT_TRUE(qortest::WaitFor([this] { return !SideMenu().Small() && Main->width() == 1460; }));
}

void TMainWindowTest::Pick(TQORDataList* AList, const char* AAction)
{
    ASSERT_TRUE(AList->PopupMenu);
    // As when the menu opens: the entries follow the list.
    Main->ActionStates().Update();
    for (QAction* action : AList->PopupMenu->actions())
        if (action->objectName() == QLatin1String(AAction)) {
            // An explicitly disabled QAction ignores trigger(), which is why the states are
            // brought up to date first. The search covers the menu's own entries, not those of
            // submenus.
            action->trigger();
            return;
        }
    FAIL() << "no entry " << AAction;
}

QAction* TMainWindowTest::Action(const char* AName) const
{
    auto* action = Main->findChild<QAction*>(QString::fromLatin1(AName));
    // EXPECT, because ASSERT cannot be used in a function that returns a value; the caller still
    // gets the null pointer.
    EXPECT_NE(action, nullptr) << AName;
    return action;
}

// Every value follows from AIndex, so tests can work out what a list shows. Index 7 gives label 7
// % 5 = 2, the BMW, a price of 8900 + 1350 * 7 = 18350, postcode 50677, distance 61, "08/2019" and
// "112.000" kilometres.
std::unique_ptr<TKFZDataEntry> TMainWindowTest::MakeCar(int AIndex)
{
    static const std::array<const char*, 5> labels = {"Volkswagen Golf 1.4 TSI Highline", "Opel Astra K 1.2 Turbo",
                                                      "BMW 320d Touring", "Ford Focus Turnier 1.0",
                                                      "Skoda Octavia Combi 2.0 TDI"};
    auto car = std::make_unique<TKFZDataEntry>();
    // Cars in one test need different indexes to get different IDs.
    car->ID = 100 + AIndex;
    car->IntID = QStringLiteral("car%1").arg(AIndex);
    car->CarLabel = QString::fromLatin1(labels[size_t(AIndex) % labels.size()]);
    car->Costs = 8900 + 1350 * AIndex;
    car->Date = qor::EncodeDateTime(2026, 12, 19, 9, 10 + AIndex, 0);
    car->Postalcode = QStringLiteral("5067%1").arg(AIndex % 10);
    car->City = QStringLiteral("Köln");
    car->Distance = 12 + AIndex * 7;
    car->Offeror = AIndex % 2 ? ofPrivate : ofDealer;
    car->fMarketplace = AIndex % 2 ? 1 : 2;
    car->Telephone = {QStringLiteral("4922112345%1").arg(AIndex)};
    // The remainder plus one stays within 1 to 9, so the fixed leading zero always makes a
    // two-digit month.
    car->ConstructionYear = QStringLiteral("0%1/2019").arg(AIndex % 9 + 1);
    car->Kilometer = QStringLiteral("%1.000").arg(35 + 11 * AIndex);
    car->Power = QStringLiteral("110");
    car->Fuel = AIndex % 2 ? QStringLiteral("Diesel") : QStringLiteral("Benzin");
    car->Gear = QStringLiteral("Schaltgetriebe");
    car->Color = QStringLiteral("Grau");
    car->HasAirCondition = true;
    car->HasNavigation = AIndex % 2 == 0;
    return car;
}

std::unique_ptr<TKFZSearchEntry> TMainWindowTest::MakeMask(int AID, const QString& AName, bool AActive)
{
    auto mask = std::make_unique<TKFZSearchEntry>();
    mask->ID = AID;
    mask->SetName(AName);
    mask->CarLabel = QStringLiteral("Volkswagen");
    mask->CostsFrom = QStringLiteral("5000");
    mask->CostsTo = QStringLiteral("15000");
    mask->IsActive = AActive;
    return mask;
}

void TMainWindowTest::ClickHeader(TQORExpander* AExpander)
{
    // Takes the nearest tool button below the expander; a real mouse event then runs the header's
    // own click handling.
    auto* header = AExpander->findChild<QToolButton*>();
    ASSERT_NE(header, nullptr);
    QTest::mouseClick(header, Qt::LeftButton);
}

QWidget* TMainWindowTest::ClassRow(TMenuArea AArea, TSearchEntryType AType) const
{
    using namespace mainwindow;
    // The name is put together from prefix, area and class key, so renaming a row in the window
    // makes this return null.
    return Main->findChild<QWidget*>(QStringLiteral("rButton") + QString::fromLatin1(AreaNames[AArea]) +
                                     QString::fromLatin1(ClassNames[AType].Key));
}

QLabel* TMainWindowTest::ClassLabel(TMenuArea AArea, TSearchEntryType AType) const
{
    using namespace mainwindow;
    return Main->findChild<QLabel*>(QStringLiteral("lblButton") + QString::fromLatin1(AreaNames[AArea]) +
                                    QString::fromLatin1(ClassNames[AType].Key));
}

TSideMenu& TMainWindowTest::SideMenu() const
{
    return *Main->findChild<TSideMenu*>(QStringLiteral("mvMain"));
}

QLabel* TMainWindowTest::Badge(TSearchEntryType AType) const
{
    // The area is fixed in the name, so this finds badges of the offers' rows and no others.
    return Main->findChild<QLabel*>(QStringLiteral("bdButtonVehicles") +
                                    QString::fromLatin1(mainwindow::ClassNames[AType].Key));
}

}  // namespace mainwindowtest
