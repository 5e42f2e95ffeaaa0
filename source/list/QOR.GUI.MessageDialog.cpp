#include "QOR.GUI.MessageDialog.h"

#include "QOR.Platform.Log.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// A function-local static is made on first use, so the order in which static objects start does
// not matter. It begins empty, which tests as false.
TDialogService::TMessageAnswer& MessageAnswer()
{
    static TDialogService::TMessageAnswer answer;
    return answer;
}

TDialogService::TFileAnswer& FileAnswer()
{
    static TDialogService::TFileAnswer answer;
    return answer;
}

QMessageBox::Icon Icon(TMsgDlgType AType)
{
    switch (AType) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    default: return QMessageBox::Information;
    }
}

// The folder itself, or the nearest one above it that exists (the home
// folder at last): handed a path that is no folder, the file dialog types
// the path's last part into its name field.
QString ExistingFolder(const QString& APath)
{
    QString folder = APath.isEmpty() ? QDir::homePath() : QDir::cleanPath(QFileInfo(APath).absoluteFilePath());
    // With only /a existing, /a/b/c goes to /a/b and then to /a, which is returned.
    while (!QFileInfo(folder).isDir()) {
        const QString parent = QFileInfo(folder).path();
        // A root is its own parent; without this test a missing drive would loop for good.
        if (parent == folder)
            return QDir::homePath();
        folder = parent;
    }
    return folder;
}

}  // namespace

QMessageBox::StandardButton TDialogService::MessageDlg(QWidget* AParent, TMsgDlgType AType, const QString& AText,
                                                       QMessageBox::StandardButtons AButtons,
                                                       QMessageBox::StandardButton ADefault)
{
    // Logged before the answer is looked up, so answered messages are in the log too.
    LogShown(AType, AText);
    if (MessageAnswer())
        return MessageAnswer()(AType, AText, AButtons);
    QMessageBox box(Icon(AType), QStringLiteral("QOR Plus"), AText, AButtons, AParent);
    if (ADefault != QMessageBox::NoButton)
        box.setDefaultButton(ADefault);
    return QMessageBox::StandardButton(box.exec());
}

void TDialogService::LogShown(TMsgDlgType AType, const QString& AText)
{
    // Questions and plain information are not logged. Line breaks become spaces to keep one
    // message on one log line.
    if (AType == TMsgDlgType::mtError || AType == TMsgDlgType::mtWarning)
        qCWarning(lcUI).noquote() << (AType == TMsgDlgType::mtError ? "error shown:" : "warning shown:")
                                  << QString(AText).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

QString TDialogService::OpenFile(QWidget* AParent, const QString& AFilter, const QString& AStartDir)
{
    if (FileAnswer())
        return FileAnswer()(AFilter, AStartDir, false);
    return QFileDialog::getOpenFileName(AParent, QString(), ExistingFolder(AStartDir), AFilter);
}

QString TDialogService::SaveFile(QWidget* AParent, const QString& AFilter, const QString& AStartFile)
{
    if (FileAnswer())
        return FileAnswer()(AFilter, AStartFile, true);
    // The start path goes in unchanged, since its last part is the suggested file name.
    return QFileDialog::getSaveFileName(AParent, QString(), AStartFile, AFilter);
}

TDialogService::TScopedAnswers::TScopedAnswers(TMessageAnswer AMessages, TFileAnswer AFiles)
{
    MessageAnswer() = std::move(AMessages);
    FileAnswer() = std::move(AFiles);
}

TDialogService::TScopedAnswers::~TScopedAnswers()
{
    // Both answers end up empty, not as they were before, so scopes must not be nested.
    MessageAnswer() = nullptr;
    FileAnswer() = nullptr;
}
