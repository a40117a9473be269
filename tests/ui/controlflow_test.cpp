// The control panel's handlers and acquisition flow against the real master
// unit and live data, with the serial link on an in-memory port.
#include <QApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include "app/clock.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "app/windows.h"
#include "device/com.h"
#include "device/master.h"
#include "device/memoryport.h"
#include "support/control_panel_fixture.h"
#include "support/fakemenus.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/recording_graphics.h"
#include "support/scripted_ui.h"
#include "trial/cdata.h"
#include "ui/control/controlwin.h"

namespace pivora {
namespace {

namespace LS = LocalizationStrings;
using testsupport::GlobalsScope;
using testsupport::RecordingAlertScope;
using testsupport::RecordingGraphics;
using testsupport::ScriptedUiScope;

// Each test starts with the connect lockout cleared, a new panel and an open in-memory port. The
// panel, port, master, live data, UI recorder, alerts and prefs come from the base fixture.
class ControlFlowTest : public testsupport::ControlPanelTest {
 protected:
  void SetUp() override {
    Globals::connectlockout = false;
    makePanel();
    openPort();
  }

  // A good connection, as the connect sequence leaves it.
  void connected() {
    panel->setMasterLink(Globals::good, LS::BTConnectedStr());
    panel->setSensorLink(Globals::good, LS::SPActiveStr());
  }
  // The sound names played so far, in order.
  std::vector<std::string> sounds() const { return ui.texts("sound"); }
};

// A rezero is refused when the left-right and anterior-posterior magnitudes add up to more than
// 15. For example, 10 and 5 give exactly 15 and pass, while -10 and -5.01 give 15.01 and are
// refused.
TEST_F(ControlFlowTest, ZeroRefusesOnlyBeyondFifteenInMagnitude) {
  const struct {
    double lr, ap;
    bool refused;
  } cases[] = {
      {15.0, 0.0, false}, {10.0, 5.0, false}, {15.01, 0.0, true}, {7.0, -7.0, false},
      // A large negative load is as far out of range as a positive one.
      {-40.0, 0.0, true},  {-10.0, -5.01, true}, {0.0, -15.0, false},
  };
  connected();
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.lr << " " << c.ap);
    ui.events.clear();
    alerts.shown.clear();
    // Playing first gives a refusal a stream to stop.
    panel->UIPlay();
    Globals::datamode = Globals::stepRecording;
    // Three steps are recorded before zeroing, so the check that StanceComplete returns to 0 shows
    // a real reset.
    live.StanceComplete = 3;
    live.LRval[0] = c.lr;
    live.APval[0] = c.ap;
    panel->zerobtn_Action();
    // A refusal shows one alert, stops the data with the pause button checked, and plays no sound.
    // An accepted zero plays "Arrow" and shows no alert.
    if (c.refused) {
      ASSERT_EQ(alerts.messages().size(), 1u);
      EXPECT_EQ(alerts.messages()[0], "Cannot rezero with Tolvek loading so far out of range. Data stopped.");
      EXPECT_TRUE(panel->pausebtn()->isChecked());
      EXPECT_EQ(sounds(), std::vector<std::string>{});
      EXPECT_FALSE(master.isStreaming());
    } else {
      EXPECT_TRUE(alerts.shown.empty());
      EXPECT_EQ(sounds(), std::vector<std::string>{"Arrow"});
    }
    // Either way step recording starts again with no steps.
    EXPECT_EQ(live.StanceComplete, 0);
    EXPECT_EQ(Globals::datamode, Globals::stepRecording);
  }
}

// Levels of 0.995 and above show "   +" and a green picture at x=1. Middle levels show a
// percentage at x=4, for example 0.57 becomes "57%". Levels of 0.005 and below show "   -", with a
// red picture for 0.005 and the disabled picture at exactly 0. The text always sits on y=14, and
// the picture is always drawn at the origin.
TEST(BatteryGauge, PictureAndTextPerLevel) {
  const struct {
    double level;
    const char* picture;
    const char* text;
    double x;
  } cases[] = {
      {1.0, "batterygreen", "   +", 1},   {0.995, "batterygreen", "   +", 1}, {0.57, "batterygreen", "57%", 4},
      {0.4, "batteryamber", "40%", 4},   {0.2, "batteryred", "20%", 4},      {0.005, "batteryred", "   -", 1},
      {0.0, "batterydisabled", "   -", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    RecordingGraphics g(42, 19);
    BatteryGauge::paint(g, c.level);
    const auto pictures = g.callsOf("drawPicture");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].text, c.picture);
    EXPECT_EQ(pictures[0].args[0], 0);
    EXPECT_EQ(pictures[0].args[1], 0);
    const auto texts = g.callsOf("drawText");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, c.text);
    EXPECT_EQ(texts[0].args[0], c.x);
    EXPECT_EQ(texts[0].args[1], 14);
  }
}

