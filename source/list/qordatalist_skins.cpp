/*
 * Supplies the colours of the light and the dark appearance, a skin for the row painter and a
 * smaller set for the list itself. Both lookups give the light colours for a theme other than
 * pdtDark.
 */
#include "qordatalist_skins.h"

TQORListSkinLight::TQORListSkinLight()
{
    BaseHeaderColor = 0xFFCACACA;
    // The leading byte is the opacity: 0x99 is 153 of 255, or 60 percent, so what lies below shows
    // through.
    BaseColorDeleted = 0x99808080;
    BaseHeaderColorDeleted = 0xFFA19D9D;
    BaseHeaderColorSelected = 0xFF96C6DA;
    GeneralTextColor = 0xFF383838;
    GeneralTextColor2 = 0xFF1B81FD;
    GeneralTextColor3 = 0xFF5D5858;
    PriceChangedTextColor = 0xFFFF0000;
    GeneralDataColor = 0xFF000000;
    GeneralDataColorDeleted = 0xFF000000;
}

TQORListSkinDark::TQORListSkinDark()
{
    BaseHeaderColor = 0xFF2E2D2D;
    BaseColorDeleted = 0x99808080;
    BaseHeaderColorDeleted = 0xFF363232;
    BaseHeaderColorSelected = 0xFF4C4A4A;
    GeneralTextColor = 0xFFA9A9A9;
    GeneralTextColor2 = 0xFF1B81FD;
    // Light enough for 4.5:1 on the dark rows and their header band.
    GeneralTextColor3 = 0xFFABA8A8;
    PriceChangedTextColor = 0xFFFF0000;
    GeneralDataColor = 0xFFFFFFFF;
    GeneralDataColorDeleted = 0xFFA9A9A9;
}

const TQORListSkin& ListSkin(TQORDataListTheme ATheme)
{
    // Built at the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const TQORListSkinLight light;
    static const TQORListSkinDark dark;
    if (ATheme == pdtDark)
        return dark;
    return light;
}

const TQORListColours& ListColours(TQORDataListTheme ATheme)
{
    // The dark selection stays grey: the blue phone number must remain readable on it.
    static const TQORListColours light = {0xFFFFFFFF, 0xFFF0F0F0, 0xFFD6EFF9, 0xFF000000, 0xFF000000, 0xFFDADADA};
    // The values follow the member order of TQORListColours; the third is the selection.
    static const TQORListColours dark = {0xFF1D1D1D, 0xFF000000, 0xFF3C3B3B, 0xFFFFFFFF, 0xFFA9A9A9, 0xFF292929};
    return ATheme == pdtDark ? dark : light;
}
