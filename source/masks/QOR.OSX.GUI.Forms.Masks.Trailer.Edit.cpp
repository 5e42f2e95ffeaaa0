/*
 * Runs the shared mask frame on the semi-trailer class in edit mode, adding no logic.
 */
#include "QOR.OSX.GUI.Forms.Masks.Trailer.Edit.h"

#include "QOR.GUI.Masks.Tables.h"

TTrailerEditMask::TTrailerEditMask(const TMaskContext& AContext, QWidget* AParent)
    : TMaskFrame(TrailerMaskClass(), mmEdit, AContext, AParent)
{
    setObjectName(QStringLiteral("TrailerEditMask"));
}
