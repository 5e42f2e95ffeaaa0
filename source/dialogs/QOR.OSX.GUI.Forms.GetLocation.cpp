/*
 * Lets the user look up an address and hands back the coordinates of the one picked. Search sends
 * the typed text to the geocoding client, whose answer comes back in Answered and fills the tree.
 * The coordinates are kept as text in the tree's columns, and pcmdOkClick reads them back from the
 * current row into the result. The static functions run the window modally and copy that result
 * out before the window is deleted.
 */
#include "QOR.OSX.GUI.Forms.GetLocation.h"

#include "QOR.GUI.Accessibility.h"
#include "QOR.Defines.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Properties.Widgets.h"
#include "QOR.Platform.Format.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using qorprops::Named;

namespace {

// Shortest entry that is sent: "Berlin" with 6 characters is refused, "München" with 7 passes.
constexpr int MinAddressLength = 7;
constexpr int ColLat = 1, ColLon = 2;

// Both rows of an address carry its coordinates; the address row shows
// only its first column.
void AddAddress(QTreeWidget& AList, const TGeoAddress& AAddress)
{
    // Written with the same format settings that pcmdOkClick reads with; a different format on one
    // side would spoil the coordinates.
    const QString lat = qor::FloatToStr(AAddress.Lat, GermanFormatSettings);
    const QString lon = qor::FloatToStr(AAddress.Lon, GermanFormatSettings);
    auto* row = new QTreeWidgetItem(&AList, {AAddress.Address, lat, lon});
    row->setToolTip(0, AAddress.Address);
    // The child row makes the coordinates visible, as the spanned address row hides its own.
    // Having them in both means either row can be picked.
    new QTreeWidgetItem(row, {QString(), lat, lon});
    row->setFirstColumnSpanned(true);
}

}  // namespace

TfrGetLocation::TfrGetLocation(const TTranslationHandling* ATranslationHandling, bool AIsFromStart,
                               std::shared_ptr<const TQORGoogleMapsGeolocation> AGeocoding, QWidget* AParent)
    : QDialog(AParent),
      FIsFromStart(AIsFromStart),
      FTranslationHandling(ATranslationHandling),
      FGeocoding(AGeocoding ? std::move(AGeocoding) : std::make_shared<TQORGoogleMapsGeolocation>())
{
    setObjectName(QStringLiteral("frGetLocation"));
    setWindowTitle(QStringLiteral("QOR Plus - Standort Ermitteln"));
    setFixedSize(374, 331);
    // Replaces the default of 1000 ms from the class before a search can run.
    if (FIsFromStart)
        AnswerDelayMs = 0;

    txtLocation = qorprops::Edit("txtLocation");
    txtLocation->setPlaceholderText(QStringLiteral("Im Format: Strasse, PLZ, Ort"));
    txtLocation->setAccessibleName(QStringLiteral("Adresse"));  // no label beside it
    // Lets eventFilter see Return in the field before the dialog does.
    txtLocation->installEventFilter(this);
    EditButton1 = Named<QToolButton>("EditButton1");
    EditButton1->setText(QStringLiteral("Suchen"));
    auto* entry = new QHBoxLayout;
    entry->addWidget(txtLocation, 1);
    entry->addWidget(EditButton1);

    lvLocationResult = Named<QTreeWidget>("lvLocationResult");
    lvLocationResult->setHeaderLabels({QStringLiteral("Adresse"), QStringLiteral("Lat"), QStringLiteral("Lon")});
    lvLocationResult->header()->setStretchLastSection(false);
    lvLocationResult->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    lvLocationResult->setColumnWidth(ColLat, 72);
    lvLocationResult->setColumnWidth(ColLon, 72);
    aniMain = Named<QProgressBar>("aniMain");
    // A range of 0 to 0 makes the bar a busy indicator without a percentage.
    aniMain->setRange(0, 0);
    aniMain->setTextVisible(false);
    aniMain->setFixedHeight(10);
    aniMain->hide();
    auto* group = Named<QGroupBox>("grpResult");
    group->setTitle(QStringLiteral("Gefundene Adressen:"));
    auto* found = new QVBoxLayout(group);
    found->addWidget(lvLocationResult, 1);
    found->addWidget(aniMain);

    pcmdOk = qorprops::Push("pcmdOk", "Übernehmen");
    // Stays disabled until the tree has a selected row; see the selection handler below.
    pcmdOk->setEnabled(false);
    pcmdAbort = qorprops::Push("pcmdAbort", "Abbrechen");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(pcmdAbort);
    buttons->addWidget(pcmdOk);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Bitte geben Sie Ihren Standort ein:"), this));
    layout->addLayout(entry);
    layout->addWidget(group, 1);
    layout->addLayout(buttons);

    connect(EditButton1, &QToolButton::clicked, this, [this] { Search(); });
    connect(lvLocationResult, &QTreeWidget::itemSelectionChanged, this,
            [this] { pcmdOk->setEnabled(lvLocationResult->currentItem() && !lvLocationResult->selectedItems().isEmpty()); });
    connect(pcmdOk, &QPushButton::clicked, this, [this] { pcmdOkClick(); });
    connect(pcmdAbort, &QPushButton::clicked, this, &QDialog::reject);
    qor::MakeAccessible(this);
}

