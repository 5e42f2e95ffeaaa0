/*
 * Answers a message request through one replaceable function: MessageDlg packs its arguments and
 * passes them to the installed answerer, or to a modal box when none is set.
 * TScopedMessageAnswerer swaps an answerer in and puts the former one back, so nested scopes must
 * end in reverse order.
 */
#include "QOR.GUI.MessageDialog.h"

#include <utility>

namespace {

TMessageAnswerer& Answerer()
{
    static TMessageAnswerer answerer;
    return answerer;
}

QMessageBox::Icon IconOf(TMsgDlgType AType)
{
    switch (AType) {
    case mtWarning: return QMessageBox::Warning;
    case mtError: return QMessageBox::Critical;
    case mtConfirmation: return QMessageBox::Question;
    case mtInformation: break;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButton ShowModal(const TMessageRequest& ARequest)
{
    QMessageBox box(IconOf(ARequest.Type), QStringLiteral("QOR Plus"), ARequest.Text, ARequest.Buttons,
                    ARequest.Parent);
    // Plain text keeps angle brackets in a message from being read as markup.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(ARequest.DefaultButton);
    return QMessageBox::StandardButton(box.exec());
}

}  // namespace

QMessageBox::StandardButton MessageDlg(QWidget* AParent, const QString& AText, TMsgDlgType AType,
                                       QMessageBox::StandardButtons AButtons,
                                       QMessageBox::StandardButton ADefault)
{
    const TMessageRequest request{AParent, AText, AType, AButtons, ADefault};
    return Answerer() ? Answerer()(request) : ShowModal(request);
}

TScopedMessageAnswerer::TScopedMessageAnswerer(TMessageAnswerer AAnswerer)
    : FPrevious(std::exchange(Answerer(), std::move(AAnswerer)))
{
}

TScopedMessageAnswerer::~TScopedMessageAnswerer()
{
    // An empty previous answerer brings the modal box back.
    Answerer() = std::move(FPrevious);
}
