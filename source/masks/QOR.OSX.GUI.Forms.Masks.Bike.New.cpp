/*
 * Sets up the shared mask frame with the motorcycle class in new mode.
 */
#include "QOR.OSX.GUI.Forms.Masks.Bike.New.h"

#include "QOR.GUI.Masks.Tables.h"

TBikeNewMask::TBikeNewMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(BikeMaskClass(), mmNew, AContext, AParent)
{
    setObjectName(QStringLiteral("BikeNewMask"));
}
