/*
 * Checks the text encodings and ciphers, the request token and the move of an old account password
 * out of the configuration file. The encoding and cipher tests compare fixed inputs with known
 * results and go back again where a reverse exists. The token tests read their character table
 * from the service configuration, once from a temporary file and once from the current one. The
 * password tests share a fixture that writes a file in the old form and installs a credential
 * store in memory, then read the login data and look at both places.
 */
#include "QOR.Data.Properties.h"
#include "QOR.Data.Security.h"
#include "QOR.Platform.CredentialStore.h"
#include "QOR.Services.Config.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

using qortest::ReadFile;
using qortest::WriteFile;

TEST(Base64, TextRoundTripsAsOneLine)
{
    struct TCase {
        QString Text;
        QString Encoded;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("ä"), QStringLiteral("w6Q=")},
        {QStringLiteral("Kennwort 1!"), QStringLiteral("S2VubndvcnQgMSE=")},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(EncodeBase64Str(c.Text), c.Encoded);
        EXPECT_EQ(DecodeBase64Str(c.Encoded), c.Text);
    }
    // 100 bytes make 34 groups of three, the last one padded, and so 34 * 4 = 136 characters. That
    // is longer than the usual MIME line, so a wrapping encoder would show here.
    const QString encoded = EncodeBase64Str(QString(100, QLatin1Char('a')));
    EXPECT_EQ(encoded.size(), 136);
    EXPECT_FALSE(encoded.contains(QLatin1Char('\n')));
}

TEST(RC4, MatchesPublishedVectors)
{
    struct TCase {
        QByteArray Key;
        QByteArray Plain;
        QByteArray CipherHex;
    } cases[] = {
        {"Key", "Plaintext", "BBF316E8D940AF0AD3"},
        {"Wiki", "pedia", "1021BF0420"},
        {"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"},
        {QByteArray::fromHex("0102030405"), QByteArray(16, '\0'), "B2396305F03DC027CCC3524A0A1118A8"},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(RC4(c.Key, c.Plain).toHex().toUpper(), c.CipherHex) << c.Key.toStdString();
        // RC4 combines the data with a key stream by XOR, so applying it twice with the same key
        // gives back the plain text.
        EXPECT_EQ(RC4(c.Key, RC4(c.Key, c.Plain)), c.Plain);
    }
}

TEST(StringCipher, RoundTripsTextWithAnyKey)
{
    // An eight-character key and one of a single character are tried. The text mixes brackets,
    // semicolons and umlauts, so lost separators or a wrong encoding would show.
    for (const QString& key : {QStringLiteral("5A3C9E17"), QStringLiteral("k")}) {
        const QString text = QStringLiteral("[[ab12]]1;Grüße;x");
        const QString enciphered = TQORSecurity::EncryptString(key, text);
        EXPECT_NE(enciphered, text);
        EXPECT_FALSE(enciphered.contains(QLatin1Char('\n')));
        EXPECT_EQ(TQORSecurity::DecryptString(key, enciphered), text);
    }
    EXPECT_EQ(TQORSecurity::DecryptString(QStringLiteral("5A3C9E17"), QString()), QString());
    // A failed request leaves "ERROR": it deciphers to something, it never throws.
    EXPECT_NE(TQORSecurity::DecryptString(QStringLiteral("5A3C9E17"), QStringLiteral("ERROR")), QStringLiteral("ERROR"));
}

TEST(HexText, BothWays)
{
    // Every byte gets a blank in front, the first one too, and two upper-case digits, so the line
    // feed becomes 0A.
    EXPECT_EQ(TQORSecurity::StrToHex(QStringLiteral("A\nz")), QStringLiteral(" 41 0A 7A"));
    // Digits are read in pairs and in either case: 41, 7a and 0A give three characters. The single
    // 3 at the end has no partner and is dropped.
    EXPECT_EQ(TQORSecurity::HexToStr(QStringLiteral("417a0A3")), QStringLiteral("Az\n"));
    EXPECT_THROW(TQORSecurity::HexToStr(QStringLiteral("4G")), std::invalid_argument);
}

