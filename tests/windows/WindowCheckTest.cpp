// Every window and sheet of the program, opened as the user opens it, in the
// light and the dark look and on a small and a large screen: its texts fit,
// its parts stay inside it and apart, and its text can be read. A picture
// of each goes to build/window-shots/.

#include "MainWindowFixture.h"
#include "QuietDiscovery.h"
#include "TestSupport.h"
#include "WindowCheck.h"

#include "QOR.Data.Properties.h"
#include "QOR.Defines.Data.Bike.h"
#include "QOR.Defines.Searches.Bike.h"
#include "QOR.Defines.Searches.Camper.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Defines.Searches.Tractor.h"
#include "QOR.Defines.Searches.Trailer.h"
#include "QOR.Defines.Searches.TruckBig.h"
#include "QOR.Defines.Searches.TruckSmall.h"
#include "QOR.Defines.Searches.Tumbril.h"
#include "QOR.GUI.ActionStates.h"
#include "QOR.GUI.Forms.Report.h"
#include "QOR.GUI.Masks.Frame.h"
#include "QOR.GUI.Masks.Picker.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.Net.RemoteDial.Discovery.h"
#include "QOR.OSX.GUI.Forms.Main.Browser.h"
#include "QOR.OSX.GUI.Forms.Main.PageServices.h"
#include "QOR.OSX.GUI.Forms.Main.FirstShow.h"
#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"
#include "QOR.OSX.GUI.Forms.Properties.h"
#include "QOR.OSX.GUI.Forms.QORRemoteDial.h"
#include "QOR.OSX.GUI.Forms.RemoteSupport.h"
#include "QOR.OSX.GUI.Forms.SelectPLZ.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "QOR.Platform.Format.h"
#include "Screenshot.h"
#include "qordatalist_fmx.h"
#include "qordatalist_model.h"
#include "qordatalist_view.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsEffect>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include <vector>

namespace mainwindowtest {
namespace {

using windowcheck::TFault;
using windowcheck::WidgetPath;

// Faults still open, each with its reason; the check lets these pass and
// nothing else.
struct TKnownFault {
    const char* Window;  // part of the window's name, "" for every window
    const char* Widget;  // part of the widget's path
    const char* Rule;
    const char* Reason;
};
const std::vector<TKnownFault> KnownFaults = {
    // None open.
};

bool Known(const QString& AWindow, const TFault& AFault)
{
    for (const TKnownFault& known : KnownFaults) {
        if (AWindow.contains(QLatin1String(known.Window)) && AFault.Widget.contains(QLatin1String(known.Widget))
            && (!*known.Rule || AFault.Rule == QLatin1String(known.Rule)))
            return true;
    }
    return false;
}

struct TLook {
    bool Dark;
    QSize Screen;

