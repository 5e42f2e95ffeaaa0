#pragma once
// What the user sees of an update: the question of a copy with an updater,
// and the notice of a packaged copy, which names the system's package
// manager as the way to the new version. Neither blocks the main window's
// event loop: the answer comes back by a call.

#include "QOR.Hub.Update.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QMessageBox;
class QPlainTextEdit;
class QPushButton;
struct TUpdateInfo;

class TUpdateNotice : public QDialog {
public:
    TUpdateNotice(const TUpdateInfo& AInfo, QWidget* AParent);

    QLabel* lblVersion = nullptr;
    QLabel* lblInstalled = nullptr;
    QLabel* lblChanges = nullptr;
    QPlainTextEdit* memChanges = nullptr;  // hidden when no change log came
    QLabel* lblInstall = nullptr;
    QPushButton* cmdOk = nullptr;

    // The change log as plain text: a page's markup is dropped, never shown.
    static QString ChangelogText(const QString& AChangelog);
};

class TUpdateWindows : public TUpdatePrompt {
public:
    // AParent: the window the question and the notice stand over.
    explicit TUpdateWindows(QWidget* AParent) : FParent(AParent) {}
    ~TUpdateWindows() override;

    void AskUpdate(const QString& AText, std::function<void(bool AYes)> AAnswer) override;
    void ShowUpdateNotice(const TUpdateInfo& AInfo) override;

    // The open question and notice, if any.
    QMessageBox* Question() const { return FQuestion; }
    TUpdateNotice* Notice() const { return FNotice; }

private:
    QPointer<QWidget> FParent;
    QPointer<QMessageBox> FQuestion;
    QPointer<TUpdateNotice> FNotice;
};
