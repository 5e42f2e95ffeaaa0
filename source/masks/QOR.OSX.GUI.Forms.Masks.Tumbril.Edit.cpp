/*
 * Runs the shared mask frame on the towed-trailer class in edit mode, adding no logic.
 */
#include "QOR.OSX.GUI.Forms.Masks.Tumbril.Edit.h"

#include "QOR.GUI.Masks.Tables.h"

TTumbrilEditMask::TTumbrilEditMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(TumbrilMaskClass(), mmEdit, AContext, AParent)
{
    setObjectName(QStringLiteral("TumbrilEditMask"));
}
