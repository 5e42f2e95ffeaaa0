#pragma once
// The system report: shows the report on the program and the machine with
// a few tips, and sends it once per opening to the maker's support.

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QThreadPool;
class TTranslationHandling;

class TSystemInfo : public QDialog {
    Q_OBJECT
public:
    // AUserName: the account the report is sent for; APool runs the send;
    // ATranslation gives the numbered texts (none: empty texts).
    TSystemInfo(QWidget* AParent, const QString& AUserName, QThreadPool& APool,
                const TTranslationHandling* ATranslation);

    // Fills the report.
    void DoInit();

    // Makes the report text; tests replace it.
    std::function<QString()> ReportGenerator;

    QPlainTextEdit* mSysInfo = nullptr;
    QPushButton* pCMDSendReport = nullptr;
    QPushButton* cmdClose = nullptr;

private:
    void pCMDSendReportClick();
    void SendFinished(bool ASent);
    QString GetMSG(int ACode) const;

    QString FUserName;
    QThreadPool& FPool;
    const TTranslationHandling* FTranslation;
};
