/*
 * Tests the master controller of the device link against a scripted fake unit on an in-memory
 * port: battery readings and warnings, sample-rate codes, starting and stopping the stream, the
 * laser, continuous spooling to a file, power off, reset, and the route by which a lost line is
 * reported. Each test builds one DeviceRig whose unit, port, panel log, alerts, clock and
 * preferences the master shares, and tests that talk to the unit call openLink first. The rig's
 * clock lets a test measure how long an exchange waited.
 */
#include "device/master.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string_view>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "device/datamode.h"
#include "app/alerts.h"
#include "app/globals.h"
#include "device/connect.h"
#include "device/memoryport.h"
#include "device/streamer.h"
#include "device/trialstorage.h"
#include "support/fakeunit.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

using testsupport::DeviceRig;
using Strings = std::vector<std::string>;

class MasterTest : public ::testing::Test {
 protected:
  // The link opened as the connect sequence leaves it.
  void openLink() {
    ASSERT_TRUE(rig.com.initPort(DeviceRig::kPortName));
    ASSERT_TRUE(rig.com.connect());
    // Clears what the connect sequence itself sent, logged and changed, so each test lists only
    // the commands, panel entries and cursor changes it caused.
    rig.unit.commands.clear();
    rig.panel.log.clear();
    rig.ui.busyDepth = 0;
    rig.ui.cursorChanges.clear();
  }
  // Milliseconds on the rig's clock since a microsecond stamp, truncated by integer division.
  std::int64_t elapsedMs(std::int64_t since) { return (rig.clock.microseconds() - since) / 1000; }

  DeviceRig rig;
};

TEST_F(MasterTest, BatteryFromTheBReply) {
  struct Case {
    std::int64_t version, battType;
    const char* payload;
    std::int64_t reading;
    double volts, level;
  };
  // In these rows a version 2 reading is the reply's number plus 128 (100 gives 228, 40 gives 168,
  // no number gives 128), version 1 keeps the number, and version 0 keeps the whole part of 75.9.
  const Case cases[] = {
      {2, 0, "(100)>", 228, 2.950588, 1.0},
      {2, 1, "(100)>", 228, 2.950588, 0.945098},
      {1, 0, "(60)>", 60, 4.058824, 0.558824},
      {1, 1, "(60)>", 60, 4.058824, 0.558824},  // the type matters for version 2 only
      {1, 0, "(51)>", 51, 3.9, 0.4},
      {2, 0, "(40)>", 168, 2.174118, 0.114027},
      {2, 7, "(100)>", 228, 2.950588, 0.0},     // unknown cells: always empty
      {2, 0, "(abc)>", 128, 1.656471, 0.0},     // no number: 0
      {0, 0, "( 75.9V)>", 75, 4.323529, 0.823529},
  };
  openLink();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload);
    // Rows run on one rig, so each row sets every input it depends on.
    rig.master.mversion = c.version;
    rig.prefs.pBattType = c.battType;
    rig.unit.replies["B"] = c.payload;
    rig.master.checkBattery();
    EXPECT_EQ(rig.master.battReading, c.reading);
    EXPECT_NEAR(rig.master.batteryVoltage(), c.volts, 1e-6);
    EXPECT_NEAR(rig.master.getBatteryLevel(), c.level, 1e-6);
  }
  // A failed read clears only the level.
  rig.unit.silent.insert("B");
  // With B silenced there is no reply: the level drops to 0, while the reading 75 and its voltage
  // stay from the last row and no alert is raised.
  rig.master.checkBattery();
  EXPECT_EQ(rig.master.getBatteryLevel(), 0.0);
  EXPECT_EQ(rig.master.battReading, 75);
  EXPECT_NEAR(rig.master.batteryVoltage(), 4.323529, 1e-6);
  EXPECT_TRUE(rig.alerts.messages().empty());
}

TEST_F(MasterTest, VersionOneReadingOf51IsJustBelowTheFirstBound) {
  rig.master.mversion = 1;
  rig.master.battReading = 51;
  // The reading 51, which checkBattery mapped to about 0.4, lands just under it through
  // agebattery, enough for warn state 1 and its "Batteries low." alert.
  rig.master.agebattery(51);
  EXPECT_LT(rig.master.getBatteryLevel(), 0.4);
  EXPECT_EQ(rig.master.batteryWarnState, 1);
  EXPECT_EQ(rig.alerts.messages(), Strings{"Batteries low."});
}

