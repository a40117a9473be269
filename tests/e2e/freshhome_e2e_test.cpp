// A new account: its home is this test's own empty temporary folder, with
// none of the folders the program keeps its files in and no redirection of
// them, as a plain start leaves it.  A walk against the simulated device executable is processed
// into a trial window and stored on the sensor; the program makes the
// folders it writes into.
#include <QApplication>
#include <gtest/gtest.h>

#include <filesystem>

#include "app/filetypes.h"
#include "app/globals.h"
#include "device/master.h"
#include "device/trialstorage.h"
#include "platform/knownfolders.h"
#include "support/fifo_watchdog.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/special_files.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/control/controlwin.h"
#include "ui/trial/window/cwin.h"
#include "ui/trial/window/trialopeners.h"

#include "e2e_support.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using namespace testsupport;
using namespace e2e;

#ifdef PIVORA_DEVICESIM_EXE

class NamingPrompt : public TrialStoragePrompt {
 public:
  std::string askTrialName(const std::string&) override { return "First walk"; }
  StoredTrialChoice pickStoredTrial(const std::vector<StoredTrialRow>&) override { return {}; }
};

// Process Steps said "Error trying to create a walking Trial from Live
// Pivora data." and Store on the sensor "Error Saving to Tolvek": the
// transfer file's folder was never made.
TEST(FreshHomeEndToEnd, AWalkIsProcessedAndStoredOnAnAccountWithoutItsFolders) {
  TempFolder work;
  const std::string image = work.file("sensor-memory.bin");
  Simulator simulator({"--dump-memory", QString::fromStdString(image)});
  ASSERT_FALSE(simulator.port().empty()) << "the simulator printed no terminal path";

  TempFolder home;
  ScopedEnv homeEnv("HOME", home.path());
  ScopedUnsetEnv configHome("XDG_CONFIG_HOME"), dataHome("XDG_DATA_HOME"), documents("PIVORA_SHARED_DOCUMENTS"),
      preferences("PIVORA_PREFERENCES"), shared("PIVORA_SHARED_PREFERENCES");
  ScopedEnv ports("PIVORA_EXTRA_PORTS", simulator.port());
  const fs::path config = fs::path(home.path()) / ".config";
  ASSERT_EQ(platform::preferencesFolder(), config.string());
  ASSERT_FALSE(fs::exists(config));

  GlobalsScope globals;
  ScriptedUiScope ui;
  RecordingAlertScope alerts;
  NamingPrompt prompt;
  ScopedTrialStoragePrompt scopedPrompt(prompt);
  PivoraFiles::Initialize();

  StartupObjects objects(simulator.port());
  cData& live = objects.live;
  cControlWin panel;
  Globals::ControlWin = &panel;
  cWin* processed = nullptr;
  panel.processHook = [&] { processed = processLiveRecording(); };
  panel.frontTrialWindowHook = []() -> TrialWindow* {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = dynamic_cast<cWin*>(top); w && w->isVisible()) return w;
    return nullptr;
  };
  panel.show();

  connectThroughDialog(panel);
  ASSERT_TRUE(objects.master.isStreaming());
  ASSERT_TRUE(serveUntil([&] { return live.StanceComplete == 6; }, kGenerousMs))
      << "steps recorded: " << live.StanceComplete;
  clickAt(panel.pausebtn());
  clickAt(panel.processbtn());
  ASSERT_NE(processed, nullptr) << (alerts.messages().empty() ? "" : alerts.messages().back());
  EXPECT_EQ(processed->trialData().StanceComplete, 6);
  EXPECT_TRUE(fs::is_regular_file(config / "pivoraxfer.tmp"));

  // Stored on the sensor from the processed window.
  ui.events.clear();
  cWin::storeHook = [](cWin& w) { StoreOnSP(w.trialData()); };
  processed->_FileStoreData_Action();
  cWin::storeHook = nullptr;
  EXPECT_TRUE(ui.messages().empty()) << ui.messages().front();
  std::string memory;
  EXPECT_TRUE(serveUntil(
      [&] {
        memory = readFile(image);
        return memory.size() == 0x20000 && static_cast<unsigned char>(memory[79]) == 1;
      },
      kGenerousMs))
      << "the sensor's directory holds no stored trial";
  EXPECT_TRUE(alerts.messages().empty()) << alerts.messages().front();

  discardTrialWindow(processed);
  objects.master.powerOFF();
  Globals::ControlWin = nullptr;
}

#endif

#ifdef PIVORA_EXE

// A pipe in place of the preferences file (or of the OPIE settings) held
// the program at its start with nothing shown, waiting for a writer.  It
// starts with the defaults, says that it cannot read the preferences file,
// and leaves the pipe as it was.
TEST(NotAFileEndToEnd, APipeInPlaceOfThePreferencesNeverHoldsTheStart) {
  ProgramHome home;
  ASSERT_TRUE(home.isValid());
  const std::string prefs = home.filePath("docs/Pivora Prefs").toStdString();
  const std::string opie = home.filePath("prefs/Pivora OPIE Prefs").toStdString();
  ASSERT_TRUE(makeFifo(prefs));
  ASSERT_TRUE(makeFifo(opie));
  ProgramRun run;
  bool waited = false;
  {
    FifoWatchdog watchdog({prefs, opie});
    run = runProgram(home.environment("1"));
    waited = watchdog.fired();
  }
  EXPECT_FALSE(waited) << "the program waited on a pipe";
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  EXPECT_TRUE(run.out.contains("frame: Pivora\n")) << run.out.toStdString();
  EXPECT_TRUE(run.err.contains(QString::fromStdString("message: Unable to read the preferences file " + prefs)))
      << run.err.toStdString();
  EXPECT_TRUE(fs::is_fifo(prefs));
  EXPECT_TRUE(fs::is_fifo(opie));
}

#endif

}  // namespace
}  // namespace pivora
