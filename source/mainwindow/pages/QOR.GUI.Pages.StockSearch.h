#pragma once
// The stock search page: the stock search's results with its search
// field and commands, the browser panel beside them and the count below.

#include "QOR.GUI.Pages.Page.h"

class QAction;
class QLabel;
class QLineEdit;
class QMenu;

class TStockSearchPage : public TWindowPage {
    Q_OBJECT
public:
    TStockSearchPage(TQORBitmapContainer& ABitmaps, QWidget* AParent);
    void UpdateActions() override;
    std::vector<TQORDataList*> DataLists() const override { return {FList}; }

    TQORDataList* List() const { return FList; }
    QString SearchText() const;
    bool FocusSearch();
    // Without results the list waits, disabled, for the search mask.
    void SetResultsShown(bool AShown);
    void SetCount(int ACount);
    QWidget* BrowserPanel() const { return FRight; }

    QAction *acPSOpenHP = nullptr, *acPSMakeCall = nullptr, *acPSPark = nullptr, *acPSExtras = nullptr,
            *acPSEditSearch = nullptr, *acPSNewSearch = nullptr, *acPSShowPosition = nullptr, *acPSRoute = nullptr,
            *acPSRailInfo = nullptr, *acPSSendConfirmation = nullptr, *acPSDAT = nullptr, *acPSPrint = nullptr;

Q_SIGNALS:
    void SearchChanged();

private:
    QLineEdit* FSearch = nullptr;
    QWidget *FGroup = nullptr, *FRight = nullptr;
    TQORDataList* FList = nullptr;
    QLabel* FCount = nullptr;
    QMenu* FExtras = nullptr;
};
