// qor_feedrunner [--user <name>] [--password <password>] [--seconds <n>]
//
// Logs in to the data service of the service configuration, fetches the
// account data for the daily request key, stores the data server the log-in
// names in server.ini, then runs the search engine with the active masks of
// the database (adding an open example car mask when there is none) and
// prints every hit as it arrives. Ends after --seconds (0: on Ctrl-C).

#include "QOR.Data.Handling.h"
#include "QOR.Data.Parser.Hub.h"
#include "QOR.Database.Base.h"
#include "QOR.Database.Geo.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Hub.RequestKey.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <memory>

namespace {

std::atomic<bool> GStop{false};

void Print(const QString& AText)
{
    std::cout << AText.toStdString() << std::endl;
}

// Prints what the parsers hand over.
class TPrintingHub : public TParserHub {
public:
    void UMNEW_DATA_ENTRY_FENNIMO(std::unique_ptr<TFennimoDataEntry>) override {}
    void UMCOUNT_NOTIFY(const TCountThreadNotify&) override {}
    void UMNEW_DATA_ENTRY(const TParserDataList& ADataList) override
    {
        for (const auto& data : ADataList) {
            const TDataEntry& offer = *data->DataItem;
            Print(QStringLiteral("%1 | %2 | %3 EUR | %4 %5 | %6")
                      .arg(GetVehicleTypeName(data->NotifyData.VehicleType), offer.CarLabel,
                           TMiscUtils::ThouSep(offer.Costs), offer.Postalcode, offer.City, offer.URL()));
        }
    }
};

void EnsureExampleMask(TDBHandling& ADB)
{
    TObjectList<TKFZSearchEntry> masks;
    ADB.GetSearchEntries(masks, true);
    if (!masks.empty() || ADB.GetSearchEntriesActiveCount() > 0)
        return;
    TKFZSearchEntry entry;
    entry.SetName(QStringLiteral("Beispiel Suchfilter"));
    entry.CarLabel = entry.Model = QStringLiteral("Alle");
    const QString any = QStringLiteral("beliebig");
    for (QString* field : {&entry.Build, &entry.Fuel, &entry.CostsFrom, &entry.CostsTo, &entry.KilometerFrom,
                           &entry.KilometerTo, &entry.ConstructionYearFrom, &entry.ConstructionYearTo,
                           &entry.PowerFrom, &entry.PowerTo, &entry.Color, &entry.Gear, &entry.EmissionClass,
                           &entry.ClimateType})
        *field = any;
    entry.IsActive = true;
    ADB.AddSearchEntry(entry);
}

class TRunner : public TServerHandlingEvents {
public:
    TRunner(QString AUser, QString APassword) : FUser(std::move(AUser)), FPassword(std::move(APassword))
    {
        FServer.Events = this;
    }
    ~TRunner() override
    {
        FServer.Events = nullptr;
        SetParserHub(nullptr);
    }

    void Run() { FServer.CheckAuth(FUser, FPassword, TMiscUtils::GetVersion(), false); }

    void OnLogin(const QString& Result, const QString& Server, const QString&, const QString&, TDateTime) override
    {
        if (Result != QLatin1String("1") || Server.isEmpty()) {
            Print(QStringLiteral("log-in refused (%1)").arg(Result));
            QCoreApplication::exit(1);
            return;
        }
        Print(QStringLiteral("logged in as %1, data server %2").arg(FUser, Server));
        TServerDataHandling servers;
        TServerData data;
        servers.GetServerData(data);
        data.Server = Server;
        servers.SetServerData(data);
        FServer.GetUserData(FUser, FPassword);
    }

    void OnGetUserData(const TUserData& UserData, TDateTime ServerDate) override
    {
        if (!UserData.Status) {
            Print(QStringLiteral("no account data"));
            QCoreApplication::exit(1);
            return;
        }
        FKey.SetAccountData(ServerDate, UserData.SharedSecret);
        StartSearch();
    }

private:
    void StartSearch()
    {
        FDB = std::make_unique<TDBHandling>(true);
        EnsureExampleMask(*FDB);
        FGeo = std::make_unique<TGeoHandling>();
        TProperties properties;
        TPropertiesHandling().GetProperties(properties, false);
        SetParserHub(&FHub);
        // The stand-in of the demo speaks HTTPS only.
        FEngine = std::make_unique<TDataHandlingAll>(*FDB, FGeo.get(), properties, properties.UserLat,
                                                     properties.UserLon, true);
        FEngine->Start(smAll);
        Print(QStringLiteral("searching with %1 workers").arg(FEngine->GetActiveThreadCount()));
    }

    QString FUser, FPassword;
    TServerHandling FServer;
    THubRequestKey FKey;
    TPrintingHub FHub;
    std::unique_ptr<TDBHandling> FDB;
    std::unique_ptr<TGeoHandling> FGeo;
    std::unique_ptr<TDataHandlingAll> FEngine;
};

QString Option(const QStringList& AArguments, const QString& AName, const QString& ADefault)
{
    const qsizetype at = AArguments.indexOf(AName);
    return at >= 0 && at + 1 < AArguments.size() ? AArguments[at + 1] : ADefault;
}

// The stand-in account's password from the service configuration, so that
// no password stands in the code.
QString StandInPassword(const QString& AUser)
{
    const QString account = TQORServiceConfig::Current()->Value(QStringLiteral("standin-accounts"), AUser);
    return account.section(QLatin1Char(';'), 0, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const int seconds = Option(arguments, QStringLiteral("--seconds"), QStringLiteral("0")).toInt();

    std::signal(SIGINT, [](int) { GStop = true; });
    std::signal(SIGTERM, [](int) { GStop = true; });
    QTimer stopCheck;
    QObject::connect(&stopCheck, &QTimer::timeout, [] {
        if (GStop)
            QCoreApplication::quit();
    });
    stopCheck.start(200);
    if (seconds > 0)
        QTimer::singleShot(seconds * 1000, [] { QCoreApplication::quit(); });

    const QString user = Option(arguments, QStringLiteral("--user"), QStringLiteral("demo"));
    auto runner = std::make_unique<TRunner>(user, Option(arguments, QStringLiteral("--password"), StandInPassword(user)));
    QTimer::singleShot(0, [&runner] { runner->Run(); });
    const int status = app.exec();
    runner.reset();
    return status;
}
