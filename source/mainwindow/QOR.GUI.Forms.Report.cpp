/*
 * Runs the confirmation window, which shows either the preview or the edit panel, over a private
 * copy of one offer. Switching to the edit panel fills the widgets from the copy; switching back
 * checks the price, writes the widgets into the copy and repaints. Preview and printout each build
 * a fresh record from the copy, the buyer's settings, the date widget and the additional
 * agreements, so both show the last accepted state. The constructor has to create the tool bar and
 * the panel before anything that styles, toggles or fills them.
 */
#include "QOR.GUI.Forms.Report.h"

#include "QOR.Defines.Data.Helper.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.Hub.Services.h"
#include "QOR.OSX.GUI.Forms.WebTool.h"
#include "QOR.Platform.Clock.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QGraphicsView>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr double PreviewZoom = 0.73;

// The object name makes the widget findable by name. Without a parent it has no owner until a
// layout that belongs to a widget takes it in.
template <class W>
W* Named(const char* AName, QWidget* AParent = nullptr)
{
    auto* widget = new W(AParent);
    widget->setObjectName(QLatin1String(AName));
    return widget;
}

// With ALines of 0 the memo is free to grow; otherwise its height is fixed to that many lines. For
// 3 lines at a spacing of 16, a document margin of 4 and a frame of 1 that is 48 + 8 + 2 + 8 = 66
// pixels.
QPlainTextEdit* Memo(const char* AName, int ALines)
{
    auto* memo = Named<QPlainTextEdit>(AName);
    // Tab moves on to the next field instead of putting a tab character into the text.
    memo->setTabChangesFocus(true);
    if (ALines > 0)
        memo->setFixedHeight(memo->fontMetrics().lineSpacing() * ALines
                             + int(memo->document()->documentMargin()) * 2 + memo->frameWidth() * 2 + 8);
    return memo;
}

QGroupBox* Group(const char* AName, const QString& ATitle, QLayout* ALayout)
{
    auto* group = Named<QGroupBox>(AName);
    group->setTitle(ATitle);
    // Also makes the widgets in the layout children of the group, which gives those created
    // without a parent their owner.
    group->setLayout(ALayout);
    return group;
}

QFormLayout* Form()
{
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return form;
}

// AShape decides whether there is a value, not the text: a field the class lacks stays absent, and
// one the user emptied comes back as an empty string, which clears it in the offer.
std::optional<QString> TextIf(const std::optional<QString>& AShape, const QLineEdit* AEdit)
{
    return AShape ? std::optional<QString>(AEdit->text()) : std::nullopt;
}

}  // namespace

TReport::TReport(const TDataEntry& AEntry, const TProperties& AProperties,
                 const TTranslationHandling* ATranslation, QWidget* AParent)
    : QWidget(AParent, Qt::Window),
      fEntry(CopyDataEntry(AEntry)),
      FBuyer(AProperties),
      FPrinter(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("Report"));
    // The window deletes itself once closed, so it must be created with new, and a pointer to it
    // is not to be used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("QOR Plus - Kaufbestätigung"));
    resize(750, 650);

    // Full page mode puts the painter's origin at the corner of the paper instead of the printable
    // area, which fits positions measured from the page's corner.
    FPrinter.setFullPage(true);
    FPrinter.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    frxPreview1 = new QPrintPreviewWidget(&FPrinter, this);
    frxPreview1->setObjectName(QStringLiteral("frxPreview1"));
    // The preview asks for its page whenever it is rebuilt, and the record is made at that moment.
    // Changed data thus needs no more than an update of the preview to appear.
    connect(frxPreview1, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* APrinter) { PrintReport(*APrinter, Record(), FPictures); });

    // These two calls set the widget pointers that the style, the preview state and UM_INIT below
    // dereference.
    CreateToolBar();
    pnlEdit = CreateEditPanel();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tbMain);
    // Preview and panel have equal stretch, but only one of them is visible at a time, so that one
    // gets all the room below the tool bar.
    layout->addWidget(frxPreview1, 1);
    layout->addWidget(pnlEdit, 1);

    // Without hub services the window takes the light style.
    SetDarkMode(HubServices() && HubServices()->IsDarkMode());
    if (ATranslation)
        ATranslation->TranslateForm(*this);
    ShowPreviewState(true);
    UM_INIT();
}

