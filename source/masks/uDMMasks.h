#pragma once
// Routines every mask window shares: key filters, the power fields, the
// reversed-range test, combo-box reading, the two forms of a multi-choice
// value and the opening of the advanced free-text editor. They keep no
// state between calls.

#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QWidget;
class TSearchEntry;
class TAdvancedFreeTextForm;

// (AOk, AResultData) of the advanced free-text editor.
using TQORAdvancedFreeTextResult = std::function<void(bool AOk, const QString& AResultData)>;

class TDMMasks {
public:
    // Whether a typed character passes the filter (0 drops it).
    static bool PressNumberOnly(QChar AKeyChar);
    static bool CheckKeyPress(QChar AKeyChar);

    // Attach a filter to a line edit or an editable combo box.
    static void AttachKeyFilter(QWidget* AControl, bool (*AAccepts)(QChar));
    static void AttachNumberOnly(QWidget* AControl);
    static void AttachCheckKeyPress(QWidget* AControl);
    // SelectOnEnter on entering and clicking, PowerOnExit on leaving.
    static void AttachPowerField(QComboBox* AControl);

    static void SelectOnEnter(QObject* Sender);
    static void PowerOnExit(QObject* Sender);

    static bool HasLogicalErrors(const QString& AFrom, const QString& ATo);
    static QString RemoveDots(const QString& AStr);
    static QString ComboText(const QComboBox* AComboBox);
    static int ComboTextIdx(const QString& AValue, const QComboBox* AComboBox);
    static QString MultiToQORText(const QString& AText);
    static QString QORTextToMulti(const QString& AText);

    // Opens the editor (window-modal over AParent, or application-modal)
    // on ASearchText; ACallback (may be empty) gets the result when it
    // closes. Always true.
    static bool EditAdvancedFreeText(const QString& ASearchText, const TQORAdvancedFreeTextResult& ACallback,
                                     QWidget* AParent = nullptr);
    static bool EditAdvancedFreeText(const TSearchEntry& Entry, const TQORAdvancedFreeTextResult& ACallback,
                                     QWidget* AParent = nullptr);
    // The editor open now, nullptr when none.
    static TAdvancedFreeTextForm* AdvancedFreeTextForm();
    // How long a closed editor is kept before it is released.
    static inline int ReleaseDelayMs = 200;
};
