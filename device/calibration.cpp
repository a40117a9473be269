/*
 * Checks calibration values typed by the user and writes the sensor's identity, slope coefficients
 * and temperature coefficient to its memory over the link. Each memory region is a Unit with a
 * write and an optional read-back. writeUnit reads the old bytes, writes the new ones and compares
 * them with what reads back; on a mismatch it tries twice to put the old bytes back.
 * writeCoefficients makes its four slots all or nothing by restoring the slots already written,
 * last first. Function-local statics track CommandScope nesting, so a restore failure shows one
 * message per outermost command, while a running failure count lets nullOffsets see whether any
 * restore failed.
 */
#include "device/calibration.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "app/uiservices.h"
#include "device/com.h"
#include "device/master.h"
#include "device/sensor.h"

namespace pivora {

// ---------------------------------------------------------------------------
// Typed texts

namespace calibrationtext {

namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

// Drops surrounding blanks, keeps an optional sign, and takes comma or dot as the single decimal
// point. It then builds sign, whole digits, point and fraction, padded with zeros or cut to
// kSlopeTextLength. For example, " -0012,5" becomes "-12.5" followed by zeros. `text` changes only
// on success.
bool normalizeCoefficient(std::string_view typed, std::string& text) {
  while (!typed.empty() && isBlank(typed.front())) typed.remove_prefix(1);
  while (!typed.empty() && isBlank(typed.back())) typed.remove_suffix(1);
  char sign = '+';
  if (!typed.empty() && (typed.front() == '+' || typed.front() == '-')) {
    sign = typed.front();
    typed.remove_prefix(1);
  }
  std::string whole, fraction;
  bool point = false;
  for (char c : typed) {
    if (c == ',' || c == '.') {
      if (point) return false;
      point = true;
    } else if (isDigit(c)) {
      (point ? fraction : whole) += c;
    } else {
      // Any character other than a digit or a single point rejects the whole entry.
      return false;
    }
  }
  if (whole.empty() && fraction.empty()) return false;
  // Leading zeros carry nothing; one digit always stands before the point.
  const auto first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? "0" : whole.substr(first);
  // More than six whole digits is rejected rather than cut.
  if (whole.size() > 6) return false;
  std::string out = std::string(1, sign) + whole + "." + fraction;
  while (out.size() < static_cast<std::size_t>(sensormap::kSlopeTextLength)) out += '0';
  // Cutting drops extra fraction digits without rounding.
  out.resize(static_cast<std::size_t>(sensormap::kSlopeTextLength));
  text = out;
  return true;
}

// Skips leading blanks, reads an optional sign and then digits up to the first non-digit. "12ab"
// gives 12, and input with no digits gives 0. The clamp at 1,000,000,000 stops overflow while
// still failing writeID's range checks.
std::int64_t identityNumber(std::string_view typed) {
  std::size_t i = 0;
  while (i < typed.size() && isBlank(typed[i])) ++i;
  bool negative = false;
  if (i < typed.size() && (typed[i] == '+' || typed[i] == '-')) negative = typed[i++] == '-';
  std::int64_t value = 0;
  for (; i < typed.size() && isDigit(typed[i]); ++i) {
    value = std::min<std::int64_t>(value * 10 + (typed[i] - '0'), 1'000'000'000);
  }
  return negative ? -value : value;
}

// Commas become points first, so "1,5" and "1.5" read the same.
double regionalNumber(std::string_view typed) {
  std::string text(typed);
  std::replace(text.begin(), text.end(), ',', '.');
  return Globals::val(text);
}

}  // namespace calibrationtext

namespace calibration {

namespace {

cSensor& sensor() {
  // Throws MissingObject instead of dereferencing a null sensor.
  if (!Globals::sensor) throw MissingObject();
  return *Globals::sensor;
}

std::int64_t& commandDepth() {
  static std::int64_t depth = 0;
  return depth;
}
bool& reportedInCommand() {
  static bool reported = false;
  return reported;
}
std::int64_t& failureCount() {
  static std::int64_t count = 0;
  return count;
}

// The link found the line gone or silent; its exchange has told the user.
bool linkFoundGone() {
  const cCom* com = Globals::bluetooth();
  return com != nullptr && com->lossFound();
}

// Every unrestored unit adds to the count. Inside a CommandScope only the first failure shows the
// message; outside any scope, each failure does.
void reportUnrestored() {
  ++failureCount();
  if (commandDepth() > 0 && reportedInCommand()) return;
  reportedInCommand() = true;
  ui().messageBox(kRestoreFailedText);
  // Over a line found gone the lights already say so.
  if (Globals::ControlWin && !linkFoundGone()) {
    Globals::ControlWin->setSensorLink(Globals::error, LocalizationStrings::CalErr());
  }
}

// The block read of a unit; a closed port fails at once instead of after
// the link's silence time-out.
bool readBlock(std::int64_t address, std::int64_t length, std::string& out) {
  cCom& com = Globals::link();
  if (!com.port().isOpen()) return false;
  if (!com.getData(address, length, false)) return false;
  // A short or long reply fails, so a partial read is never taken as the old contents.
  if (static_cast<std::int64_t>(com.datareply.size()) != length) return false;
  out = com.datareply;
  return true;
}

bool readBack(const Unit& unit, std::string& bytes) {
  // A unit with its own read-back, such as the temperature coefficient, uses it; other units
  // block-read their address.
  if (unit.readBack) return unit.readBack(bytes);
  return readBlock(unit.address, unit.length, bytes);
}

bool writeAndCheck(const Unit& unit, const std::string& bytes) {
  std::string found;
  // Success needs the write to succeed and the read-back to match byte for byte.
  return unit.write(bytes) && readBack(unit, found) && found == bytes;
}

// A "W" command with its address as given ("0F" or "14").
bool writeByteCommand(const std::string& address, int value) {
  cCom& com = Globals::link();
  if (!com.cmd("W" + address + " " + Globals::formatHex(value))) return false;
  // A reply containing '?' counts as refused even though the command itself went through.
  return com.lastStr.find('?') == std::string::npos;
}

int byteOf(const std::string& bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); }

bool blockWrite(std::int64_t address, const std::string& bytes) {
  cCom& com = Globals::link();
  const auto last = static_cast<std::int64_t>(bytes.size()) - 1;
  // The command gives the start address and the index of the last byte. The 250 ms waits let the
  // unit take the command and then the data, and the trailing poll and readAll discard the reply.
  // Whether the write took is judged only by the read-back in writeAndCheck.
  if (!com.writeDataCmd("L" + comtext::hex(address) + " " + Globals::formatHex(last) + " 5A")) return false;
  Globals::wait(250);
  if (!com.writeDataQuiet(bytes)) return false;
  Globals::wait(250);
  com.port().poll();
  com.port().readAll();
  return true;
}

// The hexadecimal payload of the last reply ("7B"); -1 when there is none.
int replyByte(const cCom& com) {
  const std::string payload = com.reply();
  std::size_t i = 0;
  while (i < payload.size() && payload[i] == ' ') ++i;
  int value = -1;
  // Parses hexadecimal after leading spaces and masks the result to a byte, so "7B" gives 123. A
  // reply with no hex digits gives -1.
  auto result = std::from_chars(payload.data() + i, payload.data() + payload.size(), value, 16);
  return result.ec == std::errc() ? (value & 0xFF) : -1;
}

}  // namespace

CommandScope::CommandScope() {
  // Only the outermost scope clears the reported flag, so nested commands share one message.
  if (commandDepth()++ == 0) reportedInCommand() = false;
}

CommandScope::~CommandScope() { --commandDepth(); }

std::int64_t restoreFailures() { return failureCount(); }

bool writeByte(std::int64_t address, int value) { return writeByteCommand(comtext::hex(address), value); }

// Returns unread when the old bytes cannot be read, in which case nothing was written. Otherwise
// it returns written, undone once the old bytes are back, or unrestored. `old` gets the previous
// bytes as soon as they are read.
Outcome writeUnit(const Unit& unit, const std::string& bytes, std::string* old) {
  std::string before;
  if (!readBlock(unit.address, unit.length, before)) return Outcome::unread;
  if (old) *old = before;
  if (writeAndCheck(unit, bytes)) return Outcome::written;
  return restoreUnit(unit, before) ? Outcome::undone : Outcome::unrestored;
}

bool restoreUnit(const Unit& unit, const std::string& old) {
  // A second try catches a single refused or garbled byte on the way back.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (writeAndCheck(unit, old)) return true;
  }
  reportUnrestored();
  return false;
}

Unit identityUnit() {
  Unit unit;
  unit.address = sensormap::kVersion;
  // The five bytes at kVersion are, in order, model, revision, calibration number, serial high
  // byte and serial low byte, as writeID builds them.
  unit.length = 5;
  // The serial number first, then model, revision and calibration number.
  unit.write = [](const std::string& b) {
    return writeByteCommand("12", byteOf(b, 3)) && writeByteCommand("13", byteOf(b, 4)) &&
           writeByteCommand("0F", byteOf(b, 0)) && writeByteCommand("10", byteOf(b, 1)) &&
           writeByteCommand("11", byteOf(b, 2));
  };
  return unit;
}

Unit slotUnit(std::int64_t address) {
  Unit unit;
  unit.address = address;
  unit.length = sensormap::kSlopeTextLength;
  unit.write = [address](const std::string& b) {
    // A master of version 2 takes one block write. Other masters get one "W" per byte at
    // consecutive addresses, stopping at the first refused byte.
    if (Globals::master && Globals::master->mversion == 2) return blockWrite(address, b);
    for (std::size_t i = 0; i < b.size(); ++i) {
      if (!writeByte(address + static_cast<std::int64_t>(i), byteOf(b, i))) return false;
    }
    return true;
  };
  return unit;
}

Unit tempOffsetUnit() {
  Unit unit;
  unit.address = sensormap::kTempOffset;
  unit.length = 2;
  unit.write = [](const std::string& b) {
    return writeByteCommand("08", byteOf(b, 0)) && writeByteCommand("09", byteOf(b, 1));
  };
  return unit;
}

IdentityResult writeID(const IdentityFields& fields) {
  CommandScope scope;
  const bool lostBefore = linkFoundGone();
  using calibrationtext::identityNumber;
  const std::int64_t id = identityNumber(fields.serial);
  const std::int64_t model = identityNumber(fields.model);
  const std::int64_t rev = identityNumber(fields.rev);
  const std::int64_t cal = identityNumber(fields.cal);
  // The serial must fit two bytes. For example, 1000 is stored as 3 and 232.
  if (id < 0 || id > 65535) {
    ui().messageBox(kSerialRangeText);
    return IdentityResult::invalid;
  }
  for (std::int64_t v : {model, rev, cal}) {
    if (v < 0 || v > 255) {
      ui().messageBox(kIdentityRangeText);
      return IdentityResult::invalid;
    }
  }
  const std::string bytes{static_cast<char>(model), static_cast<char>(rev), static_cast<char>(cal),
                          static_cast<char>(id / 256), static_cast<char>(id % 256)};
  switch (writeUnit(identityUnit(), bytes)) {
    case Outcome::written:
      break;
    case Outcome::unread:
      // A line this command found gone or silent has had its one message.
      if (lostBefore || !linkFoundGone()) Globals::alert(1, kMemoryReadFailText);
      return IdentityResult::invalid;
    case Outcome::undone:
    case Outcome::unrestored:
      return IdentityResult::failed;
  }
  // The sensor's fields change only after the whole identity is written and verified.
  cSensor& s = sensor();
  s.id = id;
  s.sversion = model;
  s.rev = rev;
  s.calibration = cal;
  return IdentityResult::written;
}

void writeCoefficients(const CoefficientFields& fields) {
  CommandScope scope;
  const bool lostBefore = linkFoundGone();
  cSensor& s = sensor();
  struct Slot {
    std::int64_t address;
    const std::string* typed;
    const char* failText;
    std::string text;
  };
  // The slot addresses depend on the sensor's model.
  const auto at = sensormap::slopeAddresses(s.sversion);
  std::vector<Slot> slots = {{at.lr, &fields.lr, "Error writing LR Coefficient A.", {}},
                             {at.ap, &fields.ap, "Error writing AP Coefficient A.", {}},
                             {at.ax, &fields.ax, "Error writing AX Coefficient A.", {}},
                             {at.skew, &fields.skew, "Error writing Skew Coefficient.", {}}};
  // Sorting by address writes the slots in memory order, so slot 0 is the lowest address.
  std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.address < b.address; });

  bool typedWell = true;
  for (auto& slot : slots) {
    // All four texts are checked before any write, and each bad one gets its own message.
    if (!calibrationtext::normalizeCoefficient(*slot.typed, slot.text)) {
      ui().messageBox(slot.failText);
      typedWell = false;
    }
  }
  if (typedWell) {
    struct Written {
      Unit unit;
      std::string old;
    };
    std::vector<Written> written;
    bool complete = true;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      Written w{slotUnit(slots[i].address), {}};
      const Outcome outcome = writeUnit(w.unit, slots[i].text, &w.old);
      if (outcome == Outcome::written) {
        written.push_back(std::move(w));
        continue;
      }
      // An unreadable first slot means memory could not be read at all. An unreadable later slot,
      // or an undone write, names its slot instead.
      if (outcome == Outcome::unread && i == 0) {
        // A line this command found gone or silent has had its one message.
        if (lostBefore || !linkFoundGone()) Globals::alert(1, kMemoryReadFailText);
      } else if (outcome != Outcome::unrestored) {
        // An unrestored slot has told the user what to do already.
        ui().messageBox(slots[i].failText);
      }
      complete = false;
      break;
    }
    if (!complete) {
      // All or nothing: the texts already written go back, last first.
      for (auto it = written.rbegin(); it != written.rend(); ++it) restoreUnit(it->unit, it->old);
    } else if (!writeTC()) {
      Globals::wait(50);
      if (!writeTC()) ui().messageBox(kTempCoeffFailText);
    }
  }
  // The corrections are set even when typing or writing failed.
  s.lrcorrection = calibrationtext::regionalNumber(fields.lrCorrection);
  s.apcorrection = calibrationtext::regionalNumber(fields.apCorrection);
  s.axcorrection = calibrationtext::regionalNumber(fields.axCorrection);
}

