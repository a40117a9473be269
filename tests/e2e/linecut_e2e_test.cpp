// The line lost at each exchange that used to leave the link looking alive:
// the connect's calibration read, a Retrieve, a write into the sensor's
// memory, Zero Values, the laser switch, the sensor window's reads and Erase
// All.  The real program's objects talk to the simulator program through a
// relay terminal that closes both ends when the chosen command is sent, or
// falls silent there (a Bluetooth link out of range), or passes every reply
// late.  Afterwards the lights, the texts and Connect must show the link
// lost, as the stream poller shows it, with one message at most, and Connect
// must bring the link back at once.
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/menuenabling.h"
#include "device/calibration.h"
#include "device/com.h"
#include "device/connect.h"
#include "device/sensor.h"
#include "device/trialstorage.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/app/app.h"
#include "ui/app/menubar.h"
#include "ui/app/menudispatch.h"
#include "ui/app/retrievedata.h"
#include "ui/control/controlwin.h"
#include "ui/control/transferprogresswin.h"
#include "ui/diagnostics/sensorwin.h"
#include "ui/live/measuredialogs.h"
#include "ui/setup/setupwin.h"
#include "ui/trial/window/cwin.h"

#include "command_cut_relay.h"
#include "e2e_support.h"

namespace pivora {
namespace {

using namespace testsupport;
using namespace e2e;
namespace LS = LocalizationStrings;

#ifdef PIVORA_DEVICESIM_EXE

class StoragePrompt : public TrialStoragePrompt {
 public:
  std::string askTrialName(const std::string&) override { return "Walk C     12/12/26"; }
  StoredTrialChoice pickStoredTrial(const std::vector<StoredTrialRow>&) override {
    ++listsShown;
    return choice;
  }
  StoredTrialChoice choice{StoredTrialChoice::read, 0};
  int listsShown = 0;
};

// Message boxes, each with whether the panel already showed the link lost
// (master red "No Connection", Connect enabled) when it opened.
class LightsAtMessage : public ScriptedUiServices {
 public:
  explicit LightsAtMessage(cControlWin& panel) : panel_(panel) {}
  void messageBox(const std::string& text) override {
    shownLost.push_back(panel_.getMasterLink() == Globals::error &&
                        panel_.StatusMaster()->text().toStdString() == LocalizationStrings::ConnectFailStr() &&
                        panel_.connectbtn()->isEnabled());
    ScriptedUiServices::messageBox(text);
  }
  std::vector<bool> shownLost;

 private:
  cControlWin& panel_;
};

class LineCut : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(simulator.port().empty()) << "the simulator printed no terminal path";
    ASSERT_FALSE(relay.path().empty()) << "no relay terminal";
    Globals::ControlWin = &panel;
    panel.show();
    installTransferProgressWindow();
  }
  void connect() {
    Globals::initconnection(Globals::noConfirm);
    ASSERT_EQ(panel.getMasterLink(), Globals::good) << panel.StatusMaster()->text().toStdString();
    ASSERT_EQ(panel.getSensorLink(), Globals::good) << panel.getSensorText();
  }
  void TearDown() override {
    setTransferProgressFactory(nullptr);
    Globals::ControlWin = nullptr;
  }

  // Setup opened by its button (`openSetup`, which fails the test if no
  // window comes), the way a measuring is reached, with `measure` standing
  // in for the measuring window's own loop for the test's length; the static
  // hook is put back and the window deleted at the end.
  struct SetupWindow {
    QPointer<QWidget> window;
    std::function<void()>& hook;
    SetupWindow(std::function<void()>& measureHook, std::function<void()> measure) : hook(measureHook) {
      hook = std::move(measure);
    }
    ~SetupWindow() {
      hook = nullptr;
      destroy();
    }
    void destroy() { delete window.data(); }
    setupWin* operator->() const { return static_cast<setupWin*>(window.data()); }
  };
  void openSetup(SetupWindow& setup) {
    panel.makeSetupHook = [&setup] {
      setup.window = new setupWin;
      return setup.window.data();
    };
    clickAt(panel.setupbtn());
    ASSERT_FALSE(setup.window.isNull()) << "no Setup window";
  }

  // Every message the user was shown: boxes and alerts.
  std::vector<std::string> told() const {
    std::vector<std::string> all = ui.messages();
    const std::vector<std::string> said = alerts.messages();
    all.insert(all.end(), said.begin(), said.end());
    return all;
  }

  // A stored trial, so that the directory has an entry.
  void storeOne() {
    cData stored;
    stored.id = "CUT";
    ASSERT_TRUE(StoreOnSP(stored));
    ASSERT_TRUE(serveUntil([&] { return countInMemory() == 1; }, kGenerousMs));
  }
  int countInMemory() {
    const QByteArray image = readImage(QString::fromStdString(folder.file("memory.bin")));
    return image.size() == 0x20000 ? static_cast<unsigned char>(image[79]) : -1;
  }

  // The link shown lost, as the stream poller leaves it: master red "No
  // Connection", sensor and data off, Connect offered by button and menu.
  void expectShownLost(bool silenced = false) {
    if (silenced) {
      EXPECT_TRUE(relay.silenced()) << "the command was never sent";
    } else {
      EXPECT_TRUE(relay.cut()) << "the command was never sent";
    }
    EXPECT_EQ(panel.getMasterLink(), Globals::error);
    EXPECT_EQ(panel.StatusMaster()->text().toStdString(), LS::ConnectFailStr());
    EXPECT_EQ(panel.getSensorLink(), Globals::off);
    EXPECT_EQ(panel.getSensorText(), LS::PyrNotReadyStr());
    EXPECT_TRUE(panel.connectbtn()->isEnabled());
    EXPECT_FALSE(panel.Bluetooth()->connected);
    bool connectOffered = false;
    for (const MenuEnableStep& step : appMenuEnableSteps(Globals::currentAppMenuInputs())) {
      if (step.kind == MenuEnableStep::Kind::item && step.item == "PivoraConnect") connectOffered = step.enabled;
    }
    EXPECT_TRUE(connectOffered) << "Connect (Ctrl+B) stays greyed";
  }

