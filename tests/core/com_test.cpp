// Command exchanges of the serial link against a scripted far end on the
// virtual clock: reply framing, the payload rule, the 1.5 s time-out, error
// codes and their messages, connecting, and the link-busy guard.
#include <gtest/gtest.h>

#include <map>

#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/com.h"
#include "device/memoryport.h"
#include "support/devicedoubles.h"

namespace pivora {
namespace {

using testsupport::RecordingUi;

// Keeps every master-link state and caption reported to the control panel, so tests can check the
// first and the last.
struct RecordingPanel : ControlPanel {
  std::vector<std::pair<std::int64_t, std::string>> master;
  void setMasterLink(std::int64_t state, const std::string& text) override { master.emplace_back(state, text); }
};

// Answers each command line after a short delay with a scripted text.
class ScriptedDevice {
 public:
  // Each carriage-return-terminated command written to the port goes into commands and, if replies
  // has a text for it, is answered delay microseconds later on the virtual clock; commands with no
  // scripted text get no answer, which is how the tests produce time-outs.
  ScriptedDevice(VirtualClock& clock, MemoryPort& port) : clock_(clock), port_(port) {
    port_.onWrite = [this](std::string_view bytes) {
      line_.append(bytes);
      std::size_t cr;
      // One write may hold several commands or only part of one; the rest waits in line_ until its
      // carriage return arrives.
      while ((cr = line_.find('\r')) != std::string::npos) {
        std::string command = line_.substr(0, cr);
        line_.erase(0, cr + 1);
        commands.push_back(command);
        auto it = replies.find(command);
        if (it != replies.end()) pending_.emplace_back(clock_.microseconds() + delay, it->second);
      }
    };
    // Runs on every clock step and delivers every reply now due, oldest first.
    id_ = clock_.addObserver([this](std::int64_t now) {
      while (!pending_.empty() && pending_.front().first <= now) {
        port_.deliver(pending_.front().second);
        pending_.erase(pending_.begin());
      }
    });
  }
  // The observer captures this, so it must be removed before the device goes away, or the clock
  // would call into a destroyed object.
  ~ScriptedDevice() { clock_.removeObserver(id_); }

  std::map<std::string, std::string> replies;
  std::vector<std::string> commands;
  std::int64_t delay = 5000;

 private:
  VirtualClock& clock_;
  MemoryPort& port_;
  std::string line_;
  std::vector<std::pair<std::int64_t, std::string>> pending_;
  int id_ = 0;
};

class ComTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so the clock and the UI exist before the scoped
  // objects install them and outlive them; cCom owns the port, and port_ only points into it.
  ComTest() : scopedClock_(clock_), scopedUi_(ui_) {
    auto owned = std::make_unique<MemoryPort>("/dev/sim0");
    port_ = owned.get();
    com_ = std::make_unique<cCom>(std::move(owned));
    device_ = std::make_unique<ScriptedDevice>(clock_, *port_);
    // The global control panel is swapped for the recording one and put back in the destructor.
    previousPanel_ = Globals::ControlWin;
    Globals::ControlWin = &panel_;
  }
  ~ComTest() override { Globals::ControlWin = previousPanel_; }

  // Opens the port with the settings initPort chose, skipping connect's handshake.
  void openPort() {
    ASSERT_TRUE(com_->initPort("/dev/sim0"));
    ASSERT_TRUE(port_->open("/dev/sim0", com_->settings));
  }

