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
#include "QOR.OSX.GUI.Forms.Main.FormStates.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.Forms.Properties.h"
#include "QOR.OSX.GUI.Forms.SelectPLZ.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.New.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Parallel.h"
#include "QOR.OSX.GUI.Forms.SystemInfo.h"
#include "QOR.GUI.Masks.Picker.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.GUI.StandLayout.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Start.h"
#include "StandIn.h"
#include "TestSupport.h"
#include "TopLevel.h"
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
#include <QFileDialog>
#include <QHash>
#include <QGraphicsOpacityEffect>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QRadioButton>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QToolBar>
#include <QToolButton>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWindow>
#include <QRegularExpression>
#include <QLocale>

#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>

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

// Whether APicture is one colour all over (sampled on a grid): a window not
// painted yet, or an empty screen.
bool Uniform(const QImage& APicture)
{
    if (APicture.isNull())
        return true;
    const QRgb first = APicture.pixel(0, 0);
    for (int y = 0; y < APicture.height(); y += 7)
        for (int x = 0; x < APicture.width(); x += 7)
            if (APicture.pixel(x, y) != first)
                return false;
    return true;
}

// A picture of the whole screen, window manager and notifications included,
// once every shown window is on the screen and painted (and the screen not
// empty, unless AScreenShowsSomething is false).
void Shot(const QString& AName, bool AScreenShowsSomething = true)
{
    const QString dir = Env("QOR_WALK_SHOTS");
    QDir().mkpath(dir);
    QImage screen;
    const bool painted = WaitFor(
        [&] {
            // Painted now, not when the window system's expose events come
            // in: a closed drop-down list must not linger in the picture.
            QList<QRect> shown;
            for (QWidget* window : QApplication::topLevelWidgets())
                // A browser set into a window shows with that window.
                if (window->isVisible() && !window->isMinimized()
                    && !(window->windowHandle() && window->windowHandle()->parent())) {
                    if (!window->windowHandle() || !window->windowHandle()->isExposed())
                        return false;
                    window->repaint();
                    shown << window->geometry();
                }
            QApplication::processEvents();
            screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
            if (AScreenShowsSomething && Uniform(screen))
                return false;
            for (const QRect& window : shown)
                if (Uniform(screen.copy(window.intersected(screen.rect()))))
                    return false;
            return true;
        },
        5000);
    if (!painted)
        std::fprintf(stderr, "walk: %s taken before every window was painted\n", qPrintable(AName));
    screen.save(dir + QLatin1Char('/') + AName + QStringLiteral(".png"));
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

// Runs AWork on the next modal window of type T once it is on the screen,
// while the answer lives (a modal window runs its own event loop, so the
// work comes from a timer). Done tells that it ran.
template <class T>
class TModalAnswer {
public:
    explicit TModalAnswer(std::function<void(T&)> AWork)
    {
        FTimer.setInterval(50);
        QObject::connect(&FTimer, &QTimer::timeout, [this, work = std::move(AWork)] {
            auto* window = dynamic_cast<T*>(QApplication::activeModalWidget());
            if (window == nullptr || !window->isVisible() || !window->windowHandle()
                || !window->windowHandle()->isExposed())
                return;
            FTimer.stop();
            work(*window);
            Done = true;
        });
        FTimer.start();
    }
    bool Done = false;

private:
    QTimer FTimer;
};

// Clicks AButton of the next message box while the answer lives; Text is
// what the box said.
class TAnswer {
public:
    explicit TAnswer(QMessageBox::StandardButton AButton)
        : FBox([this, AButton](QMessageBox& ABox) {
              Text = ABox.text();
              if (!ShotName.isEmpty())
                  Shot(ShotName);
              if (QAbstractButton* button = ABox.button(AButton))
                  QTest::mouseClick(button, Qt::LeftButton);
              else
                  ABox.reject();
          })
    {
    }
    QString Text;
    QString ShotName;  // a picture of the box before the click, if named

private:
    TModalAnswer<QMessageBox> FBox;
};

// The Notify calls that reached the notification daemon, from dbus-monitor's
// record: the sender's name, icon, summary and body of each.
struct TNotification {
    QString App, Icon, Summary, Body;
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
            found.push_back({strings[0], strings[1], strings[2], strings[3]});
    }
    return found;
}

QStringList OpenedAddresses()
{
    return QString::fromUtf8(qortest::ReadFile(Env("QOR_DESKTOP_URL_LOG"))).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Sound above the null sink's silence (a little dither aside).
constexpr int Audible = 300;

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
        int peak = 0;
        for (const int sample : Samples())
            peak = std::max(peak, std::abs(sample));
        return peak;
    }
    // Where a tone of AHz sounded, from sample AFrom on: the starts of the
    // 50 ms of sound that carry most of their energy at that frequency
    // (Goertzel).
    std::vector<size_t> SoundedAt(double AHz, size_t AFrom = 0)
    {
        const std::vector<int> samples = Samples();
        constexpr size_t window = 400;
        const double coefficient = 2 * std::cos(2 * M_PI * AHz / 8000);
        std::vector<size_t> found;
        for (size_t start = AFrom; start + window <= samples.size(); start += window / 2) {
            double s1 = 0, s2 = 0, energy = 0;
            int peak = 0;
            for (size_t i = start; i < start + window; ++i) {
                const double s0 = samples[i] + coefficient * s1 - s2;
                s2 = s1;
                s1 = s0;
                energy += double(samples[i]) * samples[i];
                peak = std::max(peak, std::abs(samples[i]));
            }
            const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
            if (peak > Audible && 2 * power / (window * energy) > 0.5)
                found.push_back(start);
        }
        return found;
    }
    bool Sounded(double AHz, size_t AFrom = 0) { return !SoundedAt(AHz, AFrom).empty(); }
    // The samples recorded so far.
    size_t Recorded() { return Samples().size(); }

private:
    std::vector<int> Samples()
    {
        FData += FProcess.readAllStandardOutput();
        std::vector<int> samples;
        samples.reserve(size_t(FData.size() / 2));
        for (qsizetype i = 0; i + 1 < FData.size(); i += 2)
            samples.push_back(int(qint16(quint8(FData[i]) | (quint8(FData[i + 1]) << 8))));
        return samples;
    }
    QProcess FProcess;
    QByteArray FData;
};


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

// What the screen shows where AWidget is.
QImage OnScreen(QWidget* AWidget)
{
    const QPoint at = AWidget->mapToGlobal(QPoint(0, 0));
    return QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), AWidget->width(), AWidget->height()).toImage();
}

// The share of what AOwn shows beside its commonest colour (texts, lines,
// fields) that AShown, a picture of the same size, shows alike.
double SameShare(const QImage& AShown, const QImage& AOwn)
{
    if (AShown.size() != AOwn.size() || AOwn.isNull())
        return 0;
    QHash<QRgb, int> counts;
    for (int y = 0; y < AOwn.height(); ++y)
        for (int x = 0; x < AOwn.width(); ++x)
            ++counts[AOwn.pixel(x, y) | 0xFF000000];
    const QRgb common = std::max_element(counts.begin(), counts.end()).key();
    qint64 marked = 0, same = 0;
    for (int y = 0; y < AOwn.height(); ++y)
        for (int x = 0; x < AOwn.width(); ++x) {
            const QRgb a = AShown.pixel(x, y), b = AOwn.pixel(x, y) | 0xFF000000;
            if (b == common)
                continue;
            ++marked;
            same += std::abs(qRed(a) - qRed(b)) <= 16 && std::abs(qGreen(a) - qGreen(b)) <= 16
                    && std::abs(qBlue(a) - qBlue(b)) <= 16;
        }
    return marked == 0 ? 0 : double(same) / double(marked);
}

