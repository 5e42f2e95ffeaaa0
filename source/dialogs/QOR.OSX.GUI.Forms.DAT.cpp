/*
 * Shows the valuation page in the browser of the base window and adds the offer as a single row in
 * a list below it. The constructor sets up the list, and DoInit later loads the page and fills the
 * row. Clicks on the row's marketplace or provider open the offer's own address outside.
 */
#include "QOR.OSX.GUI.Forms.DAT.h"

#include "QOR.Defines.Data.DetailPage.h"
#include "QOR.Defines.Data.Helper.h"
#include "QOR.GUI.Translation.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "QOR.Utils.Misc.h"
#include "qordatalist_fmx.h"

#include <QVBoxLayout>

TDAT::TDAT(const TDataEntry& AEntry, const TQORBitmapContainer* ABitmaps, const TTranslationHandling* ATranslation,
           QWidget* AParent)
    : TWebToolWindow("DAT", QStringLiteral("QOR - DAT Gebrachtfahrzeugwertung"), QSize(814, 671), "valuationservice",
                     false, AParent),
      FEntry(CopyDataEntry(AEntry))
{
    pdlData = new TQORDataList(this);
    pdlData->setObjectName(QStringLiteral("pdlData"));
    pdlData->setFixedHeight(110);
    pdlData->SetBitmapContainer(ABitmaps);
    pdlData->BitmapContainerList = ABitmaps;
    pdlData->SetDataMode(dmCars);
    pdlData->SetDataType(sePKW);
    pdlData->SetCacheSize(0);
    pdlData->SetUseScrollBar(false);
    pdlData->SetShowDate(true);
    pdlData->SetViewMode(vmQOR);
    if (ATranslation)
        ATranslation->TranslateDataList(pdlData->Translation());
    pdlData->UpdateTranslation();
    // Shared by both click events; a click without a row passes nullptr, which OpenOffer ignores.
    const auto open = [this](const TQORRowRef& ARef) { OpenOffer(ARef.Row ? ARef.Row->fCarsData.get() : nullptr); };
    pdlData->Events.OnShowMarketplaceClick = open;
    pdlData->Events.OnProviderClick = [open](const TQORRowRef& ARef, TMarketPlaces) { open(ARef); };
    lMain->addWidget(pdlData);
}

TDAT::~TDAT() = default;

void TDAT::SetDarkMode(bool ADark)
{
    // Kept because DoInit picks the list's theme from it, so it has to be set before DoInit to
    // count there.
    FDark = ADark;
    TWebToolWindow::SetDarkMode(ADark);
}

void TDAT::DoInit()
{
    Browser->LoadURL(DATValuationURL(ServiceBase()));
    pdlData->SetTheme(FDark ? pdtDark : pdtLight);
    // The list gets a copy of its own, so FEntry stays valid for fEntry().
    pdlData->AddDataEntry(CopyDataEntry(*FEntry), dmCars, true);
    pdlData->SetItemIndex(-1);
}

void TDAT::OpenOffer(const TDataEntry* AOffer)
{
    if (AOffer && IsWebAddress(AOffer->URL()))
        TMiscUtils::OpenURL(AOffer->URL());
}
