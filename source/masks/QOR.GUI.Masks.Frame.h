#pragma once
// The one frame of every mask window. A class describes its window as a
// table (TMaskClass): each control with its name, caption, kind, the mask
// member it edits, the catalogue reader that fills it and its part in the
// checks. The frame builds the form from the table, fills the choice lists,
// loads and saves the mask, and runs the shared checks around the class's
// ranges. The class windows only hand it their table.

#include "QOR.Data.Searches.h"
#include "QOR.Defines.Searches.Base.h"

#include <QDate>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGraphicsOpacityEffect;
class QLabel;
class QLineEdit;
class QProgressBar;
class QScrollArea;
class TDBHandling;
class TMaskPicker;
class TTranslationHandling;

// What a mask window needs of the program: the main database, the language
// file's texts and the model-sort setting. Borrowed for the window's life.
struct TMaskContext {
    TDBHandling* DB = nullptr;
    const TTranslationHandling* Translation = nullptr;
    bool AlphabeticalModelSort = false;
};

// The frame's pauses; tests shorten them.
struct TMaskTiming {
    int FillDelayMs = 200;    // from DoInit to the filling
    int FadeMs = 1000;        // the content fades in
    int ModelsDelayMs = 150;  // edit windows: stored models checked after the load
    // FillDelayMs of the new windows of a class with TMaskClass::SlowNewFill
    int SlowFillDelayMs = 500;
};

enum TMaskControlKind {
    mcEdit,        // line edit: a text
    mcMake,        // combo box of makes; its drop-down reloads the models
    mcModels,      // picker of the make's models
    mcCombo,       // combo box: the selected text (or row, see TMaskBinding::Rows)
    mcComboEdit,   // editable combo box: the text as shown
    mcPicker,      // multi-choice picker: the checked texts joined by ";"
    mcDate,        // first-registration bound: "MM/YYYY" or "beliebig"
    mcCheck,       // check box
    mcColor,       // highlight colour, 0 for none
    mcTextSearch,  // free text or the advanced condition set
};

enum TMaskGroup { mgGeneral, mgSpecial, mgMisc };

enum TMaskFlag : unsigned {
    mfNumberOnly = 1u << 0,  // digits and backspace only
    mfCheckKey = 1u << 1,    // no quotes or angle brackets
    mfPower = 1u << 2,       // rewritten as "kW (PS)" on leaving
    mfHidden = 1u << 3,      // not shown; an edit keeps the mask's value
    mfBroad = 1u << 4,       // at its any-value in a too-broad mask
    mfNoSave = 1u << 5,      // loaded but never written back
    mfBeside = 1u << 6,      // shares the row of the control before it
    mfClear = 1u << 7,       // edit with a clear button
    mfClearInNew = 1u << 8,  // the same in the new window only
    mfNoTyping = 1u << 9,    // typed characters are dropped; editing keys act
    mfReadInNew = 1u << 10,  // catalogue rows in the new window; the edit window keeps FixedRows
    mfNoLoad = 1u << 11,     // keeps its preset when a mask is loaded
};

// Type-erased access to one member of a mask. Rows maps the rows of a
// combo box to the member's values (offeror, accident cars).
struct TMaskBinding {
    std::function<QVariant(const TSearchEntry&)> Get;
    std::function<void(TSearchEntry&, const QVariant&)> Set;
    std::vector<int> Rows;
    // The row text that shows a stored text, where the two may differ.
    QString (*Shown)(const QString&) = nullptr;
    explicit operator bool() const { return bool(Get); }
};

// AMember of the mask class T (declared in T or a base of it).
template <class T, class V, class M>
TMaskBinding Field(V M::*AMember, std::vector<int> ARows = {})
{
    TMaskBinding b;
    b.Get = [AMember](const TSearchEntry& e) { return QVariant::fromValue(static_cast<const T&>(e).*AMember); };
    b.Set = [AMember](TSearchEntry& e, const QVariant& v) { static_cast<T&>(e).*AMember = v.value<V>(); };
    b.Rows = std::move(ARows);
    return b;
}
// The mask's name: the stored one, or its summary when none is stored.
TMaskBinding NameField();
// ABinding, loading a stored text into the row AShown names for it.
inline TMaskBinding ShownAs(TMaskBinding ABinding, QString (*AShown)(const QString&))
{
    ABinding.Shown = AShown;
    return ABinding;
}

using TCatalogueReader = std::function<void(TDBSearchesHandling&, QStringList&, TSearchEntryType)>;
// A reader that takes only the list and the class.
inline TCatalogueReader Reader(void (TDBSearchesHandling::*ARead)(QStringList&, TSearchEntryType))
{
    return [ARead](TDBSearchesHandling& h, QStringList& l, TSearchEntryType t) { (h.*ARead)(l, t); };
}

struct TMaskControl {
    TMaskControl(QString AName, QString ACaption, TMaskControlKind AKind, TMaskGroup AGroup,
                 TMaskBinding AMember = {}, TCatalogueReader ARead = {}, unsigned AFlags = 0,
                 QStringList AFixedRows = {}, int APresetRow = 0, QSize APopupSize = QSize(296, 170))
        : Name(std::move(AName)), Caption(std::move(ACaption)), Kind(AKind), Group(AGroup),
          Member(std::move(AMember)), Read(std::move(ARead)), Flags(AFlags), FixedRows(std::move(AFixedRows)),
          PresetRow(APresetRow), PopupSize(APopupSize)
    {
    }

