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
#include <fstream>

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

// The milliseconds the calling thread has so far spent waiting for a
// processor while ready to run (0 where the system does not say): time a
// busy machine took from it, not time the program spent.
double waitedForProcessorMs() {
  std::ifstream in("/proc/thread-self/schedstat");
  double runNs = 0, waitNs = 0;
  return in >> runNs >> waitNs ? waitNs / 1e6 : 0.0;
}

// The messages and alerts shown, for a failure's account.
std::string said(const std::vector<std::string>& messages, const std::vector<std::string>& alerts) {
  std::string text = "messages:";
  for (const auto& m : messages) text += " [" + m + "]";
  text += " alerts:";
  for (const auto& a : alerts) text += " [" + a + "]";
  return text;
}

// One turn of the event loop: when it came and how long the thread had
// waited for a processor by then.
struct Beat {
  Clock::time_point at;
  double waitedMs;
};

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
  std::vector<Beat> ticks;
  QTimer heartbeat;
  QObject::connect(&heartbeat, &QTimer::timeout, [&] { ticks.push_back({Clock::now(), waitedForProcessorMs()}); });
  heartbeat.start(10);

  relay.cutMidBody();
  store->trigger();
  const Beat returned{Clock::now(), waitedForProcessorMs()};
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
  const auto beatsToMessage = std::count_if(ticks.begin(), ticks.end(), [&](const Beat& t) {
    return t.at > relay.cutAt() && t.at < ui.shownAt.back();
  });
  EXPECT_LT(beatsToMessage, 100) << "heartbeats between the loss and the message";

  // Events were served from the loss to the message: between two heartbeats
  // there the program never held the thread for longer than a blink.  The
  // time the thread only waited for a processor is the machine's, not the
  // program's, and does not count.
  auto first = std::find_if(ticks.begin(), ticks.end(), [&](const Beat& t) { return t.at > relay.cutAt(); });
  if (first != ticks.begin()) --first;  // the last heartbeat before the loss
  std::vector<Beat> around(first, ticks.end());
  around.push_back(returned);
  double longestHeld = 0;
  for (std::size_t i = 1; i < around.size(); ++i) {
    const double waited = around[i].waitedMs - around[i - 1].waitedMs;
    longestHeld = std::max(longestHeld, milliseconds(around[i].at - around[i - 1].at) - waited);
  }
  std::printf("longest time the program served no events after the loss: %.1f ms\n", longestHeld);
  EXPECT_LT(longestHeld, 500.0);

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
