// The program's entry point: everything between the start of the process
// and the event loop, on the main thread, before any window exists.

#include "QOR.Database.Prompts.h"
#include "QOR.GUI.MessageDialog.h"
#include "QOR.OSX.GUI.Forms.Main.Run.h"
#include "QOR.OSX.GUI.WebBrowser.h"
#include "QOR.OSX.Running.h"
#include "QOR.Platform.Desktop.h"
#include "QOR.Utils.Misc.h"
#include "QOR.Utils.Start.h"
#include "uDMMain.h"

#include <QApplication>

#include <cstdlib>
#include <ctime>

namespace {

// The database's questions at its opening, as message dialogs.
class TDBOpenFailureDialogs : public TDBOpenFailurePrompt {
public:
    bool AskYesNo(const QString& AText) override
    {
        return TDialogService::MessageDlg(nullptr, TMsgDlgType::mtError, AText, QMessageBox::Yes | QMessageBox::No,
                                          QMessageBox::Yes)
               == QMessageBox::Yes;
    }
    void ShowError(const QString& AText) override
    {
        TDialogService::MessageDlg(nullptr, TMsgDlgType::mtError, AText, QMessageBox::Close, QMessageBox::Close);
    }
    void ShowInformation(const QString& AText) override
    {
        TDialogService::MessageDlg(nullptr, TMsgDlgType::mtInformation, AText, QMessageBox::Ok, QMessageBox::Ok);
    }
    void EndProgram() override { std::exit(1); }
};

}  // namespace

int main(int argc, char* argv[])
{
    ApplyDrawingChoice(ChooseDrawingBackEnd());
    std::srand(unsigned(std::time(nullptr)));
    TWebBrowser::PrepareWebEngine();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qorplus"));
    QApplication::setApplicationVersion(TMiscUtils::GetVersion());

    // One copy per user: a second start brings the first to the front and ends.
    if (TQORRunning::IsQORRunning()) {
        TQORRunning::RestoreQOR();
        return 0;
    }
    if (TMiscUtils::IsStartFromDMG()) {
        TDialogService::MessageDlg(nullptr, TMsgDlgType::mtInformation, StartFromDMGText(qor::PreferredLanguages()),
                                   QMessageBox::Ok, QMessageBox::Ok);
        return 0;
    }

    TDBOpenFailureDialogs dialogs;
    TDMMain hub(nullptr, &dialogs);
    const int status = RunMainWindow(app, hub);
    hub.UnloadData();
    return status;
}
