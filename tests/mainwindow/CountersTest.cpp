// The counters the window rewrites about once a second (the car count under
// the list, the vehicle counter in the status bar): a new text that takes
// the same room relayouts nothing up to the window; a wider one gets its
// room, and the counter still hides and shows.

#include "MainWindowFixture.h"

#include "TestSupport.h"
#include "qorexpender.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTest>

using namespace mainwindowtest;

namespace {

class MainCounters : public TMainWindowTest {};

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

}  // namespace
