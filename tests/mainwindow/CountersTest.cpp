// The counters the window rewrites about once a second (the car count under
// the list, the vehicle counter in the status bar): a new text that takes
// the same room relayouts nothing up to the window; a wider one gets its
// room, and the counter still hides and shows.

#include "MainWindowFixture.h"

#include "Screenshot.h"
#include "TestSupport.h"
#include "qorexpender.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>

#include <functional>

using namespace mainwindowtest;

namespace {

class MainCounters : public TMainWindowTest {
protected:
    // The dark look is the application's: the next tests start light.
    void TearDown() override
    {
        TMainWindowTest::TearDown();
        qortest::SetDark(false);
    }
};

// Paints of a label and of the widgets under it, up to its window.
class TPaintsUnder : public QObject {
public:
    explicit TPaintsUnder(QWidget* ALabel) : FLabel(ALabel) { qApp->installEventFilter(this); }
    ~TPaintsUnder() override { qApp->removeEventFilter(this); }
    int Label = 0;
    int Under = 0;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        if (AEvent->type() != QEvent::Paint)
            return false;
        if (AObject == FLabel)
            ++Label;
        else if (auto* widget = qobject_cast<QWidget*>(AObject); widget && widget->isAncestorOf(FLabel))
            ++Under;
        return false;
    }

private:
    QWidget* FLabel;
};

// Layout requests that reach the main window.
class TLayoutRequests : public QObject {
public:
    explicit TLayoutRequests(QObject* AWindow) : FWindow(AWindow) { qApp->installEventFilter(this); }
    ~TLayoutRequests() override { qApp->removeEventFilter(this); }
    int Count = 0;

protected:
    bool eventFilter(QObject* AObject, QEvent* AEvent) override
    {
        if (AObject == FWindow && AEvent->type() == QEvent::LayoutRequest)
            ++Count;
        return false;
    }

private:
    QObject* FWindow;
};

void Settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

bool HasItsRoom(const QLabel* ALabel)
{
    return ALabel->isVisible() && ALabel->width() >= ALabel->sizeHint().width()
           && ALabel->height() >= ALabel->sizeHint().height();
}

TEST_F(MainCounters, ANewCountTextDoesNotRelayoutTheWindow)
{
    LoggedIn();
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    auto* cars = Main->findChild<QLabel*>(QStringLiteral("lblCarsCount"));
    auto* counter = Main->findChild<QLabel*>(QStringLiteral("lblVehicleCounter"));
    ASSERT_TRUE(cars && counter);
    Main->HubView().SetCarsCountText(QStringLiteral("131 Fahrzeuge"));
    Main->HubView().ShowVehicleCounter(true, QStringLiteral("1.234 / 56"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return HasItsRoom(cars) && HasItsRoom(counter); }, qortest::WaitLimitMs));
    // The layout refresh that the showing started has come: it gives the
    // narrow window its small menu, a relayout that is not the counters'.
    ASSERT_TRUE(qortest::PassTimersOf(Main->ResizeDelayMs));
    Settle();

    {
        const TLayoutRequests requests(Main.get());
        Main->HubView().SetCarsCountText(QStringLiteral("132 Fahrzeuge"));
        Main->HubView().ShowVehicleCounter(true, QStringLiteral("1.235 / 57"));
        Settle();
        EXPECT_EQ(requests.Count, 0);
    }
    EXPECT_EQ(cars->text(), QStringLiteral("132 Fahrzeuge"));
    EXPECT_EQ(counter->text(), QStringLiteral("1.235 / 57"));
    EXPECT_TRUE(HasItsRoom(cars));
    EXPECT_TRUE(HasItsRoom(counter));

    // Wider texts get their room.
    const int counterWidth = counter->width();
    Main->HubView().ShowVehicleCounter(true, QStringLiteral("12.345.678 / 9.876.543"));
    Main->HubView().SetCarsCountText(QStringLiteral("12.345 Fahrzeuge in dieser Liste"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return HasItsRoom(cars) && HasItsRoom(counter); }, qortest::WaitLimitMs));
    EXPECT_GT(counter->width(), counterWidth);

    // Turned off in the settings the counter goes, and its room with it;
    // turned on it comes back, with the room of the text it got while hidden.
    auto* status = Main->findChild<QLabel*>(QStringLiteral("lblStatusText"));
    ASSERT_TRUE(status);
    const int statusWidth = status->width();
    Main->HubView().ShowVehicleCounter(false, QStringLiteral("12.345.679 / 9.876.544"));
    EXPECT_FALSE(counter->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->width() > statusWidth; }, qortest::WaitLimitMs));
    Main->HubView().ShowVehicleCounter(true, QStringLiteral("123.456.789 / 98.765.432"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return HasItsRoom(counter); }, qortest::WaitLimitMs));
    EXPECT_EQ(counter->text(), QStringLiteral("123.456.789 / 98.765.432"));
}

// The counters fill their own ground: a new count repaints the label, not
// the page, bar and window under it, and it looks as it did on their ground.
TEST_F(MainCounters, ANewCountRepaintsItsLabelAloneAndLooksAsOnItsGround)
{
    LoggedIn();
    ClickHeader(Main->findChild<TQORExpander*>(QStringLiteral("exVehicles")));
    const struct {
        const char* Name;
        std::function<void(const QString&)> Show;
    } counters[] = {
        {"lblCarsCount", [&](const QString& AText) { Main->HubView().SetCarsCountText(AText); }},
        {"lblVehicleCounter", [&](const QString& AText) { Main->HubView().ShowVehicleCounter(true, AText); }},
    };
    for (const auto& c : counters) {
        SCOPED_TRACE(c.Name);
        auto* label = Main->findChild<QLabel*>(QString::fromLatin1(c.Name));
        ASSERT_TRUE(label);
        c.Show(QStringLiteral("131 Fahrzeuge"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return HasItsRoom(label); }, qortest::WaitLimitMs));
        Settle();
        const TPaintsUnder paints(label);
        c.Show(QStringLiteral("132 Fahrzeuge"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return paints.Label > 0; }, qortest::WaitLimitMs));
        Settle();
        EXPECT_EQ(paints.Under, 0);
    }
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        qortest::SetDark(dark);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Hub->IsDarkMode() == dark; }, qortest::WaitLimitMs));
        Settle();
        for (const auto& c : counters) {
            SCOPED_TRACE(c.Name);
            auto* label = Main->findChild<QLabel*>(QString::fromLatin1(c.Name));
            const QRect place(label->mapTo(Main.get(), QPoint()), label->size());
            const QImage own = Main->grab(place).toImage();
            label->setAutoFillBackground(false);
            const QImage onItsGround = Main->grab(place).toImage();
            label->setAutoFillBackground(true);
            EXPECT_EQ(qortest::DifferentShare(own, onItsGround, 0), 0.0);
        }
    }
}

}  // namespace
