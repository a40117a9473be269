// The line lost at each exchange that used to leave the link looking alive:
// the connect's calibration read, a Retrieve and a write into the sensor's
// memory.  The real program's objects talk to the simulator program through
// a relay terminal that closes both ends when the chosen command is sent.
// Afterwards the lights, the texts and Connect must show the link lost, as
// the stream poller shows it, and Connect must bring the link back at once.
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/menuenabling.h"
#include "device/com.h"
#include "device/connect.h"
#include "device/sensor.h"
#include "device/trialstorage.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/app/retrievedata.h"
#include "ui/control/controlwin.h"
#include "ui/control/transferprogresswin.h"
#include "ui/diagnostics/sensorwin.h"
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
    return {StoredTrialChoice::read, 0};
  }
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

  // The link shown lost, as the stream poller leaves it: master red "No
  // Connection", sensor and data off, Connect offered by button and menu.
  void expectShownLost() {
    EXPECT_TRUE(relay.cut()) << "the command was never sent";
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
  relay.cutAt("L");
  window->changeTCbtn()->click();
  EXPECT_EQ(relay.cutCommand().substr(0, 1), "L");
  expectShownLost();
  if (window) window->close();
  expectConnectWorksAgain();
}

#endif

}  // namespace
}  // namespace pivora
