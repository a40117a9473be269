// Block reads and writes of the sensor memory, and command exchanges, against
// the simulated master unit and sensor on the virtual clock.
#include <gtest/gtest.h>

#include <functional>

#include "app/clock.h"
#include "app/uiservices.h"
#include "device/com.h"
#include "device/memoryport.h"
#include "device/transferprogress.h"
#include "devicesim/devicesim.h"
#include "support/devicedoubles.h"

namespace pivora {
namespace {

using testsupport::RecordingUi;

// What the progress window was shown, and a Cancel pressed after some passes.
struct ProgressLog {
  std::vector<int> values;
  std::vector<std::string> captions;
  int windows = 0;
  int cancelAfter = -1;
  std::function<void()> duringWait;
};

class FakeProgress : public TransferProgress {
 public:
  explicit FakeProgress(ProgressLog& log) : log_(log) { ++log_.windows; }
  void setCaption(const std::string& text) override { log_.captions.push_back(text); }
  void setValue(int percent) override { log_.values.push_back(percent); }
  bool cancelRequested() override {
    if (log_.duringWait) log_.duringWait();
    return log_.cancelAfter >= 0 && ++passes_ > log_.cancelAfter;
  }

 private:
  ProgressLog& log_;
  int passes_ = 0;
};

class SimTest : public ::testing::Test {
 protected:
  explicit SimTest(devicesim::Config config = {}) : scopedClock_(clock_), scopedUi_(ui_) {
    auto owned = std::make_unique<MemoryPort>("/dev/sim0");
    port_ = owned.get();
    com_ = std::make_unique<cCom>(std::move(owned));
    sim_ = std::make_unique<devicesim::InProcessDevice>(clock_, *port_, std::move(config));
    previousFactory_ = setTransferProgressFactory([this] { return std::make_unique<FakeProgress>(progress_); });
  }
  ~SimTest() override { setTransferProgressFactory(std::move(previousFactory_)); }

  void connect() {
    ASSERT_TRUE(com_->initPort("/dev/sim0"));
    ASSERT_TRUE(com_->connect());
    port_->clearWritten();
  }
  devicesim::Device& device() { return sim_->device(); }
  std::string memory(std::size_t address, std::size_t length) {
    auto& m = device().memory();
    return std::string(m.begin() + static_cast<std::ptrdiff_t>(address),
                       m.begin() + static_cast<std::ptrdiff_t>(address + length));
  }

  VirtualClock clock_{1000};
  ScopedClock scopedClock_;
  RecordingUi ui_;
  ScopedUiServices scopedUi_;
  ProgressLog progress_;
  TransferProgressFactory previousFactory_;
  MemoryPort* port_ = nullptr;
  std::unique_ptr<cCom> com_;
  std::unique_ptr<devicesim::InProcessDevice> sim_;
};

TEST_F(SimTest, ConnectsAndAnswersTheMasterCommands) {
  connect();
  EXPECT_EQ(com_->firmware, "Firmware 2.04");
  EXPECT_TRUE(com_->cmd("U"));
  EXPECT_EQ(com_->reply(), "PM2-0417");
  EXPECT_TRUE(com_->cmd("B"));
  EXPECT_EQ(com_->reply(), "100");
  EXPECT_TRUE(com_->cmd("T"));
  EXPECT_EQ(com_->reply(), "25");
  EXPECT_TRUE(com_->cmd("R5"));
  EXPECT_EQ(device().rateCode(), 5);
  EXPECT_TRUE(com_->cmd("EA"));
  EXPECT_EQ(com_->reply(), "7B");
  EXPECT_TRUE(com_->cmd("W4F 03"));
  EXPECT_EQ(device().memory()[79], 3);
  EXPECT_TRUE(com_->cmd("SF0"));
  EXPECT_TRUE(device().laser());
  EXPECT_EQ(port_->written(), "U\rB\rT\rR5\rEA\rW4F 03\rSF0\r");
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(SimTest, BlockReadsSendExactCommandsAndReturnTheBytes) {
  auto& m = device().memory();
  for (std::size_t i = 0; i < 400; ++i) m[1000 + i] = static_cast<std::uint8_t>(i * 37);
  m[1000 + 5] = ')';  // framing characters inside the data do not end the read early
  m[1000 + 6] = '>';
  m[1000 + 7] = 0;
  connect();
  struct Case {
    std::int64_t address, length;
    std::string command;
  };
  const Case cases[] = {
      {79, 1, "K4F 0\r"}, {20, 7, "K14 6\r"}, {1000, 255, "K3E8 FE\r"}, {1000, 300, "K3E8 12B\r"}, {0, 1, "K0 0\r"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    port_->clearWritten();
    ASSERT_TRUE(com_->getData(c.address, c.length, false));
    EXPECT_EQ(port_->written(), c.command);
    EXPECT_EQ(com_->datareply, memory(static_cast<std::size_t>(c.address), static_cast<std::size_t>(c.length)));
    EXPECT_EQ(com_->lastStr.substr(0, c.command.size() - 1), c.command.substr(0, c.command.size() - 1));
  }
  EXPECT_EQ(progress_.windows, 0);
}

TEST_F(SimTest, BlockReadProgressStaysWithinTheBar) {
  connect();
  ASSERT_TRUE(com_->getData(1000, 300, true));
  EXPECT_EQ(progress_.windows, 1);
  ASSERT_FALSE(progress_.values.empty());
  for (int v : progress_.values) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 100);
  }
  EXPECT_EQ(progress_.values.back(), 100) << "echo and framing bytes carry the count past the length";
  EXPECT_EQ(progress_.captions.back(), "300 / 300 bytes.");
}

TEST_F(SimTest, BlockReadCancelAndInactivityTimeOut) {
  device().config().faults.dropEcho = true;  // without the echo the read never completes
  connect();
  progress_.cancelAfter = 20;
  EXPECT_FALSE(com_->getData(79, 1, true));
  EXPECT_EQ(com_->errorcode, 103);
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"User Cancelled."});

