/*
 * A dialog that edits a set of free-text conditions and turns it into JSON text and back. The
 * first show fills the rows from InData, so InData has to be set before that. FRows holds the rows
 * in display order, and AddCondition and RemoveLastCondition keep it in step with the layout,
 * while UpdateInfoText writes the set out as a readable line. Saving refuses an empty set or an
 * empty value, then leaves the JSON in ResultData; the abort button clears ResultData. Choices are
 * stored as combo box positions, so the order of the lists is part of the format.
 */
#include "QOR.OSX.GUI.Forms.AdvancedFreeText.h"

#include "QOR.GUI.Accessibility.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.Hub.Services.h"
#include "QOR.Services.Config.h"
#include "uDMMasks.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace {

// The position is what gets saved as "field", from 0 for Bezeichnung to 2 for Egal. Reordering the
// list would change the meaning of stored sets.
const QStringList PropertyRows = {QStringLiteral("Bezeichnung"), QStringLiteral("Beschreibung"),
                                  QStringLiteral("Egal")};
// Saved by position too, as the "type" of a case: 1 is "enthält nicht". A new entry belongs at the
// end.
const QStringList ValueTypeRows = {QStringLiteral("enthält"), QStringLiteral("enthält nicht"),
                                   QStringLiteral("exakt"), QStringLiteral("phonetisch")};

// Starts on the first row, so an untouched condition is saved as field 0, type 0.
QComboBox* Combo(QWidget* AParent, const QString& AName, const QStringList& ARows)
{
    auto* combo = new QComboBox(AParent);
    combo->setObjectName(AName);
    combo->addItems(ARows);
    combo->setCurrentIndex(0);
    return combo;
}

