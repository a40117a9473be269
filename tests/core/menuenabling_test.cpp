/*
 * Tests the menu-enabling pass. appMenuEnableSteps turns AppMenuInputs (control panel present,
 * connected, sensor light, sensor version) into an ordered list of item, connect-button and
 * Window-menu steps, and Globals::menuEnablePass and appEnableMenuItems apply those steps to a
 * fake menu bar. A fixture swaps the globals ControlWin, windowStack and appMenuInputsSource for
 * test doubles and restores them in its destructor, so each test controls the panel, the window
 * list and the inputs. Recording doubles log which party enabled items and in what order. A
 * failing window list checks how exceptions raised during the Window menu rebuild become alerts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/menuenabling.h"
#include "app/menutable.h"
#include "device/com.h"
#include "device/memoryport.h"
#include "device/sensor.h"
#include "support/fakemenus.h"
#include "support/recording_alerts.h"

namespace pivora {
namespace {

using testing::FakeWindowStack;
using testing::ScopedFakeMenuBar;

// Panel double that logs each EnableConnect argument in connectEnabled and appends "panel" to
// order when the pass reaches it. Tests use this to see whether the connect button was touched and
// where the panel ran relative to the front window. It enables FileOpenRecord and FileQuit itself.
class RecordingPanel : public ControlPanel {
 public:
  void EnableConnect(bool on) override { connectEnabled.push_back(on); }
  void Event_EnableMenuItems() override {
    Menu::FileOpenRecord().setEnabled(true);
    Menu::FileQuit().setEnabled(true);
    order.push_back("panel");
  }
  std::vector<bool> connectEnabled;
  std::vector<std::string> order;
};

// Puts a control panel, an input source and a window list in place and
// restores the globals afterwards.
struct EnablingFixture : ::testing::Test {
  RecordingPanel panel;
  AppMenuInputs inputs;
  FakeWindowStack windows;
  // Default member initializers run before the constructor body, so these three capture the
  // globals as they were before the fixture overwrote them, and the destructor puts exactly those
  // back.
  ControlPanel* savedPanel = Globals::ControlWin;
  WindowStack* savedStack = Globals::windowStack;
  std::function<AppMenuInputs()> savedSource = Globals::appMenuInputsSource;
  EnablingFixture() {
    Globals::ControlWin = &panel;
    Globals::windowStack = &windows;
    // The source returns a copy of inputs on each call, so a test that assigns new inputs between
    // two passes sees the second pass read them.
    Globals::appMenuInputsSource = [this] { return inputs; };
  }
  ~EnablingFixture() override {
    Globals::ControlWin = savedPanel;
    Globals::windowStack = savedStack;
    Globals::appMenuInputsSource = savedSource;
  }
};

using Enabling = EnablingFixture;

// Each row gives connected, sensor light and sensor version, with a control panel present, and
// lists the expected states. The rows show Re-Initialize enabled only while connected, Connect and
// the connect button only while disconnected, and New Trial only when connected with light 2.
// Retrieve also needs version 2; versions 1 and 0 leave it off.
TEST(AppMenuEnableSteps, TableOverLinkSensorLightAndVersion) {
  struct Row {
    bool connected;
    std::int64_t light;
    std::int64_t version;
    bool reset, connect, newTrial, retrieve, connectButton;
  };
  const Row rows[] = {
      {true, 2, 2, true, false, true, true, false},    {true, 2, 1, true, false, true, false, false},
      {true, 2, 0, true, false, true, false, false},   {true, 1, 2, true, false, false, false, false},
      {true, 4, 2, true, false, false, false, false},  {true, 0, 2, true, false, false, false, false},
      {false, 2, 2, false, true, false, false, true},  {false, 4, 2, false, true, false, false, true},
      {false, 0, 1, false, true, false, false, true},
  };
  for (const Row& r : rows) {
    auto steps = appMenuEnableSteps({true, r.connected, r.light, r.version});
    // Yields -1 when no step names the item, otherwise the enabled flag of the last step for it as
    // 0 or 1, so the checks can tell disabled from untouched.
    auto state = [&](std::string_view name) {
      int found = -1;
      for (const auto& s : steps)
        if (s.kind == MenuEnableStep::Kind::item && s.item == name) found = s.enabled;
      return found;
    };
    bool button = false;
    // The button counts as enabled if any connectButton step enables it.
    for (const auto& s : steps) button |= s.kind == MenuEnableStep::Kind::connectButton && s.enabled;
    SCOPED_TRACE(::testing::Message() << r.connected << " light " << r.light << " version " << r.version);
    EXPECT_EQ(state("PivoraReset"), r.reset);
    EXPECT_EQ(state("PivoraConnect"), r.connect);
    EXPECT_EQ(state("NewTrial"), r.newTrial);
    EXPECT_EQ(state("fileRetrieveData"), r.retrieve);
    EXPECT_EQ(button, r.connectButton);
    for (const char* always : {"PrefMenu", "FileOpenRecord", "FileStrBatchAnalysis", "HelpAboutPivora",
                               "helpwebsite", "EmailHelp", "PivoraSupportWinMenu", "FilePageSetup"})
      EXPECT_EQ(state(always), 1) << always;
    // The routine leaves the items of the windows alone.
    for (const char* untouched : {"FileSaveRecord", "FileClose", "fileStoreData", "FileQuit", "ControlToggleLaser",
                                  "PivoraShutDown", "WindowTileWindows", "ControlAnalyzeGait"})
      EXPECT_EQ(state(untouched), -1) << untouched;
  }
}

// With a panel but no link the routine emits fourteen steps in this order, with the Window menu
// rebuild between HelpAboutPivora and the last four items; without a control panel it emits none.
TEST(AppMenuEnableSteps, OrderOfStepsWithTheWindowMenuBeforeTheLastFour) {
  using K = MenuEnableStep::Kind;
  const std::vector<MenuEnableStep> expected = {
      {K::item, "PivoraConnect", true},       {K::connectButton, {}, true},      {K::item, "PivoraReset", false},
      {K::item, "NewTrial", false},           {K::item, "fileRetrieveData", false}, {K::item, "PrefMenu", true},
      {K::item, "FileOpenRecord", true},      {K::item, "FileStrBatchAnalysis", true},
      {K::item, "HelpAboutPivora", true},     {K::windowMenu, {}, true},          {K::item, "helpwebsite", true},
      {K::item, "EmailHelp", true},           {K::item, "PivoraSupportWinMenu", true},
      {K::item, "FilePageSetup", true},
  };
  EXPECT_EQ(appMenuEnableSteps({true, false, 2, 2}), expected);
  EXPECT_TRUE(appMenuEnableSteps({false, true, 2, 2}).empty());
}

// Without a control panel the pass writes to no entry of the table and never rebuilds the Window
// menu.
TEST_F(Enabling, NoControlPanelTouchesNothing) {
  ScopedFakeMenuBar fake;
  Globals::ControlWin = nullptr;
  Globals::appEnableMenuItems();
  for (const MenuDef& m : menuTable())
    for (const MenuEntryDef& e : m.entries) EXPECT_EQ(fake.bar.at(e.name).writes, 0) << e.name;
  EXPECT_EQ(fake.bar.windowMenuBuilds, 0);
}

// With no menu bar the pass returns without effect and FileQuit reads back disabled; the saved bar
// is put back by hand because the fixture does not track it.
TEST_F(Enabling, NoMenuBarInstalledIsHarmless) {
  MenuBar* saved = Globals::menubar;
  Globals::menubar = nullptr;
  MenuHandlerTable app;
  Globals::menuEnablePass(app, nullptr);
  EXPECT_FALSE(Menu::FileQuit().enabled());
  Globals::menubar = saved;
}

// A window list that fails while the Window menu is rebuilt.
class FailingWindowStack final : public WindowStack {
 public:
  // Called from windowCount, which the Window menu rebuild reaches, so the exception is thrown in
  // the middle of the pass.
  std::function<void()> fail;
  int windowCount() override {
    fail();
    return 0;
  }
  bool isDocumentWindow(int) override { return false; }
  std::string title(int) override { return {}; }
  void restore(int) override {}
  void place(int, const WindowRect&) override {}
  ScreenArea availableArea() override { return {}; }
};

// Each row throws one exception type from the rebuild and lists the alert it must produce.
// MissingObject, std::out_of_range and std::invalid_argument each give their own message, and any
// other std::runtime_error ends the pass with no alert. Every shown alert uses the picture "baby".
// Items whose step comes before the rebuild keep their new state, and the four items after it are
// never written.
TEST_F(Enabling, AFailureEndsThePassWithItsOwnReport) {
  struct Row {
    std::function<void()> fail;
    std::vector<std::string> alerts;
  };
  const Row rows[] = {
      {[] { throw MissingObject(); }, {"Error: Object not defined in menu items."}},
      {[] { throw std::out_of_range("index"); }, {"Object out of bounds."}},
      {[] { throw std::invalid_argument("kind"); }, {"Data type mismatch."}},
      {[] { throw std::runtime_error("other"); }, {}},  // dropped: the pass just ends
  };
  for (const Row& row : rows) {
    // A fresh fake bar and alert recorder per row keep write counts and messages from carrying
    // over between rows.
    ScopedFakeMenuBar fake;
    testsupport::RecordingAlertScope alerts;
    FailingWindowStack failing;
    failing.fail = row.fail;
    Globals::windowStack = &failing;
    Globals::appEnableMenuItems();
    EXPECT_EQ(alerts.messages(), row.alerts);
    for (const auto& shown : alerts.shown) EXPECT_EQ(shown.picture, "baby");
    // Decided before the rebuild: stays; after it: untouched.
    EXPECT_TRUE(fake.bar.at("HelpAboutPivora").enabled());
    for (const char* name : {"helpwebsite", "EmailHelp", "PivoraSupportWinMenu", "FilePageSetup"})
      EXPECT_EQ(fake.bar.at(name).writes, 0) << name;
  }
}

// A window that, like the trial window, enables Re-Initialize only when both
// lights are good.
class StrictWindow : public MenuTarget {
 public:
  MenuHandlerTable table;
  std::vector<std::string>* order = nullptr;
  // Only this one handler is registered, in lower case; the table's lookup ignores case, so it
  // serves the FileClose item.
  StrictWindow() { table.add("fileclose", [] { return true; }); }
  const MenuHandlerTable* menuHandlers() const override { return &table; }
  // Disabling PivoraReset here lets the pass-order test show that the application's later step
  // overrides the window.
  void Event_EnableMenuItems() override {
    Menu::FileClose().setEnabled(true);
    Menu::PivoraReset().setEnabled(false);
    Menu::ControlToggleLaser().setEnabled(false);
    if (order) order->push_back("window");
  }
};

// Connected with sensor light 4. The order log shows the panel running before the front window,
// and the Re-Initialize check shows the application's steps running after both. Auto-enabled items
// with a handler in front or in the application are enabled. Manual items stay off even with an
// application handler, as ControlToggleLaser and PivoraShutDown show.
TEST_F(Enabling, PassOrderAutoEnableThenPanelThenWindowThenApplication) {
  ScopedFakeMenuBar fake;
  inputs = {true, true, 4, 2};  // connected, sensor light in error
  MenuHandlerTable app;
  for (std::string_view n : applicationHandlerNames()) app.add(std::string(n), [] { return true; });
  StrictWindow window;
  window.order = &panel.order;
  windows.windows = {{"Trial A"}, {"Trial B"}};

  Globals::menuEnablePass(app, &window);

  EXPECT_EQ(panel.order, (std::vector<std::string>{"panel", "window"}));
  auto& bar = fake.bar;
  // The application decides last: Re-Initialize is enabled while connected.
  EXPECT_TRUE(bar.at("PivoraReset").enabled());
  EXPECT_FALSE(bar.at("NewTrial").enabled());
  // Auto-enable: served by the front window or the application.
  EXPECT_TRUE(bar.at("FileClose").enabled());
  EXPECT_TRUE(bar.at("fileimport").enabled());
  EXPECT_TRUE(bar.at("prosthesisMenu").enabled());
  EXPECT_FALSE(bar.at("FileSaveRecord").enabled()) << "no handler in front";
  EXPECT_FALSE(bar.at("FilePrint").enabled());
  // Auto-enable clear and enabled by nobody.
  for (const char* n : {"ControlAnalyzeGait", "ControlToggleLaser", "ControlZeroValues", "FileContinuousData",
                        "PivoraShutDown"})
    EXPECT_FALSE(bar.at(n).enabled()) << n;
  // The Window menu was rebuilt; two windows make Tile Windows available.
  EXPECT_EQ(bar.windowMenuBuilds, 1);
  EXPECT_TRUE(bar.at("WindowTileWindows").enabled());
  EXPECT_TRUE(panel.connectEnabled.empty()) << "connected: the connect button is left alone";

  // Link lost: nothing in front, one window left.
  inputs = {true, false, 2, 2};
  // With one window left, Tile Windows ends the second pass disabled.
  windows.windows = {{"Trial A"}};
  // With nullptr in front, FileClose has no handler and goes disabled; the disconnected inputs
  // enable the connect button exactly once.
  Globals::menuEnablePass(app, nullptr);
  EXPECT_FALSE(bar.at("PivoraReset").enabled());
  EXPECT_TRUE(bar.at("PivoraConnect").enabled());
  EXPECT_FALSE(bar.at("FileClose").enabled());
  EXPECT_FALSE(bar.at("WindowTileWindows").enabled());
  EXPECT_EQ(panel.connectEnabled, std::vector<bool>{true});
}

// Panel double whose Bluetooth link runs over an in-memory port, so connected can be set directly,
// and whose sensor light is a plain field.
class LinkedPanel : public ControlPanel {
 public:
  cCom link{std::make_unique<MemoryPort>()};
  std::int64_t light = 0;
  cCom* Bluetooth() override { return &link; }
  std::int64_t getSensorLink() const override { return light; }
};

TEST(AppMenuInputsSource, ReadsTheLinkTheSensorLightAndTheSensorVersion) {
  LinkedPanel panel;
  cSensor sensor;
  ControlPanel* savedPanel = Globals::ControlWin;
  cSensor* savedSensor = Globals::sensor;
  auto savedSource = Globals::appMenuInputsSource;
  // Clearing the source makes currentAppMenuInputs read the globals; with no ControlWin it reports
  // no control panel.
  Globals::appMenuInputsSource = nullptr;
  EXPECT_FALSE(Globals::currentAppMenuInputs().controlPanel);
  Globals::ControlWin = &panel;
  Globals::sensor = &sensor;
  panel.link.connected = true;
  panel.light = 2;
  sensor.sversion = 2;
  AppMenuInputs in = Globals::currentAppMenuInputs();
  EXPECT_TRUE(in.controlPanel && in.connected);
  EXPECT_EQ(in.sensorLink, 2);
  EXPECT_EQ(in.sensorVersion, 2);
  // With no sensor the version reads 0, and a dropped link reads as not connected.
  Globals::sensor = nullptr;
  panel.link.connected = false;
  in = Globals::currentAppMenuInputs();
  EXPECT_FALSE(in.connected);
  EXPECT_EQ(in.sensorVersion, 0);
  Globals::ControlWin = savedPanel;
  Globals::sensor = savedSensor;
  Globals::appMenuInputsSource = savedSource;
}

TEST_F(Enabling, InputsChangedReachesTheListener) {
  int calls = 0;
  // The listener is saved and restored by hand because the fixture does not manage it.
  auto saved = Globals::menuInputsListener;
  Globals::menuInputsChanged();  // none installed: nothing
  Globals::menuInputsListener = [&] { ++calls; };
  Globals::menuInputsChanged();
  EXPECT_EQ(calls, 1);
  Globals::menuInputsListener = saved;
}

}  // namespace
}  // namespace pivora
