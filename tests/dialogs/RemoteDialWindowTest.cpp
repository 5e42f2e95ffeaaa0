// The pairing window of the companion dial app: pairing against the
// stand-in's phone, the profile commands and their buttons, what OK and
// Cancel store, and pictures of the window and its sheet.

#include "QOR.Data.Properties.h"
#include "QOR.Defines.QORRemoteDial.Properties.Menu.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.GUI.Translation.h"
#include "QOR.OSX.GUI.Forms.Properties.h"
#include "QOR.OSX.GUI.Forms.QORRemoteDial.h"
#include "QOR.Net.RemoteDial.Discovery.Network.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"
#include "Screenshot.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QComboBox>
#include <QFormLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QPushButton>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>
#include <QToolButton>
#include <QTreeWidget>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using qortest::WaitFor;

// Compared in full with the message shown when the phone breaks off. The language file that the
// fixture writes has entries for 165 and 166 only, so this wording has to come from somewhere
// other than that file.
const QString PairingError = QStringLiteral("Es konnte keine Verbindung zum Gerät aufgebaut werden.");
// Used on both sides: the fixture writes it to its language file as entry 165, and the pairing
// test expects it back as the message for an incomplete form. A change of the wording here
// therefore reaches both.
const QString Text165 = QStringLiteral("Bitte füllen Sie alle Felder aus.");

// A phone that does only what the test makes it do.
class TFakeDiscovery : public TQORDialDiscovery {
public:
    // Handed out by RemoteManagers. Setting it tells the window nothing; a test must also emit
    // EndManagersDiscovery, and the tests pass this same list so that the signal and the getter
    // agree.
    QList<TQORDialManagerInfo> Managers;
    int Discoveries = 0, Cancels = 0;
    QString OwnProfileIdentifier() const override { return QStringLiteral("own"); }
    // Only counts the call. No answer follows by itself, so a test decides when the search ends,
    // and with which phones.
    void DiscoverManagers(int) override { ++Discoveries; }
    void CancelDiscoverManagers() override { ++Cancels; }
    QList<TQORDialManagerInfo> RemoteManagers() const override { return Managers; }
    int Pairings = 0;
    // Reports success and sends nothing. The pairing stands still here until the test emits
    // EndProfilesDiscovery, which is what brings up the sheet.
    bool PairManager(const TQORDialManagerInfo&) override
    {
        ++Pairings;
        return true;
    }
    QString CheckCode() const override { return QStringLiteral("123456"); }
    bool UnPairAll() override { return true; }
    bool Connect(const TQORDialProfileInfo&) override { return true; }
    // "Host" gives a fixed address and any other resource name gives "APP", whatever profile is
    // asked for.
    QString ReadResource(const TQORDialProfileInfo&, const QString& AName) const override
    {
        return AName == QLatin1String("Host") ? QStringLiteral("10.0.0.7") : QStringLiteral("APP");
    }
    bool SendString(const TQORDialProfileInfo&, const QString&, const QString&) override { return true; }
};

// The sheet's pause: kept until the test lets it run.
struct TFakeTimers {
    // One requested pause. The action is held beside the object it works for, so that Elapse can
    // see whether that object still exists.
    struct TPending {
        int Ms;
        // A QPointer turns null when the object is deleted. A pause whose window or sheet has gone
        // in the meantime is then skipped by Elapse instead of running on a deleted object.
        QPointer<QObject> Context;
        std::function<void()> Action;
    };
    std::vector<TPending> Pending;
    // The returned function keeps a pointer to this struct and adds to Pending without starting a
    // clock. The struct must therefore outlive every window that was given the function; as a
    // fixture member it outlives the windows local to a test body.
    TQORDialSingleShot Shot()
    {
        return [this](int AMs, QObject* AContext, std::function<void()> AAction) {
            Pending.push_back({AMs, AContext, std::move(AAction)});
        };
    }
    void Elapse()
    {
        // The list is moved out before the actions run, because an action may ask for a new pause,
        // and adding to the vector being walked would break the loop. Such a new pause stays in
        // Pending until the next Elapse. Ms plays no part here; tests check it themselves.
        auto due = std::move(Pending);
        Pending.clear();
        for (auto& timer : due)
            if (timer.Context)
                timer.Action();
    }
};