  // Without a window nothing can cancel and nothing answers the user: the
  // silent device times out as a command does.
  // (The window a wait of a second brings is left alone.)
  progress_.cancelAfter = 1 << 30;
  ui_.messages.clear();
  const auto start = clock_.microseconds();
  EXPECT_FALSE(com_->getData(79, 1, false));
  const auto elapsed = clock_.microseconds() - start;
  EXPECT_GT(elapsed, cCom::kReplyTimeoutMicroseconds);
  EXPECT_LT(elapsed, cCom::kReplyTimeoutMicroseconds + 200'000);
  EXPECT_EQ(com_->errorcode, 1000);
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"Communication time out."});

  // The unit answered, if not as asked: the line is not lost, and the next
  // exchange does not report the old failure again.
  EXPECT_FALSE(com_->lineLost());
  ui_.messages.clear();
  EXPECT_TRUE(com_->cmd("T"));
  EXPECT_EQ(com_->errorcode, 0);
  EXPECT_TRUE(ui_.messages.empty());
}

TEST_F(SimTest, BlockReadTimesOutAgainstAUnitThatKeepsStreaming) {
  connect();
  // The stream was left running: the unit sends frames and ignores "K".
  com_->SendMessage("G");
  clock_.advance(500'000);
  ASSERT_TRUE(device().streaming());
  // A window only to stop the test should the read never end; it never
  // cancels before a minute of virtual time.
  const auto start = clock_.microseconds();
  bool stopped = false;
  progress_.cancelAfter = 1 << 30;
  progress_.duringWait = [&] {
    if (!stopped && clock_.microseconds() - start > 60'000'000) {
      stopped = true;
      progress_.cancelAfter = 0;
    }
  };
  EXPECT_FALSE(com_->getData(79, 1, true));
  const auto elapsed = clock_.microseconds() - start;
  EXPECT_FALSE(stopped) << "the read did not end by itself";
  EXPECT_GT(elapsed, cCom::kInactivityMicroseconds);
  // The stream's bytes are drained first, for one reply time-out at most.
  EXPECT_LT(elapsed, cCom::kReplyTimeoutMicroseconds + cCom::kInactivityMicroseconds + 500'000);
  EXPECT_EQ(com_->errorcode, 1000);
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"Communication time out."});
  EXPECT_GT(device().framesSent(), 50) << "frames kept arriving all the while";

  // The same without a progress window (the identity and slope reads of the
  // connect sequence).
  ui_.messages.clear();
  ASSERT_TRUE(device().streaming());
  const auto again = clock_.microseconds();
  EXPECT_FALSE(com_->getData(79, 1, false));
  EXPECT_LT(clock_.microseconds() - again, cCom::kReplyTimeoutMicroseconds + 500'000);
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"Communication time out."});
}

