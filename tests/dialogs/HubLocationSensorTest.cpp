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
    TFakeSensor(int* AStarts, double ALat, double ALon) : FStarts(AStarts), FLat(ALat), FLon(ALon) {}
    void Start() override { ++*FStarts; }
    void Stop() override {}
    double Latitude() const override { return FLat; }
    double Longitude() const override { return FLon; }

private:
    int* FStarts;
    double FLat, FLon;
};

QStringList* Logged = nullptr;
void Record(QtMsgType, const QMessageLogContext&, const QString& AText)
{
    if (Logged)
        *Logged << AText;
}

class HubLocation : public ::testing::Test {
protected:
    void SetUp() override
    {
        Logged = &Log;
        FPrevious = qInstallMessageHandler(Record);
    }
    void TearDown() override
    {
        qInstallMessageHandler(FPrevious);
        Logged = nullptr;
    }
    int LoggedLines(const char* AText) const { return int(Log.filter(QLatin1String(AText)).size()); }

    qortest::TScopedDataHome Home;
    TDMMain Hub;
    QStringList Log;

private:
    QtMessageHandler FPrevious = nullptr;
};

TEST_F(HubLocation, TheHandedOverSensorMovesTheUsersPosition)
{
    int starts = 0;
    Hub.CurrentProperties().EnableAutomaticGeolocation = true;
    Hub.CurrentProperties().UserLat = 50.0;
    Hub.CurrentProperties().UserLon = 7.0;
    Hub.SetLocationSensor(HubLocationSensor([&] { return std::make_unique<TFakeSensor>(&starts, 52.52, 13.40); }));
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
    Hub.CurrentProperties().EnableAutomaticGeolocation = true;
    Hub.CurrentProperties().UserLat = 50.0;
    Hub.SetLocationSensor(HubLocationSensor([] { return std::unique_ptr<TLocationSensor>(); }));
    Hub.DoGeolocation();
    Hub.DoGeolocation();
    EXPECT_FALSE(Hub.tmrWaitForLocation.isActive());
    EXPECT_FALSE(Hub.LocationSensor()->HasSensor());
    EXPECT_EQ(Hub.CurrentProperties().UserLat, 50.0);
    EXPECT_EQ(LoggedLines("no positioning service"), 1) << Log.join('\n').toStdString();
}

TEST_F(HubLocation, AServiceThatFindsNothingIsToldOnce)
{
    int starts = 0;
    Hub.CurrentProperties().EnableAutomaticGeolocation = true;
    Hub.CurrentProperties().UserLat = 50.0;
    Hub.SetLocationSensor(HubLocationSensor([&] { return std::make_unique<TFakeSensor>(&starts, 0, 0); }));
    for (int i = 0; i < 2; ++i) {
        Hub.DoGeolocation();
        Hub.tmrWaitForLocationTimer();
    }
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(Hub.CurrentProperties().UserLat, 50.0);
    EXPECT_EQ(LoggedLines("found no position"), 1) << Log.join('\n').toStdString();
}

}  // namespace