TReport::~TReport() = default;

void TReport::CreateToolBar()
{
    tbMain = Named<QToolBar>("tbMain", this);
    tbMain->setMovable(false);
    tbMain->setFloatable(false);
    tbMain->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Actions appear in the order of the calls. AExecute may be a member function or a lambda,
    // since both go straight to connect.
    const auto add = [this](const char* AName, const QString& AText, auto AExecute) {
        auto* action = Named<QAction>(AName, this);
        action->setText(AText);
        connect(action, &QAction::triggered, this, AExecute);
        tbMain->addAction(action);
        return action;
    };
    acMainPreview = add("acMainPreview", QStringLiteral("Vorschau"), &TReport::acMainPreviewExecute);
    acMainEdit = add("acMainEdit", QStringLiteral("Bearbeiten"), &TReport::acMainEditExecute);
    // Kept for the tool bar's layout; what it should write is not decided.
    acMainCreatePDF = add("acMainCreatePDF", QStringLiteral("PDF Erstellen"), [] {});
    acMainCreatePDF->setVisible(false);
    acMainPrint = add("acMainPrint", QStringLiteral("Drucken"), &TReport::acMainPrintExecute);
    // The expanding spacer takes up the free width and pushes what follows to the right end. It is
    // inserted before the print action, and the close action, added afterwards, lands to the right
    // of that.
    auto* spacer = new QWidget(tbMain);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tbMain->insertWidget(acMainPrint, spacer);
    acMainClose = add("acMainClose", QStringLiteral("Schließen"), &TReport::acMainCloseExecute);
}

QWidget* TReport::CreateEditPanel()
{
    auto* right = new QVBoxLayout;
    right->addWidget(CreateSellerGroup());
    pmMisc = Memo("pmMisc", 0);
    auto* misc = new QVBoxLayout;
    misc->addWidget(pmMisc);
    right->addWidget(Group("grpMisc", QStringLiteral("Zusatzvereinbarungen"), misc), 1);

    auto* panel = Named<QWidget>("pnlEdit", this);
    // A layout set on the panel makes all it takes in children of the panel, so hiding the panel
    // hides the whole edit form.
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    layout->addWidget(CreateVehicleGroup(), 1);
    layout->addLayout(right, 1);
    return panel;
}

QWidget* TReport::CreateVehicleGroup()
{
    // Kept as a member because UM_INIT later hides the rows of fields the offer's class lacks.
    FVehicleForm = Form();
    const auto edit = [this](const char* AName, const QString& ALabel) {
        auto* field = Named<QLineEdit>(AName);
        FVehicleForm->addRow(ALabel, field);
        return field;
    };
    pmCarlabel = edit("pmCarlabel", QStringLiteral("KFZ:"));
    pmCosts = edit("pmCosts", QStringLiteral("Preis:"));
    pmKM = edit("pmKM", QStringLiteral("KM:"));
    pmBuild = edit("pmBuild", QStringLiteral("Aufbau:"));
    pmEZ = edit("pmEZ", QStringLiteral("EZ:"));
    pmFuel = edit("pmFuel", QStringLiteral("Kraftstoff:"));
    pmDesc = Memo("pmDesc", 0);
    // Above its memo, so that the short labels set the column's width.
    FVehicleForm->addRow(new QLabel(QStringLiteral("Fahrzeugbeschreibung:")));
    FVehicleForm->addRow(pmDesc);
    deReportDate = Named<QDateEdit>("deReportDate");
    deReportDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    deReportDate->setCalendarPopup(true);
    // The widget is the only store of the report's date. It starts at today and is not refilled
    // when editing begins, so a chosen date lasts as long as the window.
    deReportDate->setDate(qor::Now().date());
    FVehicleForm->addRow(QStringLiteral("Datum:"), deReportDate);
    return Group("grpVehicle", QStringLiteral("Fahrzeugdaten"), FVehicleForm);
}

