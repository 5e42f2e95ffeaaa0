#pragma once
// A window as a screen reader and a keyboard user meet it: the inputs of its
// accessibility tree and the names they are read with, and the order in
// which Tab visits its inputs against the order they are read on screen.

#include <QStringList>

class QWidget;

namespace qortest {

// The shown inputs of AWindow's accessibility tree (edits, choice lists,
// check and radio boxes, spin boxes, sliders, lists, buttons) that have no
// name to be read by, each as "class objectName".
QStringList UnnamedInputs(QWidget* AWindow);

// AWindow's shown, enabled inputs that Tab reaches, in reading order: top
// to bottom, left to right, a box's inputs together before its right-hand
// neighbour's.
QStringList ReadingOrder(QWidget* AWindow);

// The same inputs in the order Tab visits them (the focus chain from the
// window on, as QWidget::focusNextPrevChild follows it).
QStringList TabOrder(QWidget* AWindow);

// Expects both of AWindow (shown) as it stands and on every other page of
// each of its page stacks, shown in turn.
void ExpectAccessibleOnEveryPage(QWidget* AWindow);

}  // namespace qortest
