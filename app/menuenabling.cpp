/*
 * Decides and applies the application-level menu enabling. appMenuEnableSteps turns an input
 * snapshot into ordered steps without touching the UI, currentAppMenuInputs builds that snapshot,
 * and appEnableMenuItems carries the steps out. menuEnablePass first resets every command item
 * from the handler tables, then lets the control window and the front window adjust, and applies
 * the application steps last.
 */
#include "app/menuenabling.h"

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/menubar.h"
#include "app/menutable.h"
#include "app/windowlist.h"
#include "device/com.h"
#include "device/sensor.h"

namespace pivora {

std::vector<MenuEnableStep> appMenuEnableSteps(const AppMenuInputs& in) {
  using K = MenuEnableStep::Kind;
  std::vector<MenuEnableStep> steps;
  // With no control panel the list is empty, so the pass changes no item.
  if (!in.controlPanel) return steps;
  auto item = [&](std::string_view name, bool on) { steps.push_back({K::item, name, on}); };
  if (in.connected) {
    item("PivoraReset", true);
    item("PivoraConnect", false);
    // NewTrial needs link 2, and fileRetrieveData also needs sensor version 2. So version 1 on
    // link 2 enables NewTrial but not fileRetrieveData.
    item("NewTrial", in.sensorLink == 2);
    item("fileRetrieveData", in.sensorVersion == 2 && in.sensorLink == 2);
  } else {
    item("PivoraConnect", true);
    // The connect button is touched only while disconnected, and then only to enable it.
    steps.push_back({K::connectButton, {}, true});
    item("PivoraReset", false);
    item("NewTrial", false);
    item("fileRetrieveData", false);
  }
  item("PrefMenu", true);
  item("FileOpenRecord", true);
  item("FileStrBatchAnalysis", true);
  item("HelpAboutPivora", true);
  // The Window menu is rebuilt at this point in the sequence, after the items above have been set.
  steps.push_back({K::windowMenu, {}, true});
  item("helpwebsite", true);
  item("EmailHelp", true);
  item("PivoraSupportWinMenu", true);
  item("FilePageSetup", true);
  return steps;
}

namespace Globals {

AppMenuInputs currentAppMenuInputs() {
  if (!ControlWin) return {};
  AppMenuInputs inputs;
  // An installed appMenuInputsSource fully replaces the reading of the Bluetooth link, the sensor
  // link and the sensor version.
  if (appMenuInputsSource) {
    inputs = appMenuInputsSource();
  } else {
    const cCom* link = ControlWin->Bluetooth();
    inputs.connected = link && link->connected;
    inputs.sensorLink = ControlWin->getSensorLink();
    inputs.sensorVersion = sensor ? sensor->sversion : 0;
  }
  // This is set after either path, so a source cannot report the control panel as absent while
  // ControlWin exists.
  inputs.controlPanel = true;
  return inputs;
}

void appEnableMenuItems() {
  // A failure ends the pass where it happened: what was decided stays, the
  // rest keeps its old state.  A missing object names this routine, the other
  // two kinds use the bare texts, and anything else ends the pass silently.
  try {
    for (const MenuEnableStep& step : appMenuEnableSteps(currentAppMenuInputs())) {
      switch (step.kind) {
        case MenuEnableStep::Kind::item:
          Menu::item(step.item).setEnabled(step.enabled);
          break;
        case MenuEnableStep::Kind::connectButton:
          if (ControlWin) ControlWin->EnableConnect(step.enabled);
          break;
        case MenuEnableStep::Kind::windowMenu:
          buildwindowmenu();
          break;
      }
    }
  } catch (const std::exception& error) {
    FailureKind kind;
    if (!classifyFailure(error, kind)) return;
    alert(2, failureText(kind, kind == FailureKind::missingObject ? "menu items" : ""));
  }
}

void resetAutoEnable(const MenuHandlerTable* frontWindow, const MenuHandlerTable& application) {
  if (!menubar) return;
  for (const MenuDef& menu : menuTable()) {
    for (const MenuEntryDef& entry : menu.entries) {
      if (!entry.isCommand()) continue;
      // An item counts as served when the application's table or the front window's table lists
      // it. With autoEnable off, the item is disabled even if it is served.
      bool served = application.contains(entry.name) || (frontWindow && frontWindow->contains(entry.name));
      Menu::item(entry.name).setEnabled(entry.autoEnable && served);
    }
  }
}

void menuEnablePass(const MenuHandlerTable& application, MenuTarget* frontWindow) {
  // Each later stage overrides the ones before it, so moving the reset later would undo the
  // choices made by the windows and the application.
  resetAutoEnable(frontWindow ? frontWindow->menuHandlers() : nullptr, application);
  if (ControlWin) ControlWin->Event_EnableMenuItems();
  if (frontWindow) frontWindow->Event_EnableMenuItems();
  appEnableMenuItems();
}

void menuInputsChanged() {
  if (menuInputsListener) menuInputsListener();
}

}  // namespace Globals
}  // namespace pivora
