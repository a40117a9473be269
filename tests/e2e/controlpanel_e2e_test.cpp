// Connect and record against the simulated device executable on a real
// pseudo-terminal, in real time: the connect button, the connect dialog with
// the saved port preselected, the lights, and six steps of the simulated
// patient walking.
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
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

namespace pivora {
namespace {

namespace LS = LocalizationStrings;
using namespace testsupport;

#ifdef PIVORA_DEVICESIM_EXE

// Serves events until the condition holds or the time is up.
bool serveUntil(const std::function<bool()>& condition, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

class Simulator {
 public:
  Simulator() {
    process_.start(PIVORA_DEVICESIM_EXE, {});
    if (!process_.waitForStarted(20000)) return;
    // The terminal's path is the first whole line the simulator prints.
    QElapsedTimer timer;
    timer.start();
    while (!process_.canReadLine() && timer.elapsed() < 20000) process_.waitForReadyRead(100);
    if (process_.canReadLine()) port_ = QString::fromUtf8(process_.readLine()).trimmed().toStdString();
  }
  ~Simulator() {
    process_.kill();
    process_.waitForFinished(2000);
  }
  const std::string& port() const { return port_; }

 private:
  QProcess process_;
  std::string port_;
};

TEST(ControlPanelEndToEnd, ConnectThroughTheDialogAndRecordSixSteps) {
  Simulator simulator;
  ASSERT_FALSE(simulator.port().empty()) << "the simulator printed no terminal path";

  TempFolder folder;
  ScopedEnv documents("PIVORA_SHARED_DOCUMENTS", folder.path());
  ScopedEnv preferences("PIVORA_PREFERENCES", folder.path());
  ScopedEnv shared("PIVORA_SHARED_PREFERENCES", folder.path());
  ScopedEnv ports("PIVORA_EXTRA_PORTS", simulator.port());

  GlobalsScope globals;
  ScriptedUiScope ui;
  RecordingAlertScope alerts;

  // The start-up objects, in the application's order.
  cMaster master;
  cPrefs prefs;
  prefs.pPortname = simulator.port();  // saved by an earlier connection
  cSensor sensor;
  cData live;
  cStreamer streamer;
  ASSERT_EQ(streamPoller(), &streamer) << "the poller installs itself for the master unit";
  cFlasher flasher;
  Globals::master = &master;
  Globals::prefs = &prefs;
  Globals::sensor = &sensor;
  Globals::LiveData = &live;
  Globals::streamer = &streamer;
  Globals::flasher = &flasher;
  cControlWin panel;
  Globals::ControlWin = &panel;
  panel.show();

  // The user confirms the port the dialog offers.
  std::string offered;
  int dialogs = 0;
  QTimer confirm;
  QObject::connect(&confirm, &QTimer::timeout, [&] {
    if (auto* dialog = dynamic_cast<ConnectWin*>(QApplication::activeModalWidget())) {
      ++dialogs;
      offered = dialog->LiveConnectionPop()->selectedTag();
      dialog->PushButton1()->click();
    }
  });
  confirm.start(50);

  panel.connectbtn()->click();  // returns once connected and streaming
  confirm.stop();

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
