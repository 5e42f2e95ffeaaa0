#pragma once
// The main window's account timers: every 15 minutes the dealer's account
// data, the location and the parked offers are checked; every 6 minutes
// the data service is told that the dealer is still logged in.

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <tuple>
#include <utility>

class THubAccountTimers;
class THubContext;

class TAccountTimers : public QObject {
public:
    struct TParts {
        // The login of the current run, used while no login is stored.
        std::function<std::pair<QString, QString>()> RunLogin;
        std::function<void()> CheckParking;
    };

    // Both timers run from here on.
    TAccountTimers(THubContext& AContext, THubAccountTimers& AHub, TParts AParts, QObject* AParent);

    void tmrUserCheckTimer();
    void tmrLoggedTimer();
    void Stop();

    QTimer tmrUserCheck;  // 900000 ms
    QTimer tmrLogged;     // 360000 ms

private:
    THubContext& FContext;
    THubAccountTimers& FHub;
    TParts FParts;
};
