#pragma once
// The sensor unit: the instrumented pyramid adapter.  Holds its identity, the
// calibration it carries in its own memory, the zero corrections the program
// applies, its temperature and the last single reading, and reads them all
// through the control panel's serial link.
#include <cstdint>
#include <string>
#include <vector>

#include "device/trialstorage.h"

namespace pivora {

// Byte addresses of the sensor's memory (multi-byte numbers big-endian, unsigned).
namespace sensormap {
inline constexpr std::int64_t kLRMOffset = 0;      // 2 bytes
inline constexpr std::int64_t kAPMOffset = 2;      // 2 bytes
inline constexpr std::int64_t kAXOffset = 6;       // 2 bytes
inline constexpr std::int64_t kTempOffset = 8;     // whole degrees; 9: fraction x 256
inline constexpr std::int64_t kTempCoeff = 10;     // 1 byte
inline constexpr std::int64_t kVersion = 15;
inline constexpr std::int64_t kRevision = 16;
inline constexpr std::int64_t kCalibration = 17;
inline constexpr std::int64_t kSerial = 18;        // 2 bytes
inline constexpr std::int64_t kSlopeTextLength = 7;
inline constexpr std::int64_t kDirectoryCount = 79;
inline constexpr std::int64_t kDirectoryEntries = 80;  // 5 bytes per entry
inline constexpr std::int64_t kFirstTrial = 1000;
inline constexpr std::int64_t kLastAddress = 0x1FFFF;
// The directory entries that fit between byte 80 and the first trial.
inline constexpr std::int64_t kMaxEntries = 184;
// Bytes left free after every stored trial.
inline constexpr std::int64_t kTrialGap = 255;
// A stored trial's length is a 16-bit number.
inline constexpr std::int64_t kMaxTrialLength = 65535;

struct SlopeAddresses {
  std::int64_t lr, ap, ax, skew;
};
// Version 2 keeps its texts at 20, 30, 40, 50; every other version at 20, 50, 80, 28.
inline constexpr SlopeAddresses slopeAddresses(std::int64_t sversion) {
  return sversion == 2 ? SlopeAddresses{20, 30, 40, 50} : SlopeAddresses{20, 50, 80, 28};
}
}  // namespace sensormap

class cSensor {
 public:
  // Installs the device values the trial data read.
  cSensor();
  virtual ~cSensor() = default;
  cSensor(const cSensor&) = delete;
  cSensor& operator=(const cSensor&) = delete;

  virtual void checkTemp();
  virtual std::string errorstring();
  // The sensor's part of connecting: identity, temperature, slopes, offsets.
  virtual bool init();
  // One reading outside streaming into LRMNow, APMNow, AXNow; false when "M"
  // was not answered or its line could not be read.
  virtual bool readADC();
  virtual bool readCalOffsets();
  virtual bool readCalSlopes();
  virtual bool readID();
  // The 16-bit value at an address (address 8: the temperature offset in
  // degrees); -9999 when the sensor does not answer.
  virtual double readParam(std::int64_t address);
  virtual void zeroCalOffsets();
  virtual void zeroCalOffsetsOLD();
  // Makes the present temperature the sensor's reference temperature.
  virtual void zeroTempCompensation();
  bool validate();

  // --- the stored-trial directory (count at 79, 5-byte entries from 80) ---
  static std::int64_t ADDRslot(std::int64_t n) { return sensormap::kDirectoryEntries + 5 * n; }
  static std::int64_t BLOCKslot(std::int64_t n) { return ADDRslot(n); }
  static std::int64_t LENGTHslot(std::int64_t n) { return ADDRslot(n) + 3; }
  // Where the next trial goes after `count` stored ones: 1000 for none, else
  // the last entry's start + length + 255.  -1 when that entry cannot be read.
  virtual std::int64_t nextAvailableAddress(std::int64_t count);
  // Registers entry n: its start, then its length, and only then the count
  // n + 1, each write checked, so a failure never leaves a counted entry with
  // stale bytes.  False when an exchange failed (the count is then as before).
  // The name is carried by the trial text itself.
  virtual bool AddFileToDirectory(std::int64_t n, std::int64_t start, std::int64_t length,
                                  const std::string& name);
  // The stored-trial list: reads the directory and every trial's head, lets
  // the user choose, and fills selectedTrial.  True when a trial was chosen.
  virtual bool ShowDirectory();
  // Sets the trial count to 0 (entries and trial bytes stay) and reads it
  // back; false, with a message, when the erase cannot be seen done.
  virtual bool EraseDirectory();
  static constexpr const char* kEraseFailedText = "The trials were not erased: they are still on the Tolvek.";
  static constexpr const char* kEraseUnconfirmedText =
      "The erase could not be confirmed: the trials may still be on the Tolvek.";
  // The name a stored trial's head gives: its second line, any line ending.
  static std::string storedTrialName(const std::string& head);

  // The number at the start of a slope text ("+1.2345"); 0 when there is none.
  static double slopeValue(const std::string& text);
  // The two bytes written for a temperature offset; false when the
  // temperature cannot be stored (below 0 or from 256 degrees).
  static bool tempCompensationBytes(double degrees, int& whole, int& fraction);

  std::int64_t sversion = 0;
  std::int64_t rev = 0;
  std::int64_t calibration = 0;
  std::int64_t id = 0;
  double LRMCal1 = 0, APMCal1 = 0, AXCal1 = 0;
  double skew = 0;
  double lrcorrection = 0, apcorrection = 0, axcorrection = 0;
  std::int64_t LRMOffset = 0, APMOffset = 0, AXOffset = 0;
  double tempOffset = 0;
  std::int64_t tCoeff = 0;
  double temp = 0;
  double LRMNow = 0, APMNow = 0, AXNow = 0;
  std::int64_t errorcode = 0;
  std::vector<std::int64_t> selectedTrial = std::vector<std::int64_t>(3);
  std::vector<std::int64_t> SPfileptr = std::vector<std::int64_t>(1);
  std::vector<std::int64_t> SPfilesize = std::vector<std::int64_t>(1);

 private:
  // The directory's reads for ShowDirectory; false (told) when it cannot be shown.
  bool listDirectory(std::vector<StoredTrialRow>& rows);
  // One byte of memory through "E"; -1 when unanswered.
  std::int64_t readByte(std::int64_t address);
  bool readBlock(std::int64_t address, std::int64_t length, std::string& out);
  bool writeOffset(const char* highCmd, const char* lowCmd, std::int64_t value);
};

}  // namespace pivora
