// The connect sequence end to end: the real serial link on the pseudo-terminal
// that the simulator program serves, from the port list to a ready device, in
// real time.
#include <QProcess>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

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
#include "trial/cdata.h"

namespace pivora {
namespace {

#ifdef PIVORA_DEVICESIM_EXE
TEST(ConnectEndToEnd, PortListThenConnectToReadyOnAPseudoTerminal) {
  QProcess sim;
  sim.start(PIVORA_DEVICESIM_EXE, {});
  ASSERT_TRUE(sim.waitForStarted(20000));
  // The terminal's path is the first whole line the simulator prints.
  std::string path;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!sim.canReadLine() && std::chrono::steady_clock::now() < until) sim.waitForReadyRead(100);
  if (sim.canReadLine()) path = sim.readLine().trimmed().toStdString();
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
  ::setenv("PIVORA_EXTRA_PORTS", path.c_str(), 1);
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
  ::unsetenv("PIVORA_EXTRA_PORTS");
  sim.closeWriteChannel();
  sim.kill();
  sim.waitForFinished(5000);
}
#endif

}  // namespace
}  // namespace pivora