  VirtualClock clock_{1000};
  ScopedClock scopedClock_;
  RecordingUi ui_;
  ScopedUiServices scopedUi_;
  RecordingPanel panel_;
  ControlPanel* previousPanel_ = nullptr;
  MemoryPort* port_ = nullptr;
  std::unique_ptr<cCom> com_;
  // Declared after com_, so the device and its clock observer are destroyed before cCom and its
  // port.
  std::unique_ptr<ScriptedDevice> device_;
};

TEST_F(ComTest, ReplyFramingAndPayload) {
  struct Case {
    std::string reply;
    bool complete;
    std::string payload;
  };
  // The cases expect an exchange to end on >, ) or robo in any case, and the payload to be the
  // text after ( up to ) or, lacking it, to the end of the reply.
  const Case cases[] = {
      {"T\r\n(12)\r\n>", true, "12"},
      {">", true, ""},
      {"(A3)", true, "A3"},
      {"Robo 2.0 ready", true, ""},
      {"rObO", true, ""},
      {"U\r\nCommand mode", false, ""},
      {"(25", false, "25"},       // no closing marker: times out, payload runs to the end
      {"(1>2)", true, "1>2"},     // ">" inside the payload ends the wait as well
      {"no marker at all", false, ""},
  };
  openPort();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    device_->replies["X"] = c.reply;
    EXPECT_EQ(com_->cmd("X"), c.complete);
    EXPECT_EQ(com_->lastStr, c.reply);
    EXPECT_EQ(com_->reply(), c.payload);
  }
  EXPECT_TRUE(ui_.messages.empty()) << "a plain time-out is silent";
}

TEST_F(ComTest, CommandIsSentExactlyWithOneCarriageReturn) {
  openPort();
  device_->replies["s"] = ">";
  device_->replies[""] = ">";
  EXPECT_TRUE(com_->cmd("s"));
  EXPECT_FALSE(com_->cmd("S")) << "commands are case sensitive; S has no scripted answer";
  EXPECT_TRUE(com_->cmd(""));
  EXPECT_EQ(port_->written(), "s\rS\r\r");
}

TEST_F(ComTest, TimeoutIsOnePointFiveSecondsFromTheCommand) {
  openPort();
  const auto start = clock_.microseconds();
  EXPECT_FALSE(com_->cmd("T"));
  const auto elapsed = clock_.microseconds() - start;
  // Allows 50 ms before the 1.5 s window and 5 ms of slack after it.
  EXPECT_GE(elapsed, 50'000 + 1'500'000);
  EXPECT_LE(elapsed, 50'000 + 1'500'000 + 5'000);
  EXPECT_EQ(com_->errorcode, 0);
  EXPECT_TRUE(com_->errorflag);

  // A marker that arrives just before the deadline still counts.
  device_->delay = 1'480'000;
  // Due at 1.48 s, this reply lands inside the 1.5 s window.
  device_->replies["T"] = "(30)";
  EXPECT_TRUE(com_->cmd("T"));
  EXPECT_EQ(com_->reply(), "30");
}

TEST_F(ComTest, ErrorCodesAndTheirMessages) {
  struct Case {
    int portCode;
    std::string received;
    int code;
    std::string message;
  };
  // Port codes 100 to 103 and 1000 keep their own messages; with no port error, no pyramid in any
  // case gives 1001 and XDucer gives 1002, both with one message; an unknown code such as 7 is
  // kept but shows nothing.
  const Case cases[] = {
      {100, "", 100, "Bluetooth access denied."},
      {101, "", 101, "Bluetooth not found."},
      {102, "", 102, "Bluetooth device invalid."},
      {103, "", 103, "User Cancelled."},
      {1000, "", 1000, "Communication time out."},
      {0, "No Pyramid\r\n", 1001, "Tolvek not connected."},
      {0, "no pyramid", 1001, "Tolvek not connected."},
      {0, "XDucer fault", 1002, "Tolvek not connected."},
      {0, "XDUCER no p", 1001, "Tolvek not connected."},
      {7, "garbage", 7, ""},
  };
  openPort();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message + " " + std::to_string(c.portCode));
    ui_.messages.clear();
    device_->replies["B"] = c.received;
    // The far end fails while the exchange waits.
    int id = clock_.addObserver([&](std::int64_t) {
      if (c.portCode) port_->setLastError(c.portCode);
    });
    EXPECT_FALSE(com_->cmd("B"));
    clock_.removeObserver(id);
    EXPECT_EQ(com_->errorcode, c.code);
    EXPECT_EQ(com_->errorstring, c.message);
    if (c.message.empty()) {
      EXPECT_TRUE(ui_.messages.empty());
    } else {
      EXPECT_EQ(ui_.messages, std::vector<std::string>{c.message});
    }
  }
}

