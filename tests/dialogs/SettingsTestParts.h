#pragma once
// What the settings window's tests share.

#include "QOR.GUI.Settings.Parts.h"

#include <QComboBox>
#include <QSpinBox>
#include <QString>
#include <QVariant>

namespace qortest {

// A second value for a setting the settings window shows, different from
// AValue and one that AControl can hold.
inline QVariant OtherSettingValue(const QVariant& AValue, QWidget* AControl)
{
    if (AValue.typeId() == QMetaType::Bool)
        return !AValue.toBool();
    if (AValue.typeId() == QMetaType::QString)
        return qobject_cast<QComboBox*>(AControl) ? AValue : QVariant(QStringLiteral("Wert ä\"\\ 1"));
    if (auto* spin = qobject_cast<QSpinBox*>(AControl))
        return AValue.toInt() == spin->maximum() ? spin->minimum() : spin->maximum();
    if (auto* combo = qobject_cast<QComboBox*>(AControl))
        return (AValue.toInt() + 1) % combo->count();
    return 65535;  // the proxy port's top edge
}

// A logged-in account with the desktop's notification centre.
class TPropertiesHostStub : public TPropertiesHost {
public:
    QString UniqueID() const override { return QStringLiteral("AB12CD34"); }
    QString UserName() const override { return QStringLiteral("demo"); }
    void ReloadProperties() override {}
    bool HasNotificationCenter() const override { return true; }
};

}  // namespace qortest
