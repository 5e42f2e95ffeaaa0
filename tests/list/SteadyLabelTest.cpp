// A counter's slot whose label fills its own ground: its new text repaints
// the label alone, and it looks as a label on the ground under it does.

#include "QOR.GUI.SteadyLabel.h"
#include "Screenshot.h"

#include <gtest/gtest.h>

#include <QEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Counts the paint events sent to the object it is installed on; one instance per widget keeps the
// ground's paints apart from the label's.
class TPaintCount : public QObject {
public:
    int Paints = 0;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::Paint)
            ++Paints;
        // The base filter returns false, so the event still reaches the widget and the paint takes
        // place.
        return QObject::eventFilter(AObject, AEvent);
    }
};

// A plain window-coloured ground with a text above a counter, as on a list page.
struct TCounterGround {
    QWidget Ground;
    // Ground has to stay declared first: members are initialised in order, and the label takes it
    // as parent here.
    QLabel* Count = new QLabel(QStringLiteral("1.234 Fahrzeuge"), &Ground);

    explicit TCounterGround(bool AOwnGround)
    {
        Ground.setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(&Ground);
        layout->addWidget(new QLabel(QStringLiteral("Liste")), 1);
        Count->setContentsMargins(10, 4, 10, 4);
        auto* slot = new TSteadyLabelSlot(Count, &Ground);
        if (AOwnGround)
            slot->PaintOwnGround();
        layout->addWidget(slot);
        Ground.resize(400, 120);
    }
};

TEST(SteadyLabel, ALabelOnItsOwnGroundRepaintsAloneAndLooksTheSame)
{
    // The first case is the control: a label without its own ground makes the ground repaint too,
    // which shows that the filter notices such a paint.
    const struct {
        bool OwnGround;
        bool GroundRepainted;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.OwnGround ? "own ground" : "ground under it");
        TCounterGround counter(c.OwnGround);
        counter.Ground.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&counter.Ground));
        // Counting starts only once the window is exposed, so paints made before that are left
        // out.
        TPaintCount ground, label;
        counter.Ground.installEventFilter(&ground);
        counter.Count->installEventFilter(&label);
        counter.Count->setText(QStringLiteral("1.235 Fahrzeuge"));
        // A parent is painted before its children in one pass, so once the label has painted, the
        // ground's count for this change is settled.
        ASSERT_TRUE(QTest::qWaitFor([&] { return label.Paints > 0; }, 10000));
        EXPECT_EQ(ground.Paints > 0, c.GroundRepainted);
    }
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        qortest::SetDark(dark);
        TCounterGround under(false), own(true);
        const QString look = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
        EXPECT_EQ(qortest::DifferentShare(qortest::Screenshot(own.Ground, QStringLiteral("steady_label_own") + look),
                                          qortest::Screenshot(under.Ground, QStringLiteral("steady_label") + look), 0),
                  0.0);
    }
    // The dark setting outlives the loop, so it goes back to light for the tests that follow.
    qortest::SetDark(false);
}

}  // namespace
