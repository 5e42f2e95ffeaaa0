/*
 * Builds the form for the personal data and two picture groups, logo and signature, that share one
 * set of methods selected by a bool. The path field of each group is the source of truth:
 * choosing, clearing, drawing or loading changes the path, and ShowPicture then reads the file
 * again for the thumbnail. The full-size picture is kept as a property on the image label, from
 * where the preview takes it. Two lightboxes over the window hold the preview frame and the
 * drawing frame, which are created on first use and reused afterwards.
 */
#include "QOR.GUI.Settings.Reporting.h"

#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"
#include "QOR.OSX.GUI.Frames.PicturePreview.h"
#include "QOR.Utils.Misc.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

using namespace qorprops;

namespace {

// The names of one picture's controls.
struct TPictureNames {
    // Title, Caption and Label are texts the user sees; the others are object names, by which the
    // rules and the settings table find the controls.
    const char *Group, *Title, *Check, *Caption, *Label, *LabelName, *Edit, *Button, *Image, *Delete, *Preview;
};
// Indexed by the signature flag: false is 0, the logo, and true is 1, the signature. FFile and
// FImage use the same order, so the rows can't be swapped alone.
const TPictureNames Pictures[] = {
    {"grpLogo", "Logo", "pchkUseLogo", "Logo benutzen", "Logodatei", "lblLogoFile", "peLogoFile", "EllipsesEditButton1",
     "imgRLogoFile", "sbDelLogo", "sbPreviewLogo"},
    {"grpSign", "Unterschrift", "pchkUseSign", "Unterschrift benutzen", "Unterschriftdatei", "lblSignFile", "peSignFile",
     "EllipsesEditButton2", "imgRSignFile", "sbDelSignature", "sbSignPreview"},
};

}  // namespace

TReportingSettingsPage::TReportingSettingsPage(QWidget& AWindow) : TSettingsPage("tiReporting")
{
    // Must come before the loop below: Ctrl finds the check boxes only once the groups are
    // children of the page, and Follow uses its source at once.
    Lay({BuildPersonal(), BuildPicture(false), BuildPicture(true)});
    for (const bool signature : {false, true}) {
        const TPictureNames& names = Pictures[signature];
        QStringList targets = {QLatin1String(names.LabelName), QLatin1String(names.Edit), QLatin1String(names.Button),
                               QLatin1String(names.Delete), QLatin1String(names.Preview)};
        // The drawing button exists only in the signature group, so only that rule names it.
        if (signature)
            targets << QStringLiteral("sbCreateSignature");
        Follow(Ctrl<QCheckBox>(names.Check), targets);
    }
    fsLightbox = new TPropertiesLightbox(AWindow, false);
    fsLightbox->setObjectName(QStringLiteral("fsLightbox"));
    fsLightboxSignature = new TPropertiesLightbox(AWindow, true);
    fsLightboxSignature->setObjectName(QStringLiteral("fsLightboxSignature"));
    // Only the signature lightbox gets a save handler; the preview changes nothing.
    fsLightboxSignature->OnSave = [this] { SaveSignature(); };
}

QWidget* TReportingSettingsPage::BuildPersonal()
{
    auto* data = new QWidget;
    auto* form = new QGridLayout(data);
    const std::pair<const char*, const char*> company[] = {
        {"peTaxNumber", "Steuernummer"}, {"peUStId", "USt-IdNr."}, {"peRegister", "Handelsregister"}};
    const std::pair<const char*, const char*> person[] = {
        {"peCompany", "Firma"},   {"peName", "Name"},         {"pePrename", "Vorname"},   {"peStreet", "Straße"},
        {"pePostalcode", "PLZ"},  {"peCity", "Ort"},          {"peMobile", "Mobil"},      {"peTelephone", "Telefon"},
        {"peTelefax", "Telefax"}, {"peMail", "E-Mail"},       {"peWebsite", "Webseite"}};
    // Row is the next free grid row. The company heading takes row 0, its three fields rows 1 to 3
    // and the person heading row 4, so the person fields start at row 5.
    int row = 0;
    form->addWidget(Text("<b>Firma:</b>"), row++, 0, 1, 4);
    for (const auto& [name, label] : company) {
        form->addWidget(Text(label), row, 0);
        form->addWidget(Edit(name), row++, 1, 1, 3);
    }
    form->addWidget(Text("<b>Person:</b>"), row++, 0, 1, 4);
    // Two fields share a row, each taking a label and an edit column. Entry 7, "Telefon", lands in
    // row 5 + 3 = 8 with its label in column 2 and its edit in column 3; the eleventh entry stands
    // alone in row 10.
    for (size_t i = 0; i < std::size(person); ++i) {
        form->addWidget(Text(person[i].second), row + int(i / 2), int(i % 2) * 2);
        form->addWidget(Edit(person[i].first), row + int(i / 2), int(i % 2) * 2 + 1);
    }
    auto* scroll = new QScrollArea;
    scroll->setWidget(data);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* personal = new QVBoxLayout;
    personal->addWidget(scroll);
    return Group("grpPersonal", QStringLiteral("Persönliche Daten"), personal);
}

