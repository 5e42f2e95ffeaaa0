/*
 * Builds the main window on this function's stack, so it is destroyed before the exit code reaches
 * the caller.
 */
#include "QOR.OSX.GUI.Forms.Main.Run.h"

#include "QOR.GUI.LocationSensor.h"
#include "QOR.OSX.GUI.Forms.Main.h"
#include "QOR.OSX.Running.h"
#include "uDMMain.h"

#include <QApplication>

int RunMainWindow(QApplication& AApp, TDMMain& AHub, const std::function<void(TMain&)>& APrepare)
{
    AHub.SetLocationSensor(HubLocationSensor());
    TMain window(AHub);  // registers itself as the hub's view
    // The damaged-database question was answered with the end.
    if (window.StartView().EndRequested())
        return 0;
    // The lambda refers to the local window; naming that window as context also ends the
    // connection should it be destroyed first.
    const auto front = QObject::connect(&TQORRunning::Instance(), &qor::TSingleInstance::ActivationRequested,
                                        &window, [&window] { window.BringToFront(); });
    if (APrepare)
        APrepare(window);
    window.show();
    const int status = AApp.exec();
    QObject::disconnect(front);
    return status;
}
