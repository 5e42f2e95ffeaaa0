/*
 * Builds a search mask window from a table of controls and runs it: the constructor creates the
 * widgets, a delayed fill reads the lists, an edit window then loads fEntry into the fields, and
 * saving checks the input, builds a fresh entry and stores it. These steps walk the same table and
 * switch on the control's kind, so a new kind needs a branch in building, loading and reading
 * back. Widgets are found by name through FControls. The model list follows the chosen make.
 * Closing drops the searches handle, which the fill and the model lookup test first.
 */
#include "QOR.GUI.Masks.Frame.h"

#include "QOR.GUI.Accessibility.h"
#include "QOR.GUI.Masks.Picker.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Translation.h"
#include "uDMMasks.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>

#include <algorithm>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Both the text shown for an open bound and the value stored for it: loading, the range checks and
// saving compare with this exact string, so changing it would make stored masks unreadable as
// open.
const QString Beliebig = QStringLiteral("beliebig");
// Only a notice in the read-only free-text field, never the search text itself; ControlValue
// fetches the real text from elsewhere while the field is read-only.
const QString AdvancedActive = QStringLiteral("Erweiterte Suche Aktiv!");

// The highlight colours on offer (ARGB).
const TAlphaColor HighlightColors[] = {0xAA0000CC, 0xAA800101, 0xAA018901, 0xAA7D7D01, 0xAA000081, 0xAA840084,
                                       0xAA008181, 0xAAC1C1C1, 0xAA828282, 0xAAFE0404, 0xAA05FD05, 0xAAFEFE01,
                                       0xAA0101FE, 0xAAFE01FE, 0xAA05FDFD, 0xAAFCFCFC};

// A make combo box that reports every closing of its drop-down, also
// without a change.
class TMakeComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;
    // Runs after the base class has closed the list. May be empty; the frame's destructor empties
    // it.
    std::function<void()> OnClosePopup;
    void hidePopup() override
    {
        QComboBox::hidePopup();
        if (OnClosePopup)
            OnClosePopup();
    }
};

QComboBox* ColorPicker(QWidget* AParent)
{
    auto* combo = new QComboBox(AParent);
    // The colour travels as item data, since the swatch rows have no text. Row 0 carries colour 0
    // and is also where loading lands when a stored colour is not on offer.
    combo->addItem(QStringLiteral("keine"), QVariant::fromValue(TAlphaColor(0)));
    for (const TAlphaColor c : HighlightColors) {
        QPixmap swatch(28, 14);
        swatch.fill(QColor::fromRgba(c));
        combo->addItem(QIcon(swatch), QString(), QVariant::fromValue(c));
    }
    combo->setIconSize(QSize(28, 14));
    return combo;
}

// A stored first-registration bound: "beliebig" (open), a bare year
// (1 January), else "MM/YYYY"; unreadable texts give today, ticked.
void LoadDate(TMaskDateEdit& AEdit, const QString& AValue)
{
    static const QRegularExpression year(QStringLiteral("^\\d{4}$"));
    if (AValue == Beliebig) {
        // The date is set even for an open bound, so that ticking the box later starts from the
        // current month.
        AEdit.SetDate(QDate::currentDate());
        AEdit.SetChecked(false);
        return;
    }
    // "2015" becomes 1 January 2015; "03/2015" is completed to "01/03/2015" and read as 1 March
    // 2015. Other texts give an invalid date and fall through to today.
    QDate date = year.match(AValue).hasMatch()
                     ? QDate(AValue.toInt(), 1, 1)
                     : QDate::fromString(QStringLiteral("01/") + AValue, QStringLiteral("dd/MM/yyyy"));
    AEdit.SetDate(date.isValid() ? date : QDate::currentDate());
    AEdit.SetChecked(true);
}

// Only control characters pass: typed text never reaches the field, while
// backspace, delete and the shortcuts still act.
bool TypesNothing(QChar AKeyChar)
{
    return AKeyChar.unicode() < 32 || AKeyChar.unicode() == 127;
}

} // namespace

TMaskBinding NameField()
{
    // The name is reached through Name and SetName, so this binding supplies its own pair of
    // functions. Get and Set must stay inverse: an edit loads through one and saves through the
    // other.
    TMaskBinding b;
    b.Get = [](const TSearchEntry& e) { return QVariant(e.Name()); };
    b.Set = [](TSearchEntry& e, const QVariant& v) { e.SetName(v.toString()); };
    return b;
}

TMaskDateEdit::TMaskDateEdit(const QString& AName, QWidget* AParent) : QWidget(AParent)
{
    setObjectName(AName);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Check = new QCheckBox(this);
    Check->setObjectName(AName + QStringLiteral("Check"));
    Edit = new QDateEdit(this);
    Edit->setObjectName(AName + QStringLiteral("Date"));
    Edit->setDisplayFormat(QStringLiteral("MM/yyyy"));
    // The box starts unticked and emits toggled only on a change, so the date field has to be
    // disabled by hand here; from then on the connection keeps both in step.
    Edit->setEnabled(false);
    layout->addWidget(Check);
    layout->addWidget(Edit, 1);
    connect(Check, &QCheckBox::toggled, Edit, &QWidget::setEnabled);
}

