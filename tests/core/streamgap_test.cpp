// The simulated unit's walk through the stream poller while frames go
// missing: the poller held while the unit walks on (a busy machine), the unit
// stopped and then sending what it owes at once (a radio hiccup), frames with
// a wrong checksum, a lost byte or stray bytes.  The poller throws such bytes
// away; no step the recording keeps may be stitched across them.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "device/com.h"
#include "device/memoryport.h"
#include "device/streamer.h"
#include "devicesim/devicesim.h"
#include "support/trialfakes.h"

namespace pivora {
namespace {

// Every step of the simulated patient: its stance and the swing stored with it.
constexpr std::int64_t kWalkedStance = 73;
constexpr std::int64_t kWalkedSwing = 40;

struct LinkedPanel : ControlPanel {
  cCom* link = nullptr;
  cCom* Bluetooth() override { return link; }
};

enum class Stall { none, pollerHeld, unitStopped };

struct GapCase {
  const char* name;
  Stall stall;
  std::int64_t atMs;   // when the stall begins
  std::int64_t forMs;  // how long it lasts
  devicesim::Faults faults;
};

devicesim::Faults checksumEvery(int n) {
  devicesim::Faults f;
  f.badChecksumEvery = n;
  return f;
}
devicesim::Faults byteLostEvery(int n) {
  devicesim::Faults f;
  f.dropByteEvery = n;
  return f;
}
devicesim::Faults strayBytesEvery(int n) {
  devicesim::Faults f;
  f.garbageEvery = n;
  return f;
}

std::string stepLengths(const cData& live) {
  std::ostringstream text;
  for (std::size_t k = 1; k <= static_cast<std::size_t>(cData::kMaxSteps); ++k) {
    text << " " << k << ":" << live.STANCEindex[k] << "+" << live.SWINGindex[k];
  }
  return text.str();
}

TEST(StreamGap, NoKeptStepSpansLostFrames) {
  std::vector<GapCase> cases = {{"undisturbed", Stall::none, 0, 0, {}}};
  // Stalls of several lengths, begun at every phase of a gait cycle.
  for (std::int64_t forMs : {400, 700, 1000, 1300}) {
    for (std::int64_t atMs = 2400; atMs < 3600; atMs += 200) {
      cases.push_back({"poller held", Stall::pollerHeld, atMs, forMs, {}});
      cases.push_back({"unit stopped", Stall::unitStopped, atMs, forMs, {}});
    }
  }
  cases.push_back({"every 23rd frame fails its checksum", Stall::none, 0, 0, checksumEvery(23)});
  cases.push_back({"every 17th frame fails its checksum", Stall::none, 0, 0, checksumEvery(17)});
  cases.push_back({"every 19th frame loses a byte", Stall::none, 0, 0, byteLostEvery(19)});
  cases.push_back({"every 21st frame comes after stray bytes", Stall::none, 0, 0, strayBytesEvery(21)});

  for (const GapCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.atMs) + " ms for " + std::to_string(c.forMs) +
                 " ms");
    TrialScope scope;
    scope.master.streaming = true;
    scope.sensor.lrSlope = 0.05;  // the simulated sensor's calibration
    scope.sensor.apSlope = 0.05;
    scope.sensor.axSlope = 0.15;
    VirtualClock clock;
    ScopedClock scopedClock(clock);
    auto owned = std::make_unique<MemoryPort>("/dev/sim0");
    MemoryPort& port = *owned;
    cCom link(std::move(owned));
    port.open("/dev/sim0", {});
    LinkedPanel panel;
    panel.link = &link;
    Globals::ControlWin = &panel;
    Globals::datamode = Globals::stepRecording;
    cData& live = scope.live();
    live.doFirstCorrection = true;
    cStreamer poller;
    poller.setTimerRunning(true);

    devicesim::Config config;
    config.faults = c.faults;
    devicesim::Device unit(config);
    unit.output = [&](std::string_view bytes) { port.deliver(bytes); };
    unit.opened(0);
    unit.receive("G\r");
    std::int64_t unitTime = 0;
    for (std::int64_t now = 0; now <= 60'000'000 && live.StanceComplete < cData::kMaxSteps; now += 100'000) {
      const bool stalled = c.stall != Stall::none && now >= c.atMs * 1000 && now < (c.atMs + c.forMs) * 1000;
      // A stopped unit sends nothing; once let go it sends what it owes.
      if (!(stalled && c.stall == Stall::unitStopped)) unitTime = now;
      unit.advance(unitTime);
      if (!(stalled && c.stall == Stall::pollerHeld)) poller.Event_Action();
    }
    ASSERT_EQ(live.StanceComplete, cData::kMaxSteps) << stepLengths(live);
    EXPECT_TRUE(scope.alerts().empty());
    live.initincludelist();
    for (std::int64_t k = 1; k <= cData::kMaxSteps; ++k) {
      if (!live.StepActive(k)) continue;
      const auto u = static_cast<std::size_t>(k);
      EXPECT_EQ(live.STANCEindex[u], kWalkedStance) << "step " << k << ";" << stepLengths(live);
      EXPECT_EQ(live.SWINGindex[u], kWalkedSwing) << "step " << k << ";" << stepLengths(live);
    }
    Globals::ControlWin = &scope.panel;
  }
}

}  // namespace
}  // namespace pivora
