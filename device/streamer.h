#pragma once
// The stream poller: while the master unit streams, a repeating 100 ms timer
// takes the waiting bytes from the serial link, aligns on the frame start
// (two zero bytes), checks each 52-byte frame's checksum and hands the good
// ones to the live recording, keeping the control panel's data light current.
//
// The stream carries no frame counter, so the poller keeps time: frames the
// clock says should have come and that never did are lost frames, and a
// stream that brings nothing for longer than the link's reply time-out is a
// lost line.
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
  // Frames the clock says never came: the recording drops the step they cut
  // and the data light turns yellow, as for a frame thrown away.
  void framesNeverCame(std::int64_t frames);
  // Looks at what arrived since the last tick against the time that passed.
  // False when the stream fell silent (the line is then shown lost).
  bool keepTime(cCom& link, std::size_t waiting, std::int64_t now);
  // Bytes taken from the front of the port's buffer; frames missing in a gap
  // are told once the bytes from before the gap are taken.
  void taken(std::size_t bytes);
  void tellMissingFrames();
  // Microseconds between frames at the rate the connect set; 0 when unknown.
  std::int64_t framePeriod() const;
  // The stream brought no byte for longer than a reply may take.
  void streamSilent(cCom& link);

  bool update_ = true;
  bool running_ = false;
  // A frame has been taken since the stream started.
  bool framing_ = false;
  // Bytes of a frame thrown away with a backlog, whose rest is still to come.
  std::size_t carried_ = 0;
  std::uint64_t stops_ = 0;
  std::unique_ptr<QTimer> timer_;

  // Time keeping, restarted with every stream.  Times are the clock's
  // microseconds at the poller's ticks: it sees arrivals no finer than that.
  bool timing_ = false;            // the first tick of the stream has set the times
  std::int64_t lastLook_ = 0;      // the last tick
  std::int64_t lastByte_ = 0;      // the last tick that found bytes arriving
  std::int64_t lastFrame_ = 0;     // the last tick that found a whole frame arriving
  // When the newest frame arrived, as far as the ticks tell.
  bool phaseKnown_ = false;
  std::int64_t newestEarliest_ = 0;
  std::int64_t newestLatest_ = 0;
  std::size_t leftWaiting_ = 0;    // bytes left in the port after the last tick
  std::size_t partFrame_ = 0;      // bytes arrived beyond the last whole frame
  std::int64_t missing_ = 0;       // frames found missing, not told yet
  std::size_t beforeGap_ = 0;      // bytes waiting from before the gap of missing_
};

}  // namespace pivora