// As the user does it: the first click chooses, the second pairs.
void DoubleClick(QListWidget& AList, QListWidgetItem* AItem)
{
    // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and not to
    // the list widget itself, whose origin can differ by its frame.
    const QPoint at = AList.visualItemRect(AItem).center();
    QTest::mouseClick(AList.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(AList.viewport(), Qt::LeftButton, {}, at);
}

// One message the program put to the user, as caught by the fixture's answer function. The offered
// buttons are not kept.
struct TAsked {
    TMsgDlgType Type;
    QString Text;
};

// Builds a complete profile from the few values that matter to a test; port and pairing code are
// the same for each one. The connection code is derived from the name, so "Tab" gives "CODETAB",
// which lets a test tell whose code a field shows.
TQORRemoteDialProfile Profile(const QString& AName, const QString& AHost, bool ADefault, int AMode = 0)
{
    TQORRemoteDialProfile p;
    p.PhoneName = AName;
    p.Host = AHost;
    p.Port = QStringLiteral("40400");
    p.PairingCode = QStringLiteral("1234");
    p.ConnectionCode = QStringLiteral("CODE") + AName.toUpper();
    p.IsDefault = ADefault;
    p.DialMode = AMode;
    return p;
}

// Compares field by field with EXPECT, so one run reports each field that differs and not just the
// first. A field added to the profile has to be added here too, or its loss in storage goes
// unnoticed.
void ExpectSameProfile(const TQORRemoteDialProfile& AActual, const TQORRemoteDialProfile& AWanted)
{
    EXPECT_EQ(AActual.PhoneName, AWanted.PhoneName);
    EXPECT_EQ(AActual.Host, AWanted.Host);
    EXPECT_EQ(AActual.Port, AWanted.Port);
    EXPECT_EQ(AActual.PairingCode, AWanted.PairingCode);
    EXPECT_EQ(AActual.ConnectionCode, AWanted.ConnectionCode);
    EXPECT_EQ(AActual.DialMode, AWanted.DialMode);
    EXPECT_EQ(AActual.IsDefault, AWanted.IsDefault);
}

// Gives each test its own data home, language file, settings and list of messages. The usual order
// is Store, then Open, then work on the window, and finally Stored or StoredFiles to see what
// reached the disk.
class RemoteDialWindow : public ::testing::Test {
protected:
    RemoteDialWindow()
        : Answers([this](TMsgDlgType AType, const QString& AText, QMessageBox::StandardButtons) {
              Asked.push_back({AType, AText});
              // Each question is answered with Yes at once, so no message box stops a test and the
              // delete questions count as confirmed. What was asked is read from Asked afterwards.
              return QMessageBox::Yes;
          })
    {
        // The file has to exist before the translation object is built from its path, which is why
        // Translation is a pointer filled in here and not in the initialiser list.
        qortest::WriteFile(Lang.filePath(QStringLiteral("Test.lng")),
                           "[msg]\n165=" + Text165.toUtf8() + "\n166=Soll das Profil wirklich gelöscht werden?\n");
        Translation = std::make_unique<TTranslationHandling>(Lang.filePath(QStringLiteral("Test.lng")));
    }

    // A window over the fake phone (AFake false: the program's own exchange, kept in Network).
    std::unique_ptr<TQORRemoteDial> Open(bool AFake = true)
    {
        std::unique_ptr<TQORDialDiscovery> discovery;
        if (AFake) {
            auto fake = std::make_unique<TFakeDiscovery>();
            // The plain pointer is taken before ownership moves to the window. It is valid only as
            // long as that window lives, and the next Open replaces it.
            Fake = fake.get();
            discovery = std::move(fake);
        } else {
            auto network = std::make_unique<TQORDialNetworkDiscovery>(*TQORServiceConfig::Current());
            Network = network.get();
            discovery = std::move(network);
        }
        auto window = std::make_unique<TQORRemoteDial>(*Translation, Handling, std::move(discovery));
        // Replaced before the window is shown, so that a pause asked for from then on lands in
        // Timers and does not run on the real clock.
        window->SingleShot = Timers.Shot();
        window->show();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns the window.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    void Store(const std::vector<TQORRemoteDialProfile>& AProfiles)
    {
        TProperties p;
        // The present settings are read first and written back with the new list, so that only the
        // profiles change. Each profile is copied with Assign into an object of its own, whose
        // ownership passes to the list.
        Handling.GetProperties(p, true);
        p.QORRemoteDialProfiles.Clear();
        for (const auto& profile : AProfiles) {
            auto copy = std::make_unique<TQORRemoteDialProfile>();
            copy->Assign(profile);
            p.QORRemoteDialProfiles.AddTo(std::move(copy));
        }
        ASSERT_TRUE(Handling.SetProperties(&p));
    }
    TProperties Stored()
    {
        // Reads through a second handling object, so the result shows what was written and does
        // not lean on the state of Handling, which the window works with.
        TPropertiesHandling handling;
        TProperties p;
        handling.GetProperties(p, true);
        return p;
    }
    // The raw bytes of the settings file followed by those of the profiles file. Comparing them
    // before and after shows that Cancel wrote nothing, which is stricter than comparing the
    // values read back.
    QByteArray StoredFiles() const
    {
        return qortest::ReadFile(TPropertiesHandling::ConfigFileName()) + qortest::ReadFile(Handling.RemoteDialProfilesFile());
    }

    // Members are built in this order and destroyed in reverse. The data home comes first so that
    // it is in place before Handling is built and stays until Handling is gone.
    qortest::TScopedDataHome Home;
    QTemporaryDir Lang;
    std::unique_ptr<TTranslationHandling> Translation;
    TPropertiesHandling Handling;
    // Neither this pointer nor Network owns anything; both objects belong to the window. Open sets
    // just one of the two, depending on its argument, and leaves the other as it was.
    TFakeDiscovery* Fake = nullptr;
    TQORDialNetworkDiscovery* Network = nullptr;
    TFakeTimers Timers;
    std::vector<TAsked> Asked;
    // Declared last because its function writes to Asked: it is built after that vector and given
    // up before it.
    TDialogService::TScopedAnswers Answers;
};

// --- against the stand-in's phone ---------------------------------------------

class RemoteDialPairing : public RemoteDialWindow {
protected:
    static void SetUpTestSuite() { StandIn = new qortest::TStandIn(false); }
    static void TearDownTestSuite()
    {
        delete StandIn;
        StandIn = nullptr;
    }
    static inline qortest::TStandIn* StandIn = nullptr;
};

// The lines the stand-in's phone got, from the n-th on.
QList<nlohmann::json> PeerHeard(const qortest::TStandIn& AStandIn, int& ANext)
{
    QList<nlohmann::json> lines;
    for (QByteArray line; !(line = AStandIn.Received(QStringLiteral("pairing"), ANext)).isEmpty(); ++ANext)
        lines << nlohmann::json::parse(line.toStdString());
    return lines;
}

TEST_F(RemoteDialPairing, PairsWithThePhoneTheUserPicks)
{
    const struct {
        const char* Pick;
        const char* Answer;
        const char* Port;   // of the profile added; empty: none added
        const char* Name;
        bool FormPage;      // the sheet shows the form after the pause
    } cases[] = {
        {"QOR Dial - Pixel 7", "4711", "40400", "Pixel 7", false},
        {"Wendrik Dial - Galaxy", "815", "40500", "Galaxy", false},
        {"QOR Dial - Pixel 7", "no", "", "", true},
    };
    // The first call throws away lines left by earlier tests in the suite; from there on, next
    // marks where the current case begins.
    int next = 1;
    PeerHeard(*StandIn, next);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Pick) + " / " + c.Answer);
        // The phone names another host than its own: the profile keeps the address it answered from.
        const QByteArray peer = QByteArray("[peer]\nnames=QOR Dial - Pixel 7;Wendrik Dial - Galaxy;Fremdes Gerät\nappcode=ABC123\n"
                                           "host=192.168.178.20\nanswer=") + c.Answer + "\n";
        StandIn->WriteData(QStringLiteral("pairingpeer.ini"), peer);
        Asked.clear();
        Timers.Pending.clear();
        auto window = Open(false);
        QListWidget* phones = window->lbAvailibleQORRemoteDials;
        ASSERT_TRUE(WaitFor([&] { return phones->count() > 0; }));
        ASSERT_EQ(phones->count(), 2);  // the other device is no dial app
        EXPECT_EQ(phones->item(0)->text(), QStringLiteral("QOR Dial - Pixel 7"));
        EXPECT_EQ(phones->item(1)->text(), QStringLiteral("Wendrik Dial - Galaxy"));

        DoubleClick(*phones, phones->findItems(QString::fromUtf8(c.Pick), Qt::MatchExactly).first());
        // The sheet waits with the code the user enters on the phone.
        ASSERT_TRUE(WaitFor([&] { return window->Sheet() != nullptr; }));
        TQORDialAddEditFrame* sheet = window->Sheet();
        EXPECT_TRUE(sheet->IsWaiting());
        // The code exists only once pairing has begun, so the peer file is written twice: before
        // the window opens without a code, and again with the code the sheet shows.
        const QString code = Network->CheckCode();
        EXPECT_TRUE(sheet->lblCheckCode->isVisibleTo(sheet));
        EXPECT_EQ(sheet->lblCheckCode->text(), QStringLiteral("Code: ") + code);
        // Looks at the next line without moving the counter on. It makes sure the request has
        // arrived before the code is supplied, and PeerHeard still returns that request as
        // heard[0] later.
        ASSERT_TRUE(WaitFor([&] { return !StandIn->Received(QStringLiteral("pairing"), next).isEmpty(); }));
        StandIn->WriteData(QStringLiteral("pairingpeer.ini"), peer + "code=" + code.toUtf8() + "\n");

        // The pause is requested once the answer is in. Until Elapse runs, the sheet must still be
        // waiting and the profile list must still be empty, which the checks below hold down.
        ASSERT_TRUE(WaitFor([&] { return !Timers.Pending.empty(); }));  // the phone answered
        EXPECT_EQ(Timers.Pending[0].Ms, 3000);
        EXPECT_TRUE(sheet->IsWaiting());
        EXPECT_EQ(window->CurProperties().QORRemoteDialProfiles.Count(), 0);
        const QList<nlohmann::json> heard = PeerHeard(*StandIn, next);
        ASSERT_EQ(heard.size(), 3);
        EXPECT_EQ(heard[0]["type"], "pair");
        EXPECT_EQ(heard[1]["type"], "password");
        EXPECT_EQ(heard[2]["value"], "GetConCode");
        EXPECT_EQ(heard[2]["description"], "getconcode");  // no user name of this computer
        Timers.Elapse();

        const TQORRemoteDialProfiles& added = window->CurProperties().QORRemoteDialProfiles;
        if (c.FormPage) {
            // The same sheet object must stay and switch from waiting to the form. Its pairing
            // code is empty, so OK brings message 165 once, keeps the sheet open and adds nothing.
            ASSERT_EQ(window->Sheet(), sheet);
            EXPECT_FALSE(sheet->IsWaiting());
            EXPECT_TRUE(sheet->pePairingCode->text().isEmpty());
            sheet->pcmdOkClick();
            ASSERT_EQ(Asked.size(), 1u);
            EXPECT_EQ(Asked[0].Text, Text165);
            EXPECT_EQ(window->Sheet(), sheet);
            EXPECT_EQ(added.Count(), 0);
            continue;
        }
        EXPECT_EQ(window->Sheet(), nullptr);
        ASSERT_EQ(added.Count(), 1);
        // Name and port both follow from the list entry: "Wendrik Dial - Galaxy" gives the name
        // "Galaxy" and port 40500, while the other prefix gives 40400.
        EXPECT_EQ(added[0].PhoneName, QString::fromUtf8(c.Name));
        EXPECT_EQ(added[0].Port, QString::fromLatin1(c.Port));
        EXPECT_EQ(added[0].Host, QStringLiteral("127.0.0.1"));
        EXPECT_EQ(added[0].ConnectionCode, QStringLiteral("ABC123"));
        EXPECT_EQ(added[0].PairingCode, QString::fromLatin1(c.Answer));
        ASSERT_EQ(window->lvProfiles->topLevelItemCount(), 1);
        EXPECT_EQ(window->lvProfiles->topLevelItem(0)->text(0), QString::fromUtf8(c.Name));
        EXPECT_EQ(window->lvProfiles->topLevelItem(0)->text(1), QStringLiteral("127.0.0.1"));
        EXPECT_TRUE(Asked.empty());
    }
}