bool TMaskDateEdit::IsChecked() const { return Check->isChecked(); }
void TMaskDateEdit::SetChecked(bool AChecked) { Check->setChecked(AChecked); }
QDate TMaskDateEdit::Date() const { return Edit->date(); }
void TMaskDateEdit::SetDate(const QDate& ADate) { Edit->setDate(ADate); }

TMaskFrame::TMaskFrame(const TMaskClass& AClass, TMode AMode, const TMaskContext& AContext, QWidget* AParent)
    : TQORMaskBaseForm(AParent), FClass(AClass), FMode(AMode), FContext(AContext)
{
    setObjectName(AMode == mmNew ? QStringLiteral("MaskNew") : QStringLiteral("MaskEdit"));
    setWindowTitle(AMode == mmNew ? AClass.NewCaption : AClass.EditCaption);
    // The sheet takes the room its host gives, up to its content's size
    // (sizeHint); the content scrolls only when the host is smaller.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    resize(AClass.Size);
    // Order matters from here: TntFormCreate works on lMain, pButtons and the date controls, which
    // exist only after BuildForm. No list is read yet; that waits for DoInit.
    FLoadEntry = AMode == mmEdit;
    BuildForm();
    qor::NameInputs(this);
    TntFormCreate();
}

TMaskFrame::~TMaskFrame()
{
    // The base class hides the children after this frame is gone; a closing
    // drop-down then must not reach it.
    for (const TMaskControl& c : FClass.Controls)
        if (c.Kind == mcMake) {
            static_cast<TMakeComboBox*>(Control(c.Name))->OnClosePopup = nullptr;
            disconnect(Control(c.Name), nullptr, this, nullptr);
        }
}

// Prepares the empty state before the fill. Content and buttons stay hidden until Reveal, and the
// opacity of 0.2 is where the later fade begins. The effect belongs to lMain once it is set, so it
// must not be deleted here.
void TMaskFrame::TntFormCreate()
{
    fSearchesHandling = std::make_unique<TDBSearchesHandling>();
    fEntry = FClass.MakeEntry();
    FOpacity = new QGraphicsOpacityEffect(lMain);
    FOpacity->setOpacity(0.2);
    lMain->setGraphicsEffect(FOpacity);
    lMain->setVisible(false);
    pButtons->setVisible(false);
    for (const TMaskControl& c : FClass.Controls)
        if (c.Kind == mcDate) {
            auto* date = ControlAs<TMaskDateEdit>(c.Name);
            date->SetChecked(false);
            date->SetDate(QDate::currentDate());
        }
}

// Answers null for a name this mask does not have. Masks differ in their controls, so code that
// serves several of them has to test the result.
QWidget* TMaskFrame::Control(const QString& AName) const
{
    const auto it = FControls.find(AName);
    return it == FControls.end() ? nullptr : it->second;
}

QWidget* TMaskFrame::BuildControl(const TMaskControl& AControl, QWidget* AParent)
{
    QWidget* w = nullptr;
    switch (AControl.Kind) {
    case mcEdit:
    case mcTextSearch: {
        auto* edit = new QLineEdit(AParent);
        // mfClear gives the clear button in both modes, mfClearInNew only outside an edit window.
        edit->setClearButtonEnabled((AControl.Flags & mfClear) || (FMode != mmEdit && (AControl.Flags & mfClearInNew)));
        w = edit;
        break;
    }
    case mcMake: {
        auto* make = new TMakeComboBox(AParent);
        make->OnClosePopup = [this] { pecboCarlabelClick(); };
        // A click on an entry of the open list selects it only after the
        // list closed; keys and typing select without opening it.
        connect(make, &QComboBox::currentIndexChanged, this, [this] { pecboCarlabelClick(); });
        w = make;
        break;
    }
    case mcModels:
    case mcPicker: {
        // The list is named after the control without its prefix of four or three characters:
        // "pcboModel" gives "lbModel", "txtFuel" gives "lbFuel".
        const QString list = QStringLiteral("lb") + AControl.Name.mid(AControl.Name.startsWith(QLatin1String("pcbo")) ? 4 : 3);
        auto* picker = new TMaskPicker(AControl.Name, list, AControl.PopupSize, AParent);
        picker->CloseRules = AControl.Kind == mcPicker;
        picker->FallbackRow = FMode != mmEdit ? AControl.PresetRow : 0;
        if (!AControl.FixedRows.isEmpty())
            picker->SetRows(AControl.FixedRows);
        w = picker;
        break;
    }
    case mcCombo: {
        auto* combo = new QComboBox(AParent);
        combo->addItems(AControl.FixedRows);
        // An empty list gets index -1, no selection; otherwise the table's preset row is chosen at
        // once, since fixed rows need no database.
        combo->setCurrentIndex(AControl.FixedRows.isEmpty() ? -1 : AControl.PresetRow);
        w = combo;
        break;
    }
    case mcComboEdit: {
        auto* combo = new QComboBox(AParent);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        // Completing from the rows would turn a typed 300 into 3000.
        combo->setCompleter(nullptr);
        w = combo;
        break;
    }
    case mcDate:
        w = new TMaskDateEdit(AControl.Name, AParent);
        break;
    case mcCheck:
        w = new QCheckBox(AControl.Caption, AParent);
        break;
    case mcColor:
        w = ColorPicker(AParent);
        break;
    }
    w->setObjectName(AControl.Name);
    // Long catalogue rows must not widen the form; the drop-down shows them.
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(5);
        if (QAbstractItemView* view = combo->view())
            view->setMinimumWidth(220);
    }
    if (AControl.Flags & mfNumberOnly)
        TDMMasks::AttachNumberOnly(w);
    if (AControl.Flags & mfCheckKey)
        TDMMasks::AttachCheckKeyPress(w);
    if (AControl.Flags & mfNoTyping)
        TDMMasks::AttachKeyFilter(w, &TypesNothing);
    if (AControl.Flags & mfPower)
        TDMMasks::AttachPowerField(qobject_cast<QComboBox*>(w));
    // The name is the key for every later lookup, so it must be unique within a mask: a second
    // control of the same name would replace the first here and leave it unreachable.
    FControls[AControl.Name] = w;
    return w;
}

