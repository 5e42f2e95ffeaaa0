#pragma once
// The advanced free-text editor: a list of conditions on a listing's
// designation, description or either, combined by AND or OR, written as
// the compact JSON condition set that a mask keeps in its TextSearch:
//   {"count":n,"type":0|1,"cases":[{"field":0..2,"type":0..3,"value":"..."}]}

#include <QDialog>
#include <QFrame>
#include <QString>
#include <QTimer>

#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// One condition row.
class TAdvancedTextSearchItem : public QFrame {
public:
    explicit TAdvancedTextSearchItem(QWidget* AParent);

    QComboBox* cboProperty;
    QComboBox* cboSearchValueType;
    QLineEdit* txtValue;

    // Whether the value field lets a typed character through.
    static bool ValueKeyPasses(QChar AKeyChar);
};

// One condition of a set.
struct TAdvancedTextCase {
    int Field = 0;
    int Type = 0;
    QString Value;
};

// The set's JSON text; no cases give the empty text.
QString AdvancedTextSearchJSON(int AType, const std::vector<TAdvancedTextCase>& ACases);

class TAdvancedFreeTextForm : public QDialog {
public:
    explicit TAdvancedFreeTextForm(QWidget* AParent = nullptr);

    QString InData;
    QString ResultData;

    QToolButton* tbbAddCondition;
    QToolButton* tbbRemoveCondition;
    QComboBox* cboSearchType;
    QLabel* htlblShowHelp;
    QScrollArea* pTop;
    QLabel* TMSFMXHTMLText2;
    QGroupBox* grpInfo;
    QLabel* lblSearchInfo;
    QPushButton* cmdSave;
    QPushButton* cmdAbort;
    QTimer tmrUpdateInfo;

    TAdvancedTextSearchItem* AddCondition();
    void RemoveLastCondition();
    void UpdateInfoText();
    QString BuildResultJSON() const;
    bool LoadFromJSON(const QString& AData);
    const std::vector<TAdvancedTextSearchItem*>& Rows() const { return FRows; }

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    void BuildToolBar(QVBoxLayout* ALayout);
    void cmdSaveClick();
    void cmdAbortClick();

    int iCaseCounter = 0;
    bool FLoaded = false;
    QVBoxLayout* FRowLayout;
    std::vector<TAdvancedTextSearchItem*> FRows;
};
