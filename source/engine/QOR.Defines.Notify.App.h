#pragma once
// The app notification of one hit, as the hub queues it until its app
// timer posts the batch to the cloud notification service.

#include "QOR.Defines.h"

#include <QString>

class TQORAppNotifyDataset {
public:
    TQORAppNotifyDataset(const QString& AData, TSearchEntryType ADataType) : Data(AData), FDataType(ADataType) {}

    // The offer's compact notification JSON.
    QString Data;

private:
    // Kept as it was given; nothing reads it.
    [[maybe_unused]] TSearchEntryType FDataType;
};

// Owns its records, in the order they were added.
using TQORAppNotifyList = TObjectList<TQORAppNotifyDataset>;