// Creates the scrolling content with its three group boxes, the fixed button bar and the busy
// indicator. Hidden controls are built and registered like the others but take no grid cell, so
// loading and saving can still use them.
void TMaskFrame::BuildForm()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sbMain"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    FScroll = scroll;
    outer->addWidget(scroll);
    auto* pMain = new QWidget(scroll);
    pMain->setObjectName(QStringLiteral("pMain"));
    auto* mainLayout = new QVBoxLayout(pMain);
    mainLayout->setContentsMargins(8, 8, 4, 8);
    lMain = new QWidget(pMain);
    lMain->setObjectName(QStringLiteral("lMain"));
    mainLayout->addWidget(lMain);
    scroll->setWidget(pMain);

    auto* content = new QVBoxLayout(lMain);
    content->setContentsMargins(0, 0, 0, 0);
    auto* columns = new QHBoxLayout;
    content->addLayout(columns, 1);
    const std::pair<TMaskGroup, QString> groups[] = {{mgGeneral, QStringLiteral("Allgemeine Daten")},
                                                     {mgSpecial, QStringLiteral("Besonderheiten")},
                                                     {mgMisc, QStringLiteral("Sonstiges")}};
    auto* right = new QVBoxLayout;
    // Each pass scans the whole table for its own group. Only the order within a group therefore
    // decides the layout; controls of different groups may be mixed in the table.
    for (const auto& [group, caption] : groups) {
        auto* box = new QGroupBox(caption, lMain);
        box->setObjectName(group == mgGeneral ? QStringLiteral("pgGeneralData")
                           : group == mgSpecial ? QStringLiteral("pgSpecial")
                                                : QStringLiteral("pgMisc"));
        auto* grid = new QGridLayout(box);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(group == mgSpecial ? 1 : 5);
        std::vector<const TMaskControl*> shown;
        for (const TMaskControl& c : FClass.Controls) {
            if (c.Group != group)
                continue;
            QWidget* w = BuildControl(c, box);
            if (c.Flags & mfHidden)
                w->hide();
            else
                shown.push_back(&c);
        }
        int row = -1;
        for (size_t i = 0; i < shown.size(); ++i) {
            const TMaskControl& c = *shown[i];
            QWidget* w = Control(c.Name);
            if (group == mgSpecial) {
                // Equipment boxes fill two columns row by row: the fourth one, i = 3, lands in row
                // 1, column 1. Their flags for pairing are not looked at.
                grid->addWidget(w, int(i) / 2, int(i) % 2);
                continue;
            }
            // A pair shares a row: label and field on each side.
            const bool beside = (c.Flags & mfBeside) && row >= 0;
            // The first half of a pair has to look ahead, because it must leave columns 2 and 3
            // free. For a capacity pair, "from" takes label column 0 and field column 1, "to"
            // takes 2 and 3. A lone field spans columns 1 to 3. As only visible controls are in
            // the list, a hidden one between two halves does not part them.
            const bool paired = beside || (i + 1 < shown.size() && (shown[i + 1]->Flags & mfBeside));
            if (!beside)
                ++row;
            const int col = beside ? 2 : 0;
            const int span = paired ? 1 : 3;
            if (!c.Caption.isEmpty() && c.Kind != mcCheck) {
                auto* label = new QLabel(c.Caption, box);
                label->setObjectName(QStringLiteral("lbl") + c.Name);
                label->setBuddy(w);
                grid->addWidget(label, row, col);
                grid->addWidget(w, row, col + 1, 1, span);
            } else {
                // Without a label of its own the control also takes the label's column: two
                // columns in a pair, all four when alone.
                grid->addWidget(w, row, col, 1, span + 1);
            }
        }
        if (group == mgGeneral) {
            grid->setRowStretch(row + 1, 1);
            grid->setColumnStretch(1, 1);
            grid->setColumnStretch(3, 1);
            columns->addWidget(box, FClass.GeneralStretch);
        } else {
            if (group == mgMisc) {
                grid->setColumnStretch(1, 1);
                grid->setRowStretch(row + 1, 1);
            }
            right->addWidget(box, group == mgMisc ? 1 : 0);
        }
    }
    columns->addLayout(right, 3);

    // The buttons stay in view below the scrolling content.
    pButtons = new QWidget(this);
    pButtons->setObjectName(QStringLiteral("pButtons"));
    auto* bar = new QHBoxLayout(pButtons);
    bar->setContentsMargins(10, 6, 18, 10);
    bar->addStretch(1);
    auto* abort = new QPushButton(QStringLiteral("Abbrechen"), pButtons);
    abort->setObjectName(QStringLiteral("pcmdAbort"));
    auto* save = new QPushButton(QStringLiteral("Speichern"), pButtons);
    save->setObjectName(QStringLiteral("pcmdSave"));
    save->setDefault(true);
    bar->addWidget(abort);
    bar->addWidget(save);
    outer->addWidget(pButtons);
    FControls[abort->objectName()] = abort;
    FControls[save->objectName()] = save;
    connect(save, &QPushButton::clicked, this, [this] { pcmdSaveClick(); });
    connect(abort, &QPushButton::clicked, this, [this] { pcmdAbortClick(); });

    // Not every mask needs a free-text field; FTextSearch is set only when the table has one, and
    // the two buttons are added only then.
    for (const TMaskControl& c : FClass.Controls)
        if (c.Kind == mcTextSearch)
            FTextSearch = ControlAs<QLineEdit>(c.Name);
    if (FTextSearch) {
        QAction* clear = FTextSearch->addAction(style()->standardIcon(QStyle::SP_LineEditClearButton),
                                                QLineEdit::TrailingPosition);
        clear->setObjectName(QStringLiteral("ClearEditButton2"));
        QAction* more = FTextSearch->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                               QLineEdit::TrailingPosition);
        more->setObjectName(QStringLiteral("EllipsesEditButton1"));
        more->setToolTip(QStringLiteral("Erweiterte Freitextsuche"));
        // Wide enough for the advanced search's notice beside both buttons.
        const int buttons = 2 * (style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, FTextSearch) + 8);
        FTextSearch->setMinimumWidth(FTextSearch->fontMetrics().horizontalAdvance(AdvancedActive) + buttons + 16);
        connect(clear, &QAction::triggered, this, [this] { ClearEditButton2Click(); });
        connect(more, &QAction::triggered, this, [this] { EllipsesEditButton1Click(); });
    }

    // The indicator is in no layout, so that it can lie over the content; resizeEvent keeps it
    // centred. The range 0 to 0 makes it a moving bar without a percentage.
    aiLoading = new QProgressBar(this);
    aiLoading->setObjectName(QStringLiteral("aiLoading"));
    aiLoading->setRange(0, 0);
    aiLoading->setTextVisible(false);
    aiLoading->setFixedSize(120, 12);
    aiLoading->hide();
}

