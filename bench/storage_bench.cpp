// Storing a trial on the sensor in real time, over a pseudo-terminal to the
// simulator program, as the end-to-end tests do it; the figures they leave to
// this bench:
//   Store_ProgressWindow: the program's share of one core while the progress
//     window is up and the sensor takes the body at 10 KB a second
//     (cpu_percent), and how long the window was up (window_s).
//   Store_LineLostMidBody: with the line cut half-way through the body, the
//     longest time the program served no events between the loss and its
//     message, less the time a busy machine kept the thread from a processor
//     (longest_hold_ms), and the time from the loss to the message
//     (loss_to_message_ms).
//   ZeroValues_SilentLine: Zero Values with the data paused on a line that
//     falls silent at its first read (a Bluetooth link out of range): the
//     longest time the program served no events from the click to the end of
//     the command, less the time a busy machine kept the thread from a
//     processor (longest_hold_ms), and the command's whole time (command_ms).
//   build/release/bench/pivora_bench --benchmark_filter='Store_|ZeroValues_'
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <vector>

#include "app/globals.h"
#include "device/connect.h"
#include "device/trialstorage.h"
#include "e2e/command_cut_relay.h"
#include "e2e/e2e_support.h"
#include "e2e/line_relay.h"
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

#ifdef PIVORA_DEVICESIM_EXE

namespace pivora {
namespace {

using namespace testsupport;
using namespace e2e;
using Clock = std::chrono::steady_clock;

void application() {
  static int argc = 1;
  static char name[] = "pivora_bench";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
  }
}

class NamePrompt : public TrialStoragePrompt {
 public:
  std::string askTrialName(const std::string&) override { return "Walk B     12/12/26"; }
};

// The real progress window with the processor and wall seconds it was up.
class TimedProgress : public TransferProgress {
 public:
  explicit TimedProgress(std::vector<std::pair<double, double>>& log) : log_(log) {
    cpu_ = processCpuSeconds();
    wall_.start();
  }
  ~TimedProgress() override {
    window_.reset();
    log_.emplace_back(processCpuSeconds() - cpu_, static_cast<double>(wall_.nsecsElapsed()) / 1e9);
  }
  void setCaption(const std::string& text) override { window_->setCaption(text); }
  void setValue(int percent) override { window_->setValue(percent); }
  bool cancelRequested() override { return window_->cancelRequested(); }