TEST_F(MasterTest, StreamReadingsSmoothAndWarningsOnlyRise) {
  openLink();
  rig.master.mversion = 2;
  rig.master.battReading = 228;
  // Under version 2 the argument 99 gives 227, one below the 228 set before; no warning level is
  // crossed, so no alert.
  rig.master.agebattery(99);
  EXPECT_EQ(rig.master.battReading, 227);
  EXPECT_TRUE(rig.alerts.messages().empty());

  // Straight into state 2: only "very low"; a recovery and a state-1 level later show nothing.
  rig.master.battReading = 168;
  rig.master.agebattery(40);
  EXPECT_EQ(rig.master.battReading, 168);
  EXPECT_EQ(rig.master.batteryWarnState, 2);
  // 127 would be a recovery and 29 a state-1 level; neither lowers the state or adds a message,
  // since the state only rises.
  rig.master.agebattery(127);
  rig.master.agebattery(29);  // state 1 now: below the state already reached
  EXPECT_EQ(rig.alerts.messages(), Strings{"Batteries very low."});
  EXPECT_EQ(rig.master.batteryWarnState, 2);
  EXPECT_TRUE(rig.unit.commands.empty());

  // Exhausted: powered off first, then told, once.
  rig.master.battReading = 0;
  // At 0 the master sends SD0 and O before posting the alert, and the port ends closed; a second
  // call at state 3 adds nothing.
  rig.master.agebattery(0);
  EXPECT_EQ(rig.master.batteryWarnState, 3);
  EXPECT_EQ(rig.unit.commands, (Strings{"SD0", "O"}));
  EXPECT_FALSE(rig.port->isOpen());
  EXPECT_EQ(rig.alerts.messages(), (Strings{"Batteries very low.", "Batteries exhausted."}));
  EXPECT_EQ(rig.panel.only("master").back(), "master 0 Power Off");
  rig.master.agebattery(0);
  EXPECT_EQ(rig.alerts.messages().size(), 2u);
}

TEST_F(MasterTest, SampleRateCodes) {
  openLink();
  struct Case {
    std::int64_t stored;
    const char* sent;
    double sampleTime;
  };
  // Codes 0, 3, 6 and 7 are sent as they are; 9 and -1 are out of range and fall back to R6 with a
  // 0.01 s sample time.
  const Case cases[] = {{0, "R0", 1.0},         {3, "R3", 0.1},  {6, "R6", 0.01},
                        {7, "R7", 1.0 / 150}, {9, "R6", 0.01}, {-1, "R6", 0.01}};
  for (const auto& c : cases) {
    // sampleTime is zeroed before each row so no row can pass on the value left by the one before.
    rig.master.sampleTime = 0;
    rig.prefs.pSampleRate = c.stored;
    rig.unit.commands.clear();
    EXPECT_TRUE(rig.master.setSampleRate());
    EXPECT_EQ(rig.unit.commands, Strings{c.sent});
    EXPECT_DOUBLE_EQ(rig.master.sampleTime, c.sampleTime) << c.stored;
  }
  // When R2 gets no answer, setSampleRate returns false and sampleTime keeps the 0.01 left by the
  // last row.
  rig.unit.silent.insert("R2");
  rig.prefs.pSampleRate = 2;
  EXPECT_FALSE(rig.master.setSampleRate());
  EXPECT_DOUBLE_EQ(rig.master.sampleTime, 0.01);
}

TEST_F(MasterTest, StopDataChoosesCommandAndWaitMode) {
  openLink();
  // Streaming: never a reply wait, whatever the caller asks.
  rig.master.startData(true);
  EXPECT_TRUE(rig.poller.running);
  EXPECT_TRUE(rig.poller.update());
  // Bytes left on the port while streaming; the stop must leave none waiting.
  rig.port->deliver(std::string(52, '\0'));
  auto t0 = rig.clock.microseconds();
  // While streaming the stop returns at once even though a reply is asked for.
  rig.master.stopData(false, true);
  EXPECT_EQ(elapsedMs(t0), 0);
  EXPECT_FALSE(rig.poller.running);
  EXPECT_FALSE(rig.master.isStreaming());
  EXPECT_EQ(rig.port->bytesWaiting(), 0u);
  // Stopped and a reply wanted: the exchange waits for it.
  t0 = rig.clock.microseconds();
  rig.master.stopData(false, true);
  EXPECT_GE(elapsedMs(t0), 100);
  // Stopped, no reply wanted, laser kept on.
  t0 = rig.clock.microseconds();
  rig.master.stopData(true, false);
  EXPECT_EQ(elapsedMs(t0), 0);
  // G comes from the start, SD0 from each of the first two stops, and SF0 from the stop whose
  // first argument is true.
  EXPECT_EQ(rig.unit.commands, (Strings{"G", "SD0", "SD0", "SF0"}));
  EXPECT_FALSE(rig.master.laserpowered);
}