QSize TMaskFrame::sizeHint() const
{
    // The whole content without scrolling, and never smaller than the
    // class's designed size.
    const QSize content = FScroll->widget()->sizeHint();
    // Subtracting the scroll area's own hint from the layout's leaves the margins and the button
    // bar. A hidden button bar does not count in the layout, so the result grows once Reveal shows
    // it. The scroll bar's width is added to the content so that a vertical bar does not force a
    // horizontal one.
    const QSize around = layout()->sizeHint() - FScroll->sizeHint();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScroll);
    return QSize(std::max(content.width() + bar + around.width(), FClass.Size.width()),
                 std::max(content.height() + around.height(), FClass.Size.height()));
}

void TMaskFrame::resizeEvent(QResizeEvent* AEvent)
{
    QWidget::resizeEvent(AEvent);
    aiLoading->move((width() - aiLoading->width()) / 2, (height() - aiLoading->height()) / 2);
}

void TMaskFrame::DoInit()
{
    // The filling waits on a timer of the window: a window closed before
    // it runs is never filled.
    const int delay = FMode == mmNew && FClass.SlowNewFill ? Timing.SlowFillDelayMs : Timing.FillDelayMs;
    // The frame is the timer's context, so destroying it cancels the call. If it is closed but not
    // yet deleted, TntFormShow finds no searches handle and returns. The focus is set after the
    // fill because the fields are hidden before it.
    QTimer::singleShot(delay, this, [this] {
        TntFormShow();
        if (QWidget* name = Control(QStringLiteral("peName")))
            name->setFocus();
    });
}

