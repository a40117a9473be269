/*
 * Simulates the master unit and sensor as a byte-level state machine. receive splits incoming
 * bytes into CR-terminated command lines, or takes them raw while a block-write body is pending.
 * command queues replies into out_. advance releases queued bytes at serial line speed, emits
 * stream frames when due, abandons stalled bodies and releases delayed store confirmations.
 * Configured faults are counted over memory writes, temperature reads, matching commands and
 * frames. InProcessDevice connects a Device to a MemoryPort and a VirtualClock through callbacks
 * and detaches them again in its destructor.
 */
#include "devicesim/devicesim.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <sstream>

#include "app/clock.h"
#include "device/memoryport.h"
#include "trial/streampacket.h"

namespace pivora::devicesim {

namespace {

// 115200 baud at 10 bits per byte gives 11520 bytes a second, so each 1000 µs of clock earns about
// 11.5 bytes of send credit.
constexpr double kBytesPerMicrosecond = 11'520.0 / 1e6;  // 115200 baud, 8N1
// Indexed by the rate code 0–7 set with "Rn". The default code 6 means 100 samples a second; at 10
// samples a frame that is one frame every 100000 µs.
constexpr int kSamplesPerSecond[8] = {1, 2, 5, 10, 20, 50, 100, 150};
// Calibration the default memory carries: N·m per count, kg per count.
constexpr double kMomentSlope = 0.05;
constexpr double kAxialSlope = 0.15;

// No bounds check is made: address plus the text length must stay within memory.
void putText(std::vector<std::uint8_t>& memory, std::size_t address, std::string_view text) {
  std::copy(text.begin(), text.end(), memory.begin() + static_cast<std::ptrdiff_t>(address));
}

// Only the whole string counts as hex: "1F" gives 31, while "1G", an empty string or an
// out-of-range value all return false.
bool parseHex(std::string_view text, std::size_t& value) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return ec == std::errc{} && end == text.data() + text.size();
}

// Renders the low byte as two uppercase hex digits: 255 gives "FF" and 10 gives "0A".
std::string hex2(unsigned value) {
  static const char digits[] = "0123456789ABCDEF";
  return {digits[(value >> 4) & 15], digits[value & 15]};
}

// Splits on whitespace and drops empty tokens: "  10 1F " gives {"10", "1F"}.
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; in >> part;) parts.push_back(part);
  return parts;
}

// The sensor's noise, in counts: small (within one count either way, mostly
// none), irregular, and the same on every run.  A fixed-seed counter-based
// generator (a SplitMix64 step over the sample number and channel) gives
// each sample its own value, so no pattern repeats with the sample number
// and nothing depends on the time of day or on what was streamed before.
double noiseCounts(std::int64_t sample, int channel) {
  constexpr std::uint64_t kSeed = 0x5EED'0F'F1'50A7'A11Full;
  // With sample times 4 plus the channel, every (sample, channel) pair with a channel from 0 to 3
  // hashes a distinct input.
  std::uint64_t x = kSeed + static_cast<std::uint64_t>(sample) * 4 + static_cast<std::uint64_t>(channel);
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  x ^= x >> 31;
  // Two uniform halves summed: a triangle from -1 to +1, most often near 0.
  const double a = static_cast<double>(x >> 32) / 4294967296.0;
  const double b = static_cast<double>(x & 0xFFFFFFFFull) / 4294967296.0;
  // The sum a+b lies in [0, 2), so the result lies in [-1, +1).
  return a + b - 1.0;
}

// Converts a physical value to a 12-bit count centred on 2048, clamped to 1..4095 so 0 never
// appears. For example, 70 N·m at slope 0.05 gives 2048 + 1400 = 3448.
std::uint16_t count(double value, double slope) {
  return static_cast<std::uint16_t>(std::clamp(std::lround(2048.0 + value / slope), 1L, 4095L));
}

}  // namespace

std::vector<std::uint8_t> erasedMemory() { return std::vector<std::uint8_t>(kMemorySize, 255); }