TEST_F(MasterTest, LaserSwitchesAndToggleWhileStreaming) {
  openLink();
  rig.master.switchLaserON();
  EXPECT_EQ(rig.unit.commands, Strings{"SF0"});
  EXPECT_EQ(rig.ui.sounds, Strings{"laseronsnd"});
  EXPECT_EQ(rig.panel.log, Strings{"laser pressed"});
  EXPECT_TRUE(rig.master.laserpowered);
  EXPECT_FALSE(rig.master.isStreaming());
  // A repeated ON or OFF sends nothing: each switch acts only on a change of state.
  rig.master.switchLaserON();  // already on: nothing
  rig.master.switchLaserOFF();
  rig.master.switchLaserOFF();
  EXPECT_EQ(rig.unit.commands, (Strings{"SF0", "SD0"}));
  EXPECT_EQ(rig.ui.sounds, (Strings{"laseronsnd", "laseroffsnd"}));

  rig.unit.commands.clear();
  rig.master.startData(false);
  auto t0 = rig.clock.microseconds();
  // Each toggle while streaming stops the stream, sends the laser command and starts again, so two
  // toggles take at least 200 ms on the rig's clock.
  EXPECT_FALSE(rig.master.toggleLaser());
  EXPECT_FALSE(rig.master.toggleLaser());
  EXPECT_GE(elapsedMs(t0), 200);
  EXPECT_TRUE(rig.master.isStreaming());
  EXPECT_FALSE(rig.master.laserpowered);
  EXPECT_TRUE(rig.poller.running);
  EXPECT_FALSE(rig.poller.update());  // the redraw setting survives the restarts
  EXPECT_EQ(rig.unit.commands, (Strings{"G", "SF0", "G", "SD0", "G"}));
}

TEST_F(MasterTest, ContinuousRecordingRowsLandOnceAndInOrder) {
  openLink();
  namespace fs = std::filesystem;
  // The process id in the name keeps parallel runs from sharing one spool file.
  fs::path file = fs::path(::testing::TempDir()) / ("pivora-spool-" + std::to_string(::getpid()) + ".txt");
  fs::remove(file);
  std::ofstream(file, std::ios::binary) << "header\r\n";
  rig.live.spoolfile = file;
  Globals::setdatamode(Globals::continuous);

  rig.master.startData(true);
  ASSERT_TRUE(rig.live.spoolTOS);
  *rig.live.spoolTOS << "row1\r\n";
  rig.master.toggleLaser();  // stop, pause, restart: a new appending stream
  ASSERT_TRUE(rig.live.spoolTOS);
  *rig.live.spoolTOS << "row2\r\n";
  rig.master.startData(true);  // a restart without a stop
  *rig.live.spoolTOS << "row3\r\n";
  rig.master.stopData(rig.master.laserpowered, false);
  rig.panel.log.clear();
  // stopspooling closes the stream but keeps the file path, returns to step recording and logs the
  // panel resets.
  rig.master.stopspooling();
  EXPECT_FALSE(rig.live.spoolTOS);
  EXPECT_EQ(rig.live.spoolfile, file);
  EXPECT_EQ(Globals::datamode, Globals::stepRecording);
  EXPECT_EQ(rig.panel.log, (Strings{"ResetSteps", "EnablePlayandRec 1"}));

  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Each row appears once and in order after the header, so no restart truncated the file or wrote
  // a row twice.
  EXPECT_EQ(text.str(), "header\r\nrow1\r\nrow2\r\nrow3\r\n");
  fs::remove(file);
}