  // Connect pressed again, now straight to the simulator: the link comes back.
  void expectConnectWorksAgain() {
    ScopedEnv direct("PIVORA_EXTRA_PORTS", simulator.port());
    objects.prefs.pPortname = simulator.port();
    connectThroughDialog(panel);
    EXPECT_EQ(panel.getMasterLink(), Globals::good);
    EXPECT_EQ(panel.getSensorLink(), Globals::good);
    objects.master.powerOFF();
  }

  TempFolder folder;
  Simulator simulator{{"--dump-memory", QString::fromStdString(folder.file("memory.bin")), "--store-rate", "10000"}};
  CommandCutRelay relay{simulator.port()};
  RedirectedFolders folders{folder.path(), relay.path()};
  GlobalsScope globals;
  ScriptedUiScope ui;
  RecordingAlertScope alerts;
  StoragePrompt prompt;
  ScopedTrialStoragePrompt scopedPrompt{prompt};
  StartupObjects objects{relay.path()};
  cControlWin panel;
};

// Before: "Pivora Connected" in green with Connect greyed and "Calibration
// Error" flashing; Re-Initialize sent nothing.
TEST_F(LineCut, AtTheConnectsCalibrationRead) {
  relay.cutAt("K14 6");
  Globals::initconnection(Globals::noConfirm);
  EXPECT_EQ(relay.cutCommand(), "K14 6");
  expectShownLost();
  expectConnectWorksAgain();
}

// Before: the lights stayed green and Connect greyed, though the message
// said to reconnect.
TEST_F(LineCut, DuringARetrieve) {
  connect();
  cData stored;
  stored.id = "CUT";
  ASSERT_TRUE(StoreOnSP(stored));
  // The directory reads the stored trial's head first; the trial itself is
  // the second read there.
  relay.cutAt("K3E8 ", 1);
  cWin* fetched = retrieveTrialFromSensor();
  EXPECT_EQ(fetched, nullptr);
  expectShownLost();
  expectConnectWorksAgain();
}

TEST_F(LineCut, DuringAWriteIntoTheSensorMemory) {
  connect();
  // The sensor window with its calibration controls (Ctrl+Shift).
  ui.keys = {true, true, false};
  QPointer<sensorWin> window = showSensorPropertiesWindow();
  ASSERT_FALSE(window.isNull());
  ASSERT_TRUE(serveUntil([&] { return !window->lockedOut(); }, 5000));
  window->field("lrfldA")->setText("+1.2345");
  const std::size_t before = told().size();
  relay.cutAt("L");
  window->changeTCbtn()->click();
  EXPECT_EQ(relay.cutCommand().substr(0, 1), "L");
  expectShownLost();
  // One lost write, one message (before: six boxes).
  const std::vector<std::string> all = told();
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
            std::vector<std::string>{calibration::kRestoreFailedText});
  if (window) window->close();
  expectConnectWorksAgain();
}

// Before: Zero Values, the laser switch, Read Properties and Erase All left
// "Pivora Connected" / "Tolvek Ready" with Connect greyed.
TEST_F(LineCut, AtZeroValues) {
  connect();
  clickAt(panel.pausebtn());
  relay.cutAt("M");
  // Control > Zero Values with the data paused takes a reading.
  EXPECT_FALSE(objects.master.isStreaming());
  objects.live.zeroCorrections();
  expectShownLost();
  EXPECT_LE(told().size(), 1u);
  expectConnectWorksAgain();
}

TEST_F(LineCut, AtTheLaserSwitch) {
  connect();
  relay.cutAt("SF0");
  clickAt(panel.laserbtn());
  expectShownLost();
  EXPECT_FALSE(objects.master.isStreaming()) << "no stream starts again on a lost line";
  // No direct reconnect here: the simulator, cut while streaming, may still
  // have frames in its terminal when the program opens it again.
}

TEST_F(LineCut, AtTheSensorWindowsReads) {
  connect();
  QPointer<sensorWin> window = showSensorPropertiesWindow();
  ASSERT_FALSE(window.isNull());
  ASSERT_TRUE(serveUntil([&] { return !window->lockedOut(); }, 5000));
  const std::size_t before = told().size();
  relay.cutAt("KF 0");
  clickAt(window->readoffbtn());
  expectShownLost();
  EXPECT_EQ(told().size(), before + 1) << "one failure, one message; told: " << ::testing::PrintToString(told());
  if (window) window->close();
  expectConnectWorksAgain();
}

TEST_F(LineCut, AtEraseAll) {
  connect();
  storeOne();
  prompt.choice = {StoredTrialChoice::eraseAll, -1};
  relay.cutAt("W4F 0");
  EXPECT_EQ(retrieveTrialFromSensor(), nullptr);
  expectShownLost();
  EXPECT_EQ(told(), std::vector<std::string>{cSensor::kEraseUnconfirmedText});
  EXPECT_EQ(countInMemory(), 1) << "the trial is still stored";
  expectConnectWorksAgain();
}

