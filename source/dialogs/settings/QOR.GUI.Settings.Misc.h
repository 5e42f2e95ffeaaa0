#pragma once
// The settings page "Erweitert": list sizes, threads, the graphics
// switches, and the tools: the data folder, the cache's removal and a copy
// of the database.

#include "QOR.GUI.Settings.Page.h"

class TMiscSettingsPage : public TSettingsPage {
    Q_OBJECT
public:
    // AModernSystem: macOS 11 and later, where Metal is always on. Without
    // Metal (AHasMetal false) its switches are not shown.
    TMiscSettingsPage(bool AModernSystem, bool AHasMetal);

    void Load(const TProperties& AProperties) override;

private:
    QWidget* BuildVehicles();
    QWidget* BuildPerformance();
    QWidget* BuildMisc();
    QWidget* BuildTools();
    void ShowMetal();
    void OpenDataFolder();
    void DeleteCache();
    void BackUpDatabase();

    bool FModernSystem;
    bool FHasMetal;
};
