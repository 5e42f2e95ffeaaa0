// Fault switches for every endpoint, so that clients can be tested against
// bad answers: "status:<code>" answers with that status ("status:<code>:<n>"
// only the first n requests of the path, then the real answer), "slow:<ms>"
// waits before the real answer, "garbage" answers 200 with random bytes,
// "empty" answers 200 with no body, "gather:<n>" holds each request until n
// requests of the same switch are held (at most 60 s), then lets them all
// go on to the real answer, "pad:<bytes>" sends the real answer
// followed by blanks up to <bytes> bytes, uncompressed (a blank after JSON or
// an ini file changes nothing but the size). Each request a "slow" switch holds is
// noted, before the wait, as a line "<path>" in slowed.log of the data folder.
// A switch comes from the query parameter "standin-fault" or from the file
// faults.ini of the data folder (section = path, key "fault"), read anew
// for every request. The data service's commands share the path "/": a
// section "/?cmd=<command>" holds the switch of one command.

#include "StandIn.h"

#include "QOR.Platform.IniFile.h"

#include <QFile>

#include <chrono>
#include <condition_variable>
#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <random>
#include <thread>

std::string FaultFor(const TStandInContext& AContext, const httplib::Request& ARequest)
{
    if (ARequest.has_param("standin-fault"))
        return ARequest.get_param_value("standin-fault");
    const qor::TMemIniFile faults(AContext.DataDir + QStringLiteral("/faults.ini"));
    const QString path = QString::fromStdString(ARequest.path);
    if (ARequest.has_param("cmd")) {
        const QString command = path + QStringLiteral("?cmd=") + QString::fromStdString(ARequest.get_param_value("cmd"));
        const QString fault = faults.ReadString(command, QStringLiteral("fault"), QString()).trimmed();
        if (!fault.isEmpty())
            return fault.toStdString();
    }
    return faults.ReadString(path, QStringLiteral("fault"), QString()).trimmed().toStdString();
}

namespace {

// How many requests a counted fault has answered, per path, command and switch.
bool CountedFaultLeft(const std::string& APath, const std::string& AFault, int ATimes)
{
    static std::mutex lock;
    static std::map<std::string, int> answered;
    std::lock_guard guard(lock);
    int& count = answered[APath + "\n" + AFault];
    return count++ < ATimes;
}

// Holds a request until AGroup requests of the same switch have come, so
// that a client's requests are in flight at once, each on its own
// connection. Each group of AGroup arrivals goes on together.
void Gather(const std::string& AFault, int AGroup)
{
    static std::mutex lock;
    static std::condition_variable arrived;
    static std::map<std::string, int> arrivals;
    std::unique_lock guard(lock);
    const int group = arrivals[AFault]++ / std::max(AGroup, 1);
    arrived.notify_all();
    arrived.wait_for(guard, std::chrono::seconds(60),
                     [&] { return arrivals[AFault] >= (group + 1) * std::max(AGroup, 1); });
}

std::string Garbage()
{
    std::mt19937 random(std::random_device{}());
    std::string bytes(512, '\0');
    for (char& byte : bytes)
        byte = char(random() & 0xFF);
    return bytes;
}

void NoteSlowed(const QString& ADataDir, const std::string& APath)
{
    static std::mutex lock;
    std::lock_guard guard(lock);
    QFile log(ADataDir + QStringLiteral("/slowed.log"));
    if (log.open(QIODevice::Append))
        log.write(QByteArray::fromStdString(APath + "\n"));
}

// True when the fault answered the request.
bool ApplyFault(const TStandInContext& AContext, const std::string& AFault, const httplib::Request& ARequest,
                httplib::Response& AResponse)
{
    const std::string mode = AFault.substr(0, AFault.find(':'));
    std::string value = AFault.find(':') == std::string::npos ? std::string() : AFault.substr(AFault.find(':') + 1);
    if (mode == "status" && value.find(':') != std::string::npos) {
        const int times = std::atoi(value.substr(value.find(':') + 1).c_str());
        value = value.substr(0, value.find(':'));
        if (!CountedFaultLeft(ARequest.path + "?cmd=" + ARequest.get_param_value("cmd"), AFault, times))
            return false;
    }
    if (mode == "status") {
        AResponse.status = std::atoi(value.c_str());
        AResponse.set_content("stand-in fault " + value + "\n", "text/plain");
        return true;
    }
    if (mode == "slow") {
        NoteSlowed(AContext.DataDir, ARequest.path);
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(value.c_str())));
        return false;
    }
    if (mode == "gather") {
        Gather(AFault, std::atoi(value.c_str()));
        return false;
    }
    if (mode == "garbage") {
        AResponse.status = 200;
        AResponse.set_content(Garbage(), "application/octet-stream");
        return true;
    }
    if (mode == "empty") {
        AResponse.status = 200;
        AResponse.set_content(std::string(), "text/html");
        return true;
    }
    if (mode == "pad") {
        // The padding goes on after routing, which would otherwise compress
        // the answer first.
        const_cast<httplib::Request&>(ARequest).headers.erase("Accept-Encoding");
        return false;
    }
    return false;
}

}  // namespace

bool AnswerFault(const TStandInContext& AContext, const httplib::Request& ARequest, httplib::Response& AResponse)
{
    const std::string fault = FaultFor(AContext, ARequest);
    return !fault.empty() && ApplyFault(AContext, fault, ARequest, AResponse);
}

void PadAnswer(const TStandInContext& AContext, const httplib::Request& ARequest, httplib::Response& AResponse)
{
    const std::string fault = FaultFor(AContext, ARequest);
    if (fault.rfind("pad:", 0) != 0 || AResponse.content_provider_)
        return;
    const std::size_t size = std::strtoull(fault.c_str() + 4, nullptr, 10);
    if (AResponse.body.size() < size)
        AResponse.body.append(size - AResponse.body.size(), ' ');
    AResponse.headers.erase("Content-Length");
    AResponse.set_header("Content-Length", std::to_string(AResponse.body.size()));
}

void RegisterFaults(TStandInContext& AContext)
{
    const auto faults = [&AContext](const httplib::Request& ARequest, httplib::Response& AResponse) {
        return AnswerFault(AContext, ARequest, AResponse);
    };
    AContext.PreRouting.push_back(faults);
    AContext.PlainPreRouting.push_back(faults);
}