    QString Name() const
    {
        return QStringLiteral("%1-%2x%3").arg(Dark ? QStringLiteral("dark") : QStringLiteral("light")).arg(Screen.width()).arg(Screen.height());
    }
};

QString ShotsDir()
{
    const QString dir = QStringLiteral(QOR_WINDOW_SHOTS);
    QDir().mkpath(dir);
    return dir;
}

template <class M>
std::unique_ptr<TSearchEntry> Mask(int AID)
{
    auto mask = std::make_unique<M>();
    mask->ID = AID;
    mask->SetName(QStringLiteral("Suche %1").arg(AID));
    mask->IsActive = true;
    // An advanced free text: the field says so.
    mask->TextSearch = QStringLiteral("{\"a\":[\"Garantie\"]}");
    return mask;
}

std::unique_ptr<TSearchEntry> MaskOf(TSearchEntryType AType, int AID)
{
    switch (AType) {
    case sePKW: return Mask<TKFZSearchEntry>(AID);
    case seTumbril: return Mask<TTumbrilSearchEntry>(AID);
    case seTruckSmall: return Mask<TTruckSmallSearchEntry>(AID);
    case seTruckBig: return Mask<TTruckBigSearchEntry>(AID);
    case seTrailer: return Mask<TTrailerSearchEntry>(AID);
    case seTractor: return Mask<TTractorSearchEntry>(AID);
    case seCamper: return Mask<TCamperSearchEntry>(AID);
    case seBike: return Mask<TBikeSearchEntry>(AID);
    default: return nullptr;
    }
}

using qortest::TQuietDiscovery;

class WindowCheck : public TMainWindowTest, public testing::WithParamInterface<TLook> {
protected:
    void SetUp() override
    {
        TMainWindowTest::SetUp();
        ASSERT_TRUE(qortest::SetScreenSize(GetParam().Screen.width(), GetParam().Screen.height()));
        Answers = std::make_unique<TDialogService::TScopedAnswers>(
            [](TMsgDlgType, const QString&, QMessageBox::StandardButtons AButtons) {
                return AButtons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
            });
        LoggedIn();
        // Dark as the desktop says it: the program's theme, not a palette
        // the test hands the application.
        if (GetParam().Dark) {
            Hub->SetDarkMode(true);
            Main->Frame().UpdateTheme(true);
        }
        // The dealer's window fills the screen.
        Main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Main->size() == GetParam().Screen; }, qortest::WaitLimitMs));
        Main->PageServices->RowJobDelayMs = 5;
        TMaskFrame::Timing = {0, 0, 0, 0};
    }
    void TearDown() override
    {
        Answers.reset();
        TMaskFrame::Timing = {};
        TMainWindowTest::TearDown();
        qortest::SetDark(false);
        qortest::SetScreenSize(800, 800);
    }

    // Pictures AWindow as it stands and fails on its first broken rule.
    void Check(QWidget& AWindow, const QString& AName, QImage* APicture = nullptr)
    {
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&AWindow));
        // Layouts and the theme that wait for the event loop are done first.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        // A pane beside a list shows its page, not the cover it has until then.
        const auto* cover = AWindow.findChild<QWidget*>(QStringLiteral("BrowserCover"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !cover || !cover->isVisible(); }, qortest::WaitLimitMs));
        // What the screen shows of the window, effects included.
        AWindow.repaint();
        QImage picture = AWindow.screen()->grabWindow(AWindow.winId()).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(picture.size(), AWindow.size());
        if (APicture)
            *APicture = picture;
        const QString name = GetParam().Name() + QLatin1Char('-') + AName;
        picture.save(ShotsDir() + QLatin1Char('/') + name + QStringLiteral(".png"));
        // A sheet is checked on its own: what it covers is not seen.
        QWidget* root = &AWindow;
        QImage rootPicture = picture;
        if (&AWindow == Main.get())
            for (TFramePresenter* stand : {Main->findChild<TFramePresenter*>(QStringLiteral("SheetStand")), Main->findChild<TFramePresenter*>(QStringLiteral("PopupStand"))})
                if (QWidget* frame = stand->Frame(); frame && frame->isVisible()) {
                    root = frame;
                    rootPicture = picture.copy(QRect(frame->mapTo(Main.get(), QPoint(0, 0)), frame->size()));
                }
        // So is the message centre, which opens over the page.
        if (&AWindow == Main.get() && Main->findChild<QWidget*>(QStringLiteral("popMessageCenter"))->isVisible()) {
            root = Main->findChild<QWidget*>(QStringLiteral("popMessageCenter"));
            rootPicture = picture.copy(QRect(root->mapTo(Main.get(), QPoint(0, 0)), root->size()));
        }
        const std::optional<TFault> fault =
            windowcheck::CheckWindow(*root, rootPicture, [&](const TFault& F) { return Known(AName, F); });
        ASSERT_FALSE(fault.has_value()) << name.toStdString() << ": " << fault->Text().toStdString();
        // The window follows the theme: mostly dark in the dark look, light in the light one.
        const QColor ground = windowcheck::DominantColour(*root, rootPicture);
        const bool dark = ground.lightnessF() < 0.5;
        if (!Known(AName, TFault{WidgetPath(*root), QStringLiteral("theme"), {}})) {
            ASSERT_EQ(dark, GetParam().Dark) << name.toStdString() << ": " << WidgetPath(*root).toStdString()
                                             << " is mostly " << ground.name().toStdString();
        }
    }

    // Fresh hits with long places, both kinds of seller and a marketplace
    // without a badge among them.
    void FillCars(TQORDataList& AList)
    {
        const TDateTime now = qor::NowDateTime();
        for (int i = 0; i < 8; ++i) {
            auto car = MakeCar(i);
            car->Date = now - (8 - i) / 86400.0;
            car->SetURL(QStringLiteral("https://listing.example/%1").arg(i));
            if (i == 1)
                car->City = QStringLiteral("Hohenstein-Ernstthal Oberlungwitz am Sachsenring");
            if (i == 3)
                car->fMarketplace = 100;
            car->Build = QStringLiteral("Kombi");
            car->EmissionClass = 6;
            AList.AddDataEntry(std::move(car), dmCars, true);
        }
    }

    // The user clicks the list's first hit; its detail page shows beside
    // the list.
    void ClickFirstHit(TQORDataList& AList)
    {
        TQORDataListView* view = AList.View();
        ASSERT_TRUE(view);
        TWebBrowser* page = Main->Browser().Web();
        ASSERT_TRUE(page);
        const QModelIndex first = view->model()->index(0, 0);
        const TDataEntry* offer = TQORDataListModel::RowOf(first)->fCarsData.get();
        ASSERT_TRUE(offer);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
        // The page's text arrives later, possibly after a wait that failed.
        // One question at a time: a flood of them keeps the page from loading.
        struct TAnswer {
            QString Text;
            bool Asked = false;
        };
        const auto answer = std::make_shared<TAnswer>();
        const QString price = TDataPainter::FormatCostsText(offer->Costs);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            if (!answer->Asked) {
                answer->Asked = true;
                page->page()->toPlainText([answer](const QString& AText) {
                    answer->Text = AText;
                    answer->Asked = false;
                });
            }
            return answer->Text.contains(offer->CarLabel) && answer->Text.contains(price);
        }, 10000)) << "no detail page of " << offer->CarLabel.toStdString() << ": " << answer->Text.toStdString();
    }

    // The mask window shown, its lists filled and its content revealed.
    void WaitFilled()
    {
        QWidget* frame = Main->Stands().PopupFrame();
        ASSERT_TRUE(frame);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            const QWidget* content = frame->findChild<QWidget*>(QStringLiteral("lMain"));
            const QWidget* busy = frame->findChild<QWidget*>(QStringLiteral("aiLoading"));
            return content && content->isVisible() && (!busy || !busy->isVisible());
        }, qortest::WaitLimitMs));
    }

    // The mask window on a screen that has room for it: no scrolling, and
    // every multi-choice field shows its drop-down arrow.
    void MaskFits(const QImage& APicture, const QString& AName)
    {
        QWidget* frame = Main->Stands().PopupFrame();
        auto* scroll = frame->findChild<QScrollArea*>(QStringLiteral("sbMain"));
        ASSERT_TRUE(scroll);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
            << AName.toStdString() << ": scrolls though the window has room, sheet " << frame->height() << " of "
            << Main->findChild<TFramePresenter*>(QStringLiteral("PopupStand"))->height();
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0)
            << AName.toStdString() << ": scrolls sideways, content " << scroll->widget()->width() << " in "
            << scroll->viewport()->width();
        for (QLineEdit* picker : frame->findChildren<QLineEdit*>()) {
            if (!dynamic_cast<TMaskPicker*>(picker) || !picker->isVisible())
                continue;
            const QRect end(picker->mapTo(Main.get(), QPoint(picker->width() - 16, 4)), QSize(12, picker->height() - 8));
            const QColor base = picker->palette().color(QPalette::Base);
            EXPECT_LT(qortest::ColourShare(APicture, end, base, 24), 0.97)
                << AName.toStdString() << ": " << picker->objectName().toStdString() << " shows no arrow";
        }
    }

    std::unique_ptr<TDialogService::TScopedAnswers> Answers;
};