// Another device answers with the phone's own name and id: both are listed,
// and the one the user double-clicks is the one paired.
TEST_F(RemoteDialPairing, SameNameTwiceThePickedOneIsPaired)
{
    StandIn->WriteData(QStringLiteral("pairingpeer.ini"), "[peer]\nnames=QOR Dial - Pixel 7\nappcode=ABC123\nanswer=4711\n");
    // Listens but never accepts. A connection to the wrong device would stay pending here, and the
    // check at the end of the test finds it.
    QTcpServer other;
    ASSERT_TRUE(other.listen(QHostAddress::LocalHost));
    QUdpSocket otherUdp;
    ASSERT_TRUE(otherUdp.bind(QHostAddress::LocalHost, 0));
    auto window = Open(false);
    QListWidget* phones = window->lbAvailibleQORRemoteDials;
    // It answers each question of the window, first.
    const QByteArray answer = QByteArray::fromStdString(
        nlohmann::json{{"type", "manager"}, {"id", "manager-1"}, {"text", "QOR Dial - Pixel 7"}, {"port", other.serverPort()}}.dump());
    // The port is 0 until the window's discovery is listening, so the answer is sent again at each
    // poll until it gets through. The repeated answers must not add rows: the wait ends only at
    // exactly two.
    ASSERT_TRUE(WaitFor([&] {
        if (Network->DiscoveryPort() != 0)
            otherUdp.writeDatagram(answer, QHostAddress::LocalHost, Network->DiscoveryPort());
        return phones->count() == 2;
    }));
    QListWidgetItem* real = nullptr;
    for (int row = 0; row < phones->count(); ++row) {
        EXPECT_EQ(phones->item(row)->text(), QStringLiteral("QOR Dial - Pixel 7"));
        if (phones->item(row)->data(Qt::UserRole + 1).toInt() != other.serverPort())
            real = phones->item(row);
    }
    ASSERT_NE(real, nullptr);
    DoubleClick(*phones, real);
    ASSERT_TRUE(WaitFor([&] { return window->Sheet() != nullptr && !Network->CheckCode().isEmpty(); }));
    StandIn->WriteData(QStringLiteral("pairingpeer.ini"),
                       "[peer]\nnames=QOR Dial - Pixel 7\nappcode=ABC123\nanswer=4711\ncode=" + Network->CheckCode().toUtf8() + "\n");
    ASSERT_TRUE(WaitFor([&] { return !Timers.Pending.empty(); }));
    Timers.Elapse();
    ASSERT_EQ(window->CurProperties().QORRemoteDialProfiles.Count(), 1);
    EXPECT_EQ(window->CurProperties().QORRemoteDialProfiles[0].Host, QStringLiteral("127.0.0.1"));
    EXPECT_FALSE(other.hasPendingConnections());
    EXPECT_TRUE(Asked.empty());
}