QWidget* TReport::CreateSellerGroup()
{
    auto* form = Form();
    pmSellerAddress = Memo("pmSellerAddress", 3);
    // Takes several numbers, one to a line; the report prints the first.
    pmSellerTelephone = Memo("pmSellerTelephone", 2);
    pmSellerFax = Named<QLineEdit>("pmSellerFax");
    pmSellerPLZ = Named<QLineEdit>("pmSellerPLZ");
    pmSellerCity = Named<QLineEdit>("pmSellerCity");
    form->addRow(QStringLiteral("Verkäufer:"), pmSellerAddress);
    form->addRow(QStringLiteral("Telefon:"), pmSellerTelephone);
    form->addRow(QStringLiteral("Fax:"), pmSellerFax);
    form->addRow(QStringLiteral("PLZ:"), pmSellerPLZ);
    form->addRow(QStringLiteral("Ort:"), pmSellerCity);
    return Group("grpSeller", QStringLiteral("Verkäufer"), form);
}

void TReport::SetDarkMode(bool ADark, const QString& AToolButtonStyle)
{
    // The tool windows' bar; a given button style comes after and wins.
    tbMain->setStyleSheet(WebToolBarStyle(ADark) + QLatin1Char(' ') + AToolButtonStyle);
}

// Runs once, at the end of the constructor. It puts the numbers into German notation in the
// window's copy, fits the form to the offer's class and draws the first preview.
void TReport::UM_INIT()
{
    fEntry->Fax = FormatGermanNumber(fEntry->Fax);
    // FormatGermanNumber looks only at the start of the text, so of several numbers only the
    // first, the printed one, can change.
    fEntry->Telephone.SetText(FormatGermanNumber(fEntry->Telephone.Text()));
    // Presence depends on the class and not on the content: a blank mileage keeps its row. A bike
    // loses only the Build row, a trailer all three.
    const TReportVehicle shape = ReadReportVehicle(*fEntry);
    FVehicleForm->setRowVisible(pmBuild, shape.Build.has_value());
    FVehicleForm->setRowVisible(pmKM, shape.Kilometer.has_value());
    FVehicleForm->setRowVisible(pmFuel, shape.Fuel.has_value());
    // The pictures are read once here and reused for each painting, so files changed later do not
    // show in an open window.
    FPictures = LoadReportPictures(FBuyer.ReportLogoFile, FBuyer.ReportSignFile);
    frxPreview1->setZoomFactor(PreviewZoom);
    UpdatePreview();
}

// Repaints from fEntry and sMisc, so edited texts must have been written back before this is
// called.
void TReport::UpdatePreview()
{
    frxPreview1->updatePreview();
    ScrollPreviewToTop();
}

// The zero timer runs the scroll from the event loop, after the current call has returned. With
// this as its context, the call is dropped if the window is gone by then.
void TReport::ScrollPreviewToTop()
{
    // The preview keeps its centre; the reader starts at the top of the page.
    QTimer::singleShot(0, this, [this] {
        // The view is an inner part of the preview widget without an accessor, hence the search by
        // type and the check for null.
        if (auto* view = frxPreview1->findChild<QGraphicsView*>())
            view->verticalScrollBar()->setValue(view->verticalScrollBar()->minimum());
    });
}

void TReport::showEvent(QShowEvent* AEvent)
{
    QWidget::showEvent(AEvent);
    ScrollPreviewToTop();
    // Inside a sheet the stand places it; only a window of its own is centred.
    if (FCentred || !parentWidget() || !isWindow())
        return;
    // The window may be shown more than once; the flag keeps a later showing from moving it away
    // from where the user put it.
    FCentred = true;
    // Works on the frame, title bar included, because move() places a window by its frame. A frame
    // of 750 by 650 over a parent frame of 1000 by 800 at (100, 100) goes to (225, 175).
    QRect frame = frameGeometry();
    frame.moveCenter(parentWidget()->window()->frameGeometry().center());
    move(frame.topLeft());
}

// The tool bar offers only the switch to the other page. Printing is enabled in the preview alone,
// since texts still in the edit fields are not yet part of the record.
void TReport::ShowPreviewState(bool APreview)
{
    frxPreview1->setVisible(APreview);
    pnlEdit->setVisible(!APreview);
    acMainEdit->setVisible(APreview);
    acMainPreview->setVisible(!APreview);
    acMainPrint->setEnabled(APreview);
    acMainCreatePDF->setEnabled(APreview);
}

// Asks isHidden and not isVisible, which would be false for the panel as long as the window itself
// is not shown.
bool TReport::IsEditing() const
{
    return !pnlEdit->isHidden();
}

