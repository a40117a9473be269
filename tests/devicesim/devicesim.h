#pragma once
// The simulated master unit and sensor: one device core that speaks the link
// protocol byte for byte (banner, every command with its reply framing, block
// reads and writes of a byte-addressed sensor memory, the 52-byte stream of a
// walking patient), with configurable versions, memory and faults.
//
// The core is driven from outside: bytes in (receive), time passes (advance,
// in microseconds of whatever clock drives it), bytes out (output).  It runs
// in-process on the virtual clock through a memory port (InProcessDevice) and
// on a pseudo-terminal in the pivora-devicesim program.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pivora {
class MemoryPort;
class VirtualClock;
}  // namespace pivora

namespace pivora::devicesim {

inline constexpr std::size_t kMemorySize = 0x20000;
inline constexpr std::size_t kFrameSize = 52;
// A block write whose bytes stop coming is abandoned after this much silence.
inline constexpr std::int64_t kBodyAbandonMicroseconds = 10'000'000;

struct Faults {
  bool silence = false;          // says nothing at all, not even the banner
  bool noPyramid = false;        // sensor commands get "No Pyramid" and no prompt
  bool xducer = false;           // sensor commands get "XDucer Error" and no prompt
  bool question = false;         // every command gets a bare "?"
  bool dropEcho = false;         // block reads come without the echo of the command
  int badChecksumEvery = 0;      // every n-th frame carries a wrong checksum
  bool burst = false;            // frames come six at a time (312 bytes at once)
  int burstFrames = 6;           // how many at a time when they come in bursts
  bool endless = false;          // replies start and never end
  int dropByteEvery = 0;         // every n-th frame loses one byte
  int disconnectAfterFrames = 0; // the link drops after that many frames
  int garbageEvery = 0;          // every n-th frame comes after three stray bytes
  // Memory-write faults, counted from 1 over every memory write: each "W",
  // each block-write header and each block-write body, in arrival order.
  int refuseWrite = 0;      // that write is refused with "?", nothing stored
  int corruptWrite = 0;     // acknowledged, but its first byte stored XOR FF
  int partialWrite = 0;     // half of its block stored, then "?"
  int silentFromWrite = 0;  // from that write on no reply at all, nothing stored
  // Temperature-read faults, counted from 1 over every "T" command.
  int silentTemperatureRead = 0;   // that "T" gets no reply at all
  int garbledTemperatureRead = 0;  // that "T" is answered "(Z9)"; -1: every "T"

  // --- trial storage ---
  // The n-th command (from 1) that starts with questionPrefix gets "?".
  std::string questionPrefix;
  int questionNth = 0;
  bool questionAfterBody = false;          // a complete block-write body is answered "?"
  std::int64_t silentAfterBodyBytes = -1;  // after k bytes of a body: hears and says nothing
  std::int64_t dropAfterBodyBytes = -1;    // after k bytes of a body the link drops (once)
  std::int64_t garbledByteRead = -1;       // an "E" read of this address answers "(Z9)"
};

struct Config {
  int masterVersion = 2;
  int sensorVersion = 2;
  std::string masterId = "PM2-0417";
  std::string firmware = "Firmware 2.04";
  int battery = 100;            // the "B" reading and the stream's 7 battery bits
  double temperature = 25.0;    // degrees Celsius
  double bodyWeightKg = 75.0;
  double cadenceSeconds = 1.2;  // one gait cycle
  // The unit's own clock against the clock driving it: 1.02 sends its frames
  // 2 % fast, 0.98 2 % slow (a crystal is never exact).
  double clockRate = 1.0;
  // The patient walks on while the stream is stopped, as a real one does:
  // every stream of a connection goes on from where the walk is by the
  // clock.  Off, every stream starts at the beginning of a swing.
  bool walkOnWhileStopped = false;
  // Bytes a second the sensor stores a block write at before it confirms
  // it; 0 confirms at once (a real sensor takes about 510).
  double storeBytesPerSecond = 0;
  // What ends a command's reply and says the unit is ready: CR LF ">" here;
  // a unit may prompt with a bare ">" or with "Robo" (block reads and the
  // error replies keep their own framing).
  std::string prompt = "\r\n>";
  // Empty: the default image of the sensor version (identity, calibration,
  // empty directory).
  std::vector<std::uint8_t> memory;
  Faults faults;
};

// A sensor memory with identity and calibration at their addresses and an
// empty stored-trial directory; the rest erased (255).
std::vector<std::uint8_t> defaultMemory(int sensorVersion);
// Memory straight from the factory: every byte 255, so the trial count is 255.
std::vector<std::uint8_t> erasedMemory();

class Device {
 public:
  explicit Device(Config config = {});