TEST(RequestToken, DrawsFourCharactersOfTheConfiguredTable)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("services.ini"));
    // The q stands in the table twice, so three entries hold two different characters.
    WriteFile(file, "[dataservice]\ntokentable=q7q\n");
    qortest::TScopedEnv services("QOR_SERVICES_CONFIG", file);
    QSet<QChar> seen;
    // 200 tokens of four characters are 800 draws, so a table character that can be drawn is
    // practically certain to turn up.
    for (int n = 0; n < 200; ++n) {
        const QString token = TQORHash::GenerateHash();
        ASSERT_EQ(token.size(), 4);
        for (const QChar c : token)
            seen.insert(c);
    }
    EXPECT_EQ(seen, (QSet<QChar>{QLatin1Char('q'), QLatin1Char('7')}));
}

TEST(RequestToken, TheShippedTableHasItsEntries)
{
    const QString table = TQORServiceConfig::Current()->TokenTable();
    // The size counts entries and not different characters, since a table may repeat one, as q7q
    // does above.
    EXPECT_EQ(table.size(), 37);
    for (const QChar c : table)
        EXPECT_TRUE(c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))) << QString(c).toStdString();
}

class OldAccountPassword : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The password in the file is Base64 text, so the decoder must be registered before login
        // data is read. TearDown removes it along with the store, as both are global.
        RegisterBase64Routines();
        qor::SetCredentialStore(std::make_unique<qor::TMemoryCredentialStore>(true));
        WriteFile(TPropertiesHandling::ConfigFileName(),
                  "[userdata]\nusername=max\npassword=" + EncodeBase64Str(QStringLiteral("Geheimwört")).toLatin1() + "\n");
    }
    void TearDown() override
    {
        SetBase64Decoder(nullptr);
        qor::SetCredentialStore(nullptr);
    }
    // The result of the read is ignored: without a stored secret the value simply stays empty and
    // the comparison fails.
    static QString Stored()
    {
        QString value;
        qor::CredentialStore().ReadSecret(QStringLiteral("account/password"), value);
        return value;
    }
    // Members are built before SetUp runs, so the data home is already in place when the
    // configuration file is written.
    qortest::TScopedDataHome FHome;
};

TEST_F(OldAccountPassword, MovesIntoTheStoreAndLeavesTheFile)
{
    TPropertiesHandling handling;
    TLoginData login;
    // Reading the login data is what triggers the move, no separate call is needed. The other
    // entries of the file must survive it.
    ASSERT_TRUE(handling.GetLoginData(login));
    EXPECT_EQ(login.Password, QStringLiteral("Geheimwört"));
    EXPECT_EQ(Stored(), QStringLiteral("Geheimwört"));
    const QByteArray text = ReadFile(TPropertiesHandling::ConfigFileName());
    EXPECT_FALSE(text.contains("password="));
    EXPECT_TRUE(text.contains("username=max"));
}

TEST_F(OldAccountPassword, AStoredPasswordWins)
{
    // The store already holds a newer password while the file still has the old one. The old one
    // must not overwrite it, yet its line is removed all the same.
    qor::CredentialStore().WriteSecret(QStringLiteral("account/password"), QStringLiteral("neu"));
    TPropertiesHandling handling;
    TLoginData login;
    ASSERT_TRUE(handling.GetLoginData(login));
    EXPECT_EQ(login.Password, QStringLiteral("neu"));
    EXPECT_EQ(Stored(), QStringLiteral("neu"));
    EXPECT_FALSE(ReadFile(TPropertiesHandling::ConfigFileName()).contains("password="));
}

TEST_F(OldAccountPassword, StaysInTheFileUntilALastingStoreHoldsIt)
{
    // This store is created with false and so does not count as lasting. Removing the line from
    // the file would lose the password when the program ends.
    qor::SetCredentialStore(std::make_unique<qor::TMemoryCredentialStore>(false));
    {
        TPropertiesHandling handling;
        TLoginData login;
        ASSERT_TRUE(handling.GetLoginData(login));
        EXPECT_EQ(login.Password, QStringLiteral("Geheimwört"));
        login.Username = QStringLiteral("moritz");
        // Saving with a new user name rewrites the file. The password has to be written back in
        // its encoded form, or this save would drop the one lasting copy.
        ASSERT_TRUE(handling.SetLoginData(login));
    }
    const QByteArray text = ReadFile(TPropertiesHandling::ConfigFileName());
    EXPECT_TRUE(text.contains("pakneule=X8FiWCjhj1G5cwD="));
    EXPECT_TRUE(text.contains("username=moritz"));
}

}  // namespace
