/*
 * Moves values between a settings record and the widgets of a page, and keeps dependent controls
 * enabled or disabled. Load and Save walk the shared settings table, find each control by its
 * object name and hand it to LoadControl or SaveControl, which choose the conversion by widget
 * class and stored type. A derived page calls Lay first and Follow after it, since both the rules
 * and the lookups find widgets only among the page's children. The rules stay in FRules and run
 * when added, on each toggle of a source and after each Load.
 */
#include "QOR.GUI.Settings.Page.h"

#include "QOR.Data.Properties.h"
#include "QOR.GUI.MessageDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The stored type decides how a combo box is read: true is entry 0 and false entry 1, a string is
// matched by its exact text and falls back to entry 0, and a number is the index. A number past
// the end, say 7 with three entries, selects nothing (-1), and SaveControl then leaves the 7
// alone.
void LoadControl(QWidget* AControl, const TSettingControl& ASetting, const TProperties& AProperties)
{
    const QVariant value = ASetting.Get(AProperties);
    if (auto* button = qobject_cast<QAbstractButton*>(AControl)) {
        // Inverted flips the meaning: a stored true with Inverted set shows as unchecked, and
        // SaveControl flips it back the same way.
        button->setChecked(value.toBool() != ASetting.Inverted);
    } else if (auto* combo = qobject_cast<QComboBox*>(AControl)) {
        if (value.typeId() == QMetaType::Bool)
            combo->setCurrentIndex(value.toBool() ? 0 : 1);
        else if (value.typeId() == QMetaType::QString)
            combo->setCurrentIndex(std::max(combo->findText(value.toString(), Qt::MatchExactly | Qt::MatchCaseSensitive), 0));
        else
            combo->setCurrentIndex(value.toInt() < combo->count() ? value.toInt() : -1);
    } else if (auto* spin = qobject_cast<QSpinBox*>(AControl)) {
        spin->setValue(value.toInt());
    } else if (auto* edit = qobject_cast<QLineEdit*>(AControl)) {
        edit->setText(value.typeId() == QMetaType::Int ? QString::number(value.toInt()) : value.toString());
    }
}

// An index or text that shows nothing keeps the stored value.
void SaveControl(const QWidget* AControl, const TSettingControl& ASetting, TProperties& AProperties)
{
    // The value still held in AProperties tells which type to write back, as the widget alone
    // can't: a combo box may stand for a bool, a string or an index.
    const int type = ASetting.Get(AProperties).typeId();
    if (const auto* button = qobject_cast<const QAbstractButton*>(AControl)) {
        ASetting.Set(AProperties, button->isChecked() != ASetting.Inverted);
    } else if (const auto* combo = qobject_cast<const QComboBox*>(AControl)) {
        if (type == QMetaType::Bool)
            ASetting.Set(AProperties, combo->currentIndex() == 0);
        else if (type == QMetaType::QString && !combo->currentText().isEmpty())
            ASetting.Set(AProperties, combo->currentText());
        else if (type == QMetaType::Int && combo->currentIndex() >= 0)
            ASetting.Set(AProperties, combo->currentIndex());
    } else if (const auto* spin = qobject_cast<const QSpinBox*>(AControl)) {
        ASetting.Set(AProperties, spin->value());
    } else if (const auto* edit = qobject_cast<const QLineEdit*>(AControl)) {
        if (type == QMetaType::Int)
            ASetting.Set(AProperties, edit->text().toInt());  // the validator keeps it 0..65535, empty is 0
        else
            ASetting.Set(AProperties, edit->text());
    }
}

}  // namespace

TSettingsPage::TSettingsPage(const char* AName)
{
    setObjectName(QString::fromLatin1(AName));
}

void TSettingsPage::Load(const TProperties& AProperties)
{
    // The table covers all pages, so entries whose control is not on this page are skipped.
    for (const TSettingControl& setting : SettingControls())
        if (auto* control = findChild<QWidget*>(setting.Control))
            LoadControl(control, setting, AProperties);
    // A button emits toggled only when its state changes, so the rules run once more here with all
    // values in place.
    for (const TRule& rule : FRules)
        Apply(rule);
}

void TSettingsPage::Save(TProperties& AProperties) const
{
    // Disabled controls are written too; being greyed out does not keep the old value.
    for (const TSettingControl& setting : SettingControls())
        if (const auto* control = findChild<QWidget*>(setting.Control))
            SaveControl(control, setting, AProperties);
}

void TSettingsPage::Lay(std::initializer_list<QWidget*> AParts)
{
    auto* layout = new QVBoxLayout(this);
    // Adding a part makes it a child of the page, which is what lets findChild reach the controls
    // inside it.
    for (QWidget* part : AParts)
        layout->addWidget(part);
    layout->addStretch(1);
}

void TSettingsPage::Follow(const QList<QAbstractButton*>& ASources, const QStringList& ATargets,
                           std::function<bool()> AEnabled)
{
    FRules.push_back({ATargets, std::move(AEnabled)});
    // The connections keep the index, not a reference, because a later push_back may move the
    // rules in memory. Rules are only appended, so an index stays valid.
    const size_t index = FRules.size() - 1;
    for (QAbstractButton* source : ASources)
        connect(source, &QAbstractButton::toggled, this, [this, index] { Apply(FRules[index]); });
    Apply(FRules.back());
}

void TSettingsPage::Follow(QAbstractButton* ASource, const QStringList& ATargets)
{
    // ASource must not be null: the rule is evaluated before this call returns.
    Follow({ASource}, ATargets, [ASource] { return ASource->isChecked(); });
}

void TSettingsPage::Apply(const TRule& ARule)
{
    const bool enabled = ARule.Enabled();
    for (const QString& target : ARule.Targets)
        if (auto* widget = findChild<QWidget*>(target))
            widget->setEnabled(enabled);
}

bool StoreProperties(TPropertiesHandling& AHandling, TProperties& AProperties, QWidget* AParent)
{
    if (AHandling.SetProperties(&AProperties))
        return true;
    TDialogService::MessageDlg(AParent, TMsgDlgType::mtError,
                               QStringLiteral("Die Einstellungen konnten nicht gespeichert werden.\n") + AHandling.LastError());
    return false;
}