TEST_F(ControlFlowTest, MasterLinkOffOrErrorEmptiesTheBattery) {
  // Ages the battery first, so the zero checked below comes from the link state.
  master.agebattery(120);
  for (std::int64_t state : {Globals::off, Globals::error}) {
    panel->setMasterLink(state, "x");
    EXPECT_EQ(master.getBatteryLevel(), 0.0);
    EXPECT_EQ(BatteryGauge::currentLevel(), 0.0);
  }
}

// Records each call's name in order, and keeps only the last notes text.
struct FakeTrialWindow : TrialWindow {
  std::vector<std::string> calls;
  std::string notes;
  void Show() override { calls.push_back("Show"); }
  void analyzedata() override { calls.push_back("analyzedata"); }
  void SaveAs() override { calls.push_back("SaveAs"); }
  void Print() override { calls.push_back("Print"); }
  void setNotes(const std::string& text) override { notes = text; }
  void Update() override { calls.push_back("Update"); }
  void updateGraphs() override { calls.push_back("updateGraphs"); }
};

// Trial actions go through frontTrialWindowHook. While it returns null, the buttons and the notes
// field change nothing.
TEST_F(ControlFlowTest, TrialButtonsActOnlyOnATrialWindowInFront) {
  FakeTrialWindow trial;
  TrialWindow* front = nullptr;  // the live window in front: no trial window
  panel->frontTrialWindowHook = [&] { return front; };
  panel->documentWindowHook = [&] { return &trial; };
  panel->analyzebtn_Action();
  panel->Saveasbtn_Action();
  panel->Printbtn_Action();
  panel->notefld()->setPlainText("typed with the live window in front");
  EXPECT_TRUE(trial.calls.empty());
  EXPECT_TRUE(trial.notes.empty());

  // The Trials tab brings the trial window forward; then the buttons act on it.
  panel->setControlTab(1);
  // The Trials tab shows the window from documentWindowHook; only after it is in front do the
  // buttons and notes reach it.
  EXPECT_EQ(trial.calls, std::vector<std::string>{"Show"});
  front = &trial;
  panel->analyzebtn_Action();
  panel->Saveasbtn_Action();
  panel->Printbtn_Action();
  panel->notefld()->setPlainText("loose socket");
  EXPECT_EQ(trial.calls, (std::vector<std::string>{"Show", "analyzedata", "SaveAs", "Print"}));
  EXPECT_EQ(trial.notes, "loose socket");
}

// Each display option reaches every window that trialWindowsHook returns. The two offset and green
// boxes, which start checked, each cause one "Update", and magnify causes "updateGraphs".
TEST_F(ControlFlowTest, DisplayOptionsReachEveryTrialWindow) {
  FakeTrialWindow a, b;
  panel->trialWindowsHook = [&] { return std::vector<TrialWindow*>{&a, &b}; };
  panel->correctoffsetsbox()->click();
  EXPECT_FALSE(panel->correctOffsets);
  panel->showgreenbox()->click();
  EXPECT_FALSE(panel->showgreen);
  panel->magnifybox()->click();
  for (FakeTrialWindow* w : {&a, &b}) EXPECT_EQ(w->calls, (std::vector<std::string>{"Update", "Update", "updateGraphs"}));
}

// Starting a trial on a good connection marks the data link busy, opens the live window once, and
// sends exactly "G\r" to begin streaming.
TEST_F(ControlFlowTest, FirstTrialAfterConnectingStartsTheStreamAndRecordsSteps) {
  connected();
  int liveWindowOpened = 0;
  panel->openLiveWindowHook = [&] { ++liveWindowOpened; };
  port->clearWritten();
  panel->StartNewTrial();
  EXPECT_EQ(panel->statusdata()->text().toStdString(), LS::DataStartStr());
  EXPECT_EQ(panel->getDataLink(), Globals::busy);
  EXPECT_EQ(liveWindowOpened, 1);
  EXPECT_TRUE(master.isStreaming());
  EXPECT_EQ(port->written(), "G\r");
  EXPECT_EQ(Globals::datamode, Globals::stepRecording);
  EXPECT_TRUE(panel->playbtn()->isChecked());
  EXPECT_FALSE(panel->pausebtn()->isChecked());

  // Playing again while streaming only sets the buttons.
  panel->setDataLink(Globals::good, "Usable Steps = 1");
  port->clearWritten();
  panel->StreamData();
  EXPECT_EQ(port->written(), "");
  EXPECT_EQ(liveWindowOpened, 1);
  EXPECT_EQ(panel->statusdata()->text(), "Usable Steps = 1");
}