void TMaskFrame::FillControl(const TMaskControl& AControl)
{
    // Controls without a reader keep the rows they were built with. Those flagged mfReadInNew are
    // not filled in an edit window.
    if (!AControl.Read || (FMode == mmEdit && (AControl.Flags & mfReadInNew)))
        return;
    QStringList rows;
    AControl.Read(*fSearchesHandling, rows, FClass.Type);
    if (auto* picker = ControlAs<TMaskPicker>(AControl.Name)) {
        picker->SetRows(rows);
        // Only a new mask gets the preset row here; in an edit window the checks come from the
        // stored entry, in LoadControl. WriteText must follow a change of checks, since saving
        // reads the picker's text and not its checks.
        if (FMode != mmEdit) {
            picker->SetChecked(AControl.PresetRow, true);
            picker->WriteText();
        }
        return;
    }
    auto* combo = ControlAs<QComboBox>(AControl.Name);
    combo->clear();
    combo->addItems(rows);
    combo->setCurrentIndex(rows.isEmpty() ? -1 : 0);
    // Filling the combo box may already have called this through its change signal; the repeated
    // call then stops at the unchanged make. It is still needed where no change of index is
    // signalled.
    if (AControl.Kind == mcMake)
        pecboCarlabelClick();
}

void TMaskFrame::TntFormShow()
{
    // The fill runs at most once, and not after closeEvent has dropped the handle.
    if (FFilled || !fSearchesHandling)
        return;
    FFilled = true;
    aiLoading->show();
    aiLoading->raise();
    // The destructor reveals the content on every way out, also when reading a list throws, so the
    // window cannot stay hidden behind the busy indicator.
    struct TReveal {
        TMaskFrame* Frame;
        ~TReveal() { Frame->Reveal(); }
    } reveal{this};
    for (const TMaskControl& c : FClass.Controls)
        FillControl(c);
    // Pickers with fixed rows may have no reader, in which case FillControl skips them and their
    // preset has to be checked here.
    for (const TMaskControl& c : FClass.Controls)
        if (FMode != mmEdit && c.Kind == mcPicker && !c.FixedRows.isEmpty()) {
            auto* picker = ControlAs<TMaskPicker>(c.Name);
            picker->SetChecked(c.PresetRow, true);
            picker->WriteText();
        }
    // Has to come last: stored values are selected among the rows that the loops above put in.
    if (FLoadEntry)
        LoadEntry();
}