// The phone goes away, or its user declines, while the sheet waits: the
// sheet closes with the error instead of waiting for good.
TEST_F(RemoteDialPairing, SheetClosesWhenThePhoneGoesAway)
{
    const struct {
        const char* Name;
        const char* Peer;  // what the phone does once it is asked
    } cases[] = {
        {"drops before confirming", "drop=confirm\n"},
        {"user declines", "code=decline\n"},
        {"drops instead of the code", "drop=concode\ncode={code}\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const QByteArray peer = "[peer]\nnames=QOR Dial - Pixel 7\nappcode=ABC123\nanswer=4711\n";
        StandIn->WriteData(QStringLiteral("pairingpeer.ini"), peer);
        Asked.clear();
        auto window = Open(false);
        QListWidget* phones = window->lbAvailibleQORRemoteDials;
        ASSERT_TRUE(WaitFor([&] { return phones->count() == 1; }));
        DoubleClick(*phones, phones->item(0));
        ASSERT_TRUE(WaitFor([&] { return window->Sheet() != nullptr; }));
        EXPECT_TRUE(window->Sheet()->IsWaiting());
        // The placeholder {code} becomes the real code, which is known only now that the sheet
        // waits. The other two cases have no placeholder and are passed on unchanged.
        StandIn->WriteData(QStringLiteral("pairingpeer.ini"), peer + QByteArray(c.Peer).replace("{code}", Network->CheckCode().toUtf8()));
        // No Elapse is needed here: the error comes without the pause that follows a successful
        // answer. The sheet must be gone by then, and the message must have come just once.
        ASSERT_TRUE(WaitFor([&] { return !Asked.empty(); }));
        EXPECT_EQ(Asked[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(Asked[0].Text, PairingError);
        EXPECT_EQ(window->Sheet(), nullptr);
        EXPECT_EQ(window->CurProperties().QORRemoteDialProfiles.Count(), 0);
        EXPECT_EQ(Asked.size(), 1u);
    }
}

// The phone lists itself and never answers the pairing: "Abbrechen" and
// Escape end only the attempt, and so does the time limit, with a word
// that the phone did not answer; the window stays and pairs again.
TEST_F(RemoteDialPairing, AnAttemptThePhoneNeverAnswersEnds)
{
    enum TWay { wButton, wEscape, wTimeLimit };
    const struct {
        const char* Name;
        TWay Way;
    } cases[] = {{"Abbrechen", wButton}, {"Escape", wEscape}, {"time limit", wTimeLimit}};
    // With neither an answer nor a code in the file, the phone shows up in the list but the
    // pairing stays open, so an attempt can end only from the window's side.
    StandIn->WriteData(QStringLiteral("pairingpeer.ini"), "[peer]\nnames=QOR Dial - Pixel 7\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Asked.clear();
        auto window = Open(false);
        // The limit is 200 ms where it is under test. Elsewhere it is ten minutes, so that it
        // cannot end an attempt that the button or Escape is meant to end.
        window->PairingTimeoutMs = c.Way == wTimeLimit ? 200 : 600000;
        QListWidget* phones = window->lbAvailibleQORRemoteDials;
        // The second round proves that an ended attempt leaves the window able to list the phone
        // and pair with it again.
        for (int attempt = 0; attempt < 2; ++attempt) {
            ASSERT_TRUE(WaitFor([&] { return phones->count() == 1; }));
            DoubleClick(*phones, phones->item(0));
            ASSERT_TRUE(WaitFor([&] { return window->Sheet() != nullptr; }));
            TQORDialAddEditFrame* sheet = window->Sheet();
            EXPECT_TRUE(sheet->IsWaiting());
            auto* abort = sheet->findChild<QPushButton*>(QStringLiteral("pCmdWaitAbort"));
            ASSERT_NE(abort, nullptr);
            EXPECT_TRUE(abort->isVisible());
            EXPECT_EQ(abort->text(), QStringLiteral("Abbrechen"));
            if (attempt == 1) {
                // The second attempt is ended with the button in every case.
                QTest::mouseClick(abort, Qt::LeftButton);
            } else if (c.Way == wButton) {
                QTest::mouseClick(abort, Qt::LeftButton);
            } else if (c.Way == wEscape) {
                // Sends the key to the widget that has the focus, as a keyboard would, and to the
                // window if the focus lies outside it. Escape normally rejects a QDialog, so the
                // check below that the window is still visible matters most in this case.
                QWidget* focus = QApplication::focusWidget();
                QTest::keyClick(focus && window->isAncestorOf(focus) ? focus : window.get(), Qt::Key_Escape);
            }
            ASSERT_TRUE(WaitFor([&] { return window->Sheet() == nullptr; }, 10000)) << "the sheet waits on";
            EXPECT_TRUE(window->isVisible()) << "the pairing window closed";
            EXPECT_TRUE(Network->CheckCode().isEmpty()) << "the phone was not let go";
            EXPECT_TRUE(window->tmrScan.isActive());
            // Only the first attempt of the last case runs into the limit. It must bring exactly
            // one warning; an attempt the user ends brings no message.
            const bool timedOut = c.Way == wTimeLimit && attempt == 0;
            ASSERT_EQ(Asked.size(), timedOut ? 1u : 0u);
            if (timedOut) {
                EXPECT_EQ(Asked[0].Type, TMsgDlgType::mtWarning);
                EXPECT_TRUE(Asked[0].Text.startsWith(QStringLiteral("Ihr Smartphone hat nicht auf die Anfrage geantwortet.")))
                    << Asked[0].Text.toStdString();
            }
            Asked.clear();
            // Raised again so that the second attempt of the last case waits for the button and
            // does not time out after 200 ms.
            window->PairingTimeoutMs = 600000;
        }
        EXPECT_EQ(window->CurProperties().QORRemoteDialProfiles.Count(), 0);
    }
}

// --- over the fake phone -------------------------------------------------------

TEST_F(RemoteDialWindow, ListsDialAppsOnlyAndDropsEventsOnceClosed)
{
    // Opening the window starts the first search by itself. The timer's handler is then called
    // directly, so the test need not wait for the 3500 ms interval.
    auto window = Open();
    EXPECT_EQ(Fake->Discoveries, 1);
    window->tmrScanTimer();
    EXPECT_EQ(Fake->Discoveries, 2);
    EXPECT_EQ(window->tmrScan.interval(), 3500);
    const QString at = QStringLiteral("10.0.0.7");
    Fake->Managers = {{QStringLiteral("1"), QStringLiteral("Drucker"), at, 1},
                      {QStringLiteral("2"), QStringLiteral("Wendrik Dial - Tab"), at, 1},
                      {QStringLiteral("3"), QStringLiteral("QOR Dial"), at, 1}};
    // Of the three devices "Drucker" is dropped, which leaves two rows. Row 1 is therefore the
    // device with id 3, and the profiles sent below carry that id.
    Q_EMIT Fake->EndManagersDiscovery(Fake->Managers);
    ASSERT_EQ(window->lbAvailibleQORRemoteDials->count(), 2);
    QListWidget* phones = window->lbAvailibleQORRemoteDials;
    DoubleClick(*phones, phones->item(1));
    EXPECT_EQ(Fake->Pairings, 1);

    // Profiles of other kinds, our own one and one already connected are left out.
    const TQORDialProfileInfo phone{QStringLiteral("p1"), QStringLiteral("3"), TQORDialDiscovery::AppProfileText()};
    Q_EMIT Fake->EndProfilesDiscovery({{QStringLiteral("p0"), QStringLiteral("3"), QStringLiteral("Andere")},
                                       {QStringLiteral("own"), QStringLiteral("3"), TQORDialDiscovery::AppProfileText()},
                                       phone});
    // The same profile reported a second time must not be entered twice, so the count stays at 1.
    Q_EMIT Fake->EndProfilesDiscovery({phone});
    ASSERT_EQ(window->RemoteProfiles().size(), 1);
    ASSERT_NE(window->Sheet(), nullptr);
    // An entry without the prefix is taken whole.
    EXPECT_EQ(window->Sheet()->pePhoneName->text(), QStringLiteral("QOR Dial"));
    EXPECT_EQ(window->Sheet()->pePort->text(), QStringLiteral("40400"));
    EXPECT_EQ(window->Sheet()->peHost->text(), at);  // where the answer came from, not what the phone names
    // Neither another resource name nor "ConCode" with its last argument true counts as the
    // phone's answer, so no pause may be requested.
    Q_EMIT Fake->ResourceReceived(phone, QStringLiteral("Other"), QStringLiteral("1"), false);
    Q_EMIT Fake->ResourceReceived(phone, QStringLiteral("ConCode"), QStringLiteral("2"), true);
    EXPECT_TRUE(Timers.Pending.empty());
    Q_EMIT Fake->ProfileDisconnected(phone);
    EXPECT_TRUE(window->RemoteProfiles().isEmpty());

    window->reject();
    EXPECT_FALSE(window->tmrScan.isActive());
    EXPECT_GE(Fake->Cancels, 1);
    // After closing, the empty phone list would clear the two rows and the profile would bring
    // back a sheet if the window still listened. All three checks below must find the state
    // unchanged.
    Q_EMIT Fake->EndManagersDiscovery({});
    Q_EMIT Fake->EndProfilesDiscovery({phone});
    EXPECT_EQ(window->lbAvailibleQORRemoteDials->count(), 2);
    EXPECT_TRUE(window->RemoteProfiles().isEmpty());
    EXPECT_EQ(window->Sheet(), nullptr);
}

// Each step, then the enabled states of edit, delete and delete all.
TEST_F(RemoteDialWindow, ProfileCommandsAndTheirButtons)
{
    Store({Profile(QStringLiteral("Pixel"), QStringLiteral("10.0.0.2"), true), Profile(QStringLiteral("Tab"), QStringLiteral("10.0.0.3"), false)});
    const QByteArray before = StoredFiles();
    auto window = Open();
    const auto select = [&](int ARow) { window->lvProfiles->setCurrentItem(window->lvProfiles->topLevelItem(ARow)); };
    // Fills the form with key presses and not with setText, so that the fields' own input rules
    // apply. The connection code turns "ab1z-" into capitals.
    const auto add = [&] {
        window->sbProfilesNew->click();
        TQORDialAddEditFrame* sheet = window->Sheet();
        EXPECT_FALSE(sheet->IsWaiting());
        EXPECT_EQ(sheet->pePort->text(), QStringLiteral("40400"));
        QTest::keyClicks(sheet->pePhoneName, QStringLiteral("Neu"));
        QTest::keyClicks(sheet->peHost, QStringLiteral("10.0.0.9"));
        QTest::keyClicks(sheet->peConnectionCode, QStringLiteral("ab1z-"));
        EXPECT_EQ(sheet->peConnectionCode->text(), QStringLiteral("AB1Z-"));
        // Only the digits get in: "1a2-3 " becomes "123", and Backspace leaves "12". Had the
        // trailing space been accepted, Backspace would have removed that and left "123".
        QTest::keyClicks(sheet->pePairingCode, QStringLiteral("1a2-3 "));
        QTest::keyClick(sheet->pePairingCode, Qt::Key_Backspace);
        EXPECT_EQ(sheet->pePairingCode->text(), QStringLiteral("12"));
        sheet->pcmdOkClick();
    };
    // The steps build on each other, so their order matters. Edit and delete need a chosen row,
    // and delete all needs at least one profile. Rows is compared with both the visible list and
    // the window's properties, which must not drift apart.
    const struct {
        const char* Step;
        std::function<void()> Run;
        bool Edit, Delete, DeleteAll;
        int Rows;
    } steps[] = {
        {"opened", [] {}, false, false, true, 2},
        {"row chosen", [&] { select(1); }, true, true, true, 2},
        {"row deleted", [&] { window->sbProfilesDelete->click(); }, false, false, true, 1},
        {"no row chosen", [&] { window->lvProfiles->clearSelection(); }, false, false, true, 1},
        {"last row chosen", [&] { select(0); }, true, true, true, 1},
        {"last row deleted", [&] { window->sbProfilesDelete->click(); }, false, false, false, 0},
        {"new profile", add, false, false, true, 1},
        {"all deleted", [&] { window->sbProfilesDeleteAll->click(); }, false, false, false, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.Step);
        s.Run();
        EXPECT_EQ(window->sbProfilesEdit->isEnabled(), s.Edit);
        EXPECT_EQ(window->sbProfilesDelete->isEnabled(), s.Delete);
        EXPECT_EQ(window->sbProfilesDeleteAll->isEnabled(), s.DeleteAll);
        EXPECT_EQ(window->lvProfiles->topLevelItemCount(), s.Rows);
        EXPECT_EQ(window->CurProperties().QORRemoteDialProfiles.Count(), s.Rows);
        EXPECT_EQ(window->Sheet(), nullptr);
    }
    // Two single deletes and one delete all make three questions; adding a profile asks nothing.
    // Index 2 is therefore the question about all profiles.
    ASSERT_EQ(Asked.size(), 3u);
    EXPECT_EQ(Asked[0].Text, QStringLiteral("Soll das Profil wirklich gelöscht werden?"));
    EXPECT_EQ(Asked[2].Text, QStringLiteral("Sollen wirklich alle Profile gelöscht werden?"));
    EXPECT_EQ(window->CurProperties().QORRemoteDialProfiles.Count(), 0);

    // At this point the window's own list is empty. Cancel must drop that state, so the files keep
    // their bytes and still hold both profiles.
    window->pCmdAbortClick();
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_EQ(StoredFiles(), before);
    EXPECT_EQ(Stored().QORRemoteDialProfiles.Count(), 2);
}

TEST_F(RemoteDialWindow, OkWritesSwitchesAndProfiles)
{
    const TQORRemoteDialProfile pixel = Profile(QStringLiteral("Pixel"), QStringLiteral("10.0.0.2"), true);
    Store({pixel, Profile(QStringLiteral("Tab"), QStringLiteral("10.0.0.3"), false, 2)});
    auto window = Open();
    EXPECT_EQ(window->pchkEnableIPSync->isChecked(), Stored().EnableIPSync);
    window->lvProfiles->setCurrentItem(window->lvProfiles->topLevelItem(1));
    window->sbProfilesEdit->click();
    TQORDialAddEditFrame* sheet = window->Sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->cboDialMode->currentIndex(), 2);
    EXPECT_EQ(sheet->peConnectionCode->text(), QStringLiteral("CODETAB"));
    sheet->peHost->setText(QStringLiteral("10.0.0.33"));
    sheet->pchkIsDefaultProfile->setChecked(true);
    sheet->cboDialMode->setCurrentIndex(1);
    sheet->pcmdOkClick();
    EXPECT_EQ(window->lvProfiles->topLevelItem(1)->text(1), QStringLiteral("10.0.0.3"));  // the row keeps its texts
    window->pchkShowProfileSelection->setChecked(true);
    // Flipped rather than set to a fixed value, so that the stored value has to change whatever
    // the setting was before. It is noted in ipSync before OK is pressed.
    window->pchkEnableIPSync->setChecked(!window->pchkEnableIPSync->isChecked());
    const bool ipSync = window->pchkEnableIPSync->isChecked();
    window->pcmdOkClick();
    EXPECT_EQ(window->result(), QDialog::Accepted);

    const TProperties stored = Stored();
    EXPECT_TRUE(stored.ShowProfileSelection);
    EXPECT_EQ(stored.EnableIPSync, ipSync);
    ASSERT_EQ(stored.QORRemoteDialProfiles.Count(), 2);
    ExpectSameProfile(stored.QORRemoteDialProfiles[0], pixel);  // still marked default
    TQORRemoteDialProfile tab = Profile(QStringLiteral("Tab"), QStringLiteral("10.0.0.33"), true, 1);
    ExpectSameProfile(stored.QORRemoteDialProfiles[1], tab);
    // Both profiles are now marked as default, since editing the second does not clear the mark on
    // the first. The first marked one in the list counts, so the index is 0.
    EXPECT_EQ(stored.QORRemoteDialProfiles.GetDefaultProfileIndex(), 0);
}

TEST_F(RemoteDialWindow, DialModeInfoShowsWhileThePointerIsOverIt)
{
    auto window = Open();
    window->sbProfilesNewClick();
    TQORDialAddEditFrame* sheet = window->Sheet();
    // The events are sent straight to the button, so the result does not depend on where the real
    // pointer is.
    QEvent enter(QEvent::Enter), leave(QEvent::Leave);
    QApplication::sendEvent(sheet->cmdLocationInfo, &enter);
    EXPECT_TRUE(sheet->cpanDialModeInfo->isVisible());
    QApplication::sendEvent(sheet->cmdLocationInfo, &leave);
    EXPECT_FALSE(sheet->cpanDialModeInfo->isVisible());
    sheet->pCmdAbortClick();
    EXPECT_EQ(window->Sheet(), nullptr);
}

TEST_F(RemoteDialWindow, SettingsDialogOpensIt)
{
    // The window's own discovery asks on loopback only.
    qortest::WriteFile(Lang.filePath(QStringLiteral("services.ini")), "[dialpairing]\nhost=127.0.0.1\nport=9\n");
    // Must be set before the dialog opens the window, because the services settings decide which
    // host the discovery asks.
    const qortest::TScopedEnv services("QOR_SERVICES_CONFIG", Lang.filePath(QStringLiteral("services.ini")));
    TfrProperties settings(*Translation, Handling, TPropertiesParts{});
    settings.show();
    QString title;
    // The click below returns only after the pairing window has closed. The timer fires while that
    // window is open, notes its title and rejects it; without this the test would hang in the
    // click.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dial = dynamic_cast<TQORRemoteDial*>(window); dial && dial->isVisible()) {
                title = dial->windowTitle();
                dial->reject();
            }
    });
    settings.findChild<QAbstractButton*>(QStringLiteral("cmdQORDialSettings"))->click();
    EXPECT_EQ(title, QStringLiteral("QOR - QOR Dial (App)"));
}

