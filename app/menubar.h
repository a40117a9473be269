#pragma once
// The installed menu bar as the core sees it: items found by name, their
// enabled state and check mark, and the tail of the Window menu.  The Qt menu
// bar (ui/app/menubar.h) implements it; the enabling routines of the
// application and of the windows reach items through the accessors below,
// which search the installed bar on every call.
#include <string>
#include <string_view>
#include <vector>

#include "app/menutable.h"

namespace pivora {

class MenuItem {
 public:
  virtual ~MenuItem() = default;
  virtual std::string name() const = 0;
  virtual MenuKind kind() const = 0;
  virtual std::string caption() const = 0;
  virtual bool enabled() const = 0;
  virtual void setEnabled(bool on) = 0;
  virtual bool checked() const = 0;
  virtual void setChecked(bool on) = 0;
};

// One entry of the Window menu below its separator.
struct WindowMenuEntry {
  std::string caption;
  int tag = -1;  // the window's front-to-back index at the rebuild; -1 none
  bool enabled = true;
  bool checked = false;
  friend bool operator==(const WindowMenuEntry&, const WindowMenuEntry&) = default;
};

class MenuBar {
 public:
  virtual ~MenuBar() = default;
  // Any menu or entry of the bar by name (letter case ignored); null when absent.
  virtual MenuItem* findItem(std::string_view name) = 0;
  // Replaces every Window-menu entry after "Tile Windows" and the separator.
  virtual void setWindowEntries(const std::vector<WindowMenuEntry>& entries) = 0;
};

namespace Globals {
// The application's menu bar, installed at start-up (not owned); null before.
inline MenuBar* menubar = nullptr;
}  // namespace Globals

// Item accessors, one per item that code enables, disables or checks, named
// like the item.  With no bar installed (or an absent name) they return an
// inert item that remembers nothing, so an enabling routine that runs before
// the bar exists changes nothing and never fails.
namespace Menu {
MenuItem& item(std::string_view name);

MenuItem& EmailHelp();
MenuItem& helpwebsite();
MenuItem& PivoraSupportWinMenu();
MenuItem& PrefMenu();
MenuItem& HelpAboutPivora();
MenuItem& WindowsMenu();
MenuItem& WindowTileWindows();
MenuItem& PivoraShutDown();
MenuItem& FileContinuousData();
MenuItem& PivoraReset();
MenuItem& ControlZeroValues();
MenuItem& ControlToggleLaser();
MenuItem& ControlAnalyzeGait();
MenuItem& NewTrial();
MenuItem& PivoraConnect();
MenuItem& prosthesisMenu();
MenuItem& FileQuit();
MenuItem& FilePrint();
MenuItem& FilePageSetup();
MenuItem& FileStrBatchAnalysis();
MenuItem& FileSavetoOPIE();
MenuItem& fileRetrieveData();
MenuItem& fileStoreData();
MenuItem& FileClose();
MenuItem& FileSaveRecord();
MenuItem& FileOpenRecord();
}  // namespace Menu

}  // namespace pivora
