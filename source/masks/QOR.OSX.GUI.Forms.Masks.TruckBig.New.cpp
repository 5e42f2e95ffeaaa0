/*
 * Runs the shared mask frame on the truck class in new mode, adding no logic.
 */
#include "QOR.OSX.GUI.Forms.Masks.TruckBig.New.h"

#include "QOR.GUI.Masks.Tables.h"

TTruckBigNewMask::TTruckBigNewMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(TruckBigMaskClass(), mmNew, AContext, AParent)
{
    setObjectName(QStringLiteral("TruckBigNewMask"));
}