// Version 2 places four seven-character signed decimals at 20, 30, 40 and 50; other versions place
// them at 20, 28, 50 and 80. The "+0.0500" and "+0.1500" texts equal kMomentSlope and kAxialSlope,
// which nextFrame uses to build its counts.
std::vector<std::uint8_t> defaultMemory(int sensorVersion) {
  auto memory = erasedMemory();
  const std::uint8_t head[] = {0x07, 0xD0, 0x08, 0x10, 0x08, 0x24, 0x08, 0x00, 23, 0x80, 0x7B};
  std::copy(std::begin(head), std::end(head), memory.begin());
  memory[15] = static_cast<std::uint8_t>(sensorVersion);
  memory[16] = 3;     // revision
  memory[17] = 7;     // calibration number
  memory[18] = 0x12;  // serial number 4660
  memory[19] = 0x34;
  if (sensorVersion == 2) {
    putText(memory, 20, "+0.0500");
    putText(memory, 30, "+0.0500");
    putText(memory, 40, "+0.1500");
    putText(memory, 50, "+0.0000");
    memory[79] = 0;
  } else {
    putText(memory, 20, "+0.0500");
    putText(memory, 28, "+0.0000");
    putText(memory, 50, "+0.0500");
    memory[79] = 0;
    putText(memory, 80, "+0.1500");
  }
  return memory;
}

Device::Device(Config config) : config_(std::move(config)) {
  // A non-empty configured image is used as given. resize then pads a short image with 255 or cuts
  // a long one to kMemorySize.
  memory_ = config_.memory.empty() ? defaultMemory(config_.sensorVersion) : config_.memory;
  memory_.resize(kMemorySize, 255);
}

std::string Device::banner() const {
  // silenced_ is never reset by opened, so a silenced unit stays mute across reconnects.
  if (config_.faults.silence || silenced_) return {};
  return "Pivora Master Unit\r\n" + config_.firmware + "\r\n";
}

// Resets only the link, the stream and a pending body. Memory, rate, laser, counters and silenced_
// survive. lastAdvance_ = now means time before opening earns no send credit.
void Device::opened(std::int64_t now, bool bannerWaiting) {
  open_ = true;
  powered_ = true;
  streaming_ = false;
  out_.clear();
  line_.clear();
  bodyLeft_ = 0;
  bodyTaken_ = 0;
  body_.clear();
  burst_.clear();
  walkStartedAt_ = -1;
  now_ = now;
  lastAdvance_ = now;
  credit_ = 0;
  if (!bannerWaiting) queue(banner());
}

// Discards queued output, a partial line, an unfinished body (not stored) and any delayed
// confirmation.
void Device::closed() {
  open_ = false;
  streaming_ = false;
  out_.clear();
  line_.clear();
  bodyLeft_ = 0;
  bodyTaken_ = 0;
  body_.clear();
  storedReply_.clear();
}

void Device::queue(std::string bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

void Device::receive(std::string_view bytes) {
  // While a body is stalled in the silent-after-bytes fault, all input is dropped.
  if (storageSilent()) return;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bodyLeft_ > 0) {
      // The bytes of a block write are taken as they are, never echoed.
      const std::size_t take = std::min(bodyLeft_, bytes.size() - i);
      takeBodyBytes(bytes.substr(i, take));
      // The minus one offsets the loop's ++i. take is at least 1, because bodyLeft_ > 0 and i <
      // size.
      i += take - 1;
      // bodyTaken_ is 0 here only when the drop fault closed the link (closed zeroes both
      // counters), so a dropped body is not completed.
      if (bodyLeft_ == 0 && bodyTaken_ > 0) blockBodyDone();
      // The drop fault closed the link, or the unit went silent; the rest of the input must not be
      // parsed as commands.
      if (!open_ || storageSilent()) return;
      continue;
    }
    const char c = bytes[i];
    // CR ends a command and LF is ignored. The pending line keeps only its last 256 characters.
    if (c == '\r') {
      std::string line;
      line.swap(line_);
      command(line);
    } else if (c != '\n') {
      line_.push_back(c);
      if (line_.size() > 256) line_.erase(0, line_.size() - 256);
    }
  }
}

// In the endless fault the reply never shows the prompt, so the caller never sees the unit become
// ready.
void Device::replyDone() { queue(config_.faults.endless ? "\r\n" : config_.prompt); }

