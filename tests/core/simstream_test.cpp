// The simulated device's stream, read by the real poller on the virtual clock:
// frame rate, walking pattern, the stop commands, and the stream faults.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "device/datamode.h"
#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "device/com.h"
#include "device/master.h"
#include "device/memoryport.h"
#include "device/streamer.h"
#include "devicesim/devicesim.h"
#include "support/devicedoubles.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "trial/cdata.h"
#include "trial/streampacket.h"

namespace pivora {
namespace {

struct Panel : ControlPanel {
  cCom* link = nullptr;
  int yellow = 0;
  cCom* Bluetooth() override { return link; }
  void setDataIndicator(std::int64_t colour, std::int64_t) override { yellow += colour == 3; }
};

class SimStreamTest : public ::testing::Test {
 protected:
  void start(devicesim::Config config = {}) {
    auto owned = std::make_unique<MemoryPort>("/dev/sim0");
    port_ = owned.get();
    com_ = std::make_unique<cCom>(std::move(owned));
    sim_ = std::make_unique<devicesim::InProcessDevice>(clock_, *port_, std::move(config));
    panel_.link = com_.get();
    Globals::ControlWin = &panel_;
    Globals::LiveData = &live_;
    Globals::datamode = Globals::stepRecording;
    ASSERT_TRUE(com_->initPort("/dev/sim0"));
    ASSERT_TRUE(com_->connect());
    ASSERT_TRUE(com_->cmd("R6"));
    port_->flush();
    com_->SendMessage("G");
    streamer_.setTimerRunning(true);
  }
  // Runs the poller every 100 ms for the given time.
  void run(std::int64_t milliseconds) {
    for (std::int64_t t = 0; t < milliseconds; t += 100) {
      clock_.advance(100'000);
      if (streamer_.timerRunning()) streamer_.Event_Action();
    }
  }

  testsupport::GlobalsScope globals_;
  testsupport::RecordingAlertScope alerts_;
  VirtualClock clock_;
  ScopedClock scopedClock_{clock_};
  MemoryPort* port_ = nullptr;
  std::unique_ptr<cCom> com_;
  std::unique_ptr<devicesim::InProcessDevice> sim_;
  Panel panel_;
  cData live_;
  cStreamer streamer_;
};

TEST_F(SimStreamTest, StreamsTenFramesASecondOfAWalkingPatient) {
  start();
  std::vector<std::string> frames;
  port_->onWrite = nullptr;  // nothing more is sent
  sim_->device().output = [&](std::string_view bytes) {
    frames.emplace_back(bytes);
    port_->deliver(bytes);
  };
  run(3000);
  EXPECT_NEAR(static_cast<double>(live_.packets), 30.0, 2.0);
  EXPECT_EQ(panel_.yellow, 0);
  // Stance frames carry body weight; swing frames none.
  std::string all;
  for (auto& f : frames) all += f;
  int loaded = 0, unloaded = 0;
  for (std::size_t at = 0; at + 52 <= all.size(); at += 52) {
    StreamPacket::Decoded d;
    ASSERT_TRUE(StreamPacket::isValid(std::span(reinterpret_cast<const std::uint8_t*>(all.data() + at), 52)));
    StreamPacket::decode(std::span(reinterpret_cast<const std::uint8_t*>(all.data() + at), 52), d);
    EXPECT_EQ(d.battery(), 100);
    EXPECT_DOUBLE_EQ(d.temperature(), 25.0);
    for (auto& s : d.samples) {
      if (s.ax > 2048 + 300) ++loaded;
      if (s.ax < 2048 + 10) ++unloaded;
    }
  }
  EXPECT_GT(loaded, 50);
  EXPECT_GT(unloaded, 50);
}

// The swing the trial window draws is the sensor's noise alone: it must be
// small and carry no pattern that repeats with the sample number (a regular
// saw-tooth there is taken for an artefact of the program).
TEST_F(SimStreamTest, TheRecordedSwingCarriesSmallIrregularNoise) {
  start();
  run(12000);
  ASSERT_GE(live_.StanceComplete, 4);
  int swings = 0;
  for (std::int64_t k = 1; k <= live_.StanceComplete; ++k) {
    const auto row = static_cast<std::size_t>(k);
    const std::int64_t first = live_.STANCEindex[row] + 1;
    const std::int64_t count = live_.SWINGindex[row];
    if (count < 30) continue;
    ++swings;
    for (const auto* data : {&live_.LRstepdata, &live_.APstepdata}) {
      std::vector<double> swing;
      for (std::int64_t j = first; j < first + count; ++j) swing.push_back((*data)[row][static_cast<std::size_t>(j)]);
      const auto [low, high] = std::minmax_element(swing.begin(), swing.end());
      // Within a count or two either way (a count is 0.05 N·m with the
      // simulator's slopes, 1 with the default ones), but not flat.
      EXPECT_LE(*high - *low, 2.0 + 1e-9) << "step " << k;
      EXPECT_GT(*high - *low, 0.0) << "step " << k;
      for (std::size_t period = 1; period <= 12; ++period) {
        bool repeats = true;
        for (std::size_t j = period; j < swing.size() && repeats; ++j) repeats = swing[j] == swing[j - period];
        EXPECT_FALSE(repeats) << "step " << k << " repeats every " << period << " samples";
      }
    }
  }
  EXPECT_GE(swings, 3);
}

TEST(SimNoise, TheStreamIsTheSameOnEveryRun) {
  auto record = [] {
    devicesim::Device device;
    std::string out;
    device.output = [&](std::string_view bytes) { out.append(bytes); };
    device.opened(0);
    device.receive("G\r");
    for (std::int64_t t = 0; t <= 3'000'000; t += 10'000) device.advance(t);
    return out;
  };
  const std::string first = record();
  EXPECT_GT(first.size(), 25u * 52u);
  EXPECT_EQ(record(), first);
}

TEST_F(SimStreamTest, StopCommandsEndTheStream) {
  start();
  run(500);
  streamer_.setTimerRunning(false);
  com_->SendMessage("SF0");
  clock_.advance(200'000);
  EXPECT_FALSE(sim_->device().streaming());
  EXPECT_TRUE(sim_->device().laser());
  port_->flush();
  clock_.advance(1'000'000);
  port_->poll();
  EXPECT_EQ(port_->bytesWaiting(), 0u);
  EXPECT_TRUE(com_->cmd("T"));
}

TEST_F(SimStreamTest, FaultsShowOnTheDataLight) {
  devicesim::Config config;
  config.faults.badChecksumEvery = 4;
  start(config);
  run(4000);
  EXPECT_GE(panel_.yellow, 8);
  EXPECT_GE(live_.packets, 25);
}

// Six frames at once put a backlog behind the first: every frame still goes
// into the recording (a burst after a pause may wait for the next to show it
// came on time), and none is counted lost.
TEST_F(SimStreamTest, BurstsOverTheBacklogAreDecoded) {
  devicesim::Config config;
  config.faults.burst = true;
  start(config);
  run(3000);
  EXPECT_GE(live_.packets, 18);
  EXPECT_EQ(panel_.yellow, 0);
}

TEST_F(SimStreamTest, DroppedByteIsResynchronised) {
  devicesim::Config config;
  config.faults.dropByteEvery = 5;
  start(config);
  run(5000);
  EXPECT_GE(live_.packets, 25);
  EXPECT_GT(panel_.yellow, 0);
}

TEST_F(SimStreamTest, StrayBytesAreSkipped) {
  devicesim::Config config;
  config.faults.garbageEvery = 6;
  start(config);
  run(5000);
  EXPECT_GE(live_.packets, 30);
}

TEST_F(SimStreamTest, DisconnectMidStreamEndsPolling) {
  devicesim::Config config;
  config.faults.disconnectAfterFrames = 7;
  start(config);
  run(2000);
  EXPECT_FALSE(port_->isOpen());
  EXPECT_EQ(port_->lastError(), 102);
  EXPECT_LE(live_.packets, 7);
}

// The whole stack the lights depend on: the master unit, the poller, the
// panel that records its lights.
class LinkLossTest : public ::testing::Test {
 protected:
  void start(devicesim::Config config = {}) {
    auto owned = std::make_unique<MemoryPort>("/dev/sim0");
    port_ = owned.get();
    com_ = std::make_unique<cCom>(std::move(owned));
    sim_ = std::make_unique<devicesim::InProcessDevice>(clock_, *port_, std::move(config));
    panel_.link = com_.get();
    Globals::ControlWin = &panel_;
    Globals::LiveData = &live_;
    Globals::master = &master_;
    // As the connect sequence does: the master unit shows a line the link finds lost.
    com_->setLineLostHandler([this] { master_.linkLostIfGone(); });
    ASSERT_TRUE(com_->initPort("/dev/sim0"));
    ASSERT_TRUE(com_->connect());
    ASSERT_TRUE(com_->cmd("R6"));
    panel_.setMasterLink(Globals::good, LocalizationStrings::BTConnectedStr());
    panel_.setSensorLink(Globals::good, LocalizationStrings::SPActiveStr());
    Globals::setdatamode(Globals::stepRecording);
    master_.startData(true);  // the panel sends "G"
    ASSERT_TRUE(streamer_.timerRunning());
  }
  void run(std::int64_t milliseconds) {
    for (std::int64_t t = 0; t < milliseconds; t += 100) {
      clock_.advance(100'000);
      if (streamer_.timerRunning()) streamer_.Event_Action();
    }
  }
  void expectLinkShownFailed() {
    EXPECT_FALSE(streamer_.timerRunning());
    EXPECT_FALSE(master_.isStreaming());
    EXPECT_FALSE(port_->isOpen());
    EXPECT_FALSE(com_->connected);
    EXPECT_EQ(panel_.master, Globals::error);
    EXPECT_EQ(panel_.only("master").back(), "master 4 " + LocalizationStrings::ConnectFailStr());
    EXPECT_EQ(panel_.sensor, Globals::off);
    EXPECT_EQ(panel_.data, Globals::off);
    EXPECT_EQ(panel_.only("data").back(), "data 0 " + LocalizationStrings::DataStopStr());
    // One message, the one a line found gone in an exchange gives.
    EXPECT_EQ(ui_.messages, std::vector<std::string>{LocalizationStrings::bterr3()});
    EXPECT_TRUE(alerts_.messages().empty());
  }

  testsupport::GlobalsScope globals_;
  testsupport::RecordingAlertScope alerts_;
  VirtualClock clock_;
  ScopedClock scopedClock_{clock_};
  testsupport::RecordingUi ui_;
  ScopedUiServices scopedUi_{ui_};
  MemoryPort* port_ = nullptr;
  std::unique_ptr<cCom> com_;
  std::unique_ptr<devicesim::InProcessDevice> sim_;
  testsupport::RecordingControlPanel panel_;
  cData live_;
  cStreamer streamer_;
  cMaster master_;
};

TEST_F(LinkLossTest, TheDeviceVanishingMidStreamShowsTheLinkFailed) {
  devicesim::Config config;
  config.faults.disconnectAfterFrames = 12;
  start(config);
  run(800);
  EXPECT_EQ(panel_.data, Globals::good) << "frames arrive at first";
  run(2000);
  expectLinkShownFailed();
  EXPECT_GT(live_.packets, 5) << "what was recorded stays";
}

TEST_F(LinkLossTest, AReadFailureShowsTheLinkFailed) {
  start();
  run(500);
  port_->setLastError(PortError::other);  // the port reports a read failure
  run(200);
  expectLinkShownFailed();
}

TEST_F(LinkLossTest, AUnitThatMerelyPausesKeepsItsLights) {
  start();
  run(500);
  sim_->device().config().faults.silence = true;
  sim_->device().receive("SD0\r");  // the unit stops sending, the port stays fine
  run(5000);
  EXPECT_TRUE(streamer_.timerRunning());
  EXPECT_TRUE(port_->isOpen());
  EXPECT_EQ(panel_.master, Globals::good);
  EXPECT_EQ(panel_.sensor, Globals::good);
}

}  // namespace
}  // namespace pivora
