#pragma once
// Read access to the price-history file of one vehicle class: "1.dat" (cars)
// to "8.dat" (motorcycles) in the folder "stat" of the program folder, table
// "stats" mapping a marketplace ("pid") and the marketplace's vehicle id
// ("vid") to a stored price. The program only reads it.
//
// Each feed parser owns its instance and uses it on its worker thread.

#include "QOR.Database.Helper.h"

#include <QString>

#include <memory>

class TDBPriceHistory {
public:
    // AVT is the vehicle class number 1 to 8. A missing file is created with
    // its table. When the file cannot be opened for any reason but damage
    // (see OpenOwnDatabase) it is kept, and this instance answers 0 for
    // every look-up: price history is off while it lives.
    explicit TDBPriceHistory(int AVT);

    // Never null; unopened when price history is off.
    std::unique_ptr<TLiteDB> FDB;

    bool IsEnabled() const { return FDB->IsOpen(); }

    // The stored price of vehicle AID on marketplace APlatform, or 0.
    double GetOldPrice(int AID, int APlatform);

    // The marketplace's vehicle id in a listing's URL, or 0; only the
    // marketplaces 1, 2, 5 and 12 have a rule.
    static int ExtractVID(int APID, const QString& AURL);

    static QString GetFolder();
    static QString GetFileName(int AVT);
};
