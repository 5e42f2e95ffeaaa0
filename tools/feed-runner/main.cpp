// qor_feedrunner [--user <name>] [--password-file <path>] [--seconds <n>]
//
// Logs in to the data service of the service configuration, fetches the
// account data for the daily request key, stores the data server the log-in
// names in server.ini, then runs the search engine with the active masks of
// the database (adding an open example car mask when there is none) and
// prints every hit as it arrives. Ends after --seconds (0: on Ctrl-C).
// The password comes from a file ("-": one line of standard input), never
// from the command line, which every user of the machine can read.

#include "QOR.Data.Handling.h"
#include "QOR.Data.Parser.Hub.h"
#include "QOR.Database.Base.h"
#include "QOR.Database.Geo.h"
#include "QOR.Defines.Searches.KFZ.h"
#include "QOR.Hub.RequestKey.h"
#include "QOR.Net.Server.Handling.h"
#include "QOR.Platform.Crash.h"
#include "QOR.Services.Config.h"
#include "QOR.Utils.Misc.h"

#include <QCoreApplication>
#include <QFile>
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

constexpr const char* Usage =
    "usage: qor_feedrunner [--user <name>] [--password-file <path>] [--seconds <n>]\n"
    "  --user <name>           the account to log in with (demo)\n"
    "  --password-file <path>  a file whose first line is the password; - reads\n"
    "                          one line from standard input; without it the\n"
    "                          stand-in's password of the account\n"
    "  --seconds <n>           ends after n seconds (0: on Ctrl-C or SIGTERM)\n"
    "  --help                  this text\n";

QString Option(const QStringList& AArguments, const QString& AName, const QString& ADefault)
{
    const qsizetype at = AArguments.indexOf(AName);
    return at >= 0 && at + 1 < AArguments.size() ? AArguments[at + 1] : ADefault;
}

// The first argument that is no option of ours or lacks its value; empty
// when all are fine.
QString BadArgument(const QStringList& AArguments)
{
    static const QStringList withValue = {QStringLiteral("--user"), QStringLiteral("--password-file"),
                                          QStringLiteral("--seconds")};
    // Each option is followed by its value.
    for (qsizetype i = 1; i < AArguments.size(); i += 2) {
        if (!withValue.contains(AArguments[i]) || i + 1 >= AArguments.size())
            return AArguments[i];
    }
    return QString();
}

// The stand-in account's password from the service configuration, so that
// no password stands in the code.
QString StandInPassword(const QString& AUser)
{
    const QString account = TQORServiceConfig::Current()->Value(QStringLiteral("standin-accounts"), AUser);
    return account.section(QLatin1Char(';'), 0, 0);
}

// The first line of APath ("-": standard input), read once. False with
// AError set when it cannot be read or holds no password; the password is
// never part of the error.
bool ReadPasswordFile(const QString& APath, QString& APassword, QString& AError)
{
    constexpr qint64 MaxLine = 4096;
    QFile file;
    bool opened = false;
    if (APath == QLatin1String("-")) {
        opened = file.open(stdin, QIODevice::ReadOnly);
    } else {
        file.setFileName(APath);
        opened = file.open(QIODevice::ReadOnly);
    }
    if (!opened) {
        AError = file.errorString();
        return false;
    }
    QByteArray line = file.readLine(MaxLine);
    if (line.isEmpty() && file.error() != QFileDevice::NoError) {
        AError = file.errorString();
        return false;
    }
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty()) {
        AError = QStringLiteral("it holds no password");
        return false;
    }
    APassword = QString::fromUtf8(line);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The runner holds the account password as the program does: no core dump.
    qor::LimitCoreDumps();
    const QStringList arguments = app.arguments();
    if (arguments.contains(QStringLiteral("--help"))) {
        std::cout << Usage;
        return 0;
    }
    if (const QString bad = BadArgument(arguments); !bad.isEmpty()) {
        std::cerr << "qor_feedrunner: unknown option or missing value: " << bad.toStdString() << "\n" << Usage;
        return 2;
    }
    const QString user = Option(arguments, QStringLiteral("--user"), QStringLiteral("demo"));
    QString password = StandInPassword(user);
    const QString passwordFile = Option(arguments, QStringLiteral("--password-file"), QString());
    if (QString error; !passwordFile.isEmpty() && !ReadPasswordFile(passwordFile, password, error)) {
        std::cerr << "qor_feedrunner: cannot read the password file " << passwordFile.toStdString() << ": "
                  << error.toStdString() << std::endl;
        return 2;
    }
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

    auto runner = std::make_unique<TRunner>(user, password);
    password.clear();
    QTimer::singleShot(0, [&runner] { runner->Run(); });
    const int status = app.exec();
    runner.reset();
    return status;
}