// A line that falls silent (a Bluetooth link out of range): the first read
// of a group that goes unanswered ends it with one message and the link
// shows lost.  Before: Read Properties took about 22 s and five boxes, the
// directory listing 9.7 s, and Erase All closed the list as if done.
TEST_F(LineCut, SilentAtReadProperties) {
  connect();
  QPointer<sensorWin> window = showSensorPropertiesWindow();
  ASSERT_FALSE(window.isNull());
  ASSERT_TRUE(serveUntil([&] { return !window->lockedOut(); }, 5000));
  const std::size_t before = told().size();
  relay.silenceAt("KF 0");
  clickAt(window->readoffbtn());
  expectShownLost(true);
  const std::vector<std::string> all = told();
  EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(before), all.end()),
            std::vector<std::string>{LS::BTErr4()});
  if (window) window->close();
  expectConnectWorksAgain();
}

TEST_F(LineCut, SilentAtTheDirectoryListing) {
  connect();
  storeOne();
  relay.silenceAt("K4F 0");
  EXPECT_EQ(retrieveTrialFromSensor(), nullptr);
  expectShownLost(true);
  EXPECT_EQ(told(), std::vector<std::string>{LS::BTErr4()});
  expectConnectWorksAgain();
}

TEST_F(LineCut, SilentAtEraseAll) {
  connect();
  storeOne();
  prompt.choice = {StoredTrialChoice::eraseAll, -1};
  relay.silenceAt("W4F 0");
  EXPECT_EQ(retrieveTrialFromSensor(), nullptr);
  expectShownLost(true);
  EXPECT_EQ(told(), std::vector<std::string>{cSensor::kEraseUnconfirmedText});
  EXPECT_EQ(countInMemory(), 1) << "the trial is still stored";
  expectConnectWorksAgain();
}

// Replies 150 ms late: the stream's bytes still under way when it stops must
// not be taken for the reply to the store's first read.  Before: "Error
// Reading Memory" at once.
TEST_F(LineCut, StoreFromALiveStreamOverASlowLine) {
  connect();
  relay.replyLate(std::chrono::milliseconds(150));
  serveFor(1000);
  ASSERT_TRUE(objects.master.isStreaming());
  cData stored;
  stored.id = "LATE";
  EXPECT_TRUE(StoreOnSP(stored));
  EXPECT_TRUE(told().empty()) << told().front();
  EXPECT_TRUE(serveUntil([&] { return countInMemory() == 1; }, kGenerousMs));
  objects.master.powerOFF();
}

// Replies 0.8 s late, each well within the time-out even on a busy machine:
// the connect's groups take long, so it shows its progress, the program
// answers input, and Cancel stops it.  Before: about 39 s with no input
// answered and no way to cancel.
TEST_F(LineCut, AConnectOverASlowLineShowsItsProgressAndCancels) {
  relay.replyLate(std::chrono::milliseconds(800));
  bool cancelled = false;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (auto* window = dynamic_cast<comProgressWin*>(QApplication::activeModalWidget())) {
      if (!cancelled && window->isVisible()) {
        cancelled = true;
        clickAt(window->cancelButton());
      }
    }
  });
  cancel.start(100);
  Globals::initconnection(Globals::noConfirm);
  cancel.stop();
  EXPECT_TRUE(cancelled) << "no progress window answered during the connect";
  EXPECT_EQ(panel.getMasterLink(), Globals::off);
  EXPECT_EQ(panel.StatusMaster()->text().toStdString(), LS::DisconnectStr());
  EXPECT_EQ(panel.getSensorLink(), Globals::off);
  EXPECT_TRUE(panel.connectbtn()->isEnabled());
  EXPECT_FALSE(panel.Bluetooth()->connected);
  const std::vector<std::string> sent = relay.commands();
  EXPECT_EQ(std::find(sent.begin(), sent.end(), "G"), sent.end()) << "no stream was started";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  expectConnectWorksAgain();
}

// Every command that waits for the unit, on a line that falls silent and on
// one that closes at it: at most one message, the link shown lost and Connect
// bringing it back.  Before: a silent reply time-out outside a group of reads
// was told and forgotten (Connect greyed, the next command timing out again),
// Zero Values held the program through three unanswered reads, a calibration
// write gave seven boxes, the laser switch while paused and Re-Initialize
// while streaming never noticed the line; Store silent at the read after its
// count or at its count write, and Retrieve in its read, gave two messages
// (Retrieve silent mid-read also left "Pivora Connected" with Connect greyed).
enum class Command {
  zeroPaused,
  storeCount,
  storeAfterStop,
  calibrationWrite,
  laserPaused,
  eraseReadBack,
  reinitStreaming,
  storeEntryRead,
  storeCountWrite,
  retrieveRead
};

struct LineEnd {
  Command command;
  bool silent;
};

std::string caseName(const ::testing::TestParamInfo<LineEnd>& info) {
  static const char* const names[] = {"ZeroValuesPaused",      "StoreAtItsCountRead", "StoreAfterTheStop",
                                      "CalibrationWrite",      "LaserPaused",         "EraseAllsReadBack",
                                      "ReinitializeStreaming", "StoreAtItsEntryRead", "StoreAtItsCountWrite",
                                      "RetrieveInItsRead"};
  return std::string(names[static_cast<int>(info.param.command)]) + (info.param.silent ? "Silent" : "Closed");
}

