#pragma once
// The settings page "Telefonie & Internet": the proxy server, the program
// that places calls, the numbers dialled.

#include "QOR.GUI.Settings.Page.h"

#include <functional>

class QButtonGroup;
class QLineEdit;
class TTranslationHandling;

class TTelecomSettingsPage : public TSettingsPage {
    Q_OBJECT
public:
    // AShowRemoteDial opens the remote dial's settings; empty: the pairing
    // window over the settings window.
    TTelecomSettingsPage(TTranslationHandling& ATranslationHandling, TPropertiesHandling& APropertiesHandling,
                         std::function<void()> AShowRemoteDial);

    void Load(const TProperties& AProperties) override;
    // Exactly one call application is switched on: the chosen one.
    void Save(TProperties& AProperties) const override;

private:
    QWidget* BuildProxy();
    QWidget* BuildCallApp();
    QWidget* BuildNumbers();
    QWidget* BuildMisc();
    void ChooseCallApp();
    void ShowRemoteDial();
    void TogglePasswordShown();

    TTranslationHandling& fTranslationHandling;
    TPropertiesHandling& fPropertiesHandling;
    std::function<void()> FShowRemoteDial;
    QButtonGroup* rgCallApp = nullptr;
    QLineEdit *FOtherApp = nullptr, *FPassword = nullptr;
};
