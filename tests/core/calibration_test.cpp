// Writing identity and calibration into the simulated sensor's memory on the
// virtual clock: the exact image left behind, the typed-text checks, and a
// sweep of memory-write faults in which no unit may end half old, half new
// without the user being told to write again.
#include "device/calibration.h"

#include <gtest/gtest.h>

#include <functional>
#include <locale>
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
#include "support/scripted_ui.h"
#include "trial/cdata.h"

namespace pivora {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;

struct LightPanel : ControlPanel {
  cCom* link = nullptr;
  std::int64_t sensorState = Globals::good;
  std::string sensorText = "Tolvek Ready";
  Strings sensorLog;
  cCom* Bluetooth() override { return link; }
  void setSensorLink(std::int64_t state, const std::string& text) override {
    sensorState = state;
    sensorText = text;
    sensorLog.push_back(std::to_string(state) + " " + text);
  }
  std::int64_t getSensorLink() const override { return sensorState; }
  std::string getSensorText() const override { return sensorText; }
};

// The simulator behind a connected link, with the globals pointed at it.
class SimRig {
 public:
  SimRig(int masterVersion, int sensorVersion, devicesim::Faults faults = {}) {
    devicesim::Config config;
    config.masterVersion = masterVersion;
    config.sensorVersion = sensorVersion;
    config.temperature = 23.7;
    config.memory = startImage(sensorVersion);
    config.faults = faults;
    auto owned = std::make_unique<MemoryPort>("/dev/sim0");
    port = owned.get();
    com = std::make_unique<cCom>(std::move(owned));
    sim = std::make_unique<devicesim::InProcessDevice>(clock, *port, config);
    panel.link = com.get();
    Globals::prefs = &prefs;
    Globals::ControlWin = &panel;
    Globals::LiveData = &live;
    Globals::master = &master;
    Globals::sensor = &sensor;
    master.mversion = masterVersion;
    sensor.sversion = sensorVersion;
    sensor.tCoeff = 0x64;
    EXPECT_TRUE(com->initPort("/dev/sim0"));
    EXPECT_TRUE(com->connect());
    panel.sensorLog.clear();
    firstCommand = device().commands().size();
  }
  // The default image, with a temperature coefficient other than the one
  // written, so that its write shows.
  static Bytes startImage(int sensorVersion) {
    auto image = devicesim::defaultMemory(sensorVersion);
    image[10] = 0x64;
    return image;
  }
  devicesim::Device& device() { return sim->device(); }
  const Bytes& memory() { return device().memory(); }
  Strings commands() {
    const auto& all = device().commands();
    return Strings(all.begin() + static_cast<std::ptrdiff_t>(firstCommand), all.end());
  }
  Strings writes() {
    Strings out;
    for (const auto& c : commands()) {
      if (!c.empty() && (c[0] == 'W' || c[0] == 'L')) out.push_back(c);
    }
    return out;
  }

  testsupport::GlobalsScope globals;
  testsupport::RecordingAlertScope alerts;
  testsupport::ScriptedUiScope ui;
  VirtualClock clock{5000};
  ScopedClock scopedClock{clock};
  MemoryPort* port = nullptr;
  std::unique_ptr<cCom> com;
  std::unique_ptr<devicesim::InProcessDevice> sim;
  LightPanel panel;
  cPrefs prefs;
  cData live;
  cMaster master;
  cSensor sensor;
  std::size_t firstCommand = 0;
};

void put(Bytes& image, std::size_t address, const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) image[address + i] = static_cast<std::uint8_t>(text[i]);
}

// --- typed texts -----------------------------------------------------------

struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
};