TEST_F(MasterTest, NoContinuousFileStaysOpenOutsideContinuousRecording) {
  openLink();
  namespace fs = std::filesystem;
  fs::path file = fs::path(::testing::TempDir()) / ("pivora-spool-closed-" + std::to_string(::getpid()) + ".txt");
  fs::remove(file);
  std::ofstream(file, std::ios::binary) << "header\r\n";
  rig.live.spoolfile = file;
  Globals::setdatamode(Globals::continuous);
  rig.master.startData(true);
  ASSERT_TRUE(rig.live.spoolTOS);
  rig.master.stopData(false, false);
  rig.master.stopspooling();
  EXPECT_FALSE(rig.live.spoolTOS);
  // A later stream in step recording does not reopen the last file.
  rig.master.startData(true);
  EXPECT_FALSE(rig.live.spoolTOS);
  rig.master.toggleLaser();  // a stream restart
  EXPECT_FALSE(rig.live.spoolTOS);
  rig.master.stopData(false, false);

  // Leaving continuous recording any other way (a new trial sets step
  // recording) closes the file too.
  Globals::setdatamode(Globals::continuous);
  rig.master.startData(true);
  ASSERT_TRUE(rig.live.spoolTOS);
  // Setting step recording directly closes the open spool stream.
  Globals::setdatamode(Globals::stepRecording);
  EXPECT_FALSE(rig.live.spoolTOS);
  rig.master.stopData(false, false);
  rig.master.startData(true);
  EXPECT_FALSE(rig.live.spoolTOS);
  rig.master.stopData(false, false);
  fs::remove(file);
}

TEST_F(MasterTest, StartDataWithoutSpoolFileTouchesNoFile) {
  openLink();
  rig.master.startData(true);
  EXPECT_FALSE(rig.live.spoolTOS);
  EXPECT_EQ(rig.live.packets, 0);
  EXPECT_EQ(rig.panel.log, Strings{"StartStreaming"});
}

TEST_F(MasterTest, PowerOffAlwaysStopsThenPowersDownAndCloses) {
  openLink();
  // powerOFF sends SD0 then O, closes the port, marks the link disconnected and the mode idle, and
  // logs its panel updates in this order.
  rig.master.powerOFF();
  EXPECT_EQ(rig.unit.commands, (Strings{"SD0", "O"}));
  EXPECT_FALSE(rig.port->isOpen());
  EXPECT_FALSE(rig.com.connected);
  EXPECT_EQ(Globals::datamode, Globals::idle);
  EXPECT_EQ(rig.panel.log, (Strings{"ResetSteps", "EnablePlayandRec 1", "data 0 Data Stopped", "SendCommand 0",
                                    "sensor 0 Pyramid Not Ready", "master 0 Power Off", "redrawPanel"}));
}

TEST_F(MasterTest, ResetPowersUpAgainOrStopsAtAFailedI) {
  openLink();
  rig.master.reset();
  // The reset shows data stopped, sensor not ready and master initializing before it sends I, T
  // and U, ends by starting a new trial, and leaves the last cursor change false.
  EXPECT_EQ(Strings(rig.panel.log.begin(), rig.panel.log.begin() + 3),
            (Strings{"data 0 Data Stopped", "sensor 0 Pyramid Not Ready", "master 1 Initializing"}));
  EXPECT_EQ(rig.panel.log.back(), "StartNewTrial");
  EXPECT_EQ(Strings(rig.unit.commands.begin(), rig.unit.commands.begin() + 3), (Strings{"I", "T", "U"}));
  EXPECT_FALSE(rig.ui.cursorChanges.back());

  rig.panel.log.clear();
  rig.unit.commands.clear();
  rig.unit.silent.insert("I");
  rig.master.reset();
  EXPECT_EQ(rig.unit.commands, Strings{"I"});
  // A unit that says nothing is a lost line: shown as the stream poller
  // shows one, not as a unit that erred.
  EXPECT_NE(std::find(rig.panel.log.begin(), rig.panel.log.end(), "master 4 No Connection"), rig.panel.log.end());
  EXPECT_EQ(std::find(rig.panel.log.begin(), rig.panel.log.end(), "master 4 Error"), rig.panel.log.end());
  EXPECT_EQ(rig.ui.busyDepth, 0);
}

TEST_F(MasterTest, PowerOnReportsAMissingSensorAsAnAlert) {
  openLink();
  Globals::sensor = nullptr;
  EXPECT_FALSE(rig.master.powerON());
  EXPECT_EQ(rig.alerts.messages(), Strings{"Error: Object not defined in power on."});
}

TEST_F(MasterTest, EveryAlertStopsTheStreamAndEndsContinuousRecording) {
  openLink();
  rig.master.switchLaserON();
  rig.master.startData(true);
  Globals::setdatamode(Globals::continuous);
  rig.unit.commands.clear();
  // An alert stops the stream with the laser left as it was, so SF0 goes out while the laser is
  // on, and turns continuous recording into step recording.
  Globals::alert(1, "Something failed.");
  EXPECT_EQ(rig.unit.commands, Strings{"SF0"});  // the laser stays as it was
  EXPECT_FALSE(rig.master.isStreaming());
  EXPECT_EQ(Globals::datamode, Globals::stepRecording);
  EXPECT_EQ(rig.alerts.messages(), Strings{"Something failed."});
}

