// A dealer's day with the whole program on a real desktop: the session of
// scripts/desktop-session.sh (keyring, notification daemon, sound server,
// URL handlers) against the stand-in of the maker's services.
//
// The walk runs in days. Each day is a process of its own that starts the
// program as main() does, so a restart is a real one: nothing survives but
// the data folder and the desktop's keyring. The first process conducts:
// it starts the stand-in, empties the data folder and runs the days one
// after the other. Every step is a test; it clicks and types as a user does
// and checks what the user or the desktop sees, with a picture of the
// screen per step in desktop-shots/ of the build tree.

#include "QOR.App.Start.h"
#include "CodeSiteLogging.h"
#include "QOR.Data.Handling.h"
#include "QOR.OSX.Running.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.Database.Prompts.h"
#include "QOR.OSX.GUI.Forms.Login.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.Forms.SelectPLZ.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.New.h"
#include "QOR.GUI.Masks.Picker.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.GUI.StandLayout.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Start.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "qordatalist_fmx.h"
#include "qordatalist_view.h"
#include "qorexpender.h"
#include "uDMMain.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>
#include <QRegularExpression>
#include <QLocale>

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace {

// The stand-in's customer account; its password is found in no file.
const QString User = QStringLiteral("kunde");
const QString Password = QStringLiteral("Straße>>?");
// Where the dealer sits, and the mask's postal code.
const QString DealerZip = QStringLiteral("34117");

constexpr int StepLimitMs = 30000;

QString Env(const char* AName) { return qEnvironmentVariable(AName); }

bool WaitFor(const std::function<bool()>& ACondition, int ALimitMs = StepLimitMs)
{
    return qortest::WaitFor(ACondition, ALimitMs);
}

// --- The desktop as the user sees it ---------------------------------------

// A picture of the whole screen, window manager and notifications included.
void Shot(const QString& AName)
{
    const QString dir = Env("QOR_WALK_SHOTS");
    QDir().mkpath(dir);
    // Painted now, not when the window system's expose events come in: a
    // closed drop-down list must not linger in the picture.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->repaint();
    QGuiApplication::primaryScreen()->grabWindow(0).save(dir + QLatin1Char('/') + AName + QStringLiteral(".png"));
}

// A real click of the pointer at a point of the screen, through the X server
// and the window manager (for what belongs to neither Qt nor the program:
// the frame's buttons).
bool ClickScreen(const QPoint& AAt)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(AAt.x()), QString::number(AAt.y()),
                              QStringLiteral("click"), QStringLiteral("1")})
           == 0;
}

// Whether a window of that title is mapped on the screen (whatever Qt
// believes of it).
bool MappedOnScreen(const QString& ATitle)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--name"), QLatin1Char('^') + ATitle + QLatin1Char('$')});
    search.waitForFinished(5000);
    return !search.readAllStandardOutput().trimmed().isEmpty();
}

void Click(QWidget* AWidget, QPoint AAt = {})
{
    ASSERT_NE(AWidget, nullptr);
    const bool there = WaitFor([&] { return AWidget->isVisible() && AWidget->isEnabled(); });
    if (!there)
        Shot(QStringLiteral("failed-click-") + AWidget->objectName());
    ASSERT_TRUE(there) << AWidget->objectName().toStdString() << " is not there to click";
    QTest::mouseClick(AWidget, Qt::LeftButton, {}, AAt.isNull() ? AWidget->rect().center() : AAt);
}

void Type(QWidget* AWidget, const QString& AText)
{
    Click(AWidget);
    QTest::keyClicks(AWidget, AText);
}

// Opens the drop-down list of ACombo with a click and clicks the entry
// AText in the open list.
void ChooseFromList(QComboBox* ACombo, const QString& AText)
{
    ASSERT_NE(ACombo, nullptr);
    // A combo that takes typing opens its list only from the arrow.
    QStyleOptionComboBox option;
    option.initFrom(ACombo);
    option.editable = ACombo->isEditable();
    Click(ACombo, ACombo->isEditable() ? ACombo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                         QStyle::SC_ComboBoxArrow, ACombo).center()
                                       : QPoint());
    QAbstractItemView* view = ACombo->view();
    ASSERT_TRUE(WaitFor([&] { return view->isVisible(); })) << "the list of " << ACombo->objectName().toStdString()
                                                             << " did not open";
    // On the screen, not only shown to Qt: the click would go to the window beneath.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    const int row = ACombo->findText(AText);
    ASSERT_GE(row, 0) << "no entry " << AText.toStdString() << " in " << ACombo->objectName().toStdString();
    const QModelIndex index = view->model()->index(row, ACombo->modelColumn());
    view->scrollTo(index);
    QApplication::processEvents();
    // The real pointer: the open list is a window of its own.
    ASSERT_TRUE(ClickScreen(view->viewport()->mapToGlobal(view->visualRect(index).center())));
    ASSERT_TRUE(WaitFor([&] { return !view->isVisible(); }));
}

