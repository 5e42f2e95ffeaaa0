#pragma once
// The message boxes of the auxiliary windows go through DialogMessage, so
// that a test can install an answerer in place of the modal box.

#include <QMessageBox>
#include <QString>

#include <functional>

enum TDialogMsgType { dmtWarning, dmtError, dmtInformation, dmtConfirmation };

struct TDialogMessageRequest {
    QWidget* Parent = nullptr;
    QString Text;
    TDialogMsgType Type = dmtInformation;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::Ok;
};

// Returns the button chosen.
using TDialogMessageAnswerer = std::function<QMessageBox::StandardButton(const TDialogMessageRequest&)>;

QMessageBox::StandardButton DialogMessage(QWidget* AParent, const QString& AText, TDialogMsgType AType,
                                          QMessageBox::StandardButtons AButtons = QMessageBox::Ok,
                                          QMessageBox::StandardButton ADefault = QMessageBox::Ok);

// Answers every message box for its lifetime; the previous answerer returns after.
class TScopedDialogAnswerer {
public:
    explicit TScopedDialogAnswerer(TDialogMessageAnswerer AAnswerer);
    ~TScopedDialogAnswerer();
    TScopedDialogAnswerer(const TScopedDialogAnswerer&) = delete;
    TScopedDialogAnswerer& operator=(const TScopedDialogAnswerer&) = delete;

private:
    TDialogMessageAnswerer FPrevious;
};