    QString Name;
    QString Caption;  // the label, or the check box's own text
    TMaskControlKind Kind;
    TMaskGroup Group;
    TMaskBinding Member;       // none: not loaded or saved
    TCatalogueReader Read;     // none: no catalogue rows
    unsigned Flags;
    QStringList FixedRows;     // rows of a picker or combo box that come from no catalogue
    int PresetRow;             // new window: picker row checked at the start and the fallback
    QSize PopupSize;
};

// A range whose from-bound must not exceed its to-bound (message 72 with Msg).
struct TMaskRange {
    QString From, To;
    int Msg;
};

// One vehicle class's mask window.
struct TMaskClass {
    TSearchEntryType Type;
    QString NewCaption, EditCaption;
    QSize Size;
    std::vector<TMaskControl> Controls;
    // The class's own ranges, checked before and after the price.
    std::vector<TMaskRange> RangesBeforePrice, RangesAfterPrice;
    std::function<std::unique_ptr<TSearchEntry>()> MakeEntry;
    // AddSearchEntry (AUpdate false) or UpdateSearchEntry of the class.
    std::function<bool(TDBHandling&, const TSearchEntry&, bool AUpdate)> Store;
    // Why the mask's patterns and condition lists cannot be used, compiled
    // as the feed filter compiles them; empty when they can.
    std::function<QString(const TSearchEntry&)> PatternError;
    // Loading steps beyond the table (edit windows), and fixed values of a
    // built mask.
    std::function<void(class TMaskFrame&, const TSearchEntry&)> AfterLoad;
    std::function<void(TSearchEntry&)> AfterBuild;
    // The general group's share of the width; the right column has 3.
    int GeneralStretch = 5;
    // The new window waits Timing.SlowFillDelayMs before it fills.
    bool SlowNewFill = false;
    // New window: the range checks run only while the radius is "beliebig".
    bool NewRangesOnlyWithoutRadius = false;
};

// A first-registration field: a tick (bound set) and a month.
class TMaskDateEdit : public QWidget {
public:
    TMaskDateEdit(const QString& AName, QWidget* AParent);
    QCheckBox* Check;
    QDateEdit* Edit;
    bool IsChecked() const;
    void SetChecked(bool AChecked);
    QDate Date() const;
    void SetDate(const QDate& ADate);
};

// The window's base: the main window shows it (inside its own window or
// standing alone) and then calls DoInit once.
class TQORMaskBaseForm : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void DoInit() = 0;

Q_SIGNALS:
    // A mask was stored: the main window reloads this list (a class 0..7,
    // -1 for the list it shows) and tells the search engine.
    void MaskSaved(int AReloadType);
    // The window hid itself and will be freed.
    void Closed();
};

class TMaskFrame : public TQORMaskBaseForm {
public:
    // mmSearch: a stock search definition, with the new window's presets
    // unless a definition is loaded.
    enum TMode { mmNew, mmEdit, mmSearch };

    TMaskFrame(const TMaskClass& AClass, TMode AMode, const TMaskContext& AContext, QWidget* AParent = nullptr);
    ~TMaskFrame() override;

    static inline TMaskTiming Timing;

    void DoInit() override;
    // The outcome: 1 after a successful save, else 0.
    int iResult = 0;
    // Edit windows: the stored mask, copied in before DoInit.
    TSearchEntry& Entry() { return *fEntry; }

    QWidget* Control(const QString& AName) const;
    template <class W>
    W* ControlAs(const QString& AName) const { return dynamic_cast<W*>(Control(AName)); }

    void TntFormShow();
    virtual void pcmdSaveClick();
    void pcmdAbortClick();
    void EllipsesEditButton1Click();
    void ClearEditButton2Click();
    void pecboCarlabelClick();
    // The first failing check's message; empty when every check passes.
    virtual QString CheckInput() const;

    QWidget* lMain;
    QWidget* pButtons;
    QProgressBar* aiLoading;

    QSize sizeHint() const override;

protected:
    void closeEvent(QCloseEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;
    // The checks from the radius on, shared by every window.
    QString CheckRanges() const;
    // Writes the controls into AEntry; fields without a control keep theirs.
    void FillEntry(TSearchEntry& AEntry) const;
    void HideAndClose();
    QString Msg(int ACode) const;
    void Inform(const QString& AText, bool AError);
    // Whether the filling loads Entry() into the controls.
    bool FLoadEntry = false;

private:
    void TntFormCreate();
    QWidget* BuildControl(const TMaskControl& AControl, QWidget* AParent);
    void BuildForm();
    void FillControl(const TMaskControl& AControl);
    void LoadEntry();
    void LoadControl(const TMaskControl& AControl, const QVariant& AValue);
    void SelectStoredModels();
    QVariant ControlValue(const TMaskControl& AControl) const;
    std::unique_ptr<TSearchEntry> BuildEntry() const;
    void StoreEntry(const TSearchEntry& AEntry);
    void Reveal();
    void SetAdvancedActive(bool AActive);
    bool IsAtAny(const TMaskControl& AControl) const;
    QString RangeMsg(int AField) const;

    const TMaskClass& FClass;
    TMode FMode;
    TMaskContext FContext;
    std::unique_ptr<TDBSearchesHandling> fSearchesHandling;
    std::unique_ptr<TSearchEntry> fEntry;
    QString FAdvancedSearch;
    std::map<QString, QWidget*> FControls;
    QGraphicsOpacityEffect* FOpacity = nullptr;
    QScrollArea* FScroll = nullptr;
    QLineEdit* FTextSearch = nullptr;
    bool FFilled = false;
    // The make whose models the model list holds.
    QString FModelsMake;
    // The stored models wait for this make's list (empty: nothing waits).
    QString FStoredModelsMake;
};