  // The program opened or closed its end of the link.  bannerWaiting: the
  // banner was already put where the opener reads it (a unit switched on
  // before the port was opened), so it is not sent again.
  void opened(std::int64_t now, bool bannerWaiting = false);
  void closed();
  // What the unit says when switched on; empty when it says nothing.
  std::string banner() const;
  // Bytes from the program.
  void receive(std::string_view bytes);
  // Time has moved on to `now` (microseconds): due output leaves at line speed.
  void advance(std::int64_t now);
  // Where the device's bytes go.
  std::function<void(std::string_view)> output;
  // The link dropped (the disconnect fault).
  std::function<void()> onDisconnect;

  // Called after every memory write that changed the memory (the
  // --dump-memory option writes the image from here).
  std::function<void()> onMemoryWritten;
  // Memory writes seen so far (each "W", block header and block body).
  std::int64_t memoryWrites() const { return memoryWrites_; }
  // Temperature reads ("T") seen so far.
  std::int64_t temperatureReads() const { return temperatureReads_; }
  // True once the silent-from-write fault has struck.
  bool silenced() const { return silenced_; }

  // The device's push-button, shown in the next frames' status byte.
  void setButton(bool pressed) { button_ = pressed; }

  Config& config() { return config_; }
  std::vector<std::uint8_t>& memory() { return memory_; }
  bool streaming() const { return streaming_; }
  bool laser() const { return laser_; }
  bool powered() const { return powered_; }
  int rateCode() const { return rate_; }
  std::int64_t framesSent() const { return frames_; }
  // Command lines received, without their carriage returns.
  const std::vector<std::string>& commands() const { return commands_; }

 private:
  void command(const std::string& line);
  void queue(std::string bytes);
  void sensorFault();
  void replyValue(const std::string& value);
  void replyDone();
  void blockRead(const std::string& line);
  void blockWrite(const std::string& line);
  // Trial-storage faults and the body's abandonment.
  bool storageQuestion(const std::string& line);
  bool storageSilent() const;
  void takeBodyBytes(std::string_view bytes);
  void abandonStaleBody();
  void storePartialBody();
  // A block write is confirmed once its bytes would have been stored.
  void replyWhenStored(const std::string& reply, std::size_t bytes);
  void releaseStoredReply();
  void frameDue(std::int64_t now);
  // Microseconds between frames at the rate set, by the unit's own clock.
  std::int64_t frameInterval() const;
  // Memory-write faults: which fault, if any, strikes the next write.
  enum class WriteFault { none, refuse, corrupt, partial, silent };
  WriteFault nextWriteFault();
  void singleByteWrite(std::size_t address, std::uint8_t value);
  void blockBodyDone();
  void memoryChanged();
  std::string nextFrame();

  Config config_;
  std::vector<std::uint8_t> memory_;
  std::deque<char> out_;
  std::string line_;
  std::vector<std::string> commands_;
  bool open_ = false;
  bool powered_ = true;
  bool streaming_ = false;
  bool laser_ = false;
  bool button_ = false;
  int rate_ = 6;
  // A block write waiting for its bytes.
  std::size_t bodyLeft_ = 0;
  std::size_t bodyAddress_ = 0;
  std::string body_;
  WriteFault bodyFault_ = WriteFault::none;  // struck at the block's header
  std::int64_t memoryWrites_ = 0;
  std::int64_t temperatureReads_ = 0;
  bool silenced_ = false;
  std::size_t bodyTaken_ = 0;
  std::int64_t lastBodyAt_ = 0;
  std::size_t questionCount_ = 0;
  std::string questionCounted_;  // the prefix questionCount_ counts
  std::int64_t bodyStartedAt_ = 0;
  std::string storedReply_;
  std::int64_t storedReplyAt_ = 0;
  // Time keeping.
  std::int64_t now_ = 0;
  std::int64_t lastAdvance_ = -1;
  double credit_ = 0;
  std::int64_t nextFrameAt_ = 0;
  std::int64_t frames_ = 0;
  std::int64_t sample_ = 0;
  // When the first stream of this connection started; -1 before it.
  std::int64_t walkStartedAt_ = -1;
  std::string burst_;
};

// The device on the far end of a memory port, run by the virtual clock.
class InProcessDevice {
 public:
  InProcessDevice(VirtualClock& clock, MemoryPort& port, Config config = {});
  ~InProcessDevice();
  InProcessDevice(const InProcessDevice&) = delete;
  InProcessDevice& operator=(const InProcessDevice&) = delete;
  Device& device() { return device_; }

 private:
  VirtualClock& clock_;
  MemoryPort& port_;
  Device device_;
  int observer_ = 0;
};

}  // namespace pivora::devicesim
