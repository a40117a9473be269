// Storing trials in the sensor's memory, listing and fetching them, against
// the simulated master unit and sensor on the virtual clock.  Every failure
// leaves the calibration untouched and the directory as before or holding
// exactly one more complete entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "device/connect.h"
#include "device/trialstorage.h"
#include "device/transferprogress.h"
#include "devicesim/devicesim.h"
#include "support/fakeunit.h"
#include "support/temp_folder.h"
#include "trial/trialfilecommon.h"

namespace pivora {
namespace {

using testsupport::DeviceRig;
using testsupport::ScopedEnv;
using testsupport::TempFolder;
using Bytes = std::vector<std::uint8_t>;
using Strings = std::vector<std::string>;

constexpr const char* kName = "Walk A     12/12/26";

// Answers each prompt from a queue and records what it was offered. When a queue is empty it
// answers with an empty name or a default choice, which the stores and listings below treat as a
// cancel.
class ScriptedPrompt : public TrialStoragePrompt {
 public:
  std::deque<std::string> names;
  std::deque<StoredTrialChoice> choices;
  Strings presets;
  std::vector<std::vector<StoredTrialRow>> lists;

  // The preset, which is the trial's current name, is recorded before the answer, so tests can
  // check what the store offered.
  std::string askTrialName(const std::string& preset) override {
    presets.push_back(preset);
    if (names.empty()) return {};
    std::string name = names.front();
    names.pop_front();
    return name;
  }
  StoredTrialChoice pickStoredTrial(const std::vector<StoredTrialRow>& rows) override {
    lists.push_back(rows);
    if (choices.empty()) return {};
    auto choice = choices.front();
    choices.pop_front();
    return choice;
  }
};

// The progress window as the link sees it; Cancel after some passes.
class CancellingProgress : public TransferProgress {
 public:
  // A cancelAfter of -1 never cancels. A value n of 0 or more cancels on pass n + 1, so 0 cancels
  // on the first check. The count is held by reference, so a test may change it after the factory
  // has been installed.
  explicit CancellingProgress(int& cancelAfter) : cancelAfter_(cancelAfter) {}
  bool cancelRequested() override { return cancelAfter_ >= 0 && ++passes_ > cancelAfter_; }

