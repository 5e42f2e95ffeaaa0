#pragma once
// Every question, notice and file chooser of the windows goes through
// here, so that tests can answer them without a modal run.

#include <QMessageBox>
#include <QString>

#include <functional>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

class TDialogService {
public:
    using TMessageAnswer = std::function<QMessageBox::StandardButton(
        TMsgDlgType AType, const QString& AText, QMessageBox::StandardButtons AButtons)>;
    // Answers a file chooser: the chosen path, empty when cancelled.
    using TFileAnswer = std::function<QString(const QString& AFilter, const QString& AStartDir, bool ASave)>;

    static QMessageBox::StandardButton MessageDlg(QWidget* AParent, TMsgDlgType AType, const QString& AText,
                                                  QMessageBox::StandardButtons AButtons = QMessageBox::Ok,
                                                  QMessageBox::StandardButton ADefault = QMessageBox::NoButton);
    // Every error and warning the user is shown, in a dialog or a notice,
    // goes to the log as well.
    static void LogShown(TMsgDlgType AType, const QString& AText);
    // AFilter in the file dialog's form ("MP3 (*.mp3)"). The dialog opens in
    // AStartDir (the nearest folder above it that exists, when it is missing)
    // with an empty name.
    static QString OpenFile(QWidget* AParent, const QString& AFilter, const QString& AStartDir);
    static QString SaveFile(QWidget* AParent, const QString& AFilter, const QString& AStartFile);

    // Tests answer in place of the user while the object lives.
    class TScopedAnswers {
    public:
        TScopedAnswers(TMessageAnswer AMessages, TFileAnswer AFiles = nullptr);
        ~TScopedAnswers();
    };
};