void Device::replyValue(const std::string& value) {
  queue(config_.faults.endless ? "(" + value : "(" + value + ")" + config_.prompt);
}

void Device::sensorFault() {
  queue(config_.faults.noPyramid ? "No Pyramid\r\n" : "XDucer Error\r\n");
}

// Every line is logged first, even ignored ones. After "O", powered_ is false and every line is
// ignored until opened powers the unit again.
void Device::command(const std::string& line) {
  commands_.push_back(line);
  const Faults& faults = config_.faults;
  if (faults.silence || silenced_ || !powered_) return;
  if (streaming_) {
    // A streaming master listens only for the stop commands.
    if (line == "SD0" || line == "SF0") {
      streaming_ = false;
      laser_ = line == "SF0";
      burst_.clear();
      replyDone();
    }
    return;
  }
  if (line == "G") {
    streaming_ = true;
    if (walkStartedAt_ < 0) walkStartedAt_ = now_;
    // The walk follows the clock: the frames the patient walked while the
    // stream stood are never sent.  Whole frames, so that every frame holds
    // the walk's samples from the same places as an undisturbed stream's.
    const auto walkInterval = static_cast<std::int64_t>(10e6 / kSamplesPerSecond[rate_]);
    // Counts whole frame intervals since the first G. At rate 6 the interval is 100000 µs, so
    // 350000 µs later the stream resumes at sample 30. This interval ignores clockRate, unlike
    // frameInterval.
    sample_ = config_.walkOnWhileStopped ? (now_ - walkStartedAt_) / walkInterval * 10 : 0;
    nextFrameAt_ = now_ + frameInterval();
    return;
  }
  if (line == "O") {
    powered_ = false;
    streaming_ = false;
    laser_ = false;
    return;
  }
  // S2 gets no reply at all, even under the question fault.
  if (line == "S2") return;
  if (faults.question) {
    queue("?\r\n");
    return;
  }
  const bool sensorCommand = line == "S" || line == "M" || line == "T" ||
                             (!line.empty() && (line[0] == 'E' || line[0] == 'W' || line[0] == 'K' || line[0] == 'L'));
  // Runs before the sensor-fault check, so the n-th matching command gets "?" even under noPyramid
  // or xducer.
  if (storageQuestion(line)) return;
  if (sensorCommand && (faults.noPyramid || faults.xducer)) {
    sensorFault();
    return;
  }
  if (line == "s" || line == "S" || line == "I" || line == "F90") {
    replyDone();
  } else if (line == "U") {
    if (config_.masterVersion == 1) {
      queue(faults.endless ? "Command Set V1.3" : "Command Set V1.3\r\n>");
    } else {
      replyValue(config_.masterId);
    }
  } else if (line == "T") {
    // Only T commands that reach here are counted; those stopped by question or sensor faults are
    // not.
    const std::int64_t n = ++temperatureReads_;
    if (n == faults.silentTemperatureRead) return;
    if (n == faults.garbledTemperatureRead || faults.garbledTemperatureRead < 0) {
      replyValue("Z9");
      return;
    }
    char buffer[32];
    // Writes the shortest round-trip form: 25.0 gives "25" and 36.5 gives "36.5".
    auto end = std::to_chars(buffer, buffer + sizeof buffer, config_.temperature).ptr;
    replyValue(std::string(buffer, end));
  } else if (line == "B") {
    replyValue(std::to_string(config_.battery));
  } else if (line.size() == 2 && line[0] == 'R' && line[1] >= '0' && line[1] <= '7') {
    rate_ = line[1] - '0';
    replyDone();
  } else if (line == "SD0" || line == "SF0") {
    laser_ = line == "SF0";
    replyDone();
  } else if (line == "M") {
    replyValue("2050 2046 2049");
  } else if (line[0] == 'E') {
    std::size_t address = 0;
    if (!parseHex(std::string_view(line).substr(1), address) || address >= kMemorySize) {
      queue("?\r\n>");
    } else if (faults.garbledByteRead >= 0 && address == static_cast<std::size_t>(faults.garbledByteRead)) {
      replyValue("Z9");
    } else {
      replyValue(hex2(memory_[address]));
    }
  } else if (line[0] == 'W') {
    // "W10 FF" splits into {"10", "FF"}. A value above 255 or an address beyond memory is answered
    // "?".
    auto parts = split(line.substr(1));
    std::size_t address = 0, value = 0;
    if (parts.size() != 2 || !parseHex(parts[0], address) || !parseHex(parts[1], value) ||
        address >= kMemorySize || value > 255) {
      queue("?\r\n>");
    } else {
      singleByteWrite(address, static_cast<std::uint8_t>(value));
    }
  } else if (line[0] == 'K') {
    blockRead(line);
  } else if (line[0] == 'L') {
    blockWrite(line);
  } else {
    queue("?\r\n>");
  }
}

