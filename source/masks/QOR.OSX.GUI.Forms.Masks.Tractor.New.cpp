/*
 * Runs the shared mask frame on the tractor-unit class in new mode, adding no logic.
 */
#include "QOR.OSX.GUI.Forms.Masks.Tractor.New.h"

#include "QOR.GUI.Masks.Tables.h"

TTractorNewMask::TTractorNewMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(TractorMaskClass(), mmNew, AContext, AParent)
{
    setObjectName(QStringLiteral("TractorNewMask"));
}
