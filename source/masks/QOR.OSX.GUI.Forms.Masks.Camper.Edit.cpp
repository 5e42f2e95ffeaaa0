/*
 * Runs the shared mask frame on the caravan class in edit mode, adding no logic.
 */
#include "QOR.OSX.GUI.Forms.Masks.Camper.Edit.h"

#include "QOR.GUI.Masks.Tables.h"

TCamperEditMask::TCamperEditMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(CamperMaskClass(), mmEdit, AContext, AParent)
{
    setObjectName(QStringLiteral("CamperEditMask"));
}
