/*
 * Sets up the shared mask frame with the passenger-car class in new mode.
 */
#include "QOR.OSX.GUI.Forms.Masks.KFZ.New.h"

#include "QOR.GUI.Masks.Tables.h"

TKFZNewMask::TKFZNewMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(KFZMaskClass(), mmNew, AContext, AParent)
{
    setObjectName(QStringLiteral("KFZNewMask"));
}
