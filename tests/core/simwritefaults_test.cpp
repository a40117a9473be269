// The simulated device's memory-write faults, driven byte for byte without a
// link: each fault strikes exactly the counted write, whether that is a "W",
// a block header or a block body.
#include <gtest/gtest.h>

#include <string>

#include "devicesim/devicesim.h"

namespace pivora::devicesim {
namespace {

// Wraps a Device with its output gathered into `out` and its memory-written callbacks counted in
// `dumps`. The constructor opens the device and discards whatever it prints then, so each reply a
// test sees comes from its own input only.
struct Sim {
  explicit Sim(Faults faults)
      : device([&] {
          Config c;
          c.faults = faults;
          return c;
        }()) {
    device.output = [this](std::string_view bytes) { out.append(bytes); };
    device.onMemoryWritten = [this] { ++dumps; };
    device.opened(0);
    flush();
    out.clear();
  }
  // Clears `out` first and flushes after receiving, so the returned string is exactly what the
  // device sent in answer to these bytes.
  std::string send(const std::string& bytes) {
    out.clear();
    device.receive(bytes);
    flush();
    return out;
  }
  void flush() {
    // Each flush moves the clock forward by 1,000,000, so time only grows across sends.
    now += 1'000'000;
    device.advance(now);
  }
  Device device;
  std::string out;
  int dumps = 0;
  std::int64_t now = 0;
};

TEST(SimWriteFaults, EachKindStrikesTheCountedWrite) {
  struct Case {
    const char* name;
    Faults faults;
    std::string secondReply, headerReply, bodyReply;
    std::uint8_t byte21;  // after "W15 31" (second write)
    std::string block;    // memory 30..36 after the block write
  };
  // Each count names the memory write the fault strikes: write 1 is "W14 2B", write 2 "W15 31",
  // write 3 the block header, write 4 its body.
  Faults refuse2, corrupt2, partial4, silent3, refuse3, corrupt3;
  refuse2.refuseWrite = 2;
  corrupt2.corruptWrite = 2;
  partial4.partialWrite = 4;
  silent3.silentFromWrite = 3;
  refuse3.refuseWrite = 3;
  corrupt3.corruptWrite = 3;
  const std::string old = "+0.0500";
  // Example: "corrupt W" stores 0x31 ^ 0xFF = 0xCE at byte 21, and "partial body" leaves the old
  // ".0500" tail behind "+1".
  const Case cases[] = {
      {"none", Faults{}, "\r\n>", "(\r\n", ")\r\n", 0x31, "+1.2345"},
      {"refuse W", refuse2, "?\r\n>", "(\r\n", ")\r\n", '0', "+1.2345"},
      {"corrupt W", corrupt2, "\r\n>", "(\r\n", ")\r\n", 0x31 ^ 0xFF, "+1.2345"},
      {"refuse header", refuse3, "\r\n>", "?\r\n", "", 0x31, old},
      {"corrupt header", corrupt3, "\r\n>", "(\r\n", ")\r\n", 0x31,
       std::string(1, char('+' ^ 0xFF)) + "1.2345"},
      {"partial body", partial4, "\r\n>", "(\r\n", "?\r\n", 0x31, "+1.0500"},
      {"silent", silent3, "\r\n>", "", "", 0x31, old},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sim sim(c.faults);
    sim.send("W14 2B\r");
    EXPECT_EQ(sim.send("W15 31\r"), c.secondReply);
    EXPECT_EQ(sim.device.memory()[21], c.byte21);
    EXPECT_EQ(sim.send("L1E 06 5A\r"), c.headerReply);
    EXPECT_EQ(sim.send("+1.2345"), c.bodyReply);
    EXPECT_EQ(std::string(sim.device.memory().begin() + 30, sim.device.memory().begin() + 37), c.block);
    // A refused or unanswered header means the body is never counted, giving 3 writes instead of
    // 4.
    EXPECT_EQ(sim.device.memoryWrites(), c.headerReply == "?\r\n" || c.headerReply.empty() ? 3 : 4);
  }
}

TEST(SimWriteFaults, SilenceLastsAndReadsGoUnanswered) {
  Faults f;
  f.silentFromWrite = 1;
  Sim sim(f);
  // Silence starts at write 1, so even a read goes unanswered and no memory change is reported.
  EXPECT_EQ(sim.send("W14 2B\r"), "");
  EXPECT_EQ(sim.send("E14\r"), "");
  EXPECT_TRUE(sim.device.silenced());
  EXPECT_EQ(sim.dumps, 0);
}

TEST(SimWriteFaults, EveryChangeOfMemoryIsReported) {
  Sim sim(Faults{});
  sim.send("W14 2B\r");
  sim.send("L1E 06 5A\r");
  sim.send("+1.2345");
  sim.send("E14\r");
  // Only the "W" and the block change memory, so the read "E14" adds nothing.
  EXPECT_EQ(sim.dumps, 2);
}

}  // namespace
}  // namespace pivora::devicesim