class LineEndAtCommand : public LineCut, public ::testing::WithParamInterface<LineEnd> {
 protected:
  void arm(const std::string& prefix, int passing = 0) {
    if (GetParam().silent) {
      relay.silenceAt(prefix, passing);
    } else {
      relay.cutAt(prefix, passing);
    }
  }
  void pauseData() {
    clickAt(panel.pausebtn());
    ASSERT_FALSE(objects.master.isStreaming());
    // The unit's prompt to the stop passes before anything is armed.
    serveFor(300);
  }
};

TEST_P(LineEndAtCommand, GivesOneMessageAtMostAndShowsTheLinkLost) {
  connect();
  cData stored;
  stored.id = "SILENT";
  std::size_t before = 0;
  std::vector<std::string> expected;  // empty: any one message
  switch (GetParam().command) {
    case Command::zeroPaused:
      pauseData();
      before = told().size();
      arm("S");
      clickAt(panel.zerobtn());
      break;
    case Command::storeCount:
      pauseData();
      before = told().size();
      arm("E4F");
      EXPECT_FALSE(StoreOnSP(stored));
      break;
    case Command::storeAfterStop:
      ASSERT_TRUE(objects.master.isStreaming());
      before = told().size();
      arm("SD0");
      EXPECT_FALSE(StoreOnSP(stored));
      break;
    case Command::calibrationWrite: {
      ui.keys = {true, true, false};
      QPointer<sensorWin> window = showSensorPropertiesWindow();
      ASSERT_FALSE(window.isNull());
      ASSERT_TRUE(serveUntil([&] { return !window->lockedOut(); }, kGenerousMs));
      window->field("lrfldA")->setText("+1.2345");
      before = told().size();
      arm("L");
      window->changeTCbtn()->click();
      expected = {calibration::kRestoreFailedText};
      if (window) window->close();
      break;
    }
    case Command::laserPaused:
      pauseData();
      before = told().size();
      arm("SF0");
      clickAt(panel.laserbtn());
      EXPECT_FALSE(objects.master.laserpowered);
      break;
    case Command::eraseReadBack:
      storeOne();
      prompt.choice = {StoredTrialChoice::eraseAll, -1};
      before = told().size();
      // The listing reads the count first; the erase's read-back is the second.
      arm("K4F 0", 1);
      EXPECT_EQ(retrieveTrialFromSensor(), nullptr);
      expected = {cSensor::kEraseUnconfirmedText};
      break;
    case Command::reinitStreaming: {
      ASSERT_TRUE(objects.master.isStreaming());
      before = told().size();
      arm("I");
      App pivora;
      pivora.menuDispatcher()->runPass();
      QAction* reinit = pivora.pivoraMenu()->action("PivoraReset");
      ASSERT_NE(reinit, nullptr);
      ASSERT_TRUE(reinit->isEnabled());
      reinit->trigger();
      break;
    }
    case Command::storeEntryRead:
      // With a trial stored the store reads the last directory entry after
      // the count: the first block read it sends.
      storeOne();
      before = told().size();
      arm("K");
      EXPECT_FALSE(StoreOnSP(stored));
      EXPECT_EQ(countInMemory(), 1);
      break;
    case Command::storeCountWrite:
      pauseData();
      before = told().size();
      arm("W4F");
      EXPECT_FALSE(StoreOnSP(stored));
      EXPECT_EQ(countInMemory(), 0) << "the trial is not listed";
      break;
    case Command::retrieveRead:
      storeOne();
      before = told().size();
      // The directory reads the stored trial's head first; the trial itself
      // is the second read there.  Silent: part of the trial has come.
      if (GetParam().silent) {
        relay.silenceInReply("K3E8 ", 1, 64);
      } else {
        relay.cutAt("K3E8 ", 1);
      }
      EXPECT_EQ(retrieveTrialFromSensor(), nullptr);
      break;
  }
  const std::vector<std::string> all = told();
  const std::vector<std::string> after(all.begin() + static_cast<std::ptrdiff_t>(before), all.end());
  EXPECT_LE(after.size(), 1u) << ::testing::PrintToString(after);
  if (!expected.empty()) {
    EXPECT_EQ(after, expected);
  }
  expectShownLost(GetParam().silent);
  expectConnectWorksAgain();
}

INSTANTIATE_TEST_SUITE_P(
    LineCut, LineEndAtCommand,
    ::testing::Values(LineEnd{Command::zeroPaused, true}, LineEnd{Command::zeroPaused, false},
                      LineEnd{Command::storeCount, true}, LineEnd{Command::storeCount, false},
                      LineEnd{Command::storeAfterStop, true}, LineEnd{Command::storeAfterStop, false},
                      LineEnd{Command::calibrationWrite, true}, LineEnd{Command::calibrationWrite, false},
                      LineEnd{Command::laserPaused, true}, LineEnd{Command::laserPaused, false},
                      LineEnd{Command::eraseReadBack, true}, LineEnd{Command::eraseReadBack, false},
                      LineEnd{Command::reinitStreaming, true}, LineEnd{Command::reinitStreaming, false},
                      LineEnd{Command::storeEntryRead, true}, LineEnd{Command::storeEntryRead, false},
                      LineEnd{Command::storeCountWrite, true}, LineEnd{Command::storeCountWrite, false},
                      LineEnd{Command::retrieveRead, true}, LineEnd{Command::retrieveRead, false}),
    caseName);