TEST_P(WindowCheck, MainWindowPages)
{
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("overview")));

    Main->Navigation().ClassButtonClick(maVehicles, sePKW);
    TQORDataList& cars = *Main->VehiclesPage().Lists()[sePKW];
    FillCars(cars);
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("cars-cards")));
    Main->VehiclesPage().SetListType(vmQORTable);
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("cars-table")));
    Main->VehiclesPage().SetListType(vmQOR);

    Main->Navigation().ClassButtonClick(maParkingPlace, sePKW);
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("parking")));
    Main->Navigation().ClassButtonClick(maSearchMasks, sePKW);
    Main->MasksPage().Lists()[sePKW]->AddSearchEntry(MaskOf(sePKW, 1));
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("masks")));
    Main->Navigation().exAuctionsClick();
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("auctions")));
    // Without results the stock search opens its window at once.
    Main->Navigation().exParallelSearchClick();
    ASSERT_NO_FATAL_FAILURE(WaitFilled());
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("stock-search")));
    Main->Stands().CloseStandSheets();
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("stock-search-page")));

    Main->Navigation().exPriceRankingClick();
    for (int i = 3; i >= 0; --i) {
        auto car = MakeCar(i);
        car->Costs = 41487.35 + i * 1000;
        car->SetRankedCosts(38575.71 + i * 900);
        car->Build = QStringLiteral("Kombi");
        car->EmissionClass = 6;
        ASSERT_TRUE(Main->PriceRankingPage().Table()->AddEntry(std::move(car)));
    }
    Main->PriceRankingPage().Table()->SelectRow(0);
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("price-ranking")));
    Main->Navigation().exTopOffersClick();
    ASSERT_TRUE(Main->TopOffersPage().Table()->AddEntry(MakeCar(5)));
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("top-offers")));
    Main->Navigation().exMessageCenterClick();
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("message-centre")));
}

