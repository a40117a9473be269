#pragma once
// Trials stored in a sensor's memory image, laid out as the sensor keeps
// them: the texts, their count and a directory of five bytes an entry.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace pivora::testsupport {

constexpr std::size_t kDirectoryCount = 79;  // the sensor's count of stored trials

// Two stored trials, "Walk A" and "Walk B".
inline void storeTwoTrials(std::vector<std::uint8_t>& memory) {
  const std::string first = "3\r\nWalk A\r\n";
  const std::string second = "3\r\nWalk B\r\n";
  std::copy(first.begin(), first.end(), memory.begin() + 1000);
  std::copy(second.begin(), second.end(), memory.begin() + 1100);
  memory[kDirectoryCount] = 2;
  const std::uint8_t entries[] = {0x00, 0x03, 0xE8, 0x00, 0x0B,   // 1000, 11 bytes
                                  0x00, 0x04, 0x4C, 0x00, 0x0B};  // 1100, 11 bytes
  std::copy(std::begin(entries), std::end(entries), memory.begin() + 80);
}

}  // namespace pivora::testsupport