void TMaskFrame::Reveal()
{
    // The busy indicator goes with the first picture of the content: it
    // would lie over the fields while they fade in.
    aiLoading->hide();
    aiLoading->setEnabled(false);
    lMain->setVisible(true);
    pButtons->setVisible(true);
    // The filled content has its size now: the host may give it more room.
    updateGeometry();
    // No start value is given, so the fade begins at the current opacity of 0.2. The animation
    // deletes itself when it ends.
    auto* fade = new QPropertyAnimation(FOpacity, "opacity", this);
    fade->setDuration(Timing.FadeMs);
    fade->setEndValue(1.0);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// Rereads the model list for the chosen make. It is called by the change signal, by the closing
// list, by the fill and by loading, often several times for one choice, so repeated calls must do
// no harm. A mask without models or make returns at once.
void TMaskFrame::pecboCarlabelClick()
{
    auto* models = ControlAs<TMaskPicker>(QStringLiteral("pcboModel"));
    auto* make = ControlAs<QComboBox>(QStringLiteral("pecboCarLabel"));
    if (!models || !make || !fSearchesHandling)
        return;
    const QString label = TDMMasks::ComboText(make);
    // A closed make list or a hidden combo box (a page switch, the window
    // hidden) calls here too: the same make's list keeps its checks.
    if (label == FModelsMake && models->List()->count() > 0)
        return;
    FModelsMake = label;
    models->clear();
    QStringList rows;
    fSearchesHandling->ReadModelsFromLabel(label, rows, FClass.Type, false, FContext.AlphabeticalModelSort);
    models->SetRows(rows);
    if (!rows.isEmpty()) {
        // A new make starts on its first row, and the text is written to match in the bracketed
        // form: a first row "Alle" shows as "[Alle]".
        models->SetChecked(0, true);
        models->setText(QLatin1Char('[') + rows.first() + QLatin1Char(']'));
    }
    // Set only when SelectStoredModels found the list still empty. The stored models are then
    // checked as soon as that make's rows arrive; choosing another make first gives them up, so
    // they are not checked among foreign models.
    if (FStoredModelsMake.isEmpty())
        return;
    if (label != FStoredModelsMake)
        FStoredModelsMake.clear();  // the user chose another make
    else if (!rows.isEmpty())
        SelectStoredModels();
}

// --- loading (edit windows) ---------------------------------------------

void TMaskFrame::LoadEntry()
{
    // AfterLoad runs when the plain fields are set and may build on them. The models come later
    // still, by a timer, because their rows depend on the make loaded in this loop.
    for (const TMaskControl& c : FClass.Controls)
        if (c.Member && !(c.Flags & mfNoLoad))
            LoadControl(c, c.Member.Get(*fEntry));
    if (FClass.AfterLoad)
        FClass.AfterLoad(*this, *fEntry);
    if (ControlAs<TMaskPicker>(QStringLiteral("pcboModel")))
        QTimer::singleShot(Timing.ModelsDelayMs, this, [this] { SelectStoredModels(); });
}

void TMaskFrame::LoadControl(const TMaskControl& AControl, const QVariant& AValue)
{
    QWidget* w = Control(AControl.Name);
    switch (AControl.Kind) {
    case mcEdit:
        static_cast<QLineEdit*>(w)->setText(AValue.toString());
        break;
    case mcTextSearch:
        // An opening brace marks an advanced search. The field then shows the notice and is
        // read-only, while the real text stays in fEntry; plain text goes into the field itself.
        SetAdvancedActive(AValue.toString().contains(QLatin1Char('{')));
        if (!FTextSearch->isReadOnly())
            FTextSearch->setText(AValue.toString());
        break;
    case mcMake:
    case mcCombo: {
        auto* combo = static_cast<QComboBox*>(w);
        const auto& rows = AControl.Member.Rows;
        if (!rows.empty()) {
            // With Rows the entry stores a number and the position decides: for rows 0, 50, 100 a
            // stored 100 selects index 2, and an unlisted 70 selects index 0. ControlValue maps
            // the index back.
            const auto it = std::find(rows.begin(), rows.end(), AValue.toInt());
            combo->setCurrentIndex(it == rows.end() ? 0 : int(it - rows.begin()));
        } else {
            const QString stored = AValue.toString();
            const QString shown = AControl.Member.Shown ? AControl.Member.Shown(stored) : stored;
            // A text that is not in the list leaves the present selection, normally the first row
            // from the fill.
            if (const int i = combo->findText(shown, Qt::MatchExactly | Qt::MatchCaseSensitive); i >= 0)
                combo->setCurrentIndex(i);
        }
        // Selecting the row that is already current sends no signal, so the models are asked for
        // explicitly.
        if (AControl.Kind == mcMake)
            pecboCarlabelClick();
        break;
    }
    case mcComboEdit:
        static_cast<QComboBox*>(w)->setEditText(AValue.toString());
        // Shows the start of a text that is longer than the field.
        static_cast<QComboBox*>(w)->lineEdit()->setCursorPosition(0);
        break;
    case mcModels:
        break;  // after the make's models, by the timer
    case mcPicker: {
        auto* picker = static_cast<TMaskPicker*>(w);
        picker->UncheckAll();
        picker->CheckStored(AValue.toString());
        picker->WriteText();
        break;
    }
    case mcDate:
        LoadDate(*static_cast<TMaskDateEdit*>(w), AValue.toString());
        break;
    case mcCheck:
        static_cast<QCheckBox*>(w)->setChecked(AValue.toBool());
        break;
    case mcColor: {
        auto* combo = static_cast<QComboBox*>(w);
        const int i = combo->findData(QVariant::fromValue(AValue.value<TAlphaColor>()));
        combo->setCurrentIndex(i < 0 ? 0 : i);
        break;
    }
    }
}

// Replaces the checks in the model list with those of the stored entry. With an empty list it only
// notes the make and leaves the work to pecboCarlabelClick, which calls back here once rows are
// listed. If no stored model matches, the first row is checked, so the picker is never left
// without a choice.
void TMaskFrame::SelectStoredModels()
{
    auto* models = ControlAs<TMaskPicker>(QStringLiteral("pcboModel"));
    if (models->List()->count() == 0) {
        // The make's models come later: they are checked when they are listed.
        if (auto* make = ControlAs<QComboBox>(QStringLiteral("pecboCarLabel")))
            FStoredModelsMake = TDMMasks::ComboText(make);
        return;
    }
    FStoredModelsMake.clear();
    const TMaskControl* control = nullptr;
    for (const TMaskControl& c : FClass.Controls)
        if (c.Kind == mcModels)
            control = &c;
    models->UncheckAll();
    models->CheckStored(control->Member.Get(*fEntry).toString(), true);
    bool any = false;
    for (int i = 0; i < models->List()->count(); ++i)
        any |= models->IsChecked(i);
    if (!any)
        models->SetChecked(0, true);
    models->WriteText();
}

// --- free text ------------------------------------------------------------

void TMaskFrame::SetAdvancedActive(bool AActive)
{
    // Passing false only makes the field writable again; its text is left as it is.
    FTextSearch->setReadOnly(AActive);
    if (AActive)
        FTextSearch->setText(AdvancedActive);
}

void TMaskFrame::EllipsesEditButton1Click()
{
    const QString current = FMode == mmNew ? FAdvancedSearch : fEntry->TextSearch;
    // The guarded pointer turns null if the frame is deleted before the answer arrives, and the
    // callback then does nothing. A new mask keeps the result in FAdvancedSearch, an edit window
    // directly in fEntry; ControlValue makes the same choice.
    QPointer<TMaskFrame> self(this);
    TDMMasks::EditAdvancedFreeText(
        current,
        [self](bool AOk, const QString& AResult) {
            if (!self || !AOk)
                return;
            (self->FMode == mmNew ? self->FAdvancedSearch : self->fEntry->TextSearch) = AResult;
            if (!AResult.isEmpty() && AResult.contains(QLatin1Char('{')))
                self->SetAdvancedActive(true);
        },
        this);
}

void TMaskFrame::ClearEditButton2Click()
{
    FTextSearch->clear();
    // Making the field writable is what ends the advanced search for saving: ControlValue then
    // takes the field's text, now empty, instead of the kept one.
    FTextSearch->setReadOnly(false);
    if (FMode == mmNew)
        FAdvancedSearch.clear();
}

// --- checks -------------------------------------------------------------

QString TMaskFrame::Msg(int ACode) const
{
    return FContext.Translation ? FContext.Translation->GetMSG(ACode) : QString();
}

QString TMaskFrame::RangeMsg(int AField) const
{
    // The message has one kind of placeholder, filled with the field's quoted name: "%s" becomes
    // 'Preis' if that is the text of AField.
    return QString(Msg(72)).replace(QLatin1String("%s"), QLatin1Char('\'') + Msg(AField) + QLatin1Char('\''));
}

// Whether a control leaves the search unrestricted. A combo box without a selection, index -1,
// counts as open too. Kinds not listed answer true, so flagging them mfBroad would have no effect
// on the check.
bool TMaskFrame::IsAtAny(const TMaskControl& AControl) const
{
    QWidget* w = Control(AControl.Name);
    switch (AControl.Kind) {
    case mcComboEdit:
        return static_cast<QComboBox*>(w)->currentText() == Beliebig;
    case mcCombo:
        return static_cast<QComboBox*>(w)->currentIndex() <= 0;
    case mcPicker:
        return static_cast<TMaskPicker*>(w)->IsChecked(0);
    default:
        return true;
    }
}

// Returns the message to show, or an empty string when the input passes. The first failure wins: a
// missing make, then a search that is too broad, then the ranges.
QString TMaskFrame::CheckInput() const
{
    const QString make = TDMMasks::ComboText(ControlAs<QComboBox>(QStringLiteral("pecboCarLabel")));
    if (make.isEmpty())
        return Msg(69);
    const QString radius = TDMMasks::ComboText(ControlAs<QComboBox>(QStringLiteral("pecboPostalRadius")));
    // Too broad means that nothing at all narrows the search: make "Alle", no free text, no
    // radius, no ticked date and each mfBroad control open. A single ticked date or one chosen
    // gear is enough to pass.
    bool broad = make == QLatin1String("Alle") && (!FTextSearch || FTextSearch->text().isEmpty()) && radius == Beliebig;
    for (const TMaskControl& c : FClass.Controls) {
        if (c.Kind == mcDate)
            broad &= !ControlAs<TMaskDateEdit>(c.Name)->IsChecked();
        if (c.Flags & mfBroad)
            broad &= IsAtAny(c);
    }
    if (broad)
        return Msg(156);
    return CheckRanges();
}

QString TMaskFrame::CheckRanges() const
{
    const QString radius = TDMMasks::ComboText(ControlAs<QComboBox>(QStringLiteral("pecboPostalRadius")));
    const QString postalCode = ControlAs<QLineEdit>(QStringLiteral("pePostalcode"))->text();
    // Radius and postal code only make sense together, so either one without the other is refused.
    if (radius == Beliebig && !postalCode.isEmpty())
        return Msg(71);
    if (radius != Beliebig && postalCode.isEmpty())
        return Msg(70);
    // For classes with this flag, a new mask with a radius skips all range checks below, price and
    // dates included; an edit window still runs them.
    if (FMode == mmNew && FClass.NewRangesOnlyWithoutRadius && radius != Beliebig)
        return QString();
    const auto reversed = [this](const QString& AFrom, const QString& ATo) {
        const QString from = ControlAs<QComboBox>(AFrom)->currentText();
        const QString to = ControlAs<QComboBox>(ATo)->currentText();
        // An open bound on either side cannot contradict the other, so only two real values are
        // compared.
        return from != Beliebig && to != Beliebig && TDMMasks::HasLogicalErrors(from, to);
    };
    for (const TMaskRange& r : FClass.RangesBeforePrice)
        if (reversed(r.From, r.To))
            return RangeMsg(r.Msg);
    if (reversed(QStringLiteral("pecboCostsFrom"), QStringLiteral("pecboCostsTo")))
        return RangeMsg(74);
    const auto* from = ControlAs<TMaskDateEdit>(QStringLiteral("pecboConstructionYearFrom"));
    const auto* to = ControlAs<TMaskDateEdit>(QStringLiteral("pecboConstructionYearTo"));
    // The start must lie at least one day before the end: 1 March to 1 April gives 31 and passes,
    // two equal dates give 0 and are refused. An unticked date is an open bound and is not
    // compared.
    if (from && to && from->IsChecked() && to->IsChecked() && from->Date().daysTo(to->Date()) < 1)
        return RangeMsg(75);
    for (const TMaskRange& r : FClass.RangesAfterPrice)
        if (reversed(r.From, r.To))
            return RangeMsg(r.Msg);
    return QString();
}

// --- saving -------------------------------------------------------------

QVariant TMaskFrame::ControlValue(const TMaskControl& AControl) const
{
    QWidget* w = Control(AControl.Name);
    switch (AControl.Kind) {
    case mcEdit:
        return static_cast<QLineEdit*>(w)->text();
    case mcTextSearch:
        // While read-only, the field holds just the notice, so the text comes from where the
        // advanced search is kept for this mode.
        if (FTextSearch->isReadOnly())
            return FMode == mmNew ? FAdvancedSearch : fEntry->TextSearch;
        return FTextSearch->text();
    case mcMake:
    case mcCombo: {
        auto* combo = static_cast<QComboBox*>(w);
        const auto& rows = AControl.Member.Rows;
        // The index is checked against Rows before use; without a valid selection the first value
        // is stored.
        if (!rows.empty())
            return combo->currentIndex() >= 0 && combo->currentIndex() < int(rows.size()) ? rows[combo->currentIndex()]
                                                                                          : rows.front();
        return TDMMasks::ComboText(combo);
    }
    case mcComboEdit:
        return static_cast<QComboBox*>(w)->currentText();
    case mcModels:
    case mcPicker:
        return TDMMasks::MultiToQORText(static_cast<TMaskPicker*>(w)->text());
    case mcDate: {
        auto* date = static_cast<TMaskDateEdit*>(w);
        // The day is dropped: 17 March 2015 is stored as "03/2015" and comes back as 1 March.
        return date->IsChecked() ? date->Date().toString(QStringLiteral("MM/yyyy")) : Beliebig;
    }
    case mcCheck:
        return static_cast<QCheckBox*>(w)->isChecked();
    case mcColor:
        return static_cast<QComboBox*>(w)->currentData();
    }
    return {};
}

// Builds into a fresh entry, so a refused or failed save leaves fEntry as it was. An edit keeps
// the stored ID; a new mask passes 0.
std::unique_ptr<TSearchEntry> TMaskFrame::BuildEntry() const
{
    auto entry = FClass.MakeEntry();
    entry->ID = FMode == mmEdit ? fEntry->ID : 0;
    FillEntry(*entry);
    return entry;
}

void TMaskFrame::FillEntry(TSearchEntry& AEntry) const
{
    for (const TMaskControl& c : FClass.Controls)
        if (c.Member && !(c.Flags & mfNoSave))
            // The user cannot see a hidden control, so what it would write back
            // (a first row for a value its list lacks) is not his choice.
            c.Member.Set(AEntry, (c.Flags & mfHidden) && FMode == mmEdit ? c.Member.Get(*fEntry) : ControlValue(c));
    // Every save makes the mask active, also one that was inactive before. AfterBuild comes last
    // because it may rely on all the fields being set.
    AEntry.IsActive = true;
    if (FClass.AfterBuild)
        FClass.AfterBuild(AEntry);
}

void TMaskFrame::Inform(const QString& AText, bool AError)
{
    TDialogService::MessageDlg(this, AError ? TMsgDlgType::mtError : TMsgDlgType::mtInformation, AText);
}

// Each refusal returns with the window open and the fields unchanged, so the user can correct them
// and save again. Only StoreEntry closes it.
void TMaskFrame::pcmdSaveClick()
{
    if (const QString failed = CheckInput(); !failed.isEmpty()) {
        Inform(failed, false);
        return;
    }
    const std::unique_ptr<TSearchEntry> entry = BuildEntry();
    // Refused here, so that no mask reaches the search that it cannot use.
    if (FClass.PatternError)
        if (const QString error = FClass.PatternError(*entry); !error.isEmpty()) {
            Inform(QStringLiteral("Der Suchfilter enthält ein Suchmuster, das nicht verwendet werden kann:\n%1")
                       .arg(error),
                   false);
            return;
        }
    StoreEntry(*entry);
}

void TMaskFrame::StoreEntry(const TSearchEntry& AEntry)
{
    try {
        // A missing database, a refused store and an exception all end in message 77, and the
        // window stays open with the input.
        if (!FContext.DB || !FClass.Store(*FContext.DB, AEntry, FMode == mmEdit)) {
            Inform(Msg(77), true);
            return;
        }
        iResult = 1;
        // Taken over only after the store succeeded. The signal then carries the class's type for
        // a new mask and -1 for an edit.
        if (FMode == mmEdit)
            fEntry->Assign(&AEntry);
        Q_EMIT MaskSaved(FMode == mmNew ? int(FClass.Type) : -1);
    } catch (const std::exception&) {
        Inform(Msg(77), true);
        return;
    }
    HideAndClose();
}

void TMaskFrame::pcmdAbortClick()
{
    iResult = 0;
    HideAndClose();
}

void TMaskFrame::HideAndClose()
{
    hide();
    // iResult is set before this call, so a receiver of Closed can already read the outcome. The
    // frame is deleted later, from the event loop, because this code still runs inside a click
    // handler of its own button.
    Q_EMIT Closed();
    close();
    deleteLater();
}

void TMaskFrame::closeEvent(QCloseEvent* AEvent)
{
    // Also marks the window as closed: a fill timer or a make change that arrives afterwards finds
    // the handle empty and reads nothing.
    fSearchesHandling.reset();
    QWidget::closeEvent(AEvent);
}
