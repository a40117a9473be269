// Trial windows in the frame: the new-window command, File > Open, the front
// window's Close, and the frame's list of trial windows.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/filetypes.h"
#include "app/globals.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/app/app.h"
#include "ui/app/menudispatch.h"
#include "ui/app/windowmenu.h"
#include "ui/common/resources.h"
#include "ui/trial/window/cwin.h"

namespace pivora {
namespace {

using testsupport::ScopedEnv;
using testsupport::TempFolder;

// Members are built in order: the temporary folder, then the environment pointing documents,
// preferences and runtime at it, then globals and scripted answers, and only then App. They are
// destroyed in reverse, so App goes before the environment is restored.
class TrialWindowsInTheFrame : public ::testing::Test {
 protected:
  TempFolder folder_;
  ScopedEnv docs_{"PIVORA_SHARED_DOCUMENTS", folder_.path()};
  ScopedEnv prefs_{"PIVORA_PREFERENCES", folder_.path()};
  ScopedEnv shared_{"PIVORA_SHARED_PREFERENCES", folder_.path()};
  ScopedEnv run_{"XDG_RUNTIME_DIR", folder_.path()};
  testsupport::GlobalsScope globals_;
  testsupport::ScriptedUiScope ui_;
  App pivora;
  testsupport::RecordingAlertScope alerts_;

  // Runs a menu command by its item name through the app's own dispatcher, as a menu click would.
  void choose(const char* item) { pivora.menuDispatcher()->dispatch(item); }
};

TEST_F(TrialWindowsInTheFrame, NewWindowOpenAndClose) {
  pivora.frame()->resize(1200, 900);
  pivora.frame()->show();
  ASSERT_TRUE(pivora._FileNewConnection_Action());
  auto* empty = dynamic_cast<cWin*>(Globals::PivoraWin);
  ASSERT_NE(empty, nullptr);
  QMdiSubWindow* sub = empty->subWindow();
  ASSERT_NE(sub, nullptr);
  EXPECT_TRUE(hasDocumentFrame(sub));
  EXPECT_TRUE(sub->isVisible());
  EXPECT_EQ(sub->windowTitle().toStdString(), "Untitled Pivora Data");
  // The empty window's top edge lies 32 pixels down the MDI viewport.
  EXPECT_EQ(sub->mapTo(pivora.mdiArea()->viewport(), empty->pos()).y(), 32);

  cData d;
  d.StanceComplete = 0;
  const std::string file = folder_.file("walk.PVB");
  // A trial with no steps, saved as a binary file, is enough for File > Open. openAnswers then
  // supplies its path as the open dialog's answer.
  ASSERT_TRUE(d.SaveBinary5(file));
  ui_.openAnswers = {file};
  choose("FileOpenRecord");
  const std::vector<cWin*> windows = openTrialWindows();
  ASSERT_EQ(windows.size(), 2u);
  EXPECT_EQ(windows.front()->windowTitle().toStdString(), "walk.PVB");
  // The window just opened is first in openTrialWindows and is also the front trial window.
  EXPECT_EQ(Globals::frontTrialWindow(), windows.front());
  if (const char* out = std::getenv("PIVORA_SCREENSHOTS"); out && *out) {
    ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
    QCoreApplication::processEvents();
    pivora.frame()->grab().save(QString(out) + "/trialwin-in-frame.png");
  }

  // Close Window closes the front one; the empty window's global goes with it.
  choose("FileClose");
  QCoreApplication::processEvents();
  ASSERT_EQ(openTrialWindows().size(), 1u);
  EXPECT_EQ(openTrialWindows().front(), empty);
  pivora.mdiArea()->setActiveSubWindow(sub);
  // The empty window is made active and then closes itself through its own command. After that no
  // trial window is left and PivoraWin is null.
  empty->_fileclose_Action();
  QCoreApplication::processEvents();
  EXPECT_TRUE(openTrialWindows().empty());
  EXPECT_EQ(Globals::PivoraWin, nullptr);
}

}  // namespace
}  // namespace pivora
