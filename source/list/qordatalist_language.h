#pragma once
// The texts a result list shows before a language file replaces them.

#include "QOR.GUI.Translation.h"

// The window's own texts for every list label; labels the window leaves
// empty stay empty until the language file fills them.
void SetFormTexts(TQORDataListLanguage& ATexts);
