/*
 * Pins how a query derives its protocol from ForceHTTPS, how Assign carries a whole query over to
 * another object, and how TDataDownload orders the model items it is given.
 */
#include "QOR.Defines.DataDownload.h"
#include "QOR.Defines.SearchQuery.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchQuery, ProtocolFollowsForceHTTPS)
{
    TSearchQueryAll all;
    EXPECT_EQ(all.Protocol(), QStringLiteral("http://"));
    all.ForceHTTPS = true;
    all.Server = QStringLiteral("feed.example");
    all.Marketplaces.Include(12);
    TSearchQueryAll copy;
    copy.Assign(all);
    EXPECT_EQ(copy.Protocol(), QStringLiteral("https://"));
    EXPECT_EQ(copy.Server, all.Server);
    EXPECT_TRUE(copy.Marketplaces.Contains(12));
}

TEST(SearchQuery, AssignReplacesTheLists)
{
    TSearchQuery source;
    source.URLs << QStringLiteral("a") << QStringLiteral("b");
    source.FreeText = QStringLiteral("frei");
    source.SearchEntryID = 7;
    TSearchQuery target;
    // Five old entries meet two new ones, so an Assign that appended, or overwrote by position,
    // would leave some of the old ones behind.
    target.URLs << QStringLiteral("1") << QStringLiteral("2") << QStringLiteral("3") << QStringLiteral("4")
                << QStringLiteral("5");
    target.AutoText << QStringLiteral("x");
    target.Assign(source);
    EXPECT_EQ(target.URLs, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(target.AutoText.isEmpty());
    EXPECT_EQ(target.FreeText, QStringLiteral("frei"));
    EXPECT_EQ(target.SearchEntryID, 7);
}

TEST(SearchQuery, DownloadModelItemsStaySortedAndUnique)
{
    TDataDownload d;
    // Duplicates differ in case and the first spelling stays: golf beats the later Golf. A
    // case-sensitive sort would put golf after Passat.
    for (const char* item : {"golf", "Passat", "Arteon", "Golf", "passat"})
        d.AddAutoText(QString::fromUtf8(item));
    EXPECT_EQ(d.AutoText(), QStringList({QStringLiteral("Arteon"), QStringLiteral("golf"), QStringLiteral("Passat")}));
}

} // namespace