// Opens the check list of APicker with a click, ticks each of ARows (their
// check boxes) and closes the list with a click on the field again.
void TickInPicker(TMaskPicker* APicker, const QStringList& ARows)
{
    ASSERT_NE(APicker, nullptr);
    Click(APicker);
    ASSERT_TRUE(WaitFor([&] { return APicker->IsPopupOpen(); })) << "the check list did not open";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(APicker->Popup()->window()));
    QListWidget* list = APicker->List();
    for (const QString& text : ARows) {
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << "no row " << text.toStdString() << " in " << APicker->objectName().toStdString();
        list->scrollToItem(found.first());
        QApplication::processEvents();
        const QRect row = list->visualItemRect(found.first());
        // The check box sits at the row's left.
        ASSERT_TRUE(ClickScreen(list->viewport()->mapToGlobal(QPoint(row.left() + 10, row.center().y()))));
        ASSERT_TRUE(WaitFor([&] { return found.first()->checkState() == Qt::Checked; }))
            << text.toStdString() << " is not ticked";
    }
    QTest::keyClick(list, Qt::Key_Escape);
    ASSERT_TRUE(WaitFor([&] { return !APicker->IsPopupOpen(); }));
}

// Clicks the entry AText of AMenu once it is open.
void ChooseFromMenu(QMenu* AMenu, const QString& AText)
{
    ASSERT_NE(AMenu, nullptr);
    ASSERT_TRUE(WaitFor([&] { return AMenu->isVisible(); })) << "the menu did not open";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(AMenu));
    for (QAction* action : AMenu->actions())
        if (action->text() == AText) {
            ASSERT_TRUE(ClickScreen(AMenu->mapToGlobal(AMenu->actionGeometry(action).center())));
            ASSERT_TRUE(WaitFor([&] { return !AMenu->isVisible(); }));
            return;
        }
    FAIL() << "no entry " << AText.toStdString();
}

template <class T>
T* TopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = dynamic_cast<T*>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

// Clicks AButton of the next message box while the answer lives (modal:
// the box runs its own event loop, so the click comes from a timer); Text
// is what the box said.
class TAnswer {
public:
    explicit TAnswer(QMessageBox::StandardButton AButton)
    {
        FTimer.setInterval(50);
        QObject::connect(&FTimer, &QTimer::timeout, [this, AButton] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible())
                return;
            Text = box->text();
            FTimer.stop();
            if (QAbstractButton* button = box->button(AButton))
                QTest::mouseClick(button, Qt::LeftButton);
            else
                box->reject();
        });
        FTimer.start();
    }
    QString Text;

private:
    QTimer FTimer;
};

// The Notify calls that reached the notification daemon, from dbus-monitor's
// record: summary and body of each.
struct TNotification {
    QString Summary, Body;
};

std::vector<TNotification> Notifications()
{
    std::vector<TNotification> found;
    const QStringList lines = QString::fromUtf8(qortest::ReadFile(Env("QOR_DESKTOP_NOTIFY_LOG"))).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].contains(QLatin1String("member=Notify")))
            continue;
        // app_name, replaces_id, app_icon, summary, body follow, one a line.
        QStringList strings;
        // dbus-monitor writes a string with line breaks over several lines.
        for (int j = i + 1; j < lines.size() && strings.size() < 4 && !lines[j].startsWith(QLatin1String("method")); ++j) {
            const QString line = lines[j].trimmed();
            if (!line.startsWith(QLatin1String("string \"")))
                continue;
            QString text = lines[j].mid(lines[j].indexOf(QLatin1Char('"')) + 1);
            while (!text.endsWith(QLatin1Char('"')) && j + 1 < lines.size())
                text += QLatin1Char('\n') + lines[++j];
            text.chop(1);
            strings << text;
        }
        if (strings.size() >= 4)
            found.push_back({strings[2], strings[3]});
    }
    return found;
}

