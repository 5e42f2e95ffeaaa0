#pragma once
// The partner sale service's fetcher: one request for the vehicle list,
// whose answer goes to the partner parser and from there, offer by offer,
// to the hub. A plain object that works on its caller's thread.

#include "QOR.Data.Parser.Fennimo.h"

#include <QString>

#include <memory>

class TProperties;
class TQORHTTP;

class TFennimoThread {
public:
    // AProperties: the settings in force (proxy). ABaseURL: "scheme://host[:port]"
    // of the data host; empty takes the data service of the service
    // configuration.
    explicit TFennimoThread(const TProperties& AProperties, const QString& ABaseURL = QString());
    ~TFennimoThread();
    TFennimoThread(const TFennimoThread&) = delete;
    TFennimoThread& operator=(const TFennimoThread&) = delete;

    // Fetches the list once; a non-empty answer goes to the parser.
    void Start();

    QString RequestURL() const;
    TFennimoDataParser& Parser() { return *fParser; }

private:
    QString FBaseURL;
    std::unique_ptr<TQORHTTP> fHTTP;
    std::unique_ptr<TFennimoDataParser> fParser;
};
