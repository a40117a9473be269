/*
 * Checks the packet codec against fixed bytes in both directions. decodeGroup and encodeGroup map
 * nine bytes to two Counts triples. checksum, isValid and decode read whole 52-byte packets, and
 * build writes them. Every decoded value is compared with expected numbers and then encoded back.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "trial/streampacket.h"

namespace pivora {
namespace {

using StreamPacket::Counts;

// The second case shows the layout. Read as nibbles, high nibble first, AB CD EF 12 34 56 78 9A BC
// gives ABC, DEF, 123 for the first triple and 456, 789, ABC for the second.
struct GroupCase {
  std::array<std::uint8_t, 9> bytes;
  Counts first;
  Counts second;
};

TEST(StreamPacket, GroupNibblesDecodeAndEncodeBothWays) {
  const GroupCase cases[] = {
      {{0x80, 0x08, 0x00, 0x80, 0x08, 0x00, 0x80, 0x08, 0x00}, {2048, 2048, 2048}, {2048, 2048, 2048}},
      {{0xAB, 0xCD, 0xEF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}, {0xABC, 0xDEF, 0x123}, {0x456, 0x789, 0xABC}},
      {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0, 0, 0}, {0, 0, 0}},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {4095, 4095, 4095}, {4095, 4095, 4095}},
  };
  for (const auto& c : cases) {
    Counts a, b;
    StreamPacket::decodeGroup(c.bytes.data(), a, b);
    EXPECT_EQ(a.lr, c.first.lr);
    EXPECT_EQ(a.ap, c.first.ap);
    EXPECT_EQ(a.ax, c.first.ax);
    EXPECT_EQ(b.lr, c.second.lr);
    EXPECT_EQ(b.ap, c.second.ap);
    EXPECT_EQ(b.ax, c.second.ax);
    std::array<std::uint8_t, 9> back{};
    StreamPacket::encodeGroup(c.first, c.second, back.data());
    EXPECT_EQ(back, c.bytes);
  }
}

// The packet is four leading bytes, then five groups holding 0x800 = 2048 in all six values, then
// gyro bytes 0x80 0x00 = 32768 and checksum 0xE1, for 4 + 45 + 3 = 52 bytes.
std::vector<std::uint8_t> zeroLoadPacket() {
  std::vector<std::uint8_t> p = {0x00, 0x00, 0x05, 0x64};
  for (int g = 0; g < 5; ++g) {
    for (std::uint8_t b : {0x80, 0x08, 0x00, 0x80, 0x08, 0x00, 0x80, 0x08, 0x00}) p.push_back(b);
  }
  p.push_back(0x80);
  p.push_back(0x00);
  p.push_back(0xE1);
  return p;
}

TEST(StreamPacket, WholePacketFixtureChecksAndDecodes) {
  const auto p = zeroLoadPacket();
  ASSERT_EQ(p.size(), 52u);
  EXPECT_EQ(StreamPacket::checksum(p), 0xE1);
  EXPECT_TRUE(StreamPacket::isValid(p));
  StreamPacket::Decoded d;
  ASSERT_TRUE(StreamPacket::decode(p, d));
  EXPECT_FALSE(d.button());
  EXPECT_EQ(d.battery(), 5);
  // Both packets fit the temperature as the byte over four: 0x64 = 100 gives 25.0 here, and 0xFF =
  // 255 gives 63.75 below.
  EXPECT_DOUBLE_EQ(d.temperature(), 25.0);
  EXPECT_EQ(d.gyro, 32768);
  for (const auto& s : d.samples) {
    EXPECT_EQ(s.lr, 2048);
    EXPECT_EQ(s.ap, 2048);
    EXPECT_EQ(s.ax, 2048);
  }
  // The builder gives back the same bytes.
  std::array<Counts, 10> samples;
  samples.fill(Counts{2048, 2048, 2048});
  // The second and third arguments reappear as bytes 0x05 and 0x64 of the packet.
  const auto built = StreamPacket::build(samples, 0x05, 0x64, 32768);
  EXPECT_EQ(std::vector<std::uint8_t>(built.begin(), built.end()), p);
}

TEST(StreamPacket, ValidityRejectsBadChecksumStartAndLength) {
  auto p = zeroLoadPacket();
  p[51] = 0xE2;
  EXPECT_FALSE(StreamPacket::isValid(p));
  p = zeroLoadPacket();
  p[1] = 0x01;
  // The checksum byte is raised along with the changed start byte, so this case does not rest on a
  // checksum mismatch alone.
  p[51] = static_cast<std::uint8_t>(p[51] + 1);
  EXPECT_FALSE(StreamPacket::isValid(p));
  p = zeroLoadPacket();
  p.pop_back();
  EXPECT_FALSE(StreamPacket::isValid(p));
  StreamPacket::Decoded d;
  EXPECT_FALSE(StreamPacket::decode(p, d));
}

TEST(StreamPacket, BuilderRoundTripsEverySampleStatusAndGyro) {
  std::array<Counts, 10> samples;
  for (std::uint16_t i = 0; i < 10; ++i) {
    // The values stay within 12 bits (lr up to 3601, ap down to 4032, ax up to 117) and differ per
    // sample, so a shifted group would show.
    samples[i] = Counts{static_cast<std::uint16_t>(i * 400 + 1), static_cast<std::uint16_t>(4095 - i * 7),
                        static_cast<std::uint16_t>(i * 13)};
  }
  const auto f = StreamPacket::build(samples, 0x85, 0xFF, 0xFFFF);
  ASSERT_TRUE(StreamPacket::isValid(f));
  StreamPacket::Decoded d;
  ASSERT_TRUE(StreamPacket::decode(f, d));
  // Status 0x85 differs from 0x05 only in its top bit, which sets the button while the battery
  // stays 5.
  EXPECT_TRUE(d.button());
  EXPECT_EQ(d.battery(), 5);
  EXPECT_DOUBLE_EQ(d.temperature(), 63.75);
  EXPECT_EQ(d.gyro, 0xFFFF);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(d.samples[i].lr, samples[i].lr) << i;
    EXPECT_EQ(d.samples[i].ap, samples[i].ap) << i;
    EXPECT_EQ(d.samples[i].ax, samples[i].ax) << i;
  }
  // Group n sits at 5 + 9·n: 5 for group 0 and 41 for group 4. That is byte index 4 + 36 = 40
  // counted from one.
  EXPECT_EQ(StreamPacket::FramePairStringPosition(0), 5);
  EXPECT_EQ(StreamPacket::FramePairStringPosition(4), 41);
}

}  // namespace
}  // namespace pivora
