// The sensor properties window against the simulated sensor on the virtual
// clock: what it shows and in which units, which buttons the modifier keys
// bring, the commands' wire transcripts, the lock-out after every command and
// the reads that fail.
#include "ui/diagnostics/sensorwin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "device/com.h"
#include "device/master.h"
#include "device/memoryport.h"
#include "device/sensor.h"
#include "devicesim/devicesim.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/screenshots.h"
#include "support/scripted_ui.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

using Strings = std::vector<std::string>;

// Stands in for the control panel: it hands out the fixture's serial link, records what the sensor
// light is set to, and counts data pauses.
struct LightPanel : ControlPanel {
  cCom* link = nullptr;
  std::int64_t sensorState = Globals::good;
  std::string sensorText = "Tolvek Ready";
  int pauses = 0;
  // The window talks to the sensor through whatever link this returns, here the cCom bound to the
  // simulated device.
  cCom* Bluetooth() override { return link; }
  void setSensorLink(std::int64_t state, const std::string& text) override {
    sensorState = state;
    sensorText = text;
  }
  std::int64_t getSensorLink() const override { return sensorState; }
  std::string getSensorText() const override { return sensorText; }
  // Counting pauses lets the tests check that opening a window stops live data exactly once.
  void PauseData() override { ++pauses; }
};

// Each test runs on a fresh simulated device reached through an in-memory port, with the global
// objects pointed at the fixture's own members and the units metric unless a case changes them.
class SensorWindow : public ::testing::Test {
 protected:
  void SetUp() override { connect(devicesim::Config{}); }
  void TearDown() override {
    // QPointer::data() is null for a window that is already gone, and deleting null does nothing,
    // so windows closed during a test are skipped.
    for (auto& w : windows_) delete w.data();
  }
  // Builds a new device from the given faults. Windows are deleted first, and the simulator is
  // dropped before the link because the simulator holds a reference to the port that the link
  // owns.
  void connect(devicesim::Config config) {
    for (auto& w : windows_) delete w.data();
    windows_.clear();
    sim_.reset();
    com_.reset();
    // A fixed temperature, so the shown readings are exact: 23.7 appears as "23.700".
    config.temperature = 23.7;
    auto owned = std::make_unique<MemoryPort>("/dev/sim0");
    port_ = owned.get();
    com_ = std::make_unique<cCom>(std::move(owned));
    sim_ = std::make_unique<devicesim::InProcessDevice>(clock_, *port_, config);
    panel_.link = com_.get();
    Globals::prefs = &prefs_;
    Globals::ControlWin = &panel_;
    Globals::LiveData = &live_;
    Globals::master = &master_;
    Globals::sensor = &sensor_;
    master_.mversion = config.masterVersion;
    prefs_.pUnits = Globals::metric;
    ASSERT_TRUE(com_->initPort("/dev/sim0"));
    // A silent unit would never answer the link's connect handshake, so only the port is opened.
    if (config.faults.silence) {
      // A unit that never answers: the port is open, nothing more.
      ASSERT_TRUE(port_->open("/dev/sim0", com_->settings));
    } else {
      ASSERT_TRUE(com_->connect());
    }
    // Marks the end of the connect traffic, so the first sent() in a test shows only what the
    // window sent.
    mark();
  }
  sensorWin* open() {
    sensorWin* w = showSensorPropertiesWindow();
    windows_.push_back(w);
    return w;
  }
  void mark() { first_ = sim_->device().commands().size(); }
  // Returns the commands the device received since the last mark and then marks again, so
  // successive calls split the transcript step by step.
  Strings sent() {
    const auto& all = sim_->device().commands();
    Strings out(all.begin() + static_cast<std::ptrdiff_t>(first_), all.end());
    mark();
    return out;
  }
  // Looks for an editable field first and falls back to a label of that name.
  std::string text(sensorWin* w, const char* name) {
    if (auto* f = w->field(name)) return f->text().toStdString();
    return w->label(name)->text().toStdString();
  }
  // Moves the virtual clock in steps of 1000 until at least the given number of ticks have passed;
  // tests call it with kLockoutTicks so the next button press is not dropped by the lock-out.
  void waitTicks(std::int64_t ticks) {
    const std::int64_t end = clock_.ticks() + ticks;
    while (clock_.ticks() < end) clock_.advance(1000);
  }

