/*
 * Holds plug-ins by index, converts a found offer into the item they can read and passes that item
 * to one of them or to each in turn. Plugin() does the range check for execution, so a bad index
 * there has no effect. Unloading moves later entries down, which callers that keep indexes must
 * allow for.
 */
#include "QOR.API.Plugins.h"

#include "QOR.Defines.Data.KFZ.h"
#include "QOR.Platform.Paths.h"
#include "QOR.Utils.Misc.h"

#include <QDir>
#include <QElapsedTimer>

TQORPlugin::TQORPlugin(const QString& AFilename, quint64 AHandle, std::shared_ptr<IQORPlugin> APlugin)
    : Filename(AFilename), Handle(AHandle), Plugin(std::move(APlugin))
{
    // Without a plug-in the texts stay empty and Version stays 0.
    if (!Plugin)
        return;
    Name = Plugin->GetName();
    Author = Plugin->GetAuthor();
    Comment = Plugin->GetComment();
    Version = Plugin->GetVersion();
}

TQORPluginHandling::~TQORPluginHandling()
{
    // Unloads from the end, so no remaining entry has to move.
    while (!FPlugins.empty())
        UnloadPlugin(LoadedCount() - 1);
}

void TQORPluginHandling::LoadPluginsFromDirectoy(const QString& Directory, bool WithSubDirs)
{
    if (!QDir(Directory).exists())
        return;
    QStringList files;
    TMiscUtils::FindAllFiles(files, Directory, QStringLiteral("*.dll"), WithSubDirs);
    for (const QString& file : files)
        LoadPlugin(file);
}

void TQORPluginHandling::LoadPlugin(const QString&)
{
    // Deliberately empty: plug-in libraries are not run.
}

void TQORPluginHandling::UnloadPlugin(int Index)
{
    if (Index < 0 || Index >= LoadedCount())
        return;
    FPlugins[size_t(Index)]->Plugin.reset();
    // After index 1 of four is unloaded, the former index 2 answers to 1.
    FPlugins.erase(FPlugins.begin() + Index);
}

void TQORPluginHandling::ExecutePlugin(int Index, std::shared_ptr<TQORPluginItem> Item)
{
    if (TQORPlugin* plugin = Plugin(Index); plugin && plugin->Plugin)
        plugin->Plugin->Execute(std::move(Item));
}

void TQORPluginHandling::ExecuteAllPlugins(std::shared_ptr<TQORPluginItem> Item)
{
    // The plug-ins share one item object, so a change made by one is seen by the next.
    for (int i = 0; i < LoadedCount(); ++i)
        ExecutePlugin(i, Item);
}

TQORPlugin* TQORPluginHandling::Plugin(int Index) const
{
    return Index >= 0 && Index < LoadedCount() ? FPlugins[size_t(Index)].get() : nullptr;
}

std::shared_ptr<TQORPluginItem> TQORPluginHandling::KFZEntryToPluginEntry(const TKFZDataEntry* KFZEntry)
{
    if (!KFZEntry)
        return nullptr;
    static QElapsedTimer ticks;
    if (!ticks.isValid())
        ticks.start();
    auto item = std::make_shared<TQORPluginItem>();
    item->ItemMarketplace = KFZEntry->fMarketplace;
    // Milliseconds since the first conversion of this run, not a clock time. The 32-bit cast wraps
    // to 0 after about 49.7 days.
    item->ItemTime = double(quint32(ticks.elapsed()));
    item->ItemCarLabel = KFZEntry->CarLabel;
    item->ItemURL = KFZEntry->URL();
    item->ItemPrice = KFZEntry->Costs;
    return item;
}

QString TQORPluginHandling::PluginsDir()
{
    return qor::ExecutableDir() + QStringLiteral("plugins/");
}
