/*
 * Builds three stacked pages once, fills the location page from the settings and then lets the
 * button handlers move forward through them. The choice is gathered in fDataResult, which starts
 * with Ok false, so closing by the title bar counts as a refusal; closeEvent is the place that
 * hands it to the callback. Locating runs in two stages: a sensor gets a fixed time to find a
 * position, and if it has no postal code, the geocoding service is asked for one. StopLocation
 * ends the first stage and may be called at any time.
 */
#include "QOR.OSX.GUI.Forms.SelectPLZ.h"

#include "QOR.GUI.Accessibility.h"
#include "QOR.Data.Properties.h"
#include "QOR.Defines.Data.DetailPage.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.RichText.h"
#include "QOR.OSX.GUI.Forms.GetLocation.h"
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"
#include "QOR.Platform.Format.h"
#include "QOR.Utils.Misc.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QVBoxLayout>

using qorprops::Named;

namespace {

// The welcome and changes pages keep 425; the location page takes 455 for Germany and 475 for
// another country, whose block has more rows.
constexpr int ClientWidth = 450, StartHeight = 425, GermanyHeight = 455, AbroadHeight = 475;

// A template that cannot be opened gives an empty text, so its page appears without content
// instead of failing.
QString ReadTemplate(const QString& AName)
{
    QFile file(QDir(GetTemplatesDir()).filePath(AName));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The logo in the two sizes the texts use: image 0 large, image 1 small.
QImage Logo(int AIndex)
{
    const QImage logo(TMiscUtils::GetResourcesDir() + QStringLiteral("app.png"));
    const int side = AIndex == 0 ? 96 : 40;
    // A missing file is passed on as a null image, because scaling one only prints a warning. The
    // side is a bounding box: a logo of 200 x 100 becomes 96 x 48 for image 0.
    return logo.isNull() ? logo : logo.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QLabel* Label(const QString& AText, QWidget* AParent)
{
    auto* label = new QLabel(AText, AParent);
    label->setWordWrap(true);
    return label;
}

// The field labels of both layouts in one column.
QLabel* FieldLabel(const QString& AText)
{
    auto* label = new QLabel(AText);
    // Each form layout sizes its label column by itself, so an equal fixed width is what lines up
    // the country row with the block below it.
    label->setFixedWidth(120);
    return label;
}

// AWidget at its own width, at the left of its cell.
QHBoxLayout* LeftAligned(QWidget* AWidget)
{
    auto* row = new QHBoxLayout;
    row->addWidget(AWidget);
    row->addStretch(1);
    return row;
}

}  // namespace

TSelectPLZ::TSelectPLZ(const TProperties& ASettings, TSelectPLZParts AParts)
    : QWidget(nullptr, Qt::Dialog), FParts(std::move(AParts))
{
    setObjectName(QStringLiteral("SelectPLZ"));
    // Closing also frees the window, so the pointer that DoSelect returned must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("QOR Plus - Kelvora"));
    setFixedSize(ClientWidth, StartHeight);
    // Filled in here so that the later searches can use Geocoding without a null check.
    if (!FParts.Geocoding)
        FParts.Geocoding = std::make_shared<TQORGoogleMapsGeolocation>();

    tcMain = Named<QStackedWidget>("tcMain");
    tcMain->setParent(this);
    // All pages must exist before Prefill runs, because selecting a country there fires
    // cboLocationCountryChange, which reads the stack, both country blocks and the fields.
    tcMain->addWidget(BuildStart());
    tcMain->addWidget(BuildChanges());
    tcMain->addWidget(BuildSelectPLZ());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tcMain);

    // Single shot: the sensor gets five seconds, then its values are read once.
    tmrWaitForLocation.setInterval(5000);
    tmrWaitForLocation.setSingleShot(true);
    connect(&tmrWaitForLocation, &QTimer::timeout, this, [this] { tmrWaitForLocationTimer(); });

    FShowSettingsTab = false;
    Prefill(ASettings);
    // For a user in Germany the index stays 0 and emits no signal; without this call both country
    // blocks would stay visible. It also enables the OK button for prefilled coordinates.
    cboLocationCountryChange();
    tcMain->setCurrentWidget(tsStart);
    setFixedSize(ClientWidth, StartHeight);
    qor::MakeAccessible(this);
}

TSelectPLZ::~TSelectPLZ()
{
    // Covers a window destroyed without a close event; after a normal close there is nothing left
    // to stop.
    StopLocation();
}

TSelectPLZ* TSelectPLZ::DoSelect(bool AShowSettingsTab, TSelectPLZSelectResult ACallback, const TProperties& ASettings,
                                 TSelectPLZParts AParts)
{
    auto* window = new TSelectPLZ(ASettings, std::move(AParts));
    window->FShowSettingsTab = AShowSettingsTab;
    // Flag and callback are set before the window shows, since the handlers read them as soon as
    // the user can click.
    window->FCallback = std::move(ACallback);
    // The fixed size is already known before showing. On a free area of 1440 x 900 at the origin
    // the centres are (719, 449) and (224, 212), so the window goes to (495, 237).
    if (const QScreen* screen = window->screen())
        window->move(screen->availableGeometry().center() - window->rect().center());
    window->show();
    return window;
}

// --- building --------------------------------------------------------------------

QTextBrowser* TSelectPLZ::RichText(const char* AName, const QString& ATemplate)
{
    auto* text = Named<QTextBrowser>(AName);
    text->setFrameShape(QFrame::NoFrame);
    // Keeps the browser from following a link itself, which would replace the page's text; it
    // still emits anchorClicked, which the handler below uses.
    text->setOpenLinks(false);
    text->setStyleSheet(QStringLiteral("QTextBrowser { background: transparent; }"));
    text->viewport()->setAutoFillBackground(false);
    // Readable on the light and the dark background alike.
    text->document()->setDefaultStyleSheet(QStringLiteral("a { color: #5CA3D5; }"));
    // The images must be registered before setHtml so that image:0 and image:1 are found when the
    // text is built.
    for (int i = 0; i < 2; ++i)
        text->document()->addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("image:%1").arg(i)), Logo(i));
    text->setHtml(RichTextToQt(ATemplate));
    connect(text, &QTextBrowser::anchorClicked, this, [this](const QUrl& AUrl) { dzhtmlStartLinkClick(AUrl.toString()); });
    return text;
}

