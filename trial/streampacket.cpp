/*
 * Packs and unpacks the master unit's packet with plain byte arithmetic. decode and build walk the
 * same five group offsets and call decodeGroup or encodeGroup on each, so the two stay mirror
 * images. isValid and build both rely on checksum, which only ever sums the first 51 bytes. decode
 * checks nothing but the span's size.
 */
#include "trial/streampacket.h"

namespace pivora::StreamPacket {

std::uint8_t checksum(std::span<const std::uint8_t> first51) {
  unsigned sum = 0;
  // Capping at 51 lets a whole 52-byte packet be passed, as isValid does, without its own checksum
  // byte joining the sum. The unsigned sum cannot overflow: it is at most 51 × 255 = 13005.
  const std::size_t n = first51.size() < kSize - 1 ? first51.size() : kSize - 1;
  for (std::size_t i = 0; i < n; ++i) sum += first51[i];
  return static_cast<std::uint8_t>(sum % 256);
}

bool isValid(std::span<const std::uint8_t> bytes) {
  return bytes.size() == kSize && bytes[0] == 0 && bytes[1] == 0 && checksum(bytes) == bytes[kSize - 1];
}

void decodeGroup(const std::uint8_t* b, Counts& first, Counts& second) {
  // Each 12-bit count straddles a byte boundary. The zero-load count 2048 packs as 0x80 0x08 0x00.
  // For LR, b[0]*16 + b[1]/16 = 128*16 + 0 = 2048; for AP, (b[1]%16)*256 + b[2] = 8*256 + 0 =
  // 2048.
  first.lr = static_cast<std::uint16_t>(b[0] * 16 + b[1] / 16);
  first.ap = static_cast<std::uint16_t>((b[1] % 16) * 256 + b[2]);
  first.ax = static_cast<std::uint16_t>(b[3] * 16 + b[4] / 16);
  second.lr = static_cast<std::uint16_t>((b[4] % 16) * 256 + b[5]);
  second.ap = static_cast<std::uint16_t>(b[6] * 16 + b[7] / 16);
  second.ax = static_cast<std::uint16_t>((b[7] % 16) * 256 + b[8]);
}

void encodeGroup(const Counts& first, const Counts& second, std::uint8_t* b) {
  const unsigned lr1 = first.lr & 0xFFFu, ap1 = first.ap & 0xFFFu, ax1 = first.ax & 0xFFFu;
  const unsigned lr2 = second.lr & 0xFFFu, ap2 = second.ap & 0xFFFu, ax2 = second.ax & 0xFFFu;
  b[0] = static_cast<std::uint8_t>(lr1 >> 4);
  b[1] = static_cast<std::uint8_t>(((lr1 & 0xFu) << 4) | (ap1 >> 8));
  b[2] = static_cast<std::uint8_t>(ap1 & 0xFFu);
  b[3] = static_cast<std::uint8_t>(ax1 >> 4);
  b[4] = static_cast<std::uint8_t>(((ax1 & 0xFu) << 4) | (lr2 >> 8));
  b[5] = static_cast<std::uint8_t>(lr2 & 0xFFu);
  b[6] = static_cast<std::uint8_t>(ap2 >> 4);
  b[7] = static_cast<std::uint8_t>(((ap2 & 0xFu) << 4) | (ax2 >> 8));
  b[8] = static_cast<std::uint8_t>(ax2 & 0xFFu);
}

bool decode(std::span<const std::uint8_t> bytes, Decoded& out) {
  if (bytes.size() < kSize) return false;
  out.status = bytes[2];
  out.temperatureByte = bytes[3];
  for (std::size_t g = 0; g < kGroups; ++g) {
    // The layout's positions are 1-based, so subtracting one gives the array offsets 4, 13, 22, 31
    // and 40. The last group therefore ends at index 48, just before the gyro word.
    const auto pos = static_cast<std::size_t>(FramePairStringPosition(static_cast<std::int64_t>(g))) - 1;
    decodeGroup(bytes.data() + pos, out.samples[2 * g], out.samples[2 * g + 1]);
  }
  out.gyro = static_cast<std::uint16_t>(bytes[49] * 256 + bytes[50]);
  return true;
}

Frame build(const std::array<Counts, kSamples>& samples, std::uint8_t status, std::uint8_t temperatureByte,
            std::uint16_t gyro) {
  Frame f{};
  f[0] = 0;
  f[1] = 0;
  f[2] = status;
  f[3] = temperatureByte;
  for (std::size_t g = 0; g < kGroups; ++g) {
    const auto pos = static_cast<std::size_t>(FramePairStringPosition(static_cast<std::int64_t>(g))) - 1;
    encodeGroup(samples[2 * g], samples[2 * g + 1], f.data() + pos);
  }
  f[49] = static_cast<std::uint8_t>(gyro >> 8);
  f[50] = static_cast<std::uint8_t>(gyro & 0xFFu);
  f[51] = checksum(std::span<const std::uint8_t>(f.data(), kSize - 1));
  return f;
}

}  // namespace pivora::StreamPacket
