#include "QOR.GUI.SteadyLabel.h"

#include <QEvent>
#include <QLabel>

TSteadyLabelSlot::TSteadyLabelSlot(QLabel* ALabel, QWidget* AParent) : QWidget(AParent), FLabel(ALabel)
{
    const bool shown = !FLabel->isHidden();
    FLabel->setParent(this);
    FLabel->move(0, 0);
    FLabel->setVisible(shown);
    setVisible(shown);
    FHint = FLabel->sizeHint();
    FMinimumHint = FLabel->minimumSizeHint();
    setSizePolicy(FLabel->sizePolicy());
    FLabel->installEventFilter(this);
}

void TSteadyLabelSlot::PaintOwnGround()
{
    FLabel->setBackgroundRole(QPalette::Window);
    FLabel->setAutoFillBackground(true);
}

bool TSteadyLabelSlot::hasHeightForWidth() const
{
    return FLabel->hasHeightForWidth();
}

int TSteadyLabelSlot::heightForWidth(int AWidth) const
{
    return FLabel->heightForWidth(AWidth);
}

void TSteadyLabelSlot::Follow()
{
    const QSize hint = FLabel->sizeHint();
    const QSize minimum = FLabel->minimumSizeHint();
    // Sets nothing when the policy is the same.
    setSizePolicy(FLabel->sizePolicy());
    if (hint == FHint && minimum == FMinimumHint && !hasHeightForWidth())
        return;
    FHint = hint;
    FMinimumHint = minimum;
    updateGeometry();
}

bool TSteadyLabelSlot::event(QEvent* AEvent)
{
    // A widget without a layout gets its children's geometry changes as
    // this event; here is where they stop unless the room changes.
    if (AEvent->type() == QEvent::LayoutRequest)
        Follow();
    return QWidget::event(AEvent);
}

bool TSteadyLabelSlot::eventFilter(QObject* AObject, QEvent* AEvent)
{
    if (AObject == FLabel) {
        // Sent whether or not the slot is visible; a hidden slot saw none of
        // the label's changes, so its hints are taken first.
        if (AEvent->type() == QEvent::ShowToParent && isHidden()) {
            Follow();
            show();
        } else if (AEvent->type() == QEvent::HideToParent && !isHidden()) {
            hide();
        }
    }
    return QWidget::eventFilter(AObject, AEvent);
}

void TSteadyLabelSlot::resizeEvent(QResizeEvent* AEvent)
{
    FLabel->setGeometry(rect());
    QWidget::resizeEvent(AEvent);
}
