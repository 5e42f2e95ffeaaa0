#pragma once
// Small helpers of the windows: lock or unlock every control of a window
// part at once, the selected text of a combo box, show or hide every combo
// box of a window part, and an information dialog that closes by itself.

#include <QString>

class QComboBox;
class QObject;
class QWidget;

class TGUIUtils {
public:
    // Controls carry a tag (the dynamic property "Tag", 0 when unset) that
    // LockCtrls compares with its AIgnoreTag.
    static int Tag(const QObject* AObject);
    static void SetTag(QWidget* AWidget, int ATag);

    // Disables (ALock) or enables every control below ABase, depth first.
    // Containers (windows, frames, plain widgets) are descended into but
    // keep their own state, so that controls spared by their tag stay
    // usable. AIgnoreTag -1 spares no control.
    static void LockCtrls(QObject* ABase, bool ALock, int AIgnoreTag);
    // The text of the selected item; empty when none is selected.
    static QString ComboText(const QComboBox* AComboBox);
    // Hides (AHide) or shows every combo box below ABase.
    static void ShowHideComboBox(QObject* ABase, bool AHide);
    // Shows AMsg modally; the dialog closes after ATimeout ms or on "Ok".
    static void ShowMessageDialogWithTimeout(const QString& AMsg, int ATimeout);
};
