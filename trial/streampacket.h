#pragma once
// The 52-byte stream packet of the master unit, both ways: decoding what the
// device sends and building a frame (for tests and the simulated device).
//
//   bytes 1-2   0x00 0x00, start of packet
//   byte  3     status: bit 7 the device push-button, bits 0-6 the battery
//   byte  4     temperature, 0.25 degree per unit
//   bytes 5-49  five groups of nine bytes, two samples each: six 12-bit counts
//               LR, AP, AX of the first sample then of the second, each most
//               significant nibble first
//   bytes 50-51 gyro rate word, big-endian
//   byte  52    sum of bytes 1 to 51, modulo 256
//
// Nothing here allocates; every function works on fixed arrays.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace pivora::StreamPacket {

inline constexpr std::size_t kSize = 52;
inline constexpr std::size_t kSamples = 10;
inline constexpr std::size_t kGroups = 5;
inline constexpr std::size_t kGroupSize = 9;
inline constexpr std::int64_t kZeroCount = 2048;  // zero load on every channel
inline constexpr std::uint8_t kButtonFlag = 0x80;

using Frame = std::array<std::uint8_t, kSize>;

struct Counts {
  std::uint16_t lr = 0;
  std::uint16_t ap = 0;
  std::uint16_t ax = 0;
};

struct Decoded {
  std::uint8_t status = 0;
  std::uint8_t temperatureByte = 0;
  std::uint16_t gyro = 0;
  std::array<Counts, kSamples> samples{};

  bool button() const { return (status & kButtonFlag) != 0; }
  std::int64_t battery() const { return status % 128; }
  double temperature() const { return temperatureByte * 0.25; }
};

// 1-based position of the first byte of sample group `pair` (0 to 4): 5, 14, 23, 32, 41.
constexpr std::int64_t FramePairStringPosition(std::int64_t pair) { return pair * 9 + 5; }

// Sum of the first 51 bytes modulo 256: what byte 52 must hold.
std::uint8_t checksum(std::span<const std::uint8_t> first51);
// True when `bytes` is 52 long, starts with 0x00 0x00 and its checksum matches.
bool isValid(std::span<const std::uint8_t> bytes);

// The two samples of one nine-byte group.
void decodeGroup(const std::uint8_t* group, Counts& first, Counts& second);
// The nine bytes of a group for two samples; counts above 4095 keep their low 12 bits.
void encodeGroup(const Counts& first, const Counts& second, std::uint8_t* group);

// Decodes a 52-byte packet (the caller has checked length and checksum, as the
// stream poller does; the start bytes and checksum are not looked at here).
// Returns false only when fewer than 52 bytes are given.
bool decode(std::span<const std::uint8_t> bytes, Decoded& out);

// Builds a valid frame: start bytes, status, temperature, the ten samples,
// the gyro word and the checksum.
Frame build(const std::array<Counts, kSamples>& samples, std::uint8_t status, std::uint8_t temperatureByte,
            std::uint16_t gyro);

}  // namespace pivora::StreamPacket
