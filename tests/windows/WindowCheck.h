#pragma once
// The rules every window keeps, checked on a window as it is shown: each
// text fits the room it gets (or is elided on purpose and shown whole in
// its tool tip), no child reaches outside its parent, visible siblings do
// not overlap, no frame line runs through a text, and text stands out from
// what is painted behind it.

#include <QColor>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace windowcheck {

struct TFault {
    QString Widget;  // object name path, e.g. "TMain/ntMain/lblSearch"
    QString Rule;    // "text", "outside", "overlap", "crossed", "contrast"
    QString Detail;

    QString Text() const { return Widget + QStringLiteral(": ") + Rule + QStringLiteral(" - ") + Detail; }
};

// Known faults the check lets pass: true when AFault is one of them.
using TExcused = std::function<bool(const TFault& AFault)>;

// The first fault of ARoot (a window, or a sheet shown in one), whose
// picture (rendered at ratio 1, in ARoot's coordinates) is APicture;
// nothing when it keeps every rule.
std::optional<TFault> CheckWindow(QWidget& ARoot, const QImage& APicture, const TExcused& AExcused = {});

// The most frequent colour of ARoot's picture APicture, web and printed pages left out.
QColor DominantColour(const QWidget& ARoot, const QImage& APicture);

// The widget's name for a report: its object name, or its class, behind
// its parents' up to the window.
QString WidgetPath(const QWidget& AWidget);

}  // namespace windowcheck
