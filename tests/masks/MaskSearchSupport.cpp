#include "MaskSearchSupport.h"

namespace masktest {

bool TFuldaLookup::GetLatLonFromPLZ(const QString& APostalcode, double& ALat, double& ALon)
{
    // For another postal code the coordinates stay untouched.
    if (APostalcode != QLatin1String("36037"))
        return false;
    ALat = 50.5558;
    ALon = 9.6808;
    return true;
}

TMaskSearch::TMaskSearch(int ASeed, const QString& ARates, TStopMode AMode)
    : StandIn(false, enginetest::FeedArguments(ASeed, ARates, 400)),
      Home(StandIn),
      Translation(TTranslationHandling::LanguageFile(QStringLiteral("Deutsch"))),
      Engine(new TDataHandlingAll(*Home.DB, &Geo, enginetest::AllMarketplaces(), 0, 0, false))
{
    // The waits are shortened before Start, so the workers begin with them.
    enginetest::ShortenWaits(*Engine);
    Engine->Start(AMode);
}

void TMaskSearch::ReloadOnSave(TMaskFrame& AWindow, TSearchEntryType AShown)
{
    QObject::connect(&AWindow, &TQORMaskBaseForm::MaskSaved, &AWindow, [this, AShown](int AReloadType) {
        const int type = AReloadType == -1 ? int(AShown) : AReloadType;
        Engine->UpdateSearchEntries(type == sePKW ? smPKW : smOther);
    });
}

bool TMaskSearch::FinishCycleUnderWay(TSearchEntryType AType)
{
    const TBaseResultThreadAll* worker = Engine->Worker(AType);
    if (!worker)
        return false;
    // Read before waiting, so a higher count means that the cycle running at the call has ended.
    const int done = worker->CompletedCycles();
    // A worker that was replaced meanwhile starts from the masks as they are.
    return qortest::WaitFor(
        [&] {
            const TBaseResultThreadAll* now = Engine->Worker(AType);
            return now && (now != worker || now->CompletedCycles() > done);
        },
        20000);
}

QList<enginetest::TEvent::TOffer> TMaskSearch::Hits(TSearchEntryType AType, int AID) const
{
    QList<enginetest::TEvent::TOffer> mine;
    for (const auto& offer : Receiver.Offers(AType))
        if (offer.SEID == AID)
            mine << offer;
    return mine;
}

}  // namespace masktest