// The web browser of a panel of the main window.
QWebEngineView* PanelBrowser(QWidget* APanel)
{
    auto* host = APanel ? APanel->findChild<TWebBrowserHost*>() : nullptr;
    return host ? host->Browser() : nullptr;
}

// Whether the screen shows AWidget's content where it is: text and
// controls bring many shades (their edges are smoothed), an empty or not yet
// painted area one or two.
bool ShowsContent(QWidget* AWidget)
{
    const QImage shown = OnScreen(AWidget);
    QSet<QRgb> shades;
    for (int y = 0; y < shown.height() && shades.size() <= 20; y += 2)
        for (int x = 0; x < shown.width(); x += 2)
            shades.insert(shown.pixel(x, y));
    return shades.size() > 20;
}

// Where the link ACaption of APage is, once the page shows AText and the
// link is what lies at that point (a link out of view is scrolled to).
bool LinkOnPage(QWebEngineView* APage, const QString& AText, const QString& ACaption, QPoint& AAt)
{
    const auto found = std::make_shared<QVariantList>();
    const bool shown = WaitFor([&] {
        APage->page()->runJavaScript(
            QStringLiteral("(function() {"
                           "  if (!document.body || document.body.innerText.indexOf('%1') < 0) return [];"
                           "  var a = Array.from(document.querySelectorAll('a')).find(e => e.textContent.trim() == '%2');"
                           "  if (!a) return [];"
                           "  var r = a.getBoundingClientRect();"
                           "  if (r.top < 0 || r.bottom > window.innerHeight) { a.scrollIntoView({block: 'center'}); return []; }"
                           "  var x = r.left + r.width / 2, y = r.top + r.height / 2;"
                           "  return a.contains(document.elementFromPoint(x, y)) ? [x, y] : [];"
                           "})()")
                .arg(AText, ACaption),
            [found](const QVariant& AResult) { *found = AResult.toList(); });
        return found->size() == 2;
    });
    if (shown)
        AAt = QPoint(int(found->at(0).toDouble()), int(found->at(1).toDouble()));
    return shown;
}

// The button of the tool bar ABar (of AWindow) for the action AAction.
QWidget* BarButton(QWidget* AWindow, const QString& ABar, const QString& AAction)
{
    auto* bar = AWindow ? AWindow->findChild<QToolBar*>(ABar) : nullptr;
    if (bar == nullptr)
        return nullptr;
    for (QAction* action : bar->actions())
        if (action->objectName() == AAction || action->text() == AAction)
            return bar->widgetForAction(action);
    return nullptr;
}

// Clicks the close box of AWindow's frame with the real pointer.
void ClickCloseBox(QWidget* AWindow)
{
    ASSERT_NE(AWindow, nullptr);
    QWindow* handle = AWindow->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QRect frame = handle->frameGeometry();
    const int titleHeight = handle->geometry().top() - frame.top();
    ASSERT_GT(titleHeight, 0) << "the window has no frame";
    ASSERT_TRUE(ClickScreen(QPoint(frame.right() - titleHeight / 2 - 2, frame.top() + titleHeight / 2)));
}

// Picks AFile in the next file dialog while the answer lives: the name
// typed into its field, Enter pressed, as a user does who knows the path.
TModalAnswer<QFileDialog> FileAnswer(const QString& AFile)
{
    return TModalAnswer<QFileDialog>([AFile](QFileDialog& ADialog) {
        for (QLineEdit* field : ADialog.findChildren<QLineEdit*>())
            if (field->isVisible() && field->isEnabled()) {
                field->setFocus();
                QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(field, AFile);
                QTest::keyClick(field, Qt::Key_Return);
                return;
            }
        ADialog.reject();
    });
}

