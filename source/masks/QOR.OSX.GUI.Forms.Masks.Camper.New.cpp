/*
 * Runs the shared mask frame on the caravan class in new mode, adding no logic.
 */
#include "QOR.OSX.GUI.Forms.Masks.Camper.New.h"

#include "QOR.GUI.Masks.Tables.h"

TCamperNewMask::TCamperNewMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(CamperMaskClass(), mmNew, AContext, AParent)
{
    setObjectName(QStringLiteral("CamperNewMask"));
}
