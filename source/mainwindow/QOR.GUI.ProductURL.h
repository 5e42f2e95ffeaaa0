#pragma once
// Addresses on the maker's product web site, whose home the service
// settings may move.

#include <QString>

// The site's home followed by APath ("/hilfe/").
QString ProductURL(const QString& APath);
