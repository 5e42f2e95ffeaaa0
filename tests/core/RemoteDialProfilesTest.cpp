/*
 * Runs lists of dial profiles through adding, saving and loading, against a file in a temporary
 * directory of each test and a credential store held in memory. A profile takes two ways: its
 * plain values go into a JSON array in the file, its two codes go into the store and are put back
 * on load. The tests therefore save with one list and load with a fresh one, so that nothing can
 * survive in memory alone. The store is process-wide and has to be set before a list is loaded or
 * saved.
 */
#include "QOR.Defines.QORRemoteDial.Properties.h"
#include "QOR.Platform.CredentialStore.h"
#include "TestSupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

using qortest::ReadFile;
using qortest::WriteFile;

// Each test gets its own store and its own directory, so neither codes nor files of one test are
// seen by the next. The store is built with true here; one test replaces it with a store built
// with false to get the other behaviour.
class RemoteDialProfiles : public ::testing::Test {
protected:
    void SetUp() override { qor::SetCredentialStore(std::make_unique<qor::TMemoryCredentialStore>(true)); }
    void TearDown() override { qor::SetCredentialStore(nullptr); }
    QString File() const { return FDir.path() + QStringLiteral("/qorremotedial.dat"); }
    QTemporaryDir FDir;
};

// Both codes are derived from the name, so a check can tell whose code came back: "Pixel" gives
// "PAIR-Pixel" and "CONN-Pixel". DialMode is 2 because a missing member loads as 0, and a lost
// mode would otherwise go unnoticed.
std::unique_ptr<TQORRemoteDialProfile> Profile(const char* AName, bool ADefault)
{
    auto p = std::make_unique<TQORRemoteDialProfile>();
    p->PhoneName = QString::fromUtf8(AName);
    p->Host = QStringLiteral("192.168.1.20");
    p->Port = QStringLiteral("8123");
    p->PairingCode = QStringLiteral("PAIR-") + p->PhoneName;
    p->ConnectionCode = QStringLiteral("CONN-") + p->PhoneName;
    p->DialMode = 2;
    p->IsDefault = ADefault;
    return p;
}

TEST_F(RemoteDialProfiles, SaveAndLoadKeepOrderValuesAndCodesButNoCodeInTheFile)
{
    TQORRemoteDialProfiles list;
    list.AddTo(Profile("iPhone \"Büro\"", false));
    list.AddTo(Profile("Pixel", true));
    ASSERT_TRUE(list.SaveToFile(File()));
    const QByteArray text = ReadFile(File());
    // The shared prefix is searched, not a whole code, so one check covers both profiles.
    EXPECT_FALSE(text.contains("PAIR-"));
    EXPECT_FALSE(text.contains("CONN-"));
    EXPECT_FALSE(text.contains('\n'));
    EXPECT_TRUE(text.startsWith("[{\"isdefault\":false,\"phonename\":\"iPhone \\\"B\\u00fcro\\\"\",\"host\""));

    TQORRemoteDialProfiles back;
    ASSERT_TRUE(back.LoadFromFile(File()));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back[0].PhoneName, QStringLiteral("iPhone \"Büro\""));
    // The file holds neither code, so this value can only have come from the store.
    EXPECT_EQ(back[0].PairingCode, QStringLiteral("PAIR-iPhone \"Büro\""));
    EXPECT_EQ(back[1].ConnectionCode, QStringLiteral("CONN-Pixel"));
    EXPECT_EQ(back[1].Port, QStringLiteral("8123"));
    EXPECT_EQ(back[1].DialMode, 2);
    EXPECT_TRUE(back[1].IsDefault);
    EXPECT_EQ(back.GetDefaultProfileIndex(), 1);
}

TEST_F(RemoteDialProfiles, OldFileCodesMoveIntoTheStore)
{
    WriteFile(File(), R"([{"isdefault":true,"phonename":"Alt","host":"10.0.0.2","port":"8123","pairingcode":"P1"}])");
    TQORRemoteDialProfiles list;
    ASSERT_TRUE(list.LoadFromFile(File()));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list[0].PairingCode, QStringLiteral("P1"));
    EXPECT_EQ(list[0].ConnectionCode, QString());  // missing members: empty code, mode 0
    EXPECT_EQ(list[0].DialMode, 0);
    // The save takes the code out of the file but keeps the member with an empty value. The second
    // load then has to find P1 in the store.
    ASSERT_TRUE(list.SaveToFile(File()));
    EXPECT_TRUE(ReadFile(File()).contains("\"pairingcode\":\"\""));
    TQORRemoteDialProfiles back;
    back.LoadFromFile(File());
    EXPECT_EQ(back[0].PairingCode, QStringLiteral("P1"));
}

