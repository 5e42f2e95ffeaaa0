#pragma once
// The local stand-in of the maker's services. Each service lives in a file
// of its own and registers its endpoints through one function listed in
// Services.cpp.

#include "QOR.Services.Config.h"

#include <httplib.h>

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TFeedGenerator;
class TServedCars;

struct TStandInContext {
    httplib::Server& Server;
    const TQORServiceConfig& Config;
    // Files the services answer with; tests write them between requests.
    QString DataDir;
    // Run before routing; true when the request was answered there.
    std::vector<std::function<bool(const httplib::Request&, httplib::Response&)>> PreRouting;
    // The command line's options ("--name" -> value).
    std::map<std::string, std::string> Options;
    // Run on the written service configuration after the hosts were set
    // (services on ports of their own write theirs).
    std::vector<std::function<void(qor::TMemIniFile& AIni)>> ConfigWriters;
    // With TLS the port also answers plain HTTP, as the real data service
    // does for the listing feed: only these handlers and routes there.
    std::vector<std::function<bool(const httplib::Request&, httplib::Response&)>> PlainPreRouting;
    std::vector<std::function<void(httplib::Server& APlain)>> PlainRoutes;
    // The listing feed and the car listings it served, once it is registered.
    std::shared_ptr<const TFeedGenerator> Feed;
    std::shared_ptr<TServedCars> ServedCars;
};

using TServiceRegistration = void (*)(TStandInContext& AContext);

// Every service's registration, in Services.cpp.
const std::vector<TServiceRegistration>& StandInServices();

// The fault switches shared by every endpoint (Faults.cpp).
void RegisterFaults(TStandInContext& AContext);
// Before routing: true when a fault switch answered the request.
bool AnswerFault(const TStandInContext& AContext, const httplib::Request& ARequest, httplib::Response& AResponse);
// After routing: the padding of a "pad" switch.
void PadAnswer(const TStandInContext& AContext, const httplib::Request& ARequest, httplib::Response& AResponse);
// The fault switch in force for a request (empty: none); endpoints may
// know switches of their own.
std::string FaultFor(const TStandInContext& AContext, const httplib::Request& ARequest);

// Answers with the file AName of the data folder; false without it.
bool AnswerDataFile(const TStandInContext& AContext, const QString& AName, const char* AType, httplib::Response& AResponse);
// Answers GET APath with the file AName of the data folder (404 without it).
void ServeDataFile(TStandInContext& AContext, const std::string& APath, const QString& AName, const char* AType);

// Counts the connection a request came on (Diagnostics.cpp, "/connections").
void NoteConnection(const httplib::Request& ARequest);

// AText with "<", ">", "&" and '"' as HTML entities (ListingPages.cpp).
std::string EscapedHtml(const std::string& AText);

// Keeps a request's body as received/<AEndpoint>-<n>.json of the data
// folder, n counting from 1 per endpoint, so that tests can read it back.
void KeepRequest(const TStandInContext& AContext, const std::string& AEndpoint, const std::string& ABody);