// K <address> <last>: last is the byte count minus one, so "K0 3" returns bytes 0 to 3. These are
// raw memory bytes, which may include ')' or CR, placed after the echoed command.
void Device::blockRead(const std::string& line) {
  auto parts = split(line.substr(1));
  std::size_t address = 0, last = 0;
  if (parts.size() != 2 || !parseHex(parts[0], address) || !parseHex(parts[1], last) ||
      address + last + 1 > kMemorySize) {
    queue("?\r\n>");
    return;
  }
  std::string data(memory_.begin() + static_cast<std::ptrdiff_t>(address),
                   memory_.begin() + static_cast<std::ptrdiff_t>(address + last + 1));
  std::string reply = config_.faults.dropEcho ? std::string() : line;
  reply += "(" + data;
  if (!config_.faults.endless) reply += ")\r\n>";
  queue(std::move(reply));
}

// L <address> <last> 5A is accepted only on master version 2. Its error replies carry no prompt.
// The header itself counts as a memory write, and a fault struck here is kept in bodyFault_ for
// the body.
void Device::blockWrite(const std::string& line) {
  auto parts = split(line.substr(1));
  std::size_t address = 0, last = 0;
  if (config_.masterVersion != 2 || parts.size() != 3 || parts[2] != "5A" || !parseHex(parts[0], address) ||
      !parseHex(parts[1], last) || address + last + 1 > kMemorySize) {
    queue("?\r\n");
    return;
  }
  const WriteFault fault = nextWriteFault();
  if (fault == WriteFault::silent) return;
  if (fault == WriteFault::refuse) {
    queue("?\r\n");
    return;
  }
  // Under endless no body mode is entered, so bytes that follow are parsed as commands.
  if (config_.faults.endless) {
    queue("(");
    return;
  }
  bodyFault_ = fault;
  bodyAddress_ = address;
  bodyLeft_ = last + 1;
  bodyTaken_ = 0;
  // The abandonment timer starts at the header, before any body byte arrives.
  lastBodyAt_ = now_;
  queue("(\r\n");
}

// ---- memory writes and their faults ----

Device::WriteFault Device::nextWriteFault() {
  // The header and its body are two separate writes. With refuseWrite = 2 and a session that
  // begins with a block write, the body is refused.
  const std::int64_t n = ++memoryWrites_;
  const Faults& faults = config_.faults;
  if (silenced_ || (faults.silentFromWrite > 0 && n >= faults.silentFromWrite)) {
    silenced_ = true;
    return WriteFault::silent;
  }
  // If several fault numbers are equal, refuse wins over corrupt, and corrupt over partial.
  if (n == faults.refuseWrite) return WriteFault::refuse;
  if (n == faults.corruptWrite) return WriteFault::corrupt;
  if (n == faults.partialWrite) return WriteFault::partial;
  return WriteFault::none;
}

void Device::singleByteWrite(std::size_t address, std::uint8_t value) {
  switch (nextWriteFault()) {
    case WriteFault::silent:
      return;
    case WriteFault::refuse:
    case WriteFault::partial:  // half of one byte is nothing
      queue("?\r\n>");
      return;
    case WriteFault::corrupt:
      // The write is acknowledged normally, but the byte is stored inverted.
      value ^= 0xFF;
      break;
    case WriteFault::none:
      break;
  }
  memory_[address] = value;
  memoryChanged();
  replyDone();
}

