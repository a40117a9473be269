#pragma once
// Writing the sensor's identity, calibration texts, temperature coefficient
// and temperature offset into its memory, so that the calibration is never
// left half-written.
//
// The memory is written in units: the identity (bytes 15-19), each 7-byte
// calibration text, the temperature coefficient (byte 10) and the temperature
// offset (bytes 8-9).  A unit is read first, written, read back and compared
// byte for byte; when the unit refuses, stays silent or holds something else
// afterwards, its old bytes are written back the same way and checked (twice
// at most).  When even that fails the user is told to write again before
// recording and the sensor light shows "Calibration Error".
//
// Everything goes over the control panel's link (Globals::link()); messages go
// through the user-interface services, so this runs headless in tests.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "device/com.h"

namespace pivora {

namespace calibrationtext {
// A typed coefficient as the seven ASCII bytes a calibration slot holds:
// blanks trimmed, "," read as ".", a sign and a digit before the point added,
// zeros padded and the whole cut at seven ("1.25" -> "+1.2500", "-.5" ->
// "-0.5000", "+12.3456" -> "+12.345").  False for an empty text, one that is
// not a plain decimal number, and one with more than six whole digits.
bool normalizeCoefficient(std::string_view typed, std::string& text);
// The leading whole number of an identity field: "12abc" 12, "3.9" 3,
// "00042" 42, no digits 0.
std::int64_t identityNumber(std::string_view typed);
// A number typed in the user's way: "," or "." as the decimal point.
double regionalNumber(std::string_view typed);
}  // namespace calibrationtext

// What the sensor window hands over for "<Update".
struct IdentityFields {
  std::string serial, model, rev, cal;
};

// What the sensor window hands over for "Write EEPROM".
struct CoefficientFields {
  std::string lr, ap, ax, skew;                          // "Coeff. A" column and skew
  std::string lrCorrection, apCorrection, axCorrection;  // "Correction" column
};

namespace calibration {

inline constexpr const char* kRestoreFailedText =
    "Sensor memory could not be restored. Reconnect and write it again before recording.";
inline constexpr const char* kSerialRangeText = "Serial # must be from 0 to 65535.";
inline constexpr const char* kIdentityRangeText = "Model, Rev and Cal must be from 0 to 255.";
inline constexpr const char* kTempCoeffFailText = "Error writing temperature coefficient.";
inline constexpr const char* kMemoryReadFailText = "Unable to read sensor memory.";

// How the write of one unit ended.
enum class Outcome {
  written,     // new bytes in place and verified
  unread,      // its old bytes could not be read: nothing was sent
  undone,      // the write failed; the old bytes are back and verified
  unrestored,  // the write failed and the old bytes could not be put back
};

// One unit of memory and how its bytes travel.
struct Unit {
  std::int64_t address = 0;
  std::int64_t length = 0;
  // Sends the unit's bytes; false at the first refusal or time-out.
  std::function<bool(const std::string& bytes)> write;
  // Reads the unit back; the block read of address..length when empty.
  std::function<bool(std::string& bytes)> readBack;
};

// Writes one unit as described above.  `old` receives the bytes it held.
Outcome writeUnit(const Unit& unit, const std::string& bytes, std::string* old = nullptr);
// Puts a unit's old bytes back and checks them, twice at most; a failure is
// reported (restore box, error light).  True when the old bytes are in place.
bool restoreUnit(const Unit& unit, const std::string& old);

// The units as this program writes them.
Unit identityUnit();                  // bytes 15-19 by "W12", "W13", "W0F", "W10", "W11"
Unit slotUnit(std::int64_t address);  // 7 bytes: a block on master 2, a "W" per byte otherwise
Unit tempOffsetUnit();                // bytes 8-9 by "W08", "W09"

// Sends "W<address> <value>" and tells whether the unit took it: answered in
// time and not refused with "?".
bool writeByte(std::int64_t address, int value);

// A user command that writes memory: a memory left unrestored is reported
// once per command, however many units it touched, and a line lost on the
// way is shown when the command ends, after what the command showed.
class CommandScope {
 public:
  CommandScope();
  ~CommandScope();
  CommandScope(const CommandScope&) = delete;
  CommandScope& operator=(const CommandScope&) = delete;

 private:
  LinkLostCheck lineCheck_;
};

// How many times memory could not be restored since the program started.
std::int64_t restoreFailures();

// "<Update": the four fields checked (serial 0-65535, the others 0-255; a
// box and nothing sent otherwise), written as one unit, and taken into the
// sensor object only once verified.  False when the write failed.
enum class IdentityResult { written, invalid, failed };
IdentityResult writeID(const IdentityFields& fields);

// "Write EEPROM": the four calibration texts as one group (a failed slot
// stops it and undoes those written), then the temperature coefficient,
// retried once after 50 ms; the corrections are taken in any case.
void writeCoefficients(const CoefficientFields& fields);

// Writes 123 into byte 10, reads it back with "EA" and compares it with 123;
// the sensor object then takes the value read and the present temperature
// becomes the temperature offset.
bool writeTC();

// "^ Null": the zero offsets and the temperature offset taken anew, the
// pyramid angle zeroed, and the sensor light back as it was.
void nullOffsets();

}  // namespace calibration
}  // namespace pivora