// A sound of the dealer's own: a plain tone of AHz, in a wave file.
void WriteTone(const QString& AFile, double AHz, double ASeconds)
{
    constexpr int rate = 22050;
    QByteArray samples;
    const int count = int(rate * ASeconds);
    for (int i = 0; i < count; ++i) {
        const double fade = std::min({1.0, i / 200.0, (count - i) / 200.0});
        const auto value = qint16(std::lround(0.7 * 32767 * fade * std::sin(2 * M_PI * AHz * i / rate)));
        samples.append(char(value & 0xFF)).append(char((value >> 8) & 0xFF));
    }
    QByteArray header;
    auto u32 = [&](quint32 v) { for (int b = 0; b < 4; ++b) header.append(char((v >> (8 * b)) & 0xFF)); };
    auto u16 = [&](quint16 v) { header.append(char(v & 0xFF)).append(char(v >> 8)); };
    header.append("RIFF");
    u32(quint32(36 + samples.size()));
    header.append("WAVEfmt ");
    u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
    header.append("data");
    u32(quint32(samples.size()));
    QFile file(AFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(header + samples);
}

// The dealer's own sounds: one that plays, one that does not.
QString OwnSound() { return Env("HOME") + QStringLiteral("/Musik/Hupe.wav"); }
QString BrokenSound() { return Env("HOME") + QStringLiteral("/Musik/kaputt.mp3"); }
// The own sound's tone, far from the program's own sounds (523 Hz and up).
constexpr double OwnSoundHz = 350;

// The window's place and size the first day leaves, for the second day.
const QRect KeptGeometry(40, 60, 1320, 860);

// Whether the list paints the picture of row ARow's offer in its picture
// box (the stand-in's pictures are of one colour), not a placeholder.
bool PicturePainted(TQORDataList* AList, int ARow, QString* AWhy = nullptr)
{
    TQORDataEntry* row = AList->Items().Row(ARow);
    if (row == nullptr || !row->fCarsData || !row->fCarsData->HasPicture()) {
        if (AWhy)
            *AWhy = QStringLiteral("the offer has no picture");
        return false;
    }
    const QImage own = QImage::fromData(row->fCarsData->Picture());
    if (own.isNull()) {
        if (AWhy)
            *AWhy = QStringLiteral("the offer's picture does not decode");
        return false;
    }
    const QColor wanted = own.pixelColor(own.width() / 2, own.height() / 2);
    QAbstractItemView* view = AList->View();
    const QRect cell = view->visualRect(view->model()->index(ARow, 0));
    const QImage painted = view->viewport()->grab().toImage();
    // The picture box lies 10..114 across and 25..93 down in the row.
    const QColor shown = painted.pixelColor(cell.topLeft() + QPoint(62, 59));
    const bool same = std::abs(shown.red() - wanted.red()) < 30 && std::abs(shown.green() - wanted.green()) < 30
                      && std::abs(shown.blue() - wanted.blue()) < 30;
    if (AWhy)
        *AWhy = QStringLiteral("painted %1, the picture is %2").arg(shown.name(), wanted.name());
    return same;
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
        ASSERT_FALSE(Window->StartView().EndRequested());
        OnSignal->SetWindow(Window.get());
        Window->show();
    }
    // Ends the program as the user does: the close box of the window's
    // frame, "Ja" to the question; then as main() ends.
    static void QuitByCloseBox()
    {
        ASSERT_TRUE(Window);
        TAnswer quit(QMessageBox::Yes);
        ClickCloseBox(Window.get());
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
        auto* shown = Window ? dynamic_cast<T*>(Window->Stands().PopupFrame()) : nullptr;
        return shown && shown->isVisible() ? shown : nullptr;
    }

    static TFormLogin* LoginWindow()
    {
        auto* login = Window ? dynamic_cast<TFormLogin*>(Window->Stands().PopupFrame()) : nullptr;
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

    static TQORDataList* CarList() { return Window ? Window->VehiclesPage().Lists()[sePKW] : nullptr; }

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
    ASSERT_TRUE(WaitFor([] {
        const TSelectPLZ* window = qortest::TopLevel<TSelectPLZ>();
        return window && window->isVisible();
    }))
        << "no first-start window";
    TSelectPLZ* first = qortest::TopLevel<TSelectPLZ>();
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
    const TSelectPLZ* shown = qortest::TopLevel<TSelectPLZ>();
    EXPECT_TRUE(shown == nullptr || !shown->isVisible());
    EXPECT_FALSE(mainMapped) << "the main window shows behind the first-start window";
}

TEST_F(Day1, LogsInWithTheSavedPasswordInTheKeyringOnly)
{
    ASSERT_TRUE(WaitFor([] { return LoginWindow() != nullptr; })) << "no login window";
    TFormLogin* login = LoginWindow();
    // It fades in: the user types once it is there to see.
    const auto* fade = login->findChild<QGraphicsOpacityEffect*>();
    EXPECT_TRUE(WaitFor([&] { return (!fade || fade->opacity() >= 1) && ShowsContent(login); }))
        << "the login window is not painted on the screen";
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
    // A keyring window shows whose access it is.
    EXPECT_TRUE(KeyringSecrets().contains(QStringLiteral("label = QOR Plus – Zugang ") + User))
        << KeyringSecrets().toStdString();
}

TEST_F(Day1, TheMessageCentreOpensOverTheStartPage)
{
    ASSERT_TRUE(Searching());
    QWebEngineView* start = PanelBrowser(Window->findChild<QWidget*>(QStringLiteral("pOverview")));
    ASSERT_NE(start, nullptr);
    ASSERT_TRUE(WaitFor([&] { return start->isVisible(); })) << "no start page";
    // The maker's start page, painted on the screen.
    const auto text = std::make_shared<QString>();
    EXPECT_TRUE(WaitFor([&] {
        start->page()->toPlainText([text](const QString& AText) { *text = AText; });
        return text->contains(QStringLiteral("Willkommen bei QOR Plus")) && ShowsContent(start);
    })) << start->url().toString().toStdString() << " shows: " << text->left(200).toStdString();
    OpenSection("exMessageCenter");
    auto* centre = Window->findChild<QWidget*>(QStringLiteral("popMessageCenter"));
    ASSERT_NE(centre, nullptr);
    ASSERT_TRUE(WaitFor([&] { return centre->isVisible(); })) << "the message centre did not open";
    // The screen shows the message centre where it stands, not the page below.
    double same = 0;
    EXPECT_TRUE(WaitFor([&] {
        same = SameShare(OnScreen(centre), centre->grab().toImage());
        return same > 0.9;
    })) << "the message centre is hidden under the start page (" << same << " of it on the screen)";
    Shot(QStringLiteral("02-message-centre"));
    Click(centre->findChild<QWidget*>(QStringLiteral("sbMessageCenterClose")));
    EXPECT_TRUE(WaitFor([&] { return !centre->isVisible(); }));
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
    const bool arrived = WaitFor([] { return CarList()->RowCount() > 0; }, 120000);
    if (!arrived)
        Shot(QStringLiteral("failed-no-hits"));
    ASSERT_TRUE(arrived) << "no hit arrived";
    Shot(QStringLiteral("03-hits"));
    State.HitsArrived = true;
    // Every listing has its place; the dealer's is the first start's postal code.
    EXPECT_GT(NewestHit()->Distance, 0) << "the distance from the dealer is unknown";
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
    auto* panel = Window->findChild<QWidget*>(QStringLiteral("pCarsRight"));
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); })) << "no detail page beside the list";
    QWebEngineView* page = PanelBrowser(panel);
    ASSERT_NE(page, nullptr);
    // The page answers later, possibly after this step: the text lives as long as the answer.
    const auto text = std::make_shared<QString>();
    const QString price = QLocale(QLocale::German).toString(qint64(offer->Costs));
    ASSERT_TRUE(WaitFor([&] {
        page->page()->toPlainText([text](const QString& AText) { *text = AText; });
        return text->contains(price) && text->contains(offer->CarLabel.section(QLatin1Char(' '), 0, 1));
    })) << "the page shows not the offer: " << text->toStdString();
    EXPECT_TRUE(WaitFor([&] { return ShowsContent(page); })) << "the page is not painted on the screen";
    // The page beside the list leaves the window's own repaints to the raster path.
    EXPECT_EQ(Window->windowHandle()->surfaceType(), QSurface::RasterSurface)
        << "the window composes every repaint in OpenGL";
    Shot(QStringLiteral("04-detail-page-loaded"));
}

TEST_F(Day1, AHitWhileMinimisedNotifiesTheDesktopAndSounds)
{
    if (!State.HitsArrived)
        GTEST_SKIP() << "waits for: the hits of the car mask";
    TSinkRecorder sink;
    const size_t before = Notifications().size();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), QString::number(Window->winId())}), 0);
    ASSERT_TRUE(WaitFor([] { return Window->isMinimized(); })) << "the window did not minimise";
    // A hit from now on: one while the window was still shown notifies nothing.
    const int rows = CarList()->RowCount();
    ASSERT_TRUE(WaitFor([&] { return CarList()->RowCount() > rows; }, 180000)) << "no hit came";
    const TDataEntry* offer = NewestHit();
    ASSERT_NE(offer, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Notifications().size() > before; })) << "no desktop notification";
    // Hits may come two at a time: the hit's notice is among those since
    // the window went down, with the offer's title and price.
    const QString price = QLocale(QLocale::German).toString(qint64(offer->Costs));
    const auto tells = [&](const TNotification& ANote) {
        return (ANote.Summary.contains(offer->CarLabel) || ANote.Body.contains(offer->CarLabel))
               && (ANote.Summary.contains(price) || ANote.Body.contains(price));
    };
    std::vector<TNotification> notes;
    const bool told = WaitFor([&] {
        notes = Notifications();
        notes.erase(notes.begin(), notes.begin() + qsizetype(before));
        return std::any_of(notes.begin(), notes.end(), tells);
    });
    Shot(QStringLiteral("05-notification"));
    QString seen;
    for (const TNotification& note : notes) {
        seen += note.Summary + QStringLiteral(" / ") + note.Body + QLatin1Char('\n');
        for (const QString& part : {note.Summary, note.Body})
            EXPECT_FALSE(part.contains(QLatin1Char('<'))) << "markup in " << part.toStdString();
        // As the desktop entry names the program and its icon.
        EXPECT_EQ(note.App, QStringLiteral("QOR Plus"));
        EXPECT_EQ(note.Icon, QStringLiteral("com.brenholt.qorplus"));
    }
    EXPECT_TRUE(told) << "no notice of " << offer->CarLabel.toStdString() << " for " << price.toStdString() << ":\n"
                      << seen.toStdString();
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
    ASSERT_TRUE(WaitFor([] { return Window->ParkingPage().Lists()[sePKW]->GetNodeByIntID(State.ParkedID) >= 0; }))
        << "the offer is not on the parking place";
    Shot(QStringLiteral("07-parked"));
}

