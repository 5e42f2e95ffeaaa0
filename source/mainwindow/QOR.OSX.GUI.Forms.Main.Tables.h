#pragma once
// The data the main window's parts differ by: the vehicle classes' names
// (from the class table), the expanders' heights, the window's colours.

#include "QOR.Defines.Classes.h"

#include <QColor>

#include <array>

namespace mainwindow {

// The classes' names come from the class table, by type.
inline constexpr const auto& ClassNames = VehicleClassTable;

// The three areas' names in the class rows' control names.
inline constexpr std::array<const char*, 3> AreaNames = {"Vehicles", "ParkingPlace", "SearchMasks"};

struct TExpanderDef {
    const char* Name;
    const char* Caption;
    int Height;  // when expanded; 0 keeps the height
};

// By tag.
inline constexpr std::array<TExpanderDef, 9> ExpanderDefs = {{
    {"exOverview", "Übersicht", 35},
    {"exVehicles", "Fahrzeuge", 240},
    {"exAuctions", "Auktionen", 63},
    {"exParkingPlace", "Parkplatz", 244},
    {"exSearchMasks", "Suchfilter", 241},
    {"exParallelSearch", "Bestandsuche", 35},
    {"exPriceRanking", "Bewertungen", 35},
    {"exTopOffers", "Schnäppchen", 0},
    {"exMessageCenter", "Benachrichtigungen", 35},
}};

inline constexpr int CollapsedHeight = 35;
inline constexpr int MenuWidth = 193;
inline constexpr int MenuCollapsedWidth = 36;
inline constexpr int MinGroupWidth = 800;
inline constexpr TAlphaColor SelectedRowColour = 0xFFB1B1B1;

struct TThemeColours {
    TAlphaColor Window;
    TAlphaColor Stand;
    TAlphaColor Link;
    TAlphaColor Menu;
    TAlphaColor MenuText;
    TAlphaColor Text;
    TAlphaColor Panel;
};

inline constexpr TThemeColours LightColours{0xFFFFFFFF, 0xFFE0E0E0, 0xFF0000FF, 0xFFF1F1F3, 0xFF1C1C1E, 0xFF000000,
                                            0xFFF7F7F7};
inline constexpr TThemeColours DarkColours{0xFF000000, 0xFF292929, 0xFF3D89CD, 0xFF1E1E20, 0xFFE8E8EA, 0xFFFFFFFF,
                                           0xFF161618};

inline QColor Colour(TAlphaColor AColour)
{
    return QColor::fromRgba(AColour);
}

}  // namespace mainwindow