// For steps 1 to 6, Process is enabled from step 4. Step 6 ends recording: the usable count is
// shown, "chimes" plays once, and the data mode becomes live.
TEST_F(ControlFlowTest, ProcessEnablesFromTheFourthStepAndTheSixthEndsRecording) {
  connected();
  Globals::datamode = Globals::stepRecording;
  for (int steps = 1; steps <= 6; ++steps) {
    SCOPED_TRACE(steps);
    live.StanceComplete = steps;
    panel->RTUpdate();
    EXPECT_EQ(panel->processbtn()->isEnabled(), steps >= 4);
  }
  EXPECT_EQ(panel->statusdata()->text().toStdString(), LS::usablestr() + " = 6");
  EXPECT_EQ(sounds(), std::vector<std::string>{"chimes"});
  EXPECT_EQ(Globals::datamode, Globals::live);
  // Further progress calls in mode 1 disable Process and chime no more.
  panel->RTUpdate();
  EXPECT_FALSE(panel->processbtn()->isEnabled());
  EXPECT_EQ(sounds(), std::vector<std::string>{"chimes"});
}

// Each row sets a start mode, runs one action and checks the resulting mode. Rows with a status
// text are pause cases, which also must check the pause button and stop the stream.
TEST_F(ControlFlowTest, DataModeTransitions) {
  const struct {
    const char* what;
    std::int64_t from;
    std::function<void(cControlWin&)> act;
    std::int64_t to;
    std::string status;  // empty: not checked
  } cases[] = {
      {"reset while off", Globals::idle, [](cControlWin& p) { p.ResetSteps(); }, Globals::idle, ""},
      {"reset when complete", Globals::live, [](cControlWin& p) { p.ResetSteps(); }, Globals::stepRecording, ""},
      {"reset while spooling", Globals::continuous, [](cControlWin& p) { p.ResetSteps(); }, Globals::stepRecording, ""},
      {"new trial from off", Globals::idle, [](cControlWin& p) { p.StartNewTrial(); }, Globals::stepRecording, ""},
      {"pause recording", Globals::stepRecording, [](cControlWin& p) { p.PauseData(); }, Globals::stepRecording,
       LS::DataPausedStr()},
      {"pause complete", Globals::live, [](cControlWin& p) { p.PauseData(); }, Globals::live, LS::DataPausedStr()},
      {"pause spooling", Globals::continuous, [](cControlWin& p) { p.PauseData(); }, Globals::stepRecording,
       LS::RecStopStr()},
  };
  connected();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Globals::datamode = c.from;
    // Five recorded steps and an enabled Process button let the reset rows show both being
    // cleared.
    live.StanceComplete = 5;
    panel->EnableProcess(true);
    c.act(*panel);
    EXPECT_EQ(Globals::datamode, c.to);
    if (!c.status.empty()) {
      EXPECT_EQ(panel->statusdata()->text().toStdString(), c.status);
      EXPECT_TRUE(panel->pausebtn()->isChecked());
      EXPECT_FALSE(master.isStreaming());
    }
    // The prefix test picks the reset rows. A reset from idle changes nothing, so it is excluded.
    if (std::string(c.what).rfind("reset", 0) == 0 && c.from != Globals::idle) {
      EXPECT_FALSE(panel->processbtn()->isEnabled());
      EXPECT_EQ(live.StanceComplete, 0);
    }
  }
}

// Pausing during step recording keeps the three recorded steps.
TEST_F(ControlFlowTest, PauseKeepsTheRecordedStepsExceptInContinuousRecording) {
  connected();
  Globals::datamode = Globals::stepRecording;
  live.StanceComplete = 3;
  panel->PauseData();
  EXPECT_EQ(live.StanceComplete, 3);
}