// Cancel in the window of a single exchange: the laser switch while paused,
// its "SF0" swallowed by a line gone silent.  The window shows no byte count
// or percentage (it moves no bytes), and Cancel leaves the laser, the button
// and what the program believes as they were.  Before: the window showed
// "Bytes" and "0%", and the Laser button stayed pressed for a switch the unit
// never got, so the next press sent the switch-off.
TEST_F(LineCut, CancelInTheLaserSwitchsWindowLeavesTheLaserAsItWas) {
  connect();
  clickAt(panel.pausebtn());
  ASSERT_FALSE(objects.master.isStreaming());
  serveFor(300);
  const std::size_t before = told().size();
  relay.silenceAt("SF0");
  bool cancelled = false;
  bool figures = false;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    auto* window = dynamic_cast<comProgressWin*>(QApplication::activeModalWidget());
    if (window == nullptr || !window->isVisible() || cancelled) return;
    figures = window->bytes()->isVisible() || window->ProgressBar1()->isTextVisible();
    cancelled = true;
    clickAt(window->cancelButton());
  });
  cancel.start(50);
  clickAt(panel.laserbtn());
  cancel.stop();
  ASSERT_TRUE(cancelled) << "no window answered during the switch";
  EXPECT_FALSE(figures) << "a switch moves no bytes";
  EXPECT_FALSE(panel.laserbtn()->isChecked());
  EXPECT_FALSE(objects.master.laserpowered);
  EXPECT_EQ(told().size(), before) << ::testing::PrintToString(told());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // A cancel is no lost line: the link stays as it was.
  EXPECT_EQ(panel.getMasterLink(), Globals::good);
  EXPECT_TRUE(panel.Bluetooth()->connected);
  EXPECT_FALSE(relay.cut());
}

// A single exchange's window closes before the box of its time-out opens.
// Before: "Communication time out." came over the still open window, whose
// Cancel lay dead under the box.
TEST_F(LineCut, TheWindowOfASilentExchangeClosesBeforeItsMessage) {
  struct WindowAtMessage : ScriptedUiServices {
    void messageBox(const std::string& text) override {
      bool open = false;
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (dynamic_cast<comProgressWin*>(widget) && widget->isVisible()) open = true;
      }
      windowOpen.push_back(open);
      ScriptedUiServices::messageBox(text);
    }
    std::vector<bool> windowOpen;
  };
  connect();
  clickAt(panel.pausebtn());
  ASSERT_FALSE(objects.master.isStreaming());
  serveFor(300);
  bool windowShown = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (dynamic_cast<comProgressWin*>(QApplication::activeModalWidget())) windowShown = true;
  });
  watch.start(50);
  WindowAtMessage boxes;
  {
    ScopedUiServices scoped(boxes);
    relay.silenceAt("SF0");
    clickAt(panel.laserbtn());
  }
  watch.stop();
  EXPECT_TRUE(windowShown) << "the exchange never showed its window";
  EXPECT_EQ(boxes.messages(), std::vector<std::string>{LS::BTErr4()});
  EXPECT_EQ(boxes.windowOpen, std::vector<bool>{false});
  expectShownLost(true);
  expectConnectWorksAgain();
}

// A unit that does not answer "s": the connect's report is the master
// light's "Start Error", with the port closed and Connect offered again.
// Before: a "Communication time out." box came with it.
TEST_F(LineCut, AConnectToAUnitThatDoesNotAnswerShowsStartErrorAndNoBox) {
  relay.silenceAt("s");
  Globals::initconnection(Globals::noConfirm);
  EXPECT_TRUE(relay.silenced()) << "the connect check was never sent";
  EXPECT_EQ(panel.getMasterLink(), Globals::error);
  EXPECT_EQ(panel.StatusMaster()->text().toStdString(), LS::StartErrStr());
  EXPECT_TRUE(told().empty()) << ::testing::PrintToString(told());
  EXPECT_TRUE(panel.connectbtn()->isEnabled());
  EXPECT_FALSE(panel.Bluetooth()->connected);
  EXPECT_FALSE(panel.Bluetooth()->port().isOpen());
  expectConnectWorksAgain();
}

// Re-Initialize chosen while the data streams, on a good line: the unit
// hears the stop, and the power-up meets a stopped, drained stream.  Before:
// the stop could be thrown away with the received bytes before it had left
// the driver (a busy machine, a slow line); the unit streamed on, ignored the
// power-up's commands, and their replies were read from its frames ("Battery
// Check Error", the data stopped).
TEST_F(LineCut, ReinitializeWhileStreamingPowersUpAgain) {
  connect();
  ASSERT_TRUE(objects.master.isStreaming());
  ASSERT_TRUE(serveUntil([] { return Globals::LiveData && Globals::LiveData->packets > 2; }, kGenerousMs))
      << "no frames came";
  App pivora;
  pivora.menuDispatcher()->runPass();
  QAction* reinit = pivora.pivoraMenu()->action("PivoraReset");
  ASSERT_NE(reinit, nullptr);
  ASSERT_TRUE(reinit->isEnabled());
  reinit->trigger();
  const std::vector<std::string> passed = relay.commands();
  // The stream running before the power-up was stopped before "I" went out
  // (the new trial's stream starts after it).
  const auto init = std::find(passed.rbegin(), passed.rend(), std::string("I"));
  ASSERT_NE(init, passed.rend()) << ::testing::PrintToString(passed);
  const auto go = std::find(init, passed.rend(), std::string("G"));
  ASSERT_NE(go, passed.rend()) << ::testing::PrintToString(passed);
  EXPECT_NE(std::find(init, go, std::string("SD0")), go)
      << "the stop never reached the unit: " << ::testing::PrintToString(passed);
  EXPECT_TRUE(told().empty()) << ::testing::PrintToString(told());
  EXPECT_EQ(panel.getMasterLink(), Globals::good) << panel.StatusMaster()->text().toStdString();
  EXPECT_EQ(panel.getSensorLink(), Globals::good) << panel.getSensorText();
  // The new trial streams again.
  EXPECT_TRUE(objects.master.isStreaming());
  objects.master.powerOFF();
}

