#pragma once
// The real control panel over an in-memory serial port, with a master unit,
// preferences and live data of its own installed in the globals, the clock
// virtual and the dialogs and alerts scripted.
#include <gtest/gtest.h>

#include <memory>

#include "app/clock.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "device/com.h"
#include "device/master.h"
#include "device/memoryport.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "trial/cdata.h"
#include "ui/control/controlwin.h"

namespace pivora::testsupport {

class ControlPanelTest : public ::testing::Test {
 protected:
  static constexpr const char* kPortName = "/dev/pivora-test";

  // Installs the objects in the globals and makes the panel; whatever the
  // panel reads on construction (preferences) is set before this.
  void makePanel() {
    Globals::master = &master;
    Globals::prefs = &prefs;
    Globals::LiveData = &live;
    Globals::datamode = Globals::idle;
    panel = std::make_unique<cControlWin>();
    Globals::ControlWin = panel.get();
    auto memory = std::make_unique<MemoryPort>(kPortName);
    memory->addPortName(kPortName);
    port = memory.get();
    panel->Bluetooth()->setPort(std::move(memory));
  }

  // The port open and the link up, as after a connect.
  void openPort() {
    port->open(kPortName, panel->Bluetooth()->settings);
    panel->Bluetooth()->connected = true;
  }

  void TearDown() override {
    panel.reset();
    Globals::ControlWin = nullptr;
  }

  GlobalsScope globals;
  VirtualClock virtualClock;
  ScopedClock clockScope{virtualClock};
  ScriptedUiScope ui;
  RecordingAlertScope alerts;
  cMaster master;
  cPrefs prefs;
  cData live;
  std::unique_ptr<cControlWin> panel;
  MemoryPort* port = nullptr;
};

}  // namespace pivora::testsupport
