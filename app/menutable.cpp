/*
 * Builds the menu bar description once, on the first call to menuTable, from small helpers that
 * fill MenuEntryDef in field order, and answers name look-ups against it. Names, literal captions
 * and shortcuts are string_views over string literals, so the static table stays valid for the
 * whole run. Every name comparison goes through sameName, and normalizedShortcut turns a shortcut
 * as stored into one a key-sequence parser accepts.
 */
#include "app/menutable.h"

#include <algorithm>
#include <cctype>

#include "app/localizationstrings.h"

namespace pivora {

namespace LS = LocalizationStrings;

// An interface-text accessor wins over the literal; it is called with a default-constructed
// language argument, and only without one is the literal copied out.
std::string MenuEntryDef::caption() const { return text ? text({}) : std::string(literal); }

namespace {

// Top-level menus carry no shortcut and are always flagged auto-enable.
MenuEntryDef menuItem(std::string_view name, CaptionAccessor text) {
  return {name, text, {}, {}, true, MenuKind::menu};
}
// The literal stays empty because caption() reads the accessor whenever one is set.
MenuEntryDef command(std::string_view name, CaptionAccessor text, std::string_view shortcut, bool autoEnable,
                     MenuKind kind = MenuKind::plain) {
  return {name, text, {}, shortcut, autoEnable, kind};
}
MenuEntryDef literalCommand(std::string_view name, std::string_view caption, std::string_view shortcut,
                            bool autoEnable, MenuKind kind = MenuKind::plain) {
  return {name, nullptr, caption, shortcut, autoEnable, kind};
}
// Each separator gets its own name so that findMenuEntry can reach it; its caption is the literal
// "-" and it is flagged auto-enable.
MenuEntryDef separator(std::string_view name) { return {name, nullptr, "-", {}, true, MenuKind::separator}; }

// Each braced list is in display order. Every File, Window and Help entry is flagged auto-enable,
// while in the Control menu only prosthesisMenu and PivoraConnect are, so step 1 of a pass
// disables the other Control commands and only a later routine can enable them.
std::vector<MenuDef> buildTable() {
  std::vector<MenuDef> table;
  // FileQuit keeps its shortcut stored as "Ctrl+Ctrl+Q"; normalizedShortcut reduces it to
  // "Ctrl+Q".
  table.push_back({menuItem("FileMenu", LS::FileStr),
                   {
                       command("FileOpenRecord", LS::OpenStr, "Ctrl+O", true),
                       command("FileSaveRecord", LS::SaveFileStr, "Ctrl+S", true),
                       command("FileClose", LS::CloseStr, "Ctrl+W", true),
                       separator("UntitledSeparator2"),
                       command("fileStoreData", LS::StoreData, "", true),
                       command("fileRetrieveData", LS::RetrieveData, "", true),
                       separator("UntitledSeparator5"),
                       literalCommand("FileSavetoOPIE", "Save to OPIE...", "", true),
                       separator("UntitledSeparator8"),
                       command("fileimport", LS::importstr, "", true),
                       command("FileExport", LS::exportstr, "", true),
                       literalCommand("FileStrBatchAnalysis", "Batch Analysis...", "", true),
                       separator("UntitledSeparator0"),
                       command("FilePageSetup", LS::PageSetupStr, "", true),
                       command("FilePrint", LS::PrintStr, "Ctrl+P", true),
                       separator("UntitledSeparator1"),
                       command("FileQuit", LS::kFileQuit, "Ctrl+Ctrl+Q", true, MenuKind::quit),
                   }});
  table.push_back({menuItem("ControlMenu", LS::Controlstr),
                   {
                       command("prosthesisMenu", LS::NewSetupStr, "Ctrl+N", true),
                       command("PivoraConnect", LS::BluetoothMenustr, "Ctrl+B", true),
                       command("NewTrial", LS::ActionMenuStr, "Ctrl+D", false),
                       command("ControlAnalyzeGait", LS::analyzegaitstr, "Ctrl+A", false),
                       separator("UntitledSeparator7"),
                       command("ControlToggleLaser", LS::LaserSwitchStr, "Ctrl+L", false),
                       command("ControlZeroValues", LS::resetzerostr, "Ctrl+0", false),
                       command("PivoraReset", LS::ReinitStr, "Ctrl+R", false),
                       separator("UntitledSeparator4"),
                       command("FileContinuousData", LS::RecordStr, "", false),
                       separator("UntitledSeparator6"),
                       command("PivoraShutDown", LS::ShutdownStr, "", false),
                   }});
  // The "UntitledItem" entry is of kind windowItem, so isCommand is false for it.
  table.push_back({menuItem("WindowsMenu", LS::Windowstr),
                   {
                       command("WindowTileWindows", LS::TileStr, "Ctrl+T", true),
                       separator("UntitledSeparator"),
                       literalCommand("UntitledItem", "Untitled", "", true, MenuKind::windowItem),
                   }});
  table.push_back({menuItem("HelpMenu", LS::HelpStr),
                   {
                       command("HelpAboutPivora", LS::AboutStr, "", true, MenuKind::about),
                       command("PrefMenu", LS::PrefMenuStr, "Ctrl+`", true, MenuKind::preferences),
                       separator("UntitledSeparator3"),
                       command("PivoraSupportWinMenu", LS::supportwinStr, "", true),
                       command("helpwebsite", LS::PivoraWebStr, "", true),
                       command("EmailHelp", LS::EmailStr, "", true),
                   }});
  return table;
}

}  // namespace

// A function-local static is built once, on first use, with thread-safe initialisation, and the
// returned reference stays valid until the program ends.
const std::vector<MenuDef>& menuTable() {
  static const std::vector<MenuDef> table = buildTable();
  return table;
}

// Menus are searched in bar order, each menu's own entry before its items, and the first
// case-blind match wins; the pointer refers into the static table, so it stays valid.
const MenuEntryDef* findMenuEntry(std::string_view name) {
  for (const MenuDef& menu : menuTable()) {
    if (sameName(menu.menu.name, name)) return &menu.menu;
    for (const MenuEntryDef& entry : menu.entries)
      if (sameName(entry.name, name)) return &entry;
  }
  return nullptr;
}

// Static like the table, so the reference stays valid and the order never changes.
const std::vector<std::string_view>& applicationHandlerNames() {
  static const std::vector<std::string_view> names = {
      "PivoraConnect",     "PivoraReset",     "PivoraShutDown",   "PivoraSupportWinMenu", "ControlToggleLaser",
      "ControlZeroValues", "EmailHelp",       "fileimport",       "FileNewConnection",    "FileOpenRecord",
      "FilePageSetup",     "FileQuit",        "fileRetrieveData", "HelpAboutPivora",      "helpwebsite",
      "NewTrial",          "PrefMenu",        "prosthesisMenu",   "WindowTileWindows",    "FileStrBatchAnalysis",
  };
  return names;
}

std::string normalizedShortcut(std::string_view stored) {
  // Split on "+", keep each modifier once, keep the key last.  A lone "+" key
  // ("Ctrl++") keeps its plus.
  std::vector<std::string> parts;
  std::string current;
  for (std::size_t i = 0; i < stored.size(); ++i) {
    char c = stored[i];
    // A '+' ends a part only when the part already has text, so a '+' just after a separator
    // becomes the next part: "Ctrl++" splits into "Ctrl" and "+".
    if (c == '+' && !current.empty()) {
      parts.push_back(current);
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  // Empty input gives no parts and an empty result.
  if (!current.empty()) parts.push_back(current);
  std::string result;
  std::vector<std::string> seen;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The last part is always the key and is never dropped. For "Ctrl+Ctrl+Q", the first Ctrl is
    // kept, the second is skipped as a case-blind duplicate, and Q is appended, giving "Ctrl+Q".
    bool isKey = i + 1 == parts.size();
    if (!isKey) {
      bool duplicate = std::any_of(seen.begin(), seen.end(),
                                   [&](const std::string& s) { return sameName(s, parts[i]); });
      if (duplicate) continue;
      seen.push_back(parts[i]);
    }
    if (!result.empty()) result += '+';
    result += parts[i];
  }
  return result;
}

// Different lengths differ at once. Bytes go through unsigned char before tolower, because a
// negative char argument is undefined; other than in letter case, bytes compare as themselves.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace pivora
