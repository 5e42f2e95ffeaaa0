#pragma once
// The settings window: six pages of user settings (settings/), a bar that
// switches them, and the load and save over all of them. There is no
// cancel: closing the window writes every page back into the settings file.

#include "QOR.GUI.Settings.Parts.h"

#include <QDialog>

#include <vector>

class QActionGroup;
class QStackedWidget;
class QToolBar;
class TNotificationSettingsPage;
class TPropertiesHandling;
class TSettingsPage;
class TTranslationHandling;

class TfrProperties : public QDialog {
public:
    TfrProperties(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                  TPropertiesParts AParts, QWidget* AParent = nullptr);
    ~TfrProperties() override;

    // Runs the window modally; 0. Only one exists at a time.
    static int Show(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                    TPropertiesParts AParts, QWidget* AParent = nullptr);
    // While one is open no other is made (both of the program's ways in
    // ask first).
    static bool IsOpen();

    bool FIsLogin = false;

    // Every page from the settings file.
    void GetProperties();
    // Every page into the settings file; false when it could not be
    // written (reported).
    bool SaveProperties();

    // The page shown (0 "Allgemein" to 5 "Erweitert").
    void SelectPage(int AIndex);

protected:
    void done(int AResult) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildWindow(TTranslationHandling& ATranslationHandling, const TPropertiesParts& AParts);
    // The next page, with its button in the bar.
    void AddPage(TSettingsPage* APage);
    void PageChanged(int AIndex);

    TPropertiesHandling& fPropertiesHandling;
    bool FShownOnce = false;
    bool FSaved = false;
    QToolBar* ntMain = nullptr;
    QStackedWidget* tcMain = nullptr;
    QActionGroup* FPageButtons = nullptr;
    std::vector<TSettingsPage*> FPages;
    TNotificationSettingsPage* FNotifications = nullptr;
};