TEST(CalibrationText, CoefficientTextsBecomeSevenBytesWhateverTheLocale) {
  // The user's locale writes numbers with a decimal comma; the slot text never does.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  struct Case {
    const char* typed;
    bool ok;
    const char* text;
  };
  const Case cases[] = {
      {"+.0500", true, "+0.0500"},
      {"1.25", true, "+1.2500"},
      {"-.5", true, "-0.5000"},
      {"+12.3456", true, "+12.345"},
      {"  1,5 ", true, "+1.5000"},
      {"0", true, "+0.0000"},
      {"007.5", true, "+7.5000"},
      {"123456", true, "+123456"},
      {"-123456.7", true, "-123456"},
      {"", false, ""},
      {"   ", false, ""},
      {"abc", false, ""},
      {"1.2.3", false, ""},
      {"1e3", false, ""},
      {"+", false, ""},
      {".", false, ""},
      {"1234567", false, ""},
      {"12 34", false, ""},
  };
  for (const auto& c : cases) {
    std::string text = "unchanged";
    EXPECT_EQ(calibrationtext::normalizeCoefficient(c.typed, text), c.ok) << c.typed;
    if (c.ok) {
      EXPECT_EQ(text, c.text) << c.typed;
    } else {
      EXPECT_EQ(text, "unchanged") << c.typed;
    }
  }
  EXPECT_DOUBLE_EQ(calibrationtext::regionalNumber("-0,25"), -0.25);
  EXPECT_DOUBLE_EQ(calibrationtext::regionalNumber("1.5x"), 1.5);
  std::locale::global(previous);
}

TEST(CalibrationText, IdentityFieldsTakeTheirLeadingWholeNumber) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"12abc", 12}, {"3.9", 3}, {"00042", 42}, {"abc", 0}, {"", 0}, {" 7", 7}, {"-5", -5}, {"65536", 65536}};
  for (const auto& [typed, value] : cases) EXPECT_EQ(calibrationtext::identityNumber(typed), value) << typed;
}

TEST(CalibrationIdentity, OutOfRangeFieldsAreRefusedBeforeAnythingIsSent) {
  struct Case {
    IdentityFields fields;
    const char* box;
  };
  const Case cases[] = {
      {{"65536", "2", "3", "4"}, "Serial # must be from 0 to 65535."},
      {{"-1", "2", "3", "4"}, "Serial # must be from 0 to 65535."},
      {{"70000", "2", "3", "4"}, "Serial # must be from 0 to 65535."},
      {{"1234", "256", "3", "4"}, "Model, Rev and Cal must be from 0 to 255."},
      {{"1234", "2", "-3", "4"}, "Model, Rev and Cal must be from 0 to 255."},
      {{"1234", "2", "3", "999"}, "Model, Rev and Cal must be from 0 to 255."},
  };
  for (const auto& c : cases) {
    SimRig rig(2, 2);
    EXPECT_EQ(calibration::writeID(c.fields), calibration::IdentityResult::invalid);
    EXPECT_EQ(rig.ui.messages(), Strings{c.box});
    EXPECT_TRUE(rig.commands().empty());
    EXPECT_EQ(rig.sensor.id, 0);
    EXPECT_EQ(rig.sensor.sversion, 2);
  }
  // The edges pass.
  SimRig rig(2, 2);
  EXPECT_EQ(calibration::writeID({"65535", "255", "0", "255"}), calibration::IdentityResult::written);
  EXPECT_EQ(rig.sensor.id, 65535);
}

// --- exact images ----------------------------------------------------------

TEST(CalibrationImage, UpdateWritesTheIdentityAndNothingElse) {
  SimRig rig(2, 2);
  const Bytes before = rig.memory();
  EXPECT_EQ(calibration::writeID({"1234", "2", "3", "12"}), calibration::IdentityResult::written);
  EXPECT_EQ(rig.writes(), (Strings{"W12 04", "W13 D2", "W0F 02", "W10 03", "W11 0C"}));
  Bytes expected = before;
  put(expected, 15, "\x02\x03\x0C\x04\xD2");
  EXPECT_EQ(rig.memory(), expected);
  EXPECT_EQ(rig.sensor.id, 1234);
  EXPECT_EQ(rig.sensor.sversion, 2);
  EXPECT_EQ(rig.sensor.rev, 3);
  EXPECT_EQ(rig.sensor.calibration, 12);
  EXPECT_TRUE(rig.ui.messages().empty());
}

