#pragma once
// The multi-choice field of the mask windows: a read-only field in the
// combo style that opens a pop-up check list. Row 0 is the "any" row: it is
// checked exactly when no other row is. The field shows the checked texts
// in square brackets, separated by ", ".

#include <QFrame>
#include <QLineEdit>
#include <QStringList>

class QListWidget;

class TMaskPicker : public QLineEdit {
public:
    // AListName is the list's object name (lbBuild for txtBuild).
    TMaskPicker(const QString& AName, const QString& AListName, QSize APopupSize, QWidget* AParent);

    QListWidget* List() const { return FList; }
    QFrame* Popup() const { return FPopup; }

    // The row checked when the pop-up closes with nothing checked; -1 for
    // none (the model picker).
    int FallbackRow = 0;
    // Whether closing keeps the "any" row alone and falls back (not for
    // models, which only join their checked rows).
    bool CloseRules = true;

    void SetRows(const QStringList& ARows);
    QStringList Rows() const;
    bool IsChecked(int ARow) const;
    void SetChecked(int ARow, bool AChecked);
    void UncheckAll();
    // Checks the first row equal to each ";"-separated piece (AAllEqual:
    // every equal row); pieces that equal no row are dropped.
    void CheckStored(const QString& AStored, bool AAllEqual = false);

    void OpenPopup();
    void ClosePopup();
    bool IsPopupOpen() const;
    // Writes the field's text from the check marks (the pop-up's close rule).
    void WriteText();

protected:
    static constexpr int ArrowWidth = 16;

    void paintEvent(QPaintEvent* AEvent) override;
    void mousePressEvent(QMouseEvent* AEvent) override;
    void keyPressEvent(QKeyEvent* AEvent) override;
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
    void ChangeCheck();
    // A click anywhere on an entry ticks it, not only one on its small box.
    bool ToggleOnClick(QEvent* AEvent);

    QFrame* FPopup = nullptr;
    QListWidget* FList = nullptr;
    bool FChanging = false;
    int FPressedRow = -1;
};
