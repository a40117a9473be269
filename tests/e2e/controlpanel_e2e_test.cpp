// Connect and record against the simulated device executable on a real
// pseudo-terminal, in real time: the connect button, the connect dialog with
// the saved port preselected, the lights, and six steps of the simulated
// patient walking.
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/alerts.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "device/master.h"
#include "device/sensor.h"
#include "device/streamer.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/common/connectionlistpopup.h"
#include "ui/control/connectdialog.h"
#include "ui/control/controlwin.h"
#include "ui/control/panelindicator.h"

#include "e2e_support.h"

namespace pivora {
namespace {

namespace LS = LocalizationStrings;
using namespace testsupport;
using namespace e2e;

#ifdef PIVORA_DEVICESIM_EXE

TEST(ControlPanelEndToEnd, ConnectThroughTheDialogAndRecordSixSteps) {
  Simulator simulator;
  ASSERT_FALSE(simulator.port().empty()) << "the simulator printed no terminal path";

  TempFolder folder;
  RedirectedFolders folders(folder.path(), simulator.port());

  GlobalsScope globals;
  ScriptedUiScope ui;
  RecordingAlertScope alerts;

  // The start-up objects, in the application's order, with the port saved by
  // an earlier connection.
  StartupObjects objects(simulator.port());
  cMaster& master = objects.master;
  cData& live = objects.live;
  ASSERT_EQ(streamPoller(), &objects.streamer) << "the poller installs itself for the master unit";
  cControlWin panel;
  Globals::ControlWin = &panel;
  panel.show();

  // The user confirms the port the dialog offers.
  std::string offered;
  int dialogs = 0;
  // Returns once connected and streaming.
  connectThroughDialog(panel, [&](ConnectWin& dialog) {
    ++dialogs;
    offered = dialog.LiveConnectionPop()->selectedTag();
  });

  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(offered, simulator.port()) << "the dialog offers the port saved by the earlier connection";
  for (const auto& m : ui.messages()) EXPECT_NE(m, LS::noPrevBluetoothStr()) << "a saved port needs no notice";
  EXPECT_EQ(alerts.messages(), std::vector<std::string>{});
  EXPECT_EQ(panel.getMasterLink(), Globals::good);
  EXPECT_EQ(panel.getSensorLink(), Globals::good);
  EXPECT_EQ(panel.StatusMaster()->text().toStdString(), LS::BTConnectedStr());
  EXPECT_EQ(panel.statuspyramid()->text().toStdString(), LS::SPActiveStr());
  EXPECT_EQ(panel.masterindicator()->oncolor, panelindicator::green);
  EXPECT_EQ(panel.sensorindicator()->oncolor, panelindicator::green);
  EXPECT_EQ(panel.BTINDICATOR()->picture(), "BLUETOOTH20");
  EXPECT_FALSE(panel.connectbtn()->isEnabled());
  EXPECT_TRUE(panel.zerobtn()->isEnabled());
  EXPECT_TRUE(panel.playbtn()->isChecked());
  EXPECT_TRUE(master.isStreaming());
  EXPECT_EQ(Globals::datamode, Globals::stepRecording);
  EXPECT_GT(master.getBatteryLevel(), 0.0);

  // The simulated patient walks: the data light turns green with the count,
  // Process enables at the fourth step and the sixth ends recording.
  bool processAtFour = false;
  ASSERT_TRUE(serveUntil(
      [&] {
        if (live.StanceComplete >= 4 && live.StanceComplete < 6 && panel.processbtn()->isEnabled()) {
          processAtFour = true;
        }
        return Globals::datamode == Globals::live;
      },
      90000))
      << "steps recorded: " << live.StanceComplete << ", packets " << live.packets << ", status "
      << panel.statusdata()->text().toStdString();
  EXPECT_TRUE(processAtFour);
  EXPECT_EQ(live.StanceComplete, 6);
  EXPECT_EQ(panel.statusdata()->text().toStdString(), LS::usablestr() + " = 6");
  EXPECT_TRUE(panel.processbtn()->isEnabled());
  EXPECT_EQ(ui.count("sound") > 0 ? ui.texts("sound").back() : "", "chimes");
  int chimes = 0;
  for (const auto& s : ui.texts("sound")) chimes += s == "chimes";
  EXPECT_EQ(chimes, 1);
  EXPECT_EQ(panel.dataindicator()->oncolor, panelindicator::green);

  // Pausing stops the stream and keeps the recording.
  panel.pausebtn()->click();
  EXPECT_FALSE(master.isStreaming());
  EXPECT_EQ(panel.statusdata()->text().toStdString(), LS::DataPausedStr());
  EXPECT_EQ(live.StanceComplete, 6);
  EXPECT_TRUE(panel.pausebtn()->isChecked());

  master.powerOFF();
  EXPECT_EQ(panel.getMasterLink(), Globals::off);
  EXPECT_TRUE(panel.connectbtn()->isEnabled());
  Globals::ControlWin = nullptr;
}

#endif

}  // namespace
}  // namespace pivora