TEST(CalibrationImage, WriteEepromByLayoutAndMaster) {
  const CoefficientFields fields{"+1.2345", "1,5", "-.25", "0.0012", "0,5", "-1.25", "2"};
  struct Case {
    int master, sensor;
    std::size_t lr, ap, ax, skew;
  };
  const Case cases[] = {
      {1, 2, 20, 30, 40, 50}, {2, 2, 20, 30, 40, 50}, {1, 1, 20, 50, 80, 28}, {2, 1, 20, 50, 80, 28}};
  for (const auto& c : cases) {
    SCOPED_TRACE("master " + std::to_string(c.master) + " sensor " + std::to_string(c.sensor));
    SimRig rig(c.master, c.sensor);
    const Bytes before = rig.memory();
    calibration::writeCoefficients(fields);
    Bytes expected = before;
    put(expected, c.lr, "+1.2345");
    put(expected, c.ap, "+1.5000");
    put(expected, c.ax, "-0.2500");
    put(expected, c.skew, "+0.0012");
    expected[10] = 0x7B;
    expected[8] = 0x17;  // 23.7 degrees
    expected[9] = 0xB3;
    EXPECT_EQ(rig.memory(), expected);  // the bytes between the slots and byte 79 untouched
    EXPECT_TRUE(rig.ui.messages().empty()) << rig.ui.messages().front();
    EXPECT_EQ(rig.sensor.tCoeff, 123);
    EXPECT_DOUBLE_EQ(rig.sensor.lrcorrection, 0.5);
    EXPECT_DOUBLE_EQ(rig.sensor.apcorrection, -1.25);
    EXPECT_DOUBLE_EQ(rig.sensor.axcorrection, 2);
    EXPECT_DOUBLE_EQ(rig.sensor.tempOffset, 23.7);
    const Strings writes = rig.writes();
    ASSERT_FALSE(writes.empty());
    if (c.master == 1) {
      EXPECT_EQ(Strings(writes.begin(), writes.begin() + 7),
                (Strings{"W14 2B", "W15 31", "W16 2E", "W17 32", "W18 33", "W19 34", "W1A 35"}));
    } else {
      EXPECT_EQ(writes.front(), "L14 06 5A");
    }
    EXPECT_EQ(Strings(writes.end() - 3, writes.end()), (Strings{"W0A 7B", "W08 17", "W09 B3"}));
  }
}

TEST(CalibrationImage, TypingErrorsSendNothingButTheCorrectionsAreTaken) {
  SimRig rig(2, 2);
  const Bytes before = rig.memory();
  calibration::writeCoefficients({"+1.2345", "", "abc", "0.1", "1", "2", "3"});
  EXPECT_EQ(rig.ui.messages(),
            (Strings{"Error writing AP Coefficient A.", "Error writing AX Coefficient A."}));
  EXPECT_TRUE(rig.writes().empty());
  EXPECT_EQ(rig.memory(), before);
  EXPECT_DOUBLE_EQ(rig.sensor.axcorrection, 3);
}

TEST(CalibrationImage, WithoutAConnectionTheFirstReadFailsAndNothingIsSent) {
  SimRig rig(2, 2);
  rig.com->disconnect();
  calibration::writeCoefficients({"1", "1", "1", "1", "0", "0", "0"});
  EXPECT_EQ(rig.alerts.messages(), Strings{"Unable to read sensor memory."});
  EXPECT_TRUE(rig.ui.messages().empty());
  EXPECT_EQ(calibration::writeID({"1", "2", "3", "4"}), calibration::IdentityResult::invalid);
  EXPECT_EQ(rig.alerts.messages().size(), 2u);
  EXPECT_TRUE(rig.writes().empty());
}

TEST(CalibrationImage, TemperatureCoefficientIsComparedWith123AndTakenFromTheReadBack) {
  SimRig rig(2, 2);
  rig.sensor.tCoeff = 7;  // whatever the sensor object held before plays no part
  EXPECT_TRUE(calibration::writeTC());
  EXPECT_EQ(rig.commands(), (Strings{"K"
                                     "A 0",
                                     "W0A 7B", "EA", "T", "K8 1", "W08 17", "W09 B3", "K8 1", "S", "T"}));
  EXPECT_EQ(rig.sensor.tCoeff, 123);
  EXPECT_EQ(rig.memory()[10], 0x7B);
}