void Device::blockBodyDone() {
  WriteFault fault = nextWriteFault();
  // A fault struck by the body itself takes precedence; otherwise the header's fault applies. With
  // corruptWrite = 1, the header is struck and the body's first byte is inverted.
  if (fault == WriteFault::none) fault = bodyFault_;
  bodyFault_ = WriteFault::none;
  std::string body;
  body.swap(body_);
  if (fault == WriteFault::silent) return;
  if (fault == WriteFault::refuse) {
    queue("?\r\n");
    return;
  }
  // A 9-byte body stores 4 bytes and replies "?".
  if (fault == WriteFault::partial) body.resize(body.size() / 2);
  if (fault == WriteFault::corrupt && !body.empty()) body[0] = static_cast<char>(body[0] ^ 0xFF);
  // bodyAddress_ may already have been advanced by storePartialBody, so the remaining bytes follow
  // the stored part.
  std::copy(body.begin(), body.end(), memory_.begin() + static_cast<std::ptrdiff_t>(bodyAddress_));
  if (!body.empty()) memoryChanged();
  if (config_.faults.endless) return;
  // The delay is computed from the size actually stored, so a halved body is confirmed sooner.
  replyWhenStored(fault == WriteFault::partial || config_.faults.questionAfterBody ? "?\r\n" : ")\r\n",
                  body.size());
}

void Device::memoryChanged() {
  if (onMemoryWritten) onMemoryWritten();
}

std::string Device::nextFrame() {
  const double dt = 1.0 / kSamplesPerSecond[rate_];
  std::array<StreamPacket::Counts, StreamPacket::kSamples> samples{};
  // The gait cycle is never shorter than 0.2 s.
  const double cycle = std::max(config_.cadenceSeconds, 0.2);
  const double pi = std::numbers::pi;
  for (int i = 0; i < 10; ++i) {
    const double t = static_cast<double>(sample_ + i) * dt;
    // Each stream starts at the beginning of a swing, so the first packets,
    // on which the program zeroes the sensor, carry no load.
    const double phase = std::fmod(t + 0.62 * cycle, cycle) / cycle;
    double lrValue = 0, apValue = 0, axValue = 0;
    if (phase < 0.62) {
      // Stance: double-humped axial load, heel-strike then push-off moment.
      const double s = phase / 0.62;
      axValue = config_.bodyWeightKg * 1.5 * (0.8 * std::sin(pi * s) + 0.25 * std::sin(3 * pi * s));
      // The AP moment dips to −20 over the first 30% of stance, then rises to +70 N·m.
      apValue = s < 0.3 ? -20.0 * std::sin(pi * s / 0.3) : 70.0 * std::sin(pi * (s - 0.3) / 0.7);
      lrValue = 15.0 * std::sin(pi * s);
    }
    const std::int64_t n = sample_ + i;
    // Noise is scaled by the slope, so it shifts each count by at most one before rounding.
    samples[static_cast<std::size_t>(i)] = {count(lrValue + noiseCounts(n, 0) * kMomentSlope, kMomentSlope),
                                            count(apValue + noiseCounts(n, 1) * kMomentSlope, kMomentSlope),
                                            count(axValue + noiseCounts(n, 2) * kAxialSlope, kAxialSlope)};
  }
  const double t = static_cast<double>(sample_) * dt;
  // A ±600 sine in 16-bit two's complement. A zero value is sent as 1.
  auto gyro = static_cast<std::uint16_t>(static_cast<int>(std::lround(600.0 * std::sin(2 * pi * t / cycle))) & 0xFFFF);
  if (gyro == 0) gyro = 1;
  sample_ += 10;
  // Bit 7 carries the button and the low seven bits carry the battery.
  const auto status = static_cast<std::uint8_t>((button_ ? 0x80 : 0) | (config_.battery & 0x7F));
  // Temperature is sent in quarter degrees: 25.0 °C becomes 100, clamped to 0..255.
  const auto temperature = static_cast<std::uint8_t>(std::clamp(std::lround(config_.temperature * 4), 0L, 255L));
  const auto built = StreamPacket::build(samples, status, temperature, gyro);
  std::string frame(built.begin(), built.end());
  ++frames_;
  const Faults& faults = config_.faults;
  // frames_ counts from 1, so with badChecksumEvery = 3, frames 3, 6 and 9 have their last byte
  // (index 51 of 52) flipped.
  if (faults.badChecksumEvery > 0 && frames_ % faults.badChecksumEvery == 0) frame[51] ^= 0x5A;
  // The frame shrinks to 51 bytes; with the garbage fault it grows to 55.
  if (faults.dropByteEvery > 0 && frames_ % faults.dropByteEvery == 0) frame.erase(20, 1);
  if (faults.garbageEvery > 0 && frames_ % faults.garbageEvery == 0) frame.insert(0, "\x11\x22\x33");
  return frame;
}

