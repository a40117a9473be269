#pragma once
// The stream poller: while the master unit streams, a repeating 100 ms timer
// takes the waiting bytes from the serial link, aligns on the frame start
// (two zero bytes), checks each 52-byte frame's checksum and hands the good
// ones to the live recording, keeping the control panel's data light current.
//
// The stream carries no frame counter, so the poller keeps time through a
// StreamClock: frames the clock says never came are lost frames, told where
// they went missing, and a stream that brings nothing for longer than the
// link's reply time-out is a lost line.  Every whole frame that arrives goes
// into the recording; at a backlog only the live view skips to the newest.
//
// Only the master unit switches it (setTimerRunning); tests call Event_Action
// directly.  The timer is a QTimer, made only when an application object runs
// an event loop for it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "device/master.h"
#include "device/streamclock.h"

class QTimer;

namespace pivora {

// The master unit switches it through StreamPollerControl: the first poller
// made installs itself there unless another is installed already.
class cStreamer : public StreamPollerControl {
 public:
  static constexpr std::size_t kFrameSize = 52;
  // A frame is taken only when more than one frame's worth waits.
  static constexpr std::size_t kMinimumWaiting = 53;
  // A good frame with this many bytes or more behind it is a backlog's: it
  // goes into the recording without redrawing the live view.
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
  // Runs one step of the poller; a failure is reported, never thrown to
  // the timer.
  template <typename Step>
  void guarded(Step step);
  // Acts on the clock's verdict: a loss to tell, frames to take.
  void follow(const StreamClock::Verdict& verdict, SerialPort& port);
  // A stop of the stream while frames are held: the gap is judged with what
  // is known now and the held frames go into the recording before the port
  // is drained.
  void takeHeld();
  // Takes the whole frames waiting into the recording.
  void takeFrames(SerialPort& port);
  // Takes bytes from the front of the port; frames found lost are told once
  // the bytes from before their gap are taken.
  void take(SerialPort& port, std::size_t bytes);
  void tellFramesNeverCame();
  // Stream bytes thrown away after the first frame: the recording drops the
  // step they cut.
  void lost(std::size_t bytes);
  // Frames the clock says never came (or a gap it could not account for):
  // the recording drops the step they cut, and the data light turns yellow
  // for frames lost, as for a frame thrown away.
  void framesNeverCame(std::int64_t frames);
  // Microseconds between frames at the rate the connect set; 0 when unknown.
  std::int64_t framePeriod() const;
  // The stream brought no byte for longer than a reply may take.
  void streamSilent(cCom& link);
  // The step text of the control panel, made again only when the count of
  // steps changes.
  const std::string& stepsText();

  bool update_ = true;
  bool running_ = false;
  // Inside a tick or a stop's last look: a stop from there (an alert, a
  // powered-off unit) takes nothing more.
  bool stepping_ = false;
  // A frame has been taken since the stream started.
  bool framing_ = false;
  std::uint64_t stops_ = 0;
  std::unique_ptr<QTimer> timer_;
  StreamClock clock_;
  // Bytes taken out of the port since the clock's last look.
  std::size_t takenSinceLook_ = 0;
  // Gaps judged and not told yet, oldest first: their frames lost, and the
  // bytes to take before them.
  struct NeverCame {
    std::int64_t frames = 0;
    std::size_t after = 0;
  };
  std::array<NeverCame, 4> neverCame_{};
  std::size_t untold_ = 0;
  std::array<std::uint8_t, kFrameSize> frame_{};
  // The data light's texts: the continuous recording's, the language's two
  // step texts, and the step text last made and its count.
  std::string recordingText_;
  std::string usableText_;
  std::string waitingText_;
  std::string stepsText_;
  std::int64_t stepsShown_ = -1;
};

}  // namespace pivora
