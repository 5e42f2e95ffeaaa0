#pragma once
// The menu of the remote-dial profiles that the dialling commands show.

#include <QString>

#include <functional>

class QMenu;
class QWidget;
class TQORRemoteDialProfiles;

// One entry per profile in list order: its phone name as text, its index
// as the entry's data. AProfileOnClick gets the clicked entry's index. The
// menu belongs to AOwner; the caller shows it.
QMenu* ProfilesAsPopupMenu(const TQORRemoteDialProfiles& AProfiles, QWidget* AOwner,
                           const std::function<void(int AIndex)>& AProfileOnClick);
