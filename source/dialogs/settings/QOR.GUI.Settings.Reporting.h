#pragma once
// The settings page "Reporting": the dealer's data, logo and signature for
// the purchase confirmation; the pictures are previewed, and the signature
// drawn, over the settings window.

#include "QOR.GUI.Settings.Page.h"

class QLabel;
class QLineEdit;
class TPropertiesLightbox;

class TReportingSettingsPage : public TSettingsPage {
    Q_OBJECT
public:
    // The preview and the drawing area show over AWindow.
    explicit TReportingSettingsPage(QWidget& AWindow);

    void Load(const TProperties& AProperties) override;

private:
    QWidget* BuildPersonal();
    QWidget* BuildPicture(bool ASignature);
    void ChoosePicture(bool ASignature);
    void ClearPicture(bool ASignature);
    void PreviewPicture(bool ASignature);
    void DrawSignature();
    void SaveSignature();
    // The picture of the file named in its field, or none.
    void ShowPicture(bool ASignature);

    QLineEdit* FFile[2] = {nullptr, nullptr};  // logo, signature
    QLabel* FImage[2] = {nullptr, nullptr};
    TPropertiesLightbox* fsLightbox = nullptr;
    TPropertiesLightbox* fsLightboxSignature = nullptr;
};
