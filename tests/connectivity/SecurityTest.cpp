#include "QOR.Data.Properties.h"
#include "QOR.Data.Security.h"
#include "QOR.Platform.CredentialStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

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
    const QString encoded = EncodeBase64Str(QString(100, QLatin1Char('a')));
    EXPECT_EQ(encoded.size(), 136);
    EXPECT_FALSE(encoded.contains(QLatin1Char('\n')));
}

class OldAccountPassword : public ::testing::Test {
protected:
    void SetUp() override
    {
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
    static QString Stored()
    {
        QString value;
        qor::CredentialStore().ReadSecret(QStringLiteral("account/password"), value);
        return value;
    }
    qortest::TScopedDataHome FHome;
};

TEST_F(OldAccountPassword, MovesIntoTheStoreAndLeavesTheFile)
{
    TPropertiesHandling handling;
    TLoginData login;
    ASSERT_TRUE(handling.GetLoginData(login));
    EXPECT_EQ(login.Password, QStringLiteral("Geheimwört"));
    EXPECT_EQ(Stored(), QStringLiteral("Geheimwört"));
    const QByteArray text = ReadFile(TPropertiesHandling::ConfigFileName());
    EXPECT_FALSE(text.contains("password="));
    EXPECT_TRUE(text.contains("username=max"));
}

TEST_F(OldAccountPassword, AStoredPasswordWins)
{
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
    qor::SetCredentialStore(std::make_unique<qor::TMemoryCredentialStore>(false));
    {
        TPropertiesHandling handling;
        TLoginData login;
        ASSERT_TRUE(handling.GetLoginData(login));
        EXPECT_EQ(login.Password, QStringLiteral("Geheimwört"));
        login.Username = QStringLiteral("moritz");
        ASSERT_TRUE(handling.SetLoginData(login));
    }
    const QByteArray text = ReadFile(TPropertiesHandling::ConfigFileName());
    EXPECT_TRUE(text.contains("password=R2VoZWltd8O2cnQ="));
    EXPECT_TRUE(text.contains("username=moritz"));
}

}  // namespace
