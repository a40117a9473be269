// Storing an opened trial on the simulated sensor and fetching it back, over
// a real pseudo-terminal in real time, with the progress window up; the
// simulator's memory image (--dump-memory) shows what the sensor holds.
#include <QApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <deque>

#include "app/globals.h"
#include "app/prefs.h"
#include "device/connect.h"
#include "device/master.h"
#include "device/sensor.h"
#include "device/streamer.h"
#include "device/trialstorage.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/app/retrievedata.h"
#include "ui/control/controlwin.h"
#include "ui/control/transferprogresswin.h"
#include "ui/trial/window/cwin.h"
#include "ui/trial/window/trialopeners.h"

#include "e2e_support.h"

namespace pivora {
namespace {

using namespace testsupport;
using namespace e2e;

#ifdef PIVORA_DEVICESIM_EXE

class Prompt : public TrialStoragePrompt {
 public:
  std::string askTrialName(const std::string&) override { return "Walk A     12/12/26"; }
  StoredTrialChoice pickStoredTrial(const std::vector<StoredTrialRow>& shown) override {
    rows = shown;
    return {StoredTrialChoice::read, 0};
  }
  std::vector<StoredTrialRow> rows;
};

// The real progress window, timed from its opening to its closing: how long
// the transfer kept it up.  (The program's processor share meanwhile is a
// figure of bench/storage_bench.cpp.)
class TimedProgress : public TransferProgress {
 public:
  explicit TimedProgress(std::vector<double>& log) : log_(log) { wall_.start(); }
  ~TimedProgress() override {
    window_.reset();
    log_.push_back(static_cast<double>(wall_.nsecsElapsed()) / 1e9);
  }
  void setCaption(const std::string& text) override { window_->setCaption(text); }
  void setValue(int percent) override { window_->setValue(percent); }
  bool cancelRequested() override { return window_->cancelRequested(); }

 private:
  std::vector<double>& log_;
  QElapsedTimer wall_;
  std::unique_ptr<TransferProgressWindow> window_ = std::make_unique<TransferProgressWindow>();
};

constexpr int kStoreBytesPerSecond = 10'000;

TEST(TrialStorageEndToEnd, StoreAnOpenedTrialAndFetchItBack) {
  TempFolder folder;
  const std::string image = folder.file("sensor-memory.bin");
  // The simulated sensor confirms a block write after storing it at 10 KB a second.
  Simulator simulator({"--dump-memory", QString::fromStdString(image), "--store-rate",
                       QString::number(kStoreBytesPerSecond)});
  ASSERT_FALSE(simulator.port().empty()) << "the simulator printed no terminal path";

  RedirectedFolders folders(folder.path(), simulator.port());
  GlobalsScope globals;
  ScriptedUiScope ui;
  RecordingAlertScope alerts;
  Prompt prompt;
  ScopedTrialStoragePrompt scopedPrompt(prompt);
  std::vector<double> transfers;  // seconds each progress window was up
  setTransferProgressFactory([&transfers] { return std::make_unique<TimedProgress>(transfers); });

  StartupObjects objects(simulator.port());
  cControlWin panel;
  Globals::ControlWin = &panel;
  panel.show();
  Globals::initconnection(Globals::noConfirm);
  ASSERT_EQ(panel.getMasterLink(), Globals::good);
  ASSERT_EQ(panel.getSensorLink(), Globals::good);
  // The connect may have shown its own progress; only the store's count here.
  transfers.clear();

  // A trial file opened into a window, then stored from that window.
  cData recorded;
  fillLongTrial(recorded, "E2E");
  const std::string file = folder.file("walk.PVB");
  ASSERT_TRUE(recorded.SaveBinary5(file));
  cWin* opened = openBinaryTrial(file);
  ASSERT_NE(opened, nullptr);
  cWin::storeHook = [](cWin& w) { StoreOnSP(w.trialData()); };
  opened->_FileStoreData_Action();
  cWin::storeHook = nullptr;
  ASSERT_EQ(transfers.size(), 1u) << "the body goes with the progress window, nothing else does";
  EXPECT_TRUE(ui.messages().empty()) << ui.messages().front();
  const std::string text = opened->trialData().CreateDataString();
  ASSERT_GT(text.size(), 35'000u);
  const double seconds = transfers[0];
  // The sensor confirms only once it has stored the body at its pace, timed
  // from the body's first byte; the window opens before that byte leaves and
  // closes on the confirmation.  A busy machine can only lengthen this.
  const double storingSeconds = static_cast<double>(text.size()) / kStoreBytesPerSecond;
  EXPECT_GE(seconds, storingSeconds - 0.001) << "the window closed before the sensor could have stored the body";

  // The sensor's memory image holds the text at 1000 and one directory entry.
  std::string memory;
  ASSERT_TRUE(serveUntil(
      [&] {
        memory = readFile(image);
        return memory.size() == 0x20000 && static_cast<unsigned char>(memory[79]) == 1;
      },
      kGenerousMs));
  EXPECT_EQ(memory.substr(1000, text.size()), text);
  EXPECT_EQ(memory.substr(80, 5), std::string("\x00\x03\xE8", 3) + static_cast<char>(text.size() >> 8) +
                                      static_cast<char>(text.size() & 255));

  // Fetched back into a new window under its stored name.
  cWin* fetched = retrieveTrialFromSensor();
  ASSERT_NE(fetched, nullptr);
  ASSERT_EQ(prompt.rows.size(), 1u);
  EXPECT_EQ(prompt.rows[0].name, "Walk A     12/12/26");
  EXPECT_EQ(fetched->windowTitle().toStdString(), "Walk A     12/12/26");
  EXPECT_EQ(fetched->trialData().StanceComplete, 6);
  EXPECT_EQ(fetched->trialData().CreateDataString(), text);
  EXPECT_TRUE(alerts.messages().empty());

  discardTrialWindow(fetched);
  discardTrialWindow(opened);
  setTransferProgressFactory(nullptr);
  objects.master.powerOFF();
  Globals::ControlWin = nullptr;
}

#endif

}  // namespace
}  // namespace pivora