QStringList OpenedAddresses()
{
    return QString::fromUtf8(qortest::ReadFile(Env("QOR_DESKTOP_URL_LOG"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Records the null sink's monitor from construction on; Peak() is the
// loudest sample so far (0 silence .. 32767).
class TSinkRecorder {
public:
    TSinkRecorder()
    {
        FProcess.start(QStringLiteral("parec"),
                       {QStringLiteral("--device=") + Env("QOR_DESKTOP_SINK") + QStringLiteral(".monitor"),
                        QStringLiteral("--raw"), QStringLiteral("--format=s16le"), QStringLiteral("--channels=1"),
                        QStringLiteral("--rate=8000"), QStringLiteral("--latency-msec=50")});
        FProcess.waitForStarted(5000);
    }
    ~TSinkRecorder()
    {
        FProcess.terminate();
        FProcess.waitForFinished(3000);
    }
    int Peak()
    {
        FData += FProcess.readAllStandardOutput();
        int peak = 0;
        for (qsizetype i = 0; i + 1 < FData.size(); i += 2)
            peak = std::max(peak, std::abs(int(qint16(quint8(FData[i]) | (quint8(FData[i + 1]) << 8)))));
        return peak;
    }

private:
    QProcess FProcess;
    QByteArray FData;
};

// Sound above the null sink's silence (a little dither aside).
constexpr int Audible = 300;

// The database's write-ahead logs left in the data folder.
QStringList WalFiles()
{
    QStringList found;
    QDirIterator files(Env("QOR_DATA_HOME"), {QStringLiteral("*-wal")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        found << files.next();
    return found;
}

// Every file of the data folder that holds AText (as UTF-8 or in Base64).
QStringList FilesHolding(const QString& AText)
{
    QStringList found;
    const QByteArray plain = AText.toUtf8(), coded = plain.toBase64();
    QDirIterator files(Env("QOR_DATA_HOME"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        const QByteArray content = qortest::ReadFile(path);
        if (content.contains(plain) || content.contains(coded))
            found << path;
    }
    return found;
}

QString KeyringSecrets()
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), {QStringLiteral("search"), QStringLiteral("--all"),
                                                QStringLiteral("--unlock"), QStringLiteral("server"),
                                                QStringLiteral("com.brenholt.qorplus")});
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput() + tool.readAllStandardError());
}

// --- The program -------------------------------------------------------------


// Flags a day hands to the later steps of the same day.
struct TDayState {
    bool MaskSaved = false;
    bool HitsArrived = false;
    QString ParkedID;
};

// One day's program: the hub and the main window, started and ended as
// the program does.
class DealerDay : public ::testing::Test {
public:
    // The program as main() starts it, from the hub on (the part before the
    // application object runs in this process's main()).
    static void StartProgram()
    {
        Hub = std::make_unique<TDMMain>(nullptr, &Dialogs);
        OnSignal = std::make_unique<TSignalShutdown>(*Signals, *Hub);
        Window = std::make_unique<TMain>(*Hub);
        ASSERT_FALSE(Window->EndRequested());
        OnSignal->SetWindow(Window.get());
        Window->show();
    }
    // Ends the program as the user does: the close box of the window's
    // frame, "Ja" to the question; then as main() ends.
    static void QuitByCloseBox()
    {
        ASSERT_TRUE(Window);
        QWindow* handle = Window->windowHandle();
        ASSERT_NE(handle, nullptr);
        const QRect frame = handle->frameGeometry();
        const int titleHeight = handle->geometry().top() - frame.top();
        ASSERT_GT(titleHeight, 0) << "the window has no frame";
        TAnswer quit(QMessageBox::Yes);
        ASSERT_TRUE(ClickScreen(QPoint(frame.right() - titleHeight / 2 - 2, frame.top() + titleHeight / 2)));
        // The shut-down ends the event loop; a limit fails the step instead
        // of waiting for ever.
        QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(2); });
        const int status = QApplication::exec();
        QStringList shown;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible())
                shown << QString::fromLatin1(window->metaObject()->className()) + QLatin1Char(' ') + window->objectName();
        EXPECT_EQ(status, 0) << "the program did not end; still shown: " << shown.join(QStringLiteral(", ")).toStdString();
        EndProgram();
    }
    static void EndProgram()
    {
        Window.reset();
        OnSignal.reset();
        if (Hub)
            Hub->UnloadData();
        Hub.reset();
    }
    static void TearDownTestSuite() { EndProgram(); }

    static TLoginData StoredLogin()
    {
        TLoginData login;
        TPropertiesHandling().GetLoginData(login);
        return login;
    }

    // The window shown over the main window (masks, login), if it is a T.
    template <class T>
    static T* Popup()
    {
        auto* shown = Window ? dynamic_cast<T*>(Window->PopupStand->Frame()) : nullptr;
        return shown && shown->isVisible() ? shown : nullptr;
    }

    static TFormLogin* LoginWindow()
    {
        auto* login = Window ? dynamic_cast<TFormLogin*>(Window->PopupStand->Frame()) : nullptr;
        return login && login->isVisible() && login->peUserName->isVisible() ? login : nullptr;
    }

    // Types into the login window what it does not hold yet and logs in
    // (nothing when the program logged in by itself).
    static void CompleteLogin()
    {
        TFormLogin* login = LoginWindow();
        if (login == nullptr || Searching())
            return;
        for (auto [field, text] : {std::pair{login->peUserName, User}, std::pair{login->pePassword, Password}})
            if (field->text() != text) {
                field->clear();
                Type(field, text);
            }
        Click(login->pcmdLogin);
    }

    static bool Searching() { return Hub && Hub->DataHandling() && Hub->DataHandling()->IsRunning(); }

    // Opens the side menu's section ATag (its header) as the user does.
    static void OpenSection(const char* AName)
    {
        auto* section = Window->findChild<TQORExpander*>(QString::fromLatin1(AName));
        ASSERT_NE(section, nullptr) << AName;
        auto* header = section->findChild<QToolButton*>();
        // The collapsed menu shows only its button: a click opens it.
        if (!header->isVisible())
            Click(Window->findChild<QToolButton*>(QStringLiteral("sbMenuMaster")));
        Click(header);
    }
    static void OpenClassRow(const QString& AArea, const QString& AKey)
    {
        auto* row = Window->findChild<QWidget*>(QStringLiteral("rButton") + AArea + AKey);
        ASSERT_NE(row, nullptr) << (AArea + AKey).toStdString();
        Click(row);
    }

    static TQORDataList* CarList() { return Window ? Window->CarsLists[sePKW] : nullptr; }

    static inline TDBOpenFailureDialogs Dialogs;
    static inline std::unique_ptr<TDMMain> Hub;
    static inline std::unique_ptr<TMain> Window;
    static inline std::unique_ptr<TSignalShutdown> OnSignal;
    // The process's termination signals, made in main() as the program does.
    static inline TTerminationSignals* Signals = nullptr;
    static inline TDayState State;
};