 private:
  int& cancelAfter_;
  int passes_ = 0;
};

// A trial of `steps` steps of `rows` samples each, values from the step and row.
void fillTrial(cData& d, int steps, int rows) {
  d.id = "P-7";
  d.trialident = 3849012345.0;
  d.sensorHt = 32.5;
  d.bodywt = 75.25;
  d.sampleTime = 0.01;
  d.StanceComplete = steps;
  for (int k = 1; k <= steps; ++k) {
    d.STANCEindex[static_cast<std::size_t>(k)] = rows * 2 / 3;
    d.SWINGindex[static_cast<std::size_t>(k)] = rows - rows * 2 / 3;
    d.dataIndex[static_cast<std::size_t>(k)] = {rows * 2 / 3, rows - rows * 2 / 3};
    for (int j = 1; j <= rows; ++j) {
      d.LRstepdata[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = k * 10 + j / 8.0;
      d.APstepdata[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = -(k * 10 + j / 4.0);
      d.AXstepdata[static_cast<std::size_t>(k)][static_cast<std::size_t>(j)] = 100.0 * k + j;
    }
  }
}

struct Rig {
  // Members are built in declaration order, so the temporary preferences folder and the DeviceRig
  // exist before the simulated device attaches to the rig's clock and port. The connection opens
  // with askFirst, and its setup messages are cleared so each test sees only its own.
  explicit Rig(devicesim::Config config = {}) : sim(rig.clock, *rig.port, std::move(config)), prompt_(prompt) {
    previousFactory_ = setTransferProgressFactory([this] { return std::make_unique<CancellingProgress>(cancelAfter); });
    Globals::initconnection(Globals::askFirst);
    rig.ui.messages.clear();
    fillTrial(trial, 3, 20);
  }
  // Puts back the progress factory that was active before, so later tests get their own.
  ~Rig() { setTransferProgressFactory(std::move(previousFactory_)); }

  devicesim::Device& device() { return sim.device(); }
  Bytes& memory() { return device().memory(); }
  std::string bytes(std::size_t at, std::size_t n) {
    return std::string(memory().begin() + static_cast<std::ptrdiff_t>(at),
                       memory().begin() + static_cast<std::ptrdiff_t>(at + n));
  }
  void put(std::size_t at, const std::string& text) {
    std::copy(text.begin(), text.end(), memory().begin() + static_cast<std::ptrdiff_t>(at));
  }
  // Entry n is five bytes at 80 + 5n: a three-byte big-endian start followed by a two-byte
  // big-endian length. Byte 79 holds the entry count. For example, start 1000 with length 300 is
  // written as 00 03 E8 01 2C.
  void putEntry(std::int64_t n, std::int64_t start, std::int64_t length) {
    put(static_cast<std::size_t>(80 + 5 * n),
        {static_cast<char>(start >> 16), static_cast<char>((start >> 8) & 255), static_cast<char>(start & 255),
         static_cast<char>(length >> 8), static_cast<char>(length & 255)});
  }
  // Commands the device received from `mark` on, starting at the first that begins with `from`.
  Strings commandsFrom(std::size_t mark, const std::string& from = "") {
    // Commands before the first one that starts with `from` are skipped. After it, every command
    // is kept, and an empty `from` keeps all from `mark` on.
    const auto& all = device().commands();
    Strings out;
    for (std::size_t i = mark; i < all.size(); ++i) {
      if (out.empty() && all[i].rfind(from, 0) != 0) continue;
      out.push_back(all[i]);
    }
    return out;
  }
  // The text the store will send for this trial under `name`.
  std::string textFor(const std::string& name) {
    // The name is swapped in only long enough to build the text, so the trial keeps its own name.
    const std::string kept = trial.trialname;
    trial.trialname = name;
    std::string text = trial.CreateDataString();
    trial.trialname = kept;
    return text;
  }
  // Queues the name the prompt will return, then runs the real store on the rig's trial.
  bool store(const std::string& name = kName) {
    prompt.names.push_back(name);
    return StoreOnSP(trial);
  }

  TempFolder folder;
  ScopedEnv preferences{"PIVORA_PREFERENCES", folder.path()};
  DeviceRig rig;
  devicesim::InProcessDevice sim;
  ScriptedPrompt prompt;
  ScopedTrialStoragePrompt prompt_;
  int cancelAfter = -1;
  TransferProgressFactory previousFactory_;
  cData trial;
};

std::string hex(std::int64_t v) { return comtext::hex(v); }

TEST(StoreOnSensor, FirstStoreAtAnEmptyOrErasedDirectory) {
  // Byte 79 at 0 and at 255 (erased memory) both mean an empty directory, so the first text goes
  // to byte 1000 as entry 0.
  for (int count : {0, 255}) {
    SCOPED_TRACE(count);
    Rig r;
    r.memory()[79] = static_cast<std::uint8_t>(count);
    const std::string calibration = r.bytes(0, 79);
    const std::string text = r.textFor(kName);
    const std::size_t mark = r.device().commands().size();
    ASSERT_TRUE(r.store());
    // E4F reads the count. The header writes the body at 0x3E8 with the length less one, and the
    // next two writes fill entry 0's start and length at 0x50 and 0x53. The count of 1 is written
    // last.
    EXPECT_EQ(r.commandsFrom(mark, "E4F"),
              (Strings{"E4F", "L0003E8 " + hex(static_cast<std::int64_t>(text.size()) - 1) + " 5A", "L50 2 5A",
                       "L53 1 5A", "W4F 01"}));
    EXPECT_EQ(r.bytes(1000, text.size()), text);
    EXPECT_EQ(r.bytes(80, 5), std::string("\x00\x03\xE8", 3) + static_cast<char>(text.size() >> 8) +
                                  static_cast<char>(text.size() & 255));
    EXPECT_EQ(r.memory()[79], 1);
    EXPECT_EQ(r.bytes(0, 79), calibration);
    EXPECT_EQ(r.trial.trialname, kName);
    // A trial that has never been stored offers "Untitled" as the name.
    EXPECT_EQ(r.prompt.presets, Strings{"Untitled"});
    // No message on success; acquisition stays paused.
    EXPECT_TRUE(r.rig.ui.messages.empty());
    EXPECT_TRUE(r.rig.alerts.shown.empty());
    EXPECT_EQ(r.rig.panel.only("data").back(), "data 1 Data Paused");
    EXPECT_FALSE(r.device().streaming());
  }
}

TEST(StoreOnSensor, LaterStoresFollowTheLastEntry) {
  Rig r;
  const std::string first = r.textFor(kName);
  ASSERT_TRUE(r.store());
  const std::size_t mark = r.device().commands().size();
  r.trial.StanceComplete = 2;
  const std::string second = r.textFor("B");
  ASSERT_TRUE(r.store("B"));
  // A new text starts 255 bytes after the end of the last entry's text. The store reads only that
  // last entry (K50 4 reads five bytes), then fills entry 1 at 0x55 and 0x58.
  const std::int64_t start = 1000 + static_cast<std::int64_t>(first.size()) + 255;
  EXPECT_EQ(r.commandsFrom(mark, "E4F"),
            (Strings{"E4F", "K50 4", trialstorage::bodyHeader(start, static_cast<std::int64_t>(second.size())),
                     "L55 2 5A", "L58 1 5A", "W4F 02"}));
  EXPECT_EQ(r.bytes(static_cast<std::size_t>(start), second.size()), second);
  EXPECT_EQ(r.bytes(1000, first.size()), first);

  // Entry 3 and the last entry that fits before byte 1000.
  struct Case {
    int count;
    Strings writes;
  };
  // Entry 3 lies at 80 + 15 = 0x5F. Entry 183 lies at 80 + 915 = 995 = 0x3E3, and its five bytes
  // end at 999, so it is the last entry that fits before the texts at 1000. The new count becomes
  // 0xB8 = 184.
  for (const Case& c : {Case{3, {"L5F 2 5A", "L62 1 5A", "W4F 04"}}, Case{183, {"L3E3 2 5A", "L3E6 1 5A", "W4F B8"}}}) {
    SCOPED_TRACE(c.count);
    Rig q;
    q.memory()[79] = static_cast<std::uint8_t>(c.count);
    q.putEntry(c.count - 1, 2000, 100);
    const std::string at1000 = q.bytes(1000, 300);
    const std::size_t from = q.device().commands().size();
    ASSERT_TRUE(q.store());
    Strings tail = q.commandsFrom(from, "L");
    ASSERT_EQ(tail.size(), 4u);
    EXPECT_EQ(tail[0].substr(0, 8), "L000933 ");  // 2000 + 100 + 255
    EXPECT_EQ(Strings(tail.begin() + 1, tail.end()), c.writes);
    EXPECT_EQ(q.bytes(1000, 300), at1000);
    EXPECT_EQ(q.memory()[79], c.count + 1);
  }
}

TEST(StoreOnSensor, TheLastByteMayBe1FFFE) {
  for (bool fits : {true, false}) {
    SCOPED_TRACE(fits);
    Rig r;
    const auto length = static_cast<std::int64_t>(r.textFor(kName).size());
    // Entry 0 puts the next start where the new text ends at 0x1FFFE (or one past).
    const std::int64_t next = 0x1FFFF - length + (fits ? 0 : 1);
    r.memory()[79] = 1;
    // The previous entry is placed so that its start + 100 + 255 equals `next`.
    r.putEntry(0, next - 255 - 100, 100);
    const std::string directory = r.bytes(79, 10);
    EXPECT_EQ(r.store(), fits);
    if (fits) {
      EXPECT_EQ(r.memory()[0x1FFFE], static_cast<std::uint8_t>(r.textFor(kName).back()));
      EXPECT_EQ(r.memory()[79], 2);
    } else {
      EXPECT_EQ(r.rig.ui.messages, Strings{"Not Enough Memory in Pyramid"});
      EXPECT_EQ(r.bytes(79, 10), directory);
    }
  }
}

TEST(StoreOnSensor, TypedNameLosesTabsAndLineEnds) {
  Rig r;
  // Tabs, the 0x1F control byte, CR and LF each become one space, so CR LF leaves two spaces.
  ASSERT_TRUE(r.store("a\tb\x1f" "c\r\nd     1/1/26"));
  EXPECT_EQ(r.trial.trialname, "a b c  d     1/1/26");
  // Storing again offers the stored name, date and all.
  r.store("");
  EXPECT_EQ(r.prompt.presets.back(), "a b c  d     1/1/26");
}

TEST(StoreOnSensor, CancelledNameStoresNothing) {
  Rig r;
  const std::size_t mark = r.device().commands().size();
  // No name is queued, so the prompt answers empty. SD0 goes out before the name is asked and is
  // the only command sent.
  EXPECT_FALSE(StoreOnSP(r.trial));
  EXPECT_EQ(r.trial.trialname, "Untitled");
  EXPECT_EQ(r.commandsFrom(mark), Strings{"SD0"});
  EXPECT_TRUE(r.rig.ui.messages.empty());
}

// What a failing store must leave: calibration (and a version-1 sensor's
// slope text in 80-86) byte-identical, the directory as it was.
struct FaultCase {
  // `configure` shapes the simulator before it is built, and `before` spoils the state once it is
  // connected. `messages` and `alerts` are the exact texts expected from the failing store.
  const char* what;
  std::function<void(devicesim::Config&)> configure;
  std::function<void(Rig&)> before;  // after connecting, before the store
  Strings messages;
  Strings alerts;
  // Puts the device right again so that a clean store can follow.
  std::function<void(Rig&)> after;
};

// Switches off every injected fault (an empty prefix, false, or -1 for the byte counts) and stops
// the scripted cancel.
void clearFaults(Rig& r) {
  auto& f = r.device().config().faults;
  f.questionPrefix.clear();
  f.questionAfterBody = false;
  f.silentAfterBodyBytes = -1;
  f.dropAfterBodyBytes = -1;
  f.garbledByteRead = -1;
  r.cancelAfter = -1;
}

TEST(StoreOnSensor, FailuresLeaveCalibrationAndDirectoryIntact) {
  const std::string timeOut = "Communication time out.";
  const std::string cmdErr = "Command Error";
  const std::string memErr = "Error Reading Memory";
  const std::string lowMem = "Not Enough Memory in Pyramid";
  const std::string noStorage = "This version of Tolvek does not support file storage.";
  // Builds a configure step that makes the device refuse the nth command beginning with `prefix`.
  auto question = [](const char* prefix, int nth) {
    return [=](devicesim::Config& c) {
      c.faults.questionPrefix = prefix;
      c.faults.questionNth = nth;
    };
  };
  auto none = [](devicesim::Config&) {};
  auto nothing = [](Rig&) {};
  // Advances the clock past the ten seconds of silence after which the sensor gives up a part-sent
  // body, so the next store finds it listening for commands again.
  auto waitAbandoned = [](Rig& r) {
    clearFaults(r);
    r.rig.clock.advance(11'000'000);
  };
  const FaultCase cases[] = {
      {"count read refused", question("E4F", 1), nothing, {memErr}, {}, nothing},
      {"count read garbled", [](devicesim::Config& c) { c.faults.garbledByteRead = 79; }, nothing, {memErr}, {},
       clearFaults},
      // A unit that says nothing is a lost line: the link's one message.
      {"count read silent", none, [](Rig& r) { r.device().config().faults.silence = true; },
       {timeOut}, {},
       [](Rig& r) {
         r.device().config().faults.silence = false;
         ASSERT_TRUE(r.rig.com.connect());
       }},
      {"entry read silent", none,
       [](Rig& r) {
         r.memory()[79] = 1;
         r.putEntry(0, 1000, 50);
         r.device().config().faults.questionPrefix = "K50";
         r.device().config().faults.questionNth = 1;
       },
       {timeOut, memErr}, {}, nothing},
      {"damaged entry below 1000", none, [](Rig& r) { r.memory()[79] = 1; r.putEntry(0, 10, 20); }, {memErr}, {},
       [](Rig& r) { r.putEntry(0, 1000, 20); }},
      {"header refused", question("L0", 1), nothing, {cmdErr}, {}, nothing},
      {"body refused after the last byte", [](devicesim::Config& c) { c.faults.questionAfterBody = true; }, nothing,
       {cmdErr}, {}, clearFaults},
      // Silence under the body is a lost line: the store's one message.
      {"silence part-way through the body", [](devicesim::Config& c) { c.faults.silentAfterBodyBytes = 100; },
       nothing, {cmdErr}, {},
       [](Rig& r) {
         clearFaults(r);
         r.rig.clock.advance(11'000'000);
         ASSERT_TRUE(r.rig.com.connect());
       }},
      {"link dropped part-way through the body", [](devicesim::Config& c) { c.faults.dropAfterBodyBytes = 100; },
       nothing, {cmdErr}, {},
       [](Rig& r) {
         clearFaults(r);
         ASSERT_TRUE(r.rig.com.connect());
       }},
      {"cancel in the progress window",
       [](devicesim::Config& c) { c.faults.silentAfterBodyBytes = 100; }, [](Rig& r) { r.cancelAfter = 2; },
       {"User Cancelled.", cmdErr}, {}, waitAbandoned},
      {"entry start write refused", question("L50", 1), nothing, {cmdErr}, {}, nothing},
      {"entry length write refused", question("L53", 1), nothing, {cmdErr}, {}, nothing},
      {"count write refused", question("W4F", 1), nothing, {cmdErr}, {}, nothing},
      {"directory full", none, [](Rig& r) { r.memory()[79] = 184; r.putEntry(182, 1000, 10); }, {lowMem}, {},
       [](Rig& r) { r.memory()[79] = 183; }},
      {"text over 65,535 bytes", none, [](Rig& r) { r.trial.id = std::string(70000, 'x'); }, {lowMem}, {},
       [](Rig& r) { r.trial.id = "P-7"; }},
      {"transfer file cannot be written", none,
       [](Rig& r) {
         testsupport::writeFile(r.folder.file("blocker"), "x");
         // Pointing the preferences variable at a plain file means the transfer file cannot be
         // written there.
         setenv("PIVORA_PREFERENCES", r.folder.file("blocker").c_str(), 1);
       },
       {"Error Saving to Tolvek"}, {}, [](Rig& r) { setenv("PIVORA_PREFERENCES", r.folder.path().c_str(), 1); }},
      {"master version 1", [](devicesim::Config& c) { c.masterVersion = 1; }, nothing, {}, {noStorage},
       [](Rig& r) { r.rig.master.mversion = 2; r.device().config().masterVersion = 2; }},
      {"sensor version 1", [](devicesim::Config& c) { c.sensorVersion = 1; }, nothing, {}, {noStorage},
       [](Rig& r) { r.rig.sensor.sversion = 2; }},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    devicesim::Config config;
    c.configure(config);
    Rig r(config);
    c.before(r);
    const std::string calibration = r.bytes(0, 79);
    const std::string slopeText = r.bytes(80, 7);
    // An erased count of 255 means no entries, so the directory compared is just the count byte.
    const std::int64_t count = r.memory()[79] == 255 ? 0 : r.memory()[79];
    // The count and the entries it counts; bytes past them are no part of the directory.
    const std::string directory = r.bytes(79, static_cast<std::size_t>(1 + 5 * count));
    EXPECT_FALSE(r.store());
    EXPECT_EQ(r.rig.ui.messages, c.messages);
    EXPECT_EQ(r.rig.alerts.messages(), c.alerts);
    EXPECT_EQ(r.bytes(0, 79), calibration);
    // The slope text in bytes 80 to 86 is checked only when the sensor version is not 2.
    if (config.sensorVersion != 2) {
      EXPECT_EQ(r.bytes(80, 7), slopeText);
    }
    EXPECT_EQ(r.bytes(79, directory.size()), directory);

    // The sensor is usable again: a clean store adds exactly one entry.
    c.after(r);
    const std::int64_t countNow = r.memory()[79] == 255 ? 0 : r.memory()[79];
    r.rig.ui.messages.clear();
    EXPECT_TRUE(r.store("clean"));
    EXPECT_TRUE(r.rig.ui.messages.empty());
    EXPECT_EQ(r.memory()[79], countNow + 1);
    EXPECT_EQ(r.bytes(0, 79), calibration);
  }
}

// Cancel in the wait window of one of the store's single exchanges (the
// stop, the count read) ends the store there: no name asked after a
// cancelled stop, nothing written, no message, the link as it was.  Before:
// a cancelled stop went on to the name and the count read, and a cancelled
// count read said "Error Reading Memory".
TEST(StoreOnSensor, CancelInAnExchangesWindowEndsTheStoreQuietly) {
  struct Case {
    const char* silent;
    std::size_t namesAsked;
  };
  // A silent SD0 ends the store before the name is asked. A silent E4F comes after the name, so
  // one preset is recorded.
  for (const Case c : {Case{"SD0", 0}, Case{"E4F", 1}}) {
    SCOPED_TRACE(c.silent);
    // The transfer file goes into a preferences folder of the test's own.
    TempFolder folder;
    ScopedEnv preferences("PIVORA_PREFERENCES", folder.path());
    DeviceRig rig;
    ScriptedPrompt prompt;
    ScopedTrialStoragePrompt scopedPrompt(prompt);
    prompt.names.push_back(kName);
    Globals::initconnection(Globals::noConfirm);
    ASSERT_EQ(rig.panel.master, Globals::good);
    // 0 makes the first wait-window check cancel the exchange that the fake unit leaves
    // unanswered.
    int cancelAfter = 0;
    const TransferProgressFactory previous =
        setTransferProgressFactory([&] { return std::make_unique<CancellingProgress>(cancelAfter); });
    rig.unit.silent.insert(c.silent);
    rig.unit.commands.clear();
    cData trial;
    fillTrial(trial, 3, 20);
    EXPECT_FALSE(StoreOnSP(trial));
    setTransferProgressFactory(previous);
    EXPECT_EQ(prompt.presets.size(), c.namesAsked);
    EXPECT_EQ(rig.unit.commands.back(), c.silent) << "nothing is sent after the cancelled exchange";
    EXPECT_TRUE(rig.ui.messages.empty()) << ::testing::PrintToString(rig.ui.messages);
    EXPECT_TRUE(rig.alerts.messages().empty());
    EXPECT_TRUE(rig.com.connected) << "a cancel is no lost line";
    EXPECT_EQ(rig.panel.master, Globals::good);
  }
}

TEST(StoreOnSensor, RetryBeforeTheSensorAbandonedTheBodyIsRefused) {
  devicesim::Config config;
  config.faults.silentAfterBodyBytes = 50;
  Rig r(config);
  // The cancel falls while the sensor is still waiting for body bytes, so it is left in the middle
  // of receiving the body.
  r.cancelAfter = 1;
  EXPECT_FALSE(r.store());
  EXPECT_EQ(r.rig.ui.messages, (Strings{"User Cancelled.", "Command Error"}));
  // The sensor hears again but still waits for the rest of the body.
  clearFaults(r);
  r.rig.ui.messages.clear();
  const std::string directory = r.bytes(79, 6);
  // It answers nothing: the line counts as lost, with the link's one message.
  EXPECT_FALSE(r.store());
  EXPECT_EQ(r.rig.ui.messages, Strings{"Communication time out."});
  EXPECT_EQ(r.bytes(79, 6), directory);
  // Ten seconds of silence later it has given the body up; connected again,
  // the store goes through.
  r.rig.clock.advance(11'000'000);
  ASSERT_TRUE(r.rig.com.connect());
  r.rig.ui.messages.clear();
  EXPECT_TRUE(r.store());
  EXPECT_TRUE(r.rig.ui.messages.empty());
  EXPECT_EQ(r.memory()[79], 1);
}

// ---------------------------------------------------------------- listing

// A stored text with the given second line and line end.
std::string storedText(const std::string& name, const std::string& eol) {
  return "3" + eol + name + eol + "P-7" + eol + "0" + eol;
}

struct ListRig : Rig {
  // Three stored trials with CR LF, LF and CR line ends.
  void loadThree() {
    // The three texts are laid from byte 1000 with a 255-byte gap after each, just as the store
    // spaces them. Their starts and lengths are kept for tag checks.
    const Strings texts = {storedText("Alpha     1/2/26", "\r\n"), storedText("Beta", "\n"),
                           storedText("Gamma", "\r")};
    std::int64_t at = 1000;
    memory()[79] = 3;
    for (std::size_t i = 0; i < texts.size(); ++i) {
      put(static_cast<std::size_t>(at), texts[i]);
      putEntry(static_cast<std::int64_t>(i), at, static_cast<std::int64_t>(texts[i].size()));
      starts.push_back(at);
      lengths.push_back(static_cast<std::int64_t>(texts[i].size()));
      at += static_cast<std::int64_t>(texts[i].size()) + 255;
    }
  }
  std::vector<std::int64_t> starts, lengths;
};

TEST(StoredTrialList, EmptyDirectories) {
  for (int count : {0, 255}) {
    SCOPED_TRACE(count);
    ListRig r;
    r.memory()[79] = static_cast<std::uint8_t>(count);
    const std::size_t mark = r.device().commands().size();
    // With count 255, the listing erases the count (W4F 0) and reads it back. Either way the
    // sensor ends with 0 and nothing is offered.
    EXPECT_FALSE(r.rig.sensor.ShowDirectory());
    EXPECT_EQ(r.rig.ui.messages, Strings{"No Trials Found On Tolvek!"});
    EXPECT_TRUE(r.prompt.lists.empty());
    EXPECT_EQ(r.memory()[79], 0);
    // The erase of an erased memory is read back like any other.
    EXPECT_EQ(r.commandsFrom(mark), count == 255 ? (Strings{"K4F 0", "W4F 0", "K4F 0"}) : (Strings{"K4F 0"}));
  }
}

TEST(StoredTrialList, RowsNamesAndTags) {
  ListRig r;
  r.loadThree();
  const std::size_t mark = r.device().commands().size();
  const int busy = r.rig.ui.busyDepth;
  r.prompt.choices.push_back({StoredTrialChoice::read, 1});
  EXPECT_TRUE(r.rig.sensor.ShowDirectory());
  ASSERT_EQ(r.prompt.lists.size(), 1u);
  const auto& rows = r.prompt.lists[0];
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].name, "Alpha     1/2/26");
  EXPECT_EQ(rows[1].name, "Beta");
  EXPECT_EQ(rows[2].name, "Gamma");
  for (std::size_t i = 0; i < 3; ++i) {
    // A row's tag is its start and length joined with a comma.
    EXPECT_EQ(rows[i].tag, std::to_string(r.starts[i]) + "," + std::to_string(r.lengths[i]));
  }
  // selectedTrial holds the chosen row, its start and its length.
  EXPECT_EQ(r.rig.sensor.selectedTrial, (std::vector<std::int64_t>{1, r.starts[1], r.lengths[1]}));
  // The listing reads the count, then each five-byte entry, then the first 255 bytes of each text
  // (length less one is FE).
  EXPECT_EQ(r.commandsFrom(mark),
            (Strings{"K4F 0", "K50 4", "K55 4", "K5A 4", "K3E8 FE", "K" + hex(r.starts[1]) + " FE",
                     "K" + hex(r.starts[2]) + " FE"}));
  // The busy depth returns to where it started, so the listing leaves no busy indicator behind.
  EXPECT_EQ(r.rig.ui.busyDepth, busy);
  EXPECT_TRUE(r.rig.ui.messages.empty());
}

TEST(StoredTrialList, Choices) {
  ListRig r;
  r.loadThree();
  const std::vector<std::int64_t> second = {1, r.starts[1], r.lengths[1]};
  r.prompt.choices.push_back({StoredTrialChoice::read, 1});
  ASSERT_TRUE(r.rig.sensor.ShowDirectory());
  EXPECT_EQ(r.rig.sensor.selectedTrial, second);
  // Cancel keeps the earlier start and length but chooses nothing.
  r.prompt.choices.push_back({StoredTrialChoice::cancel, 2});
  EXPECT_FALSE(r.rig.sensor.ShowDirectory());
  EXPECT_EQ(r.rig.sensor.selectedTrial, (std::vector<std::int64_t>{-1, second[1], second[2]}));
  // Read with no row.
  r.prompt.choices.push_back({StoredTrialChoice::read, -1});
  EXPECT_FALSE(r.rig.sensor.ShowDirectory());
  EXPECT_EQ(r.rig.sensor.selectedTrial, (std::vector<std::int64_t>{-1, -1, -1}));
  // Erase All: the count goes, the entries and texts stay, the next trial goes to 1000.
  const std::string kept = r.bytes(80, 15) + r.bytes(1000, 20);
  r.prompt.choices.push_back({StoredTrialChoice::eraseAll, 0});
  EXPECT_FALSE(r.rig.sensor.ShowDirectory());
  EXPECT_EQ(r.rig.sensor.selectedTrial[0], -1);
  EXPECT_EQ(r.memory()[79], 0);
  EXPECT_EQ(r.bytes(80, 15) + r.bytes(1000, 20), kept);
  const std::size_t mark = r.device().commands().size();
  ASSERT_TRUE(r.store());
  EXPECT_EQ(r.commandsFrom(mark, "L").front().substr(0, 8), "L0003E8 ");
  EXPECT_EQ(r.memory()[79], 1);
}

TEST(StoredTrialList, NameCutAtTheHeadAndShortHeadsAtTheEndOfMemory) {
  ListRig r;
  const std::string longName(300, 'n');
  const std::string first = storedText(longName, "\r\n");
  const std::string last = storedText("Last", "\r\n");
  const std::int64_t lastStart = 0x20000 - 100;
  r.memory()[79] = 3;
  r.put(1000, first);
  r.putEntry(0, 1000, static_cast<std::int64_t>(first.size()));
  r.put(3000, "3" + std::string(254, 'y'));
  r.putEntry(1, 3000, 255);  // fewer than two lines: an empty name
  r.put(static_cast<std::size_t>(lastStart), last);
  r.putEntry(2, lastStart, static_cast<std::int64_t>(last.size()));
  r.prompt.choices.push_back({StoredTrialChoice::read, 2});
  const std::size_t mark = r.device().commands().size();
  ASSERT_TRUE(r.rig.sensor.ShowDirectory());
  const auto& rows = r.prompt.lists.at(0);
  // The 255-byte head of the first text loses 3 bytes to "3\r\n", which leaves 252 characters of
  // the name.
  EXPECT_EQ(rows[0].name, std::string(252, 'n'));
  EXPECT_EQ(rows[1].name, "");
  EXPECT_EQ(rows[2].name, "Last");
  // The last text starts 100 bytes before the end of memory, so its head read shrinks to 100 bytes
  // (0x63 is the length less one).
  EXPECT_EQ(r.commandsFrom(mark).back(), "K1FF9C 63");
  EXPECT_EQ(r.rig.sensor.selectedTrial[1], lastStart);
  EXPECT_EQ(cSensor::storedTrialName("3\r\n"), "");
  EXPECT_EQ(cSensor::storedTrialName("3"), "");
  // A lone CR ends a line as well, so "A" is the name.
  EXPECT_EQ(cSensor::storedTrialName("3\rA\r\nB"), "A");
}

TEST(StoredTrialList, UnreadableEntriesOrHeadsEndTheListing) {
  struct Case {
    const char* what;
    std::function<void(ListRig&)> spoil;
    Strings messages;
  };
  // Each case spoils one read. A refused count or entry read gives both the time-out and the
  // memory message. An entry below 1000 gives only the memory message, and a refused head only the
  // time-out.
  const Case cases[] = {
      {"count refused", [](ListRig& r) { r.device().config().faults.questionPrefix = "K4F"; }, {"Communication time out.", "Error Reading Memory"}},
      {"entry refused", [](ListRig& r) { r.device().config().faults.questionPrefix = "K55"; }, {"Communication time out.", "Error Reading Memory"}},
      {"entry below 1000", [](ListRig& r) { r.putEntry(2, 900, 10); }, {"Error Reading Memory"}},
      {"head refused", [](ListRig& r) { r.device().config().faults.questionPrefix = "K3E8"; }, {"Communication time out."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ListRig r;
    r.loadThree();
    r.device().config().faults.questionNth = 1;
    c.spoil(r);
    const int busy = r.rig.ui.busyDepth;
    EXPECT_FALSE(r.rig.sensor.ShowDirectory());
    EXPECT_EQ(r.rig.ui.messages, c.messages);
    EXPECT_TRUE(r.prompt.lists.empty());
    EXPECT_EQ(r.rig.ui.busyDepth, busy);
  }
}

// ---------------------------------------------------------------- fetching

TEST(RetrieveFromSensor, RoundTripReadsBackAsTheDeviceCopy) {
  Rig r;
  fillTrial(r.trial, 5, 40);
  ASSERT_TRUE(r.store());
  // The stored bytes are captured so they can be compared with the transfer file and with the
  // re-created text.
  const std::string stored = r.bytes(1000, r.textFor(kName).size());
  r.prompt.choices.push_back({StoredTrialChoice::read, 0});
  ASSERT_TRUE(r.rig.sensor.ShowDirectory());
  EXPECT_EQ(r.prompt.lists.at(0).at(0).name, kName);
  cData back;
  const std::size_t mark = r.device().commands().size();
  ASSERT_TRUE(RetrieveFromSp(back, r.rig.sensor.selectedTrial[1], r.rig.sensor.selectedTrial[2]));
  // The fetch is a single read of the whole text from its start, with the length less one.
  EXPECT_EQ(r.commandsFrom(mark, "K"), Strings{"K3E8 " + hex(static_cast<std::int64_t>(stored.size()) - 1)});
  EXPECT_EQ(testsupport::readFile(trialfile::transferFile().string()), stored);
  cData copy;
  ASSERT_TRUE(copy.readtext(trialfile::transferFile()));
  EXPECT_EQ(back.trialname, kName);
  EXPECT_EQ(back.StanceComplete, 5);
  // The parsed trial must write out the same text as a copy read from the transfer file, and as
  // the bytes stored in memory.
  EXPECT_EQ(back.CreateDataString(), copy.CreateDataString());
  EXPECT_EQ(back.CreateDataString(), stored);
}

TEST(RetrieveFromSensor, ClosingParenthesisInsideTheTextComesBackWhole) {
  Rig r;
  std::string text = r.textFor("Old (1)");
  // An older program stored identifiers with parentheses as typed.
  const auto id = text.find("P-7");
  text.replace(id, 3, "P(7)");
  r.put(1000, text);
  r.memory()[79] = 1;
  r.putEntry(0, 1000, static_cast<std::int64_t>(text.size()));
  cData back;
  ASSERT_TRUE(RetrieveFromSp(back, 1000, static_cast<std::int64_t>(text.size())));
  EXPECT_EQ(back.id, "P(7)");
  EXPECT_EQ(back.StanceComplete, 3);
}

TEST(RetrieveFromSensor, RefusedWithoutTraffic) {
  Rig r;
  struct Case {
    std::int64_t start, size;
    Strings messages, alerts;
  };
  // Zero length gives an alert. 0x1FF00 + 0x101 runs one byte past the end of memory, and a
  // negative start is refused. None of these send a command.
  const Case cases[] = {{1000, 0, {}, {"File has zero length"}},
                        {0x1FF00, 0x101, {"Error Reading Memory"}, {}},
                        {-1, 10, {"Error Reading Memory"}, {}}};
  for (const Case& c : cases) {
    r.rig.ui.messages.clear();
    r.rig.alerts.shown.clear();
    const std::size_t mark = r.device().commands().size();
    cData back;
    EXPECT_FALSE(RetrieveFromSp(back, c.start, c.size));
    EXPECT_TRUE(r.commandsFrom(mark).empty());
    EXPECT_EQ(r.rig.ui.messages, c.messages);
    EXPECT_EQ(r.rig.alerts.messages(), c.alerts);
  }
  // The whole last byte of memory can be read.
  cData back;
  // 0x1FF00 + 0x100 ends exactly at the end of memory, so the read request K1FF00 FF is sent.
  EXPECT_FALSE(RetrieveFromSp(back, 0x1FF00, 0x100));
  const auto& sent = r.device().commands();
  EXPECT_NE(std::find(sent.begin(), sent.end(), "K1FF00 FF"), sent.end());
}

}  // namespace
}  // namespace pivora
