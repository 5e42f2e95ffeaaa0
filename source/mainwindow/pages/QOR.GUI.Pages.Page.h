#pragma once
// One page of the main window. A page owns its widgets and its commands and
// keeps the commands' enabled states; it says when they may have changed,
// and the window updates them once the current event is done.

#include "qordatalist_fmx.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QAction;
class QMenu;
class TRankingTable;

class TWindowPage : public QWidget {
    Q_OBJECT
public:
    TWindowPage(TQORBitmapContainer& ABitmaps, QWidget* AParent);
    ~TWindowPage() override;

    // Sets the page's commands for the state of its lists.
    virtual void UpdateActions() {}
    // The lists the translation reaches.
    virtual std::vector<TQORDataList*> DataLists() const { return {}; }
    // The lists start at the page's left edge.
    void ResetListMargins();

Q_SIGNALS:
    // A list, a selection or a table changed.
    void ActionStatesChanged();
    // A pop-up of the page opens: the browser goes blank first.
    void BeforePopup();

protected:
    // A hidden list in AGroup's column, drawing with the window's pictures.
    TQORDataList* MakeList(const QString& AName, TDataMode AMode, TSearchEntryType AType, TViewMode AView,
                           QWidget* AGroup);
    // The commands follow the list's rows and selection.
    void FollowList(TQORDataList* AList);
    // The commands follow the table's rows and selection.
    void FollowTable(TRankingTable* ATable);
    // AUnder opens APopup under its button.
    void ConnectPopup(QAction* AUnder, QMenu* APopup);

private:
    TQORBitmapContainer& FBitmaps;
    // The page's children go after its body: their last changes must not
    // reach the half-destroyed page.
    std::vector<QPointer<QObject>> FSources;
};
