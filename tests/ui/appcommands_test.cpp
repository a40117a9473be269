// The application's menu commands through the real menu bar of the frame.
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/menutable.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/screenshots.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/app/app.h"
#include "ui/app/menubar.h"
#include "ui/app/menudispatch.h"
#include "ui/app/pagesetup.h"
#include "ui/app/splashwin.h"
#include "ui/app/windowmenu.h"

namespace pivora {
namespace {

using testsupport::ScopedEnv;
using testsupport::TempFolder;

// App is built after the environment and globals scopes, since members are built in declaration
// order. choose sends a command name through the same dispatcher the menu bar uses, and
// openAboutWindows counts visible Splash top-level windows.
class AppCommands : public ::testing::Test {
 protected:
  TempFolder folder_;
  ScopedEnv docs_{"PIVORA_SHARED_DOCUMENTS", folder_.path()};
  ScopedEnv prefs_{"PIVORA_PREFERENCES", folder_.path()};
  ScopedEnv shared_{"PIVORA_SHARED_PREFERENCES", folder_.path()};
  ScopedEnv run_{"XDG_RUNTIME_DIR", folder_.path()};
  testsupport::GlobalsScope globals_;
  testsupport::ScriptedUiScope ui_;
  App pivora;
  testsupport::RecordingAlertScope alerts_;  // after the application's own view

  void choose(const char* item) { pivora.menuDispatcher()->dispatch(item); }
  int openAboutWindows() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<Splash*>(w) && w->isVisible()) ++n;
    return n;
  }
};

// Exactly twenty handlers, bound in the order of applicationHandlerNames.
TEST_F(AppCommands, TheBarIsInstalledAndTheTwentyHandlersAreBoundInOrder) {
  EXPECT_EQ(pivora.frame()->menuBar(), pivora.pivoraMenu());
  EXPECT_EQ(Globals::menubar, pivora.pivoraMenu());
  const auto& entries = pivora.menuDispatcher()->applicationHandlers().entries();
  ASSERT_EQ(entries.size(), 20u);
  for (std::size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].first, applicationHandlerNames()[i]);
}

// Both links are recorded as "url" events, the mail address with "mailto:" put in front.
TEST_F(AppCommands, WebAndMailLinksGoToTheSystem) {
  choose("helpwebsite");
  choose("EmailHelp");
  EXPECT_EQ(ui_.texts("url"), (std::vector<std::string>{App::kWebSite, std::string("mailto:") + App::kSupportMail}));
}

TEST_F(AppCommands, AboutOpensOneMoreWindowEachTime) {
  const int before = openAboutWindows();
  // Two spellings that differ only in case each open another About window; the windows are closed
  // and deleted afterwards.
  choose("HelpAboutPivora");
  choose("helpaboutpivora");
  EXPECT_EQ(openAboutWindows(), before + 2);
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<Splash*>(w)) w->close();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(AppCommands, TileWindowsArrangesTheDocumentWindows) {
  pivora.frame()->resize(1100, 800);
  pivora.frame()->show();
  QMdiSubWindow* a = pivora.mdiArea()->addSubWindow(new QWidget);
  QMdiSubWindow* b = pivora.mdiArea()->addSubWindow(new QWidget);
  for (QMdiSubWindow* w : {a, b}) {
    markDocumentWindow(w);
    w->show();
  }
  // After tiling, both document windows' contents sit at y 32 in the viewport, at different x
  // positions and with equal widths.
  choose("WindowTileWindows");
  EXPECT_EQ(a->widget()->mapTo(pivora.mdiArea()->viewport(), QPoint(0, 0)).y(), 32);
  EXPECT_EQ(b->widget()->mapTo(pivora.mdiArea()->viewport(), QPoint(0, 0)).y(), 32);
  EXPECT_NE(a->x(), b->x());
  EXPECT_EQ(a->widget()->width(), b->widget()->width());
  // The frame as the program shows it, for a person to look at.
  pivora.menuDispatcher()->runPass();
  EXPECT_TRUE(testsupport::saveScreenshot(pivora.frame(), "app_frame.png"));
  EXPECT_EQ(testsupport::layoutProblems(pivora.frame()), "");
}

TEST_F(AppCommands, PageSetupKeepsTheAcceptedSettingsForTheNextDialog) {
  PrintModule::PrintSettings.clear();
  std::vector<QPageLayout::Orientation> seen;
  bool accept = true;
  // The dialog stub records the orientation it is handed. It sets landscape on the first call and
  // portrait later, and returns the current accept flag.
  PrintModule::pageSetupDialog = [&](QPrinter& printer) {
    seen.push_back(printer.pageLayout().orientation());
    printer.setPageOrientation(seen.size() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    return accept;
  };
  choose("FilePageSetup");
  const std::string stored = PrintModule::PrintSettings;
  EXPECT_FALSE(stored.empty());
  // The dialog is cancelled after changing the printer: the stored settings
  // stay, and the next dialog starts from them.
  accept = false;
  choose("FilePageSetup");
  EXPECT_EQ(PrintModule::PrintSettings, stored);
  // The third dialog must start in landscape: the portrait set in the cancelled dialog must not
  // have been stored.
  choose("FilePageSetup");
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], QPageLayout::Landscape);
  EXPECT_EQ(seen[2], QPageLayout::Landscape);
  PrintModule::pageSetupDialog = nullptr;
  PrintModule::PrintSettings.clear();

  QPrinter printer;
  // Each of these strings must be rejected: empty text, a non-numeric field, a 7 in the second
  // field, five fields instead of six, a negative field, and a trailing "e".
  for (const char* bad : {"", "x;0;1;1;1;1", "0;7;1;1;1;1", "0;0;1;1;1", "0;0;-1;1;1;1", "0;0;1;1;1;1e"})
    EXPECT_FALSE(PrintModule::applySettingsText(printer, bad)) << bad;
}

TEST_F(AppCommands, ConnectDoesNothingWhileAnAttemptRuns) {
  // While connectlockout is set, the connect command records no UI event and leaves the flag set.
  Globals::connectlockout = true;
  choose("PivoraConnect");
  EXPECT_TRUE(ui_.events.empty());
  EXPECT_TRUE(Globals::connectlockout);
}

TEST_F(AppCommands, AFailingCommandIsReportedAndTheNextOneRuns) {
  // A handler that throws MissingObject is reported as "Error: Object not defined.", and the
  // command after it still runs.
  pivora.menuDispatcher()->applicationHandlers().add("Failing", []() -> bool { throw MissingObject(); });
  pivora.menuDispatcher()->dispatch("Failing");
  ASSERT_EQ(alerts_.shown.size(), 1u);
  EXPECT_EQ(alerts_.shown[0].message, "Error: Object not defined.");
  choose("helpwebsite");
  EXPECT_EQ(ui_.count("url"), 1);
}

TEST_F(AppCommands, ExitAsksTheProgramToEnd) {
  // The quit action returns false and marks the program as asked to end.
  EXPECT_FALSE(pivora._FileQuit_Action());
  EXPECT_TRUE(pivora.quitRequested());
}

}  // namespace
}  // namespace pivora
