/*
 * Fake items keep a name, kind and caption fixed at construction, and hold enabled and checked
 * flags that start false. The fake bar owns one item per table name, and it keeps the last
 * window-menu entries and a count of how often they were set. ScopedFakeMenuBar swaps that bar
 * into Globals::menubar for its lifetime. The fake window stack serves index-based queries from a
 * vector of records and flags each window the code restores or places, so tests can read back the
 * effect.
 */
#pragma once
// Test doubles for the menu layer: a menu bar built from the menu table that
// records enabled states and the Window-menu tail, and a window list of plain
// records in front-to-back order.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/menubar.h"
#include "app/windowlist.h"

namespace pivora::testing {

class FakeMenuItem final : public MenuItem {
 public:
  FakeMenuItem(std::string name, MenuKind kind, std::string caption)
      : name_(std::move(name)), kind_(kind), caption_(std::move(caption)) {}
  std::string name() const override { return name_; }
  MenuKind kind() const override { return kind_; }
  std::string caption() const override { return caption_; }
  bool enabled() const override { return enabled_; }
  void setEnabled(bool on) override {
    enabled_ = on;
    // Counts every call, including one that repeats the current state, so a test can tell whether
    // the code wrote the flag at all.
    ++writes;
  }
  bool checked() const override { return checked_; }
  void setChecked(bool on) override { checked_ = on; }
  int writes = 0;

 private:
  std::string name_;
  MenuKind kind_;
  std::string caption_;
  bool enabled_ = false;
  bool checked_ = false;
};

class FakeMenuBar final : public MenuBar {
 public:
  FakeMenuBar();
  MenuItem* findItem(std::string_view name) override;
  void setWindowEntries(const std::vector<WindowMenuEntry>& entries) override {
    windowEntries = entries;
    ++windowMenuBuilds;
  }
  // Casts the result of findItem, which comes from items_ and so is always a FakeMenuItem; the
  // name has to be one the menu table holds.
  FakeMenuItem& at(std::string_view name) { return *static_cast<FakeMenuItem*>(findItem(name)); }
  std::vector<WindowMenuEntry> windowEntries;
  int windowMenuBuilds = 0;

 private:
  // Items live as long as the bar, so pointers handed out by findItem and at() stay usable while
  // the bar exists.
  std::vector<std::unique_ptr<FakeMenuItem>> items_;
};

// Installs a fake bar as Globals::menubar for a scope.
class ScopedFakeMenuBar {
 public:
  // Each scope puts back the bar it found when it was built, so nested scopes have to end in the
  // reverse order of their creation.
  ScopedFakeMenuBar() : previous_(Globals::menubar) { Globals::menubar = &bar; }
  ~ScopedFakeMenuBar() { Globals::menubar = previous_; }
  ScopedFakeMenuBar(const ScopedFakeMenuBar&) = delete;
  ScopedFakeMenuBar& operator=(const ScopedFakeMenuBar&) = delete;
  FakeMenuBar bar;

 private:
  MenuBar* previous_;
};

struct FakeWindow {
  FakeWindow(const char* t, bool doc = true, bool vis = true) : title(t), document(doc), visible(vis) {}
  std::string title;
  // A document window counts for isDocumentWindow only while visible is also true.
  bool document = true;  // document frame
  bool visible = true;
  // restored and placed are set by restore() and place() and never cleared, so they show whether
  // either call ever happened.
  bool restored = false;
  bool placed = false;
  WindowRect rect;
};

class FakeWindowStack final : public WindowStack {
 public:
  std::vector<FakeWindow> windows;  // front to back
  // The default available area, which a test may replace before the code under test arranges
  // windows.
  ScreenArea area{0, 0, 990, 700};
  int windowCount() override { return static_cast<int>(windows.size()); }
  // Every accessor uses at(), so an index past the vector throws std::out_of_range.
  bool isDocumentWindow(int i) override { return windows.at(i).document && windows.at(i).visible; }
  std::string title(int i) override { return windows.at(i).title; }
  void restore(int i) override { windows.at(i).restored = true; }
  void place(int i, const WindowRect& r) override {
    windows.at(i).placed = true;
    windows.at(i).rect = r;
  }
  ScreenArea availableArea() override { return area; }
};

}  // namespace pivora::testing
