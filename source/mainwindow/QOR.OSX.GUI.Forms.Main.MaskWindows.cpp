#include "QOR.OSX.GUI.Forms.Main.MaskWindows.h"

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
#include "uDMMain.h"

namespace {

TMaskContext Context(TDMMain& AHub)
{
    return {AHub.DBHandling(), AHub.TranslationHandling(), AHub.CurrentProperties().EnableAlphabeticalModelSort};
}

// The new-mask and the edit window of one class.
struct TMaskWindowKind {
    TSearchEntryType Type;
    TMaskFrame* (*New)(const TMaskContext&);
    TMaskFrame* (*Edit)(const TMaskContext&);
};

template <class W>
TMaskFrame* Make(const TMaskContext& AContext)
{
    return new W(AContext);
}

const TMaskWindowKind* KindOf(TSearchEntryType AType)
{
    // A class without a row has no windows yet.
    static const TMaskWindowKind kinds[] = {
        {sePKW, &Make<TKFZNewMask>, &Make<TKFZEditMask>},
        {seTumbril, &Make<TTumbrilNewMask>, &Make<TTumbrilEditMask>},
        {seTrailer, &Make<TTrailerNewMask>, &Make<TTrailerEditMask>},
        {seTruckSmall, &Make<TTruckSmallNewMask>, &Make<TTruckSmallEditMask>},
        {seCamper, &Make<TCamperNewMask>, &Make<TCamperEditMask>},
        {seBike, &Make<TBikeNewMask>, &Make<TBikeEditMask>},
        {seTruckBig, &Make<TTruckBigNewMask>, &Make<TTruckBigEditMask>},
        {seTractor, &Make<TTractorNewMask>, &Make<TTractorEditMask>},
    };
    for (const auto& kind : kinds)
        if (kind.Type == AType)
            return &kind;
    return nullptr;
}

}  // namespace

bool TMainMaskWindows::NewMask(TSearchEntryType AType)
{
    const auto* kind = KindOf(AType);
    if (!kind || !kind->New)
        return false;
    Present(kind->New(Context(FHub)));
    return true;
}

bool TMainMaskWindows::EditMask(TSearchEntryType AType, const TSearchEntry& AMask)
{
    const auto* kind = KindOf(AType);
    if (!kind || !kind->Edit)
        return false;
    auto* window = kind->Edit(Context(FHub));
    window->Entry().Assign(&AMask);
    Present(window);
    return true;
}

bool TMainMaskWindows::ShowKFZParallelSearch(const TKFZSearchEntry* ASearch)
{
    const TProperties& settings = FHub.CurrentProperties();
    auto* window = new TKFZParallelSearch({Context(FHub), settings.UserLat, settings.UserLon});
    if (ASearch)
        window->LoadSearch(*ASearch);
    QObject::connect(window, &TKFZParallelSearch::SearchFound, &FMain,
                     [hub = &FHub](const TKFZSearchEntry& AFound, const std::vector<const TDataEntry*>& AEntries) {
                         hub->LastParallelSearch().Assign(&AFound);
                         hub->ShowAssetSearch(AEntries);
                     });
    Present(window);
    return true;
}

void TMainMaskWindows::Present(TQORMaskBaseForm* AWindow)
{
    QObject::connect(AWindow, &TQORMaskBaseForm::MaskSaved, &FMain,
                     [main = &FMain](int AReloadType) { main->DoReloadMasks(AReloadType); });
    QObject::connect(AWindow, &TQORMaskBaseForm::Closed, &FMain, [main = &FMain, AWindow] {
        if (main->PopupStand->Frame() == AWindow)
            main->PopupStand->Hide();
    });
    FMain.PrepareSheet();
    FMain.ShowPopup(AWindow);
    AWindow->DoInit();
}