QWidget* TReportingSettingsPage::BuildPicture(bool ASignature)
{
    const TPictureNames& names = Pictures[ASignature];
    auto* layout = new QGridLayout;
    layout->addWidget(Check(names.Check, names.Caption), 0, 0, 1, 3);
    layout->addWidget(Text(names.Label, names.LabelName), 1, 0);
    // Kept because ShowPicture reads the path from this field, and choosing, clearing and saving a
    // signature write it there.
    FFile[ASignature] = ReadOnly(Edit(names.Edit, false));
    layout->addWidget(FFile[ASignature], 1, 1);
    layout->addWidget(Clicked(Tool(names.Button, "Datei wählen", QStyle::SP_DirOpenIcon), this,
                              [this, ASignature] { ChoosePicture(ASignature); }),
                      1, 2);
    auto* image = Named<QLabel>(names.Image);
    // ShowPicture scales into this size, keeping the proportions: a 1200 x 300 picture becomes 120
    // x 30, a square one 60 x 60.
    image->setFixedSize(120, 60);
    image->setFrameShape(QFrame::StyledPanel);
    image->setAlignment(Qt::AlignCenter);
    FImage[ASignature] = image;
    layout->addWidget(image, 0, 3, 2, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(Clicked(Tool(names.Delete, "Bild entfernen", QStyle::SP_TrashIcon), this,
                               [this, ASignature] { ClearPicture(ASignature); }));
    buttons->addWidget(Clicked(Tool(names.Preview, "Bildvorschau anzeigen", QStyle::SP_FileDialogContentsView), this,
                               [this, ASignature] { PreviewPicture(ASignature); }));
    if (ASignature)
        buttons->addWidget(Clicked(Tool("sbCreateSignature", "Unterschrift zeichnen", QStyle::SP_FileDialogNewFolder), this,
                                   [this] { DrawSignature(); }));
    layout->addLayout(buttons, 0, 4, 2, 1);
    layout->setColumnStretch(1, 1);
    return Group(names.Group, QString::fromUtf8(names.Title), layout);
}

void TReportingSettingsPage::Load(const TProperties& AProperties)
{
    // The base class has to fill the path fields first, as ShowPicture reads them.
    TSettingsPage::Load(AProperties);
    ShowPicture(false);
    ShowPicture(true);
}

void TReportingSettingsPage::ShowPicture(bool ASignature)
{
    const QString file = FFile[ASignature]->text();
    QLabel* image = FImage[ASignature];
    // An empty path, a missing file and a file that can't be decoded all end as a null pixmap,
    // which clears the thumbnail.
    const QPixmap picture = QFileInfo::exists(file) ? QPixmap(file) : QPixmap();
    // The unscaled picture is stored beside the thumbnail so that the preview need not enlarge the
    // small one.
    image->setProperty("picture", picture);
    image->setPixmap(picture.isNull() ? picture : picture.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TReportingSettingsPage::ChoosePicture(bool ASignature)
{
    const QString file = TDialogService::OpenFile(window(), QStringLiteral("Bilddateien (*.jpg)"),
                                                  QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    if (file.isEmpty())
        return;
    // Only the path is taken over; the picture is not copied, so it disappears from the page if
    // the user later moves or deletes the file.
    FFile[ASignature]->setText(file);
    ShowPicture(ASignature);
}

void TReportingSettingsPage::ClearPicture(bool ASignature)
{
    // Empties the field only; the file itself stays on disk.
    FFile[ASignature]->clear();
    ShowPicture(ASignature);
}

void TReportingSettingsPage::PreviewPicture(bool ASignature)
{
    // Logo and signature share this lightbox and its frame, so the bitmap is set anew on each
    // call, also when the frame already exists.
    auto* frame = dynamic_cast<TPicturePreviewFrame*>(fsLightbox->Frame());
    if (!frame) {
        frame = new TPicturePreviewFrame;
        frame->OnCancel = [lightbox = fsLightbox] { lightbox->hide(); };
    }
    frame->SetBitmap(FImage[ASignature]->property("picture").value<QPixmap>());
    fsLightbox->ShowFrame(frame);
}

void TReportingSettingsPage::DrawSignature()
{
    QWidget* frame = fsLightboxSignature->Frame();
    // A frame the lightbox already holds is shown again instead of being replaced by a new one.
    fsLightboxSignature->ShowFrame(frame ? frame : new TSignatureCreateFrame);
}

void TReportingSettingsPage::SaveSignature()
{
    const auto* frame = dynamic_cast<TSignatureCreateFrame*>(fsLightboxSignature->Frame());
    // The name is fixed, so a new signature overwrites the previous file at once, without waiting
    // for the settings to be saved. On failure the path field keeps its value.
    const QString file = QDir(TMiscUtils::GetQORFilesDir()).filePath(QStringLiteral("signature.png"));
    if (!frame || !frame->Signature().save(file, "PNG")) {
        TDialogService::MessageDlg(window(), TMsgDlgType::mtError, QStringLiteral("Ihre Unterschrift konnte nicht gespeichert werden!"));
        return;
    }
    FFile[true]->setText(file);
    // Needed even if the field already held this path, since the file behind it has new content.
    ShowPicture(true);
}
