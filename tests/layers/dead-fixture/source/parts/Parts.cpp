/*
 * FCount starts as Used() reads it, 0, until Declared overwrites it.
 */
#include "Parts.h"
TParts::TParts() { FCount = Used(); }
void TParts::Declared(int AValue) { FCount = AValue; }
int FreeUnused(const QString& AText) { return int(AText.size()); }
