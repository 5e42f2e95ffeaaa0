// The sender of hit-notification mails and of the system report, against
// the stand-in's cloud mail service.

#include "QOR.Threads.Misc.h"
#include "StandIn.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <nlohmann/json.hpp>

#include <zlib.h>

#include <string>
#include <vector>

namespace {

using json = nlohmann::ordered_json;

// ordered_json iterates members in the order they stand in the text, so a comparison with this
// list checks the order of the fields as well as their names.
std::vector<std::string> Keys(const json& AObject)
{
    std::vector<std::string> keys;
    for (const auto& [key, value] : AObject.items())
        keys.push_back(key);
    return keys;
}

// The form is 32 hex digits in capitals with nothing around them. The type is tested first because
// get<std::string>() throws for a value that is no string; the && skips it in that case.
bool IsSecret(const json& AValue)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
    return AValue.is_string() && form.match(QString::fromStdString(AValue.get<std::string>())).hasMatch();
}

class MailService : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(StandIn.IsRunning()); }
    // AN counts the requests of one endpoint from 1. Parsing runs with exceptions off, so text
    // that is no JSON comes back as a discarded value instead of ending the test here, and the
    // caller has to check is_object() before it trusts a field.
    json Received(const char* AEndpoint, int AN = 1) const
    {
        return json::parse(StandIn.Received(QLatin1String(AEndpoint), AN).toStdString(), nullptr, false);
    }

    qortest::TScopedDataHome FHome;
    qortest::TStandIn StandIn;
};

TEST(ZlibCompress, IsAZlibStream)
{
    const QByteArray text = QByteArray("{\"mailcontent\":\"Köln\\n\"}").repeated(50);
    const QByteArray packed = ZlibCompress(text, 5);
    // A zlib stream has two header bytes and a four-byte checksum at its end. The assertion also
    // guards the reads of packed[0] and packed[1] below.
    ASSERT_GE(packed.size(), 6);
    EXPECT_LT(packed.size(), text.size());
    // Header of a 32 KiB window, and the check bits over both header bytes.
    EXPECT_EQ(quint8(packed[0]), 0x78);
    // The second byte is chosen so that both bytes, read as one big-endian number, divide by 31.
    // For example 0x78 0x5E is 30814, which is 31 times 994.
    EXPECT_EQ((quint8(packed[0]) * 256 + quint8(packed[1])) % 31, 0);
    QByteArray unpacked(text.size(), '\0');
    // In and out value: uncompress() takes the room in the buffer from it and leaves the unpacked
    // length in it. The buffer is exactly as long as the text, so a stream that unpacks to more
    // fails with an error instead of writing past the end.
    uLongf length = uLongf(unpacked.size());
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(unpacked.data()), &length,
                         reinterpret_cast<const Bytef*>(packed.constData()), uLong(packed.size())),
              Z_OK);
    EXPECT_EQ(unpacked.left(qsizetype(length)), text);
}

TEST_F(MailService, NotificationsNewestFirstInOneMail)
{
    // Nothing queued sends nothing: the first mail below is the first request.
    EXPECT_FALSE(TMailNotify({}, QStringLiteral("a@b.de"), QStringLiteral("demo"), QString()).Execute());

    const QStringList texts = {QStringLiteral("A1\nA2\n"), QString(), QStringLiteral("C1 ü\n")};
    // The quote in the password and the umlaut in the last text only survive if the body is
    // escaped and encoded properly on the way out.
    TMailNotify mail(texts, QStringLiteral("haendler@example.org"), QStringLiteral("demo"), QStringLiteral("p\"w"));
    EXPECT_TRUE(mail.Execute());
    const json body = Received("send");
    ASSERT_TRUE(body.is_object());
    EXPECT_EQ(Keys(body), (std::vector<std::string>{"username", "password", "secret", "reciever", "mailcontent"}));
    EXPECT_EQ(body["username"], "demo");
    EXPECT_EQ(body["password"], "p\"w");
    EXPECT_EQ(body["reciever"], "haendler@example.org");
    EXPECT_TRUE(IsSecret(body["secret"]));
    // Each text, then its own line end and two empty lines; an empty text
    // leaves only those.
    EXPECT_EQ(body["mailcontent"], "C1 ü\n\n\n\n" "\n\n\n" "A1\nA2\n\n\n\n");

    // The secret belongs to the user.
    EXPECT_TRUE(TMailNotify({QStringLiteral("x\n")}, QStringLiteral("a@b.de"), QStringLiteral("kunde"), QString()).Execute());
    const json other = Received("send", 2);
    EXPECT_TRUE(IsSecret(other["secret"]));
    EXPECT_NE(other["secret"], body["secret"]);
}

TEST_F(MailService, SystemReportSecretIsTheSameForEveryUser)
{
    // An empty report sends nothing: the first report below is the first request.
    EXPECT_FALSE(TSysInfoMail(QStringLiteral("demo"), QString()).Execute());
    EXPECT_TRUE(TSysInfoMail(QStringLiteral("demo"), QStringLiteral("Bericht\nZeile 2")).Execute());
    // A second user with a different text: if either went into the secret, the comparison at the
    // end would fail.
    EXPECT_TRUE(TSysInfoMail(QStringLiteral("kunde"), QStringLiteral("x")).Execute());
    const json first = Received("sendsysinfo");
    EXPECT_EQ(Keys(first), (std::vector<std::string>{"username", "secret", "mailcontent"}));
    EXPECT_EQ(first["mailcontent"], "Bericht\nZeile 2");
    EXPECT_TRUE(IsSecret(first["secret"]));
    EXPECT_EQ(Received("sendsysinfo", 2)["secret"], first["secret"]);
}

TEST_F(MailService, RefusedOrFailedSendIsReported)
{
    // The mail below has a text on purpose. An empty one makes Execute() return false without a
    // request, and the test would then pass without ever meeting the fault.
    StandIn.SetFault(QStringLiteral("/send"), QStringLiteral("status:500"));
    EXPECT_FALSE(TMailNotify({QStringLiteral("x\n")}, QStringLiteral("a@b.de"), QStringLiteral("demo"), QString()).Execute());
    StandIn.SetFault(QStringLiteral("/sendsysinfo"), QStringLiteral("status:403"));
    EXPECT_FALSE(TSysInfoMail(QStringLiteral("demo"), QStringLiteral("x")).Execute());
}

}  // namespace
