#pragma once
// The browser bridge: the program's link addresses turned into actions
// (restore the paused page, store a revealed number, call the seller, open
// a link outside). It only sees addresses the navigation policy passed as
// commands and the results of the program's own page scripts.

#include "QOR.Defines.h"
#include "QOR.Hub.View.h"

#include <QDateTime>
#include <QString>

class TDataEntry;

// The list row a page in the browser belongs to: the page (vehicles,
// parking place, parallel search ...), the vehicle class of its list and
// the offer's IntID. Empty for pages of no row.
struct TBrowserPageOwner {
    THubPage Page = hpOther;
    TSearchEntryType VType = sePKW;
    QString IntID;

    bool IsSet() const { return !IntID.isEmpty(); }
};

// What the bridge acts on; the main window and the hub implement it.
// Main thread only.
class TBrowserBridgeActions {
public:
    virtual ~TBrowserBridgeActions() = default;

    // The area's last address again, or the empty page when there is none.
    virtual void DoRestore() = 0;
    virtual void ShowToast(const QString& ACaption, const QString& AMSG, TToastType AType, int ADurationMs,
                           double AFontSize) = 0;
    // The offer of the owner's row, looked up now; nullptr when the row is
    // gone meanwhile.
    virtual TDataEntry* PageOffer(const TBrowserPageOwner& AOwner) = 0;
    // The owner's row shows APhone as its telephone.
    virtual void UpdatePhone(const TBrowserPageOwner& AOwner, const QString& APhone) = 0;
    virtual void MakeCarCall(TDataEntry& AEntry, bool AOpenHP) = 0;
    // The hub's record of the offer to call once its number is known.
    virtual TWaitForCall& WaitForCall() = 0;
    virtual bool OpenURL(const QString& AURL) = 0;
};

enum TBridgeCommand : std::uint8_t {
    bcNone, bcRestore, bcNoLogin, bcNumberLoaded, bcCallOffer, bcExtern, bcTel, bcMailto
};

struct TBridgeRequest {
    TBridgeCommand Command = bcNone;
    QString Argument;  // the number (digits, a leading "+" allowed) or the address
};

// The command of an address by its scheme; bcNone for anything else and
// for a number or address that is not one.
TBridgeRequest ParseBridgeURL(const QString& AURL);

class TBrowserBridge {
public:
    explicit TBrowserBridge(TBrowserBridgeActions& AActions) : FActions(AActions) {}

    // An address the policy passed as a command, from the page of AOwner.
    void BrowserShouldStartLoad(const QString& AURL, const TBrowserPageOwner& AOwner);
    // The page script found the seller's number on the page of AOwner, or
    // found it hidden until the user logs in at the marketplace.
    void NumberRevealed(const QString& ANumber, const TBrowserPageOwner& AOwner);
    void NumberHidden();

    // Whole seconds a wait-for-call record stays valid.
    static constexpr int WaitForCallSeconds = 70;
    // Minutes between two log-in notices.
    static constexpr int LoginNoticeMinutes = 300;

private:
    void Run(const TBridgeRequest& ARequest, const TBrowserPageOwner& AOwner);
    void StoreNumber(const QString& ANumber, const TBrowserPageOwner& AOwner);
    void CallOffer(const QString& ANumber, const TBrowserPageOwner& AOwner);
    void CallNumber(const QString& ANumber);
    TDataEntry* Target(const TBrowserPageOwner& AOwner);

    TBrowserBridgeActions& FActions;
    QDateTime FLastLoginNotice;  // invalid until the first notice
};
