// The master unit, the sensor, the link and the poller together against the
// simulated device on the virtual clock: a full connection, a stream into the
// live data, and a power-up that meets a sensor fault.
#include <gtest/gtest.h>

#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "device/com.h"
#include "device/connect.h"
#include "device/master.h"
#include "device/memoryport.h"
#include "device/sensor.h"
#include "device/streamer.h"
#include "devicesim/devicesim.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

// Control-panel double for the connect sequence: it hands out the link, records each link light's
// state and text so tests can read them back, and answers StartStreaming on its own.
struct Panel : ControlPanel {
  cCom* link = nullptr;
  std::int64_t masterState = 0, sensorState = 0;
  std::string masterText, sensorText;
  cCom* Bluetooth() override { return link; }
  void setMasterLink(std::int64_t state, const std::string& text) override {
    masterState = state;
    masterText = text;
  }
  void setSensorLink(std::int64_t state, const std::string& text) override {
    sensorState = state;
    sensorText = text;
  }
  std::int64_t getMasterLink() const override { return masterState; }
  std::int64_t getSensorLink() const override { return sensorState; }
  // Sends "G" and waits until the port has sent it, so the simulated device sees the start before
  // the first poller tick.
  void StartStreaming() override {
    link->SendMessage("G");
    link->port().waitForSent();
  }
};

class SimDeviceTest : public ::testing::Test {
 protected:
  // The cCom takes ownership of the port, so port_ is only a borrowed pointer for the simulator
  // and the tests; every global the connect sequence reads is pointed at a fixture member here.
  void build(devicesim::Config config = {}) {
    auto owned = std::make_unique<MemoryPort>("/dev/sim0");
    port_ = owned.get();
    com_ = std::make_unique<cCom>(std::move(owned));
    sim_ = std::make_unique<devicesim::InProcessDevice>(clock_, *port_, std::move(config));
    panel_.link = com_.get();
    prefs_.pPortname = "/dev/sim0";
    Globals::prefs = &prefs_;
    Globals::ControlWin = &panel_;
    Globals::LiveData = &live_;
    Globals::master = &master_;
    Globals::sensor = &sensor_;
    Globals::streamer = &streamer_;
    previousPoller_ = streamPoller();
    setStreamPoller(&streamer_);
  }
  // Puts back the poller saved in build; without a build it sets the null pointer that was stored.
  ~SimDeviceTest() override { setStreamPoller(previousPoller_); }
  // Steps the virtual clock in 100 ms ticks and polls once per tick while the timer runs:
  // run(2000) is 20 ticks.
  void run(std::int64_t milliseconds) {
    for (std::int64_t t = 0; t < milliseconds; t += 100) {
      clock_.advance(100'000);
      if (streamer_.timerRunning()) streamer_.Event_Action();
    }
  }

  // Members are built in this order, so each clock and UI object exists before the scope that
  // takes it.
  testsupport::GlobalsScope globals_;
  testsupport::RecordingAlertScope alerts_;
  testsupport::ScriptedUiServices ui_;
  ScopedUiServices scopedUi_{ui_};
  VirtualClock clock_;
  ScopedClock scopedClock_{clock_};
  MemoryPort* port_ = nullptr;
  std::unique_ptr<cCom> com_;
  std::unique_ptr<devicesim::InProcessDevice> sim_;
  Panel panel_;
  cPrefs prefs_;
  cData live_;
  cMaster master_;
  cSensor sensor_;
  cStreamer streamer_;
  StreamPollerControl* previousPoller_ = nullptr;
};

// The expected identity, version and slopes are those of the simulator's default configuration.
TEST_F(SimDeviceTest, ConnectsPowersUpAndStreamsIntoTheLiveData) {
  build();
  Globals::initconnection(Globals::noConfirm);
  EXPECT_EQ(panel_.masterState, Globals::good) << panel_.masterText;
  EXPECT_EQ(panel_.sensorState, Globals::good) << panel_.sensorText;
  EXPECT_EQ(master_.mversion, 2);
  EXPECT_EQ(master_.id, "PM2-0417");
  EXPECT_EQ(master_.firmware, "Firmware 2.04");
  EXPECT_EQ(sensor_.sversion, 2);
  EXPECT_EQ(sensor_.id, 4660);
  EXPECT_DOUBLE_EQ(sensor_.LRMCal1, 0.05);
  EXPECT_DOUBLE_EQ(sensor_.AXCal1, 0.15);
  EXPECT_EQ(sim_->device().rateCode(), prefs_.pSampleRate);
  EXPECT_FALSE(Globals::connectlockout);

  master_.startData(true);
  EXPECT_TRUE(streamer_.timerRunning());
  run(2000);
  // About ten frames a second: 2000 ms of ticks should give 20 packets, give or take two.
  EXPECT_NEAR(static_cast<double>(live_.packets), 20.0, 2.0);
  master_.stopData(false, false);
  EXPECT_FALSE(streamer_.timerRunning());
  // A further 50 ms lets the device act on the stop commands before its stream and laser are
  // checked.
  clock_.advance(50'000);
  EXPECT_FALSE(sim_->device().streaming());
  EXPECT_FALSE(sim_->device().laser());
}

TEST_F(SimDeviceTest, SensorFaultStopsThePowerUp) {
  devicesim::Config config;
  config.faults.noPyramid = true;
  build(config);
  Globals::initconnection(Globals::noConfirm);
  EXPECT_EQ(panel_.masterState, Globals::error);
  EXPECT_EQ(panel_.masterText, "Start Error");
  bool told = false;
  // The fault is reported as a UI message event, so every recorded event is searched for it.
  for (const auto& e : ui_.events) told |= e.kind == "message" && e.text == "Tolvek not connected.";
  EXPECT_TRUE(told);
}

TEST_F(SimDeviceTest, VersionOneMasterIsNamedAfterItsPort) {
  devicesim::Config config;
  config.masterVersion = 1;
  config.sensorVersion = 1;
  build(config);
  Globals::initconnection(Globals::noConfirm);
  EXPECT_EQ(panel_.sensorState, Globals::good) << panel_.sensorText;
  EXPECT_EQ(master_.mversion, 1);
  EXPECT_EQ(master_.id, "/dev/sim0");
  // With sensor version 1 the slopes come from the addresses used for versions other than 2, so
  // reading them correctly shows the version was honoured.
  EXPECT_DOUBLE_EQ(sensor_.APMCal1, 0.05) << "older sensors keep their slopes at other addresses";
  EXPECT_DOUBLE_EQ(sensor_.AXCal1, 0.15);
}

}  // namespace
}  // namespace pivora