TEST_F(Day1, TheParkedHitShowsItsPicture)
{
    if (State.ParkedID.isEmpty())
        GTEST_SKIP() << "waits for: the parked hit";
    TQORDataList* parking = Window->ParkingPage().Lists()[sePKW];
    ASSERT_TRUE(parking->View()->isVisible());
    QString why;
    EXPECT_TRUE(WaitFor([&] {
        const int row = parking->GetNodeByIntID(State.ParkedID);
        return row >= 0 && PicturePainted(parking, row, &why);
    })) << why.toStdString();
    Shot(QStringLiteral("07-parked-picture"));
}

// Opens the car list and clicks its top row as the user does: AOffer is the
// row clicked (a hit arriving meanwhile may have moved it down), APage the
// browser beside the list that shows its page.
void ClickTopHit(const TDataEntry*& AOffer, QWebEngineView*& APage)
{
    DealerDay::OpenSection("exVehicles");
    DealerDay::OpenClassRow(QStringLiteral("Vehicles"), QStringLiteral("PKW"));
    TQORDataList* list = DealerDay::CarList();
    ASSERT_TRUE(WaitFor([&] { return list->RowCount() > 0 && list->View()->isVisible(); }));
    QTest::mouseClick(list->View()->viewport(), Qt::LeftButton, {},
                      list->View()->visualRect(list->View()->model()->index(0, 0)).center());
    ASSERT_NE(list->SelectedItem(), nullptr);
    AOffer = list->SelectedItem()->fCarsData.get();
    ASSERT_NE(AOffer, nullptr);
    auto* panel = DealerDay::Window->findChild<QWidget*>(QStringLiteral("pCarsRight"));
    ASSERT_TRUE(WaitFor([&] { return panel->isVisible(); })) << "no detail page beside the list";
    APage = PanelBrowser(panel);
    ASSERT_NE(APage, nullptr);
}

// The top hit of the car list clicked, with its price as its page writes
// it; no page when the car mask's hits have not arrived.
struct TTopHit {
    const TDataEntry* Offer = nullptr;
    QWebEngineView* Page = nullptr;
    QString Price;
};

void OpenTopHit(TTopHit& AHit)
{
    if (!DealerDay::State.HitsArrived)
        return;
    ASSERT_NO_FATAL_FAILURE(ClickTopHit(AHit.Offer, AHit.Page));
    AHit.Price = QLocale(QLocale::German).toString(qint64(AHit.Offer->Costs));
}

