// The line lost in the middle of storing a trial on the sensor: the program
// talks to the simulator program through a relay terminal that closes both
// ends once half the trial's body has passed, as a pulled adapter or a dropped
// Bluetooth link would.  Real time, the real serial port and the real
// progress window.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "device/com.h"
#include "device/connect.h"
#include "device/trialstorage.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/app/app.h"
#include "ui/app/menubar.h"
#include "ui/app/menudispatch.h"
#include "ui/control/controlwin.h"
#include "ui/control/transferprogresswin.h"
#include "ui/trial/window/cwin.h"
#include "ui/trial/window/trialopeners.h"

#include "e2e_support.h"
#include "line_relay.h"

namespace pivora {
namespace {

using namespace testsupport;
using namespace e2e;
using Clock = std::chrono::steady_clock;

#ifdef PIVORA_DEVICESIM_EXE

class NamePrompt : public TrialStoragePrompt {
 public:
  std::string askTrialName(const std::string&) override { return "Walk B     12/12/26"; }
};

// Message boxes with the moment each was shown.
class TimedUi : public ScriptedUiServices {
 public:
  void messageBox(const std::string& text) override {
    shownAt.push_back(Clock::now());
    ScriptedUiServices::messageBox(text);
  }
  std::vector<Clock::time_point> shownAt;
};

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// The messages and alerts shown, for a failure's account.
std::string said(const std::vector<std::string>& messages, const std::vector<std::string>& alerts) {
  std::string text = "messages:";
  for (const auto& m : messages) text += " [" + m + "]";
  text += " alerts:";
  for (const auto& a : alerts) text += " [" + a + "]";
  return text;
}

TEST(StoreLineLoss, TheLostLineEndsTheStoreAtOnceWithOneMessage) {
  TempFolder folder;
  const std::string image = folder.file("sensor-memory.bin");
  // A sensor that stores at the real unit's pace: the body's confirmation
  // would only come after more than a minute.
  Simulator simulator({"--dump-memory", QString::fromStdString(image), "--store-rate", "510"});
  ASSERT_FALSE(simulator.port().empty()) << "the simulator printed no terminal path";
  LineRelay relay(simulator.port());
  ASSERT_FALSE(relay.path().empty()) << "no relay terminal";

  RedirectedFolders folders(folder.path(), relay.path());
  GlobalsScope globals;
  TimedUi ui;
  ScopedUiServices scopedUi(ui);
  // The frame with its menu bar: the store is chosen from the menu.
  App pivora;
  RecordingAlertScope alerts;  // after the application's own view
  NamePrompt prompt;
  ScopedTrialStoragePrompt scopedPrompt(prompt);
  installTransferProgressWindow();

  StartupObjects objects(relay.path());
  cControlWin panel;
  Globals::ControlWin = &panel;
  panel.show();
  Globals::initconnection(Globals::noConfirm);
  ASSERT_EQ(panel.getMasterLink(), Globals::good) << said(ui.messages(), alerts.messages());
  ASSERT_EQ(panel.getSensorLink(), Globals::good) << said(ui.messages(), alerts.messages());

  // The data paused, and the stream's end through the relay before anything
  // else is asked: the program reads the sensor a fixed pause after stopping
  // the stream, and frames this extra hop held up past that pause would
  // garble the read on a busy machine.
  const int streamsEnded = relay.streamsEnded();
  panel.pausebtn()->click();
  ASSERT_TRUE(serveUntil([&] { return relay.streamsEnded() > streamsEnded; }, kGenerousMs));

  std::string before;
  ASSERT_TRUE(serveUntil(
      [&] {
        before = readFile(image);
        return before.size() == 0x20000;
      },
      kGenerousMs));

  cData recorded;
  fillLongTrial(recorded, "LOSS");
  const std::string file = folder.file("walk.PVB");
  ASSERT_TRUE(recorded.SaveBinary5(file));
  pivora.frame()->resize(1200, 800);
  pivora.frame()->show();
  cWin* opened = openBinaryTrial(file);
  ASSERT_NE(opened, nullptr);
  auto* sub = qobject_cast<QMdiSubWindow*>(opened->parentWidget());
  ASSERT_NE(sub, nullptr) << "the trial opens in the frame";
  pivora.mdiArea()->setActiveSubWindow(sub);
  QApplication::processEvents();
  pivora.menuDispatcher()->runPass();
  QAction* store = pivora.pivoraMenu()->action("FileStoreData");
  ASSERT_NE(store, nullptr);
  ASSERT_TRUE(store->isEnabled()) << "Store Trial is offered for a linked sensor";

  // The event loop's heartbeat: every tick shows that events were served.
  std::vector<Clock::time_point> ticks;
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] { ticks.push_back(Clock::now()); });
  heartbeat.start(10);

  relay.cutMidBody();
  store->trigger();
  heartbeat.stop();

  ASSERT_TRUE(relay.cut()) << "the body never reached its half; " << said(ui.messages(), alerts.messages());
  EXPECT_GT(relay.bodyLength(), 35'000);
  EXPECT_EQ(relay.bodyPassed(), relay.bodyLength() / 2);

  // One message, the command's; nobody cancelled and nothing timed out.
  ASSERT_FALSE(ui.shownAt.empty());
  const double lossToMessage = milliseconds(ui.shownAt.back() - relay.cutAt());
  std::printf("line lost after %lld of %lld body bytes; \"%s\" %.1f ms later\n",
              static_cast<long long>(relay.bodyPassed()), static_cast<long long>(relay.bodyLength()),
              ui.messages().back().c_str(), lossToMessage);
  EXPECT_EQ(ui.messages(), std::vector<std::string>{LocalizationStrings::CmdErrStr()});
  EXPECT_TRUE(alerts.messages().empty()) << alerts.messages().front();
  EXPECT_NE(panel.Bluetooth()->errorcode, PortError::timeout) << "the store ended on the loss, not on a time-out";
  EXPECT_NE(panel.Bluetooth()->errorcode, PortError::userCancelled);
  // At once: a few turns of the event loop, where the sensor's silence
  // time-out alone would take a thousand heartbeats.  A busy machine serves
  // fewer heartbeats in a given time, never more.
  const auto beatsToMessage = std::count_if(ticks.begin(), ticks.end(), [&](Clock::time_point t) {
    return t > relay.cutAt() && t < ui.shownAt.back();
  });
  EXPECT_LT(beatsToMessage, 100) << "heartbeats between the loss and the message";
  // (How long the program went without serving events after the loss is a
  // figure of bench/storage_bench.cpp, Store_LineLostMidBody.)

  // The lights show the link gone, as when the stream loses it, and the
  // store is no longer offered.
  EXPECT_EQ(panel.getMasterLink(), Globals::error);
  pivora.menuDispatcher()->runPass();
  EXPECT_FALSE(store->isEnabled());

  // Calibration, identity and the stored-trial directory are as before.
  const std::string after = readFile(image);
  ASSERT_EQ(after.size(), 0x20000u);
  EXPECT_EQ(after.substr(0, sensormap::kFirstTrial), before.substr(0, sensormap::kFirstTrial));

  discardTrialWindow(opened);
  setTransferProgressFactory(nullptr);
  Globals::ControlWin = nullptr;
}

#endif

}  // namespace
}  // namespace pivora
