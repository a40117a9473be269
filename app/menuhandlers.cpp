/*
 * Keeps handler tables as insertion-ordered lists searched one by one with case-blind names, and
 * routes a chosen item to the front window's table before the application's, running a copy of the
 * handler it finds.
 */
#include "app/menuhandlers.h"

#include "app/menutable.h"

namespace pivora {

void MenuHandlerTable::add(std::string name, MenuHandler handler) {
  // A duplicate that differs only in letter case also keeps the first handler; an empty handler is
  // dropped, so find never yields one that cannot run.
  if (contains(name) || !handler) return;
  entries_.emplace_back(std::move(name), std::move(handler));
}

const MenuHandler* MenuHandlerTable::find(std::string_view name) const {
  for (const auto& [registered, handler] : entries_)
    if (sameName(registered, name)) return &handler;
  return nullptr;
}

DispatchedTo dispatchMenuCommand(std::string_view itemName, const MenuHandlerTable* frontWindow,
                                 const MenuHandlerTable& application) {
  if (itemName.empty()) return DispatchedTo::nobody;
  if (frontWindow) {
    if (const MenuHandler* handler = frontWindow->find(itemName)) {
      // A copy: the handler may close the window that owns the table.
      MenuHandler run = *handler;
      run();
      return DispatchedTo::frontWindow;
    }
  }
  if (const MenuHandler* handler = application.find(itemName)) {
    MenuHandler run = *handler;
    run();
    return DispatchedTo::application;
  }
  return DispatchedTo::nobody;
}

}  // namespace pivora
