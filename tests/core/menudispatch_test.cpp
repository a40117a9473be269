/*
 * Tests how a menu item name reaches a handler: the front window's table, if there is one, is
 * asked first and then the application's, with names matched regardless of letter case. A table
 * keeps the first handler added under a name and skips empty ones, and dispatch has to survive a
 * handler that destroys the table it came from.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/menuhandlers.h"

namespace pivora {
namespace {

// The tables the trial window and the live window register, spelled as they
// register them (not as the items are spelled).
struct Owners {
  // calls records each handler that ran as "owner:name"; every handler returns true.
  std::vector<std::string> calls;
  MenuHandlerTable app, trial, live;
  Owners() {
    // rec copies the label into each handler, so it outlives the loop's temporary string.
    auto rec = [this](std::string who) {
      return [this, who] {
        calls.push_back(who);
        return true;
      };
    };
    for (const char* n : {"FileOpenRecord", "FileQuit", "WindowTileWindows", "PivoraConnect"})
      app.add(n, rec(std::string("app:") + n));
    for (const char* n : {"controlanalyzegait", "fileclose", "fileExport", "FilePrint", "filesaverecord",
                          "FileSavetoOPIE", "FileStoreData"})
      trial.add(n, rec(std::string("trial:") + n));
    for (const char* n : {"fileclose", "filecontinuousdata"}) live.add(n, rec(std::string("live:") + n));
  }
};

TEST(MenuDispatch, RoutesByNameToFrontWindowThenApplication) {
  struct Case {
    const char* item;
    const char* front;  // "trial", "live" or "" (nothing in front)
    DispatchedTo to;
    const char* call;
  };
  // Names match regardless of case; a name registered by one window reaches no one while the other
  // is in front; separators, menu titles and the empty name reach no one.
  const Case cases[] = {
      {"FileClose", "trial", DispatchedTo::frontWindow, "trial:fileclose"},
      {"FileClose", "live", DispatchedTo::frontWindow, "live:fileclose"},
      {"FileClose", "", DispatchedTo::nobody, ""},
      {"FileSaveRecord", "trial", DispatchedTo::frontWindow, "trial:filesaverecord"},
      {"fileStoreData", "trial", DispatchedTo::frontWindow, "trial:FileStoreData"},
      {"FileContinuousData", "live", DispatchedTo::frontWindow, "live:filecontinuousdata"},
      {"FileContinuousData", "trial", DispatchedTo::nobody, ""},
      {"FileSaveRecord", "live", DispatchedTo::nobody, ""},
      {"FileOpenRecord", "trial", DispatchedTo::application, "app:FileOpenRecord"},
      {"fileopenrecord", "", DispatchedTo::application, "app:FileOpenRecord"},
      {"WINDOWTILEWINDOWS", "live", DispatchedTo::application, "app:WindowTileWindows"},
      {"UntitledSeparator2", "trial", DispatchedTo::nobody, ""},
      {"FileMenu", "", DispatchedTo::nobody, ""},
      {"", "trial", DispatchedTo::nobody, ""},
  };
  for (const Case& c : cases) {
    // A fresh Owners for each row keeps one row's calls out of the next.
    Owners o;
    const MenuHandlerTable* front = std::string(c.front) == "trial" ? &o.trial
                                    : std::string(c.front) == "live" ? &o.live
                                                                     : nullptr;
    EXPECT_EQ(dispatchMenuCommand(c.item, front, o.app), c.to) << c.item << " / " << c.front;
    if (*c.call) {
      EXPECT_EQ(o.calls, std::vector<std::string>{c.call}) << c.item;
    } else {
      EXPECT_TRUE(o.calls.empty()) << c.item;
    }
  }
}

TEST(MenuDispatch, TableKeepsFirstRegistrationAndIgnoresCase) {
  MenuHandlerTable t;
  int first = 0, second = 0;
  t.add("FileClose", [&] { return ++first > 0; });
  t.add("FILECLOSE", [&] { return ++second > 0; });
  t.add("Empty", MenuHandler{});
  // The second add differs only in case and the empty handler is skipped, so one entry remains.
  EXPECT_EQ(t.size(), 1u);
  ASSERT_NE(t.find("fileclose"), nullptr);
  (*t.find("fileclose"))();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_FALSE(t.contains("Empty"));
  // A prefix of a registered name does not match.
  EXPECT_FALSE(t.contains("FileClos"));
}

TEST(MenuDispatch, HandlerMayDestroyTheTableThatHeldIt) {
  // "Close Window" destroys the window and with it the window's table while
  // its handler runs.
  auto table = std::make_unique<MenuHandlerTable>();
  MenuHandlerTable app;
  bool ran = false;
  // The handler frees the table dispatch found it in, yet frontWindow is still returned, so
  // dispatch must need nothing from the table after the call.
  table->add("fileclose", [&table, &ran] {
    table.reset();
    ran = true;
    return true;
  });
  EXPECT_EQ(dispatchMenuCommand("FileClose", table.get(), app), DispatchedTo::frontWindow);
  EXPECT_TRUE(ran);
  EXPECT_EQ(table, nullptr);
}

}  // namespace
}  // namespace pivora