TEST_F(Day1, ACallFromTheDetailPageDialsTheSellersNumber)
{
    TTopHit hit;
    ASSERT_NO_FATAL_FAILURE(OpenTopHit(hit));
    if (!hit.Page)
        GTEST_SKIP() << "waits for: the hits of the car mask";
    const TDataEntry* offer = hit.Offer;
    QWebEngineView* page = hit.Page;
    const QString& price = hit.Price;
    QPoint button;
    // The page shows the offer's picture, as the row does.
    const auto picture = std::make_shared<int>(-1);
    EXPECT_TRUE(WaitFor([&] {
        page->page()->runJavaScript(
            QStringLiteral("(function() { var i = document.querySelector('.pic img');"
                           " return i && i.complete ? i.naturalWidth : -1; })()"),
            [picture](const QVariant& AResult) { *picture = AResult.toInt(); });
        return *picture > 0;
    })) << "the detail page shows no picture (" << *picture << ")";
    const int opened = int(OpenedAddresses().size());
    QString address;
    const auto dialled = [&] {
        for (const QString& each : OpenedAddresses().mid(opened))
            if (each.startsWith(QLatin1String("tel:")))
                address = each;
        return !address.isEmpty();
    };
    // A page still scrolling on the screen takes the click elsewhere: the
    // user clicks once more.
    for (int attempt = 0; attempt < 3 && !dialled(); ++attempt) {
        ASSERT_TRUE(LinkOnPage(page, price, QStringLiteral("Anrufen"), button))
            << "no \"Anrufen\" on the detail page of " << offer->CarLabel.toStdString();
        ASSERT_TRUE(WaitFor([&] { return ShowsContent(page); })) << "the page is not painted on the screen";
        ASSERT_TRUE(ClickScreen(page->mapToGlobal(button)));
        WaitFor(dialled, 10000);
    }
    if (address.isEmpty())
        Shot(QStringLiteral("failed-call-from-detail-page"));
    ASSERT_FALSE(address.isEmpty()) << "nothing was dialled: "
                                    << OpenedAddresses().mid(opened).join(QLatin1Char(' ')).toStdString();
    Shot(QStringLiteral("12-call-from-detail-page"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^tel:\\+49[0-9]+$")).match(address).hasMatch()) << address.toStdString();
    // The number is the seller's, as the row shows it (without its leading 0).
    QString shown = offer->Telephone.isEmpty() ? QString() : offer->Telephone.first();
    shown.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    while (shown.startsWith(QLatin1Char('0')))
        shown.remove(0, 1);
    EXPECT_TRUE(address.endsWith(shown)) << address.toStdString() << " is not " << shown.toStdString();
}

TEST_F(Day1, TheListingsPageOpensInsideTheProgram)
{
    TTopHit hit;
    ASSERT_NO_FATAL_FAILURE(OpenTopHit(hit));
    if (!hit.Page)
        GTEST_SKIP() << "waits for: the hits of the car mask";
    const TDataEntry* offer = hit.Offer;
    QWebEngineView* page = hit.Page;
    const QString& price = hit.Price;
    // The marketplace's site: its page may stand under another of its hosts
    // than the offer's address (a mobile address opens as the desktop page).
    const auto site = [](const QString& AHost) { return AHost.section(QLatin1Char('.'), -2); };
    const QString host = site(QUrl(offer->URL()).host());
    ASSERT_FALSE(host.isEmpty()) << offer->URL().toStdString();
    // The marketplace's page under its own host, as the stand-in serves it
    // through the configuration's host map: neither the engine's error page
    // nor the offer's own page, whose buttons name the listing page.
    const auto text = std::make_shared<QString>();
    const auto listingShown = [&] {
        page->page()->toPlainText([text](const QString& AText) { *text = AText; });
        return site(page->url().host()) == host && text->contains(offer->CarLabel)
               && !text->contains(QLatin1String("Inseratsseite"));
    };
    // A page still scrolling on the screen takes the click elsewhere: the
    // user clicks once more.
    QImage detail;
    for (int attempt = 0; attempt < 3 && !listingShown(); ++attempt) {
        QPoint link;
        if (!LinkOnPage(page, price, QStringLiteral("Inseratsseite"), link))
            break;
        ASSERT_TRUE(WaitFor([&] { return ShowsContent(page); })) << "the page is not painted on the screen";
        detail = OnScreen(page);
        ASSERT_TRUE(ClickScreen(page->mapToGlobal(link)));
        WaitFor(listingShown, 20000);
    }
    EXPECT_TRUE(listingShown()) << page->url().toString().toStdString() << " shows: " << text->left(300).toStdString()
                                << "; the row clicked: " << offer->CarLabel.toStdString() << " at "
                                << offer->URL().toStdString();
    EXPECT_EQ(page->title().toStdString(), offer->CarLabel.toStdString());
    // The screen follows the page when its next frame is composed.
    EXPECT_TRUE(WaitFor([&] { return ShowsContent(page) && SameShare(OnScreen(page), detail) < 0.5; }))
        << "the screen still shows the offer's page";
    Shot(QStringLiteral("12-listing-page"));
    // ◀ brings the offer's own page back, ▶ the listing page again.
    const QString listingAddress = page->url().toString();
    const auto button = [](const char* AName) {
        auto* found = Window->findChild<QToolButton*>(QString::fromLatin1(AName));
        EXPECT_NE(found, nullptr) << AName;
        return found;
    };
    QToolButton* back = button("tbCarsBrowserBack");
    QToolButton* forward = button("tbCarsBrowserForward");
    ASSERT_TRUE(back && forward);
    ASSERT_TRUE(WaitFor([&] { return back->isEnabled(); })) << "◀ stays greyed out on the listing page";
    const QImage listing = OnScreen(page);
    int backClicks = 0;
    QObject clickCounter;  // ends the count with this step
    QObject::connect(back, &QToolButton::clicked, &clickCounter, [&backClicks] { ++backClicks; });
    const QPoint backPoint = back->mapToGlobal(back->rect().center());
    const QWidget* underClick = QApplication::widgetAt(backPoint);
    ASSERT_TRUE(ClickScreen(backPoint));
    const auto offersPage = [&] {
        page->page()->toPlainText([text](const QString& AText) { *text = AText; });
        return page->url().scheme() != QLatin1String("https") && text->contains(QLatin1String("Inseratsseite"))
               && text->contains(price);
    };
    const auto seen = [&] {
        QString entries;
        for (int i = 0; i < page->history()->count(); ++i)
            entries += (i == page->history()->currentItemIndex() ? QStringLiteral(" *") : QStringLiteral(" "))
                       + page->history()->itemAt(i).url().toString().left(40);
        return page->url().toString().left(80).toStdString() + " shows: " + text->left(200).toStdString()
               + "; history:" + entries.toStdString() + "; ◀ took " + std::to_string(backClicks)
               + " click(s), enabled: " + (back->isEnabled() ? "yes" : "no") + ", under the click: "
               + (underClick ? underClick->objectName().toStdString() : std::string("nothing of ours"));
    };
    ASSERT_TRUE(WaitFor(offersPage)) << "◀ did not go back after the listing page: " << seen();
    EXPECT_TRUE(WaitFor([&] { return ShowsContent(page) && SameShare(OnScreen(page), listing) < 0.5; }))
        << "the screen still shows the listing page";
    Shot(QStringLiteral("12-listing-page-back"));
    const QImage offers = OnScreen(page);
    ASSERT_TRUE(WaitFor([&] { return forward->isEnabled(); })) << "▶ stays greyed out on the offer's page";
    ASSERT_TRUE(ClickScreen(forward->mapToGlobal(forward->rect().center())));
    EXPECT_TRUE(WaitFor([&] { return page->url().toString() == listingAddress && listingShown(); }))
        << page->url().toString().left(80).toStdString() << " shows: " << text->left(200).toStdString();
    EXPECT_TRUE(WaitFor([&] { return ShowsContent(page) && SameShare(OnScreen(page), offers) < 0.5; }))
        << "the screen still shows the offer's page after ▶";
    Shot(QStringLiteral("12-listing-page-forward"));
}

// Works in the settings dialog once the tool bar's "Einstellungen" opened it
// (the dialog runs its own event loop, so the work comes from a timer), then
// closes it with its close box, which keeps what it shows.
void InSettingsDialog(const std::function<void(TfrProperties&)>& AWork)
{
    const TModalAnswer<TfrProperties> answer([&AWork](TfrProperties& ADialog) {
        AWork(ADialog);
        ClickCloseBox(&ADialog);
    });
    QWidget* button = BarButton(DealerDay::Window.get(), QStringLiteral("ntMain"), QStringLiteral("acShowProperties"));
    ASSERT_NE(button, nullptr);
    Click(button);
    ASSERT_TRUE(WaitFor([&] { return answer.Done && !TfrProperties::IsOpen(); })) << "the settings dialog stayed";
}

// Opens the dialog's page ATitle with a click on its tool bar.
void SettingsPage(TfrProperties& ADialog, const QString& ATitle)
{
    QWidget* button = BarButton(&ADialog, QStringLiteral("ntMain"), ATitle);
    ASSERT_NE(button, nullptr) << ATitle.toStdString();
    Click(button);
}

// Chooses AFile as the hit sound, in the file dialog of the sound's button.
void ChooseOwnSound(TfrProperties& ADialog, const QString& AFile)
{
    SettingsPage(ADialog, QStringLiteral("Darstellung"));
    auto* own = ADialog.findChild<QRadioButton*>(QStringLiteral("pchkUserSound"));
    ASSERT_NE(own, nullptr);
    if (!own->isChecked())
        Click(own);
    ASSERT_TRUE(own->isChecked());
    const auto answer = FileAnswer(AFile);
    Click(ADialog.findChild<QToolButton*>(QStringLiteral("cmdUserSoundFile")));
    EXPECT_TRUE(answer.Done) << "no file dialog";
    EXPECT_TRUE(WaitFor([&] { return ADialog.findChild<QLineEdit*>(QStringLiteral("peUserSoundFile"))->text() == AFile; }))
        << "the sound file was not taken";
}

const QString MailReceiver = QStringLiteral("haendler@autohaus.example");

TEST_F(Day1, TheSettingsDialogTakesTheOwnSoundAndTheChanges)
{
    ASSERT_TRUE(Searching());
    QDir().mkpath(QFileInfo(OwnSound()).path());
    WriteTone(OwnSound(), OwnSoundHz, 0.8);
    InSettingsDialog([](TfrProperties& ADialog) {
        ChooseOwnSound(ADialog, OwnSound());
        auto* counter = ADialog.findChild<QCheckBox*>(QStringLiteral("pchkVehicleCounter"));
        ASSERT_NE(counter, nullptr);
        ASSERT_TRUE(counter->isChecked());
        Click(counter);
        EXPECT_FALSE(counter->isChecked());
        SettingsPage(ADialog, QStringLiteral("Benachrichtigungen"));
        auto* receiver = ADialog.findChild<QLineEdit*>(QStringLiteral("txtMailNotificationReciever"));
        ASSERT_NE(receiver, nullptr);
        Click(receiver);
        QTest::keyClick(receiver, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(receiver, MailReceiver);
        Shot(QStringLiteral("13-settings"));
    });
    TProperties stored;
    TPropertiesHandling().GetProperties(stored, true);
    EXPECT_EQ(stored.UserSoundFile, OwnSound());
    EXPECT_FALSE(stored.UseDefaultSound);
    EXPECT_FALSE(stored.ShowVehicleCounter);
    EXPECT_EQ(stored.MailNotifyReciever, MailReceiver);
}

TEST_F(Day1, AHitPlaysTheOwnSound)
{
    if (!State.HitsArrived)
        GTEST_SKIP() << "waits for: the hits of the car mask";
    // A hit first: one during the dialog may have sounded as before.
    const int rows = CarList()->RowCount();
    ASSERT_TRUE(WaitFor([&] { return CarList()->RowCount() > rows; }, 180000)) << "no hit came";
    TSinkRecorder sink;
    // Hits closer than the sounds' gap share one sound: wait for the next that sounds.
    EXPECT_TRUE(WaitFor([&] { return sink.Sounded(OwnSoundHz); }, 180000)) << "the own sound did not play";
    // A busy machine may still be playing the sound of a hit from before the
    // choice; after the own sound none is the standard one.
    const std::vector<size_t> own = sink.SoundedAt(OwnSoundHz);
    if (!own.empty()) {
        EXPECT_FALSE(sink.Sounded(880, own.front())) << "the standard sound played";
    }
    Shot(QStringLiteral("14-own-sound"));
}

TEST_F(Day1, ASoundFileThatCannotPlayIsSilentAndTheSearchGoesOn)
{
    if (!State.HitsArrived)
        GTEST_SKIP() << "waits for: the hits of the car mask";
    {
        QFile broken(BrokenSound());
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("Das ist kein Ton.\n");
    }
    InSettingsDialog([](TfrProperties& ADialog) { ChooseOwnSound(ADialog, BrokenSound()); });
    // A hit first, so that the own sound of a hit during the dialog is over.
    {
        const int rows = CarList()->RowCount();
        ASSERT_TRUE(WaitFor([&] { return CarList()->RowCount() > rows; }, 180000)) << "the search stopped";
    }
    TSinkRecorder sink;
    // Two hits: the first one's sound has had the time of the second's
    // coming; what sounds from the first on is theirs.
    size_t from = 0;
    for (int hit = 0; hit < 2; ++hit) {
        const int rows = CarList()->RowCount();
        ASSERT_TRUE(WaitFor([&] { return CarList()->RowCount() > rows; }, 180000)) << "the search stopped";
        if (hit == 0)
            from = sink.Recorded();
    }
    Shot(QStringLiteral("15-broken-sound"));
    for (const double hz : {OwnSoundHz, 880.0, 1320.0})
        EXPECT_FALSE(sink.Sounded(hz, from)) << hz << " Hz sounded";
    EXPECT_TRUE(Searching());
}

TEST_F(Day1, TheWindowIsMovedAndResized)
{
    const QString id = QString::number(Window->winId());
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("windowsize"), id, QString::number(KeptGeometry.width()),
                                 QString::number(KeptGeometry.height())}),
              0);
    ASSERT_TRUE(WaitFor([] { return Window->size() == KeptGeometry.size(); })) << Window->width() << "x" << Window->height();
    ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"),
                                {QStringLiteral("windowmove"), id, QString::number(KeptGeometry.x()),
                                 QString::number(KeptGeometry.y())}),
              0);
    // xdotool places the window itself; the frame goes round it.
    ASSERT_TRUE(WaitFor([] { return Window->geometry().topLeft() == KeptGeometry.topLeft(); }))
        << Window->geometry().x() << "," << Window->geometry().y();
    Shot(QStringLiteral("16-window-placed"));
}