TEST_P(WindowCheck, MaskWindows)
{
    static const char* names[] = {"car", "tumbril", "truck-small", "truck-big", "trailer", "tractor", "camper", "bike"};
    for (TSearchEntryType type : {sePKW, seTumbril, seTruckSmall, seTruckBig, seTrailer, seTractor, seCamper, seBike}) {
        const QString name = QString::fromLatin1(names[type]);
        Main->Navigation().ClassButtonClick(maSearchMasks, type);
        Main->findChild<QMenu*>(QStringLiteral("popMasksNew"))->actions().at(type)->trigger();
        ASSERT_NO_FATAL_FAILURE(WaitFilled());
        QImage picture;
        ASSERT_NO_FATAL_FAILURE(Check(*Main, name + QStringLiteral("-new-mask"), &picture));
        ASSERT_NO_FATAL_FAILURE(MaskFits(picture, name + QStringLiteral("-new-mask")));
        Main->Stands().CloseStandSheets();

        TQORDataList* list = Main->MasksPage().Lists()[type];
        list->AddSearchEntry(MaskOf(type, 10 + type));
        list->SetItemIndex(list->RowCount() - 1);
        Main->ActionStates().Update();
        Action("acMasksEdit")->trigger();
        ASSERT_NO_FATAL_FAILURE(WaitFilled());
        ASSERT_NO_FATAL_FAILURE(Check(*Main, name + QStringLiteral("-edit-mask"), &picture));
        ASSERT_NO_FATAL_FAILURE(MaskFits(picture, name + QStringLiteral("-edit-mask")));
        Main->Stands().CloseStandSheets();
    }
}

TEST_P(WindowCheck, SettingsDialog)
{
    THubPropertiesHost host(*Hub, *Hub);
    TPropertiesParts parts;
    parts.Host = &host;
    TfrProperties window(*Hub->TranslationHandling(), *Hub->PropertiesHandling(), parts, Main.get());
    window.setSizeGripEnabled(true);
    window.show();
    // The first page as the window opens, then each page as its button in
    // the bar shows it.
    static const char* pages[] = {"general", "view", "notifications", "telecommunication", "reporting", "misc", "general"};
    auto* bar = window.findChild<QToolBar*>(QStringLiteral("ntMain"));
    auto* shown = window.findChild<QStackedWidget*>(QStringLiteral("tcMain"));
    ASSERT_TRUE(bar && shown);
    for (int page = 0; page < 7; ++page) {
        if (page > 0)
            QTest::mouseClick(bar->widgetForAction(bar->actions().at(page % 6)), Qt::LeftButton);
        ASSERT_EQ(shown->currentIndex(), page % 6);
        const QString name = QStringLiteral("settings-") + QLatin1String(pages[page]) + (page == 6 ? QStringLiteral("-again") : QString());
        ASSERT_NO_FATAL_FAILURE(Check(window, name));
    }
    window.hide();
}

