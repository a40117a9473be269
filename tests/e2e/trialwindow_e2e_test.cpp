// The main road in real time against the simulated device executable: a
// recording of six steps processed into a trial window, saved from it, and
// the saved file opened again.
#include <QApplication>
#include <QPushButton>
#include <gtest/gtest.h>

#include "app/alerts.h"
#include "app/filetypes.h"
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
#include "ui/control/connectdialog.h"
#include "ui/control/controlwin.h"
#include "ui/control/panelindicator.h"
#include "ui/trial/window/cwin.h"
#include "ui/trial/window/trialopeners.h"

#include "e2e_support.h"

namespace pivora {
namespace {

namespace LS = LocalizationStrings;
using namespace testsupport;
using namespace e2e;

#ifdef PIVORA_DEVICESIM_EXE

// Compiled only when the build names the simulator executable, this test carries one recording
// from the connect dialog through processing, saving and reopening, asserting each stage before
// the next relies on it.
TEST(TrialWindowEndToEnd, ProcessSaveAndReopen) {
  Simulator simulator;
  ASSERT_FALSE(simulator.port().empty()) << "the simulator printed no terminal path";

  TempFolder folder;
  // The redirected folders are declared before the globals and UI scopes, so those scopes are
  // destroyed first, as C++ ends locals in reverse order.
  RedirectedFolders folders(folder.path(), simulator.port());

  GlobalsScope globals;
  ScriptedUiScope ui;
  RecordingAlertScope alerts;
  PivoraFiles::Initialize();

  StartupObjects objects(simulator.port());
  objects.prefs.pUnits = Globals::metric;
  cMaster& master = objects.master;
  cData& live = objects.live;
  cControlWin panel;
  Globals::ControlWin = &panel;
  cWin* processed = nullptr;
  // The hook keeps the window that processing makes; it stays null if processing made none, and
  // the assertion after the Process click then shows the last alert.
  panel.processHook = [&] { processed = processLiveRecording(); };
  // Without the frame, the processed window is the one in front.
  panel.frontTrialWindowHook = []() -> TrialWindow* {
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* w = dynamic_cast<cWin*>(top); w && w->isVisible()) return w;
    return nullptr;
  };
  panel.show();

  connectThroughDialog(panel);
  ASSERT_TRUE(master.isStreaming());

  // Six steps are waited for in real time at the simulator's pace; kGenerousMs bounds the wait, so
  // a stalled stream fails rather than hangs.
  ASSERT_TRUE(serveUntil([&] { return live.StanceComplete == 6; }, kGenerousMs))
      << "steps recorded: " << live.StanceComplete;
  // Pausing before Process keeps new samples out of the trial being taken; afterwards the live
  // step count reads 0, as recording starts over.
  panel.pausebtn()->click();
  panel.processbtn()->click();
  ASSERT_NE(processed, nullptr) << (alerts.messages().empty() ? "" : alerts.messages().back());
  EXPECT_EQ(processed->windowTitle().toStdString(), "Unsaved -0");
  EXPECT_EQ(panel.filefld()->text().toStdString(), "File: Unsaved -0");
  EXPECT_TRUE(panel.Saveasbtn()->isEnabled());
  EXPECT_TRUE(panel.analyzebtn()->isEnabled());
  EXPECT_EQ(live.StanceComplete, 0) << "step recording starts over";
  const cData& trial = processed->trialData();
  ASSERT_EQ(trial.StanceComplete, 6);
  // Seven rows for six steps; the expected marks are true only at positions 2 to 5 of the seven.
  EXPECT_EQ(processed->steplist()->rowCount(), 7);
  EXPECT_EQ(processed->stepMarks(), (std::vector<bool>{false, false, true, true, true, true, false}));
  ASSERT_TRUE(serveUntil([&] { return processed->isVisible(); }, kGenerousMs));

  // Save from the panel's button, then open the file again.
  const std::string saved = folder.file("walk.PVB");
  // The scripted UI answers the save dialog with this path, so no real dialog opens; the title
  // then becomes "walk", without folder or extension.
  ui.saveAnswers = {saved};
  panel.Saveasbtn()->click();
  EXPECT_EQ(processed->windowTitle().toStdString(), "walk");
  EXPECT_EQ(panel.filefld()->text().toStdString(), "File: walk");
  cWin* reopened = openBinaryTrial(saved);
  ASSERT_NE(reopened, nullptr);
  const cData& back = reopened->trialData();
  EXPECT_EQ(back.StanceComplete, 6);
  // Steps run from 1 to 6; sample 10 of each step's AP data is a spot check beside the step's
  // index.
  for (std::size_t s = 1; s <= 6; ++s) {
    EXPECT_EQ(back.dataIndex[s], trial.dataIndex[s]) << s;
    EXPECT_EQ(back.APstepdata[s][10], trial.APstepdata[s][10]) << s;
  }
  EXPECT_EQ(reopened->DateFld()->text(), processed->DateFld()->text());
  EXPECT_EQ(alerts.messages(), std::vector<std::string>{});

  discardTrialWindow(reopened);
  // Windows go before the master powers off, and the global panel pointer is cleared last because
  // the panel is a local about to be destroyed.
  discardTrialWindow(processed);
  master.powerOFF();
  Globals::ControlWin = nullptr;
}

#endif

}  // namespace
}  // namespace pivora
