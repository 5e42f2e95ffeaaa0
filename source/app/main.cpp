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
        << "The windows are not built yet; the search itself runs headless in\n"
        << "qor_feedrunner (scripts/demo.sh starts it against the stand-in).\n";
    return 0;
}
