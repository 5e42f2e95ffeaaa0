#pragma once
// What the price-ranking and top-offers pages need of the hub besides its
// context and the offers' commands. TDMMain implements it; tests may fake it.

class TQORPriceRanking;
class TQORTOPOffers;

class THubRankingPages {
public:
    virtual ~THubRankingPages() = default;

    // The searches behind the pages, which take their switch and filters;
    // nullptr once the hub was released.
    virtual TQORPriceRanking* PriceRanking() const = 0;
    virtual TQORTOPOffers* TOPOffers() const = 0;
};
