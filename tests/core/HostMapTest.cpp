// The configuration's host map as the web engine's host resolver rules:
// only plain host names and address:port targets pass, so no entry can
// add a rule of its own, and a rules switch set by hand stands.

#include "QOR.Services.HostMap.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

// Puts AText into services.ini in ADir and builds the configuration from that file, so a case's
// text goes through the program's own ini reading and not a map made by hand.
TQORServiceConfig Config(const QTemporaryDir& ADir, const QByteArray& AText)
{
    const QString file = ADir.filePath(QStringLiteral("services.ini"));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(AText);
    // Closed before the file is read: until then QFile may still hold the text in its buffer and
    // the reader would find an empty file.
    out.close();
    return TQORServiceConfig(file);
}

TEST(HostMap, BecomesTheWebEnginesRulesWithOnlyPlainEntries)
{
    const struct {
        const char* Name;
        QByteArray Ini;
        QByteArray Flags;
        QByteArray Expected;
        // Compared as a list, so the names must come in the order of the ini text. An entry with
        // an empty target is not among them: it counts as absent, not as refused.
        QStringList Skipped;
    } cases[] = {
        {"two hosts to the stand-in", "[hostmap]\nsuchen.mobile.de=127.0.0.1:4431\nwww.ebay.de=127.0.0.1:4431\n",
         "--no-sandbox",
         R"(--no-sandbox --host-resolver-rules="MAP suchen.mobile.de 127.0.0.1:4431, MAP www.ebay.de 127.0.0.1:4431")",
         {}},
        {"no switches before, an IPv6 target", "[hostmap]\nwww.quoka.de=[::1]:8443\n", "",
         R"(--host-resolver-rules="MAP www.quoka.de [::1]:8443")", {}},
        {"no map", "[tls]\ncafile=ca.pem\n", "--no-sandbox", "--no-sandbox", {}},
        {"an empty target is no entry", "[hostmap]\nwww.quoka.de=\n", "--no-sandbox", "--no-sandbox", {}},
        {"a rules switch set by hand stands", "[hostmap]\nwww.quoka.de=127.0.0.1:1\n",
         R"(--host-resolver-rules="MAP suchen.mobile.de 127.0.0.1:2")",
         R"(--host-resolver-rules="MAP suchen.mobile.de 127.0.0.1:2")", {}},
        {"entries that would add rules or switches are left out",
         "[hostmap]\nwww.auto.de=127.0.0.1:9, MAP * 10.0.0.1:9\nwww.markt.de=127.0.0.1:9\" --no-sandbox\n"
         "a b=127.0.0.1:9\nwww.kleinanzeigen.de=127.0.0.1\nwww.truckscout24.de=127.0.0.1:70000\n"
         "m.mobile.de=127.0.0.1:9\n",
         "", R"(--host-resolver-rules="MAP m.mobile.de 127.0.0.1:9")",
         {QStringLiteral("www.auto.de"), QStringLiteral("www.markt.de"), QStringLiteral("a b"),
          QStringLiteral("www.kleinanzeigen.de"), QStringLiteral("www.truckscout24.de")}},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        QStringList skipped;
        const std::vector<THostMapEntry> map = ReadHostMap(Config(dir, c.Ini), &skipped);
        EXPECT_EQ(WithHostResolverRules(c.Flags, map), c.Expected) << c.Name;
        EXPECT_EQ(skipped, c.Skipped) << c.Name;
    }
}

}  // namespace