bool writeTC() {
  constexpr int kCoefficient = 123;
  Unit unit;
  unit.address = sensormap::kTempCoeff;
  unit.length = 1;
  unit.write = [](const std::string& b) { return writeByteCommand("0A", byteOf(b, 0)); };
  // Reads the coefficient back by sending "EA" after a 50 ms wait and parsing one hexadecimal byte
  // from the reply.
  unit.readBack = [](std::string& b) {
    Globals::wait(50);
    cCom& com = Globals::link();
    if (!com.cmd("EA")) return false;
    const int value = replyByte(com);
    if (value < 0) return false;
    b.assign(1, static_cast<char>(value));
    return true;
  };
  if (writeUnit(unit, std::string(1, static_cast<char>(kCoefficient))) != Outcome::written) return false;
  cSensor& s = sensor();
  s.tCoeff = kCoefficient;  // the value just read back
  s.zeroTempCompensation();
  return true;
}

void nullOffsets() {
  CommandScope scope;
  ControlPanel* panel = Globals::ControlWin;
  // Saves the panel's light state and text before zeroing, so they can be shown again afterwards.
  const std::int64_t state = panel ? panel->getSensorLink() : Globals::off;
  std::string text = panel ? panel->getSensorText() : std::string();
  // An empty text on a good link falls back to the active-link text.
  if (text.empty() && state == Globals::good) text = LocalizationStrings::SPActiveStr();
  const std::int64_t failuresBefore = restoreFailures();
  cSensor& s = sensor();
  s.zeroCalOffsets();
  s.zeroTempCompensation();
  if (Globals::master) Globals::master->nullGyro();
  // Zeroing shows "Calibrating..."; afterwards the light says what it said
  // before, unless memory was left unrestored and it must show the error.
  if (panel && restoreFailures() == failuresBefore) panel->setSensorLink(state, text);
}

}  // namespace calibration
}  // namespace pivora
