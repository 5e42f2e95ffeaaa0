/*
 * Gives the mask windows their common input handling. Event filters attached to a control refuse
 * characters or tidy a power field when it is left; the text helpers compare ranges and convert
 * between combo or picker texts and the semicolon lists of a search. It also opens the advanced
 * free-text editor, which answers through a callback and is tracked in one shared slot until
 * shortly after it closes.
 */
#include "uDMMasks.h"

#include "QOR.Defines.Searches.Base.h"
#include "QOR.OSX.GUI.Forms.AdvancedFreeText.h"
#include "QOR.Utils.Misc.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace {

// Drops typed characters that AAccepts refuses; keys that type nothing pass.
class TKeyFilter : public QObject {
public:
    // The parent owns the filter, so it goes away with its control.
    TKeyFilter(QObject* AParent, bool (*AAccepts)(QChar)) : QObject(AParent), FAccepts(AAccepts) {}

    bool eventFilter(QObject* AWatched, QEvent* AEvent) override
    {
        if (AEvent->type() != QEvent::KeyPress)
            return false;
        const QString text = static_cast<QKeyEvent*>(AEvent)->text();
        // One refused character swallows the whole key press; a key with empty text never enters
        // the loop.
        for (const QChar c : text)
            if (!FAccepts(c))
                return true;
        return false;
    }

private:
    bool (*FAccepts)(QChar);
};

// SelectOnEnter on entering and clicking, PowerOnExit on leaving.
class TPowerFilter : public QObject {
public:
    TPowerFilter(QComboBox* ACombo) : QObject(ACombo), FCombo(ACombo) {}

    bool eventFilter(QObject*, QEvent* AEvent) override
    {
        switch (AEvent->type()) {
        case QEvent::FocusIn:
        case QEvent::MouseButtonRelease:
            // After the click has placed the cursor, or it undoes the selection.
            QTimer::singleShot(0, FCombo, [combo = FCombo] { TDMMasks::SelectOnEnter(combo); });
            break;
        case QEvent::FocusOut:
            TDMMasks::PowerOnExit(FCombo);
            break;
        default:
            break;
        }
        // The filter only watches; the combo's field still handles every event itself.
        return false;
    }

private:
    QComboBox* FCombo;
};

// The editor's one slot; a release belongs to the editor it was made for.
QPointer<TAdvancedFreeTextForm> GAdvancedFreeTextForm;

// An editable combo receives typing in its inner line edit, so filters must sit there; other
// controls are their own target.
QWidget* KeyTarget(QWidget* AControl)
{
    if (auto* combo = qobject_cast<QComboBox*>(AControl); combo && combo->lineEdit())
        return combo->lineEdit();
    return AControl;
}

// Reads the first match as a number in the default locale, after taking out the dots: "1.500"
// becomes "1500" and gives 1500. No match or an unreadable number gives 0.
double FirstNumber(const QRegularExpression& APattern, const QString& AText)
{
    const QRegularExpressionMatch m = APattern.match(AText);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double value = QLocale().toDouble(TDMMasks::RemoveDots(m.captured(0)).trimmed(), &ok);
    return ok ? value : 0;
}

} // namespace

bool TDMMasks::PressNumberOnly(QChar AKeyChar)
{
    // Code 8 is Backspace, which arrives as a character and must pass for corrections.
    return (AKeyChar >= QLatin1Char('0') && AKeyChar <= QLatin1Char('9')) || AKeyChar.unicode() == 8;
}

bool TDMMasks::CheckKeyPress(QChar AKeyChar)
{
    // Refuses the apostrophe, the less-than and greater-than signs, the backtick and the acute
    // accent.
    switch (AKeyChar.unicode()) {
    case 39:
    case 60:
    case 62:
    case 96:
    case 180:
        return false;
    default:
        return true;
    }
}

// A combo must be made editable before this call, or the filter lands on the combo instead of its
// line edit. Calls add up: a character must then pass each attached filter.
void TDMMasks::AttachKeyFilter(QWidget* AControl, bool (*AAccepts)(QChar))
{
    KeyTarget(AControl)->installEventFilter(new TKeyFilter(AControl, AAccepts));
}

void TDMMasks::AttachNumberOnly(QWidget* AControl)
{
    AttachKeyFilter(AControl, &PressNumberOnly);
}

void TDMMasks::AttachCheckKeyPress(QWidget* AControl)
{
    AttachKeyFilter(AControl, &CheckKeyPress);
}

void TDMMasks::AttachPowerField(QComboBox* AControl)
{
    auto* filter = new TPowerFilter(AControl);
    KeyTarget(AControl)->installEventFilter(filter);
}

void TDMMasks::SelectOnEnter(QObject* Sender)
{
    if (auto* combo = qobject_cast<QComboBox*>(Sender); combo && combo->lineEdit())
        combo->lineEdit()->selectAll();
}