TEST(CalibrationNull, TheSensorLightReturnsToWhatItWas) {
  SimRig rig(2, 2);
  rig.live.gAngle = 12;
  calibration::nullOffsets();
  EXPECT_EQ(rig.panel.sensorLog, (Strings{"1 Calibrating...", "2 Tolvek Ready"}));
  EXPECT_EQ(rig.commands(), (Strings{"S", "T", "E0", "E1", "E2", "E3", "E6", "E7", "E8", "E9", "EA", "T",
                                     "K8 1", "W08 17", "W09 B3", "K8 1", "S", "T"}));
  EXPECT_EQ(rig.memory()[8], 0x17);
  EXPECT_EQ(rig.sensor.skew, 0);
  EXPECT_EQ(rig.live.gAngle, 0);
  rig.panel.sensorState = Globals::error;
  rig.panel.sensorText = "Tolvek Error";
  calibration::nullOffsets();
  EXPECT_EQ(rig.panel.sensorLog.back(), "4 Tolvek Error");
}

// --- the fault sweep -------------------------------------------------------

struct Sequence {
  const char* name;
  int master, sensor;
  std::function<void()> run;
  // The units it writes: address, length.
  std::vector<std::pair<std::size_t, std::size_t>> units;
  // Units written as one group (indexes into units), all old or all new together.
  std::vector<std::size_t> group;
  // What tells the user that the first unit or the group ended old.
  const char* failText = "Error writing";
  // Also swept with a second fault after the first (the slowest sweep).
  bool twoFaults = true;
};

enum class Kind { refuse, corrupt, partial, silent };

void setFault(devicesim::Faults& f, Kind kind, int n) {
  switch (kind) {
    case Kind::refuse:
      f.refuseWrite = n;
      break;
    case Kind::corrupt:
      f.corruptWrite = n;
      break;
    case Kind::partial:
      f.partialWrite = n;
      break;
    case Kind::silent:
      f.silentFromWrite = n;
      break;
  }
}

const char* kindName(Kind kind) {
  static const char* names[] = {"refuse", "corrupt", "partial", "silent"};
  return names[static_cast<int>(kind)];
}

// Runs the sequence against faults and checks every unit: all old or all new;
// the group together; nothing else touched; a mixed memory only with the
// restore box and the error light; with the device answering on, never mixed.
void checkRun(const Sequence& seq, const devicesim::Faults& faults, bool deviceAnswersOn,
              const Bytes& clean) {
  SimRig rig(seq.master, seq.sensor, faults);
  const Bytes before = rig.memory();
  seq.run();
  const Bytes& after = rig.memory();
  bool mixed = false;
  std::vector<int> state;  // 0 old, 1 new, 2 mixed
  for (const auto& [address, length] : seq.units) {
    const auto o =
        std::equal(after.begin() + address, after.begin() + address + length, before.begin() + address);
    const auto n =
        std::equal(after.begin() + address, after.begin() + address + length, clean.begin() + address);
    state.push_back(n ? 1 : o ? 0 : 2);
    if (!o && !n) mixed = true;
  }
  for (std::size_t i = 1; i < seq.group.size(); ++i) {
    if (state[seq.group[i]] != state[seq.group[0]]) mixed = true;
  }
  Bytes outside = after;
  for (const auto& [address, length] : seq.units) {
    std::copy(before.begin() + address, before.begin() + address + length, outside.begin() + address);
  }
  EXPECT_TRUE(outside == before) << "a byte outside the units changed";
  const Strings boxes = rig.ui.messages();
  const bool restoreBox =
      std::find(boxes.begin(), boxes.end(), calibration::kRestoreFailedText) != boxes.end();
  if (deviceAnswersOn) {
    EXPECT_FALSE(mixed);
    EXPECT_FALSE(restoreBox);
  }
  if (mixed) {
    EXPECT_TRUE(restoreBox);
    // Over a line that fell silent the lights show the link lost instead.
    if (!rig.com->lineLost()) {
      EXPECT_EQ(rig.panel.sensorState, Globals::error);
      EXPECT_EQ(rig.panel.sensorText, "Calibration Error");
    }
  }
  // The writer's own boxes come once each (the link adds its own time-outs).
  for (const auto& box : boxes) {
    if (box == calibration::kRestoreFailedText || box.rfind("Error writing", 0) == 0) {
      EXPECT_EQ(std::count(boxes.begin(), boxes.end(), box), 1) << box;
    }
  }
  if (!deviceAnswersOn) return;
  // A fault never passes unreported unless the retry of the temperature
  // coefficient healed it and everything is new.
  const bool allNew = std::all_of(state.begin(), state.end(), [](int s) { return s == 1; });
  EXPECT_TRUE(allNew || !boxes.empty() || !rig.alerts.messages().empty());
  // A first unit or group that ended old was reported: its slot's box, the
  // identity's box, or the temperature compensation's alert.
  if (state[0] == 0) {
    Strings said = boxes;
    for (const auto& a : rig.alerts.messages()) said.push_back(a);
    bool reported = false;
    for (const auto& m : said) reported = reported || m.rfind(seq.failText, 0) == 0;
    EXPECT_TRUE(reported) << seq.failText;
  }
}