// The bar of a slow exchange group moves with the steps done: the connect
// counts its exchanges, the directory listing its entries.  Before: it stood
// at the figure it had when the window opened.
TEST_F(LineCut, TheProgressBarOfASlowGroupMoves) {
  struct Run {
    const char* name;
    std::function<void()> prepare;
    std::function<void()> run;
  };
  const std::vector<Run> runs = {
      {"connect", [] {}, [] { Globals::initconnection(Globals::noConfirm); }},
      {"directory listing",
       [&] {
         connect();
         for (int i = 0; i < 4; ++i) {
           cData stored;
           stored.id = "BAR" + std::to_string(i);
           ASSERT_TRUE(StoreOnSP(stored));
           ASSERT_TRUE(serveUntil([&] { return countInMemory() == i + 1; }, kGenerousMs));
         }
       },
       [&] {
         prompt.choice = {StoredTrialChoice::cancel, -1};
         retrieveTrialFromSensor();
       }},
  };
  for (const Run& run : runs) {
    SCOPED_TRACE(run.name);
    relay.replyLate(std::chrono::milliseconds(0));
    run.prepare();
    relay.replyLate(std::chrono::milliseconds(300));
    std::vector<int> values;
    bool cancelled = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      auto* window = dynamic_cast<comProgressWin*>(QApplication::activeModalWidget());
      if (window == nullptr || !window->isVisible() || cancelled) return;
      const int value = window->ProgressBar1()->value();
      if (values.empty() || values.back() != value) values.push_back(value);
      // Two steps on from the first figure seen: it moves.
      if (values.size() >= 3) {
        cancelled = true;
        clickAt(window->cancelButton());
      }
    });
    watch.start(50);
    run.run();
    watch.stop();
    ASSERT_FALSE(values.empty()) << "no progress window showed";
    EXPECT_GE(values.size(), 3u) << "the bar showed only " << ::testing::PrintToString(values);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << ::testing::PrintToString(values);
    relay.replyLate(std::chrono::milliseconds(0));
    objects.master.powerOFF();
  }
}

// The Laser button after a lost line, however the line went with the laser
// on: up, as the unit is, and after Connect the next press switches the
// laser on.  Before: it stayed pressed, so the next press, meant as "off",
// switched the laser on.
enum class LaserLoss { cutUnderTheStream, silentUnderTheStream, cutAtZeroValues };

std::string laserLossName(const ::testing::TestParamInfo<LaserLoss>& info) {
  static const char* const names[] = {"CutUnderTheStream", "SilentUnderTheStream", "CutAtZeroValues"};
  return names[static_cast<int>(info.param)];
}

class LaserAfterALostLine : public LineCut, public ::testing::WithParamInterface<LaserLoss> {};

TEST_P(LaserAfterALostLine, IsUpAndTheNextPressSwitchesTheLaserOn) {
  connect();
  ASSERT_TRUE(objects.master.isStreaming());
  const bool silent = GetParam() == LaserLoss::silentUnderTheStream;
  clickAt(panel.laserbtn());
  ASSERT_TRUE(objects.master.laserpowered);
  ASSERT_TRUE(panel.laserbtn()->isChecked());
  // Pause keeps the laser on.
  clickAt(panel.pausebtn());
  ASSERT_FALSE(objects.master.isStreaming());
  serveFor(300);
  switch (GetParam()) {
    case LaserLoss::cutUnderTheStream:
      // Play's stream never comes: the poller finds the port gone.
      relay.cutAt("G");
      clickAt(panel.playbtn());
      break;
    case LaserLoss::silentUnderTheStream:
      relay.silenceAt("G");
      clickAt(panel.playbtn());
      break;
    case LaserLoss::cutAtZeroValues:
      // Zero Values with the data paused reads the sensor.
      relay.cutAt("S");
      clickAt(panel.zerobtn());
      break;
  }
  ASSERT_TRUE(serveUntil([&] { return panel.getMasterLink() == Globals::error; }, kGenerousMs))
      << "the line was never shown lost";
  expectShownLost(silent);
  EXPECT_FALSE(objects.master.laserpowered);
  EXPECT_FALSE(panel.laserbtn()->isChecked()) << "the button stays pressed for a laser that is off";
  EXPECT_LE(told().size(), 1u) << ::testing::PrintToString(told());

  ScopedEnv direct("PIVORA_EXTRA_PORTS", simulator.port());
  objects.prefs.pPortname = simulator.port();
  connectThroughDialog(panel);
  ASSERT_EQ(panel.getMasterLink(), Globals::good);
  ASSERT_EQ(panel.getSensorLink(), Globals::good);
  EXPECT_FALSE(panel.laserbtn()->isChecked());
  clickAt(panel.laserbtn());
  EXPECT_TRUE(objects.master.laserpowered) << "the press after Connect switches the laser on";
  EXPECT_TRUE(panel.laserbtn()->isChecked());
  objects.master.powerOFF();
}

INSTANTIATE_TEST_SUITE_P(LineCut, LaserAfterALostLine,
                         ::testing::Values(LaserLoss::cutUnderTheStream, LaserLoss::silentUnderTheStream,
                                           LaserLoss::cutAtZeroValues),
                         laserLossName);

