#pragma once
// A slot for a label whose text changes often (counters): it passes a
// change of the label on to the layout around it only when the label's size
// hint or policy changed. A label's new text otherwise relayouts every
// widget up to the window, and a main window's layout then moves each of
// its bars and docks again, even when the new text takes the same room.

#include <QSize>
#include <QWidget>

class QLabel;

class TSteadyLabelSlot : public QWidget {
public:
    // Takes ALabel in (it becomes the slot's child, filling it); the slot
    // shows and hides with the label. Put the slot, not the label, into
    // the layout.
    explicit TSteadyLabelSlot(QLabel* ALabel, QWidget* AParent = nullptr);

    QLabel* Label() const { return FLabel; }
    // The label fills its ground itself, in the window colour, for a slot on
    // a plain ground of that colour: a new text then repaints the label
    // alone, not every widget under it up to the window.
    void PaintOwnGround();

    QSize sizeHint() const override { return FHint; }
    QSize minimumSizeHint() const override { return FMinimumHint; }
    bool hasHeightForWidth() const override;
    int heightForWidth(int AWidth) const override;

protected:
    bool event(QEvent* AEvent) override;
    bool eventFilter(QObject* AObject, QEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    // Takes the label's hints and policy; tells the layout when they changed.
    void Follow();

    QLabel* FLabel;
    QSize FHint, FMinimumHint;
};