TLocationResult TfrGetLocation::ShowNormal(const TTranslationHandling* ATranslationHandling, bool AIsFromStart,
                                           std::shared_ptr<const TQORGoogleMapsGeolocation> AGeocoding, QWidget* AParent)
{
    // The pointer goes to the window, which falls back to a client of its own when it is empty.
    auto* window = new TfrGetLocation(ATranslationHandling, AIsFromStart, std::move(AGeocoding), AParent);
    const bool taken = window->exec() == QDialog::Accepted;
    // Copied before the delete, because Result() refers to a field of the window.
    const TLocationResult result = taken ? window->Result() : TLocationResult{};
    delete window;
    return result;
}

bool TfrGetLocation::Search(const TTranslationHandling* ATranslationHandling, bool AIsFromStart,
                            std::shared_ptr<const TQORGoogleMapsGeolocation> AGeocoding, QWidget* AParent,
                            double& ALat, double& ALon)
{
    const TLocationResult result = ShowNormal(ATranslationHandling, AIsFromStart, std::move(AGeocoding), AParent);
    // After a cancel ALat and ALon keep the caller's values, unlike ShowNormal, which gives 0 for
    // both.
    if (result.Ok) {
        ALat = result.Lat;
        ALon = result.Lon;
    }
    return result.Ok;
}

void TfrGetLocation::showEvent(QShowEvent* AEvent)
{
    // Done before the base class handles the event, and again each time the window is shown.
    if (FTranslationHandling)
        FTranslationHandling->TranslateForm(*this);
    QDialog::showEvent(AEvent);
}

bool TfrGetLocation::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == txtLocation && AEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(AEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Search();
            // Swallows the key; passed on, Return could also press one of the dialog's buttons and
            // close the window.
            return true;
        }
    }
    return QDialog::eventFilter(AObject, AEvent);
}

void TfrGetLocation::ShowBusy(bool ABusy)
{
    aniMain->setVisible(ABusy);
    aniMain->setEnabled(ABusy);
}

// Starts a search from the button or the Return key. It returns at once; the answer arrives later
// in Answered.
void TfrGetLocation::Search()
{
    const QString entry = txtLocation->text();
    if (entry.length() < MinAddressLength) {
        TDialogService::MessageDlg(this, TMsgDlgType::mtInformation, QStringLiteral("Bitte geben Sie eine korrekte Adresse ein."));
        return;
    }
    // The old addresses go before the new answer is there, so a failed search leaves an empty
    // list.
    lvLocationResult->clear();
    ShowBusy(true);
    // Only the last search's answer counts, and none reaches a closed window.
    const int search = ++FSearch;
    FGeocoding->GetFromAddress(entry, AnswerDelayMs, this, [this, search](bool ASuccess, const QString& AData) {
        if (search == FSearch)
            Answered(ASuccess, AData);
    });
}

// Takes the answer of the newest search. A failure ends the busy display and warns; a success with
// no address in it just leaves the list empty.
void TfrGetLocation::Answered(bool ASuccess, const QString& AData)
{
    if (!ASuccess) {
        ShowBusy(false);
        TDialogService::MessageDlg(this, TMsgDlgType::mtWarning,
                                   QStringLiteral("Die eingegebene Adresse scheint nicht korrekt zu sein."));
        return;
    }
    // Holds back repainting until all the rows are in.
    lvLocationResult->setUpdatesEnabled(false);
    for (const TGeoAddress& address : GeoAddresses(AData))
        AddAddress(*lvLocationResult, address);
    // The first hit is opened and made current, so the user can accept it without a click.
    if (QTreeWidgetItem* first = lvLocationResult->topLevelItem(0)) {
        first->setExpanded(true);
        lvLocationResult->setCurrentItem(first);
    }
    lvLocationResult->setUpdatesEnabled(true);
    ShowBusy(false);
}

// Also checks for a missing row itself, since it is public and can be called without the button
// being enabled.
void TfrGetLocation::pcmdOkClick()
{
    QTreeWidgetItem* row = lvLocationResult->currentItem();
    if (lvLocationResult->topLevelItemCount() == 0 || row == nullptr) {
        TDialogService::MessageDlg(this, TMsgDlgType::mtWarning, QStringLiteral("Sie haben keine korrekte Adresse gewählt."));
        return;
    }
    FDataResult.Ok = true;
    // A text that is not a number gives 0 rather than an error.
    FDataResult.Lat = qor::StrToFloatDef(row->text(ColLat), 0, GermanFormatSettings);
    FDataResult.Lon = qor::StrToFloatDef(row->text(ColLon), 0, GermanFormatSettings);
    // The result has to be complete by now, because accept ends the modal loop in ShowNormal.
    accept();
}