TEST_F(RemoteDialProfiles, WithoutALastingStoreTheOldCodeStaysInTheFile)
{
    // Must come before the load, since it replaces the store that SetUp installed.
    qor::SetCredentialStore(std::make_unique<qor::TMemoryCredentialStore>(false));
    WriteFile(File(), R"([{"isdefault":true,"phonename":"Alt","host":"h","port":"1","pairingcode":"P1"}])");
    TQORRemoteDialProfiles list;
    list.LoadFromFile(File());
    list.AddTo(Profile("Neu", false));
    // The save succeeds although the new profile's code is not in the file. P1 stood there before
    // and is written back, as it would otherwise be lost.
    ASSERT_TRUE(list.SaveToFile(File()));
    const QByteArray text = ReadFile(File());
    EXPECT_TRUE(text.contains("\"pairingcode\":\"P1\""));
    EXPECT_FALSE(text.contains("PAIR-Neu"));  // a new code is never written in the clear
}

// The list holds one profile before each load, so a count of 0 shows that a failed load also
// empties it. In the third case one of three elements is dropped, and the load still succeeds with
// the other two.
TEST_F(RemoteDialProfiles, BadInput)
{
    struct TCase {
        const char* Text;
        bool Loaded;
        int Count;
    } cases[] = {
        {"no json", false, 0},
        {R"({"phonename":"x"})", false, 0},
        {R"([{"phonename":"A"},{"phonename":7},{"phonename":"C","dialmode":"x"}])", true, 2},
    };
    for (const TCase& c : cases) {
        WriteFile(File(), c.Text);
        TQORRemoteDialProfiles list;
        list.AddTo(Profile("vorher", false));
        EXPECT_EQ(list.LoadFromFile(File()), c.Loaded) << c.Text;
        EXPECT_EQ(list.Count(), c.Count) << c.Text;
    }
    TQORRemoteDialProfiles list;
    // A missing file counts as an empty list, not as a failure.
    EXPECT_TRUE(list.LoadFromFile(File() + QStringLiteral(".missing")));
    EXPECT_EQ(list.Count(), 0);
}

// After a failed load the next save still succeeds, but first keeps the unreadable bytes under the
// added suffix ".damaged". The new file then holds just the profile added since.
TEST_F(RemoteDialProfiles, AFileThatDidNotLoadIsNeverSavedOver)
{
    WriteFile(File(), "[{\"phonename\":\"kaputt\"");
    TQORRemoteDialProfiles list;
    EXPECT_FALSE(list.LoadFromFile(File()));
    list.AddTo(Profile("Neu", true));
    ASSERT_TRUE(list.SaveToFile(File()));
    EXPECT_EQ(ReadFile(File() + QStringLiteral(".damaged")), "[{\"phonename\":\"kaputt\"");
    TQORRemoteDialProfiles back;
    ASSERT_TRUE(back.LoadFromFile(File()));
    EXPECT_EQ(back.Count(), 1);
}

// The index is -1 for an empty list, 0 if no profile is marked, and otherwise that of the first
// marked one. Setting IsDefault directly does not clear the other marks, while adding a marked
// profile does.
TEST_F(RemoteDialProfiles, DefaultProfile)
{
    TQORRemoteDialProfiles list;
    EXPECT_EQ(list.GetDefaultProfileIndex(), -1);
    list.AddTo(Profile("A", false));
    list.AddTo(Profile("B", false));
    EXPECT_EQ(list.GetDefaultProfileIndex(), 0);
    list[0].IsDefault = true;
    list[1].IsDefault = true;
    EXPECT_EQ(list.GetDefaultProfileIndex(), 0);
    // Index 2 is the place of the new profile, and its mark takes those of A and B away.
    EXPECT_EQ(list.AddTo(Profile("C", true)), 2);
    EXPECT_FALSE(list[0].IsDefault || list[1].IsDefault);
    EXPECT_EQ(list.GetDefaultProfileIndex(), 2);
    list.AddTo(Profile("D", false));
    EXPECT_EQ(list.GetDefaultProfileIndex(), 2);
}

}  // namespace
