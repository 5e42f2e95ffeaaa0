/*
 * Sets up the shared mask frame with the passenger-car class in edit mode.
 */
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Edit.h"

#include "QOR.GUI.Masks.Tables.h"

TKFZEditMask::TKFZEditMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(KFZMaskClass(), mmEdit, AContext, AParent)
{
    setObjectName(QStringLiteral("KFZEditMask"));
}
