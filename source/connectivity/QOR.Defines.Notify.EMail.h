#pragma once
// The e-mail notification of one hit: a short German text made from the
// offer when the hit arrives, and the hub's queue of such records until
// the mail timer sends them.

#include "QOR.Defines.Data.Base.h"
#include "QOR.Defines.h"

#include <QString>

class TEMailNotifyDataset {
public:
    // Builds the text at once; the record keeps nothing of the offer. No
    // offer, or one of no vehicle class, gives the empty text.
    explicit TEMailNotifyDataset(const TDataEntry* AEntry);

    // Every line followed by a line feed; empty without lines.
    QString Text() const { return FText.Text(); }
    void Assign(const TEMailNotifyDataset& Source) { FText.SetText(Source.Text()); }

private:
    TStringList FText;
};

// Owns its records, in the order they were queued.
using TEMailNotifyList = TObjectList<TEMailNotifyDataset>;
