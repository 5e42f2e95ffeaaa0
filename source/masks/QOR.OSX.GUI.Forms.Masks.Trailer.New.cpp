/*
 * Runs the shared mask frame on the semi-trailer class in new mode, adding no logic.
 */
#include "QOR.OSX.GUI.Forms.Masks.Trailer.New.h"

#include "QOR.GUI.Masks.Tables.h"

TTrailerNewMask::TTrailerNewMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(TrailerMaskClass(), mmNew, AContext, AParent)
{
    setObjectName(QStringLiteral("TrailerNewMask"));
}