// Creates the button and stores it in the caller's member through the reference, so the caller can
// connect it only after this returns.
QWidget* TSelectPLZ::BuildPage(QTextBrowser* AText, QPushButton*& AButton, const char* AButtonName)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->addWidget(AText, 1);
    AButton = qorprops::Push(AButtonName, "Weiter");
    AButton->setDefault(true);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(AButton);
    layout->addLayout(row);
    return page;
}

QWidget* TSelectPLZ::BuildStart()
{
    QString welcome = ReadTemplate(QStringLiteral("welcome_html.de.txt"));
    // Filled in before the conversion, so the version passes through it like the rest of the
    // template.
    welcome.replace(QLatin1String("{!VERSION!}"), TMiscUtils::GetVersion());
    dzhtmlStart = RichText("dzhtmlStart", welcome);
    tsStart = BuildPage(dzhtmlStart, cmdStartNext, "cmdStartNext");
    tsStart->setObjectName(QStringLiteral("tsStart"));
    connect(cmdStartNext, &QPushButton::clicked, this, [this] { cmdStartNextClick(); });
    return tsStart;
}

QWidget* TSelectPLZ::BuildChanges()
{
    dzhtmlChanges = RichText("dzhtmlChanges", ReadTemplate(QStringLiteral("changes_html.de.txt")));
    tsChanges = BuildPage(dzhtmlChanges, cmdChangesNext, "cmdChangesNext");
    tsChanges->setObjectName(QStringLiteral("tsChanges"));
    connect(cmdChangesNext, &QPushButton::clicked, this, [this] { cmdChangesNextClick(); });
    return tsChanges;
}