// JSON string escaping of the set: quote, backslash and the short control
// escapes, \u with four lower-case hex digits below 32 and from 127 up.
QString JsonString(const QString& AValue)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : AValue) {
        const ushort u = c.unicode();
        switch (u) {
        case '"': out += QLatin1String("\\\""); break;
        case '\\': out += QLatin1String("\\\\"); break;
        case '\b': out += QLatin1String("\\b"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\f': out += QLatin1String("\\f"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default:
            if (u < 32 || u >= 127)
                out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// A member as an integer; missing or of another kind: 0.
int JsonInt(const nlohmann::json& AObject, const char* AKey)
{
    // Any JSON number passes, and a fraction is cut: 2.7 gives 2. A number written as a string,
    // such as "3", gives 0.
    const auto it = AObject.find(AKey);
    return it != AObject.end() && it->is_number() ? it->get<int>() : 0;
}

// Stored numbers may not fit the list. An index past the end would leave the box without a choice,
// and -1 would then be saved as the position.
void SelectRow(QComboBox* ACombo, int ARow)
{
    // A row outside the list leaves the first.
    ACombo->setCurrentIndex(ARow >= 0 && ARow < ACombo->count() ? ARow : 0);
}

} // namespace

// One condition: where to search, how to compare, and the term. The inputs are children of this
// frame, so deleting the row deletes them with it.
TAdvancedTextSearchItem::TAdvancedTextSearchItem(QWidget* AParent) : QFrame(AParent)
{
    setFixedHeight(40);
    setMinimumWidth(440);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    cboProperty = Combo(this, QStringLiteral("cboProperty"), PropertyRows);
    cboSearchValueType = Combo(this, QStringLiteral("cboSearchValueType"), ValueTypeRows);
    txtValue = new QLineEdit(this);
    txtValue->setObjectName(QStringLiteral("txtValue"));
    txtValue->setPlaceholderText(QStringLiteral("Suchbegriff (Min. 3 Zeichen)"));
    TDMMasks::AttachKeyFilter(txtValue, &ValueKeyPasses);
    // No label stands beside them: a screen reader reads these.
    cboProperty->setAccessibleName(QStringLiteral("Suchen in"));
    cboSearchValueType->setAccessibleName(QStringLiteral("Vergleich"));
    txtValue->setAccessibleName(QStringLiteral("Suchbegriff"));
    layout->addWidget(cboProperty);
    layout->addWidget(cboSearchValueType);
    layout->addWidget(txtValue, 1);
}

// Decides on one character: quotes, brackets, comma, full stop and colon are refused, the rest
// passes. JsonString escapes quotes all the same, since a value can also come from a stored set.
bool TAdvancedTextSearchItem::ValueKeyPasses(QChar AKeyChar)
{
    return !QStringLiteral("\"'(),.:[]{}").contains(AKeyChar);
}

// One case with field 0, type 2 and the value rot, joined by UND, gives
// {"count":1,"type":0,"cases":[{"field":0,"type":2,"value":"rot"}]}. Without cases the result is a
// null string, not a set with count 0.
QString AdvancedTextSearchJSON(int AType, const std::vector<TAdvancedTextCase>& ACases)
{
    if (ACases.empty())
        return QString();
    QStringList cases;
    // The value is filled in last, so a %1 typed by the user is not taken for a placeholder. The
    // joined cases below come last for the same reason.
    for (const TAdvancedTextCase& c : ACases)
        cases << QStringLiteral("{\"field\":%1,\"type\":%2,\"value\":%3}").arg(c.Field).arg(c.Type).arg(
            JsonString(c.Value));
    return QStringLiteral("{\"count\":%1,\"type\":%2,\"cases\":[%3]}")
        .arg(ACases.size())
        .arg(AType)
        .arg(cases.join(QLatin1Char(',')));
}

TAdvancedFreeTextForm::TAdvancedFreeTextForm(QWidget* AParent) : QDialog(AParent)
{
    setObjectName(QStringLiteral("AdvancedFreeTextForm"));
    setWindowTitle(QStringLiteral("Erweiterte Freitextsuche"));
    setFixedSize(484, 361);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    BuildToolBar(layout);

    pTop = new QScrollArea(this);
    pTop->setObjectName(QStringLiteral("pTop"));
    pTop->setWidgetResizable(true);
    pTop->setFrameShape(QFrame::StyledPanel);
    auto* rows = new QWidget(pTop);
    FRowLayout = new QVBoxLayout(rows);
    FRowLayout->setContentsMargins(0, 0, 0, 0);
    FRowLayout->setSpacing(0);
    // The stretch stays the last item of the layout and pushes the rows to the top; AddCondition
    // relies on it being there.
    FRowLayout->addStretch(1);
    pTop->setWidget(rows);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(8, 0, 8, 0);
    body->addWidget(pTop, 1);
    TMSFMXHTMLText2 = new QLabel(
        QStringLiteral("<b>Achtung:</b> Die Erweiterte Freitextsuche kann die Fahrzeugsuche verlangsamen."), this);
    TMSFMXHTMLText2->setObjectName(QStringLiteral("TMSFMXHTMLText2"));
    TMSFMXHTMLText2->setWordWrap(true);
    body->addWidget(TMSFMXHTMLText2);
    grpInfo = new QGroupBox(QStringLiteral("Suche nach"), this);
    grpInfo->setObjectName(QStringLiteral("grpInfo"));
    auto* info = new QVBoxLayout(grpInfo);
    lblSearchInfo = new QLabel(grpInfo);
    lblSearchInfo->setObjectName(QStringLiteral("lblSearchInfo"));
    lblSearchInfo->setWordWrap(true);
    lblSearchInfo->setMinimumHeight(34);
    lblSearchInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    info->addWidget(lblSearchInfo);
    body->addWidget(grpInfo);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdSave = new QPushButton(QStringLiteral("Speichern"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    cmdSave->setDefault(true);
    cmdAbort = new QPushButton(QStringLiteral("Abbrechen"), this);
    cmdAbort->setObjectName(QStringLiteral("cmdAbort"));
    // Keeps this button from becoming the default when it has the focus, so Return goes on meaning
    // Speichern.
    cmdAbort->setAutoDefault(false);
    buttons->addWidget(cmdAbort);
    buttons->addWidget(cmdSave);
    body->addLayout(buttons);
    layout->addLayout(body, 1);

    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSaveClick(); });
    connect(cmdAbort, &QPushButton::clicked, this, [this] { cmdAbortClick(); });
    // A steady refresh beside the one that the inputs trigger. It can start now, as UpdateInfoText
    // does nothing while there are no rows.
    tmrUpdateInfo.setInterval(2000);
    connect(&tmrUpdateInfo, &QTimer::timeout, this, [this] { UpdateInfoText(); });
    tmrUpdateInfo.start();
    qor::MakeAccessible(this);
}

// Builds the bar above the rows, with the buttons for conditions and the choice that joins them,
// saved as 0 for UND and 1 for ODER. The colours are picked once, when the window is built.
void TAdvancedFreeTextForm::BuildToolBar(QVBoxLayout* ALayout)
{
    // Without a hub (the window on its own) the palette tells.
    const bool dark = HubServices() ? HubServices()->IsDarkMode() : palette().color(QPalette::Window).lightness() < 128;
    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    QPalette colours = bar->palette();
    const QColor fill = dark ? QColor(0x49, 0x47, 0x47) : QColor(0xC4, 0xC2, 0xC2);
    const QColor text = dark ? QColor(0xF0, 0xF0, 0xF0) : QColor(0x20, 0x20, 0x20);
    colours.setColor(QPalette::Window, fill);
    colours.setColor(QPalette::Button, fill);
    colours.setColor(QPalette::WindowText, text);
    colours.setColor(QPalette::ButtonText, text);
    colours.setColor(QPalette::Link, dark ? QColor(0x9C, 0xC8, 0xFF) : QColor(0x0B, 0x4F, 0xA8));
    // The buttons and labels below are children of the bar and inherit these colours.
    bar->setPalette(colours);
    // A child widget does not paint its window colour unless this is set.
    bar->setAutoFillBackground(true);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 3, 8, 3);
    row->setSpacing(4);
    auto button = [&](const QString& AName, const QString& ACaption) {
        auto* b = new QToolButton(bar);
        b->setObjectName(AName);
        b->setText(ACaption);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    tbbAddCondition = button(QStringLiteral("tbbAddCondition"), QStringLiteral("Bedingung Hinzufügen"));
    tbbRemoveCondition = button(QStringLiteral("tbbRemoveCondition"), QStringLiteral("Bedingung Entfernen"));
    row->addStretch(1);
    auto* label = new QLabel(QStringLiteral("Suchtyp:"), bar);
    row->addWidget(label);
    cboSearchType = Combo(bar, QStringLiteral("cboSearchType"), {QStringLiteral("UND"), QStringLiteral("ODER")});
    row->addWidget(cboSearchType);
    // The link target is only a marker: the label does not open links itself, and the
    // linkActivated handler below builds the real address.
    htlblShowHelp = new QLabel(QStringLiteral("<a href=\"help\">Hilfe</a>"), bar);
    htlblShowHelp->setObjectName(QStringLiteral("htlblShowHelp"));
    row->addWidget(htlblShowHelp);
    ALayout->addWidget(bar);

    connect(cboSearchType, &QComboBox::currentIndexChanged, this, [this] { UpdateInfoText(); });
    connect(tbbAddCondition, &QToolButton::clicked, this, [this] { AddCondition(); });
    connect(tbbRemoveCondition, &QToolButton::clicked, this, [this] { RemoveLastCondition(); });
    connect(htlblShowHelp, &QLabel::linkActivated, this, [] {
        QDesktopServices::openUrl(
            QUrl(TQORServiceConfig::Current()->BaseURL(QStringLiteral("website")) + QStringLiteral("/hilfe/")));
    });
}

void TAdvancedFreeTextForm::showEvent(QShowEvent* AEvent)
{
    QDialog::showEvent(AEvent);
    // A dialog can be hidden and shown again; loading a second time would append the same rows
    // once more, as LoadFromJSON only adds.
    if (FLoaded)
        return;
    FLoaded = true;
    if (!InData.isEmpty())
        LoadFromJSON(InData);
}

TAdvancedTextSearchItem* TAdvancedFreeTextForm::AddCondition()
{
    // Not lowered when a row goes, so object names do not repeat: after Item_2 is removed, the
    // next row is Item_3.
    ++iCaseCounter;
    auto* item = new TAdvancedTextSearchItem(pTop->widget());
    item->setObjectName(QStringLiteral("Item_%1").arg(iCaseCounter));
    // Inserts before the stretch: with two rows the layout holds three items, and the new row
    // takes index 2.
    FRowLayout->insertWidget(FRowLayout->count() - 1, item);
    FRows.push_back(item);
    qor::ApplyLayoutTabOrder(this);  // the new row's inputs before the buttons below
    // The summary follows each key and choice at once.
    connect(item->txtValue, &QLineEdit::textChanged, this, [this] { UpdateInfoText(); });
    for (QComboBox* combo : {item->cboProperty, item->cboSearchValueType})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { UpdateInfoText(); });
    UpdateInfoText();
    return item;
}

void TAdvancedFreeTextForm::RemoveLastCondition()
{
    // The last remaining row cannot be removed, so a set once begun keeps at least one condition.
    if (FRows.size() < 2)
        return;
    // Deleting the widget also takes it out of the layout and ends its connections. The pointer
    // has to leave FRows before UpdateInfoText walks the rows.
    delete FRows.back();
    FRows.pop_back();
    UpdateInfoText();
}

// Joins the rows with the chosen word, for example "Bezeichnung enthält rot ODER Egal exakt blau".
// Without rows the label keeps what it shows.
void TAdvancedFreeTextForm::UpdateInfoText()
{
    if (FRows.empty())
        return;
    QStringList parts;
    for (const TAdvancedTextSearchItem* row : FRows)
        parts << row->cboProperty->currentText() + QLatin1Char(' ') + row->cboSearchValueType->currentText()
                     + QLatin1Char(' ') + row->txtValue->text();
    lblSearchInfo->setText(parts.join(QLatin1Char(' ') + cboSearchType->currentText() + QLatin1Char(' ')));
}

// Takes positions from the combo boxes, not their German texts, so a caption can be reworded
// without touching stored sets.
QString TAdvancedFreeTextForm::BuildResultJSON() const
{
    std::vector<TAdvancedTextCase> cases;
    for (const TAdvancedTextSearchItem* row : FRows)
        cases.push_back({row->cboProperty->currentIndex(), row->cboSearchValueType->currentIndex(),
                         row->txtValue->text()});
    return AdvancedTextSearchJSON(cboSearchType->currentIndex(), cases);
}

// Appends the stored rows to those already there. Each path returns true, so the result does not
// tell whether anything was read.
bool TAdvancedFreeTextForm::LoadFromJSON(const QString& AData)
{
    // A plain free text or a broken set opens as an empty editor.
    const nlohmann::json set = nlohmann::json::parse(AData.toStdString(), nullptr, false);
    // With exceptions turned off, parse returns a discarded value for broken text, and that is no
    // object either.
    if (!set.is_object())
        return true;
    const int count = JsonInt(set, "count");
    if (count < 1)
        return true;
    // The number of rows follows "count", not the cases: a count of 3 with two cases gives three
    // rows, the last at its defaults, and cases beyond the count are dropped.
    for (int i = 0; i < count; ++i)
        AddCondition();
    SelectRow(cboSearchType, JsonInt(set, "type"));
    const auto cases = set.find("cases");
    if (cases == set.end() || !cases->is_array())
        return true;
    for (int i = 0; i < count && i < int(cases->size()); ++i) {
        const nlohmann::json& item = (*cases)[size_t(i)];
        // The row of a malformed case stays at its defaults, so the later cases still land in
        // their own rows.
        if (!item.is_object())
            continue;
        // The rows just added are the last ones in FRows: with one row there before and a count of
        // 2, the first case goes to index 3 - 2 + 0 = 1.
        TAdvancedTextSearchItem* row = FRows[FRows.size() - size_t(count) + size_t(i)];
        SelectRow(row->cboProperty, JsonInt(item, "field"));
        SelectRow(row->cboSearchValueType, JsonInt(item, "type"));
        const auto value = item.find("value");
        if (value != item.end() && value->is_string())
            row->txtValue->setText(QString::fromStdString(value->get<std::string>()));
    }
    return true;
}

// Either message leaves the dialog open with its entries untouched, so the user can complete them
// and save again.
void TAdvancedFreeTextForm::cmdSaveClick()
{
    if (FRows.empty()) {
        TDialogService::MessageDlg(this, TMsgDlgType::mtInformation,
                                   QStringLiteral("Bitte legen Sie mindestens ein Filterkriterium fest."));
        return;
    }
    // Stops at the first empty term, so one message appears however many are missing.
    for (const TAdvancedTextSearchItem* row : FRows)
        if (row->txtValue->text().isEmpty()) {
            TDialogService::MessageDlg(this, TMsgDlgType::mtInformation,
                                       QStringLiteral("Bitte füllen Sie alle Felder aus."));
            return;
        }
    // Filled before accept, which ends the dialog and lets the caller go on to read the result.
    ResultData = BuildResultJSON();
    accept();
}

void TAdvancedFreeTextForm::cmdAbortClick()
{
    // Emptied, so that the result of an earlier save is not taken for this one.
    ResultData.clear();
    reject();
}
