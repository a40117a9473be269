// Arbitrary bytes as the master unit's replies to command exchanges, block
// reads, block writes and the stream poller.  Nothing may crash, read out of
// bounds or hang: the virtual clock must carry every wait to its time-out.
//
// Input: byte 0 sets how many operations run (low 3 bits + 1) and how many
// bytes arrive per clock step (high 5 bits); the next bytes pick the
// operations; the rest is what the device sends, in order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "app/clock.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "device/com.h"
#include "device/memoryport.h"
#include "device/streamer.h"
#include "trial/cdata.h"

namespace {

using namespace pivora;

struct Panel : ControlPanel {
  cCom* link = nullptr;
  cCom* Bluetooth() override { return link; }
};

struct SavedGlobals {
  ControlPanel* panel = Globals::ControlWin;
  cData* live = Globals::LiveData;
  std::int64_t mode = Globals::datamode;
  ~SavedGlobals() {
    Globals::ControlWin = panel;
    Globals::LiveData = live;
    Globals::datamode = mode;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t operations = (data[0] & 7) + 1;
  const std::size_t perStep = (data[0] >> 3) + 1;
  const std::size_t opsEnd = std::min(size, 1 + operations);
  const std::string ops(reinterpret_cast<const char*>(data) + 1, opsEnd - 1);
  const std::string replies(reinterpret_cast<const char*>(data) + opsEnd, size - opsEnd);

  SavedGlobals saved;
  VirtualClock clock(20'000);  // long idle steps: time-outs come quickly
  ScopedClock scoped(clock);
  auto owned = std::make_unique<MemoryPort>("/dev/fuzz");
  MemoryPort& port = *owned;
  cCom com(std::move(owned));
  Panel panel;
  panel.link = &com;
  static cData* live = new cData();  // built once: it is large
  cStreamer streamer;
  Globals::ControlWin = &panel;
  Globals::LiveData = live;
  Globals::datamode = Globals::stepRecording;

  std::size_t cursor = 0;
  clock.addObserver([&](std::int64_t) {
    if (cursor >= replies.size() || !port.isOpen()) return;
    const std::size_t n = std::min(perStep, replies.size() - cursor);
    port.deliver(std::string_view(replies).substr(cursor, n));
    cursor += n;
  });

  com.initPort("/dev/fuzz");
  port.open("/dev/fuzz", com.settings);
  for (char op : ops) {
    const auto code = static_cast<unsigned char>(op);
    switch (code % 6) {
      case 0:
        com.cmd("T");
        (void)com.reply();
        break;
      case 1:
        com.getData(code, (code >> 3) + 1, false);
        break;
      case 2:
        if (com.writeDataCmd("L3E8 3 5A")) com.writeDataQuiet("abcd");
        break;
      case 3:
        streamer.setTimerRunning(true);
        for (int tick = 0; tick < 4; ++tick) {
          clock.advance(100'000);
          streamer.setUpdate(tick % 2 == 0);
          streamer.Event_Action();
        }
        streamer.setTimerRunning(false);
        break;
      case 4:
        com.connect();
        if (!port.isOpen()) port.open("/dev/fuzz", com.settings);
        break;
      default:
        (void)com.readProm(code, 2);
        break;
    }
  }
  return 0;
}
