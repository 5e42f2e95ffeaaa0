/*
 * Walks the widget tree below a base object to lock controls or to show and hide combo boxes, both
 * through the one visitor VisitWidgets. The tag lives in a dynamic property, so any widget can
 * carry one without a class of its own. The timed dialog stands apart and runs its own event loop.
 */
#include "QOR.Utils.GUI.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

const char* const TagProperty = "Tag";

// Visits the widgets below ABase depth first; objects that are no widget
// are neither handed over nor descended into.
void VisitWidgets(QObject* ABase, const std::function<void(QWidget&)>& AVisit)
{
    // The list of children is walked live, so AVisit must not add, remove or reparent widgets.
    for (QObject* child : ABase->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget == nullptr)
            continue;
        AVisit(*widget);
        VisitWidgets(widget, AVisit);
    }
}

// Windows, frames used as rectangles and panels, and plain layout widgets:
// disabling one would disable everything inside it as well.
bool IsContainer(const QWidget& AWidget)
{
    // The class is compared exactly: a QLabel derives from QFrame but is still a control here.
    const QMetaObject* meta = AWidget.metaObject();
    return AWidget.isWindow() || meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject;
}

}  // namespace

int TGUIUtils::Tag(const QObject* AObject)
{
    return AObject->property(TagProperty).toInt();
}

void TGUIUtils::SetTag(QWidget* AWidget, int ATag)
{
    AWidget->setProperty(TagProperty, ATag);
}

void TGUIUtils::LockCtrls(QObject* ABase, bool ALock, int AIgnoreTag)
{
    VisitWidgets(ABase, [ALock, AIgnoreTag](QWidget& AWidget) {
        // A spared widget is still descended into, so its children are judged by their own tags.
        const bool spared = AIgnoreTag != -1 && Tag(&AWidget) == AIgnoreTag;
        if (!spared && !IsContainer(AWidget))
            AWidget.setEnabled(!ALock);
    });
}

QString TGUIUtils::ComboText(const QComboBox* AComboBox)
{
    const int index = AComboBox->currentIndex();
    // Reads the item, not the edit field, so text typed into an editable box does not count.
    return index < 0 ? QString() : AComboBox->itemText(index);
}

void TGUIUtils::ShowHideComboBox(QObject* ABase, bool AHide)
{
    VisitWidgets(ABase, [AHide](QWidget& AWidget) {
        if (qobject_cast<QComboBox*>(&AWidget))
            AWidget.setVisible(!AHide);
    });
}

void TGUIUtils::ShowMessageDialogWithTimeout(const QString& AMsg, int ATimeout)
{
    // Lives on the stack and owns its layout, panel and timer, which go with it on return.
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("MessageDialogWithTimeout"));
    dialog.setWindowTitle(QStringLiteral("Information"));
    dialog.setFixedSize(300, 150);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* panel = new QFrame(&dialog);
    layout->addWidget(panel);
    auto* panelLayout = new QVBoxLayout(panel);
    auto* label = new QLabel(AMsg, panel);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    panelLayout->addWidget(label, 1);
    auto* button = new QPushButton(QStringLiteral("Ok"), panel);
    button->setDefault(true);
    panelLayout->addWidget(button);
    QObject::connect(button, &QPushButton::clicked, &dialog, &QDialog::accept);
    // The timer belongs to the dialog: it cannot fire once the dialog is gone.
    auto* timer = new QTimer(&dialog);
    timer->setSingleShot(true);
    timer->setInterval(ATimeout);
    QObject::connect(timer, &QTimer::timeout, &dialog, &QDialog::accept);
    // Queued, so the countdown starts once exec runs the event loop and not while the dialog is
    // still being built.
    QTimer::singleShot(0, timer, qOverload<>(&QTimer::start));
    dialog.exec();
}