TEST(RemoteDialMenu, OneEntryPerProfileInListOrder)
{
    TQORRemoteDialProfiles profiles;
    // "Pixel" appears twice on purpose: entries with equal names must not be merged, and the
    // callback gets the position in the list, so the third entry reports 2.
    for (const char* name : {"Pixel", "Tab", "Pixel"}) {
        auto p = std::make_unique<TQORRemoteDialProfile>();
        p->PhoneName = QString::fromLatin1(name);
        profiles.AddTo(std::move(p));
    }
    QWidget owner;
    int clicked = -1;
    // The menu is a child of owner, so Qt deletes it together with owner and the test does not
    // free it.
    QMenu* menu = ProfilesAsPopupMenu(profiles, &owner, [&](int AIndex) { clicked = AIndex; });
    EXPECT_EQ(menu->parent(), &owner);
    ASSERT_EQ(menu->actions().size(), 3);
    EXPECT_EQ(menu->actions()[1]->text(), QStringLiteral("Tab"));
    menu->actions()[2]->trigger();
    EXPECT_EQ(clicked, 2);
    // An empty list still gives a menu, only without entries. With nothing to trigger, no callback
    // is needed.
    EXPECT_TRUE(ProfilesAsPopupMenu(TQORRemoteDialProfiles(), &owner, nullptr)->actions().isEmpty());
}

