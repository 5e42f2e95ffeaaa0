#pragma once
// The marketplace switches of the settings: positions 0 to 13, stored as
// the keys "0" to "13" of the section marketplaces.

#include <memory>
#include <vector>

class TUsedMarketplace {
public:
    TUsedMarketplace(int AID, bool AChecked) : ID(AID), Checked(AChecked) {}
    void Assign(const TUsedMarketplace& ASource) { *this = ASource; }

    int ID = 0;  // position 0 to 13
    bool Checked = false;
};

class TUsedMarketplaces {
public:
    static constexpr int PositionCount = 14;

    int Count() const { return int(FItems.size()); }
    TUsedMarketplace& operator[](int AIndex) const { return *FItems[size_t(AIndex)]; }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }
    void Clear() { FItems.clear(); }
    void Add(int AID, bool AChecked) { FItems.push_back(std::make_unique<TUsedMarketplace>(AID, AChecked)); }
    // Deep copy of another list.
    void Assign(const TUsedMarketplaces& ASource);

private:
    std::vector<std::unique_ptr<TUsedMarketplace>> FItems;
};