// Rewrites what was typed as a full power text. "75" and "75 kW (102 PS)" both yield 75 from the
// first run of digits, so leaving the field again keeps the value.
void TDMMasks::PowerOnExit(QObject* Sender)
{
    auto* combo = qobject_cast<QComboBox*>(Sender);
    if (!combo || !combo->isEditable())
        return;
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QRegularExpressionMatch m = digits.match(combo->currentText());
    bool ok = false;
    const int kw = m.hasMatch() ? m.captured(0).toInt(&ok) : 0;
    // No digits, a value of 0 and a number too large for int all end as 0 and lead to the reset
    // below.
    const int ps = ok && kw >= 1 ? TMiscUtils::GetPSFromKW(kw).toInt() : 0;
    if (ps == 0) {
        // Falls back to the first entry, or to no selection in an empty list.
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        if (combo->count() > 0)
            combo->setEditText(combo->itemText(0));
        return;
    }
    combo->setEditText(QStringLiteral("%1 kW (%2 PS)").arg(kw).arg(ps));
}

// True when the lower bound exceeds the upper one; equal bounds pass. For "75 kW (102 PS)" and "55
// kW (75 PS)" it compares 75 with 55 and reports an error.
bool TDMMasks::HasLogicalErrors(const QString& AFrom, const QString& ATo)
{
    // The trailing whitespace ties the match to the kW figure, since the PS figure is followed by
    // a letter only after its own space and comes second.
    static const QRegularExpression kw(QStringLiteral("[\\d]+\\s"));
    static const QRegularExpression other(QStringLiteral("[\\d]+(.)[\\d]+"));
    const QRegularExpression& pattern = AFrom.contains(QLatin1String("kW")) ? kw : other;
    return FirstNumber(pattern, AFrom) > FirstNumber(pattern, ATo);
}

QString TDMMasks::RemoveDots(const QString& AStr)
{
    return QString(AStr).remove(QLatin1Char('.'));
}

// Returns the selected item's text, not what was typed into an editable combo. A null combo, an
// empty list or no selection gives the empty text.
QString TDMMasks::ComboText(const QComboBox* AComboBox)
{
    if (!AComboBox || AComboBox->count() == 0 || AComboBox->currentIndex() < 0)
        return QString();
    return AComboBox->itemText(AComboBox->currentIndex());
}

// Ignores case by the default locale; the first of equal items wins and -1 means not found. The
// combo must not be null.
int TDMMasks::ComboTextIdx(const QString& AValue, const QComboBox* AComboBox)
{
    const QString value = QLocale().toLower(AValue);
    for (int i = 0; i < AComboBox->count(); ++i)
        if (QLocale().toLower(AComboBox->itemText(i)) == value)
            return i;
    return -1;
}

QString TDMMasks::MultiToQORText(const QString& AText)
{
    QString text = AText;
    text.remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    // The comma with its space goes first, or the space would stay in front of the next name: "[A,
    // B,C]" ends as "A;B;C".
    text.replace(QLatin1String(", "), QLatin1String(";"));
    text.replace(QLatin1Char(','), QLatin1Char(';'));
    return text;
}

// The way back for a picker: "A;B" becomes "[A,B]", and an empty text becomes "[]".
QString TDMMasks::QORTextToMulti(const QString& AText)
{
    QString text = QLatin1Char('[') + AText + QLatin1Char(']');
    return text.replace(QLatin1Char(';'), QLatin1Char(','));
}

// Returns as soon as the editor is open, so true does not mean saved. The outcome arrives later
// through ACallback: true with the JSON text, or false with an empty text when the editor was
// dismissed.
bool TDMMasks::EditAdvancedFreeText(const QString& ASearchText, const TQORAdvancedFreeTextResult& ACallback,
                                    QWidget* AParent)
{
    auto* form = new TAdvancedFreeTextForm(AParent ? AParent->window() : nullptr);
    GAdvancedFreeTextForm = form;
    // Set before open(), which shows the form.
    form->InData = ASearchText;
    QObject::connect(form, &QDialog::finished, form, [form, ACallback](int AResult) {
        if (ACallback) {
            if (AResult == QDialog::Accepted)
                ACallback(true, form->ResultData);
            else
                ACallback(false, QString());
        }
        // Released a little later; an editor opened meanwhile keeps the slot.
        QTimer::singleShot(ReleaseDelayMs, form, [form] {
            if (GAdvancedFreeTextForm == form)
                GAdvancedFreeTextForm = nullptr;
            form->deleteLater();
        });
    });
    form->setWindowModality(AParent ? Qt::WindowModal : Qt::ApplicationModal);
    form->open();
    return true;
}

// Only reads the entry; storing the edited text is left to the callback.
bool TDMMasks::EditAdvancedFreeText(const TSearchEntry& Entry, const TQORAdvancedFreeTextResult& ACallback,
                                    QWidget* AParent)
{
    return EditAdvancedFreeText(Entry.TextSearch, ACallback, AParent);
}

// Null when no editor holds the slot. Until ReleaseDelayMs has passed, a closed editor can still
// be returned.
TAdvancedFreeTextForm* TDMMasks::AdvancedFreeTextForm()
{
    return GAdvancedFreeTextForm.data();
}
