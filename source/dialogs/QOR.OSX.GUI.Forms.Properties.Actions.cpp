// The settings window's actions: location, login delay, file choosers,
// report pictures and the signature, and the tools.

#include "QOR.OSX.GUI.Forms.Properties.h"

#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Properties.Tools.h"
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"
#include "QOR.OSX.GUI.Frames.PicturePreview.h"
#include "QOR.Platform.Desktop.h"
#include "QOR.Utils.Misc.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardPaths>

// Handles clicks by reading and writing widgets looked up by object name; the lookups are used
// unchecked, so each name and type must match a child of this window. Finding the postal code
// takes three steps: a click starts a sensor and a timer, the timer's end reads the coordinates
// and releases the sensor, and a geocoding reply fills the field. Chosen files only put their path
// in a line edit, and report pictures are then reloaded through LoadPicture. Entries in FParts may
// be unset, and the handlers then report failure or do nothing.
void TfrProperties::sbGetLocationClick()
{
    FLocationSensor = FParts.LocationSensors ? FParts.LocationSensors() : nullptr;
    if (!FLocationSensor) {
        TDialogService::MessageDlg(this, TMsgDlgType::mtInformation, QStringLiteral("Ihr Standort konnte nicht ermittelt werden."));
        return;
    }
    FLocationSensor->Start();
    findChild<QWidget*>(QStringLiteral("aniZIP"))->show();
    findChild<QWidget*>(QStringLiteral("sbGetLocation"))->setEnabled(false);
    tmrWaitForLocation.start();
}

// Can be called with no sensor held. The sensor is stopped before it is released, so a reading
// needed from it must be taken first.
void TfrProperties::StopLocation()
{
    if (FLocationSensor)
        FLocationSensor->Stop();
    FLocationSensor.reset();
}

void TfrProperties::tmrWaitForLocationTimer()
{
    // Stopping the timer here gives one reading per click, even if the timer is a repeating one.
    tmrWaitForLocation.stop();
    const double lat = FLocationSensor ? FLocationSensor->Latitude() : 0;
    const double lon = FLocationSensor ? FLocationSensor->Longitude() : 0;
    StopLocation();
    // Shared ending for the missing geocoder and for its reply. It brings the controls back before
    // looking at the result, so the button works again after a failure too. It may run after this
    // method has returned, so it captures no locals.
    const auto answered = [this](bool ASuccess, const QString& AData) {
        findChild<QWidget*>(QStringLiteral("aniZIP"))->hide();
        findChild<QWidget*>(QStringLiteral("sbGetLocation"))->setEnabled(true);
        if (!ASuccess) {
            TDialogService::MessageDlg(this, TMsgDlgType::mtWarning, QStringLiteral("Standort konnte nicht ermittelt werden."));
            return;
        }
        // A reply without a postal code leaves the field as it was, with no message.
        const QString code = GeoFirstPostalCode(AData);
        if (!code.isEmpty())
            findChild<QLineEdit*>(QStringLiteral("txtLocationPLZ"))->setText(code);
    };
    if (!FParts.Geocoding)
        return answered(false, QString());
    FParts.Geocoding->GetFromLatLon(lat, lon, 0, this, answered);
}

void TfrProperties::cmdLocationGetLatLonClick()
{
    double lat = 0, lon = 0;
    if (!FParts.AddressSearch || !FParts.AddressSearch(this, lat, lon))
        return;
    // The text follows GermanFormatSettings, not the user's locale, so code reading these fields
    // must parse with the same settings.
    findChild<QLineEdit*>(QStringLiteral("txtLocationLat"))->setText(qor::FloatToStr(lat, GermanFormatSettings));
    findChild<QLineEdit*>(QStringLiteral("txtLocationLon"))->setText(qor::FloatToStr(lon, GermanFormatSettings));
}

void TfrProperties::pcmdAutoMoreClick()
{
    // Reloading from fAutoLoginData at each opening drops edits from an earlier popup that was
    // closed without OK.
    findChild<QCheckBox*>(QStringLiteral("pchkEnableTimer"))->setChecked(fAutoLoginData.TimerEnabled);
    findChild<QSpinBox*>(QStringLiteral("pseTimer"))->setValue(fAutoLoginData.TimerTime);
    auto* button = findChild<QWidget*>(QStringLiteral("pcmdAutoMore"));
    // The point (0, height) is the button's lower left corner. For a 24 pixel high button at
    // screen position (400, 300), the popup opens at (400, 324).
    popAutoLoginExt->move(button->mapToGlobal(QPoint(0, button->height())));
    popAutoLoginExt->show();
}

void TfrProperties::sbAdvancedOkClick()
{
    // Kept in memory only; nothing is stored here.
    fAutoLoginData.TimerEnabled = findChild<QCheckBox*>(QStringLiteral("pchkEnableTimer"))->isChecked();
    fAutoLoginData.TimerTime = findChild<QSpinBox*>(QStringLiteral("pseTimer"))->value();
    popAutoLoginExt->hide();
}