// The weighing (Setup > Measure) over a line lost while it waits for
// stances, the line cut or silent at the stream it starts: it closes by
// itself, taking no weight.  Before: it stayed open over the lost line,
// waiting for a stream that could not come.
class WeighingOverALostLine : public LineCut, public ::testing::WithParamInterface<bool> {};

TEST_P(WeighingOverALostLine, ClosesTakingNoWeight) {
  const bool silent = GetParam();
  connect();
  objects.live.bodywt = 66;
  SetupWindow window(setupWin::measureWeightHook, [] { measureWeight(nullptr); });
  ASSERT_NO_FATAL_FAILURE(openSetup(window));
  ASSERT_TRUE(window->weighbtn->isEnabled());
  bool opened = false;
  bool forced = false;
  QElapsedTimer lostFor;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<weighWin*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    opened = true;
    if (panel.getMasterLink() != Globals::error) return;
    if (!lostFor.isValid()) {
      lostFor.start();
    } else if (lostFor.elapsed() > kGenerousMs) {
      forced = true;
      dialog->reject();
    }
  });
  watch.start(50);
  if (silent) {
    relay.silenceAt("G");
  } else {
    relay.cutAt("G");
  }
  clickAt(window->weighbtn);
  watch.stop();
  EXPECT_TRUE(opened) << "the weighing never showed";
  EXPECT_FALSE(forced) << "the weighing stayed open over the lost line";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(objects.live.bodywt, 66) << "a weight was taken";
  expectShownLost(silent);
  EXPECT_EQ(told(), std::vector<std::string>{silent ? LS::BTErr4() : LS::bterr3()});
  window.destroy();
  expectConnectWorksAgain();
}

INSTANTIATE_TEST_SUITE_P(LineCut, WeighingOverALostLine, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Silent" : "Closed");
                         });

// A line cut while the stream runs, with the laser off and on, the program
// only listening (the relay closes both ends and the program's terminal hangs
// up): the poller finds the port gone.  The lights show the link lost before
// the one message, the one a cut found in an exchange gives, and Connect
// brings the link back.  Before: "No Connection" and no message at all.
class CutUnderTheStream : public LineCut, public ::testing::WithParamInterface<bool> {};

TEST_P(CutUnderTheStream, GivesOneMessageAfterTheLights) {
  const bool laser = GetParam();
  connect();
  ASSERT_TRUE(objects.master.isStreaming());
  if (laser) {
    clickAt(panel.laserbtn());
    ASSERT_TRUE(objects.master.laserpowered);
    ASSERT_TRUE(objects.master.isStreaming());
  }
  const std::int64_t packets = objects.live.packets;
  ASSERT_TRUE(serveUntil([&] { return objects.live.packets > packets + 2; }, kGenerousMs)) << "no frames came";
  LightsAtMessage boxes(panel);
  {
    ScopedUiServices scoped(boxes);
    relay.cutNow();
    ASSERT_TRUE(serveUntil([&] { return !boxes.messages().empty(); }, kGenerousMs)) << "no message came";
    // The poller's next ticks find the line already told.
    serveFor(500);
  }
  EXPECT_EQ(boxes.messages(), std::vector<std::string>{LS::bterr3()});
  EXPECT_EQ(boxes.shownLost, std::vector<bool>{true});
  EXPECT_TRUE(told().empty()) << ::testing::PrintToString(told());
  expectShownLost();
  EXPECT_EQ(panel.getDataLink(), Globals::off);
  EXPECT_FALSE(objects.master.isStreaming());
  EXPECT_FALSE(objects.master.laserpowered);
  EXPECT_FALSE(panel.laserbtn()->isChecked());
  expectConnectWorksAgain();
}

INSTANTIATE_TEST_SUITE_P(LineCut, CutUnderTheStream, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "LaserOn" : "LaserOff");
                         });

// The angle measuring (Setup > Measure Tolvek Angle) over a line lost while
// it is open: silent or cut at the stream it starts, or cut under the stream
// once the angle is measured.  It closes by itself, taking nothing, and the
// loss has its one message.  Before: it stayed open with Done enabled over
// "No Connection".
enum class AngleLoss { silentAtItsStream, cutAtItsStream, cutOnceMeasured };

std::string angleLossName(const ::testing::TestParamInfo<AngleLoss>& info) {
  static const char* const names[] = {"SilentAtItsStream", "CutAtItsStream", "CutOnceMeasured"};
  return names[static_cast<int>(info.param)];
}

class AngleOverALostLine : public LineCut, public ::testing::WithParamInterface<AngleLoss> {};

