#pragma once
// The stream poller: while the master unit streams, a repeating 100 ms timer
// takes the waiting bytes from the serial link, aligns on the frame start
// (two zero bytes), checks each 52-byte frame's checksum and hands the good
// ones to the live recording, keeping the control panel's data light current.
//
// Only the master unit switches it (setTimerRunning); tests call Event_Action
// directly.  The timer is a QTimer, made only when an application object runs
// an event loop for it.
#include <cstdint>
#include <memory>

#include "device/master.h"

class QTimer;

namespace pivora {

// The master unit switches it through StreamPollerControl: the first poller
// made installs itself there unless another is installed already.
class cStreamer : public StreamPollerControl {
 public:
  static constexpr std::size_t kFrameSize = 52;
  // A frame is taken only when more than one frame's worth waits.
  static constexpr std::size_t kMinimumWaiting = 53;
  // A good frame with this many bytes or more behind it is dropped with them.
  static constexpr std::size_t kBacklogLimit = 252;

  cStreamer();
  ~cStreamer() override;
  cStreamer(const cStreamer&) = delete;
  cStreamer& operator=(const cStreamer&) = delete;

  // One tick.
  void Event_Action();

  void setTimerRunning(bool running) override;
  bool timerRunning() const { return running_; }
  // Frames also update the displays: handed to the decoder, and the data
  // light and step text are set only when true.
  bool update() const override { return update_; }
  void setUpdate(bool update) override { update_ = update; }
  int period() const { return 100; }

 private:
  void tick();
  // Stream bytes thrown away after the first frame: the recording drops the
  // step they cut.
  void lost(std::size_t bytes);

  bool update_ = true;
  bool running_ = false;
  // A frame has been taken since the stream started.
  bool framing_ = false;
  // Bytes of a frame thrown away with a backlog, whose rest is still to come.
  std::size_t carried_ = 0;
  std::uint64_t stops_ = 0;
  std::unique_ptr<QTimer> timer_;
};

}  // namespace pivora
