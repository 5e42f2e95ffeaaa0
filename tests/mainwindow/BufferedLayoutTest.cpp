// The buffered layout paints its children from its picture and draws them
// again only where they asked for it; input still reaches them.

#include "QOR.GUI.BufferedLayout.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QPushButton>

namespace {

// Counts how often a child widget really paints, to show when the buffered layout uses its picture
// and when it draws the child again. The fixture puts one coloured child into the layout, waits
// for its first paint and settles the remaining updates. The tests then note the count, cause a
// repaint, an update, a resize or a move to another parent, and compare. The last two send mouse
// and key events to the layout itself and check that they arrive at the child.
class TCountingChild : public QWidget {
public:
    using QWidget::QWidget;
    int Paints = 0;
    QColor Colour = Qt::red;

protected:
    void paintEvent(QPaintEvent*) override
    {
        ++Paints;
        QPainter(this).fillRect(rect(), Colour);
    }
};

// Paints every update asked for so far: updates wait as posted events,
// and painting may post further ones.
void Settle()
{
    // The number of rounds is fixed, so a child that kept asking for updates could not hang the
    // test.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::sendPostedEvents();
}

class BufferedLayout : public ::testing::Test {
protected:
    void SetUp() override
    {
        Layout.resize(200, 100);
        Child = new TCountingChild();
        Child->setGeometry(10, 20, 50, 30);
        Layout.AddObject(Child);
        Layout.show();
        // Without a first paint the counts noted by the tests would mean nothing, so a failure
        // here ends the test before its body runs.
        ASSERT_TRUE(qortest::WaitFor([this] { return Child->Paints > 0; }));
        Settle();
    }
    // The layout as it shows on screen, from its picture.
    QColor ShownAt(int AX, int AY)
    {
        Layout.repaint();
        return Layout.grab().toImage().pixelColor(AX, AY);
    }

    TBufferedLayout Layout;
    TCountingChild* Child = nullptr;
};

TEST_F(BufferedLayout, RepaintsOfTheLayoutComeFromThePicture)
{
    const int paints = Child->Paints;
    Layout.repaint();
    Layout.repaint();
    Settle();
    EXPECT_EQ(Child->Paints, paints);
    EXPECT_EQ(ShownAt(30, 30), QColor(Qt::red));
    // The child covers 10 to 59 across and 20 to 49 down. (30, 30) lies inside it, while (100, 80)
    // shows the bare background.
    EXPECT_EQ(ShownAt(100, 80), Layout.palette().color(QPalette::Window));
    EXPECT_EQ(Child->Paints, paints);
}

TEST_F(BufferedLayout, ChildIsDrawnAgainAfterItsOwnUpdate)
{
    const int paints = Child->Paints;
    Child->Colour = Qt::blue;
    Child->update();
    ASSERT_TRUE(qortest::WaitFor([&] { return Child->Paints > paints; }));
    Settle();
    // Exactly one more: the update draws the child into the picture once, and showing that picture
    // afterwards costs no further paint.
    EXPECT_EQ(Child->Paints, paints + 1);
    EXPECT_EQ(ShownAt(30, 30), QColor(Qt::blue));
    EXPECT_EQ(Child->Paints, paints + 1);
}

TEST_F(BufferedLayout, ChildIsDrawnAgainAfterAResize)
{
    const int paints = Child->Paints;
    Layout.resize(300, 150);
    ASSERT_TRUE(qortest::WaitFor([&] { return Child->Paints > paints; }));
    EXPECT_EQ(Layout.Scene().size(), QSize(300, 150));
    // The picture is kept in device pixels: at a ratio of 2 a layout of 300 by 150 needs 600 by
    // 300.
    EXPECT_EQ(Layout.Scene().Buffer().size(), QSize(300, 150) * Layout.devicePixelRatioF());
    EXPECT_EQ(ShownAt(30, 30), QColor(Qt::red));
}

TEST_F(BufferedLayout, OnlyChildrenInTheStaleAreaAreDrawn)
{
    auto* other = new TCountingChild();
    other->setGeometry(120, 20, 50, 30);
    Layout.AddObject(other);
    ASSERT_TRUE(qortest::WaitFor([&] { return other->Paints > 0; }));
    // Adding a child may draw the first one again, so its count is taken only after this has
    // settled.
    Settle();
    const int paints = Child->Paints;
    other->update();
    ASSERT_TRUE(qortest::WaitFor([&] { return other->Paints > 1; }));
    Settle();
    EXPECT_EQ(Child->Paints, paints);
}

TEST_F(BufferedLayout, ChildTakenOutPaintsOnItsOwn)
{
    QWidget window;
    window.resize(100, 100);
    window.show();
    Child->setParent(&window);
    // setParent hides a widget, so without show() it would never paint in its new window. That
    // window now owns the child and deletes it.
    Child->show();
    const int paints = Child->Paints;
    Child->update();
    EXPECT_TRUE(qortest::WaitFor([&] { return Child->Paints > paints; }));
    EXPECT_EQ(Layout.Scene().findChildren<QWidget*>().size(), 0);
}

TEST_F(BufferedLayout, ClickReachesTheChild)
{
    auto* button = new QPushButton(QStringLiteral("Parken"));
    button->setGeometry(100, 40, 80, 30);
    Layout.AddObject(button);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    const QPointF at(140, 55);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, Layout.mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&Layout, &event);
    }
    EXPECT_EQ(clicks, 1);

    // Outside every child the click is the layout's own.
    QMouseEvent outside(QEvent::MouseButtonPress, QPointF(5, 5), Layout.mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Layout, &outside);
    // A new mouse event starts out accepted, so false shows that the layout ignored it and no
    // child took it.
    EXPECT_FALSE(outside.isAccepted());
}

TEST_F(BufferedLayout, KeysReachTheChildClickedLast)
{
    auto* edit = new QLineEdit();
    edit->setGeometry(100, 40, 80, 30);
    Layout.AddObject(edit);
    // The press makes the line edit the target for keys. The key event then goes to the layout,
    // and the edit inserts the text it carries, "a".
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(140, 55), Layout.mapToGlobal(QPointF(140, 55)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&Layout, &press);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&Layout, &key);
    EXPECT_EQ(edit->text(), QStringLiteral("a"));
}

}  // namespace
