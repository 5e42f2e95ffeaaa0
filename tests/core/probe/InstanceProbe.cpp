// Stands in for the program in the single-instance tests: the first copy
// waits to be brought to the front (and then ends, unless started with
// "--stay"), a second copy asks for it.

#include "QOR.OSX.Running.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (TQORRunning::IsQORRunning()) {
        TQORRunning::RestoreQOR();
        std::puts("second");
        return 3;
    }
    const bool stay = app.arguments().contains(QStringLiteral("--stay"));
    QObject::connect(&TQORRunning::Instance(), &qor::TSingleInstance::ActivationRequested, &app, [stay] {
        std::puts("activated");
        std::fflush(stdout);
        if (!stay)
            QCoreApplication::exit(0);
    });
    QTimer::singleShot(20000, &app, [] { QCoreApplication::exit(1); });
    std::puts("ready");
    std::fflush(stdout);
    return app.exec();
}
