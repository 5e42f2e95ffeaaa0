/*
 * Builds the offer lists of a page and turns changes of rows and selection in its lists and tables
 * into one signal, ActionStatesChanged. FollowList and FollowTable also record what they connect
 * to in FSources, which the destructor walks to cut those connections. ConnectPopup ties a command
 * to a menu and announces the opening with BeforePopup.
 */
#include "QOR.GUI.Pages.Page.h"

#include "QOR.OSX.GUI.Forms.Main.RankingTable.h"

#include <QAction>
#include <QCursor>
#include <QItemSelectionModel>
#include <QLayout>
#include <QMenu>
#include <QToolButton>

TWindowPage::TWindowPage(TQORBitmapContainer& ABitmaps, QWidget* AParent) : QWidget(AParent), FBitmaps(ABitmaps) {}

TWindowPage::~TWindowPage()
{
    // A source deleted earlier has turned its QPointer null and is skipped.
    for (QObject* source : FSources)
        if (source)
            source->disconnect(this);
}

void TWindowPage::ResetListMargins()
{
    for (TQORDataList* list : DataLists())
        list->setContentsMargins(0, 0, 0, 0);
}

TQORDataList* TWindowPage::MakeList(const QString& AName, TDataMode AMode, TSearchEntryType AType, TViewMode AView,
                                  QWidget* AGroup)
{
    auto* list = new TQORDataList(AGroup);
    list->setObjectName(AName);
    list->SetBitmapContainer(&FBitmaps);
    list->SetDataMode(AMode);
    list->SetDataType(AType);
    list->SetCacheSize(0);
    list->SetUseScrollBar(false);
    list->SetViewMode(AView);
    list->hide();
    // AGroup must already have a layout, since its pointer is used here without a test.
    AGroup->layout()->addWidget(list);
    return list;
}

void TWindowPage::FollowList(TQORDataList* AList)
{
    TQORDataListItems* items = &AList->Items();
    connect(items, &TQORDataListItems::Inserted, this, &TWindowPage::ActionStatesChanged);
    connect(items, &TQORDataListItems::Removed, this, &TWindowPage::ActionStatesChanged);
    connect(items, &TQORDataListItems::WasReset, this, &TWindowPage::ActionStatesChanged);
    // An updated offer may gain a price history or a picture address.
    connect(items, &TQORDataListItems::Changed, this, &TWindowPage::ActionStatesChanged);
    connect(AList, &TQORDataList::SelectionChanged, this, &TWindowPage::ActionStatesChanged);
    // The items are recorded beside the list because four of the five connections start at them,
    // and disconnecting the list alone would leave those in place.
    FSources.push_back(items);
    FSources.push_back(AList);
}

void TWindowPage::FollowTable(TRankingTable* ATable)
{
    QAbstractItemModel* model = &ATable->Model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &TWindowPage::ActionStatesChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &TWindowPage::ActionStatesChanged);
    connect(model, &QAbstractItemModel::modelReset, this, &TWindowPage::ActionStatesChanged);
    connect(ATable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TWindowPage::ActionStatesChanged);
    // Model and selection model are separate senders, so both are recorded.
    FSources.push_back(model);
    FSources.push_back(ATable->selectionModel());
}

void TWindowPage::ConnectPopup(QAction* AUnder, QMenu* APopup)
{
    connect(AUnder, &QAction::triggered, this, [this, AUnder, APopup] {
        Q_EMIT BeforePopup();
        // The button is found by its name: an action called acXyz belongs to a button called
        // tbXyz. Without such a button the menu opens at the mouse pointer.
        QWidget* button = findChild<QToolButton*>(QStringLiteral("tb") + AUnder->objectName().mid(2));
        APopup->popup(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
    });
}