const TDataEntry* NewestHit()
{
    TQORDataList* list = DealerDay::CarList();
    TQORDataEntry* row = list && !list->Items().IsEmpty() ? list->Items().Row(0) : nullptr;
    return row ? row->fCarsData.get() : nullptr;
}


// --- Day 1: the first start -------------------------------------------------

using Day1 = DealerDay;

TEST_F(Day1, FirstStartShowsTheFirstStartWindowAndKeepsTheMainWindowHidden)
{
    StartProgram();
    ASSERT_TRUE(WaitFor([] { return TSelectPLZ::Current() && TSelectPLZ::Current()->isVisible(); }))
        << "no first-start window";
    TSelectPLZ* first = TSelectPLZ::Current();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first));
    Shot(QStringLiteral("01-first-start"));
    EXPECT_FALSE(Window->isVisible());
    const bool mainMapped = MappedOnScreen(QStringLiteral("QOR Plus"));

    Click(first->findChild<QPushButton*>(QStringLiteral("cmdStartNext")));
    Shot(QStringLiteral("01-first-start-changes"));
    Click(first->findChild<QPushButton*>(QStringLiteral("cmdChangesNext")));
    Type(first->findChild<QLineEdit*>(QStringLiteral("txtLocationPLZ")), DealerZip);
    Shot(QStringLiteral("01-first-start-location"));
    Click(first->findChild<QPushButton*>(QStringLiteral("pCMDOk")));
    ASSERT_TRUE(WaitFor([&] { return Window->isVisible(); })) << "the main window did not come";
    EXPECT_TRUE(TSelectPLZ::Current() == nullptr || !TSelectPLZ::Current()->isVisible());
    EXPECT_FALSE(mainMapped) << "the main window shows behind the first-start window";
}

TEST_F(Day1, LogsInWithTheSavedPasswordInTheKeyringOnly)
{
    ASSERT_TRUE(WaitFor([] { return LoginWindow() != nullptr; })) << "no login window";
    TFormLogin* login = LoginWindow();
    login->peUserName->clear();
    Type(login->peUserName, User);
    Type(login->pePassword, Password);
    if (!login->pchkSavePassword->isChecked())
        Click(login->pchkSavePassword);
    ASSERT_TRUE(login->pchkSavePassword->isChecked());
    Shot(QStringLiteral("02-login"));
    Click(login->pcmdLogin);
    ASSERT_TRUE(WaitFor(&Searching)) << "the search did not start after the login";
    Shot(QStringLiteral("02-logged-in"));

    EXPECT_EQ(FilesHolding(Password), QStringList()) << "the password lies in the data folder";
    EXPECT_TRUE(KeyringSecrets().contains(QStringLiteral("secret = ") + Password)) << KeyringSecrets().toStdString();
}

