#include "QOR.OSX.GUI.Forms.Main.MaskWindows.h"

#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.GUI.Presenter.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.Edit.h"
#include "QOR.OSX.GUI.Forms.Masks.KFZ.New.h"
#include "uDMMain.h"

namespace {

TMaskContext Context(TDMMain& AHub)
{
    return {AHub.DBHandling(), AHub.TranslationHandling(), AHub.CurrentProperties().EnableAlphabeticalModelSort};
}

}  // namespace

bool TMainMaskWindows::NewMask(TSearchEntryType AType)
{
    // The other classes' windows are not built yet.
    if (AType != sePKW)
        return false;
    Present(new TKFZNewMask(Context(FHub)));
    return true;
}

bool TMainMaskWindows::EditMask(TSearchEntryType AType, const TSearchEntry& AMask)
{
    if (AType != sePKW)
        return false;
    auto* window = new TKFZEditMask(Context(FHub));
    window->fEntry().Assign(&AMask);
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
