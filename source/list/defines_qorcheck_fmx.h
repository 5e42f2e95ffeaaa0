#pragma once
// Shared enumerations of the result list and the check entries (feature
// flags) its offer rows draw.

#include <QString>

#include <cstdint>

// Which presentation a list uses.
enum TViewMode : std::uint8_t { vmQORSearches, vmQOR, vmQORTable };
// What the rows of a list are.
enum TDataMode : std::uint8_t { dmCars, dmSearches, dmParallel, dmFennimo };
enum TQORDataListTheme : std::uint8_t { pdtLight, pdtDark };
enum TQORSortDirection : std::uint8_t { sdAscending, sdDescending };
enum TScrollDirection : std::uint8_t { sdLeft, sdRight };

// One feature flag of an offer row; DoBreak starts a new line after it.
struct TCheckEntry {
    QString Text;
    bool Checked = false;
    bool Disabled = false;
    bool DoBreak = false;

    void Assign(const TCheckEntry& ASource) { *this = ASource; }
};