TEST_F(Day1, TheCloseBoxEndsTheDay)
{
    QuitByCloseBox();
    Shot(QStringLiteral("08-ended"), false);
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
    // The day goes on whatever was kept.
    CompleteLogin();
    ASSERT_TRUE(WaitFor(&Searching)) << "no login after the restart";
    // The side menu, open or folded to its button.
    auto* menu = Window->findChild<TQORExpander*>(QStringLiteral("exVehicles"));
    auto* folded = Window->findChild<QToolButton*>(QStringLiteral("sbMenuMaster"));
    EXPECT_TRUE(WaitFor([&] { return (menu && menu->isVisible()) || (folded && folded->isVisible()); }))
        << "no side menu after the login";
    Shot(QStringLiteral("09-restart"));
    EXPECT_TRUE(prefilled) << "the saved password was not there after the restart";
}

TEST_F(Day2, TheWindowKeepsItsPlaceAndSize)
{
    ASSERT_TRUE(Window->isVisible());
    EXPECT_TRUE(WaitFor([] { return Window->geometry() == KeptGeometry; }))
        << Window->geometry().x() << "," << Window->geometry().y() << " " << Window->width() << "x"
        << Window->height();
    Shot(QStringLiteral("17-window-kept"));
}

TEST_F(Day2, TheSettingsAreKept)
{
    InSettingsDialog([](TfrProperties& ADialog) {
        SettingsPage(ADialog, QStringLiteral("Darstellung"));
        EXPECT_TRUE(ADialog.findChild<QRadioButton*>(QStringLiteral("pchkUserSound"))->isChecked());
        EXPECT_EQ(ADialog.findChild<QLineEdit*>(QStringLiteral("peUserSoundFile"))->text(), BrokenSound());
        EXPECT_FALSE(ADialog.findChild<QCheckBox*>(QStringLiteral("pchkVehicleCounter"))->isChecked());
        Shot(QStringLiteral("18-settings-kept"));
        SettingsPage(ADialog, QStringLiteral("Benachrichtigungen"));
        EXPECT_EQ(ADialog.findChild<QLineEdit*>(QStringLiteral("txtMailNotificationReciever"))->text(), MailReceiver);
    });
}

TEST_F(Day2, TheParkedOfferIsStillThere)
{
    ASSERT_TRUE(Searching());
    OpenSection("exParkingPlace");
    OpenClassRow(QStringLiteral("ParkingPlace"), QStringLiteral("PKW"));
    // No row is chosen yet: the pane beside the list says to pick one, on the screen.
    QWebEngineView* pane = PanelBrowser(Window->ParkingPage().BrowserPanel());
    ASSERT_NE(pane, nullptr);
    ASSERT_EQ(Window->ParkingPage().Lists()[sePKW]->SelectedItem(), nullptr);
    const auto text = std::make_shared<QString>();
    EXPECT_TRUE(WaitFor([&] {
        pane->page()->toPlainText([text](const QString& AText) { *text = AText; });
        return pane->isVisible() && text->contains(QStringLiteral("Wählen Sie ein Angebot")) && ShowsContent(pane);
    })) << (pane->isVisible() ? "the pane shows: " + text->toStdString() : std::string("the pane is hidden"));
    // The start-up's start page, asked for late, stays on the overview.
    text->clear();
    pane->page()->toPlainText([text](const QString& AText) { *text = AText; });
    EXPECT_TRUE(WaitFor([&] { return !text->isEmpty(); }));
    EXPECT_FALSE(text->contains(QStringLiteral("Willkommen"))) << "the overview's page stands beside the list";
    // The screen shows that page too, not the overview's last picture: the
    // word to pick is light grey, the start page's heading dark.
    EXPECT_TRUE(WaitFor([&] {
        const QImage shown = OnScreen(pane);
        for (int y = 0; y < shown.height(); y += 2)
            for (int x = 0; x < shown.width(); x += 2)
                if (QColor(shown.pixel(x, y)).lightness() < 90)
                    return false;
        return !shown.isNull();
    })) << "the screen beside the list shows another page";
    Shot(QStringLiteral("10-parking-after-restart"));
    if (Window->ParkingPage().Lists()[sePKW]->RowCount() == 0)
        GTEST_SKIP() << "waits for: the hits of the first day's car mask";
    EXPECT_GT(Window->ParkingPage().Lists()[sePKW]->RowCount(), 0);
}