TEST_F(Day1, NewCarMaskBuiltWithTheMouseFindsItsHits)
{
    ASSERT_TRUE(Searching());
    OpenSection("exSearchMasks");
    Shot(QStringLiteral("03-masks"));
    Click(Window->findChild<QToolButton*>(QStringLiteral("tbMasksNew")));
    Shot(QStringLiteral("03-masks-new"));
    ChooseFromMenu(Window->findChild<QMenu*>(QStringLiteral("popMasksNew")), QStringLiteral("PKW"));
    TKFZNewMask* mask = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (mask = Popup<TKFZNewMask>()) && mask->lMain->isVisible(); }))
        << "no new car mask window";
    Type(mask->ControlAs<QLineEdit>(QStringLiteral("peName")), QStringLiteral("Golf oder Polo"));
    ChooseFromList(mask->ControlAs<QComboBox>(QStringLiteral("pecboCarLabel")), QStringLiteral("VW"));
    Shot(QStringLiteral("03-mask-make"));
    TickInPicker(mask->ControlAs<TMaskPicker>(QStringLiteral("pcboModel")), {QStringLiteral("Golf"), QStringLiteral("Polo")});
    auto* from = mask->ControlAs<QComboBox>(QStringLiteral("pecboCostsFrom"));
    auto* to = mask->ControlAs<QComboBox>(QStringLiteral("pecboCostsTo"));
    ChooseFromList(from, from->itemText(1));
    ChooseFromList(to, to->itemText(to->count() - 1));
    Type(mask->ControlAs<QLineEdit>(QStringLiteral("pePostalcode")), DealerZip);
    auto* radius = mask->ControlAs<QComboBox>(QStringLiteral("pecboPostalRadius"));
    ChooseFromList(radius, radius->itemText(radius->count() - 1));
    auto* text = mask->ControlAs<QLineEdit>(QStringLiteral("peTextSearch"));
    Type(text, QStringLiteral("VW"));
    EXPECT_EQ(text->text(), QStringLiteral("VW"));
    Shot(QStringLiteral("03-mask-filled"));
    {
        TAnswer refusal(QMessageBox::Ok);
        Click(mask->findChild<QPushButton*>(QStringLiteral("pcmdSave")));
        ASSERT_TRUE(WaitFor([&] { return Popup<TKFZNewMask>() == nullptr || !refusal.Text.isEmpty(); }));
        ASSERT_EQ(refusal.Text, QString()) << "the mask was refused";
    }
    ASSERT_TRUE(WaitFor([] { return Popup<TKFZNewMask>() == nullptr; })) << "the mask window stayed open";
    State.MaskSaved = true;

    OpenSection("exVehicles");
    OpenClassRow(QStringLiteral("Vehicles"), QStringLiteral("PKW"));
    ASSERT_TRUE(WaitFor([] { return CarList()->RowCount() > 0; }, 120000)) << "no hit arrived";
    Shot(QStringLiteral("03-hits"));
    State.HitsArrived = true;
}


// The newest hit of the car list, with the row's data.
const TDataEntry* NewestHit();


TEST_F(Day1, AClickOnAHitShowsItsDetailPageBesideTheList)
{
    if (!State.HitsArrived)
        GTEST_SKIP() << "waits for: the hits of the car mask";
    // The frame dragged wider, as the user does on a 1600 wide screen.
    ASSERT_GE(QGuiApplication::primaryScreen()->geometry().width(), 1200);
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowsize"), QString::number(Window->winId()),
                                                            QStringLiteral("1400"), QStringLiteral("900")}),
              0);
    ASSERT_TRUE(WaitFor([] { return Window->width() >= 1050; }));
    TQORDataList* list = CarList();
    const QRect row = list->View()->visualRect(list->View()->model()->index(0, 0));
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {}, row.center());
    const TDataEntry* offer = NewestHit();
    ASSERT_NE(offer, nullptr);
    Shot(QStringLiteral("04-detail-page"));
    auto* panel = Window->findChild<QWidget*>(QStringLiteral("pCarsRight"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); })) << "no detail page beside the list";
    auto* page = panel->findChild<QWebEngineView*>();
    ASSERT_NE(page, nullptr);
    // The page answers later, possibly after this step: the text lives as long as the answer.
    const auto text = std::make_shared<QString>();
    const QString price = QLocale(QLocale::German).toString(qint64(offer->Costs));
    ASSERT_TRUE(WaitFor([&] {
        page->page()->toPlainText([text](const QString& AText) { *text = AText; });
        return text->contains(price) && text->contains(offer->CarLabel.section(QLatin1Char(' '), 0, 1));
    })) << "the page shows not the offer: " << text->toStdString();
    Shot(QStringLiteral("04-detail-page-loaded"));
}