TEST_F(ComTest, EachExchangeStartsWithTheErrorCleared) {
  openPort();
  // Unless each exchange clears it first, this code would be taken as a cancel of the new command.
  port_->setLastError(103);  // left over from a cancelled block read
  EXPECT_FALSE(com_->cmd("T"));
  EXPECT_EQ(com_->errorcode, 0);
  EXPECT_TRUE(ui_.messages.empty()) << "the old cancel must not be reported again";
}

TEST_F(ComTest, ConnectReadsTheBannerAndChecksTheMaster) {
  // The banner arrives as the port opens; its second line is expected as the firmware text.
  port_->onOpen = [&] { port_->deliver("Pivora Master\r\nFirmware 2.04\r\n\r\n"); };
  device_->replies["s"] = "s\r\n>";
  ASSERT_TRUE(com_->initPort("/dev/sim0"));
  EXPECT_EQ(com_->settings.baud, 115200);
  EXPECT_TRUE(com_->connect());
  EXPECT_TRUE(com_->connected);
  EXPECT_EQ(com_->firmware, "Firmware 2.04");
  EXPECT_EQ(port_->written(), "s\r");
  ASSERT_FALSE(panel_.master.empty());
  EXPECT_EQ(panel_.master.front(), std::make_pair(std::int64_t{1}, std::string("Connecting...")));
  com_->disconnect();
  EXPECT_FALSE(com_->connected);
  EXPECT_FALSE(port_->isOpen());
}

TEST_F(ComTest, ConnectFailures) {
  EXPECT_FALSE(com_->initPort("/dev/missing"));
  EXPECT_FALSE(com_->initPort(""));

  ASSERT_TRUE(com_->initPort("/dev/sim0"));
  // A failed open leaves the port error at 100 and the panel at state 4, No Connection.
  port_->failOpensWith(100);
  EXPECT_FALSE(com_->connect());
  EXPECT_FALSE(com_->connected);
  EXPECT_EQ(port_->lastError(), 100);
  EXPECT_EQ(panel_.master.back(), std::make_pair(std::int64_t{4}, std::string("No Connection")));

  port_->failOpensWith(0);
  // If the port opens but s goes unanswered, connect closes the port again and reports Start
  // Error.
  EXPECT_FALSE(com_->connect()) << "nobody answers s";
  EXPECT_FALSE(com_->connected);
  EXPECT_FALSE(port_->isOpen());
  EXPECT_EQ(panel_.master.back(), std::make_pair(std::int64_t{4}, std::string("Start Error")));
}

// Both calls write the command with its carriage return and return without the clock moving, so no
// reply is awaited.
TEST_F(ComTest, SendMessageWaitsForNothing) {
  openPort();
  const auto start = clock_.microseconds();
  com_->SendMessage("G");
  com_->quickcmd("SD0");
  EXPECT_EQ(clock_.microseconds(), start);
  EXPECT_EQ(port_->written(), "G\rSD0\r");
}

// hex gives upper-case digits without a prefix, 299 being 0x12B; ifind ignores case and gives npos
// when the needle is longer than the text.
TEST(ComText, HexAndCaseFreeSearch) {
  EXPECT_EQ(comtext::hex(1000), "3E8");
  EXPECT_EQ(comtext::hex(299), "12B");
  EXPECT_EQ(comtext::hex(0), "0");
  EXPECT_EQ(comtext::hex(0x1FFFF), "1FFFF");
  EXPECT_EQ(comtext::ifind("xxROBOyy", "robo"), 2u);
  EXPECT_EQ(comtext::ifind("ab", "abc"), std::string::npos);
}

}  // namespace
}  // namespace pivora

namespace pivora {
namespace {

// The argument-free initPort takes its name from Globals::prefs, so the test installs its own
// preferences and restores the previous pointer at the end.
TEST_F(ComTest, InitPortTakesTheSavedPortName) {
  cPrefs prefs;
  prefs.pPortname = "/dev/sim0";
  cPrefs* previous = Globals::prefs;
  Globals::prefs = &prefs;
  EXPECT_TRUE(com_->initPort());
  EXPECT_EQ(com_->portName, "/dev/sim0");
  prefs.pPortname = "/dev/other";
  EXPECT_FALSE(com_->initPort()) << "no port of that name";
  Globals::prefs = previous;
}

}  // namespace
}  // namespace pivora
