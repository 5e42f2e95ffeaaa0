/*
 * Sets up the shared mask frame with the motorcycle class in edit mode.
 */
#include "QOR.OSX.GUI.Forms.Masks.Bike.Edit.h"

#include "QOR.GUI.Masks.Tables.h"

TBikeEditMask::TBikeEditMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(BikeMaskClass(), mmEdit, AContext, AParent)
{
    setObjectName(QStringLiteral("BikeEditMask"));
}