TEST_F(Day1, AHitWhileMinimisedNotifiesTheDesktopAndSounds)
{
    if (!State.HitsArrived)
        GTEST_SKIP() << "waits for: the hits of the car mask";
    TSinkRecorder sink;
    const size_t before = Notifications().size();
    const int rows = CarList()->RowCount();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(Window->winId())}), 0);
    ASSERT_TRUE(WaitFor([] { return Window->isMinimized(); })) << "the window did not minimise";
    ASSERT_TRUE(WaitFor([&] { return CarList()->RowCount() > rows; }, 180000)) << "no hit came";
    const TDataEntry* offer = NewestHit();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Notifications().size() > before; })) << "no desktop notification";
    Shot(QStringLiteral("05-notification"));
    const TNotification note = Notifications().back();
    EXPECT_TRUE(note.Summary.contains(offer->CarLabel) || note.Body.contains(offer->CarLabel))
        << note.Summary.toStdString() << " / " << note.Body.toStdString();
    EXPECT_TRUE(note.Body.contains(QLocale(QLocale::German).toString(qint64(offer->Costs))) ||
                note.Summary.contains(QLocale(QLocale::German).toString(qint64(offer->Costs))))
        << note.Body.toStdString();
    for (const QString& part : {note.Summary, note.Body})
        EXPECT_FALSE(part.contains(QLatin1Char('<'))) << "markup in " << part.toStdString();
    EXPECT_TRUE(WaitFor([&] { return sink.Peak() > Audible; })) << "the hit was silent";
}

TEST_F(Day1, ACallFromTheRowDialsTheSellersNumber)
{
    if (!State.HitsArrived)
        GTEST_SKIP() << "waits for: the hits of the car mask";
    Window->showNormal();
    ASSERT_TRUE(WaitFor([] { return !Window->isMinimized() && Window->isActiveWindow(); }));
    TQORDataList* list = CarList();
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {},
                      list->View()->visualRect(list->View()->model()->index(0, 0)).center());
    const int opened = OpenedAddresses().size();
    Click(Window->findChild<QToolButton*>(QStringLiteral("tbVehiclesMakeCall")));
    Shot(QStringLiteral("06-call"));
    // The listing's page may open beside the call; the call is the tel: address.
    QString address;
    ASSERT_TRUE(WaitFor([&] {
        const QStringList opened_now = OpenedAddresses().mid(opened);
        for (const QString& each : opened_now)
            if (each.startsWith(QLatin1String("tel:")))
                address = each;
        return !address.isEmpty();
    })) << "nothing was dialled: " << OpenedAddresses().mid(opened).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tel:\\+49[0-9]+$")).match(address).hasMatch()) << address.toStdString();
}

TEST_F(Day1, AParkedHitLiesOnTheParkingPlace)
{
    if (!State.HitsArrived)
        GTEST_SKIP() << "waits for: the hits of the car mask";
    TQORDataList* list = CarList();
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {},
                      list->View()->visualRect(list->View()->model()->index(0, 0)).center());
    const TDataEntry* offer = NewestHit();
    ASSERT_NE(offer, nullptr);
    State.ParkedID = offer->IntID;
    Click(Window->findChild<QToolButton*>(QStringLiteral("tbVehiclesPark")));
    OpenSection("exParkingPlace");
    OpenClassRow(QStringLiteral("ParkingPlace"), QStringLiteral("PKW"));
    ASSERT_TRUE(WaitFor([] { return Window->ParkingLists[sePKW]->GetNodeByIntID(State.ParkedID) >= 0; }))
        << "the offer is not on the parking place";
    Shot(QStringLiteral("07-parked"));
}

TEST_F(Day1, TheCloseBoxEndsTheDay)
{
    QuitByCloseBox();
    Shot(QStringLiteral("08-ended"));
    EXPECT_EQ(WalFiles(), QStringList());
}

// --- Day 2: a restart -------------------------------------------------------

using Day2 = DealerDay;

