/*
 * Runs the shared mask frame on the towed-trailer class in new mode, adding no logic.
 */
#include "QOR.OSX.GUI.Forms.Masks.Tumbril.New.h"

#include "QOR.GUI.Masks.Tables.h"

TTumbrilNewMask::TTumbrilNewMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(TumbrilMaskClass(), mmNew, AContext, AParent)
{
    setObjectName(QStringLiteral("TumbrilNewMask"));
}
