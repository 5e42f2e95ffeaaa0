/*
 * Shows a generated report and mails it from a pool thread. The constructor only builds the
 * window; DoInit has to be called to fill in the report. Sending copies the shown text on the main
 * thread, and the outcome is queued back to SendFinished there.
 */
#include "QOR.OSX.GUI.Forms.SystemInfo.h"

#include "QOR.GUI.MessageDialog.h"
#include "QOR.GUI.Translation.h"
#include "QOR.OSX.Utils.System.h"
#include "QOR.Platform.Handover.h"
#include "QOR.Platform.MainThread.h"
#include "QOR.Threads.Misc.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QVBoxLayout>

namespace {

constexpr int MsgSendQuestion = 149;
constexpr int MsgSent = 150;

}  // namespace

TSystemInfo::TSystemInfo(QWidget* AParent, const QString& AUserName, QThreadPool& APool,
                         const TTranslationHandling* ATranslation)
    : QDialog(AParent), FUserName(AUserName), FPool(APool), FTranslation(ATranslation)
{
    // Set in the constructor, so a replacement must be assigned between construction and DoInit.
    ReportGenerator = [] { return TQORSystemInfo().GenerateSystemReport(); };
    setWindowTitle(QStringLiteral("QOR - Systeminformation"));
    setFixedSize(367, 527);

    auto* fraSysInfo = new QGroupBox(QStringLiteral("Aktuelle Systeminformationen"), this);
    mSysInfo = new QPlainTextEdit(fraSysInfo);
    mSysInfo->setReadOnly(true);
    pCMDSendReport = new QPushButton(QStringLiteral("Senden"), fraSysInfo);
    auto* groupLayout = new QVBoxLayout(fraSysInfo);
    groupLayout->addWidget(mSysInfo);
    groupLayout->addWidget(pCMDSendReport, 0, Qt::AlignRight);

    cmdClose = new QPushButton(QStringLiteral("Schließen"), this);
    cmdClose->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraSysInfo, 1);
    for (const char* tip : {"Optimierungs-Tipps:", "- Schließen Sie unnötige Programme",
                            "- Verwenden Sie detailierte Suchmasken",
                            "- Verringern Sie die Anzahl Ihrer Suchabfragen"})
        layout->addWidget(new QLabel(QString::fromUtf8(tip), this));
    layout->addWidget(cmdClose, 0, Qt::AlignRight);

    connect(pCMDSendReport, &QPushButton::clicked, this, &TSystemInfo::pCMDSendReportClick);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
}

void TSystemInfo::DoInit()
{
    QString report;
    try {
        report = ReportGenerator();
    } catch (...) {
        // Any exception becomes the report's text, so the window still opens when the generator
        // fails.
        report = QStringLiteral("Fehler beim Generieren.");
    }
    mSysInfo->setPlainText(report);
}

QString TSystemInfo::GetMSG(int ACode) const
{
    return FTranslation ? FTranslation->GetMSG(ACode) : QString();
}

void TSystemInfo::pCMDSendReportClick()
{
    if (TDialogService::MessageDlg(this, TMsgDlgType::mtConfirmation, GetMSG(MsgSendQuestion),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    // Disabled before the work starts, so a double click cannot send twice. Only a failure enables
    // it again, which limits an opening to one successful report.
    pCMDSendReport->setEnabled(false);
    // The worker gets copies because widgets may be read only on the main thread and the window
    // may be gone by then. The guarded pointer is likewise tested only on the main thread, where
    // the window is destroyed, so it cannot vanish between the test and the call.
    const QString userName = FUserName;
    const QString content = mSysInfo->toPlainText();
    qor::StartInPool(FPool, [window = QPointer<TSystemInfo>(this), userName, content] {
        const bool sent = TSysInfoMail(userName, content).Execute();
        // Dropped when the window has closed meanwhile.
        qor::QueueMainThread([window, sent] {
            if (window)
                window->SendFinished(sent);
        });
    });
}

void TSystemInfo::SendFinished(bool ASent)
{
    if (!ASent) {
        pCMDSendReport->setEnabled(true);
        TDialogService::MessageDlg(this, TMsgDlgType::mtError,
                                   QStringLiteral("Die Systeminformationen konnten nicht gesendet werden."));
        return;
    }
    TDialogService::MessageDlg(this, TMsgDlgType::mtInformation, GetMSG(MsgSent));
}