 private:
  std::vector<std::pair<double, double>>& log_;
  double cpu_;
  QElapsedTimer wall_;
  std::unique_ptr<TransferProgressWindow> window_ = std::make_unique<TransferProgressWindow>();
};

void BM_Store_ProgressWindow(benchmark::State& state) {
  application();
  for (auto _ : state) {
    TempFolder folder;
    Simulator simulator({"--store-rate", "10000"});
    if (simulator.port().empty()) return state.SkipWithError("the simulator printed no terminal path");
    RedirectedFolders folders(folder.path(), simulator.port());
    GlobalsScope globals;
    ScriptedUiScope ui;
    RecordingAlertScope alerts;
    NamePrompt prompt;
    ScopedTrialStoragePrompt scopedPrompt(prompt);
    std::vector<std::pair<double, double>> transfers;
    setTransferProgressFactory([&transfers] { return std::make_unique<TimedProgress>(transfers); });
    StartupObjects objects(simulator.port());
    cControlWin panel;
    Globals::ControlWin = &panel;
    panel.show();
    Globals::initconnection(Globals::noConfirm);
    const bool connected = panel.getMasterLink() == Globals::good && panel.getSensorLink() == Globals::good;
    // A slow connect (a busy machine) shows its own progress window: only
    // the store's is measured.
    transfers.clear();
    cData recorded;
    fillLongTrial(recorded, "BENCH");
    const std::string file = folder.file("walk.PVB");
    cWin* opened = recorded.SaveBinary5(file) ? openBinaryTrial(file) : nullptr;
    if (opened != nullptr) {
      cWin::storeHook = [](cWin& w) { StoreOnSP(w.trialData()); };
      opened->_FileStoreData_Action();
      cWin::storeHook = nullptr;
      discardTrialWindow(opened);
    }
    setTransferProgressFactory(nullptr);
    objects.master.powerOFF();
    Globals::ControlWin = nullptr;
    if (!connected) return state.SkipWithError("the connect to the simulator failed");
    if (transfers.size() != 1) return state.SkipWithError("the body did not go with one progress window");
    state.counters["cpu_percent"] = 100.0 * transfers[0].first / transfers[0].second;
    state.counters["window_s"] = transfers[0].second;
  }
}
BENCHMARK(BM_Store_ProgressWindow)->Iterations(1)->Unit(benchmark::kSecond);

// The milliseconds the calling thread has so far waited for a processor while
// ready to run (0 where the system does not say).
double waitedForProcessorMs() {
  std::ifstream in("/proc/thread-self/schedstat");
  double runNs = 0, waitNs = 0;
  return in >> runNs >> waitNs ? waitNs / 1e6 : 0.0;
}

double milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Message boxes with the moment each was shown.
class TimedUi : public ScriptedUiServices {
 public:
  void messageBox(const std::string& text) override {
    shownAt.push_back(Clock::now());
    ScriptedUiServices::messageBox(text);
  }
  std::vector<Clock::time_point> shownAt;
};

struct Beat {
  Clock::time_point at;
  double waitedMs;
};

void BM_Store_LineLostMidBody(benchmark::State& state) {
  application();
  for (auto _ : state) {
    TempFolder folder;
    // At the real unit's pace: the body's confirmation would take a minute.
    Simulator simulator({"--store-rate", "510"});
    if (simulator.port().empty()) return state.SkipWithError("the simulator printed no terminal path");
    LineRelay relay(simulator.port());
    if (relay.path().empty()) return state.SkipWithError("no relay terminal");
    RedirectedFolders folders(folder.path(), relay.path());
    GlobalsScope globals;
    TimedUi ui;
    ScopedUiServices scopedUi(ui);
    App pivora;
    RecordingAlertScope alerts;
    NamePrompt prompt;
    ScopedTrialStoragePrompt scopedPrompt(prompt);
    installTransferProgressWindow();
    StartupObjects objects(relay.path());
    cControlWin panel;
    Globals::ControlWin = &panel;
    panel.show();
    Globals::initconnection(Globals::noConfirm);
    const int streamsEnded = relay.streamsEnded();
    panel.pausebtn()->click();
    serveUntil([&] { return relay.streamsEnded() > streamsEnded; }, kGenerousMs);

    cData recorded;
    fillLongTrial(recorded, "LOSS");
    const std::string file = folder.file("walk.PVB");
    cWin* opened = recorded.SaveBinary5(file) ? openBinaryTrial(file) : nullptr;
    QAction* store = pivora.pivoraMenu()->action("FileStoreData");
    std::vector<Beat> ticks;
    bool ran = false;
    if (opened != nullptr && store != nullptr) {
      pivora.frame()->show();
      if (auto* sub = qobject_cast<QMdiSubWindow*>(opened->parentWidget())) pivora.mdiArea()->setActiveSubWindow(sub);
      QApplication::processEvents();
      pivora.menuDispatcher()->runPass();
      QTimer heartbeat;
      QObject::connect(&heartbeat, &QTimer::timeout,
                       [&] { ticks.push_back({Clock::now(), waitedForProcessorMs()}); });
      heartbeat.start(10);
      relay.cutMidBody();
      ran = store->isEnabled();
      if (ran) store->trigger();
      ticks.push_back({Clock::now(), waitedForProcessorMs()});
      heartbeat.stop();
      discardTrialWindow(opened);
    }
    setTransferProgressFactory(nullptr);
    Globals::ControlWin = nullptr;
    if (!ran || !relay.cut() || ui.shownAt.empty()) return state.SkipWithError("the store did not lose its line");

    auto first = std::find_if(ticks.begin(), ticks.end(), [&](const Beat& t) { return t.at > relay.cutAt(); });
    if (first != ticks.begin()) --first;  // the last heartbeat before the loss
    double longestHeld = 0;
    for (auto i = first; i != ticks.end() && std::next(i) != ticks.end(); ++i) {
      const auto& [at, waited] = *std::next(i);
      longestHeld = std::max(longestHeld, milliseconds(at - i->at) - (waited - i->waitedMs));
    }
    state.counters["longest_hold_ms"] = longestHeld;
    state.counters["loss_to_message_ms"] = milliseconds(ui.shownAt.back() - relay.cutAt());
  }
}
BENCHMARK(BM_Store_LineLostMidBody)->Iterations(1)->Unit(benchmark::kSecond);

void BM_ZeroValues_SilentLine(benchmark::State& state) {
  application();
  for (auto _ : state) {
    TempFolder folder;
    Simulator simulator;
    if (simulator.port().empty()) return state.SkipWithError("the simulator printed no terminal path");
    CommandCutRelay relay(simulator.port());
    if (relay.path().empty()) return state.SkipWithError("no relay terminal");
    RedirectedFolders folders(folder.path(), relay.path());
    GlobalsScope globals;
    TimedUi ui;
    ScopedUiServices scopedUi(ui);
    RecordingAlertScope alerts;
    installTransferProgressWindow();
    StartupObjects objects(relay.path());
    cControlWin panel;
    Globals::ControlWin = &panel;
    panel.show();
    Globals::initconnection(Globals::noConfirm);
    panel.pausebtn()->click();
    serveFor(300);
    std::vector<Beat> ticks;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ticks.push_back({Clock::now(), waitedForProcessorMs()}); });
    heartbeat.start(10);
    relay.silenceAt("S");
    ticks.push_back({Clock::now(), waitedForProcessorMs()});
    const Clock::time_point start = ticks.back().at;
    panel.zerobtn()->click();
    ticks.push_back({Clock::now(), waitedForProcessorMs()});
    heartbeat.stop();
    setTransferProgressFactory(nullptr);
    Globals::ControlWin = nullptr;
    if (!relay.silenced()) return state.SkipWithError("the reading never met the silent line");
    double longestHeld = 0;
    for (std::size_t i = 0; i + 1 < ticks.size(); ++i) {
      longestHeld = std::max(longestHeld, milliseconds(ticks[i + 1].at - ticks[i].at) -
                                              (ticks[i + 1].waitedMs - ticks[i].waitedMs));
    }
    state.counters["longest_hold_ms"] = longestHeld;
    state.counters["command_ms"] = milliseconds(ticks.back().at - start);
  }
}
BENCHMARK(BM_ZeroValues_SilentLine)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace pivora

#endif
