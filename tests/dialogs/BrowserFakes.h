#pragma once
// What the browser bridge and the detail-page jobs act on, recorded: offers
// by IntID and one line per action.

#include "QOR.Defines.Data.KFZ.h"
#include "QOR.OSX.GUI.Browser.Bridge.h"
#include "QOR.OSX.GUI.Browser.Tasks.h"

#include <QStringList>

#include <map>
#include <memory>

class TFakeActions : public TBrowserBridgeActions, public TDetailPageView {
public:
    std::map<QString, std::unique_ptr<TDataEntry>> Offers;
    QStringList Log;
    TWaitForCall Wait;

    TKFZDataEntry& Add(const QString& AIntID)
    {
        auto car = std::make_unique<TKFZDataEntry>();
        car->IntID = AIntID;
        TKFZDataEntry& ref = *car;
        Offers[AIntID] = std::move(car);
        return ref;
    }

    void DoRestore() override { Log << "restore"; }
    void ShowToast(const QString& ACaption, const QString& AMSG, TToastType, int AMs, double) override
    {
        Log << "toast " + ACaption + " " + QString::number(AMs) + " " + AMSG.left(21);
    }
    TDataEntry* PageOffer(const TBrowserPageOwner& AOwner) override
    {
        const auto it = Offers.find(AOwner.IntID);
        return it == Offers.end() ? nullptr : it->second.get();
    }
    void UpdatePhone(const TBrowserPageOwner& AOwner, const QString& APhone) override
    {
        Log << "phone " + AOwner.IntID + " " + APhone;
    }
    void MakeCarCall(TDataEntry& AEntry, bool AOpenHP) override
    {
        Log << "call " + AEntry.CarLabel + AEntry.IntID + " " + AEntry.Telephone.value(0) + (AOpenHP ? " open" : "");
    }
    TWaitForCall& WaitForCall() override { return Wait; }
    bool OpenURL(const QString& AURL) override
    {
        Log << "open " + AURL;
        return true;
    }
    void ShowDetailPage(const TBrowserPageOwner& AOwner, const QString& AHtml) override
    {
        Log << "page " + AOwner.IntID;
        Pages << AHtml;
    }
    void SetLastURL(THubPage APage, const QString& AURL) override
    {
        Log << "last " + QString::number(APage) + " " + AURL;
    }
    void SetMobileBaseUrlChooser(THubPage APage, bool ADealerView) override
    {
        Log << "chooser " + QString::number(APage) + (ADealerView ? " dealer" : " plain");
    }
    QStringList Pages;
};