std::vector<Sequence> sequences() {
  const CoefficientFields fields{"+1.2345", "1.5", "-.25", "0.0012", "0", "0", "0"};
  auto eeprom = [fields] { calibration::writeCoefficients(fields); };
  auto update = [] {
    if (calibration::writeID({"1234", "2", "3", "12"}) == calibration::IdentityResult::failed) {
      ui().messageBox("Error Saving to Tolvek");
    }
  };
  return {
      {"update", 2, 2, update, {{15, 5}}, {}, "Error Saving to Tolvek"},
      {"eeprom m1 v1", 1, 1, eeprom, {{20, 7}, {28, 7}, {50, 7}, {80, 7}, {10, 1}, {8, 2}}, {0, 1, 2, 3}},
      {"eeprom m2 v2", 2, 2, eeprom, {{20, 7}, {30, 7}, {40, 7}, {50, 7}, {10, 1}, {8, 2}}, {0, 1, 2, 3}},
      {"eeprom m1 v2",
       1,
       2,
       eeprom,
       {{20, 7}, {30, 7}, {40, 7}, {50, 7}, {10, 1}, {8, 2}},
       {0, 1, 2, 3},
       "Error writing",
       false},
      {"eeprom m2 v1",
       2,
       1,
       eeprom,
       {{20, 7}, {28, 7}, {50, 7}, {80, 7}, {10, 1}, {8, 2}},
       {0, 1, 2, 3},
       "Error writing",
       false},
      {"null",
       2,
       2,
       [] { calibration::nullOffsets(); },
       {{8, 2}},
       {},
       "Unable to set temperature compensation."},
  };
}

// The image a fault-free run leaves, and how many memory writes it takes.
std::pair<Bytes, int> cleanRun(const Sequence& seq) {
  SimRig rig(seq.master, seq.sensor);
  seq.run();
  return {rig.memory(), static_cast<int>(rig.device().memoryWrites())};
}

TEST(CalibrationFaults, EveryFaultAtEveryWriteLeavesNoUnitHalfWrittenUnnoticed) {
  for (const auto& seq : sequences()) {
    const auto [clean, total] = cleanRun(seq);
    for (Kind kind : {Kind::refuse, Kind::corrupt, Kind::partial, Kind::silent}) {
      for (int k = 1; k <= total; ++k) {
        SCOPED_TRACE(std::string(seq.name) + " " + kindName(kind) + " at write " + std::to_string(k));
        devicesim::Faults f;
        setFault(f, kind, k);
        checkRun(seq, f, kind != Kind::silent, clean);
      }
    }
  }
}

