#pragma once
// The valuation service's page for used passenger cars, with the offer
// being valued as one row of a result list beneath it, so that the user
// can copy its data into the service's form.

#include "QOR.OSX.GUI.Forms.WebTool.h"
#include "datapainter_fmx.h"

#include <memory>

class TDataEntry;
class TQORDataList;
class TTranslationHandling;

class TDAT : public TWebToolWindow {
public:
    // Keeps a copy of AEntry; ABitmaps (the list icons and marketplace
    // logos) and ATranslation are borrowed and may be nullptr.
    TDAT(const TDataEntry& AEntry, const TQORBitmapContainer* ABitmaps, const TTranslationHandling* ATranslation,
         QWidget* AParent = nullptr);
    ~TDAT() override;

    void DoInit() override;
    void SetDarkMode(bool ADark) override;

    const TDataEntry& fEntry() const { return *FEntry; }
    TQORDataList* pdlData = nullptr;

private:
    void OpenOffer(const TDataEntry* AOffer);

    std::unique_ptr<TDataEntry> FEntry;
    bool FDark = false;
};