TEST_F(RemoteDialWindow, Pictures)
{
    Store({Profile(QStringLiteral("Pixel 7"), QStringLiteral("192.168.178.20"), true),
           Profile(QStringLiteral("Galaxy Tab"), QStringLiteral("phone.fritz.box"), false)});
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        const QString skin = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        auto window = Open();
        Fake->Managers = {{QStringLiteral("1"), QStringLiteral("QOR Dial - Pixel 7"), QStringLiteral("10.0.0.7"), 1},
                          {QStringLiteral("2"), QStringLiteral("Wendrik Dial - Galaxy"), QStringLiteral("10.0.0.8"), 1}};
        Q_EMIT Fake->EndManagersDiscovery(Fake->Managers);
        window->lvProfiles->setCurrentItem(window->lvProfiles->topLevelItem(0));
        const QImage list = qortest::Screenshot(*window, QStringLiteral("remotedial") + skin);
        // The background must be darker than the middle value in the dark look and not in the
        // light one; comparing with the flag checks both with one line.
        EXPECT_EQ(qortest::BackgroundLightness(list) < 128, dark);
        // More than two colours inside the list's area show that its rows were really drawn and
        // that it is not a blank field.
        EXPECT_GT(qortest::ColourCount(list, qortest::AreaIn(*window, *window->lvProfiles)), 2);
        window->sbProfilesEditClick();
        ASSERT_NE(window->Sheet(), nullptr);
        const QImage form = qortest::Screenshot(*window, QStringLiteral("remotedial_sheet_form") + skin);
        // More than one hundredth of the picture must have changed from the one before, which a
        // sheet that failed to appear would not manage.
        EXPECT_GT(qortest::DifferentShare(form, list), 0.01) << "the sheet is not in the picture";
        window->lbAvailibleQORRemoteDials->setCurrentRow(0);
        window->lbAvailibleQORRemoteDialsDblClick();
        // The profile arrives while the edit form is still open; the waiting sheet must take its
        // place.
        Q_EMIT Fake->EndProfilesDiscovery({{QStringLiteral("p"), QStringLiteral("1"), TQORDialDiscovery::AppProfileText()}});
        ASSERT_TRUE(window->Sheet() && window->Sheet()->IsWaiting());
        const QImage wait = qortest::Screenshot(*window, QStringLiteral("remotedial_sheet_wait") + skin);
        EXPECT_GT(qortest::DifferentShare(wait, form), 0.01) << "the wait is not in the picture";
    }
    // Puts the light look back, so that the tests after this one do not start in the dark one.
    qortest::SetDark(false);
}

