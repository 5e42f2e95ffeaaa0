#pragma once
// Offers, masks and lists for the result list tests.

#include "QOR.Defines.Data.Helper.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "datapainter_fmx.h"
#include "qordatalist_fmx.h"

#include <memory>

namespace listtest {

// Car number AIndex: id 100 + AIndex, "car<AIndex>", a price, a dealer
// or (odd numbers) a private seller, marketplace 1 or 2.
std::unique_ptr<TKFZDataEntry> MakeCar(int AIndex);
std::unique_ptr<TKFZSearchEntry> MakeMask(int AID, const QString& AName);

// The check-box pictures of the resources folder, as the windows hand them over.
using ::CheckBitmaps;

// A car list of the custom-drawn presentation at a fixed size, shown.
std::unique_ptr<TQORDataList> MakeCarList(int AWidth = 1000, int AHeight = 600);
std::unique_ptr<TQORDataList> MakeMaskList(int AWidth = 1000, int AHeight = 200);

// The IntIDs of the list's rows, in the order of Items.
QStringList RowIDs(const TQORDataList& AList);
// The IntIDs of the rows the presentation shows, top to bottom.
QStringList ShownIDs(const TQORDataList& AList);

// Paints the list as a screen does, which starts the decoding of the
// pictures it cannot draw yet, until a paint starts none: each decoding's
// refresh of its rows is waited for.
void PaintUntilPicturesShow(TQORDataList& AList, const QString& AName);

// A small picture encoded as JPEG.
QByteArray JpegPicture(QColor AColour, int AWidth = 320, int AHeight = 240);

}  // namespace listtest
