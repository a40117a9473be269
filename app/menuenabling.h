#pragma once
// Menu enabling.  One pass brings every item of the bar up to date; the menu
// layer runs it before any menu opens, before a chosen command is dispatched
// (so a shortcut never reaches a disabled command) and whenever an input
// changes (link state, sensor light, sensor version, front window, trial).
//
// A pass runs in this fixed order:
//   1. auto-enable: every command whose auto-enable flag is set is enabled
//      exactly when the front window's table or the application's table holds
//      a handler for its name; every command whose flag is clear is disabled;
//   2. the control panel's routine (`ControlPanel::Event_EnableMenuItems`);
//   3. the front document window's routine, when it serves commands;
//   4. the application's routine (`appEnableMenuItems`), which also rebuilds
//      the Window menu.
// The application runs last, so where it and a window decide the same item
// the application's decision stands: Re-Initialize stays enabled whenever the
// link is connected, also while a light shows an error, because
// re-initialising is how the user recovers from that error.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "app/menuhandlers.h"

namespace pivora {

// What the application's routine decides from, and nothing else.
struct AppMenuInputs {
  bool controlPanel = false;        // the control panel exists
  bool connected = false;           // its serial link is connected
  std::int64_t sensorLink = 0;      // the sensor light (2 good)
  std::int64_t sensorVersion = 0;   // 2 keeps stored trials
};

struct MenuEnableStep {
  enum class Kind { item, connectButton, windowMenu };
  Kind kind = Kind::item;
  std::string_view item;  // for Kind::item
  bool enabled = false;
  friend bool operator==(const MenuEnableStep&, const MenuEnableStep&) = default;
};

// The application's routine as a list of steps in the order they apply.
// Empty when there is no control panel yet (nothing is touched).
std::vector<MenuEnableStep> appMenuEnableSteps(const AppMenuInputs& inputs);

namespace Globals {

// The inputs as they stand: the control panel's serial link and sensor light
// and the sensor's version.  A test may install its own source.
inline std::function<AppMenuInputs()> appMenuInputsSource;
AppMenuInputs currentAppMenuInputs();

// The application's routine (`App.Event_EnableMenuItems`): applies the steps
// for the current inputs to the installed bar and the control panel.
void appEnableMenuItems();

// Step 1 of a pass over the installed bar.
void resetAutoEnable(const MenuHandlerTable* frontWindow, const MenuHandlerTable& application);

// A whole pass over the installed bar, in the order above.
void menuEnablePass(const MenuHandlerTable& application, MenuTarget* frontWindow);

// Tells the menu layer that an input of menu enabling has changed.  The menu
// layer installs the listener (it schedules a pass); without one, nothing.
inline std::function<void()> menuInputsListener;
void menuInputsChanged();

}  // namespace Globals
}  // namespace pivora