// The link under the switches can be read in either look, also where the
// look's palette brings a link colour made for light windows.
TEST_F(RemoteDialWindow, TheInformationLinkReadsInBothLooks)
{
    for (const bool dark : {false, true}) {
        qortest::SetDark(dark);
        auto window = Open();
        auto* link = window->findChild<QLabel*>(QStringLiteral("Label1"));
        ASSERT_NE(link, nullptr);
        const QImage picture =
            qortest::Screenshot(*window, dark ? QStringLiteral("remotedial_link_dark") : QStringLiteral("remotedial_link_light"));
        // Cut to the picture's bounds, because the loops below read single pixels and must not ask
        // for one outside it.
        const QRect area = qortest::AreaIn(*window, *link) & picture.rect();
        QHash<QRgb, int> counts;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                ++counts[picture.pixel(x, y)];
        // The most frequent colour is taken as the ground. The start value counts as 0 if that
        // colour does not occur, so the first entry replaces it, and each later one must be
        // strictly more frequent.
        QRgb ground = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > counts.value(ground))
                ground = it.key();
        // The glyphs' cores carry the link's colour.
        double best = 1;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            best = std::max(best, qortest::ContrastRatio(QColor(it.key()), QColor(ground)));
        // The search starts at 1, the contrast of a colour with itself, so a link that was not
        // drawn at all ends far below the limit and fails too.
        EXPECT_GE(best, 4.5) << (dark ? "dark" : "light") << " on " << QColor(ground).name().toStdString();
    }
    qortest::SetDark(false);
}