std::int64_t Device::frameInterval() const {
  // A non-positive clockRate is treated as 1. At rate 6, 1.02 gives 100000 / 1.02 = 98039 µs.
  const double rate = config_.clockRate > 0 ? config_.clockRate : 1.0;
  return static_cast<std::int64_t>(10e6 / kSamplesPerSecond[rate_] / rate);
}

void Device::frameDue(std::int64_t now) {
  const std::int64_t interval = frameInterval();
  // Catches up on every frame due since the last advance. Stepping nextFrameAt_ by the interval
  // keeps the schedule from drifting.
  while (streaming_ && now >= nextFrameAt_) {
    nextFrameAt_ += interval;
    std::string frame = nextFrame();
    if (config_.faults.burst) {
      burst_ += frame;
      // Frames are held until a full burst is ready, e.g. 6 × 52 = 312 bytes; a stop command
      // discards held frames.
      if (burst_.size() >= static_cast<std::size_t>(std::max(config_.faults.burstFrames, 1)) * kFrameSize) {
        queue(burst_);
        burst_.clear();
      }
    } else {
      queue(std::move(frame));
    }
    // frames_ is never reset, so the count runs across connections.
    if (config_.faults.disconnectAfterFrames > 0 && frames_ >= config_.faults.disconnectAfterFrames) {
      closed();
      if (onDisconnect) onDisconnect();
      return;
    }
  }
}

void Device::advance(std::int64_t now) {
  // A first call or a clock that moved backwards earns no credit instead of negative credit.
  if (lastAdvance_ < 0 || now < lastAdvance_) lastAdvance_ = now;
  credit_ += static_cast<double>(now - lastAdvance_) * kBytesPerMicrosecond;
  lastAdvance_ = now;
  now_ = now;
  abandonStaleBody();
  releaseStoredReply();
  if (storageSilent()) return;
  frameDue(now);
  // Only whole bytes leave; fractional credit carries over to the next call.
  const auto n = std::min(static_cast<std::size_t>(credit_), out_.size());
  if (n > 0) {
    std::string bytes(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(n));
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(n));
    credit_ -= static_cast<double>(n);
    // Bytes are taken off the queue even when closed or with no output set, so they are lost.
    if (open_ && output) output(bytes);
  }
  // Idle credit is capped at 16 bytes, so a reply queued after a quiet spell still leaves at line
  // speed.
  if (out_.empty()) credit_ = std::min(credit_, 16.0);
}

// ---------------------------------------------------------------- trial-storage faults

bool Device::storageQuestion(const std::string& line) {
  const Faults& faults = config_.faults;
  // The command must begin with questionPrefix.
  if (faults.questionPrefix.empty() || faults.questionNth <= 0 || line.rfind(faults.questionPrefix, 0) != 0) {
    return false;
  }
  // Changing the prefix restarts the count. Only the n-th match is refused; later matches pass
  // through.
  if (questionCounted_ != faults.questionPrefix) {
    questionCounted_ = faults.questionPrefix;
    questionCount_ = 0;
  }
  if (++questionCount_ != static_cast<std::size_t>(faults.questionNth)) return false;
  // A refused block-write header has no prompt after it, as the real unit's.
  queue(line[0] == 'L' ? "?\r\n" : "?\r\n>");
  return true;
}

bool Device::storageSilent() const {
  const auto k = config_.faults.silentAfterBodyBytes;
  // True only mid-body. abandonStaleBody skips this state, so it lasts until closed resets
  // bodyLeft_.
  return k >= 0 && bodyLeft_ > 0 && bodyTaken_ >= static_cast<std::size_t>(k);
}

