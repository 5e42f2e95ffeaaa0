/*
 * Runs the shared mask frame on the truck class in edit mode, adding no logic.
 */
#include "QOR.OSX.GUI.Forms.Masks.TruckBig.Edit.h"

#include "QOR.GUI.Masks.Tables.h"

TTruckBigEditMask::TTruckBigEditMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(TruckBigMaskClass(), mmEdit, AContext, AParent)
{
    setObjectName(QStringLiteral("TruckBigEditMask"));
}