// The shipped text of an incomplete profile names the required fields as
// the sheet labels them.
TEST(RemoteDialSheet, TheIncompleteProfileTextNamesTheFieldsAsLabelled)
{
    // Uses the shipped German texts and not the fixture's small file, because the wording of the
    // real message is what is being checked.
    TTranslationHandling shipped(TTranslationHandling::LanguageFile(QStringLiteral("Deutsch")));
    TQORDialAddEditFrame sheet(shipped, DefaultDialSingleShot());
    std::vector<QString> asked;
    TDialogService::TScopedAnswers answers([&](TMsgDlgType, const QString& AText, QMessageBox::StandardButtons) {
        asked.push_back(AText);
        return QMessageBox::Ok;
    });
    // The sheet is new and was never filled in, so OK must refuse it with exactly one message,
    // which is kept for the comparison below.
    QTest::mouseClick(sheet.findChild<QAbstractButton*>(QStringLiteral("pcmdOk")), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    for (QLineEdit* required : {sheet.pePhoneName, sheet.peHost, sheet.pePort, sheet.pePairingCode}) {
        QWidget* label = nullptr;
        // labelForField returns null in a layout that does not hold the field, so each form layout
        // below the parent is asked until the label is found.
        for (QFormLayout* f : required->parentWidget()->findChildren<QFormLayout*>())
            if (QWidget* l = f->labelForField(required))
                label = l;
        ASSERT_TRUE(label) << required->objectName().toStdString();
        // The colon belongs to the label and not to the message, so it is removed before the
        // search.
        const QString caption = qobject_cast<QLabel*>(label)->text().remove(QLatin1Char(':'));
        EXPECT_TRUE(asked[0].contains(caption)) << caption.toStdString() << " / " << asked[0].toStdString();
    }
}

}  // namespace