// The device vanishing (an adapter pulled, a Bluetooth link dropped) ends a
// block transfer on the next pass, not after the silence time-out.  A read
// reports the port's error; a write leaves the message to its caller, which
// knows what failed, and nobody is told of a time-out or a cancel.
TEST_F(SimTest, TheDeviceVanishingEndsEveryBlockTransferAtOnce) {
  struct Case {
    const char* what;
    std::function<bool()> run;
    std::vector<std::string> messages;
  };
  const Case cases[] = {
      {"block read with its window",
       [this] {
         progress_.duringWait = [this] {
           if (port_->isOpen()) port_->disconnect();
         };
         return com_->getData(1000, 20000, true);
       },
       {"Bluetooth device invalid."}},
      {"block write header",
       [this] {
         port_->disconnect();
         return com_->writeDataCmd("L3E8 12B 5A");
       },
       {}},
      {"block write body",
       [this] {
         device().config().faults.dropAfterBodyBytes = 100;
         if (!com_->writeDataCmd("L3E8 12B 5A")) return true;
         return com_->writeData(std::string(300, 'x'));
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    connect();
    ui_.messages.clear();
    const auto start = clock_.microseconds();
    EXPECT_FALSE(c.run());
    EXPECT_LT(clock_.microseconds() - start, 1'000'000);
    EXPECT_EQ(ui_.messages, c.messages);
    EXPECT_TRUE(com_->lineLost());
    progress_.duringWait = nullptr;
    device().config().faults.dropAfterBodyBytes = -1;
  }
}

TEST_F(SimTest, BlockWritesWithTheirHandshake) {
  connect();
  // Length fields with and without a leading zero.
  ASSERT_TRUE(com_->writeDataCmd("L50 2 5A"));
  ASSERT_TRUE(com_->writeDataQuiet(std::string("\x00\x03\xE8", 3)));
  ASSERT_TRUE(com_->writeDataCmd("L53 01 5A"));
  ASSERT_TRUE(com_->writeDataQuiet(std::string("\x10\xE1", 2)));
  EXPECT_EQ(memory(80, 5), std::string("\x00\x03\xE8\x10\xE1", 5));
  EXPECT_EQ(port_->written(), std::string("L50 2 5A\r\x00\x03\xE8L53 01 5A\r\x10\xE1", 24));
  EXPECT_EQ(progress_.windows, 0);

  // A long body with its progress window: an estimate that never passes the total.
  std::string text(1020, 'x');
  ASSERT_TRUE(com_->writeDataCmd("L3E8 3FB 5A"));
  ASSERT_TRUE(com_->writeData(text));
  EXPECT_EQ(memory(1000, 1020), text);
  EXPECT_EQ(progress_.windows, 1);
  EXPECT_EQ(progress_.captions.front(), "Saving");
  EXPECT_EQ(progress_.values.back(), 100);
  for (int v : progress_.values) EXPECT_LE(v, 100);
  EXPECT_TRUE(ui_.messages.empty());

  // A header the unit refuses.
  EXPECT_FALSE(com_->writeDataCmd("L1FFFF 1 5A"));
  EXPECT_FALSE(com_->writeDataCmd("L3E8 3 5B"));
  EXPECT_TRUE(ui_.messages.empty()) << "a bare refusal shows no message; the caller reports it";
}

// The Store window's bar and count show one figure, and it reaches the whole
// block only with the sensor's confirmation: a sensor quicker than the
// estimate does not leave "93 / 12072" beside a full bar, and a slower one
// never shows everything stored while it is still storing.
TEST_F(SimTest, TheStoreWindowShowsOneFigureEndingWithTheConfirmation) {
  constexpr int kTotal = 12072;
  for (double rate : {0.0, 400.0}) {
    SCOPED_TRACE("sensor storing " + std::to_string(rate) + " bytes a second");
    device().config().storeBytesPerSecond = rate;
    connect();
    progress_ = {};
    ASSERT_TRUE(com_->writeDataCmd("L3E8 2F27 5A"));
    ASSERT_TRUE(com_->writeData(std::string(kTotal, 'z')));
    ASSERT_FALSE(progress_.captions.empty());
    ASSERT_EQ(progress_.captions.front(), "Saving");
    const std::vector<std::string> counts(progress_.captions.begin() + 1, progress_.captions.end());
    ASSERT_EQ(counts.size(), progress_.values.size());
    ASSERT_FALSE(counts.empty());
    for (std::size_t i = 0; i < counts.size(); ++i) {
      const std::string suffix = " / " + std::to_string(kTotal) + " bytes stored.";
      ASSERT_GT(counts[i].size(), suffix.size());
      ASSERT_EQ(counts[i].substr(counts[i].size() - suffix.size()), suffix) << counts[i];
      const int n = std::stoi(counts[i]);
      EXPECT_EQ(progress_.values[i], n * 100 / kTotal) << counts[i];
      const bool last = i + 1 == counts.size();
      EXPECT_EQ(n == kTotal, last) << counts[i] << " at pass " << i << " of " << counts.size();
    }
  }
}

TEST_F(SimTest, BlockWritesTimeOutAndCancel) {
  connect();
  device().config().faults.silence = true;
  ui_.messages.clear();
  EXPECT_FALSE(com_->writeDataCmd("L3E8 3 5A"));
  EXPECT_EQ(com_->errorcode, 1000);
  // A silent line is lost; the caller says which write failed.
  EXPECT_TRUE(com_->lineLost());
  EXPECT_TRUE(ui_.messages.empty());
  device().config().faults.silence = false;
  connect();

  // The unit takes the header but never confirms the body: the wait ends once
  // the estimated storing time plus the silence limit (a command's time-out
  // without a window) has passed.
  ASSERT_TRUE(com_->writeDataCmd("L3E8 3FB 5A"));
  device().config().faults.endless = true;
  ui_.messages.clear();
  const auto start = clock_.microseconds();
  EXPECT_FALSE(com_->writeDataQuiet(std::string(1000, 'y').substr(0, 1000)));
  const auto elapsed = clock_.microseconds() - start;
  EXPECT_GT(elapsed, cCom::kReplyTimeoutMicroseconds + 1'900'000) << "1000 bytes take about two seconds to store";
  EXPECT_LT(elapsed, cCom::kReplyTimeoutMicroseconds + 3'000'000);
  // Not a byte came back: the line counts as lost, and the caller says which
  // write failed.
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_TRUE(com_->lineLost());

  // And Cancel ends a write with a window.
  device().config().faults.endless = false;
  connect();
  device().config().faults.silence = true;
  progress_.cancelAfter = 5;
  ui_.messages.clear();
  EXPECT_FALSE(com_->writeData("abc"));
  EXPECT_EQ(com_->errorcode, 103);
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"User Cancelled."});
}