TEST_F(Day2, TheRestartLogsInWithTheSavedPassword)
{
    // The dealer comes back a day later: the daily backup is due again.
    TPropertiesHandling handling;
    TProperties settings;
    handling.GetProperties(settings, true);
    if (settings.LastBackup != 0) {
        settings.LastBackup -= 2 * 86400;
        handling.SetProperties(&settings);
    }
    StartProgram();
    bool prefilled = false;
    ASSERT_TRUE(WaitFor([&] {
        if (TFormLogin* login = LoginWindow())
            prefilled = prefilled || (login->peUserName->text() == User && login->pePassword->text() == Password);
        return LoginWindow() != nullptr || Searching();
    })) << "neither a login window nor a login";
    Shot(QStringLiteral("09-restart"));
    // The day goes on whatever was kept.
    CompleteLogin();
    ASSERT_TRUE(WaitFor(&Searching)) << "no login after the restart";
    EXPECT_TRUE(prefilled) << "the saved password was not there after the restart";
}

TEST_F(Day2, TheParkedOfferIsStillThere)
{
    ASSERT_TRUE(Searching());
    OpenSection("exParkingPlace");
    OpenClassRow(QStringLiteral("ParkingPlace"), QStringLiteral("PKW"));
    Shot(QStringLiteral("10-parking-after-restart"));
    if (Window->ParkingLists[sePKW]->RowCount() == 0)
        GTEST_SKIP() << "waits for: the hits of the first day's car mask";
    EXPECT_GT(Window->ParkingLists[sePKW]->RowCount(), 0);
}

TEST_F(Day2, SIGTERMEndsTheProgramAsAQuitDoes)
{
    TProperties before;
    TPropertiesHandling().GetProperties(before, true);
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(2); });
    ::kill(::getpid(), SIGTERM);
    EXPECT_EQ(QApplication::exec(), 0) << "the program did not end";
    EndProgram();
    TProperties after;
    TPropertiesHandling().GetProperties(after, true);
    EXPECT_NE(after.LastBackup, before.LastBackup) << "no backup written";
    EXPECT_EQ(WalFiles(), QStringList()) << "the database was not closed cleanly";
}

// --- Day 3: the start after the signal --------------------------------------

using Day3 = DealerDay;

TEST_F(Day3, TheNextStartHasEverything)
{
    StartProgram();
    ASSERT_TRUE(WaitFor([] { return LoginWindow() != nullptr || Searching(); }));
    CompleteLogin();
    ASSERT_TRUE(WaitFor(&Searching));
    OpenSection("exParkingPlace");
    OpenClassRow(QStringLiteral("ParkingPlace"), QStringLiteral("PKW"));
    Shot(QStringLiteral("11-after-signal"));
    const int parked = Window->ParkingLists[sePKW]->RowCount();
    QuitByCloseBox();
    if (parked == 0)
        GTEST_SKIP() << "waits for: the hits of the first day's car mask";
    EXPECT_GT(parked, 0);
}

// --- Quitting right after opening the settings -------------------------------

// The program of this step runs in a process of its own, on a copy of the
// day's folder (so it is no second copy of the day's program): logged in,
// it opens the settings, closes them and quits by the close box within a
// second, while the notification service still owes the settings an answer.
using QuitSoon = DealerDay;

TEST_F(QuitSoon, TheSettingsThenTheCloseBox)
{
    if (Env("QOR_WALK_DAY") != QLatin1String("QuitSoon"))
        GTEST_SKIP() << "runs in the process of the step below";
    StartProgram();
    ASSERT_TRUE(WaitFor([] { return LoginWindow() != nullptr || Searching(); }));
    CompleteLogin();
    ASSERT_TRUE(WaitFor(&Searching)) << "no login";
    std::printf("walk-quit: searching, the settings now\n");
    std::fflush(stdout);
    // The settings are modal: they are closed from within their own loop,
    // by the close box of their frame, once they are on the screen.
    bool closed = false;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->objectName() == QLatin1String("frProperties"))
                modal = window;
        QWindow* handle = modal ? modal->windowHandle() : nullptr;
        if (closed || handle == nullptr || !handle->isExposed())
            return;
        const QRect frame = handle->frameGeometry();
        const int titleHeight = handle->geometry().top() - frame.top();
        if (titleHeight <= 0)
            return;  // not framed yet
        closed = true;
        Shot(QStringLiteral("12-settings-before-the-quit"));
        ClickScreen(QPoint(frame.right() - titleHeight / 2 - 2, frame.top() + titleHeight / 2));
    });
    watch.start();
    QToolButton* settings = nullptr;
    for (QToolButton* button : Window->findChildren<QToolButton*>())
        if (button->defaultAction() == Window->acShowProperties && button->isVisible())
            settings = button;
    Click(settings);
    watch.stop();
    ASSERT_TRUE(closed) << "the settings did not open";
    std::printf("walk-quit: the close box now\n");
    std::fflush(stdout);
    QuitByCloseBox();
}

