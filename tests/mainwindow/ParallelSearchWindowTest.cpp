// The main window's stock search: its window over the main window,
// and the found offers in the stock search list.

#include "Accessibility.h"
#include "MainWindowFixture.h"
#include "QOR.GUI.Masks.Picker.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Parallel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QStackedWidget>

#include <functional>

namespace {

using mainwindowtest::TMainWindowTest;

class MainParallelSearch : public TMainWindowTest {
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        TMaskFrame::Timing = {0, 0, 0, 0};
        TKFZParallelSearch::Timing = {0, 2500, 0};
    }
    void TearDown() override
    {
        TMaskFrame::Timing = {};
        TKFZParallelSearch::Timing = {};
        TMainWindowTest::TearDown();
    }

    TKFZParallelSearch* OpenWindow(const TKFZSearchEntry* ASearch)
    {
        Main->StockSearchPage().ShowSearchMask(ASearch);
        auto* window = dynamic_cast<TKFZParallelSearch*>(Main->Stands().PopupFrame());
        EXPECT_TRUE(window);
        if (window) {
            EXPECT_TRUE(qortest::WaitFor([&] { return window->lMain->isVisible(); }));
        }
        return window;
    }

    // A refused check must not wait for a click.
    QStringList Messages;
    TDialogService::TScopedAnswers Answers{[this](TMsgDlgType, const QString& AText, QMessageBox::StandardButtons) {
        Messages << AText;
        return QMessageBox::Ok;
    }};
};

TEST_F(MainParallelSearch, FoundOffersFillTheOneOffSearchList)
{
    LoggedIn();
    // A stored car mask as the mask windows write it.
    TKFZSearchEntry stored;
    stored.CarLabel = QStringLiteral("Opel");
    stored.Model = QStringLiteral("Astra");
    for (QString* any : {&stored.ConstructionYearFrom, &stored.ConstructionYearTo, &stored.KilometerFrom,
                         &stored.KilometerTo, &stored.PowerFrom, &stored.PowerTo, &stored.CostsFrom,
                         &stored.CostsTo, &stored.Gear, &stored.PostalRadius})
        *any = QStringLiteral("beliebig");
    TKFZParallelSearch* window = OpenWindow(&stored);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->ControlAs<QComboBox>(QStringLiteral("pecboCarLabel"))->currentText(), QStringLiteral("Opel"));
    // The stored models are checked a moment after the make's models are
    // listed: the user clicks once the window shows them.
    auto* models = window->ControlAs<TMaskPicker>(QStringLiteral("pcboModel"));
    ASSERT_TRUE(models);
    ASSERT_TRUE(qortest::WaitFor([&] { return models->text().contains(QStringLiteral("Astra")); }))
        << models->text().toStdString();
    window->pcmdSaveClick();
    ASSERT_TRUE(window->fStarted) << Messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(qortest::WaitFor([&] { return !window->fStarted; }, 10000));
    ASSERT_TRUE(window->tmrDoClose.isActive());
    EXPECT_EQ(window->tmrDoClose.interval(), 2500);
    EXPECT_EQ(Main->StockSearchPage().List()->RowCount(), 0);
    window->tmrDoCloseTimer();  // as its timer does 2500 ms later
    EXPECT_EQ(Main->StockSearchPage().List()->RowCount(), 12);
    EXPECT_EQ(Main->findChild<QLabel*>(QStringLiteral("lblParallelSearchCount"))->text(), QStringLiteral("Fahrzeuge: 12"));
    EXPECT_EQ(Hub->LastParallelSearch().CarLabel, QStringLiteral("Opel"));
    EXPECT_EQ(Hub->LastParallelSearch().Model, QStringLiteral("Astra"));
    EXPECT_EQ(Main->Stands().PopupFrame(), nullptr);
}