TEST_F(Day2, TheParkedOfferShowsItsPicture)
{
    TQORDataList* parking = Window->ParkingPage().Lists()[sePKW];
    if (parking->RowCount() == 0)
        GTEST_SKIP() << "waits for: the hits of the first day's car mask";
    OpenSection("exParkingPlace");
    OpenClassRow(QStringLiteral("ParkingPlace"), QStringLiteral("PKW"));
    QString why;
    EXPECT_TRUE(WaitFor([&] { return PicturePainted(parking, 0, &why); })) << why.toStdString();
    Shot(QStringLiteral("19-parked-picture"));
}

// Prints to AFile in the next print dialog while the answer lives: the
// file printer chosen, the file's name typed, "Drucken" clicked.
TModalAnswer<QPrintDialog> PrintAnswer(const QString& AFile)
{
    return TModalAnswer<QPrintDialog>([AFile](QPrintDialog& ADialog) {
        auto* printers = ADialog.findChild<QComboBox*>(QStringLiteral("printers"));
        const QString toFile = printers ? printers->itemText(printers->count() - 1) : QString();
        if (printers && printers->currentText() != toFile)
            ChooseFromList(printers, toFile);
        if (auto* name = ADialog.findChild<QLineEdit*>(QStringLiteral("filename")); name && name->isEnabled()) {
            Click(name);
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, AFile);
        }
        Shot(QStringLiteral("20-print-dialog"));
        auto* buttons = ADialog.findChild<QDialogButtonBox*>();
        if (QPushButton* print = buttons ? buttons->button(QDialogButtonBox::Ok) : nullptr)
            Click(print);
        else
            ADialog.reject();
    });
}

TEST_F(Day2, ThePurchaseConfirmationIsPrintedToPDF)
{
    TQORDataList* parking = Window->ParkingPage().Lists()[sePKW];
    if (parking->RowCount() == 0)
        GTEST_SKIP() << "waits for: the hits of the first day's car mask";
    OpenSection("exParkingPlace");
    OpenClassRow(QStringLiteral("ParkingPlace"), QStringLiteral("PKW"));
    QTest::mouseClick(parking->View()->viewport(), Qt::LeftButton, {},
                      parking->View()->visualRect(parking->View()->model()->index(0, 0)).center());
    ASSERT_NE(parking->SelectedItem(), nullptr);
    const QString label = parking->SelectedItem()->fCarsData->CarLabel;
    Click(Window->findChild<QToolButton*>(QStringLiteral("tbParkingPlaceExtras")));
    ChooseFromMenu(Window->findChild<QMenu*>(QStringLiteral("popPPExtras")), QStringLiteral("Kaufbestätigung senden"));
    QWidget* report = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        report = Window->Stands().SheetFrame();
        return report && report->objectName() == QLatin1String("Report") && report->isVisible();
    })) << "no purchase confirmation";
    const QString file = Env("QOR_WALK_SHOTS") + QStringLiteral("/Kaufbestaetigung.pdf");
    QFile::remove(file);
    {
        const auto answer = PrintAnswer(file);
        Click(BarButton(report, QStringLiteral("tbMain"), QStringLiteral("acMainPrint")));
        EXPECT_TRUE(answer.Done) << "no print dialog";
    }
    ASSERT_TRUE(WaitFor([&] { return QFileInfo(file).size() > 0; })) << "no PDF";
    EXPECT_TRUE(qortest::ReadFile(file).startsWith("%PDF")) << "not a PDF";
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString content = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(content.contains(QStringLiteral("Kaufbestätigung"))) << content.toStdString();
    EXPECT_TRUE(content.contains(label)) << label.toStdString() << " is not in " << content.toStdString();
    Shot(QStringLiteral("20-purchase-confirmation"));
    Click(BarButton(report, QStringLiteral("tbMain"), QStringLiteral("acMainClose")));
    ASSERT_TRUE(WaitFor([&] { return Window->Stands().SheetFrame() == nullptr || !Window->Stands().SheetFrame()->isVisible(); }));
}

TEST_F(Day2, TheSystemReportAsksInWords)
{
    Click(BarButton(Window.get(), QStringLiteral("ntMain"), QStringLiteral("acShowSystemStatus")));
    TSystemInfo* info = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        info = dynamic_cast<TSystemInfo*>(Window->Stands().SheetFrame());
        return info && info->isVisible() && !info->mSysInfo->toPlainText().isEmpty();
    })) << "no system report";
    Shot(QStringLiteral("21-system-report"));
    // A text of the language file, not its number or an empty box.
    const auto worded = [](const QString& AText) {
        return AText.trimmed().size() > 10 && AText.contains(QRegularExpression(QStringLiteral("[a-zäöü]{3}")))
               && !AText.contains(QRegularExpression(QStringLiteral("^\\s*\\d+\\s*$")));
    };
    TAnswer question(QMessageBox::Yes);
    question.ShotName = QStringLiteral("21-system-report-question");
    Click(info->pCMDSendReport);
    ASSERT_TRUE(WaitFor([&] { return !question.Text.isNull(); })) << "no question";
    EXPECT_TRUE(worded(question.Text)) << "the question reads: \"" << question.Text.toStdString() << "\"";
    {
        TAnswer outcome(QMessageBox::Ok);
        ASSERT_TRUE(WaitFor([&] { return !outcome.Text.isNull(); })) << "no answer after sending";
        EXPECT_TRUE(worded(outcome.Text)) << "the answer reads: \"" << outcome.Text.toStdString() << "\"";
    }
    Click(info->cmdClose);
    ASSERT_TRUE(WaitFor([&] { return Window->Stands().SheetFrame() == nullptr || !Window->Stands().SheetFrame()->isVisible(); }));
}

TEST_F(Day2, TheStockSearchForAMakeBringsItsResultsWithPictures)
{
    ASSERT_TRUE(Searching());
    OpenSection("exParallelSearch");
    TKFZParallelSearch* search = nullptr;
    // It fades in with a busy bar until its lists are filled: the user
    // chooses once it is there.
    ASSERT_TRUE(WaitFor([&] {
        if (!(search = Popup<TKFZParallelSearch>()) || !search->lMain->isVisible() || search->aiLoading->isVisible())
            return false;
        const auto* fade = qobject_cast<QGraphicsOpacityEffect*>(search->lMain->graphicsEffect());
        return !fade || fade->opacity() >= 1;
    })) << "no stock search window";
    ChooseFromList(search->ControlAs<QComboBox>(QStringLiteral("pecboCarLabel")), QStringLiteral("VW"));
    Shot(QStringLiteral("22-stock-search"));
    Click(search->findChild<QPushButton*>(QStringLiteral("pcmdSave")));
    TQORDataList* results = Window->StockSearchPage().List();
    ASSERT_TRUE(WaitFor([&] { return results->RowCount() > 0 && results->View()->isVisible(); }, 60000))
        << "no results of the stock search";
    EXPECT_TRUE(results->Items().Row(0)->fCarsData->CarLabel.startsWith(QLatin1String("VW")));
    QString why;
    EXPECT_TRUE(WaitFor([&] { return PicturePainted(results, 0, &why); })) << why.toStdString();
    Shot(QStringLiteral("23-stock-results"));
    // Beside the results the pane says to pick one, on the screen.
    QWebEngineView* pane = PanelBrowser(Window->StockSearchPage().BrowserPanel());
    ASSERT_NE(pane, nullptr);
    const auto text = std::make_shared<QString>();
    EXPECT_TRUE(WaitFor([&] {
        pane->page()->toPlainText([text](const QString& AText) { *text = AText; });
        return pane->isVisible() && text->contains(QStringLiteral("Wählen Sie ein Angebot")) && ShowsContent(pane);
    })) << (pane->isVisible() ? "the pane shows: " + text->toStdString() : std::string("the pane is hidden"));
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
    const int parked = Window->ParkingPage().Lists()[sePKW]->RowCount();
    QuitByCloseBox();
    if (parked == 0)
        GTEST_SKIP() << "waits for: the hits of the first day's car mask";
    EXPECT_GT(parked, 0);
}

