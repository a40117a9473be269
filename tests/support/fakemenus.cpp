/*
 * The constructor adds an item for each menu and then one for each of its entries, in table order.
 * findItem returns the first item whose name passes sameName, or null.
 */
#include "support/fakemenus.h"

#include "app/menutable.h"

namespace pivora::testing {

FakeMenuBar::FakeMenuBar() {
  for (const MenuDef& menu : menuTable()) {
    items_.push_back(std::make_unique<FakeMenuItem>(std::string(menu.menu.name), menu.menu.kind, menu.menu.caption()));
    for (const MenuEntryDef& e : menu.entries)
      items_.push_back(std::make_unique<FakeMenuItem>(std::string(e.name), e.kind, e.caption()));
  }
}

MenuItem* FakeMenuBar::findItem(std::string_view name) {
  for (auto& item : items_)
    if (sameName(item->name(), name)) return item.get();
  return nullptr;
}

}  // namespace pivora::testing
