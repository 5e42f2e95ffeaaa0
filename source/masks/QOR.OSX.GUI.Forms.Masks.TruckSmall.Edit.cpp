/*
 * Runs the shared mask frame on the van class in edit mode, adding no logic.
 */
#include "QOR.OSX.GUI.Forms.Masks.TruckSmall.Edit.h"

#include "QOR.GUI.Masks.Tables.h"

TTruckSmallEditMask::TTruckSmallEditMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(TruckSmallMaskClass(), mmEdit, AContext, AParent)
{
    setObjectName(QStringLiteral("TruckSmallEditMask"));
}