void Device::takeBodyBytes(std::string_view bytes) {
  Faults& faults = config_.faults;
  for (char c : bytes) {
    // Storing starts with the first byte, so the confirmation never comes
    // sooner after the body than the store rate allows.
    if (bodyTaken_ == 0) bodyStartedAt_ = now_;
    if (storageSilent()) {
      storePartialBody();
      return;
    }
    if (faults.dropAfterBodyBytes >= 0 && bodyTaken_ >= static_cast<std::size_t>(faults.dropAfterBodyBytes)) {
      // Set to −1 in the live config, so the drop happens once per Device.
      faults.dropAfterBodyBytes = -1;
      storePartialBody();
      closed();
      if (onDisconnect) onDisconnect();
      return;
    }
    body_.push_back(c);
    ++bodyTaken_;
    --bodyLeft_;
    lastBodyAt_ = now_;
  }
  // A byte that reaches the silent limit is stored at once rather than held.
  if (storageSilent()) storePartialBody();
}

// A real sensor stores a block's bytes as they come: the bytes of a body that
// stops part-way stay in its memory.
void Device::storePartialBody() {
  if (body_.empty()) return;
  std::copy(body_.begin(), body_.end(), memory_.begin() + static_cast<std::ptrdiff_t>(bodyAddress_));
  // Should the rest still come, it goes after these.
  bodyAddress_ += body_.size();
  body_.clear();
  memoryChanged();
}

void Device::replyWhenStored(const std::string& reply, std::size_t bytes) {
  if (config_.storeBytesPerSecond <= 0) {
    queue(reply);
    return;
  }
  storedReply_ = reply;
  // At 510 bytes a second, a 255-byte body is confirmed 500000 µs after its first byte.
  storedReplyAt_ = bodyStartedAt_ + static_cast<std::int64_t>(static_cast<double>(bytes) * 1e6 /
                                                              config_.storeBytesPerSecond);
}

void Device::releaseStoredReply() {
  // Called from advance. closed clears a reply that is still waiting.
  if (!storedReply_.empty() && now_ >= storedReplyAt_) {
    queue(storedReply_);
    storedReply_.clear();
  }
}

void Device::abandonStaleBody() {
  // With no body pending, the timer follows the clock, so a new header starts from a fresh time.
  if (bodyLeft_ == 0 || storageSilent()) {
    lastBodyAt_ = now_;
    return;
  }
  // After 10 s without a byte, the bytes so far are stored and bodyLeft_ is cleared, so receive
  // parses commands again.
  if (now_ - lastBodyAt_ > kBodyAbandonMicroseconds) {
    storePartialBody();
    bodyLeft_ = 0;
    bodyFault_ = WriteFault::none;
    // A unit whose replies never end does not report the abandonment either.
    if (!config_.faults.endless) queue("?\r\n");
  }
}

InProcessDevice::InProcessDevice(VirtualClock& clock, MemoryPort& port, Config config)
    : clock_(clock), port_(port), device_(std::move(config)) {
  // The callbacks capture this, which is why copying is deleted and the object must not move.
  device_.output = [this](std::string_view bytes) { port_.deliver(bytes); };
  device_.onDisconnect = [this] { port_.disconnect(); };
  port_.onOpen = [this] { device_.opened(clock_.microseconds()); };
  port_.onClose = [this] { device_.closed(); };
  port_.onWrite = [this](std::string_view bytes) { device_.receive(bytes); };
  observer_ = clock_.addObserver([this](std::int64_t now) { device_.advance(now); });
  // A port that is already open gets the banner at once, as if it had just been opened.
  if (port_.isOpen()) device_.opened(clock_.microseconds());
}

InProcessDevice::~InProcessDevice() {
  // Detaches the clock observer and the port's open, close and write callbacks, so neither calls
  // into this object after it is gone.
  clock_.removeObserver(observer_);
  port_.onOpen = nullptr;
  port_.onClose = nullptr;
  port_.onWrite = nullptr;
}

}  // namespace pivora::devicesim