TDateTime TReport::ReportDate() const
{
    const QDate date = deReportDate->date();
    return qor::EncodeDateTime(date.year(), date.month(), date.day());
}

// The source only refers to FBuyer and *fEntry and lives for this one call; the record returned
// holds texts of its own.
TReportRecord TReport::Record() const
{
    return MakeReportRecord({FBuyer, *fEntry, ReportDate(), sMisc});
}

// During editing this still gives the last accepted texts, except for the date, which is read from
// its widget.
QString TReport::GetValue(const QString& VarName) const
{
    return ReportValue({FBuyer, *fEntry, ReportDate(), sMisc}, VarName);
}

// Fields the class lacks are filled with empty text; their rows are hidden, and TextIf ignores
// them on the way back.
void TReport::FillEditFields()
{
    const TReportVehicle vehicle = ReadReportVehicle(*fEntry);
    pmSellerAddress->setPlainText(fEntry->Address);
    pmSellerPLZ->setText(fEntry->Postalcode);
    pmSellerCity->setText(fEntry->City);
    // One number to a line, the form in which WriteBackEditFields hands the text to SetText.
    pmSellerTelephone->setPlainText(fEntry->Telephone.join(QLatin1Char('\n')));
    pmSellerFax->setText(fEntry->Fax);
    pmCarlabel->setText(fEntry->CarLabel);
    pmBuild->setText(vehicle.Build.value_or(QString()));
    pmCosts->setText(ReportPriceText(fEntry->Costs));
    pmEZ->setText(vehicle.ConstructionYear);
    pmKM->setText(vehicle.Kilometer.value_or(QString()));
    pmFuel->setText(vehicle.Fuel.value_or(QString()));
    pmDesc->setPlainText(fEntry->Description);
    pmMisc->setPlainText(sMisc);
}

// All or nothing: the price is the one input that can be refused, so it is checked before the
// first assignment, and a refusal leaves the offer as it was.
bool TReport::WriteBackEditFields()
{
    double costs = 0;
    if (!ReadReportPrice(pmCosts->text(), costs)) {
        TDialogService::MessageDlg(this, TMsgDlgType::mtWarning,
                                   QStringLiteral("Der Preis \"%1\" ist keine Zahl. Bitte geben Sie im Feld \"Preis:\" "
                                                  "einen Betrag wie 12500 oder 12.500,00 ein.")
                                       .arg(pmCosts->text()));
        pmCosts->setFocus();
        return false;
    }
    const TReportVehicle shape = ReadReportVehicle(*fEntry);
    fEntry->Address = pmSellerAddress->toPlainText();
    fEntry->Postalcode = pmSellerPLZ->text();
    fEntry->City = pmSellerCity->text();
    fEntry->Telephone.SetText(pmSellerTelephone->toPlainText());
    fEntry->Fax = pmSellerFax->text();
    fEntry->CarLabel = pmCarlabel->text();
    // Filled by position in the order of TReportVehicle. The crash flag has no edit field and is
    // passed on as read.
    TReportVehicle vehicle{TextIf(shape.Build, pmBuild), TextIf(shape.Kilometer, pmKM),
                           TextIf(shape.Fuel, pmFuel), pmEZ->text(), shape.IsCrashCar};
    WriteReportVehicle(*fEntry, vehicle);
    fEntry->Costs = costs;
    fEntry->Description = pmDesc->toPlainText();
    sMisc = pmMisc->toPlainText();
    return true;
}

void TReport::acMainEditExecute()
{
    FillEditFields();
    ShowPreviewState(false);
    pmCarlabel->setFocus();
}

// The order matters: the repaint reads what the write back has stored. If the price is refused,
// the edit page stays open with the typed texts.
void TReport::acMainPreviewExecute()
{
    if (!WriteBackEditFields())
        return;
    UpdatePreview();
    ShowPreviewState(true);
}

void TReport::acMainPrintExecute()
{
    // A printer of its own, so that choices made in the dialog do not alter FPrinter, on which the
    // preview is based.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintReport(printer, Record(), FPictures);
}

// Closing also ends the window's copy of the offer; a caller who wants the edits has to take them
// from Entry() before.
void TReport::acMainCloseExecute()
{
    close();
}
