/*
 * Resolves menu items by name against the installed Globals::menubar on every call. When no bar is
 * installed or the name is not found, it falls back to one shared inert item. The macro passes
 * each accessor's own name as the lookup name, so an accessor and its item must share that name,
 * letter case aside.
 */
#include "app/menubar.h"

namespace pivora {

namespace {

// Stands in for any absent item: its reads give empty or false and its setters discard the value.
class InertMenuItem final : public MenuItem {
 public:
  std::string name() const override { return {}; }
  MenuKind kind() const override { return MenuKind::plain; }
  std::string caption() const override { return {}; }
  bool enabled() const override { return false; }
  void setEnabled(bool) override {}
  bool checked() const override { return false; }
  void setChecked(bool) override {}
};

}  // namespace

namespace Menu {

MenuItem& item(std::string_view name) {
  // One static instance serves every missing name, and because it keeps no state, writes through
  // one accessor never show up in another.
  static InertMenuItem inert;
  if (Globals::menubar) {
    if (MenuItem* found = Globals::menubar->findItem(name)) return *found;
  }
  return inert;
}

#define PIVORA_MENU_ACCESSOR(NAME) \
  MenuItem& NAME() { return item(#NAME); }

PIVORA_MENU_ACCESSOR(EmailHelp)
PIVORA_MENU_ACCESSOR(helpwebsite)
PIVORA_MENU_ACCESSOR(PivoraSupportWinMenu)
PIVORA_MENU_ACCESSOR(PrefMenu)
PIVORA_MENU_ACCESSOR(HelpAboutPivora)
PIVORA_MENU_ACCESSOR(WindowsMenu)
PIVORA_MENU_ACCESSOR(WindowTileWindows)
PIVORA_MENU_ACCESSOR(PivoraShutDown)
PIVORA_MENU_ACCESSOR(FileContinuousData)
PIVORA_MENU_ACCESSOR(PivoraReset)
PIVORA_MENU_ACCESSOR(ControlZeroValues)
PIVORA_MENU_ACCESSOR(ControlToggleLaser)
PIVORA_MENU_ACCESSOR(ControlAnalyzeGait)
PIVORA_MENU_ACCESSOR(NewTrial)
PIVORA_MENU_ACCESSOR(PivoraConnect)
PIVORA_MENU_ACCESSOR(prosthesisMenu)
PIVORA_MENU_ACCESSOR(FileQuit)
PIVORA_MENU_ACCESSOR(FilePrint)
PIVORA_MENU_ACCESSOR(FilePageSetup)
PIVORA_MENU_ACCESSOR(FileStrBatchAnalysis)
PIVORA_MENU_ACCESSOR(FileSavetoOPIE)
PIVORA_MENU_ACCESSOR(fileRetrieveData)
PIVORA_MENU_ACCESSOR(fileStoreData)
PIVORA_MENU_ACCESSOR(FileClose)
PIVORA_MENU_ACCESSOR(FileSaveRecord)
PIVORA_MENU_ACCESSOR(FileOpenRecord)

#undef PIVORA_MENU_ACCESSOR

}  // namespace Menu
}  // namespace pivora
