#pragma once
// The menu bar as data: every menu and every entry, in display order, with
// the name that keys the whole menu system (handler tables, item look-up,
// enabling), the caption, the shortcut as stored, the auto-enable flag and the
// kind of item.  The Qt menu bar is built from this table and nothing else.
#include <string>
#include <string_view>
#include <vector>

namespace pivora {

enum class MenuKind {
  menu,         // a top-level menu (File, Control, Window, Help)
  plain,        // an ordinary command
  separator,    // caption "-"
  preferences,  // the preferences command
  about,        // the about command
  quit,         // the quit command
  windowItem,   // an entry of the Window menu naming one document window
};

using CaptionAccessor = std::string (*)(const std::string& language);

struct MenuEntryDef {
  std::string_view name;
  CaptionAccessor text;       // interface text, or null when the caption is a literal
  std::string_view literal;   // the caption when `text` is null
  std::string_view shortcut;  // exactly as stored ("Ctrl+Ctrl+Q"); empty when none
  bool autoEnable;
  MenuKind kind;

  std::string caption() const;
  bool isCommand() const {
    return kind != MenuKind::menu && kind != MenuKind::separator && kind != MenuKind::windowItem;
  }
};

struct MenuDef {
  MenuEntryDef menu;                  // the menu itself (kind menu)
  std::vector<MenuEntryDef> entries;  // its entries in display order
};

// File, Control, Window, Help.
const std::vector<MenuDef>& menuTable();

// Finds an entry (menus included) by name, letter case ignored; null when the
// bar has no such entry.
const MenuEntryDef* findMenuEntry(std::string_view name);

// The names the application registers its own command handlers under, in
// registration order.  "FileNewConnection" is among them although no entry of
// the bar bears that name.
const std::vector<std::string_view>& applicationHandlerNames();

// The item shortcut as a key sequence text a menu layer can parse: a modifier
// written twice ("Ctrl+Ctrl+Q") counts once.
std::string normalizedShortcut(std::string_view stored);

// Letter-case-blind equality of names (ASCII).
bool sameName(std::string_view a, std::string_view b);

}  // namespace pivora
