/*
 * Pins the static menu table. It dumps every menu and entry as one text line and compares the
 * whole bar, then checks per-menu entry and separator counts, name uniqueness and case-insensitive
 * lookup through findMenuEntry. It also checks the ordered list of application handler names and
 * how stored shortcuts are normalized.
 */
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "app/menutable.h"

namespace pivora {
namespace {

// Names each MenuKind for the dump; "?" covers a value outside the listed enumerators.
const char* kindName(MenuKind k) {
  switch (k) {
    case MenuKind::menu: return "menu";
    case MenuKind::plain: return "plain";
    case MenuKind::separator: return "separator";
    case MenuKind::preferences: return "preferences";
    case MenuKind::about: return "about";
    case MenuKind::quit: return "quit";
    case MenuKind::windowItem: return "windowItem";
  }
  return "?";
}

// The whole bar as text: one line per entry, menus flush left.
std::string dumpTable() {
  // Each line reads name | caption | shortcut | auto or manual | kind. Menu headers are flush left
  // and their entries are indented two spaces, so any change of order, caption, shortcut, enabling
  // mode or kind shows up as a text difference.
  std::ostringstream out;
  for (const MenuDef& m : menuTable()) {
    auto line = [&](const MenuEntryDef& e, const char* indent) {
      out << indent << e.name << " | " << e.caption() << " | " << e.shortcut << " | "
          << (e.autoEnable ? "auto" : "manual") << " | " << kindName(e.kind) << "\n";
    };
    line(m.menu, "");
    for (const MenuEntryDef& e : m.entries) line(e, "  ");
  }
  return out.str();
}

// The shortcut column is the stored text, so FileQuit's doubled "Ctrl+Ctrl+Q" appears as is;
// normalizedShortcut, tested below, reduces it. Captions keep their ampersand, as in "E&xit". Only
// Control items from New Trial on are manual.
TEST(MenuTable, WholeBarInOrder) {
  const std::string expected =
      "FileMenu | File |  | auto | menu\n"
      "  FileOpenRecord | Open | Ctrl+O | auto | plain\n"
      "  FileSaveRecord | Save File to Computer... | Ctrl+S | auto | plain\n"
      "  FileClose | Close Window | Ctrl+W | auto | plain\n"
      "  UntitledSeparator2 | - |  | auto | separator\n"
      "  fileStoreData | Store Trial in Tolvek... |  | auto | plain\n"
      "  fileRetrieveData | Retrieve Trial from Tolvek... |  | auto | plain\n"
      "  UntitledSeparator5 | - |  | auto | separator\n"
      "  FileSavetoOPIE | Save to OPIE... |  | auto | plain\n"
      "  UntitledSeparator8 | - |  | auto | separator\n"
      "  fileimport | Import... |  | auto | plain\n"
      "  FileExport | Export... |  | auto | plain\n"
      "  FileStrBatchAnalysis | Batch Analysis... |  | auto | plain\n"
      "  UntitledSeparator0 | - |  | auto | separator\n"
      "  FilePageSetup | Page Setup... |  | auto | plain\n"
      "  FilePrint | Print... | Ctrl+P | auto | plain\n"
      "  UntitledSeparator1 | - |  | auto | separator\n"
      "  FileQuit | E&xit | Ctrl+Ctrl+Q | auto | quit\n"
      "ControlMenu | Control |  | auto | menu\n"
      "  prosthesisMenu | New Prosthesis Setup... | Ctrl+N | auto | plain\n"
      "  PivoraConnect | Make Bluetooth Connection... | Ctrl+B | auto | plain\n"
      "  NewTrial | Action! Start New Trial... | Ctrl+D | manual | plain\n"
      "  ControlAnalyzeGait | Analyze Gait... | Ctrl+A | manual | plain\n"
      "  UntitledSeparator7 | - |  | auto | separator\n"
      "  ControlToggleLaser | Laser Switch | Ctrl+L | manual | plain\n"
      "  ControlZeroValues | Reset No Load on Tolvek | Ctrl+0 | manual | plain\n"
      "  PivoraReset | Re-Initialize Pivora System | Ctrl+R | manual | plain\n"
      "  UntitledSeparator4 | - |  | auto | separator\n"
      "  FileContinuousData | Record Continuously to Disk... |  | manual | plain\n"
      "  UntitledSeparator6 | - |  | auto | separator\n"
      "  PivoraShutDown | Shut Down Pivora System |  | manual | plain\n"
      "WindowsMenu | Window |  | auto | menu\n"
      "  WindowTileWindows | Tile Windows | Ctrl+T | auto | plain\n"
      "  UntitledSeparator | - |  | auto | separator\n"
      "  UntitledItem | Untitled |  | auto | windowItem\n"
      "HelpMenu | Help |  | auto | menu\n"
      "  HelpAboutPivora | About Pivora... |  | auto | about\n"
      "  PrefMenu | Preferences | Ctrl+` | auto | preferences\n"
      "  UntitledSeparator3 | - |  | auto | separator\n"
      "  PivoraSupportWinMenu | Technical Support Information... |  | auto | plain\n"
      "  helpwebsite | Pivora Web Site... |  | auto | plain\n"
      "  EmailHelp | Email Pivora Technical Support... |  | auto | plain\n";
  EXPECT_EQ(dumpTable(), expected);
}

// The per-menu entry counts add up to 38, and together with the four menu headers all 42 names are
// distinct. Looking up a name in upper case must return the address of the table's own entry, so
// findMenuEntry ignores letter case and points into the table.
TEST(MenuTable, CountsNamesAndLookup) {
  const auto& table = menuTable();
  ASSERT_EQ(table.size(), 4u);
  const std::size_t entries[4] = {17, 12, 3, 6};
  const std::size_t separators[4] = {5, 3, 1, 1};
  std::set<std::string, std::less<>> names;
  int total = 0;
  for (std::size_t m = 0; m < 4; ++m) {
    EXPECT_EQ(table[m].entries.size(), entries[m]);
    std::size_t seps = 0;
    names.insert(std::string(table[m].menu.name));
    for (const MenuEntryDef& e : table[m].entries) {
      seps += e.kind == MenuKind::separator;
      names.insert(std::string(e.name));
      ++total;
      // Look-up of every name, in any letter case, finds exactly that entry.
      std::string upper(e.name);
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_EQ(findMenuEntry(upper), &e) << e.name;
    }
    EXPECT_EQ(seps, separators[m]);
  }
  EXPECT_EQ(total, 38);
  EXPECT_EQ(names.size(), 42u) << "every name unique across the bar";
  // FileNewConnection is an application handler name but no item of the bar, so lookup finds
  // nothing.
  EXPECT_EQ(findMenuEntry("FileNewConnection"), nullptr);
}

// The list is compared in order, so adding or moving a handler name changes the expectation.
TEST(MenuTable, ApplicationHandlerNamesInRegistrationOrder) {
  const std::vector<std::string_view> expected = {
      "PivoraConnect",     "PivoraReset",     "PivoraShutDown",   "PivoraSupportWinMenu", "ControlToggleLaser",
      "ControlZeroValues", "EmailHelp",       "fileimport",       "FileNewConnection",    "FileOpenRecord",
      "FilePageSetup",     "FileQuit",        "fileRetrieveData", "HelpAboutPivora",      "helpwebsite",
      "NewTrial",          "PrefMenu",        "prosthesisMenu",   "WindowTileWindows",    "FileStrBatchAnalysis"};
  EXPECT_EQ(applicationHandlerNames(), expected);
  // Every name but FileNewConnection is an item of the bar, spelled exactly.
  for (std::string_view n : expected) {
    const MenuEntryDef* e = findMenuEntry(n);
    // Lookup runs before the skip and returns nullptr for FileNewConnection, which is why that
    // name is excluded from the checks.
    if (n == "FileNewConnection") continue;
    ASSERT_NE(e, nullptr) << n;
    EXPECT_EQ(e->name, n);
  }
}

// Pairs of stored and expected text. A repeated modifier is dropped whatever its case
// ("Ctrl+Shift+ctrl+S" gives "Ctrl+Shift+S"), a plus used as the key survives in "Ctrl++", and an
// empty shortcut stays empty.
TEST(MenuTable, ShortcutsWithAModifierWrittenTwice) {
  const std::pair<std::string_view, std::string> cases[] = {
      {"Ctrl+Ctrl+Q", "Ctrl+Q"}, {"Ctrl+O", "Ctrl+O"}, {"Ctrl+0", "Ctrl+0"}, {"Ctrl+`", "Ctrl+`"},
      {"", ""},                  {"Ctrl++", "Ctrl++"}, {"Ctrl+Shift+ctrl+S", "Ctrl+Shift+S"},
  };
  for (const auto& [stored, expected] : cases) EXPECT_EQ(normalizedShortcut(stored), expected) << stored;
}

}  // namespace
}  // namespace pivora
