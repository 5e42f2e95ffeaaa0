#pragma once
// The loopback TCP server through which the updater steers the running
// program while it installs an update: it asks the program to shut down,
// to remind the user later, or says it is done. It listens only from the
// moment the updater is started, and only on 127.0.0.1; every command
// carries the key the updater was handed in a file only it can read.
// Connections that show no key for a few seconds are closed. When every
// place is taken, a newcomer takes the place of the oldest connection that
// has not shown the key, so that a process that reconnects at once cannot
// keep the updater out; a connection younger than GraceMs keeps its place,
// so that the one just let in has time to show the key. With no such place
// to free, the newcomer is refused.
//
// Requests are lines (up to LF, a CR before it dropped); text that comes
// without a line end counts as one request once the peer pauses. Replies
// are lines ending in CR LF:
//   a text containing "hello controlserver" (any case)  "ok"
//   JSON {"authkey": key, "command": ...} with the key   "10: ok", then the command
//   ... with another key                                 "11: Invalid Auth Key"
//   text that is no JSON                                 "12: API error"
//   JSON that is no object, or a failed command          "11: Invalid Request"
// The commands "shutdown", "remindmelater", "quit" and an empty or missing
// one stop the server once they have run; any other keeps it listening.

#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;

// What the updater's commands do in the program; the main window implements
// it (the hub until the window is there). Called on the main thread.
class TControlServerActions {
public:
    virtual ~TControlServerActions() = default;
    // Closes the program without the confirmation question.
    virtual void ShutdownApp() = 0;
    // The update check waits longer before it offers the update again.
    virtual void RemindMeLater() = 0;
};

class TQORControlServer : public QObject {
public:
    // The ports tried in order when the one before cannot be bound.
    static QList<int> DefaultPorts();
    static constexpr int MaxConnections = 4;

    // Draws the run's key. Tests pass ports of their own.
    explicit TQORControlServer(const QList<int>& APorts = DefaultPorts());
    ~TQORControlServer() override;
    TQORControlServer(const TQORControlServer&) = delete;
    TQORControlServer& operator=(const TQORControlServer&) = delete;

    // nullptr: commands are answered and change nothing.
    TControlServerActions* Actions = nullptr;
    // How long a peer must pause before text without a line end is taken.
    int PauseMs = 250;
    // A connection that has sent no request with the run's key for this long
    // is closed: peers that only hold connections would keep the updater out.
    int IdleMs = 5000;
    // How long a new connection is safe from newcomers while it has not
    // shown the key yet.
    int GraceMs = 1000;

    // At the hub's creation: the first port is the one to use and goes to
    // the port file; nothing listens yet.
    void Prepare();

    bool GetControlServerActive() const;
    void SetControlServerActive(bool AValue);
    // The port listened on; 0 while the server is off.
    int GetControlServerPort() const;
    // 32 hexadecimal digits, the same for the whole run.
    const QString& ControlServerAuthKey() const { return FAuthKey; }

    // Whether AGiven is the run's key, in time independent of where it differs.
    bool IsAuthKey(const QString& AGiven) const;
    // Runs a command on the main thread; true when the server is to stop.
    bool RunCommand(const QString& ACommand);

private:
    void StartControlServer();
    void StopControlServer();
    void AcceptConnections();

    QList<int> FPorts;
    int FPort = 0;
    QString FAuthKey;
    QTcpServer* FServer;
    QObject* FConnections;  // parent of the open connections
};
