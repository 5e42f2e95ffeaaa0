#pragma once
// The program's own small pictures, drawn in code: the toast icons and the
// symbols of the connection-problem options.

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace qor::images {

// The toast icons in their list order: "toastInfo", "toastWarning",
// "toastError", "toastUpdated", "toastDeleted".
constexpr int ToastIconCount = 5;
QString ToastIconName(int AIndex);
// The icon's size in points: 50, the last one 52.
int ToastIconSize(int AIndex);
// The icon at ADevicePixelRatio (1 and 2 are kept in the list).
QPixmap ToastIcon(int AIndex, qreal ADevicePixelRatio);

enum TOptionSymbol { osProxy, osSettings, osHelp, osChat };
QIcon OptionSymbol(TOptionSymbol ASymbol, const QColor& AColour);

}  // namespace qor::images
