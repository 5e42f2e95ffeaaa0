#pragma once
// The read-only databases shipped in the resources folder.

#include "QOR.Database.Helper.h"

#include <QString>

#include <memory>

// Opens AFileName of the resources folder read-only. A file that is missing
// or no database is logged and gives a connection on which every statement
// fails, so the owner answers empty or unchanged values; nothing is created.
std::unique_ptr<TLiteDB> OpenResourceDatabase(const QString& AFileName);
