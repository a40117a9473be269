// The connect sequence end to end: the real serial link on the pseudo-terminal
// that the simulator program serves, from the port list to a ready device, in
// real time.
#include <gtest/gtest.h>

#include "app/clock.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "device/com.h"
#include "device/connect.h"
#include "device/master.h"
#include "device/portlist.h"
#include "device/sensor.h"
#include "support/devicedoubles.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"

#include "e2e_support.h"

namespace pivora {
namespace {

#ifdef PIVORA_DEVICESIM_EXE
TEST(ConnectEndToEnd, PortListThenConnectToReadyOnAPseudoTerminal) {
  e2e::Simulator sim;
  ASSERT_TRUE(sim.started());
  const std::string path = sim.port();
  ASSERT_FALSE(path.empty());

  testsupport::GlobalsScope globals;
  SystemClock realTime;
  ScopedClock scopedClock(realTime);
  testsupport::RecordingUi ui;
  ScopedUiServices scopedUi(ui);
  testsupport::RecordingAlertScope alerts;
  cCom com;
  testsupport::RecordingControlPanel panel;
  panel.link = &com;
  cPrefs prefs;
  cData live;
  cMaster master;
  cSensor sensor;
  Globals::ControlWin = &panel;
  Globals::prefs = &prefs;
  Globals::LiveData = &live;
  Globals::master = &master;
  Globals::sensor = &sensor;

  // The simulator's terminal reaches the port list through PIVORA_EXTRA_PORTS.
  testsupport::ScopedEnv ports("PIVORA_EXTRA_PORTS", path);
  ConnectionListMenu list;
  prefs.pPortname = path;
  list.BuildMenu();
  ASSERT_EQ(list.selectedTag(), path);
  EXPECT_EQ(prefs.pPortname, path);

  Globals::initconnection(Globals::askFirst);
  EXPECT_EQ(panel.log.back(), "StartNewTrial");
  EXPECT_EQ(panel.only("sensor").back(), "sensor 2 Tolvek Ready");
  EXPECT_EQ(panel.master, Globals::good);
  EXPECT_FALSE(Globals::connectlockout);
  EXPECT_TRUE(ui.messages.empty());
  EXPECT_EQ(master.firmware, "Firmware 2.04");
  EXPECT_EQ(master.id, "PM2-0417");
  EXPECT_DOUBLE_EQ(master.sampleTime, 0.01);
  EXPECT_EQ(sensor.id, 4660);
  EXPECT_DOUBLE_EQ(sensor.LRMCal1, 0.05);
  EXPECT_EQ(sensor.LRMOffset, 0x07D0);

  master.powerOFF();
  EXPECT_FALSE(com.port().isOpen());
}
#endif

}  // namespace
}  // namespace pivora
