#include "device/connect.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "device/datamode.h"
#include "device/streamer.h"
#include "app/globals.h"
#include "support/fakeunit.h"

namespace pivora {
namespace {

using testsupport::DeviceRig;
using Strings = std::vector<std::string>;

const Strings kFullTranscript = {"s",     "U",     "S",     "B",     "R6",    "F90",  "T",
                                 "KF 0",  "K10 0", "K11 0", "K12 1", "T",     "K14 6", "K1E 6",
                                 "K28 6", "K32 6", "S",     "T",     "E0",    "E1",   "E2",
                                 "E3",    "E6",    "E7",    "E8",    "E9",    "EA"};

// The panel's log with every message box in its place.
struct MessagesInTheLog : testsupport::RecordingUi {
  explicit MessagesInTheLog(std::vector<std::string>& log) : log(log) {}
  void messageBox(const std::string& text) override {
    log.push_back("message " + text);
    RecordingUi::messageBox(text);
  }
  std::vector<std::string>& log;
};

class ConnectTest : public ::testing::Test {
 protected:
  DeviceRig rig;
  bool startedTrial() const {
    for (const auto& e : rig.panel.log)
      if (e == "StartNewTrial") return true;
    return false;
  }
};

TEST_F(ConnectTest, WholeTranscriptToReady) {
  Globals::initconnection(Globals::askFirst);

  EXPECT_EQ(rig.unit.commands, kFullTranscript);
  EXPECT_EQ(rig.panel.only("master"), (Strings{"master 1 Connecting...", "master 1 Connecting...",
                                               "master 2 Pivora Connected", "master 2 Pivora Connected"}));
  EXPECT_EQ(rig.panel.only("sensor"),
            (Strings{"sensor 1 Reading Pyramid...", "sensor 1 Calibrating...", "sensor 2 Tolvek Ready"}));
  EXPECT_EQ(rig.panel.log.front(), "showFirstTab");
  EXPECT_EQ(rig.panel.log.back(), "StartNewTrial");
  EXPECT_FALSE(Globals::connectlockout);
  ASSERT_FALSE(rig.ui.cursorChanges.empty());
  EXPECT_TRUE(rig.ui.cursorChanges.front());
  EXPECT_FALSE(rig.ui.cursorChanges.back());
  EXPECT_TRUE(rig.port->isOpen());
  EXPECT_TRUE(rig.com.connected);
  EXPECT_TRUE(rig.ui.messages.empty());

  // What the objects now know.
  EXPECT_EQ(rig.master.firmware, "Pivora Master FW 2.10");
  EXPECT_EQ(rig.master.mversion, 2);
  EXPECT_EQ(rig.master.id, "PVM-0042");
  EXPECT_EQ(rig.master.battReading, 228);
  EXPECT_DOUBLE_EQ(rig.master.getBatteryLevel(), 1.0);
  EXPECT_DOUBLE_EQ(rig.master.sampleTime, 0.01);
  EXPECT_EQ(rig.sensor.sversion, 2);
  EXPECT_EQ(rig.sensor.rev, 3);
  EXPECT_EQ(rig.sensor.calibration, 7);
  EXPECT_EQ(rig.sensor.id, 300);
  EXPECT_DOUBLE_EQ(rig.sensor.LRMCal1, 1.2345);
  EXPECT_DOUBLE_EQ(rig.sensor.APMCal1, -0.5);
  EXPECT_DOUBLE_EQ(rig.sensor.AXCal1, 2.5);
  EXPECT_EQ(rig.sensor.skew, 0.0);  // cleared at every connect, whatever the sensor holds
  EXPECT_EQ(rig.sensor.LRMOffset, 500);
  EXPECT_EQ(rig.sensor.APMOffset, 2048);
  EXPECT_EQ(rig.sensor.AXOffset, 2047);
  EXPECT_DOUBLE_EQ(rig.sensor.tempOffset, 23.5);
  EXPECT_EQ(rig.sensor.tCoeff, 123);
  EXPECT_DOUBLE_EQ(rig.sensor.temp, 23.75);
}

// A unit that answers a step wrongly (a reply without its marker): that
// step's light, and the power-up stops there with the port open.
TEST_F(ConnectTest, EachStepFailingInTurn) {
  struct Case {
    const char* refused;       // the command answered wrongly
    std::string lastLight;     // the last light set
    std::size_t commandsSent;  // how far the transcript got
    bool portOpen;
  };
  const Case cases[] = {
      {"s", "master 4 Start Error", 1, false},
      {"S", "master 4 Start Error", 3, true},
      {"R6", "master 4 Sample Rate Error", 5, true},
      {"F90", "master 4 Data Format Error", 6, true},
      {"T", "master 4 Temp Comp Error", 7, true},
      {"KF 0", "sensor 4 ID Error", 8, true},
      {"K1E 6", "sensor 4 Calibration Error", 14, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.refused);
    DeviceRig r;
    r.unit.replies[c.refused] = "?\r\n";
    Globals::initconnection(Globals::askFirst);
    ASSERT_FALSE(r.panel.log.empty());
    std::string last;
    for (const auto& e : r.panel.log)
      if (e.rfind("master", 0) == 0 || e.rfind("sensor", 0) == 0) last = e;
    EXPECT_EQ(last, c.lastLight);
    EXPECT_EQ(r.unit.commands, Strings(kFullTranscript.begin(), kFullTranscript.begin() + c.commandsSent));
    EXPECT_EQ(r.port->isOpen(), c.portOpen);
    for (const auto& e : r.panel.log) EXPECT_NE(e, "StartNewTrial");
    EXPECT_FALSE(Globals::connectlockout);
    EXPECT_FALSE(r.ui.cursorChanges.back());
  }
}

// A line that falls silent at any step of the power-up (a unit out of range)
// is a lost line: nothing more goes into the silence, the panel shows the
// link lost and then the link's words are the one message.  Before: the
// power-up went on through its steps into the silence, a silent offset read
// said "failure reading offsets", a silent battery read went on to the next
// step, and the stream was started.  An identify left unanswered is no lost
// line (a unit may not know it): a line dead from there on ends at "S".
TEST_F(ConnectTest, ALineSilentAtAPowerUpStepEndsTheConnectThereWithOneMessage) {
  struct Case {
    const char* silent;  // the first command left unanswered
    bool deadFromThere;  // and every one after it
    const char* endsAt;  // the last command sent
  };
  const Case cases[] = {
      {"S", false, "S"},         {"B", false, "B"},         {"R6", false, "R6"}, {"T", false, "T"},
      {"KF 0", false, "KF 0"},   {"K14 6", false, "K14 6"}, {"K28 6", false, "K28 6"},
      {"E0", false, "E0"},       {"E3", false, "E3"},       {"E8", false, "E8"}, {"EA", false, "EA"},
      {"U", true, "S"},          {"S", true, "S"},          {"E3", true, "E3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.silent) + (c.deadFromThere ? " on" : " alone"));
    DeviceRig r;
    MessagesInTheLog boxes(r.panel.log);
    ScopedUiServices scopedBoxes(boxes);
    if (c.deadFromThere) {
      r.unit.silentFrom = c.silent;
    } else {
      r.unit.silent.insert(c.silent);
    }
    Globals::initconnection(Globals::askFirst);
    const auto at = std::find(kFullTranscript.begin(), kFullTranscript.end(), c.endsAt);
    ASSERT_NE(at, kFullTranscript.end());
    EXPECT_EQ(r.unit.commands, Strings(kFullTranscript.begin(), at + 1));
    EXPECT_EQ(boxes.messages, Strings{"Communication time out."});
    EXPECT_TRUE(r.alerts.messages().empty()) << ::testing::PrintToString(r.alerts.messages());
    // The lights first, then the message.
    ASSERT_GE(r.panel.log.size(), 2u);
    EXPECT_EQ(r.panel.log.back(), "message Communication time out.");
    std::string last;
    for (const auto& e : r.panel.log)
      if (e.rfind("master", 0) == 0) last = e;
    EXPECT_EQ(last, "master 4 No Connection");
    EXPECT_EQ(r.panel.sensor, Globals::off);
    EXPECT_FALSE(r.com.connected);
    EXPECT_FALSE(r.port->isOpen());
    for (const auto& e : r.panel.log) EXPECT_NE(e, "StartNewTrial");
    EXPECT_FALSE(Globals::connectlockout);
    ASSERT_FALSE(boxes.cursorChanges.empty());
    EXPECT_FALSE(boxes.cursorChanges.back());
  }
}

// A unit that leaves "U" unanswered, or answers it without its marker, is
// still one to work with: nothing is told, the version and identity keep
// what they were (nothing at the first connection, the last unit's after
// one that identified), and the power-up goes on to the stream.  Before: an
// unanswered identify ended the connect with "Communication time out." and
// "No Connection".
TEST_F(ConnectTest, AnIdentifyWithoutItsReplyKeepsVersionAndIdentityAndGoesOn) {
  struct Case {
    const char* name;
    bool identifiedBefore;  // an earlier connect got the unit's identity
    bool unanswered;        // else answered without its marker
  };
  const Case cases[] = {
      {"unanswered at the first connection", false, true},
      {"answered wrongly at the first connection", false, false},
      {"unanswered after an identified connection", true, true},
      {"answered wrongly after an identified connection", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DeviceRig r;
    if (c.identifiedBefore) {
      Globals::initconnection(Globals::askFirst);
      ASSERT_EQ(r.master.mversion, 2);
      ASSERT_EQ(r.master.id, "PVM-0042");
      r.master.powerOFF();
      r.unit.commands.clear();
      r.panel.log.clear();
    }
    if (c.unanswered) {
      r.unit.silent.insert("U");
    } else {
      r.unit.replies["U"] = "?\r\n";
    }
    Globals::initconnection(Globals::askFirst);
    EXPECT_EQ(r.unit.commands, kFullTranscript);
    EXPECT_TRUE(r.ui.messages.empty()) << ::testing::PrintToString(r.ui.messages);
    EXPECT_TRUE(r.alerts.messages().empty()) << ::testing::PrintToString(r.alerts.messages());
    EXPECT_EQ(r.master.mversion, c.identifiedBefore ? 2 : 0);
    EXPECT_EQ(r.master.id, c.identifiedBefore ? "PVM-0042" : "");
    // Not identified as version 2 here: the battery reading has no 128 added.
    EXPECT_EQ(r.master.battReading, c.identifiedBefore ? 228 : 100);
    EXPECT_TRUE(r.com.connected);
    EXPECT_TRUE(r.port->isOpen());
    EXPECT_EQ(r.panel.master, Globals::good);
    EXPECT_EQ(r.panel.sensor, Globals::good);
    EXPECT_EQ(r.panel.log.back(), "StartNewTrial");
    EXPECT_FALSE(r.com.lossFound());
  }
}

// An offset read the unit answers wrongly is no lost line: the read's own
// text, and the connect goes on.
TEST_F(ConnectTest, AnOffsetReadAnsweredWronglyKeepsItsOwnText) {
  rig.unit.replies["E3"] = "?\r\n";
  Globals::initconnection(Globals::askFirst);
  EXPECT_EQ(rig.ui.messages, Strings{"failure reading offsets"});
  EXPECT_TRUE(rig.com.connected);
  EXPECT_EQ(rig.panel.master, Globals::good);
  EXPECT_TRUE(startedTrial());
}

TEST_F(ConnectTest, BatteryReadFailingTwiceStopsBeforeTheRate) {
  rig.unit.replies["B"] = "?\r\n";
  Globals::initconnection(Globals::askFirst);
  EXPECT_EQ(rig.unit.commands, (Strings{"s", "U", "S", "B", "B"}));
  EXPECT_EQ(rig.panel.only("master").back(), "master 4 Battery Check Error");
  EXPECT_FALSE(startedTrial());
}

TEST_F(ConnectTest, PortMissingOrNotOpeningOrNoBanner) {
  {
    DeviceRig r;
    r.prefs.pPortname = "/dev/ttyNONE";
    Globals::initconnection(Globals::askFirst);
    EXPECT_EQ(r.panel.only("master").back(), "master 4 Bluetooth Error");
    EXPECT_TRUE(r.unit.commands.empty());
    EXPECT_FALSE(Globals::connectlockout);
  }
  {
    DeviceRig r;
    r.port->failOpensWith(PortError::accessDenied);
    Globals::initconnection(Globals::askFirst);
    EXPECT_EQ(r.panel.only("master").back(), "master 4 No Connection");
    EXPECT_TRUE(r.unit.commands.empty());
    EXPECT_FALSE(Globals::connectlockout);
  }
  {
    // A master that says nothing on opening still connects when it answers "s".
    DeviceRig r;
    r.unit.banner.clear();
    Globals::initconnection(Globals::askFirst);
    EXPECT_EQ(r.master.firmware, "");
    EXPECT_EQ(r.panel.log.back(), "StartNewTrial");
  }
}

TEST_F(ConnectTest, DeclinedDialogOpensNothingAndNeverLocks) {
  rig.panel.readyAnswer = false;
  Globals::initconnection(Globals::askFirst);
  EXPECT_EQ(rig.panel.log, (Strings{"showFirstTab", "readydialog", "master 0 Disconnected"}));
  EXPECT_EQ(rig.port->openCount(), 0);
  EXPECT_TRUE(rig.ui.cursorChanges.empty());
  EXPECT_FALSE(Globals::connectlockout);
}

TEST_F(ConnectTest, NoConfirmModeSkipsTheDialog) {
  rig.panel.readyAnswer = false;
  Globals::initconnection(Globals::noConfirm);
  for (const auto& e : rig.panel.log) EXPECT_NE(e, "readydialog");
  EXPECT_EQ(rig.panel.log.back(), "StartNewTrial");
}

TEST_F(ConnectTest, LockAndCursorReleasedWhenAFailureEscapes) {
  rig.panel.link = nullptr;  // no serial link: the sequence raises
  EXPECT_THROW(Globals::initconnection(Globals::askFirst), MissingObject);
  EXPECT_FALSE(Globals::connectlockout);
  ASSERT_EQ(rig.ui.cursorChanges.size(), 2u);
  EXPECT_FALSE(rig.ui.cursorChanges.back());
}

TEST_F(ConnectTest, VersionOneMasterAndOlderSensor) {
  rig.unit.replies["U"] = "Unknown Command U\r\n>";
  rig.unit.replies["B"] = "(60)\r\n>";
  rig.unit.putByte(15, 1);
  rig.unit.putText(20, "+1.0000");
  rig.unit.putText(50, "+2.0000");
  rig.unit.putText(80, "+3.0000");
  rig.unit.putText(28, "+0.0200");
  Globals::initconnection(Globals::askFirst);
  EXPECT_EQ(rig.master.mversion, 1);
  EXPECT_EQ(rig.master.id, DeviceRig::kPortName);
  EXPECT_EQ(rig.master.battReading, 60);
  EXPECT_NEAR(rig.master.getBatteryLevel(), 0.5588, 1e-4);
  EXPECT_EQ(Strings(rig.unit.commands.begin() + 12, rig.unit.commands.begin() + 16),
            (Strings{"K14 6", "K32 6", "K50 6", "K1C 6"}));
  EXPECT_DOUBLE_EQ(rig.sensor.APMCal1, 2.0);
  EXPECT_DOUBLE_EQ(rig.sensor.AXCal1, 3.0);
  EXPECT_EQ(rig.panel.log.back(), "StartNewTrial");
}

TEST_F(ConnectTest, SetDataModeDrivesTheRecordingButtons) {
  struct Case {
    std::int64_t mode;
    bool linkOpen;
    Strings calls;
  };
  const Case cases[] = {
      {0, true, {}},
      {1, true, {"EnablePlayandRec 1"}},
      {2, true, {"EnablePlayandRec 1"}},
      {5, true, {"EnablePlayandRec 0", "EnableProcess 0"}},
      {3, true, {}},
      // Without an open link Play and Record could start nothing.
      {1, false, {"EnablePlayandRec 0"}},
      {2, false, {"EnablePlayandRec 0"}},
  };
  for (const auto& c : cases) {
    if (c.linkOpen && !rig.port->isOpen()) {
      ASSERT_TRUE(rig.port->open(rig.port->name(), rig.com.settings));
    } else if (!c.linkOpen) {
      rig.port->close();
    }
    rig.panel.log.clear();
    Globals::setdatamode(c.mode);
    EXPECT_EQ(rig.panel.log, c.calls) << c.mode;
    EXPECT_EQ(Globals::datamode, c.mode);
  }
}

// The stream poller finds the stream of a connected link silent for longer
// than the reply time-out: a lost line exactly as an unanswered reply is.
// One message in the link's words, the link shown lost through the handler
// the connect gave it, Connect working again; a second report, and commands
// on the line so lost, tell nothing more.
TEST_F(ConnectTest, AStreamFallenSilentIsALostLineToldOnce) {
  Globals::initconnection(Globals::noConfirm);
  ASSERT_EQ(rig.panel.master, Globals::good);
  rig.master.startData(true);
  ASSERT_TRUE(rig.master.isStreaming());
  // The scripted unit sends no frame: the stream is silent.
  rig.clock.advance(2 * cCom::kReplyTimeoutMicroseconds);
  rig.panel.log.clear();

  rig.com.streamFellSilent();
  EXPECT_EQ(rig.ui.messages, Strings{"Communication time out."});
  EXPECT_EQ(rig.panel.only("master"), Strings{"master 4 No Connection"});
  EXPECT_EQ(rig.panel.sensor, Globals::off);
  EXPECT_EQ(rig.panel.data, Globals::off);
  EXPECT_FALSE(rig.com.connected);
  EXPECT_FALSE(rig.port->isOpen());
  EXPECT_FALSE(rig.master.isStreaming());
  EXPECT_FALSE(rig.poller.running);
  EXPECT_TRUE(rig.com.lineLost());

  const std::size_t sent = rig.unit.commands.size();
  rig.com.streamFellSilent();
  EXPECT_FALSE(rig.com.cmd("B"));
  rig.com.tellFailure("Error Reading Memory");
  EXPECT_EQ(rig.ui.messages.size(), 1u) << ::testing::PrintToString(rig.ui.messages);
  EXPECT_EQ(rig.unit.commands.size(), sent) << "nothing goes out on a lost line";

  // Connect brings the link back, and a new line may be told lost again.
  Globals::initconnection(Globals::noConfirm);
  EXPECT_EQ(rig.panel.master, Globals::good);
  EXPECT_TRUE(rig.com.connected);
  rig.com.streamFellSilent();
  EXPECT_EQ(rig.ui.messages.size(), 2u);
}

// The stream poller finds the port of a connected link gone under the stream
// (an adapter pulled, a Bluetooth link dropped): a lost line as when an
// exchange finds it gone.  The lights, then one message in the link's words
// for a gone device; the poller's next tick, commands on the line so lost and
// their failure messages tell nothing more; Connect brings the link back.
// Before: "No Connection" and no message at all.
TEST_F(ConnectTest, APortGoneUnderTheStreamIsALostLineToldOnce) {
  MessagesInTheLog boxes(rig.panel.log);
  ScopedUiServices scopedBoxes(boxes);
  Globals::initconnection(Globals::noConfirm);
  ASSERT_EQ(rig.panel.master, Globals::good);
  rig.master.startData(true);
  cStreamer poller;
  rig.port->disconnect();
  rig.panel.log.clear();

  poller.Event_Action();
  EXPECT_EQ(boxes.messages, Strings{"Bluetooth device invalid."});
  ASSERT_FALSE(rig.panel.log.empty());
  EXPECT_EQ(rig.panel.log.back(), "message Bluetooth device invalid.");
  EXPECT_EQ(rig.panel.only("master"), Strings{"master 4 No Connection"});
  EXPECT_EQ(rig.panel.sensor, Globals::off);
  EXPECT_EQ(rig.panel.data, Globals::off);
  EXPECT_FALSE(rig.com.connected);
  EXPECT_FALSE(rig.master.isStreaming());
  EXPECT_TRUE(rig.com.lossFound());

  const std::size_t sent = rig.unit.commands.size();
  poller.Event_Action();
  EXPECT_FALSE(rig.com.cmd("B"));
  rig.com.tellFailure("Error Reading Memory");
  EXPECT_EQ(boxes.messages.size(), 1u) << ::testing::PrintToString(boxes.messages);
  EXPECT_EQ(rig.unit.commands.size(), sent) << "nothing goes out on a lost line";

  Globals::initconnection(Globals::noConfirm);
  EXPECT_EQ(rig.panel.master, Globals::good);
  EXPECT_TRUE(rig.com.connected);
  EXPECT_EQ(boxes.messages.size(), 1u) << ::testing::PrintToString(boxes.messages);
}

// Not connected (never, or powered off): nothing to lose, nothing told.
TEST_F(ConnectTest, AStreamFallenSilentOnALinkNotConnectedTellsNothing) {
  rig.com.streamFellSilent();
  Globals::initconnection(Globals::noConfirm);
  ASSERT_EQ(rig.panel.master, Globals::good);
  rig.master.powerOFF();
  rig.panel.log.clear();
  rig.com.streamFellSilent();
  EXPECT_TRUE(rig.ui.messages.empty()) << ::testing::PrintToString(rig.ui.messages);
  EXPECT_TRUE(rig.panel.only("master").empty());
}

}  // namespace
}  // namespace pivora
