/*
 * Runs the shared mask frame on the van class in new mode, adding no logic.
 */
#include "QOR.OSX.GUI.Forms.Masks.TruckSmall.New.h"

#include "QOR.GUI.Masks.Tables.h"

TTruckSmallNewMask::TTruckSmallNewMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(TruckSmallMaskClass(), mmNew, AContext, AParent)
{
    setObjectName(QStringLiteral("TruckSmallNewMask"));
}