void TfrProperties::cmdUserSoundFileClick()
{
    const QString file = TDialogService::OpenFile(this, QStringLiteral("MP3 (*.mp3)"),
                                                  QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    if (!file.isEmpty() && QFileInfo(file).isFile())
        findChild<QLineEdit*>(QStringLiteral("peUserSoundFile"))->setText(file);
}

void TfrProperties::peElseCallAppClick()
{
    const QString app = TDialogService::OpenFile(this, QStringLiteral("Apps (*.app)"), TMiscUtils::GetAppsDirectory());
    // An .app bundle is a directory on macOS, so isDir is the right test here, where isFile would
    // reject every application.
    if (!app.isEmpty() && QFileInfo(app).isDir())
        findChild<QLineEdit*>(QStringLiteral("peElseCallApp"))->setText(app);
}

void TfrProperties::ChooseReportPicture(bool ASignature)
{
    const QString file = TDialogService::OpenFile(this, QStringLiteral("Bilddateien (*.jpg)"),
                                                  QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    if (file.isEmpty())
        return;
    // The path is set first because LoadPicture is told only which of the two pictures to load.
    findChild<QLineEdit*>(QLatin1String(ASignature ? "peSignFile" : "peLogoFile"))->setText(file);
    LoadPicture(ASignature);
}

void TfrProperties::ClearReportPicture(bool ASignature)
{
    findChild<QLineEdit*>(QLatin1String(ASignature ? "peSignFile" : "peLogoFile"))->clear();
    LoadPicture(ASignature);
}

void TfrProperties::PreviewReportPicture(bool ASignature)
{
    // The cast gives null both for an empty lightbox and for a frame of another type; either way a
    // new preview is made. Otherwise the existing one is reused with a new bitmap.
    auto* frame = dynamic_cast<TPicturePreviewFrame*>(fsLightbox->Frame());
    if (!frame) {
        frame = new TPicturePreviewFrame;
        frame->OnCancel = [lightbox = fsLightbox] { lightbox->hide(); };
    }
    const QLabel* image = findChild<QLabel*>(QLatin1String(ASignature ? "imgRSignFile" : "imgRLogoFile"));
    // The pixmap comes from the label's "picture" property. If that is unset, value returns a null
    // pixmap.
    frame->SetBitmap(image->property("picture").value<QPixmap>());
    fsLightbox->ShowFrame(frame);
}

void TfrProperties::Image13Click()
{
    QWidget* frame = fsLightboxSignature->Frame();
    fsLightboxSignature->ShowFrame(frame ? frame : new TSignatureCreateFrame);
}

void TfrProperties::SaveSignature()
{
    const auto* frame = dynamic_cast<TSignatureCreateFrame*>(fsLightboxSignature->Frame());
    // The name is fixed, so each saved signature overwrites the previous one.
    const QString file = QDir(TMiscUtils::GetQORFilesDir()).filePath(QStringLiteral("signature.png"));
    if (!frame || !frame->Signature().save(file, "PNG")) {
        TDialogService::MessageDlg(this, TMsgDlgType::mtError, QStringLiteral("Ihre Unterschrift konnte nicht gespeichert werden!"));
        return;
    }
    // Reached only once the file is written, so a failed save keeps the former path and picture.
    findChild<QLineEdit*>(QStringLiteral("peSignFile"))->setText(file);
    LoadPicture(true);
}

void TfrProperties::Button1Click()
{
    qor::OpenFolder(TMiscUtils::GetSpecialFolder());
}

void TfrProperties::Button2Click()
{
    if (TDialogService::MessageDlg(this, TMsgDlgType::mtConfirmation,
                                   QStringLiteral("Soll der Programmcache gelöscht werden? Damit werden Sie automatisch bei allen "
                                                  "Browserinstanzen des Programms ausgeloggt."),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        == QMessageBox::Yes)
        TPropertiesTools::DeleteBrowserCache();
}

void TfrProperties::Button3Click()
{
    const QString target = TDialogService::SaveFile(this, QStringLiteral("QOR DB Backup (*.qorbackup)"),
                                                    QDir::home().filePath(QStringLiteral("DB.qorbackup")));
    if (target.isEmpty())
        return;
    // The copy runs beside the window, which stays responsive; its sheet
    // shows the progress and can cancel it.
    auto* sheet = new TDatabaseCopySheet(TMiscUtils::GetQORDBFile(), target, [this](bool AOk, const QString& AError) {
        if (AOk)
            TDialogService::MessageDlg(this, TMsgDlgType::mtInformation, QStringLiteral("Datenbank Backup wurde erzeugt."));
        else
            TDialogService::MessageDlg(this, TMsgDlgType::mtError, QStringLiteral("Es ist ein Fehler aufgetreten!\n") + AError);
    }, this);
    // show returns at once, so the result callback runs after this method has ended; it therefore
    // captures only the window.
    sheet->show();
}
