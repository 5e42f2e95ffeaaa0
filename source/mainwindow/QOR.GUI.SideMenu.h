#pragma once
// The main window's side menu: the expanders of the pages, the class rows
// of the offers, the parking place and the masks with the offers' badges,
// the version and the logo, small or big, and the small menu's drawer. It
// says what the user chose; the window switches the pages.

#include "QOR.Defines.Classes.h"

#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;
class QToolButton;
class TQORExpander;
class TVehicleCounterMenu;

// The side menu's expanders by their tag.
enum TMenuTag : int {
    mtOverview, mtVehicles, mtAuctions, mtParkingPlace, mtSearchMasks, mtParallelSearch, mtPriceRanking,
    mtTopOffers, mtMessageCenter
};

// The three pages whose side-menu rows choose a vehicle class.
enum TMenuArea : std::uint8_t { maVehicles, maParkingPlace, maSearchMasks };

class TSideMenu : public QWidget {
    Q_OBJECT
public:
    explicit TSideMenu(QWidget* AParent);

    // Expands the expander tagged AIgnoreID (-1: none) and collapses the rest.
    void CloseExpanders(int AIgnoreID);
    // AType's row of AArea stands out, the area's others do not.
    void MarkClass(TMenuArea AArea, TSearchEntryType AType);
    // The offers' mark beside AType's row; the small menu shows none, and
    // shows them again once big.
    void SetBadge(TSearchEntryType AType, bool ANew);
    // A mark beside every class with unseen results.
    void ShowBadges(const TVehicleCounterMenu* ACounters);
    void SetVersionText(const QString& AText);
    void ShowLogo();
    // The small menu is a column of its master button; its drawer is shut.
    void SetSmall(bool ASmall);
    bool Small() const { return FSmall; }
    // The small menu's drawer (its master button opens it).
    void ShowDrawer(bool AShow);
    bool DrawerShown() const { return FDrawerShown; }

Q_SIGNALS:
    // An expander's header was clicked (it has toggled itself already).
    void ExpanderClicked(int ATag);
    // The expander of an area opened or closed.
    void AreaExpanded(TMenuArea AArea);
    // A class row was chosen by a click or by Space or Return.
    void ClassChosen(TMenuArea AArea, TSearchEntryType AType, bool AByMouse);
    // SetSmall changed the menu's width: the pages beside it lay out anew.
    void SizeChanged(bool ASmall);

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;

private:
    void BuildClassRows(TMenuArea AArea, TQORExpander* AExpander);
    void ResizeExpander(TQORExpander* AExpander);
    void ApplyWidth();

    QToolButton* sbMenuMaster = nullptr;
    QWidget* FScroll = nullptr;
    QWidget* lMenu = nullptr;
    QLabel *lblVersion = nullptr, *imgLogo = nullptr;
    std::array<TQORExpander*, 9> Expanders{};
    // The class rows (rButton...) and labels (lblButton...) of the three areas.
    std::array<std::array<QWidget*, VehicleClassCount>, 3> ClassRows{};
    std::array<std::array<QLabel*, VehicleClassCount>, 3> ClassLabels{};
    std::array<QLabel*, VehicleClassCount> bdButtonVehicles{};
    std::array<bool, VehicleClassCount> FNew{};
    bool FSmall = false;
    bool FDrawerShown = false;
};