TEST_P(WindowCheck, SheetsAndSideWindows)
{
    Main->StartView().ShowLoginSheet();
    // The window fills its languages and fades in first.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QWidget* frame = Main->Stands().PopupFrame();
        const auto* languages = frame ? frame->findChild<QComboBox*>(QStringLiteral("pcboLanguage")) : nullptr;
        const auto* card = frame ? frame->findChild<QWidget*>(QStringLiteral("Rectangle1")) : nullptr;
        return languages && languages->count() > 0 && card && card->isVisible()
               && (!card->graphicsEffect() || !card->graphicsEffect()->isEnabled());
    }, qortest::WaitLimitMs));
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("login")));
    // As after a login: the login's cover and sheet go.
    Main->HubView().DoInitCreate(QStringLiteral("demo"), QStringLiteral("demo"));

    Main->findChild<QAction*>(QStringLiteral("acShowSystemStatus"))->trigger();
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("system-report")));
    Main->Stands().CloseStandSheets();

    Main->Navigation().ClassButtonClick(maVehicles, sePKW);
    TQORDataList& cars = *Main->VehiclesPage().Lists()[sePKW];
    FillCars(cars);
    ASSERT_NO_FATAL_FAILURE(ClickFirstHit(cars));
    ASSERT_NO_FATAL_FAILURE(Check(*Main, QStringLiteral("detail-page")));
    for (const char* action : {"acVehiclesShowPosition", "acVehiclesRoute", "acVehiclesRailInfo", "acVehiclesDAT"}) {
        Pick(&cars, action);
        ASSERT_TRUE(Main->Stands().SheetFrame()) << action;
        ASSERT_NO_FATAL_FAILURE(Check(*Main, QString::fromLatin1(action).mid(10)));
        Main->Stands().CloseStandSheets();
    }

    TSelectPLZ* first = nullptr;
    ASSERT_TRUE(Main->StartView().ShowFirstStartWindow(true, [](const TSelectPLZResult&) {}));
    ASSERT_TRUE(QTest::qWaitFor([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if ((first = dynamic_cast<TSelectPLZ*>(w)) && w->isVisible())
                return true;
        return false;
    }, qortest::WaitLimitMs));
    ASSERT_NO_FATAL_FAILURE(Check(*first, QStringLiteral("first-start")));
    first->close();

    auto offer = MakeCar(2);
    TReport report(*offer, Hub->CurrentProperties(), nullptr);
    report.show();
    ASSERT_NO_FATAL_FAILURE(Check(report, QStringLiteral("report")));
    report.hide();

    TRemoteSupportForm support;
    support.show();
    ASSERT_NO_FATAL_FAILURE(Check(support, QStringLiteral("remote-support")));
    support.hide();

    TQORRemoteDial pairing(*Hub->TranslationHandling(), *Hub->PropertiesHandling(), std::make_unique<TQuietDiscovery>());
    pairing.show();
    ASSERT_NO_FATAL_FAILURE(Check(pairing, QStringLiteral("pairing")));
    pairing.hide();
}

// The rule against a frame line through a text, on a small window as the
// settings show it: a list and a note under it in a group, with room and
// squeezed below the room they need.
TEST(WindowCheckRules, AFrameLineThroughATextIsFound)
{
    struct TCase {
        const char* Name;
        int Short;  // px less than the window needs
        bool Crossed;
    };
    for (const TCase& item : {TCase{"room", 0, false}, TCase{"squeezed", 24, true}, TCase{"cut", 60, true}}) {
        QWidget window;
        // As a dialog with a minimum of its own: its layout may be squeezed.
        window.setMinimumSize(100, 50);
        auto* layout = new QVBoxLayout(&window);
        auto* group = new QGroupBox(QStringLiteral("Durchsuchte Fahrzeugbörsen"));
        auto* inner = new QVBoxLayout(group);
        auto* list = new QListWidget;
        list->setFixedHeight(100);
        inner->addWidget(list);
        inner->addWidget(new QLabel(QStringLiteral("Achtung: Änderungen werden erst nach einem Neustart aktiv.")));
        layout->addWidget(group);
        window.resize(window.sizeHint().width(), window.sizeHint().height() - item.Short);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const std::optional<TFault> fault = windowcheck::CheckWindow(window, window.grab().toImage());
        if (item.Crossed) {
            ASSERT_TRUE(fault.has_value()) << item.Name;
            EXPECT_EQ(fault->Rule, QStringLiteral("crossed")) << item.Name << ": " << fault->Text().toStdString();
        } else {
            EXPECT_FALSE(fault.has_value()) << item.Name << ": " << fault->Text().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, WindowCheck,
                         testing::Values(TLook{false, {1280, 800}}, TLook{true, {1280, 800}},
                                         TLook{false, {1920, 1080}}, TLook{true, {1920, 1080}}),
                         [](const testing::TestParamInfo<TLook>& AInfo) {
                             return AInfo.param.Name().replace(QLatin1Char('-'), QLatin1Char('_')).toStdString();
                         });

}  // namespace
}  // namespace mainwindowtest