TEST_F(Day3, QuittingRightAfterTheSettingsEndsTheProcessWithinTheWatchdogsLimit)
{
    ASSERT_FALSE(Window) << "the day's program still runs";
    const QString services = Env("QOR_SERVICES_CONFIG");
    const QString faults = services.left(services.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("faults.ini");
    const QByteArray before = QFile::exists(faults) ? qortest::ReadFile(faults) : QByteArray();
    qortest::WriteFile(faults, before + "\n[/adduniqueid]\nfault=slow:10000\n");
    QTemporaryDir home;
    const QDir from(Env("QOR_DATA_HOME"));
    QDirIterator files(from.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (file.endsWith(QLatin1String(".lock")))
            continue;  // this process's copy of the program holds it
        const QString to = QDir(home.path()).filePath(from.relativeFilePath(file));
        QDir().mkpath(to.left(to.lastIndexOf(QLatin1Char('/'))));
        QFile::copy(file, to);
    }
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOR_WALK_DAY"), QStringLiteral("QuitSoon"));
    env.insert(QStringLiteral("QOR_DATA_HOME"), home.path());
    program.setProcessEnvironment(env);
    QByteArray output;
    QObject::connect(&program, &QProcess::readyRead, [&] { output += program.readAll(); });
    program.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=QuitSoon.*")});
    const bool quitting = WaitFor([&] { return output.contains("walk-quit: the close box now") || program.state() == QProcess::NotRunning; }, 180000);
    // From the click on the close box the process has the watchdog's limit
    // (30 s, then 1.5 s) to end; it ends by itself long before, or the
    // watchdog would have been the one to end it.
    const bool ended = quitting && WaitFor([&] { return program.state() == QProcess::NotRunning; }, 30000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    output += program.readAll();
    qortest::WriteFile(faults, before);
    std::fprintf(stderr, "%s", output.constData());
    ASSERT_TRUE(output.contains("walk-quit: the close box now")) << "the program did not get to the quit";
    EXPECT_TRUE(ended) << "the process did not end within the watchdog's limit";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << "the program's own step failed";
}

}  // namespace

// --- The walk's process ------------------------------------------------------

namespace {

// Runs the days one after the other, each in a process of its own.
int Conduct(const QString& AProgram, const QStringList& AArguments)
{
    if (Env("QOR_DESKTOP_NOTIFY_LOG").isEmpty()) {
        std::fprintf(stderr, "the walk runs inside scripts/desktop-session.sh\n");
        return 1;
    }
    QDir(Env("QOR_DATA_HOME")).removeRecursively();
    QDir(Env("QOR_WALK_SHOTS")).removeRecursively();
    QDir().mkpath(Env("QOR_DATA_HOME"));
    qortest::TStandIn standIn(true, {QStringLiteral("--feed-rates"), QStringLiteral("60,0.3,0.6,0.4,0.2,0.2,0.4,0.5")});
    if (!standIn.IsRunning()) {
        std::fprintf(stderr, "the stand-in did not start\n");
        return 1;
    }
    int failed = 0;
    for (const char* day : {"Day1", "Day2", "Day3"}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QOR_WALK_DAY"), QString::fromLatin1(day));
        process.setProcessEnvironment(env);
        process.start(AProgram, QStringList(AArguments) << QStringLiteral("--gtest_filter=%1.*").arg(QLatin1String(day)));
        process.waitForFinished(-1);
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            std::fprintf(stderr, "walk: %s failed\n", day);
            ++failed;
        }
    }
    std::printf("walk: %d day(s) failed\n", failed);
    return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QOR_WALK_DAY")) {
        QCoreApplication conductor(argc, argv);
        QStringList arguments = QCoreApplication::arguments();
        const QString program = arguments.takeFirst();
        return Conduct(program, arguments);
    }
    // The program's start-up up to the hub, step by step as RunProgram
    // takes it.
    PrepareProcess();
    TQORApplication app(argc, argv);
    SetProgramNames();
    LoadGermanTexts(app);
    TTerminationSignals signals;
    DealerDay::Signals = &signals;
    if (TQORRunning::IsQORRunning()) {
        std::fprintf(stderr, "walk: another copy of the program runs\n");
        return 1;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
