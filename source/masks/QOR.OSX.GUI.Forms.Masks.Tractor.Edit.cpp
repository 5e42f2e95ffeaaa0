/*
 * Runs the shared mask frame on the tractor-unit class in edit mode, adding no logic.
 */
#include "QOR.OSX.GUI.Forms.Masks.Tractor.Edit.h"

#include "QOR.GUI.Masks.Tables.h"

TTractorEditMask::TTractorEditMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(TractorMaskClass(), mmEdit, AContext, AParent)
{
    setObjectName(QStringLiteral("TractorEditMask"));
}
