/*
 * Builds the Window menu and the control panel's trial section from a WindowStack read by index,
 * front to back. frontDocumentIndex picks the first document window that is not minimised. The
 * menu's check mark, frontMenuTarget and frontTrialWindow all key off that index, while
 * getdocumentWindow scans past document windows that are not trial windows. buildwindowmenu writes
 * the model into the global menu bar, and does nothing without one.
 */
#include "app/windowlist.h"

#include "app/localizationstrings.h"
#include "app/windows.h"

namespace pivora {

WindowMenuModel buildWindowMenuModel(WindowStack& stack) {
  WindowMenuModel model;
  const int count = stack.windowCount();
  for (int i = 0; i < count; ++i) {
    if (!stack.isDocumentWindow(i)) continue;
    WindowMenuEntry entry;
    entry.caption = stack.title(i);
    if (entry.caption.empty()) entry.caption = "Untitled";
    // The tag is the stack index, so it compares directly with frontDocumentIndex below.
    entry.tag = i;
    entry.enabled = true;
    // Each window found goes in directly under the separator, so the
    // frontmost ends up last.
    model.entries.insert(model.entries.begin(), std::move(entry));
  }
  // n counts document windows only; the placeholder added below is not counted, so tileEnabled
  // stays false when there are none.
  const std::size_t n = model.entries.size();
  if (n > 0) {
    const int front = Globals::frontDocumentIndex(stack);
    for (WindowMenuEntry& entry : model.entries) entry.checked = entry.tag == front;
  } else {
    WindowMenuEntry none;
    none.caption = LocalizationStrings::nowinstr();
    none.enabled = false;
    none.checked = false;
    model.entries.push_back(std::move(none));
  }
  model.tileEnabled = n > 1;
  return model;
}

TrialSection trialSectionFor(const TrialWindow* front) {
  TrialSection section;
  if (!front) {
    section.file = LocalizationStrings::FileStr();
    return section;
  }
  section.file = LocalizationStrings::str4() + front->title();
  section.notes = front->notes();
  section.notesEnabled = true;
  section.save = true;
  section.print = front->printable();
  section.analyze = front->analysable();
  return section;
}

namespace Globals {

int frontDocumentIndex(WindowStack& stack) {
  const int count = stack.windowCount();
  for (int i = 0; i < count; ++i)
    if (stack.isDocumentWindow(i) && !stack.isMinimized(i)) return i;
  return -1;
}

MenuTarget* frontMenuTarget() {
  if (!windowStack) return nullptr;
  const int front = frontDocumentIndex(*windowStack);
  return front < 0 ? nullptr : windowStack->menuTargetAt(front);
}

TrialWindow* frontTrialWindow() {
  if (!windowStack) return nullptr;
  const int front = frontDocumentIndex(*windowStack);
  return front < 0 ? nullptr : windowStack->trialWindowAt(front);
}

TrialWindow* getdocumentWindow() {
  if (!windowStack) return nullptr;
  const int count = windowStack->windowCount();
  for (int i = 0; i < count; ++i) {
    if (!windowStack->isDocumentWindow(i)) continue;
    // A document window that is not a trial window gets null here and is skipped rather than
    // ending the search.
    if (TrialWindow* trial = windowStack->trialWindowAt(i)) return trial;
  }
  return nullptr;
}

void buildwindowmenu() {
  if (!menubar) return;
  WindowMenuModel model;
  if (windowStack) {
    model = buildWindowMenuModel(*windowStack);
  } else {
    // Without a window list the menu still gets the disabled placeholder, and Tile stays off
    // through the model's false default.
    model.entries.push_back({LocalizationStrings::nowinstr(), -1, false, false});
  }
  menubar->setWindowEntries(model.entries);
  Menu::WindowTileWindows().setEnabled(model.tileEnabled);
}

}  // namespace Globals
}  // namespace pivora
