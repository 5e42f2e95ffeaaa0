#pragma once
// Cologne phonetic code of a German text: digits 0 to 8 that come out equal
// for words that sound alike (Meier, Mayer, Maier: 67). A pure function,
// called by the feed parsers from several threads at once.

#include <QString>

// Letters are a to z, ß, ä, ö and ü, capitals included; every other
// character is skipped and is no neighbour either. Empty when the text
// holds no letter that gives a digit.
QString ColognePhonetic(const QString& AText);