// Read faults: each "T" of a run in turn goes unanswered or comes back
// garbled.  The temperature offset (bytes 8-9) then holds its old bytes or
// the measured temperature's, never a temperature nobody measured; a failed
// read of the compensation itself is reported with the compensation's text.
TEST(CalibrationFaults, EveryTemperatureReadFaultLeavesTheOffsetOldOrMeasured) {
  enum class Read { silent, garbled };
  for (const auto& seq : sequences()) {
    const auto [clean, total] = cleanRun(seq);
    (void)total;
    // Which "T" of a fault-free run is the compensation's own read: the one
    // right before its first look at bytes 8-9.
    std::vector<int> compensationReads;
    int reads = 0;
    {
      SimRig rig(seq.master, seq.sensor);
      seq.run();
      const Strings commands = rig.commands();
      for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i] != "T") continue;
        ++reads;
        if (i + 1 < commands.size() && commands[i + 1] == "K8 1") compensationReads.push_back(reads);
      }
      EXPECT_EQ(rig.device().temperatureReads(), reads);
    }
    if (seq.units.size() == 1 && seq.units[0].first != 8) continue;  // the identity reads no temperature
    ASSERT_FALSE(compensationReads.empty()) << seq.name;
    for (Read kind : {Read::silent, Read::garbled}) {
      for (int k = 1; k <= reads; ++k) {
        SCOPED_TRACE(std::string(seq.name) + (kind == Read::silent ? " silent" : " garbled") + " T " +
                     std::to_string(k));
        devicesim::Faults f;
        (kind == Read::silent ? f.silentTemperatureRead : f.garbledTemperatureRead) = k;
        checkRun(seq, f, true, clean);

        SimRig rig(seq.master, seq.sensor, f);
        const Bytes before = rig.memory();
        const double offsetBefore = rig.sensor.tempOffset;
        seq.run();
        const Bytes& after = rig.memory();
        const bool offsetOld = std::equal(after.begin() + 8, after.begin() + 10, before.begin() + 8);
        const bool offsetMeasured = std::equal(after.begin() + 8, after.begin() + 10, clean.begin() + 8);
        EXPECT_TRUE(offsetOld || offsetMeasured) << "bytes 8-9 hold " << int(after[8]) << " " << int(after[9]);
        if (std::find(compensationReads.begin(), compensationReads.end(), k) == compensationReads.end()) continue;
        // The compensation's read failed: it fails as a failed write does.
        EXPECT_TRUE(offsetOld);
        const Strings said = rig.alerts.messages();
        EXPECT_NE(std::find(said.begin(), said.end(), "Unable to set temperature compensation."), said.end());
        const Strings commands = rig.commands();
        EXPECT_TRUE(std::none_of(commands.begin(), commands.end(),
                                 [](const std::string& c) { return c.rfind("W08", 0) == 0 || c.rfind("W09", 0) == 0; }))
            << "nothing is written for a temperature nobody measured";
        // The object keeps the offset it held or the one the sensor holds.
        const double stored = before[8] + before[9] / 256.0;
        EXPECT_TRUE(rig.sensor.tempOffset == offsetBefore || rig.sensor.tempOffset == stored)
            << rig.sensor.tempOffset;
      }
    }
  }
}

TEST(CalibrationFaults, FaultsThatStrikeTheUndoWritesToo) {
  // A refused write starts the undo; a second fault of another kind strikes
  // one of the writes that follow, the undo's own among them.
  for (const auto& seq : sequences()) {
    if (!seq.twoFaults) continue;
    const auto [clean, total] = cleanRun(seq);
    for (int k = 1; k <= total; ++k) {
      for (int d = 1; d <= 8; ++d) {
        for (Kind second : {Kind::corrupt, Kind::partial, Kind::silent}) {
          SCOPED_TRACE(std::string(seq.name) + " refuse at " + std::to_string(k) + ", " + kindName(second) +
                       " at " + std::to_string(k + d));
          devicesim::Faults f;
          f.refuseWrite = k;
          setFault(f, second, k + d);
          checkRun(seq, f, second != Kind::silent, clean);
        }
      }
    }
  }
}

}  // namespace
}  // namespace pivora