QWidget* TSelectPLZ::BuildSelectPLZ()
{
    tsSelectPLZ = Named<QWidget>("tsSelectPLZ");
    dzhtmlSelectPLZ = RichText("dzhtmlSelectPLZ", ReadTemplate(QStringLiteral("selectzip_html.de.txt")));
    // The heading shows whole, without a scroll bar.
    dzhtmlSelectPLZ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The height depends on where the lines wrap, so the width comes first: 450 less the two side
    // margins of 16 leaves 418. The height measured at that width, plus 4 pixels, becomes the
    // minimum.
    dzhtmlSelectPLZ->document()->setTextWidth(ClientWidth - 32);
    dzhtmlSelectPLZ->setMinimumHeight(int(dzhtmlSelectPLZ->document()->size().height()) + 4);
    auto* heading = Label(QStringLiteral("Bitte wählen Sie Ihren Standort:"), tsSelectPLZ);
    heading->setStyleSheet(QStringLiteral("font-weight: bold;"));

    cboLocationCountry = qorprops::Combo("cboLocationCountry", {QStringLiteral("Deutschland"), QStringLiteral("Anderes Land")});
    auto* countryRow = new QFormLayout;
    countryRow->addRow(FieldLabel(QStringLiteral("Land:")), cboLocationCountry);

    pLocationSelect1 = Named<QWidget>("pLocationSelect1");
    auto* germany = new QFormLayout(pLocationSelect1);
    germany->setContentsMargins(0, 0, 0, 0);
    txtLocationPLZ = qorprops::Edit("txtLocationPLZ");
    // Filters typing only, not setText. A text such as 12.345 gets through here and is turned down
    // by the five-digit check in pCMDOkClick.
    txtLocationPLZ->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), txtLocationPLZ));
    germany->addRow(FieldLabel(QStringLiteral("Ihre Postleitzahl:")), txtLocationPLZ);
    sbGetLocation = qorprops::Push("sbGetLocation", "Automatisch ermitteln");
    aniZIP = Named<QProgressBar>("aniZIP");
    // An empty range makes the bar a moving busy indicator without a percentage.
    aniZIP->setRange(0, 0);
    aniZIP->setTextVisible(false);
    aniZIP->setFixedSize(60, 12);
    aniZIP->hide();
    auto* locate = new QHBoxLayout;
    locate->addWidget(sbGetLocation);
    locate->addWidget(aniZIP);
    locate->addStretch(1);
    germany->addRow(FieldLabel(QString()), locate);

    pLocationSelect2 = Named<QWidget>("pLocationSelect2");
    auto* abroad = new QFormLayout(pLocationSelect2);
    abroad->setContentsMargins(0, 0, 0, 0);
    abroad->addRow(Label(QStringLiteral("Ihre Standort Koordinaten:"), pLocationSelect2));
    txtLocationLat = qorprops::ReadOnly(qorprops::Edit("txtLocationLat"));
    txtLocationLon = qorprops::ReadOnly(qorprops::Edit("txtLocationLon"));
    abroad->addRow(FieldLabel(QStringLiteral("Latitude:")), txtLocationLat);
    abroad->addRow(FieldLabel(QStringLiteral("Longitude:")), txtLocationLon);
    cmdLocationGetLatLon = qorprops::Push("cmdLocationGetLatLon", "Koordinaten ermitteln");
    abroad->addRow(FieldLabel(QString()), LeftAligned(cmdLocationGetLatLon));

    pLocationSelect = Named<QWidget>("pLocationSelect");
    auto* select = new QVBoxLayout(pLocationSelect);
    select->setContentsMargins(0, 4, 0, 0);
    select->addLayout(countryRow);
    select->addWidget(pLocationSelect1);
    select->addWidget(pLocationSelect2);

    pCMDAbort = qorprops::Push("pCMDAbort", "Abbrechen");
    pCMDAbort->hide();
    pCMDOk = qorprops::Push("pCMDOk", "Starten");
    pCMDOk->setDefault(true);
    pCMDOk->setEnabled(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(pCMDAbort);
    buttons->addWidget(pCMDOk);

    auto* layout = new QVBoxLayout(tsSelectPLZ);
    layout->setContentsMargins(16, 16, 16, 14);
    // The form stays above the buttons; the text takes what is left.
    layout->addWidget(dzhtmlSelectPLZ, 1);
    layout->addWidget(heading);
    layout->addWidget(Label(QStringLiteral("(Dieser wird für die Entferungsanzeige benötigt.)"), tsSelectPLZ));
    layout->addWidget(pLocationSelect);
    layout->addLayout(buttons);

    connect(cboLocationCountry, &QComboBox::currentIndexChanged, this, [this] { cboLocationCountryChange(); });
    // textChanged also fires for setText, so a postal code from the settings or from locating
    // enables the button just like a typed one.
    connect(txtLocationPLZ, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
    // The window is a plain QWidget, where a default button does not react to Return as it would
    // in a QDialog. The field forwards the key itself, under the same condition as a click.
    connect(txtLocationPLZ, &QLineEdit::returnPressed, this, [this] {
        if (pCMDOk->isEnabled())
            pCMDOkClick();
    });
    connect(sbGetLocation, &QPushButton::clicked, this, [this] { sbGetLocationClick(); });
    connect(cmdLocationGetLatLon, &QPushButton::clicked, this, [this] { cmdLocationGetLatLonClick(); });
    connect(pCMDOk, &QPushButton::clicked, this, [this] { pCMDOkClick(); });
    connect(pCMDAbort, &QPushButton::clicked, this, [this] { pCMDAbortClick(); });
    return tsSelectPLZ;
}

void TSelectPLZ::Prefill(const TProperties& ASettings)
{
    // The coordinate fields have no change signal connected, so filling them does not update the
    // OK button; the constructor's call after Prefill does that.
    if (!ASettings.UserIsInDE && !ASettings.UserSLat.isEmpty()) {
        cboLocationCountry->setCurrentIndex(1);
        txtLocationLat->setText(ASettings.UserSLat);
        txtLocationLon->setText(ASettings.UserSLon);
    } else if (ASettings.UserIsInDE && !ASettings.UserZIP.isEmpty()) {
        txtLocationPLZ->setText(ASettings.UserZIP);
    }
}

// --- paging and the country -------------------------------------------------------

void TSelectPLZ::cmdStartNextClick()
{
    // Without the location page the changes page is the last one, so its button gets the final
    // caption. This waits for the click because DoSelect sets the flag only after construction.
    if (!FShowSettingsTab)
        cmdChangesNext->setText(QStringLiteral("Starten"));
    tcMain->setCurrentWidget(tsChanges);
}

void TSelectPLZ::cmdChangesNextClick()
{
    // Ends with Ok but without a location: the text fields stay empty and UserIsInDE keeps its
    // initial false, so the callback must not read a country from this answer.
    if (!FShowSettingsTab) {
        fDataResult.Ok = true;
        close();
        return;
    }
    tcMain->setCurrentWidget(tsSelectPLZ);
    // Must follow the page switch, because the height is adapted only while the location page is
    // current.
    cboLocationCountryChange();
}

bool TSelectPLZ::Germany() const
{
    // Relies on the order of the combo box entries, with Deutschland first.
    return cboLocationCountry->currentIndex() == 0;
}

void TSelectPLZ::cboLocationCountryChange()
{
    pLocationSelect1->setVisible(Germany());
    pLocationSelect2->setVisible(!Germany());
    // The guard keeps the first two pages at their own height although Prefill may already have
    // changed the country.
    if (tcMain->currentWidget() == tsSelectPLZ)
        setFixedSize(ClientWidth, Germany() ? GermanyHeight : AbroadHeight);
    UpdateOk();
}

void TSelectPLZ::UpdateOk()
{
    // Another country needs both coordinates, which only the search gives.
    pCMDOk->setEnabled(Germany() ? !txtLocationPLZ->text().isEmpty()
                                 : !txtLocationLat->text().isEmpty() && !txtLocationLon->text().isEmpty());
}

// --- locating ----------------------------------------------------------------------

void TSelectPLZ::ShowBusy(bool ABusy)
{
    aniZIP->setVisible(ABusy);
    aniZIP->setEnabled(ABusy);
    // Stays disabled until a postal code is there or the geocoding has answered, so a second click
    // cannot start another search in between.
    sbGetLocation->setEnabled(!ABusy);
    pCMDAbort->setEnabled(!ABusy);
}

// Works with or without a running search. It leaves the busy display alone, since the timer
// handler stops the sensor while the geocoding still has to answer.
void TSelectPLZ::StopLocation()
{
    tmrWaitForLocation.stop();
    if (FLocationSensor)
        FLocationSensor->Stop();
    FLocationSensor.reset();
}

void TSelectPLZ::sbGetLocationClick()
{
    StopLocation();
    // A missing factory and a factory that returns no sensor end in the same message.
    FLocationSensor = FParts.LocationSensors ? FParts.LocationSensors() : nullptr;
    if (!FLocationSensor) {
        TDialogService::MessageDlg(this, TMsgDlgType::mtInformation, QStringLiteral("Ihr Standort konnte nicht ermittelt werden."));
        return;
    }
    FLocationSensor->Start();
    if (!FLocationSensor->Authorized()) {
        // The sensor is released before the message opens, so it does not keep running while the
        // user reads.
        StopLocation();
        TDialogService::MessageDlg(this, TMsgDlgType::mtInformation,
                                   QStringLiteral("Ihr Standort konnte nicht ermittelt werden. Bitte erlauben Sie die "
                                                  "Ermittlung in den macOS Systemeinstellungen."));
        return;
    }
    ShowBusy(true);
    // The sensor is not read before the timer fires, even if it has a position sooner.
    tmrWaitForLocation.start();
}

void TSelectPLZ::tmrWaitForLocationTimer()
{
    tmrWaitForLocation.stop();
    if (!FLocationSensor)
        return;
    // The values are copied first because StopLocation destroys the sensor.
    const double lat = FLocationSensor->Latitude();
    const double lon = FLocationSensor->Longitude();
    const QString code = FLocationSensor->PostalCode();
    StopLocation();
    // A postal code from the sensor itself saves the geocoding request.
    if (!code.isEmpty()) {
        txtLocationPLZ->setText(code);
        ShowBusy(false);
        return;
    }
    // The window is the answer's context: a closed window gets none.
    FParts.Geocoding->GetFromLatLon(lat, lon, 0, this, [this](bool ASuccess, const QString& AData) {
        ShowBusy(false);
        // An empty answer and the text -1 count as failures even when the call reports success.
        if (!ASuccess || AData.isEmpty() || AData == QLatin1String("-1")) {
            TDialogService::MessageDlg(this, TMsgDlgType::mtWarning, QStringLiteral("Standort konnte nicht ermittelt werden."));
            return;
        }
        if (const QString found = GeoFirstPostalCode(AData); !found.isEmpty())
            txtLocationPLZ->setText(found);
    });
}

void TSelectPLZ::cmdLocationGetLatLonClick()
{
    double lat = 0, lon = 0;
    const bool found = FParts.AddressSearch ? FParts.AddressSearch(lat, lon)
                                            : TfrGetLocation::Search(nullptr, true, FParts.Geocoding, this, lat, lon);
    // A cancelled search keeps the coordinates found earlier.
    if (!found)
        return;
    // Written with a decimal comma, so 48.137 shows as 48,137; the result carries this text on
    // unchanged.
    txtLocationLat->setText(qor::FloatToStr(lat, GermanFormatSettings));
    txtLocationLon->setText(qor::FloatToStr(lon, GermanFormatSettings));
    UpdateOk();
}

// --- finishing ---------------------------------------------------------------------

void TSelectPLZ::pCMDOkClick()
{
    // Exactly five digits: 01067 passes, 1067 does not. The code stays text throughout, which
    // preserves a leading zero.
    static const QRegularExpression postalCode(QStringLiteral("^\\d{5}$"));
    if (Germany() && !postalCode.match(txtLocationPLZ->text()).hasMatch()) {
        TDialogService::MessageDlg(this, TMsgDlgType::mtWarning,
                                   QStringLiteral("Die eingegebene Postleitzahl hat kein gültiges Format."));
        return;
    }
    // The disabled button already prevents this, but the method is public and can be called
    // directly.
    if (!Germany() && (txtLocationLat->text().isEmpty() || txtLocationLon->text().isEmpty()))
        return;
    // Must be set before close, which delivers it. Fields of both countries are passed on, so a
    // postal code typed before switching the country is still in UserZIP; UserIsInDE tells which
    // values count.
    fDataResult = {true, Germany(), txtLocationPLZ->text(), txtLocationLat->text(), txtLocationLon->text()};
    close();
}

void TSelectPLZ::pCMDAbortClick()
{
    fDataResult = {false, false, {}, {}, {}};
    close();
}

bool TSelectPLZ::dzhtmlStartLinkClick(const QString& ATarget)
{
    // Serves the links of all three pages, as RichText connects each text to it. An empty URL ends
    // here without a call to OpenURL.
    const QString url = RichTextLinkURL(ATarget);
    return !url.isEmpty() && TMiscUtils::OpenURL(url);
}

void TSelectPLZ::closeEvent(QCloseEvent* AEvent)
{
    // The flag is set before the callback runs, so a second close event, even one caused by the
    // callback, neither reports again nor repeats the clean-up. The new install is marked as
    // finished whatever the answer was.
    if (!FClosed) {
        FClosed = true;
        StopLocation();
        TMiscUtils::SetNewInstallFinished();
        if (FCallback)
            FCallback(fDataResult);
    }
    QWidget::closeEvent(AEvent);
}
