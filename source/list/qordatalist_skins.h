#pragma once
// The colours the row painter uses in the light and the dark appearance.

#include "QOR.Defines.h"
#include "defines_qorcheck_fmx.h"

class TQORListSkin {
public:
    virtual ~TQORListSkin() = default;
    TAlphaColor BaseHeaderColor = 0;
    TAlphaColor BaseColorDeleted = 0;
    TAlphaColor BaseHeaderColorDeleted = 0;
    TAlphaColor BaseHeaderColorSelected = 0;
    TAlphaColor GeneralTextColor = 0;
    TAlphaColor GeneralTextColor2 = 0;
    TAlphaColor GeneralTextColor3 = 0;
    TAlphaColor PriceChangedTextColor = 0;
    TAlphaColor GeneralDataColor = 0;
    TAlphaColor GeneralDataColorDeleted = 0;
};

class TQORListSkinLight : public TQORListSkin {
public:
    TQORListSkinLight();
};

class TQORListSkinDark : public TQORListSkin {
public:
    TQORListSkinDark();
};

// The one skin of each appearance, for the whole program.
const TQORListSkin& ListSkin(TQORDataListTheme ATheme);

// Colours of the list itself (background, separator, selection, titles).
struct TQORListColours {
    TAlphaColor Background, Separator, Selection, Title, SubTitle, Alternating;
};
const TQORListColours& ListColours(TQORDataListTheme ATheme);
