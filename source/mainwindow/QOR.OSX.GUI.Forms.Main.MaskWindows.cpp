/*
 * Opens the windows for creating and editing search masks and the one for the stock search. The
 * vehicle class picks the window type at compile time through TWindowsOf, and the window is filled
 * with its mask or search, if it has one, before Present shows it. Present is the common last
 * step: it connects saving and closing to the main window, shows the window as a pop-up and then
 * initialises it. A class without windows gives false, and nothing is shown.
 */
#include "QOR.OSX.GUI.Forms.Main.MaskWindows.h"

#include "QOR.Defines.Classes.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.Forms.Masks.Bike.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Bike.New.h"
#include "QOR.OSX.GUI.Forms.Masks.Camper.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Camper.New.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.New.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Parallel.h"
#include "QOR.OSX.GUI.Forms.Masks.Trailer.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Trailer.New.h"
#include "QOR.OSX.GUI.Forms.Masks.TruckSmall.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.TruckSmall.New.h"
#include "QOR.OSX.GUI.Forms.Masks.Tractor.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Tractor.New.h"
#include "QOR.OSX.GUI.Forms.Masks.TruckBig.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.TruckBig.New.h"
#include "QOR.OSX.GUI.Forms.Masks.Tumbril.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.Tumbril.New.h"

namespace {

// Built anew for each window, so a changed sort setting applies from the next window opened.
TMaskContext MaskContext(const THubContext& AContext)
{
    return {AContext.DBHandling(), AContext.TranslationHandling(),
            AContext.CurrentProperties().EnableAlphabeticalModelSort};
}

// The new-mask and the edit window of each class's masks; the classes come
// from the class table.
template <class TMask>
struct TWindowsOf;
// The general template has no body, so a class added to the class table without a line here stops
// the build instead of failing at run time.
template <> struct TWindowsOf<TKFZSearchEntry> { using New = TKFZNewMask; using Edit = TKFZEditMask; };
template <> struct TWindowsOf<TTumbrilSearchEntry> { using New = TTumbrilNewMask; using Edit = TTumbrilEditMask; };
template <> struct TWindowsOf<TTruckSmallSearchEntry> { using New = TTruckSmallNewMask; using Edit = TTruckSmallEditMask; };
template <> struct TWindowsOf<TTruckBigSearchEntry> { using New = TTruckBigNewMask; using Edit = TTruckBigEditMask; };
template <> struct TWindowsOf<TTrailerSearchEntry> { using New = TTrailerNewMask; using Edit = TTrailerEditMask; };
template <> struct TWindowsOf<TTractorSearchEntry> { using New = TTractorNewMask; using Edit = TTractorEditMask; };
template <> struct TWindowsOf<TCamperSearchEntry> { using New = TCamperNewMask; using Edit = TCamperEditMask; };
template <> struct TWindowsOf<TBikeSearchEntry> { using New = TBikeNewMask; using Edit = TBikeEditMask; };

// A new window of the class of AType, nullptr for a class without windows.
TMaskFrame* MakeWindow(TSearchEntryType AType, TMaskFrame::TMode AMode, const TMaskContext& AContext)
{
    // The lambda is instantiated for each class in the table and runs for the one matching AType;
    // the nullptr passed along is the result when none matches.
    return WithVehicleClass(AType, static_cast<TMaskFrame*>(nullptr), [&]<class C>(C) -> TMaskFrame* {
        using W = TWindowsOf<typename C::Mask>;
        if (AMode == TMaskFrame::mmNew)
            return new typename W::New(AContext);
        return new typename W::Edit(AContext);
    });
}

}  // namespace

bool TMainMaskWindows::NewMask(TSearchEntryType AType)
{
    auto* window = MakeWindow(AType, TMaskFrame::mmNew, MaskContext(FContext));
    if (!window)
        return false;
    Present(window);
    return true;
}

bool TMainMaskWindows::EditMask(TSearchEntryType AType, const TSearchEntry& AMask)
{
    auto* window = MakeWindow(AType, TMaskFrame::mmEdit, MaskContext(FContext));
    if (!window)
        return false;
    // The mask has to be in the window before Present, which ends with DoInit.
    window->Entry().Assign(&AMask);
    Present(window);
    return true;
}

bool TMainMaskWindows::ShowKFZParallelSearch(const TKFZSearchEntry* ASearch)
{
    const TProperties& settings = FContext.CurrentProperties();
    auto* window = new TKFZParallelSearch({MaskContext(FContext), settings.UserLat, settings.UserLon});
    // Without a search the window opens with only its context and the user's coordinates.
    if (ASearch)
        window->LoadSearch(*ASearch);
    // FMain is the receiver, so the connection ends with the main window. The lambda holds the
    // address of the stock search and not this object.
    QObject::connect(
        window, &TKFZParallelSearch::SearchFound, &FMain,
        [stock = &FStockSearch](const TKFZSearchEntry& AFound, const std::vector<const TDataEntry*>& AEntries) {
            // The definition is stored before the offers are shown, so the last search already
            // fits the list when ShowAssetSearch runs.
            stock->LastParallelSearch().Assign(&AFound);
            stock->ShowAssetSearch(AEntries);
        });
    Present(window);
    return true;
}

void TMainMaskWindows::Present(TQORMaskBaseForm* AWindow)
{
    // Both signals are connected before the window appears, so a save or close during DoInit is
    // not lost.
    QObject::connect(AWindow, &TQORMaskBaseForm::MaskSaved, &FMain,
                     [main = &FMain](int AReloadType) { main->StartView().DoReloadMasks(AReloadType); });
    QObject::connect(AWindow, &TQORMaskBaseForm::Closed, &FMain, [main = &FMain, AWindow] {
        main->Stands().HidePopup(AWindow);
    });
    // The sheet is prepared before the pop-up is shown, and DoInit comes last, on a window already
    // on display.
    FMain.Stands().PrepareSheet();
    FMain.Stands().ShowPopup(AWindow);
    AWindow->DoInit();
}
