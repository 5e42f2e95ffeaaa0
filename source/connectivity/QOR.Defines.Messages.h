#pragma once
// A message of the data service to the user.

#include "QOR.Defines.h"

#include <QList>
#include <QString>

class TMessageEntry {
public:
    int ID = 0;
    QString MSGID;
    TDateTime Date = 0;
    QString Subject;
    QString UserMessage;

    void Assign(const TMessageEntry& ASource) { *this = ASource; }
};

using TMessageEntryList = QList<TMessageEntry>;
