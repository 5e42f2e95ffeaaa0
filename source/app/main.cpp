// The program's entry point.

#include "QOR.OSX.Running.h"
#include "QOR.Utils.Misc.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qorplus"));
    QCoreApplication::setApplicationVersion(TMiscUtils::GetVersion());

    // One copy per user: a second start brings the first to the front and ends.
    if (TQORRunning::IsQORRunning()) {
        TQORRunning::RestoreQOR();
        return 0;
    }

    QTextStream out(stdout);
    out << "QOR Plus " << TMiscUtils::GetLocalVersion(false) << "\n"
        << "  program folder:   " << TMiscUtils::GetQORDir() << "\n"
        << "  resources folder: " << TMiscUtils::GetResourcesDir() << "\n"
        << "  temporary folder: " << TMiscUtils::GetQORTempDir() << "\n"
        << "Built so far: shared definitions, text, number and date utilities,\n"
        << "program folders and backups, ini files, single-instance check.\n";
    return 0;
}
