/*
 * Builds the popup menu from the profile list and reports a click through the given callback.
 */
#include "QOR.Defines.QORRemoteDial.Properties.Menu.h"

#include "QOR.Defines.QORRemoteDial.Properties.h"

#include <QMenu>

QMenu* ProfilesAsPopupMenu(const TQORRemoteDialProfiles& AProfiles, QWidget* AOwner,
                           const std::function<void(int AIndex)>& AProfileOnClick)
{
    auto* menu = new QMenu(AOwner);
    menu->setObjectName(QStringLiteral("pmProfiles"));
    for (int i = 0; i < AProfiles.Count(); ++i) {
        QAction* entry = menu->addAction(AProfiles[i].PhoneName);
        // The index is fixed now, so a menu built before the list changes may point to another
        // profile.
        entry->setData(i);
        // The callback is copied because the click comes after this function has returned.
        QObject::connect(entry, &QAction::triggered, menu, [entry, AProfileOnClick] {
            if (AProfileOnClick)
                AProfileOnClick(entry->data().toInt());
        });
    }
    return menu;
}