// A lost line shows on the panel by one route: the link tells its owner
// through the handler it was given.  With a handler that only counts, nothing
// else shows the link lost: not the power-up, not Re-Initialize, not the
// store's failed write, not the stream poller's port failure.  Before: each
// of these showed "No Connection" itself as well.
TEST(LostLineRoute, ThePanelHearsOfALostLineOnlyThroughTheLinksOwner) {
  struct NamePrompt : TrialStoragePrompt {
    std::string askTrialName(const std::string&) override { return "Walk D     12/12/26"; }
  };
  // The line goes, as when an adapter is pulled, as the program ends a
  // command that starts with `prefix`.
  auto cutAt = [](DeviceRig& r, const std::string& prefix) {
    // The unit's own write handler is kept and called for every write that is not cut.
    auto unit = r.port->onWrite;
    MemoryPort* port = r.port;
    // line is the lambda's own buffer, kept across writes by mutable, so a command split over
    // several writes is matched once its carriage return arrives.
    r.port->onWrite = [unit, port, prefix, line = std::string()](std::string_view bytes) mutable {
      for (char c : bytes) {
        if (c != '\r') {
          line.push_back(c);
          continue;
        }
        // A finished line that begins with the prefix disconnects the port and drops the whole
        // write, so the unit never sees that command.
        if (line.rfind(prefix, 0) == 0) {
          port->disconnect();
          return;
        }
        // Any other finished line is forgotten; its bytes go on to the unit with the rest of the
        // write after the loop.
        line.clear();
      }
      unit(bytes);
    };
  };
  struct Route {
    const char* name;
    std::function<void(DeviceRig&)> run;
  };
  const Route routes[] = {
      {"power-up",
       [&](DeviceRig& r) {
         cutAt(r, "B");
         EXPECT_FALSE(r.master.powerON());
       }},
      {"Re-Initialize",
       [&](DeviceRig& r) {
         cutAt(r, "I");
         r.master.reset();
       }},
      {"store's header write",
       [&](DeviceRig& r) {
         // The prompt returns a fixed trial name, so the store asks no one.
         NamePrompt prompt;
         ScopedTrialStoragePrompt scoped(prompt);
         // The store writes its transfer file first: into this test's folder.
         testsupport::TempFolder folder;
         testsupport::ScopedEnv preferences("PIVORA_PREFERENCES", folder.path());
         cutAt(r, "L");
         cData trial;
         trial.id = "ROUTE";
         EXPECT_FALSE(StoreOnSP(trial));
       }},
      {"stream poller's port failure",
       [](DeviceRig& r) {
         // The stream runs, then the port disconnects under the poller, and one Event_Action has
         // to meet the failure.
         r.master.startData(true);
         cStreamer poller;
         r.port->disconnect();
         poller.Event_Action();
       }},
  };
  for (const Route& route : routes) {
    SCOPED_TRACE(route.name);
    // Each route gets a fresh rig, connected without confirmation and reported good before the
    // cut.
    DeviceRig r;
    Globals::initconnection(Globals::noConfirm);
    ASSERT_EQ(r.panel.master, Globals::good);
    int told = 0;
    // This handler replaces the owner's, so "No Connection" can reach the panel only if something
    // other than the link's owner puts it there.
    r.com.setLineLostHandler([&] { ++told; });
    r.panel.log.clear();
    route.run(r);
    EXPECT_GE(told, 1) << "the link's owner was never told";
    EXPECT_EQ(std::find(r.panel.log.begin(), r.panel.log.end(), "master 4 No Connection"), r.panel.log.end())
        << "shown lost past the link's owner: " << ::testing::PrintToString(r.panel.log);
  }
}

TEST_F(MasterTest, NullGyroClearsTheLiveAngle) {
  rig.live.gAngle = 12;
  rig.live.gHeading = 0.2;
  // nullGyro zeros both the angle and the heading held in the live state.
  rig.master.nullGyro();
  EXPECT_EQ(rig.live.gAngle, 0);
  EXPECT_EQ(rig.live.gHeading, 0);
}

}  // namespace
}  // namespace pivora