// The stock search's browser bar stands at the top of its panel, also while
// the page is shown elsewhere and the bar is alone there.
// The one-off search window is read by a screen reader and walked with
// Tab as the mask windows are.
TEST_F(MainParallelSearch, EveryInputHasANameAndTabFollowsTheReadingOrder)
{
    LoggedIn();
    TKFZSearchEntry stored;
    stored.CarLabel = QStringLiteral("Opel");
    TKFZParallelSearch* window = OpenWindow(&stored);
    ASSERT_TRUE(window);
    qortest::ExpectAccessibleOnEveryPage(window);
}

TEST_F(MainParallelSearch, TheBrowserBarStandsAtTheTopOfItsPanel)
{
    LoggedIn();
    QWidget* panel = Main->StockSearchPage().BrowserPanel();
    auto* bar = panel->findChild<QWidget*>(QStringLiteral("layPSBrowser"));
    ASSERT_TRUE(bar);
    ASSERT_EQ(panel->layout()->count(), 1) << "the page is in the panel";
    panel->setFixedSize(400, 600);
    panel->layout()->activate();
    EXPECT_LT(bar->y(), 10);
    EXPECT_EQ(bar->width(), 400 - panel->layout()->contentsMargins().left() - panel->layout()->contentsMargins().right());
}

// The stored models stay checked whenever the make's list is read again:
// hiding the make's combo box closes its list, which reads the models anew.
TEST_F(MainParallelSearch, StoredModelsOutliveAHiddenMakeList)
{
    LoggedIn();
    TKFZSearchEntry stored;
    stored.CarLabel = QStringLiteral("Opel");
    stored.Model = QStringLiteral("Astra;Corsa");
    struct TCase {
        const char* Name;
        std::function<void(TKFZParallelSearch&)> Hide;
    };
    const TCase cases[] = {
        {"window hidden and shown again",
         [](TKFZParallelSearch& AWindow) {
             AWindow.hide();
             AWindow.show();
         }},
        {"search page and back",
         [](TKFZParallelSearch& AWindow) {
             AWindow.findChild<QStackedWidget*>(QStringLiteral("tcMain"))->setCurrentWidget(AWindow.tiSearch);
             AWindow.cmdSearchBackClick();
         }},
    };
    for (const TCase& c : cases) {
        TKFZParallelSearch* window = OpenWindow(&stored);
        ASSERT_TRUE(window) << c.Name;
        auto* models = window->ControlAs<TMaskPicker>(QStringLiteral("pcboModel"));
        ASSERT_TRUE(qortest::WaitFor([&] { return models->text().contains(QStringLiteral("Astra")); }))
            << c.Name << ": " << models->text().toStdString();
        c.Hide(*window);
        EXPECT_TRUE(models->text().contains(QStringLiteral("Astra")) && models->text().contains(QStringLiteral("Corsa")))
            << c.Name << ": " << models->text().toStdString();
        // Another make still brings its own list.
        auto* make = window->ControlAs<QComboBox>(QStringLiteral("pecboCarLabel"));
        make->setCurrentIndex(make->findText(QStringLiteral("VW")));
        EXPECT_FALSE(models->text().contains(QStringLiteral("Astra"))) << c.Name << ": " << models->text().toStdString();
        Main->Stands().CloseStandSheets();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(MainParallelSearch, ClosingTheSheetsWithdrawsARunningSearch)
{
    StandIn->SetFault(QStringLiteral("/search"), QStringLiteral("slow:3000"));
    LoggedIn();
    TKFZParallelSearch* window = OpenWindow(nullptr);
    ASSERT_TRUE(window);
    window->pcmdSaveClick();
    ASSERT_TRUE(window->fStarted);
    const auto search = window->Search();
    ASSERT_TRUE(search);
    Main->Stands().CloseStandSheets();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(search->Terminated());
    EXPECT_TRUE(search->WaitFor(5000));
    // Whatever the ended search handed over is queued by now.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(Main->StockSearchPage().List()->RowCount(), 0);
    StandIn->SetFault(QStringLiteral("/search"), QString());
}

}  // namespace
