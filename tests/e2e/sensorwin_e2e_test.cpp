// The sensor properties window against the simulator program on a real
// pseudo-terminal, in real time: connect, open the window with the calibration
// controls, read the properties, write the calibration, and find exactly the
// expected bytes in the memory image the simulator dumps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include "app/globals.h"
#include "app/prefs.h"
#include "device/master.h"
#include "device/sensor.h"
#include "device/streamer.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/control/connectdialog.h"
#include "ui/control/controlwin.h"
#include "ui/diagnostics/sensorwin.h"

#include "e2e_support.h"

namespace pivora {
namespace {

using namespace testsupport;
using namespace e2e;

#ifdef PIVORA_DEVICESIM_EXE

TEST(SensorWindowEndToEnd, ReadPropertiesThenWriteTheCalibrationIntoTheSensorMemory) {
  TempFolder folder;
  const QString dump = QString::fromStdString(folder.path()) + "/memory.bin";
  Simulator simulator({"--dump-memory", dump});
  const std::string& port = simulator.port();
  ASSERT_FALSE(port.empty()) << "the simulator printed no terminal path";
  ASSERT_TRUE(serveUntil([&] { return readImage(dump).size() == 0x20000; }, kGenerousMs));
  const QByteArray start = readImage(dump);

  RedirectedFolders folders(folder.path(), port);
  GlobalsScope globals;
  ScriptedUiScope ui;
  RecordingAlertScope alerts;
  StartupObjects objects(port);
  objects.prefs.pUnits = Globals::metric;
  cMaster& master = objects.master;
  cControlWin panel;
  Globals::ControlWin = &panel;
  panel.show();

  connectThroughDialog(panel);
  ASSERT_EQ(panel.getSensorLink(), Globals::good);

  // Opened with Ctrl+Shift: the calibration controls, and the opening reading.
  ui.keys = {true, true, false};
  QPointer<sensorWin> window = showSensorPropertiesWindow();
  EXPECT_FALSE(master.isStreaming());
  ASSERT_TRUE(window->changeTCbtn()->isVisible());
  EXPECT_EQ(window->field("TempRaw")->text().toStdString(), "25.000");

  ASSERT_TRUE(serveUntil([&] { return !window->lockedOut(); }, kGenerousMs));
  window->readoffbtn()->click();
  EXPECT_EQ(window->field("serialnum")->text().toStdString(), "04660");
  EXPECT_EQ(window->field("lrfldA")->text().toStdString(), "+.0500");

  ASSERT_TRUE(serveUntil([&] { return !window->lockedOut(); }, kGenerousMs));
  window->field("lrfldA")->setText("+1.2345");
  window->field("apfldA")->setText("0,06");
  window->field("axfldA")->setText(".16");
  window->field("skewfld")->setText("-0.001");
  window->changeTCbtn()->click();
  EXPECT_EQ(window->field("lrfldA")->text().toStdString(), "+1.2345");  // read back after the write
  EXPECT_EQ(window->field("apfldA")->text().toStdString(), "+.0600");

  QByteArray expected = start;
  expected.replace(20, 7, "+1.2345");
  expected.replace(30, 7, "+0.0600");
  expected.replace(40, 7, "+0.1600");
  expected.replace(50, 7, "-0.0010");
  expected[10] = 0x7B;
  expected[8] = 25;  // the simulator's 25 degrees
  expected[9] = 0;
  const bool matched = serveUntil([&] { return readImage(dump) == expected; }, kGenerousMs);
  if (!matched) {
    const QByteArray found = readImage(dump);
    for (int i = 0; i < std::min(found.size(), expected.size()); ++i) {
      if (found[i] != expected[i]) {
        ADD_FAILURE() << "byte " << i << " is " << int(found[i]) << ", not " << int(expected[i]);
      }
    }
  }
  ASSERT_TRUE(matched);
  // Only the connect dialog's own box; no write failed.
  EXPECT_EQ(ui.messages(), std::vector<std::string>{"Preferences updated."});
  EXPECT_TRUE(alerts.messages().empty());

  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(window.isNull());
  master.powerOFF();
  Globals::ControlWin = nullptr;
}

#endif

}  // namespace
}  // namespace pivora
