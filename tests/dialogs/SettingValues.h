#pragma once
// A second value for a setting the settings window shows, different from
// AValue and one that AControl can hold.

#include <QComboBox>
#include <QSpinBox>
#include <QString>
#include <QVariant>

namespace qortest {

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

}  // namespace qortest