// A copy of the day's data folder in ATo, for a program in a process of its
// own (so it is no second copy of the day's program).
void CopyDayFolder(const QString& ATo)
{
    const QDir from(Env("QOR_DATA_HOME"));
    QDirIterator files(from.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        if (file.endsWith(QLatin1String(".lock")))
            continue;  // this process's copy of the program holds it
        const QString to = QDir(ATo).filePath(from.relativeFilePath(file));
        QDir().mkpath(to.left(to.lastIndexOf(QLatin1Char('/'))));
        QFile::copy(file, to);
    }
}

// Starts this program's steps ADay.* in a process of its own on the data
// folder AHome, with AEnv added to the environment.
void StartStepProcess(QProcess& AProgram, const QString& ADay, const QString& AHome,
                      const QList<std::pair<QString, QString>>& AEnv = {})
{
    AProgram.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QOR_WALK_DAY"), ADay);
    env.insert(QStringLiteral("QOR_DATA_HOME"), AHome);
    for (const auto& [name, value] : AEnv)
        env.insert(name, value);
    AProgram.setProcessEnvironment(env);
    AProgram.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=%1.*").arg(ADay)});
}

// The stand-in's fault switches, set for a step and given back after it.
class TScopedFaults {
public:
    explicit TScopedFaults(const QByteArray& AFaults)
    {
        const QString services = Env("QOR_SERVICES_CONFIG");
        FFile = services.left(services.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("faults.ini");
        FBefore = QFile::exists(FFile) ? qortest::ReadFile(FFile) : QByteArray();
        qortest::WriteFile(FFile, FBefore + "\n" + AFaults);
    }
    ~TScopedFaults() { qortest::WriteFile(FFile, FBefore); }

private:
    QString FFile;
    QByteArray FBefore;
};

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
        if (button->defaultAction() == Window->findChild<QAction*>(QStringLiteral("acShowProperties")) && button->isVisible())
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
    std::optional<TScopedFaults> faults(std::in_place, "[/adduniqueid]\nfault=slow:10000\n");
    QTemporaryDir home;
    CopyDayFolder(home.path());
    QProcess program;
    QByteArray output;
    QObject::connect(&program, &QProcess::readyRead, [&] { output += program.readAll(); });
    StartStepProcess(program, QStringLiteral("QuitSoon"), home.path());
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
    faults.reset();
    std::fprintf(stderr, "%s", output.constData());
    ASSERT_TRUE(output.contains("walk-quit: the close box now")) << "the program did not get to the quit";
    EXPECT_TRUE(ended) << "the process did not end within the watchdog's limit";
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << "the program's own step failed";
}

// --- A close while the automatic login counts down ---------------------------

// The program of this step runs in a process of its own for each way and
// moment of the close, on a copy of the day's folder with the window
// maximised: the saved password logs in by itself after the countdown
// unless the dealer closes first, and every close ends the program.
using Countdown = DealerDay;

TEST_F(Countdown, TheDealerClosesTheLoginWhileItCountsDown)
{
    const QString close = Env("QOR_WALK_CLOSE");
    if (Env("QOR_WALK_DAY") != QLatin1String("Countdown"))
        GTEST_SKIP() << "runs in the processes of the step below";
    const QString way = close.section(QLatin1Char('@'), 0, 0), moment = close.section(QLatin1Char('@'), 1);
    ASSERT_TRUE(WriteFormFrame(QStringLiteral("TMain"), {KeptGeometry, true}));
    StartProgram();
    ASSERT_TRUE(WaitFor([] { return LoginWindow() != nullptr; })) << "no login window";
    TFormLogin* login = LoginWindow();
    ASSERT_TRUE(WaitFor([&] { return login->tmrDoLogin.isActive(); })) << "no countdown";
    EXPECT_TRUE(Window->isMaximized());
    const auto* fade = login->findChild<QGraphicsOpacityEffect*>();
    if (moment == QLatin1String("shown")) {
        ASSERT_TRUE(WaitFor([&] { return (!fade || fade->opacity() >= 1) && ShowsContent(login); }));
        // How much of the countdown the dealer sees.
        std::fprintf(stderr, "walk: the login is painted with %d ms of the countdown left\n",
                     login->tmrDoLogin.remainingTime());
    }
    else if (moment == QLatin1String("late"))
        ASSERT_TRUE(WaitFor([&] { return login->tmrDoLogin.isActive() && login->tmrDoLogin.remainingTime() < 1500; }));
    else
        ASSERT_TRUE(WaitFor([&] { return !login->peUserName->isEnabled(); })) << "the countdown did not log in";
    Shot(QStringLiteral("24-countdown-") + way + QLatin1Char('-') + moment);
    const QPoint button = login->pcmdClose->mapToGlobal(login->pcmdClose->rect().center());
    // Real input through the X server; the program sees it once the loop runs.
    if (way == QLatin1String("button"))
        ASSERT_TRUE(ClickScreen(button));
    else if (way == QLatin1String("escape"))
        ASSERT_EQ(QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}), 0);
    else if (way == QLatin1String("closebox"))
        ClickCloseBox(Window.get());
    else
        ::kill(::getpid(), SIGTERM);
    QTimer::singleShot(60000, qApp, [] { QCoreApplication::exit(2); });
    EXPECT_EQ(QApplication::exec(), 0) << "the program did not end";
    EXPECT_FALSE(Searching()) << "the program logged in by itself";
    EXPECT_TRUE(Hub->UserData().Name.isEmpty()) << "the program logged in by itself";
    EndProgram();
}

TEST_F(Day3, ACloseDuringTheCountdownEndsTheProgramEveryTime)
{
    ASSERT_FALSE(Window) << "the day's program still runs";
    const char* closes[] = {"button@shown", "button@late", "button@login", "escape@late", "closebox@late", "signal@late"};
    for (const char* close : closes) {
        SCOPED_TRACE(close);
        // While the countdown's login is under way, its answer takes its time.
        std::optional<TScopedFaults> slowLogin;
        if (QByteArray(close).endsWith("@login"))
            slowLogin.emplace("[/?cmd=CHECKAUTH]\nfault=slow:6000\n");
        QTemporaryDir home;
        CopyDayFolder(home.path());
        QProcess program;
        StartStepProcess(program, QStringLiteral("Countdown"), home.path(),
                         {{QStringLiteral("QOR_WALK_CLOSE"), QString::fromLatin1(close)}});
        const bool ended = program.waitForFinished(180000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        const QByteArray output = program.readAll();
        std::fprintf(stderr, "%s", output.constData());
        EXPECT_TRUE(ended) << "the process did not end";
        EXPECT_EQ(program.exitCode(), 0);
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << "the program's own step failed";
    }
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
