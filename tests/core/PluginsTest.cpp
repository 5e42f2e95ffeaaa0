// The plug-in hook stays empty whatever lies in the plug-in folder.

#include "QOR.API.Plugins.h"
#include "QOR.Defines.Data.KFZ.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(Plugins, StayEmpty)
{
    TQORPluginHandling plugins;
    // A folder that does not exist is no error; the count just stays 0.
    plugins.LoadPluginsFromDirectoy(QDir::tempPath() + "/no-such-plugins/", true);
    EXPECT_EQ(plugins.LoadedCount(), 0);

    QTemporaryDir dir;
    // The subfolder has to exist first, because QFile creates the file but not its parent folders.
    QDir(dir.path()).mkpath("sub");
    for (const char* name : {"/a.dll", "/sub/b.dll"}) {
        QFile file(dir.path() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a library");
    }
    plugins.LoadPluginsFromDirectoy(dir.path() + "/", true);
    EXPECT_EQ(plugins.LoadedCount(), 0);
    EXPECT_EQ(plugins.Plugin(0), nullptr);
    // With nothing loaded, index 0 is out of range. These calls have no result to check; they pass
    // by returning without a crash, even with a null entry.
    plugins.ExecutePlugin(0, nullptr);
    plugins.UnloadPlugin(0);
    plugins.ExecuteAllPlugins(nullptr);
}

TEST(Plugins, MakeAnItemOfACar)
{
    EXPECT_EQ(TQORPluginHandling::KFZEntryToPluginEntry(nullptr), nullptr);
    TKFZDataEntry car;
    car.fMarketplace = 2;
    car.CarLabel = "VW Golf";
    car.Costs = 9999;
    car.Telephone << "0301234";
    const auto item = TQORPluginHandling::KFZEntryToPluginEntry(&car);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetMarketplace(), 2);
    EXPECT_EQ(item->GetCarLabel(), "VW Golf");
    EXPECT_EQ(item->GetPrice(), 9999);
    EXPECT_EQ(item->GetURL(), car.URL());
    // The car has a number, yet the item shows none: the phone number is not handed on to a
    // plug-in.
    EXPECT_TRUE(item->GetPhone().isEmpty());
}