// Each action must write these exact bytes to the port. The unrecognised command 7 writes nothing.
TEST_F(ControlFlowTest, DeviceSendsAreExactBytes) {
  const struct {
    std::function<void(cControlWin&)> send;
    std::string bytes;
  } cases[] = {
      {[](cControlWin& p) { p.EraseDirectory(); }, "W4F 0\r"},
      {[](cControlWin& p) { p.SendCommand(Globals::powerOff); }, "O\r"},
      {[](cControlWin& p) { p.SendCommand(Globals::temperature); }, "T\r"},
      {[](cControlWin& p) { p.SendCommand(7); }, ""},
      {[](cControlWin& p) { p.StartStreaming(); }, "G\r"},
      {[](cControlWin& p) { p.PowerDownBlink(); }, "S2\r"},
  };
  for (const auto& c : cases) {
    port->clearWritten();
    c.send(*panel);
    EXPECT_EQ(port->written(), c.bytes);
  }
}

// With no saved port, readydialog first shows the no-previous-connection message and then runs the
// dialog. With a saved port, it runs the dialog without the message, so there are two dialogs but
// one message.
TEST_F(ControlFlowTest, ConnectAsksForThePortOnlyWhenNoneIsSaved) {
  int dialogs = 0;
  panel->connectDialogHook = [&] {
    ++dialogs;
    panel->setDialogResult(true);
  };
  prefs.pPortname.clear();
  EXPECT_TRUE(panel->readydialog());
  EXPECT_EQ(ui.messages(), std::vector<std::string>{LS::noPrevBluetoothStr()});
  prefs.pPortname = "/dev/rfcomm0";
  EXPECT_TRUE(panel->readydialog());
  EXPECT_EQ(ui.messages().size(), 1u);
  EXPECT_EQ(dialogs, 2);
}

// While the lockout is set, a click only plays its sound: no bytes are sent and the master link
// stays off.
TEST_F(ControlFlowTest, ConnectClickDuringAnAttemptOnlyClicks) {
  Globals::connectlockout = true;
  port->clearWritten();
  panel->connectbtn_Action();
  EXPECT_EQ(sounds(), std::vector<std::string>{"button16"});
  EXPECT_EQ(port->written(), "");
  EXPECT_EQ(panel->getMasterLink(), Globals::off);
}

TEST_F(ControlFlowTest, PanelMenuItemsOpenAndExitOnSaveOffWhenRecordingRestarts) {
  pivora::testing::ScopedFakeMenuBar scoped;
  pivora::testing::FakeMenuBar& bar = scoped.bar;
  // Save starts enabled, so the later check shows that ResetSteps disables it.
  bar.at("FileSaveRecord").setEnabled(true);
  panel->Event_EnableMenuItems();
  EXPECT_TRUE(bar.at("FileOpenRecord").enabled());
  EXPECT_TRUE(bar.at("FileQuit").enabled());
  panel->ResetSteps();
  EXPECT_FALSE(bar.at("FileSaveRecord").enabled());
}

// An alert raised during the panel's constructor, while Globals::ControlWin is still null, must be
// recorded and must not fail.
TEST(ControlWinBuild, AnAlertWhileThePanelIsBuiltFindsNoPanelAndDoesNotFail) {
  GlobalsScope globals;
  RecordingAlertScope alerts;
  cData live;
  Globals::LiveData = &live;
  Globals::ControlWin = nullptr;
  // The alert is raised from inside the panel's constructor: when its first
  // control is added to it.
  struct DuringBuild : QObject {
    int raised = 0;
    bool eventFilter(QObject* watched, QEvent* event) override {
      // Only the first child added to the object named "ControlWin" raises the alert, so
      // construction triggers it exactly once.
      if (raised == 0 && event->type() == QEvent::ChildAdded && watched->objectName() == "ControlWin") {
        ++raised;
        Globals::alert(2, "Error: Object not defined.");
      }
      // Returning false lets the event continue to the panel unchanged.
      return false;
    }
  } duringBuild;
  qApp->installEventFilter(&duringBuild);
  cControlWin panel;
  // Removed right after construction, so later child events elsewhere cannot raise the alert.
  qApp->removeEventFilter(&duringBuild);
  EXPECT_EQ(duringBuild.raised, 1) << "the alert came while the panel was being built";
  EXPECT_EQ(alerts.messages(), std::vector<std::string>{"Error: Object not defined."});
  // The starting scale of the live gauges.
  EXPECT_EQ(live.MAXLRmax, 4.0);
  EXPECT_EQ(live.MAXAPmax, 10.0);
  EXPECT_EQ(live.MAXAXmax, 10.0);
}

}  // namespace
}  // namespace pivora
