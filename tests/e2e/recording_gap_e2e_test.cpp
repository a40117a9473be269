// Recordings from the simulated unit on a real pseudo-terminal while frames
// go missing: the program's thread held, the unit's process stopped and let
// go (it then sends what it owes at once, as a radio link does after a
// hiccup), frames with a wrong checksum.  The stream throws such frames
// away; no step kept in the recording may be stitched across them.
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include <csignal>
#include <chrono>
#include <sstream>
#include <thread>

#include "app/globals.h"
#include "device/master.h"
#include "device/streamer.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/control/controlwin.h"

#include "e2e_support.h"

namespace pivora {
namespace {

using namespace testsupport;
using namespace e2e;

#ifdef PIVORA_DEVICESIM_EXE

// Every step of the simulated patient: its stance and the swing stored with it.
constexpr std::int64_t kWalkedStance = 73;
constexpr std::int64_t kWalkedSwing = 40;

enum class Stall { none, programHeld, unitStopped };

struct GapCase {
  const char* name;
  Stall stall;
  int stallMs;
  std::int64_t atPacket;  // the stall begins once this many frames were decoded
  QStringList arguments;
};

std::string stepLengths(const cData& live) {
  std::ostringstream text;
  for (std::int64_t k = 1; k <= live.StanceComplete && k <= cData::kMaxSteps; ++k) {
    const auto u = static_cast<std::size_t>(k);
    text << " step " << k << ": " << live.STANCEindex[u] << "+" << live.SWINGindex[u];
  }
  return text.str();
}

TEST(RecordingGapEndToEnd, NoKeptStepSpansLostFrames) {
  const std::vector<GapCase> cases = {
      {"program held 0.6 s", Stall::programHeld, 600, 24, {}},
      {"program held 1.3 s", Stall::programHeld, 1300, 33, {}},
      {"unit stopped 0.8 s", Stall::unitStopped, 800, 28, {}},
      {"unit stopped 1.2 s", Stall::unitStopped, 1200, 31, {}},
      {"every 23rd frame fails its checksum", Stall::none, 0, 0, {"--fault", "bad-checksum=23"}},
  };
  for (const GapCase& c : cases) {
    SCOPED_TRACE(c.name);
    Simulator simulator(c.arguments);
    ASSERT_FALSE(simulator.port().empty()) << "the simulator printed no terminal path";
    TempFolder folder;
    RedirectedFolders folders(folder.path(), simulator.port());
    GlobalsScope globals;
    ScriptedUiScope ui;
    RecordingAlertScope alerts;
    StartupObjects objects(simulator.port());
    cData& live = objects.live;
    cControlWin panel;
    Globals::ControlWin = &panel;
    panel.show();
    connectThroughDialog(panel);
    ASSERT_TRUE(objects.master.isStreaming());
    ASSERT_EQ(Globals::datamode, Globals::stepRecording);

    bool stalled = c.stall == Stall::none;
    const bool recorded = serveUntil(
        [&] {
          if (!stalled && live.packets >= c.atPacket) {
            stalled = true;
            if (c.stall == Stall::programHeld) {
              std::this_thread::sleep_for(std::chrono::milliseconds(c.stallMs));
            } else {
              ::kill(static_cast<pid_t>(simulator.pid()), SIGSTOP);
              serveFor(c.stallMs);
              ::kill(static_cast<pid_t>(simulator.pid()), SIGCONT);
            }
          }
          return Globals::datamode == Globals::live;
        },
        3 * kGenerousMs);
    ASSERT_TRUE(recorded) << "steps: " << live.StanceComplete << ", frames " << live.packets;
    EXPECT_TRUE(stalled);
    ASSERT_EQ(live.StanceComplete, cData::kMaxSteps);

    // The steps a processed trial keeps: all but the first and the last.
    live.initincludelist();
    for (std::int64_t k = 1; k <= cData::kMaxSteps; ++k) {
      if (!live.StepActive(k)) continue;
      const auto u = static_cast<std::size_t>(k);
      EXPECT_EQ(live.STANCEindex[u], kWalkedStance) << "step " << k << ";" << stepLengths(live);
      EXPECT_EQ(live.SWINGindex[u], kWalkedSwing) << "step " << k << ";" << stepLengths(live);
    }
    EXPECT_EQ(alerts.messages(), std::vector<std::string>{});
    objects.master.powerOFF();
    Globals::ControlWin = nullptr;
  }
}

#endif

}  // namespace
}  // namespace pivora
