// The application object's menu: its installation in the frame and the
// application's own menu commands.  The commands are thin: each puts the
// control panel into the state the command needs and hands over to the part
// of the program that does the work.
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/alerts.h"
#include "app/arrange.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/menubar.h"
#include "app/menutable.h"
#include "app/uiservices.h"
#include "app/windowlist.h"
#include "device/connect.h"
#include "device/master.h"
#include "trial/cdata.h"
#include "ui/app/app.h"
#include "ui/app/menubar.h"
#include "ui/app/menudispatch.h"
#include "ui/app/pagesetup.h"
#include "ui/app/splashwin.h"
#include "ui/app/windowmenu.h"
#include "ui/common/resources.h"
#include "ui/diagnostics/supportwin.h"
#include "ui/report/batchwin.h"
#include "ui/setup/prefwin.h"
#include "ui/trial/window/cwin.h"

namespace pivora {

namespace {

// The control panel's paused state: its buttons, the master's stream stopped
// and the data light's paused text.
void pause() {
  if (ControlPanel* panel = Globals::ControlWin) panel->PauseData();
}

// The control panel's first tab (which brings the live window forward).
void firstTab() {
  if (ControlPanel* panel = Globals::ControlWin) panel->setControlTab(0);
}

cMaster& master() {
  if (!Globals::master) throw MissingObject();
  return *Globals::master;
}

}  // namespace

void App::installMenus() {
  menu_ = new PivoraMenu(frame_.get());
  frame_->setMenuBar(menu_);
  windows_ = std::make_unique<MdiWindowStack>(mdi_);
  menu_->setWindowEntryTarget(windows_.get());
  Globals::menubar = menu_;
  Globals::windowStack = windows_.get();
  dispatcher_ = new MenuDispatcher(menu_, windows_.get(), this);
  dispatcher_->followFrontWindow(mdi_);
  _ApplicationAddMenuHandlers();
  splashHook = [this] {
    Splash splash(tolveklogo(), PivoraAKSplash(), frame_.get());
    splash.exec();
  };
  dispatcher_->schedulePass();
}

void App::uninstallMenus() {
  if (Globals::menubar == menu_) Globals::menubar = nullptr;
  if (Globals::windowStack == windows_.get()) Globals::windowStack = nullptr;
  delete dispatcher_;
  dispatcher_ = nullptr;
}

void App::_ApplicationAddMenuHandlers() {
  MenuHandlerTable& table = dispatcher_->applicationHandlers();
  const std::pair<const char*, bool (App::*)()> handlers[] = {
      {"PivoraConnect", &App::_PivoraConnect_Action},
      {"PivoraReset", &App::_PivoraReset_Action},
      {"PivoraShutDown", &App::_PivoraShutDown_Action},
      {"PivoraSupportWinMenu", &App::_PivoraSupportWinMenu_Action},
      {"ControlToggleLaser", &App::_ControlToggleLaser_Action},
      {"ControlZeroValues", &App::_ControlZeroValues_Action},
      {"EmailHelp", &App::_EmailHelp_Action},
      {"fileimport", &App::_fileimport_Action},
      {"FileNewConnection", &App::_FileNewConnection_Action},
      {"FileOpenRecord", &App::_FileOpenRecord_Action},
      {"FilePageSetup", &App::_FilePageSetup_Action},
      {"FileQuit", &App::_FileQuit_Action},
      {"fileRetrieveData", &App::_fileRetrieveData_Action},
      {"HelpAboutPivora", &App::_HelpAboutPivora_Action},
      {"helpwebsite", &App::_helpwebsite_Action},
      {"NewTrial", &App::_NewTrial_Action},
      {"PrefMenu", &App::_PrefMenu_Action},
      {"prosthesisMenu", &App::_prosthesisMenu_Action},
      {"WindowTileWindows", &App::_WindowTileWindows_Action},
      {"FileStrBatchAnalysis", &App::_FileStrBatchAnalysis_Action},
  };
  for (const auto& [name, method] : handlers) table.add(name, [this, method = method] { return (this->*method)(); });
}

// --- File ---

bool App::_FileOpenRecord_Action() {
  // No file: the opener asks with its own dialog.
  return OpenBinary({});
}

bool App::_fileRetrieveData_Action() {
  RetrieveDataFromSP();
  return true;
}

bool App::_fileimport_Action() {
  pause();
  OpenText({});
  return true;
}

bool App::_FileStrBatchAnalysis_Action() {
  Batch::openForFolder(frame_.get());
  return false;
}

bool App::_FilePageSetup_Action() {
  PrintModule::PageSetup();
  return true;
}

bool App::_FileQuit_Action() {
  quitMe();
  return false;
}

bool App::_FileNewConnection_Action() {
  // No item bears this name; the command stays in the table.
  cWin* w = newTrialWindow();
  Globals::PivoraWin = w;
  w->Show();
  return true;
}

// --- Control ---

bool App::_prosthesisMenu_Action() {
  pause();
  firstTab();
  if (ControlPanel* panel = Globals::ControlWin) panel->showsetup();
  return true;
}

bool App::_PivoraConnect_Action() {
  // A second attempt never starts while one runs.
  if (!Globals::connectlockout) Globals::initconnection(0);
  return false;
}

bool App::_NewTrial_Action() {
  firstTab();
  if (!Globals::ControlWin) throw MissingObject();
  Globals::ControlWin->StartNewTrial();
  return true;
}

bool App::_ControlToggleLaser_Action() {
  firstTab();
  return master().toggleLaser();
}

bool App::_ControlZeroValues_Action() {
  firstTab();
  if (Sound* arrow = Arrow()) arrow->play();
  if (!Globals::LiveData) throw MissingObject();
  Globals::LiveData->zeroCorrections();
  return true;
}

bool App::_PivoraReset_Action() {
  firstTab();
  cMaster& unit = master();
  unit.stopData(false, false);
  unit.stopspooling();
  unit.reset();
  return true;
}

bool App::_PivoraShutDown_Action() {
  pause();
  master().powerOFF();
  if (ControlPanel* panel = Globals::ControlWin) panel->EnableConnect(true);
  return true;
}

// --- Window ---

bool App::_WindowTileWindows_Action() {
  Globals::organizewindows();
  return true;
}

// --- Help ---

bool App::_HelpAboutPivora_Action() {
  // A new window every time, not blocking.
  Splash::showAbout(frame_.get(), tolveklogo(), PivoraAKSplash());
  return true;
}

bool App::_PrefMenu_Action() {
  if (Globals::ControlWin) Globals::ControlWin->PauseData();
  showPreferences(frame_.get());
  return true;
}

bool App::_PivoraSupportWinMenu_Action() {
  // The stream stops first, so the snapshot shows one moment.
  pause();
  SupportWin* window = SupportWin::instance(mdi_);
  QWidget* shown = window->subWindow() ? static_cast<QWidget*>(window->subWindow()) : window;
  if (shown->isMinimized()) {
    shown->showNormal();
  } else {
    shown->show();
  }
  shown->raise();
  if (QMdiSubWindow* sub = window->subWindow()) mdi_->setActiveSubWindow(sub);
  return true;
}

bool App::_helpwebsite_Action() {
  ui().openUrl(kWebSite);
  return true;
}

bool App::_EmailHelp_Action() {
  ui().openUrl(std::string("mailto:") + kSupportMail);
  return true;
}

}  // namespace pivora
