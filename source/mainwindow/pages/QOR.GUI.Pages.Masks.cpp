/*
 * Builds the search masks page and keeps its lists and actions in step. The constructor makes the
 * actions first, then one list per vehicle class inside a common group, and last the pop-ups that
 * reuse the same actions. Clicks on the app-notify switch go directly to the hub, while double
 * clicks and menu entries run through actions or the NewMask signal. A reload resolves its class
 * with ReloadClass, fills the list with ShowMasks and picks the engine's part with ReloadStopMode.
 */
#include "QOR.GUI.Pages.Masks.h"

#include "QOR.GUI.Pages.Parts.h"
#include "QOR.OSX.GUI.Forms.Main.Tables.h"
#include "qordatalist_items.h"

#include <QMenu>

using namespace mainwindow;

TMasksPage::TMasksPage(THubMasksPage& AHub, TQORBitmapContainer& ABitmaps, QWidget* AParent)
    : TClassListsPage(ABitmaps, AParent), FHub(AHub)
{
    acMasksNew = NewAction(this, "acMasksNew", QStringLiteral("Neu"));
    acMasksEdit = NewAction(this, "acMasksEdit", QStringLiteral("Bearbeiten"));
    acMasksDelete = NewAction(this, "acMasksDelete", QStringLiteral("Löschen"));
    acMasksDeleteAll = NewAction(this, "acMasksDeleteAll", QStringLiteral("Alle löschen"));
    acMasksActivateDeactivate =
        NewAction(this, "acMasksActivateDeactivate", QStringLiteral("Aktivieren / Deaktivieren"));
    acMasksExtras = NewAction(this, "acMasksExtras", QStringLiteral("Extras"));
    acMasksSearchInAssetSearch =
        NewAction(this, "acMasksSearchInAssetSearch", QStringLiteral("In Bestandssuche suchen"));
    SetStandardKeys(acMasksNew, QKeySequence::New, QKeySequence(Qt::CTRL | Qt::Key_N));

    auto* layout = Column(this);
    QHBoxLayout* bar = Row(layout);
    for (QAction* action : {acMasksNew, acMasksEdit, acMasksDelete, acMasksDeleteAll, acMasksActivateDeactivate,
                            acMasksExtras})
        bar->addWidget(ActionButton(this, action));
    bar->addStretch(1);
    auto* group = Named(new QWidget(this), "pgrpSearchMasks");
    Column(group);
    layout->addWidget(group, 1);
    for (TSearchEntryType type : VehicleClasses) {
        const QString name = QStringLiteral("pdlMasks") + QString::fromLatin1(ClassNames[type].Key);
        FLists[type] = MakeList(name, dmSearches, type, vmQORSearches, group);
        // FLists is indexed by the class itself, so FLists[type] is the list of that class
        // everywhere on the page.
        FollowList(FLists[type]);
        // A double click edits the mask.
        FLists[type]->Events.OnDblClick = [this] { acMasksEdit->trigger(); };
        // The class is captured by value for each list, so the hub learns it from the list clicked
        // and not from the one that is active.
        FLists[type]->Events.OnAppNotifyClick = [this, type](const TQORRowRef& ARef) {
            // The row's mask holds the new value already.
            if (ARef.Row && ARef.Row->fSearchesData)
                FHub.MaskAppNotifyChanged(type, ARef.Row->fSearchesData->ID, ARef.Row->fSearchesData->DoAppNotify);
        };
    }
    FLists[sePKW]->show();

    FExtras = new QMenu(this);
    FExtras->setObjectName(QStringLiteral("popSearchMasksExtras"));
    FExtras->addAction(acMasksSearchInAssetSearch);
    FNew = new QMenu(this);
    FNew->setObjectName(QStringLiteral("popMasksNew"));
    // An entry just emits the signal with its class; opening the window is left to whoever is
    // connected to it.
    for (TSearchEntryType type : VehicleClasses)
        connect(FNew->addAction(QString::fromUtf8(ClassNames[type].Caption)), &QAction::triggered, this,
                [this, type] { Q_EMIT NewMask(type); });
    ConnectPopup(acMasksExtras, FExtras);
    ConnectPopup(acMasksNew, FNew);
    // The menu takes the finished actions, with nullptr as the separator before the two deletions.
    // Join later gives this one menu to the lists.
    FMenu = Menu(this, "popMasks", {acMasksNew, acMasksEdit, acMasksActivateDeactivate, acMasksSearchInAssetSearch,
                                    nullptr, acMasksDelete, acMasksDeleteAll});
}

void TMasksPage::UpdateActions()
{
    const TQORDataList* masks = ActiveList();
    // An ItemIndex of -1 means no selection. Editing and deleting need one, while deleting all
    // needs no more than a row in the list.
    const bool selected = masks && masks->ItemIndex() != -1;
    acMasksEdit->setEnabled(selected);
    acMasksDelete->setEnabled(selected);
    acMasksDeleteAll->setEnabled(masks && masks->RowCount() > 0);
    // Only passenger-car masks go to the stock search.
    acMasksExtras->setEnabled(masks == FLists[sePKW] && selected);
}

void TMasksPage::CloseNewMenu()
{
    FNew->close();
}

int TMasksPage::ReloadClass(int AReloadType) const
{
    // A given class wins. If -1 comes in and no list is active, -1 goes out again, which
    // ReloadStopMode turns into smAll.
    if (AReloadType != -1)
        return AReloadType;
    const TQORDataList* active = ActiveList();
    return active ? int(active->DataType()) : -1;
}

void TMasksPage::ShowMasks(TSearchEntryType AType, std::vector<std::unique_ptr<TSearchEntry>> AMasks)
{
    // The old rows go before the new ones are added. Masks A, B, C become the rows C, B, A, and
    // each one is moved into the list, so AMasks holds nothing usable afterwards.
    TQORDataList* list = FLists[AType];
    list->ClearAll();
    list->BeginUpdate();
    // The rows follow the reverse of the database's order.
    for (auto it = AMasks.rbegin(); it != AMasks.rend(); ++it)
        list->AddSearchEntry(std::move(*it));
    list->EndUpdate();
}

TStopMode TMasksPage::ReloadStopMode(int AClass)
{
    // The engine takes up the class that was reloaded, whichever list is
    // shown; an unknown class refreshes all.
    if (AClass == sePKW)
        return smPKW;
    // Zero, negative values and anything from VehicleClassCount upwards fall through to smAll;
    // sePKW has been answered above.
    return AClass > 0 && AClass < VehicleClassCount ? smOther : smAll;
}
