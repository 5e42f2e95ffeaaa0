#pragma once
// The settings page "Darstellung": the hit sound, the language, the side
// menu, the lists' views and double clicks, and the browser.

#include "QOR.GUI.Settings.Page.h"

class QComboBox;
class QLineEdit;
class TTranslationHandling;

class TViewSettingsPage : public TSettingsPage {
    Q_OBJECT
public:
    explicit TViewSettingsPage(TTranslationHandling& ATranslationHandling);

    void Load(const TProperties& AProperties) override;
    // The language chosen is taken at once.
    void Stored() override;

private:
    QWidget* BuildSound();
    QWidget* BuildLists();
    QWidget* BuildBrowser();
    void FillLanguages();
    void ChooseSoundFile();

    TTranslationHandling& fTranslationHandling;
    QComboBox* FLanguage = nullptr;
    QLineEdit* FSoundFile = nullptr;
};
