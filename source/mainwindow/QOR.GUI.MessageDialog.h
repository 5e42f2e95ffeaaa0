#pragma once
// Every message box of the windows goes through MessageDlg, so that a test
// can install an answerer in place of the modal box.

#include <QMessageBox>
#include <QString>

#include <functional>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

struct TMessageRequest {
    QWidget* Parent = nullptr;
    QString Text;
    TMsgDlgType Type = mtInformation;
    QMessageBox::StandardButtons Buttons = QMessageBox::Ok;
    QMessageBox::StandardButton DefaultButton = QMessageBox::Ok;
};

// Returns the button chosen.
using TMessageAnswerer = std::function<QMessageBox::StandardButton(const TMessageRequest&)>;

QMessageBox::StandardButton MessageDlg(QWidget* AParent, const QString& AText, TMsgDlgType AType,
                                       QMessageBox::StandardButtons AButtons = QMessageBox::Ok,
                                       QMessageBox::StandardButton ADefault = QMessageBox::Ok);

// Answers every message box for its lifetime; the previous answerer returns after.
class TScopedMessageAnswerer {
public:
    explicit TScopedMessageAnswerer(TMessageAnswerer AAnswerer);
    ~TScopedMessageAnswerer();
    TScopedMessageAnswerer(const TScopedMessageAnswerer&) = delete;
    TScopedMessageAnswerer& operator=(const TScopedMessageAnswerer&) = delete;

private:
    TMessageAnswerer FPrevious;
};