TEST_P(AngleOverALostLine, ClosesTakingNothing) {
  const bool silent = GetParam() == AngleLoss::silentAtItsStream;
  connect();
  objects.live.gAngleCorrection = 4.5;
  SetupWindow window(setupWin::measureAngleHook, [] { measureAngle(nullptr); });
  ASSERT_NO_FATAL_FAILURE(openSetup(window));
  ASSERT_TRUE(window->anglebtn->isEnabled());
  bool opened = false;
  bool measured = false;
  bool forced = false;
  QElapsedTimer lostFor;
  QElapsedTimer openFor;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = dynamic_cast<gyroWin*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    if (!opened) openFor.start();
    opened = true;
    if (GetParam() == AngleLoss::cutOnceMeasured && !relay.cut()) {
      if (dialog->angletimer()->isActive()) {
        if (openFor.elapsed() > kGenerousMs) {
          forced = true;
          dialog->reject();
        }
        return;
      }
      // The angle is measured, the stream still running: the line goes.
      measured = true;
      ASSERT_TRUE(dialog->donebtn()->isEnabled());
      relay.cutNow();
      return;
    }
    if (panel.getMasterLink() != Globals::error) return;
    if (!lostFor.isValid()) {
      lostFor.start();
    } else if (lostFor.elapsed() > kGenerousMs) {
      forced = true;
      dialog->reject();
    }
  });
  watch.start(50);
  switch (GetParam()) {
    case AngleLoss::silentAtItsStream: relay.silenceAt("G"); break;
    case AngleLoss::cutAtItsStream: relay.cutAt("G"); break;
    case AngleLoss::cutOnceMeasured: break;
  }
  clickAt(window->anglebtn);
  watch.stop();
  EXPECT_TRUE(opened) << "the angle dialog never showed";
  if (GetParam() == AngleLoss::cutOnceMeasured) {
    EXPECT_TRUE(measured) << "no angle was measured";
  }
  EXPECT_FALSE(forced) << "the angle dialog stayed open over the lost line";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(objects.live.gAngleCorrection, 4.5) << "an angle was taken";
  EXPECT_EQ(window->canglefld->text().toStdString(), "+4.5");
  expectShownLost(silent);
  EXPECT_EQ(told(), std::vector<std::string>{silent ? LS::BTErr4() : LS::bterr3()});
  window.destroy();
  expectConnectWorksAgain();
}

INSTANTIATE_TEST_SUITE_P(LineCut, AngleOverALostLine,
                         ::testing::Values(AngleLoss::silentAtItsStream, AngleLoss::cutAtItsStream,
                                           AngleLoss::cutOnceMeasured),
                         angleLossName);

// A stream that falls silent: the panel shows the link lost (the lights, and
// Connect offered) before the one message opens.  Before: "Communication time
// out." came while the panel still read "Pivora Connected".
TEST_F(LineCut, AStreamFallenSilentShowsTheLinkLostBeforeItsMessage) {
  connect();
  clickAt(panel.pausebtn());
  ASSERT_FALSE(objects.master.isStreaming());
  serveFor(300);
  LightsAtMessage boxes(panel);
  {
    ScopedUiServices scoped(boxes);
    relay.silenceAt("G");
    clickAt(panel.playbtn());
    ASSERT_TRUE(objects.master.isStreaming());
    ASSERT_TRUE(serveUntil([&] { return !boxes.messages().empty(); }, kGenerousMs)) << "no message came";
  }
  EXPECT_EQ(boxes.messages(), std::vector<std::string>{LS::BTErr4()});
  EXPECT_EQ(boxes.shownLost, std::vector<bool>{true});
  expectShownLost(true);
  expectConnectWorksAgain();
}

// A connect whose line falls silent at the offset read: the first exchange
// that finds the line silent tells it, once, after the lights, and the
// connect stops there (no stream started into the silence).  Before:
// "failure reading offsets", the stream started, then "Communication time
// out." from the silent stream: two boxes for one silent line.
TEST_F(LineCut, SilentAtTheConnectsOffsetReadGivesOneMessage) {
  LightsAtMessage boxes(panel);
  {
    ScopedUiServices scoped(boxes);
    relay.silenceAt("E3");
    Globals::initconnection(Globals::noConfirm);
    // A stream started into the silence is found silent by the poller.
    ASSERT_TRUE(serveUntil([&] { return panel.getMasterLink() == Globals::error; }, kGenerousMs));
  }
  EXPECT_EQ(boxes.messages(), std::vector<std::string>{LS::BTErr4()});
  EXPECT_EQ(boxes.shownLost, std::vector<bool>{true});
  EXPECT_FALSE(objects.master.isStreaming());
  expectShownLost(true);
  expectConnectWorksAgain();
}

// Cancel in the window of one of Retrieve's stops, each waiting for the
// unit's prompt with the data paused, the line silent there: the stop before
// the listing, and the one before the trial's read.  Retrieve ends at once:
// no list after the first, no read and no window after the second, no
// message, and the link as it was.
class CancelInRetrievesStop : public LineCut, public ::testing::WithParamInterface<int> {};

TEST_P(CancelInRetrievesStop, EndsRetrieveQuietly) {
  const int stop = GetParam();
  connect();
  storeOne();
  clickAt(panel.pausebtn());
  ASSERT_FALSE(objects.master.isStreaming());
  serveFor(300);
  prompt.choice = {StoredTrialChoice::read, 0};
  const std::size_t before = told().size();
  relay.silenceAt("SD0", stop);
  bool cancelled = false;
  QTimer cancel;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    auto* window = dynamic_cast<comProgressWin*>(QApplication::activeModalWidget());
    if (window == nullptr || !window->isVisible() || cancelled) return;
    cancelled = true;
    clickAt(window->cancelButton());
  });
  cancel.start(50);
  cWin* fetched = retrieveTrialFromSensor();
  cancel.stop();
  EXPECT_TRUE(relay.silenced()) << "the stop was never sent";
  ASSERT_TRUE(cancelled) << "no window answered during the stop";
  EXPECT_EQ(fetched, nullptr);
  EXPECT_EQ(prompt.listsShown, stop) << "the listing after a cancelled stop";
  EXPECT_EQ(told().size(), before) << ::testing::PrintToString(told());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // A cancel is no lost line: the link stays as it was.
  EXPECT_EQ(panel.getMasterLink(), Globals::good);
  EXPECT_TRUE(panel.Bluetooth()->connected);
  EXPECT_FALSE(relay.cut());
}

INSTANTIATE_TEST_SUITE_P(LineCut, CancelInRetrievesStop, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0 ? "BeforeTheListing" : "BeforeTheRead");
                         });

#endif


}  // namespace
}  // namespace pivora