TEST_F(SimTest, NoSecondExchangeWhileOneWaits) {
  connect();
  bool inner = true;
  std::string innerLast = "untouched";
  progress_.duringWait = [&] {
    inner = com_->cmd("T");
    innerLast = com_->lastStr;
    progress_.duringWait = nullptr;
  };
  ASSERT_TRUE(com_->getData(15, 1, true));
  EXPECT_FALSE(inner);
  EXPECT_EQ(com_->datareply, std::string(1, '\x02'));
  EXPECT_EQ(port_->written(), "KF 0\r");
}

struct FaultCase {
  const char* name;
  void (*apply)(devicesim::Config&);
  bool answered;
  int code;
  const char* message;
};

class SimFaults : public SimTest, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(SimFaults, PowerUpCommandFailsAsExpected) {
  const auto& p = GetParam();
  connect();
  p.apply(device().config());
  EXPECT_EQ(com_->cmd("S"), p.answered);
  EXPECT_EQ(com_->errorcode, p.code);
  if (*p.message) {
    EXPECT_EQ(ui_.messages, std::vector<std::string>{p.message});
  } else {
    EXPECT_TRUE(ui_.messages.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SimFaults,
    ::testing::Values(
        FaultCase{"none", [](devicesim::Config&) {}, true, 0, ""},
        FaultCase{"silence", [](devicesim::Config& c) { c.faults.silence = true; }, false, 0, "Communication time out."},
        FaultCase{"noPyramid", [](devicesim::Config& c) { c.faults.noPyramid = true; }, false, 1001,
                  "Tolvek not connected."},
        FaultCase{"xducer", [](devicesim::Config& c) { c.faults.xducer = true; }, false, 1002,
                  "Tolvek not connected."},
        FaultCase{"question", [](devicesim::Config& c) { c.faults.question = true; }, false, 0, ""},
        FaultCase{"endless", [](devicesim::Config& c) { c.faults.endless = true; }, false, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimTest, VersionOneMasterIdentifiesAsCommand) {
  device().config().masterVersion = 1;
  connect();
  EXPECT_TRUE(com_->cmd("U"));
  EXPECT_NE(comtext::ifind(com_->lastStr, "command"), std::string::npos);
  EXPECT_FALSE(com_->writeDataCmd("L50 2 5A")) << "block writes need a version-2 master";
}

TEST_F(SimTest, ReadPromReadsByteByByte) {
  connect();
  EXPECT_EQ(com_->readProm(15, 3), std::string("\x02\x03\x07", 3));
  EXPECT_EQ(port_->written(), "E0F\rE10\rE11\r");
  // A unit that says nothing is a lost line: the link's one message.
  device().config().faults.silence = true;
  EXPECT_EQ(com_->readProm(15, 1), "?");
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"Communication time out."});
}

}  // namespace
}  // namespace pivora