  testsupport::GlobalsScope globals_;
  testsupport::RecordingAlertScope alerts_;
  testsupport::ScriptedUiScope ui_;
  VirtualClock clock_{2000};
  ScopedClock scopedClock_{clock_};
  MemoryPort* port_ = nullptr;
  std::unique_ptr<cCom> com_;
  std::unique_ptr<devicesim::InProcessDevice> sim_;
  LightPanel panel_;
  cPrefs prefs_;
  cData live_;
  cMaster master_;
  cSensor sensor_;
  // Index into the device's command list where the next sent() begins.
  std::size_t first_ = 0;
  std::vector<QPointer<sensorWin>> windows_;
};

TEST_F(SensorWindow, ModifierKeysAtOpeningDecideTheWriteButtons) {
  struct Case {
    const char* name;
    KeyModifiers keys;
    bool shown;
  };
  // The key flags are ordered Shift, Ctrl, Alt, as the single-key cases show: the write buttons
  // come only with Shift together with Alt or Ctrl.
  const Case cases[] = {{"none", {}, false},
                        {"Alt", {false, false, true}, false},
                        {"Shift", {true, false, false}, false},
                        {"Ctrl", {false, true, false}, false},
                        {"Alt+Shift", {true, false, true}, true},
                        {"Ctrl+Shift", {true, true, false}, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui_.keys = c.keys;
    sensorWin* w = open();
    EXPECT_EQ(w->PushButton1()->isVisible(), c.shown);
    EXPECT_EQ(w->nulloffbtn()->isVisible(), c.shown);
    EXPECT_EQ(w->changeTCbtn()->isVisible(), c.shown);
    EXPECT_TRUE(w->readadcbtn()->isVisible());
    EXPECT_TRUE(w->readoffbtn()->isVisible());
    // Keys released later change nothing.
    ui_.keys = {};
    // Running a command after the keys are released leaves the write buttons as they were decided
    // at opening.
    w->readadcbtn_Action();
    EXPECT_EQ(w->changeTCbtn()->isVisible(), c.shown);
  }
}

TEST_F(SensorWindow, TheWindowIsAFixedTopLevelWindowWithTheOpeningReading) {
  sensorWin* w = open();
  // Opening the window pauses live data once.
  EXPECT_EQ(panel_.pauses, 1);
  EXPECT_TRUE(w->isWindow());
  EXPECT_EQ(w->size(), QSize(320, 480));
  EXPECT_EQ(w->minimumSize(), w->maximumSize());
  EXPECT_EQ(w->windowTitle(), "Sensor Properties");
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
  // Read Values at opening: T, then the single reading S, T, M.
  EXPECT_EQ(sent(), (Strings{"T", "S", "T", "M"}));
  EXPECT_EQ(text(w, "TempRaw"), "23.700");
  // 2050 is the simulated sensor's raw value for this channel.
  EXPECT_EQ(text(w, "LRRaw"), "2050");
  EXPECT_EQ(text(w, "tempunits"), "°C");
  // Every press makes one more window.
  sensorWin* second = open();
  EXPECT_NE(second, w);
}

TEST_F(SensorWindow, WithoutAReadySensorTheOpeningReadsNothing) {
  panel_.sensorState = Globals::error;
  sensorWin* w = open();
  EXPECT_TRUE(sent().empty());
  // With no ready sensor the units are shown as "*", since nothing was read.
  EXPECT_EQ(text(w, "lrunits"), "*");
  waitTicks(sensorWin::kLockoutTicks);
  // After the lock-out the button's command is sent in full even though the sensor light is not
  // good.
  w->readadcbtn_Action();  // the buttons still work
  EXPECT_EQ(sent(), (Strings{"T", "S", "T", "M"}));
}

TEST_F(SensorWindow, FormatsOfTheWorkedExamples) {
  sensorWin* w = open();
  struct Case {
    const char* name;
    std::function<void()> set;
    std::int64_t units;
    std::function<void()> show;
    const char* field;
    const char* text;
  };
  cSensor& s = sensor_;
  auto id = [w] { w->showID(); };
  auto off = [w] { w->showoffsets(); };
  auto coef = [w] { w->showcoefficients(); };
  auto val = [w] { w->showValues(); };
  // The cases share one sensor and one window, and state carries from case to case, so each case
  // sets only what its field depends on. A units value of 0 is US and 1 is metric, as the case
  // names show.
  const Case cases[] = {
      {"unread serial", [&] { s.id = 0; }, 1, id, "serialnum", "00000"},
      {"unread model", [&] { s.sversion = 0; }, 1, id, "modelnum", "0"},
      {"unread offset", [&] { s.LRMOffset = 0; }, 1, off, "lrfld", "+0000"},
      {"unread coefficient", [&] { s.LRMCal1 = 0; }, 1, coef, "lrfldA", "+.0000"},
      {"unread zero point", [&] { s.tempOffset = 0; }, 1, off, "tempfld", "+.000"},
      {"unread zero point US", [&] { s.tempOffset = 0; }, 0, off, "tempfld", "+32.000"},
      {"serial 123", [&] { s.id = 123; }, 1, id, "serialnum", "00123"},
      {"offset -12", [&] { s.APMOffset = -12; }, 1, off, "apfld", "-0012"},
      {"offset 12345", [&] { s.AXOffset = 12345; }, 1, off, "axfld", "+12345"},
      {"coefficient 1.25", [&] { s.APMCal1 = 1.25; }, 1, coef, "apfldA", "+1.2500"},
      {"correction -0.5", [&] { s.lrcorrection = -0.5; }, 1, coef, "lrfldB", "-.5000"},
      {"tcoeff", [&] { s.tCoeff = 123; }, 1, coef, "tcfield", "123"},
      {"raw 0", [&] { s.LRMNow = 0; }, 1, val, "LRRaw", ""},
      {"25 C raw", [&] { s.temp = 25; }, 1, val, "TempRaw", "25.000"},
      {"25 C real", [&] { s.temp = 25; }, 1, val, "tempval", "25.000"},
      {"25 C raw US", [&] { s.temp = 25; }, 0, val, "TempRaw", "25.000"},
      {"25 C real US", [&] { s.temp = 25; }, 0, val, "tempval", "77.000"},
      {"10 Nm US", [&] { live_.LRval[0] = 10; }, 0, val, "lrVal", "+7.4"},
      {"ft-lb", [] {}, 0, val, "lrunits", "ft-lb"},
      {"50 kgf US", [&] { live_.AXval[0] = 50; }, 0, val, "axVal", "+110.0"},
      {"lb", [] {}, 0, val, "axunits", "lb"},
      {"°F", [] {}, 0, val, "tempunits", "°F"},
      {"KgF", [] {}, 1, val, "axunits", "KgF"},
      {"zero point 20.5 US", [&] { s.tempOffset = 20.5; }, 0, off, "tempfld", "+68.900"},
  };
  // Each case sets its value, then its units, then redraws one group of fields, so the field
  // reflects both.
  for (const auto& c : cases) {
    c.set();
    prefs_.pUnits = c.units;
    c.show();
    EXPECT_EQ(text(w, c.field), c.text) << c.name;
  }
}

TEST_F(SensorWindow, ReadPropertiesTranscriptAndItsThreeIndependentReads) {
  sensorWin* w = open();
  waitTicks(sensorWin::kLockoutTicks);
  sent();
  w->readoffbtn_Action();
  // The property read sends its requests in one fixed order, 17 commands in all; the checks below
  // show what they fill in.
  EXPECT_EQ(sent(), (Strings{"KF 0", "K10 0", "K11 0", "K12 1", "E0", "E1", "E2", "E3", "E6", "E7", "E8",
                             "E9", "EA", "K14 6", "K1E 6", "K28 6", "K32 6"}));
  EXPECT_EQ(text(w, "serialnum"), "04660");
  EXPECT_EQ(text(w, "lrfld"), "+2000");
  EXPECT_EQ(text(w, "lrfldA"), "+.0500");
  EXPECT_EQ(text(w, "tcfield"), "123");
  EXPECT_TRUE(alerts_.messages().empty());

  // A silent device (a line out of range): the first read that goes
  // unanswered ends them all with one message; the fields keep their text.
  connect([] {
    devicesim::Config c;
    c.faults.silence = true;
    return c;
  }());
  // A sensor that is not ready keeps the opening from sending anything, so the timeout happens
  // only on the button below.
  panel_.sensorState = Globals::off;
  sensorWin* quiet = open();
  quiet->field("serialnum")->setText("kept");
  waitTicks(sensorWin::kLockoutTicks);
  sent();
  quiet->readoffbtn_Action();
  // The first request goes unanswered, and no further request follows it.
  EXPECT_EQ(sent(), Strings{"KF 0"});
  // The timeout is shown once as a message box, and nothing goes through the alert path.
  EXPECT_EQ(ui_.messages(), Strings{"Communication time out."});
  EXPECT_TRUE(alerts_.messages().empty());
  // Fields keep what they held when the read fails, here the text put there by hand.
  EXPECT_EQ(text(quiet, "serialnum"), "kept");
}

TEST_F(SensorWindow, ReadValuesOnASilentDeviceEndsAtTheFirstReadWithOneMessage) {
  connect([] {
    devicesim::Config c;
    c.faults.silence = true;
    return c;
  }());
  panel_.sensorState = Globals::off;
  sensorWin* w = open();
  w->field("AXRaw")->setText("2047");
  waitTicks(sensorWin::kLockoutTicks);
  sent();
  w->readadcbtn_Action();
  // Read Values starts with the temperature request T, so on a silent unit that is the only
  // command sent.
  EXPECT_EQ(sent(), Strings{"T"});
  EXPECT_EQ(text(w, "AXRaw"), "2047");
  EXPECT_EQ(ui_.messages(), Strings{"Communication time out."});
  EXPECT_TRUE(alerts_.messages().empty());
}

TEST_F(SensorWindow, NullTranscriptAndTheSensorLightAfterwards) {
  ui_.keys = {true, false, true};
  sensorWin* w = open();
  waitTicks(sensorWin::kLockoutTicks);
  sent();
  w->nulloffbtn_Action();
  // Null reads the sensor, writes the new values, then reads the values again; the exact order is
  // pinned here.
  EXPECT_EQ(sent(), (Strings{"S", "T",    "E0",     "E1",     "E2",   "E3", "E6", "E7", "E8", "E9", "EA",
                             "T", "K8 1", "W08 17", "W09 B3", "K8 1", "S",  "T",  "T",  "S",  "T",  "M"}));
  // Nulling leaves the sensor light ready with its ready text.
  EXPECT_EQ(panel_.sensorState, Globals::good);
  EXPECT_EQ(panel_.sensorText, "Tolvek Ready");
  // The temperature zero point is taken from the simulated 23.7 °C.
  EXPECT_EQ(text(w, "tempfld"), "+23.700");
}

TEST_F(SensorWindow, EveryButtonIsLockedOutForTenTicksAfterAnyCommand) {
  // Ctrl+Shift brings the write buttons, so all five actions can be pressed.
  ui_.keys = {true, true, false};
  sensorWin* w = open();
  using Action = void (sensorWin::*)();
  const std::pair<const char*, Action> buttons[] = {{"Read Values", &sensorWin::readadcbtn_Action},
                                                    {"Read Properties", &sensorWin::readoffbtn_Action},
                                                    {"Null", &sensorWin::nulloffbtn_Action},
                                                    {"Write EEPROM", &sensorWin::changeTCbtn_Action},
                                                    {"Update", &sensorWin::PushButton1_Action}};
  for (const auto& [name, action] : buttons) {
    SCOPED_TRACE(name);
    // Ends one command, then presses 9 ticks later (dropped) and at 10 (runs).
    waitTicks(sensorWin::kLockoutTicks);
    w->readadcbtn_Action();
    // refreshenabledtime holds the tick at which the last command ended; the lock-out counts from
    // there.
    const std::int64_t end = w->refreshenabledtime;
    sent();
    while (clock_.ticks() < end + 9) clock_.advance(1000);
    (w->*action)();
    // Pressed 9 ticks after the end, the action sends nothing: the press is dropped, not queued.
    EXPECT_TRUE(sent().empty());
    while (clock_.ticks() < end + 10) clock_.advance(1000);
    (w->*action)();
    // At exactly 10 ticks the same press runs.
    EXPECT_FALSE(sent().empty());
  }
}

TEST_F(SensorWindow, ButtonsAreDisabledWhileACommandRuns) {
  ui_.keys = {true, false, true};
  sensorWin* w = open();
  waitTicks(sensorWin::kLockoutTicks);
  std::vector<bool> enabledDuring;
  // The sensor's temperature reply is the moment to look.
  const int observer = clock_.addObserver([&](std::int64_t) {
    if (w->commandRunning() && enabledDuring.empty()) {
      for (auto* b : {w->readadcbtn(), w->readoffbtn(), w->nulloffbtn(), w->changeTCbtn(), w->PushButton1()})
        enabledDuring.push_back(b->isEnabled());
    }
  });
  w->readadcbtn_Action();
  clock_.removeObserver(observer);
  // All five buttons were disabled while the command ran.
  EXPECT_EQ(enabledDuring, std::vector<bool>(5, false));
  // The buttons are enabled again once the command ends.
  EXPECT_TRUE(w->readadcbtn()->isEnabled());
  EXPECT_TRUE(w->PushButton1()->isEnabled());
}

TEST_F(SensorWindow, WriteEepromAndUpdateFromTheFields) {
  ui_.keys = {true, false, true};
  sensorWin* w = open();
  waitTicks(sensorWin::kLockoutTicks);
  w->field("lrfldA")->setText("+1.2345");
  // A comma is accepted as the decimal mark: "0,5" is read as 0.5 and shown back as "+.5000".
  w->field("lrfldB")->setText("0,5");
  w->changeTCbtn_Action();
  const auto& memory = sim_->device().memory();
  // The coefficient is stored as its text in device memory bytes 20 to 26.
  EXPECT_EQ(std::string(memory.begin() + 20, memory.begin() + 27), "+1.2345");
  EXPECT_EQ(text(w, "lrfldA"), "+1.2345");
  EXPECT_EQ(text(w, "lrfldB"), "+.5000");  // the correction taken over and shown
  EXPECT_TRUE(ui_.messages().empty());

  waitTicks(sensorWin::kLockoutTicks);
  w->field("serialnum")->setText("1234");
  w->field("modelnum")->setText("2");
  w->field("revnum")->setText("3");
  w->field("calnum")->setText("12");
  w->PushButton1_Action();
  EXPECT_EQ(sensor_.id, 1234);
  // The identity is stored high byte first: 0x04 and 0xD2 make 1234.
  EXPECT_EQ(memory[18], 0x04);
  EXPECT_EQ(memory[19], 0xD2);

  // A refused identity write: its box, the identity left as it was.
  connect([] {
    devicesim::Config c;
    // The simulator refuses one write, so the identity write fails.
    c.faults.refuseWrite = 1;
    return c;
  }());
  ui_.keys = {true, false, true};
  sensorWin* refused = open();
  waitTicks(sensorWin::kLockoutTicks);
  refused->field("serialnum")->setText("99");
  refused->PushButton1_Action();
  EXPECT_EQ(ui_.messages().back(), "Error Saving to Tolvek");
  // The low byte of the identity did not become 99's 0x63; the fresh device's byte is still there.
  EXPECT_EQ(sim_->device().memory()[19], 0x34);
  EXPECT_EQ(sensor_.id, 1234);  // the sensor object takes only a verified identity
}

// Escape closes the window as its close box does, wherever the focus is in
// it, and writes nothing of what was typed into it.
TEST_F(SensorWindow, EscapeClosesTheWindowAsItsCloseBoxDoesWritingNothing) {
  struct Case {
    const char* what;
    const char* focus;
  };
  const Case cases[] = {{"in a coefficient", "lrfldA"},
                        {"in the serial number", "serialnum"},
                        {"on Read Values", "readadcbtn"},
                        {"on Write EEPROM", "changeTCbtn"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui_.keys = {true, false, true};  // with the write buttons
    // A QPointer turns null when the window is deleted, which is how closing is detected.
    QPointer<sensorWin> w = open();
    waitTicks(sensorWin::kLockoutTicks);
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));
    // Values typed before Escape; the checks below show they reach neither the link nor the device
    // memory.
    w->field("lrfldA")->setText("+9.8765");
    w->field("serialnum")->setText("4321");
    QWidget* control = w->findChild<QWidget*>(c.focus);
    ASSERT_NE(control, nullptr);
    control->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), control);
    mark();
    // A copy of memory taken before the key press, compared after it to prove nothing was written.
    const auto memory = sim_->device().memory();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Closing deletes the window later, so deferred deletes are run now before the pointer is
    // checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(sent(), Strings{});
    EXPECT_TRUE(sim_->device().memory() == memory);
  }
}

// Saves pictures of the plain window, the window after a property read with its write buttons, and
// the window in US units, and checks that each layout reports no problems.
TEST_F(SensorWindow, Screenshots) {
  using testsupport::layoutProblems;
  using testsupport::saveScreenshot;
  sensorWin* plain = open();
  EXPECT_TRUE(saveScreenshot(plain, "sensorwin_plain.png"));
  // An empty text from layoutProblems means nothing overlaps or is cut off.
  EXPECT_EQ(layoutProblems(plain), "");
  ui_.keys = {true, false, true};
  sensorWin* calibration = open();
  waitTicks(sensorWin::kLockoutTicks);
  calibration->readoffbtn_Action();
  EXPECT_TRUE(saveScreenshot(calibration, "sensorwin_calibration.png"));
  EXPECT_EQ(layoutProblems(calibration), "");
  // Units are switched before opening, because the window takes its units when it draws its
  // fields.
  prefs_.pUnits = Globals::us;
  ui_.keys = {};
  sensorWin* us = open();
  EXPECT_TRUE(saveScreenshot(us, "sensorwin_us.png"));
  EXPECT_EQ(layoutProblems(us), "");
}

}  // namespace
}  // namespace pivora
