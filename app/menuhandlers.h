#pragma once
// Menu commands reach their owners by item name.  The application and the
// document windows that serve commands (trial windows, the live window) each
// keep a table of (name, handler); names match without regard to letter case,
// because the windows register names such as "fileclose" for the item
// "FileClose".
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pivora {

// A command handler: no argument; true when it reports the command handled
// (nothing reads the value).
using MenuHandler = std::function<bool()>;

class MenuHandlerTable {
 public:
  // Registers a handler; a name already present keeps its first handler.
  void add(std::string name, MenuHandler handler);
  // The handler registered under `name` (letter case ignored), or null.
  const MenuHandler* find(std::string_view name) const;
  bool contains(std::string_view name) const { return find(name) != nullptr; }
  const std::vector<std::pair<std::string, MenuHandler>>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }

 private:
  std::vector<std::pair<std::string, MenuHandler>> entries_;
};

// A window that serves menu commands and decides menu states while it is the
// front document window.  Both members do nothing by default.
class MenuTarget {
 public:
  virtual ~MenuTarget() = default;
  // The window's own handlers, or null when it serves none.
  virtual const MenuHandlerTable* menuHandlers() const { return nullptr; }
  // The window's part of a menu-enable pass (see app/menuenabling.h for the order).
  virtual void Event_EnableMenuItems() {}
};

enum class DispatchedTo { nobody, frontWindow, application };

// Routes a chosen item: the front window's table first (when there is a front
// window that serves commands), then the application's.  Separators, menu
// titles and unknown names reach nobody.  The handler's result is not used.
DispatchedTo dispatchMenuCommand(std::string_view itemName, const MenuHandlerTable* frontWindow,
                                 const MenuHandlerTable& application);

}  // namespace pivora
