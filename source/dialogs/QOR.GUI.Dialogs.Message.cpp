/*
 * Shows a message box, or lets an installed function answer in its place. DialogMessage packs its
 * arguments into one request and hands it to the shared answerer if there is one, else to a modal
 * QMessageBox. Scoped objects swap that answerer in and put the former one back, so nested ones
 * must end in reverse order.
 */
#include "QOR.GUI.Dialogs.Message.h"

#include <utility>

namespace {

TDialogMessageAnswerer& Answerer()
{
    static TDialogMessageAnswerer answerer;
    return answerer;
}

QMessageBox::Icon IconOf(TDialogMsgType AType)
{
    switch (AType) {
    case dmtWarning: return QMessageBox::Warning;
    case dmtError: return QMessageBox::Critical;
    case dmtConfirmation: return QMessageBox::Question;
    case dmtInformation: break;
    }
    return QMessageBox::Information;
}

QMessageBox::StandardButton ShowModal(const TDialogMessageRequest& ARequest)
{
    QMessageBox box(IconOf(ARequest.Type), QStringLiteral("QOR Plus"), ARequest.Text, ARequest.Buttons,
                    ARequest.Parent);
    // Shows tags in the text as typed; by default the box guesses whether a text is rich.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(ARequest.DefaultButton);
    return QMessageBox::StandardButton(box.exec());
}

}  // namespace

QMessageBox::StandardButton DialogMessage(QWidget* AParent, const QString& AText, TDialogMsgType AType,
                                          QMessageBox::StandardButtons AButtons,
                                          QMessageBox::StandardButton ADefault)
{
    const TDialogMessageRequest request{AParent, AText, AType, AButtons, ADefault};
    return Answerer() ? Answerer()(request) : ShowModal(request);
}

TScopedDialogAnswerer::TScopedDialogAnswerer(TDialogMessageAnswerer AAnswerer)
    : FPrevious(std::exchange(Answerer(), std::move(AAnswerer)))
{
}

TScopedDialogAnswerer::~TScopedDialogAnswerer()
{
    Answerer() = std::move(FPrevious);
}
