// "^ Null" in the sensor properties window against the simulator program on
// a real pseudo-terminal, with every temperature read answered garbled: the
// temperature compensation must fail with its message and leave the sensor's
// memory as it was, never store a temperature nobody measured.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "device/master.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/control/controlwin.h"
#include "ui/diagnostics/sensorwin.h"

#include "e2e_support.h"

namespace pivora {
namespace {

using namespace testsupport;
using namespace e2e;

#ifdef PIVORA_DEVICESIM_EXE

TEST(TemperatureCompensationEndToEnd, NullWithAGarbledTemperatureWritesNothing) {
  TempFolder folder;
  const QString dump = QString::fromStdString(folder.path()) + "/memory.bin";
  // 23.7 degrees, so that the 25 a failed read used to give would show.
  Simulator simulator({"--dump-memory", dump, "--temperature", "23.7", "--fault", "garble-temp"});
  const std::string& port = simulator.port();
  ASSERT_FALSE(port.empty()) << "the simulator printed no terminal path";
  ASSERT_TRUE(serveUntil([&] { return readImage(dump).size() == 0x20000; }, kGenerousMs));
  const QByteArray start = readImage(dump);

  RedirectedFolders folders(folder.path(), port);
  GlobalsScope globals;
  ScriptedUiScope ui;
  RecordingAlertScope alerts;
  StartupObjects objects(port);
  cControlWin panel;
  Globals::ControlWin = &panel;
  panel.show();
  connectThroughDialog(panel);
  ASSERT_EQ(panel.getSensorLink(), Globals::good);
  const double offsetBefore = objects.sensor.tempOffset;

  ui.keys = {true, true, false};  // Ctrl+Shift: the calibration controls
  QPointer<sensorWin> window = showSensorPropertiesWindow();
  ASSERT_TRUE(window->nulloffbtn()->isVisible());
  ASSERT_TRUE(serveUntil([&] { return !window->lockedOut(); }, kGenerousMs));
  const std::size_t alertsBefore = alerts.messages().size();
  clickAt(window->nulloffbtn());

  const std::vector<std::string> said = alerts.messages();
  EXPECT_EQ(std::vector<std::string>(said.begin() + static_cast<std::ptrdiff_t>(alertsBefore), said.end()),
            std::vector<std::string>{LocalizationStrings::errstr10()});
  EXPECT_EQ(objects.sensor.tempOffset, offsetBefore) << "the reference stays the one the sensor holds";
  // The simulator writes its image before it answers a write, so any write
  // of the command is in the image by now.
  const QByteArray after = readImage(dump);
  ASSERT_EQ(after.size(), start.size());
  EXPECT_EQ(int(static_cast<unsigned char>(after[8])), int(static_cast<unsigned char>(start[8])));
  EXPECT_EQ(int(static_cast<unsigned char>(after[9])), int(static_cast<unsigned char>(start[9])));
  EXPECT_TRUE(after == start) << "nothing in the sensor's memory changed";

  window->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  objects.master.powerOFF();
  Globals::ControlWin = nullptr;
}

#endif

}  // namespace
}  // namespace pivora
