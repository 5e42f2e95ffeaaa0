#pragma once
// What a screen reader and a keyboard user need of a window built in code:
// every input read by a name, and Tab through the inputs in the order the
// window shows them.

class QWidget;

namespace qor {

// Names the inputs below ARoot that have no name of their own:
// - a button without text is read by its tool tip, a list by the title of
//   the box it stands in;
// - a label that stands right before an input in a row of a layout, right
//   above it in a column, or in the label column of a form becomes the
//   input's buddy (a label beside it wins over one above it); before a row
//   of controls it names the one input there that has no name yet;
// - a label whose buddy is a group of inputs names each of them.
// Labels that already have a buddy and inputs with an accessible name stay.
void NameInputs(QWidget* ARoot);

// Chains the Tab order below ARoot in the order of its layouts: rows from
// top to bottom, each from left to right; a box's inputs together; every
// page of a stack in its turn.
void ApplyLayoutTabOrder(QWidget* ARoot);

// Both, once ARoot's widgets are all made.
void MakeAccessible(QWidget* ARoot);

}  // namespace qor
