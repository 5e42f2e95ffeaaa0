// The hub's automatic location over the window layer's sensor: the position
// it gives reaches the settings; without a positioning service none is
// found, and the log says so once.

#include "QOR.GUI.LocationSensor.h"
#include "QOR.Hub.Parts.h"
#include "TestSupport.h"
#include "uDMMain.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

class TFakeSensor : public TLocationSensor {
public:
    explicit TFakeSensor(int* AStarts) : FStarts(AStarts) {}
    void Start() override { ++*FStarts; }
    void Stop() override {}
    double Latitude() const override { return 52.52; }
    double Longitude() const override { return 13.40; }

private:
    int* FStarts;
};

QStringList* Logged = nullptr;
void Record(QtMsgType, const QMessageLogContext&, const QString& AText)
{
    if (Logged)
        *Logged << AText;
}

class HubLocation : public ::testing::Test {
protected:
    qortest::TScopedDataHome Home;
    TDMMain Hub;
};

TEST_F(HubLocation, TheHandedOverSensorMovesTheUsersPosition)
{
    int starts = 0;
    Hub.CurrentProperties().EnableAutomaticGeolocation = true;
    Hub.CurrentProperties().UserLat = 50.0;
    Hub.CurrentProperties().UserLon = 7.0;
    Hub.SetLocationSensor(HubLocationSensor([&] { return std::make_unique<TFakeSensor>(&starts); }));
    ASSERT_TRUE(Hub.LocationSensor()->IsActive());
    Hub.DoGeolocation();
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(Hub.tmrWaitForLocation.isActive());
    Hub.tmrWaitForLocationTimer();
    EXPECT_DOUBLE_EQ(Hub.CurrentProperties().UserLat, 52.52);
    EXPECT_DOUBLE_EQ(Hub.CurrentProperties().UserLon, 13.40);

    // Switched off in the settings, the sensor goes and no fix starts.
    Hub.CurrentProperties().EnableAutomaticGeolocation = false;
    Hub.InitLocationSensor();
    EXPECT_FALSE(Hub.LocationSensor()->IsActive());
    Hub.DoGeolocation();
    EXPECT_EQ(starts, 1);
}

TEST_F(HubLocation, WithoutAPositioningServiceNoneIsFoundAndTheLogSaysSoOnce)
{
    QStringList logged;
    Logged = &logged;
    const QtMessageHandler previous = qInstallMessageHandler(Record);
    Hub.CurrentProperties().EnableAutomaticGeolocation = true;
    Hub.CurrentProperties().UserLat = 50.0;
    Hub.SetLocationSensor(HubLocationSensor([] { return std::unique_ptr<TLocationSensor>(); }));
    Hub.DoGeolocation();
    Hub.DoGeolocation();
    qInstallMessageHandler(previous);
    Logged = nullptr;
    EXPECT_FALSE(Hub.tmrWaitForLocation.isActive());
    EXPECT_FALSE(Hub.LocationSensor()->HasSensor());
    EXPECT_EQ(Hub.CurrentProperties().UserLat, 50.0);
    EXPECT_EQ(logged.filter(QStringLiteral("no positioning service")).size(), 1) << logged.join('\n').toStdString();
}

}  // namespace
