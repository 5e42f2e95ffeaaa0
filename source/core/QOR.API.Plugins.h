#pragma once
// The hook for plug-ins that would receive found car offers. Loading is
// left out on purpose: LoadPlugin does nothing, so no library beside the
// program ever runs and the manager stays empty.

#include "uQORShared.h"

#include <QString>

#include <memory>
#include <vector>

class TKFZDataEntry;

// One loaded plug-in; asks the plug-in for its description when made.
class TQORPlugin {
public:
    TQORPlugin(const QString& AFilename, quint64 AHandle, std::shared_ptr<IQORPlugin> APlugin);

    QString Filename;
    quint64 Handle = 0;
    std::shared_ptr<IQORPlugin> Plugin;
    QString Name, Author, Comment;
    int Version = 0;
};

// The offer handed to plug-ins.
class TQORPluginItem : public IQORItem {
public:
    int ItemMarketplace = 0;
    double ItemTime = 0;
    QString ItemCarLabel, ItemURL;
    double ItemPrice = 0;
    QString ItemPhone;

    int GetMarketplace() const override { return ItemMarketplace; }
    double GetTime() const override { return ItemTime; }
    QString GetCarLabel() const override { return ItemCarLabel; }
    QString GetURL() const override { return ItemURL; }
    double GetPrice() const override { return ItemPrice; }
    QString GetPhone() const override { return ItemPhone; }
};

class TQORPluginHandling {
public:
    TQORPluginHandling() = default;
    ~TQORPluginHandling();
    TQORPluginHandling(const TQORPluginHandling&) = delete;
    TQORPluginHandling& operator=(const TQORPluginHandling&) = delete;

    // Every "*.dll" of the folder (and its sub-folders) through LoadPlugin;
    // nothing when the folder does not exist.
    void LoadPluginsFromDirectoy(const QString& Directory, bool WithSubDirs);
    void LoadPlugin(const QString& Filename);
    // Indexes outside 0..LoadedCount-1 are ignored.
    void UnloadPlugin(int Index);
    void ExecutePlugin(int Index, std::shared_ptr<TQORPluginItem> Item);
    void ExecuteAllPlugins(std::shared_ptr<TQORPluginItem> Item);

    int LoadedCount() const { return int(FPlugins.size()); }
    TQORPlugin* Plugin(int Index) const;

    // nullptr for no offer; the phone stays empty.
    static std::shared_ptr<TQORPluginItem> KFZEntryToPluginEntry(const TKFZDataEntry* KFZEntry);
    // The folder the hub scans: "plugins" beside the executable.
    static QString PluginsDir();

private:
    std::vector<std::unique_ptr<TQORPlugin>> FPlugins;
};
