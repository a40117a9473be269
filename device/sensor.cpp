#include "device/sensor.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "app/uiservices.h"
#include "device/calibration.h"
#include "device/com.h"
#include "device/master.h"
#include "device/trialstorage.h"
#include "trial/cdata.h"
#include "trial/devicevalues.h"

namespace pivora {

namespace {

ControlPanel& panel() {
  if (!Globals::ControlWin) throw MissingObject();
  return *Globals::ControlWin;
}

// The leading hexadecimal digits of a payload; 0 when there are none.
std::int64_t hexValue(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::int64_t value = 0;
  auto result = std::from_chars(text.data() + i, text.data() + text.size(), value, 16);
  return result.ec == std::errc() ? value : 0;
}

std::uint8_t byteAt(const std::string& s, std::size_t i) {
  return i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0;
}

// The trial data read the calibration and corrections through these.
class GlobalSensorValues final : public SensorValues {
 public:
  double LRMCal1() const override { return s() ? s()->LRMCal1 : 1.0; }
  double APMCal1() const override { return s() ? s()->APMCal1 : 1.0; }
  double AXCal1() const override { return s() ? s()->AXCal1 : 1.0; }
  double skew() const override { return s() ? s()->skew : 0.0; }
  double lrcorrection() const override { return s() ? s()->lrcorrection : 0.0; }
  double apcorrection() const override { return s() ? s()->apcorrection : 0.0; }
  double axcorrection() const override { return s() ? s()->axcorrection : 0.0; }
  void setLrcorrection(double v) override {
    if (s()) s()->lrcorrection = v;
  }
  void setApcorrection(double v) override {
    if (s()) s()->apcorrection = v;
  }
  void setAxcorrection(double v) override {
    if (s()) s()->axcorrection = v;
  }
  void setTemp(double degrees) override {
    if (s()) s()->temp = degrees;
  }
  bool readADC() override { return s() && s()->readADC(); }

 private:
  static cSensor* s() { return Globals::sensor; }
};

// The temperature in the reply to "T": a decimal number between the
// parentheses, blanks around it allowed.  False when the exchange failed or
// the reply holds anything else (a refusal, a garbled byte).
bool readTemperature(double& degrees) {
  cCom& com = Globals::link();
  if (!com.cmd("T")) return false;
  std::string payload = com.reply();
  const auto first = payload.find_first_not_of(" \t");
  if (first == std::string::npos) return false;
  const auto last = payload.find_last_not_of(" \t");
  payload = payload.substr(first, last - first + 1);
  const std::size_t start = payload[0] == '+' ? 1 : 0;
  double value = 0;
  auto [end, ec] =
      std::from_chars(payload.data() + start, payload.data() + payload.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || end != payload.data() + payload.size() || !std::isfinite(value)) return false;
  degrees = value == 0 ? 0.0 : value;
  return true;
}

}  // namespace

cSensor::cSensor() {
  static GlobalSensorValues values;
  setSensorValues(&values);
}

double cSensor::slopeValue(const std::string& text) {
  // Sign, digits and a decimal point, as far as they make a number.
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    if (text[i] == '-') number += '-';
    ++i;
  }
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      number += c;
    } else if (c == '.' && !point) {
      point = true;
      number += c;
    } else {
      break;
    }
  }
  double value = 0;
  auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  return value == 0 ? 0.0 : value;
}

bool cSensor::tempCompensationBytes(double degrees, int& whole, int& fraction) {
  if (!std::isfinite(degrees) || degrees < 0) return false;
  double n = std::trunc(degrees * 256);
  if (n > 65535) return false;
  auto value = static_cast<std::int64_t>(n);
  whole = static_cast<int>(value / 256);
  fraction = static_cast<int>(value % 256);
  return true;
}

bool cSensor::readBlock(std::int64_t address, std::int64_t length, std::string& out) {
  cCom& com = Globals::link();
  if (!com.getData(address, length, false)) return false;
  out = com.datareply;
  return true;
}

std::int64_t cSensor::readByte(std::int64_t address) {
  cCom& com = Globals::link();
  if (!com.cmd("E" + comtext::hex(address))) return -1;
  return hexValue(com.reply());
}

bool cSensor::init() {
  ControlPanel& p = panel();
  p.setSensorLink(Globals::busy, LocalizationStrings::readingSPStr());
  if (!readID()) {
    p.setSensorLink(Globals::error, LocalizationStrings::IDErrStr());
    return false;
  }
  checkTemp();
  if (!readCalSlopes()) {
    p.setSensorLink(Globals::error, LocalizationStrings::CalErr());
    return false;
  }
  zeroCalOffsets();
  return true;
}

bool cSensor::readID() {
  std::string bytes;
  if (!readBlock(sensormap::kVersion, 1, bytes)) return false;
  sversion = byteAt(bytes, 0);
  if (!readBlock(sensormap::kRevision, 1, bytes)) return false;
  rev = byteAt(bytes, 0);
  if (!readBlock(sensormap::kCalibration, 1, bytes)) return false;
  calibration = byteAt(bytes, 0);
  if (!readBlock(sensormap::kSerial, 2, bytes)) return false;
  id = byteAt(bytes, 0) * 256 + byteAt(bytes, 1);
  return true;
}

bool cSensor::readCalSlopes() {
  cCom& com = Globals::link();
  com.port().poll();
  com.port().flush();
  Globals::wait(100);
  const auto at = sensormap::slopeAddresses(sversion);
  double* targets[] = {&LRMCal1, &APMCal1, &AXCal1, &skew};
  const std::int64_t addresses[] = {at.lr, at.ap, at.ax, at.skew};
  for (int i = 0; i < 4; ++i) {
    std::string text;
    if (!readBlock(addresses[i], sensormap::kSlopeTextLength, text)) return false;
    *targets[i] = slopeValue(text);
    if (i < 3) Globals::wait(50);
  }
  return true;
}

double cSensor::readParam(std::int64_t address) {
  Globals::wait(250);
  std::int64_t high = readByte(address);
  if (high < 0) return -9999;
  Globals::wait(250);
  std::int64_t low = readByte(address + 1);
  if (low < 0) return -9999;
  if (address == sensormap::kTempOffset) return static_cast<double>(high) + static_cast<double>(low) / 256;
  return static_cast<double>(high * 256 + low);
}

bool cSensor::readCalOffsets() {
  std::int64_t* targets[] = {&LRMOffset, &APMOffset, &AXOffset};
  const std::int64_t addresses[] = {sensormap::kLRMOffset, sensormap::kAPMOffset, sensormap::kAXOffset};
  for (int i = 0; i < 3; ++i) {
    *targets[i] = static_cast<std::int64_t>(readParam(addresses[i]));
    if (*targets[i] == 0) {
      // A first zero is often a read taken too early: the second value stands.
      Globals::wait(250);
      *targets[i] = static_cast<std::int64_t>(readParam(addresses[i]));
    }
    if (*targets[i] == -9999) return false;
  }
  Globals::wait(50);
  tempOffset = readParam(sensormap::kTempOffset);
  if (tempOffset < -9998) return false;
  cCom& com = Globals::link();
  if (com.cmd("EA")) {
    tCoeff = hexValue(com.reply());
    return true;
  }
  tCoeff = 0;
  return false;
}

void cSensor::checkTemp() {
  double measured = 0;
  temp = readTemperature(measured) ? measured : 25;
}

bool cSensor::readADC() {
  cCom& com = Globals::link();
  // A line lost on the way shows as lost once the reading is over.
  LinkLostCheck lineCheck(com);
  // The three reads are one group: the first that finds the line gone or
  // silent ends the reading with one message, and a slow one shows its
  // progress with Cancel instead of holding the program.
  ExchangeGroupOptions options;
  options.caption = LocalizationStrings::readingSPStr();
  options.expectedExchanges = 3;
  bool measured = false;
  const ExchangeGroupResult result = com.runGroup(options, [&] {
    if (!com.cmd("S")) ui().beep();
    Globals::wait(250);
    if (!com.cmd("T")) ui().beep();
    Globals::wait(250);
    measured = com.cmd("M");
  });
  if (!result.complete) return false;
  if (!measured) {
    com.alertFailure(1, LocalizationStrings::errStr3());
    return false;
  }
  if (!Globals::LiveData) throw MissingObject();
  cData& live = *Globals::LiveData;
  bool parsed = live.parseMeasure(com.reply());
  LRMNow = live.LRraw[0];
  APMNow = live.APraw[0];
  AXNow = live.AXraw[0];
  return parsed;
}

void cSensor::zeroCalOffsets() {
  panel().setSensorLink(Globals::busy, LocalizationStrings::CalStr());
  lrcorrection = apcorrection = axcorrection = 0;
  skew = 0;
  cCom& com = Globals::link();
  if (!com.cmd("S")) com.tellFailure("failure to power up analog system");
  Globals::wait(50);
  if (!com.cmd("T")) com.tellFailure("failure setting Temp compensation");
  if (!readCalOffsets()) com.tellFailure("failure reading offsets");
}

void cSensor::zeroTempCompensation() {
  // Only a measured temperature becomes the reference: a read that failed or
  // came back garbled fails the compensation as a failed write does, with
  // nothing written and the offset kept.
  double measured = 0;
  const bool read = readTemperature(measured);
  temp = read ? measured : 25;
  if (read) tempOffset = temp;
  int whole = 0, fraction = 0;
  cCom& com = Globals::link();
  // A temperature the two unsigned bytes cannot hold is refused, never wrapped.
  bool ok = read && tempCompensationBytes(temp, whole, fraction);
  if (ok) {
    // Verified, and put back as it was when the unit does not take it.
    const std::string bytes{static_cast<char>(whole), static_cast<char>(fraction)};
    ok = calibration::writeUnit(calibration::tempOffsetUnit(), bytes) == calibration::Outcome::written;
    ok = com.cmd("S") && ok;
  }
  if (!ok) Globals::alert(1, LocalizationStrings::errstr10());
  checkTemp();
}

bool cSensor::writeOffset(const char* highCmd, const char* lowCmd, std::int64_t value) {
  cCom& com = Globals::link();
  bool ok = com.cmd(std::string(highCmd) + Globals::formatHex(value / 256));
  return com.cmd(std::string(lowCmd) + Globals::formatHex(value % 256)) && ok;
}

void cSensor::zeroCalOffsetsOLD() {
  lrcorrection = apcorrection = axcorrection = 0;
  skew = 0;
  readADC();
  if (!readCalOffsets()) return;
  LRMOffset = std::clamp<std::int64_t>(LRMOffset, 0, 4095) + 2048 - static_cast<std::int64_t>(LRMNow);
  APMOffset = std::clamp<std::int64_t>(APMOffset, 0, 4095) + 2048 - static_cast<std::int64_t>(APMNow);
  LRMOffset = std::clamp<std::int64_t>(LRMOffset, 0, 65535);
  APMOffset = std::clamp<std::int64_t>(APMOffset, 0, 65535);
  writeOffset("W00 ", "W01 ", LRMOffset);
  writeOffset("W02 ", "W03 ", APMOffset);
  cCom& com = Globals::link();
  com.cmd("W04 08");
  com.cmd("W05 24");
  writeOffset("W06 ", "W07 ", AXOffset);
  AXOffset = 2048;
  panel().setSensorLink(Globals::busy, LocalizationStrings::CaIOptStr() + "...");
  for (int pass = 0; pass < 7; ++pass) {
    readADC();
    AXOffset = std::clamp<std::int64_t>(AXOffset + (static_cast<std::int64_t>(AXNow) - 2048) / 4, 0, 65535);
    writeOffset("W06 ", "W07 ", AXOffset);
    readADC();
    if (std::abs(static_cast<std::int64_t>(AXNow) - 2048) <= 7) break;
  }
}

bool cSensor::validate() {
  if (temp < 20 || temp > 40) {
    errorcode = 100;
    panel().setSensorIndicator(3, 1);  // yellow, blinking
    return false;
  }
  panel().setSensorIndicator(1, 0);  // green, steady
  return true;
}

std::string cSensor::errorstring() {
  std::string text;
  if (errorcode == 0) {
    text = LocalizationStrings::errStr0();
  } else if (errorcode == 100) {
    text = LocalizationStrings::errStr2();
  }
  errorcode = 0;
  return text;
}

// ---------------------------------------------------------------- stored-trial directory

namespace {

std::int64_t entryStart(const std::string& entry) {
  return byteAt(entry, 0) * 65536 + byteAt(entry, 1) * 256 + byteAt(entry, 2);
}

std::int64_t entryLength(const std::string& entry) { return byteAt(entry, 3) * 256 + byteAt(entry, 4); }

// A start a stored trial can have: past the directory, inside the memory.
bool plausibleStart(std::int64_t start) {
  return start >= sensormap::kFirstTrial && start <= sensormap::kLastAddress;
}

// Block write of a few bytes: the header, then exactly those bytes.
bool writeBlock(cCom& com, std::int64_t address, const std::string& bytes) {
  const std::string header = "L" + comtext::hex(address) + " " +
                             comtext::hex(static_cast<std::int64_t>(bytes.size()) - 1) + " 5A";
  return com.writeDataCmd(header) && com.writeDataQuiet(bytes);
}

// "start,length" back into its two numbers; false when it is not that.
bool parseTag(const std::string& tag, std::int64_t& start, std::int64_t& length) {
  const auto comma = tag.find(',');
  if (comma == std::string::npos) return false;
  auto a = std::from_chars(tag.data(), tag.data() + comma, start);
  auto b = std::from_chars(tag.data() + comma + 1, tag.data() + tag.size(), length);
  return a.ec == std::errc() && a.ptr == tag.data() + comma && b.ec == std::errc() &&
         b.ptr == tag.data() + tag.size();
}

}  // namespace

std::int64_t cSensor::nextAvailableAddress(std::int64_t count) {
  if (count <= 0) return sensormap::kFirstTrial;
  std::string entry;
  if (!readBlock(BLOCKslot(count - 1), 5, entry) || entry.size() != 5) return -1;
  return entryStart(entry) + entryLength(entry) + sensormap::kTrialGap;
}

bool cSensor::AddFileToDirectory(std::int64_t n, std::int64_t start, std::int64_t length, const std::string&) {
  cCom& com = Globals::link();
  const std::string address{static_cast<char>((start >> 16) & 0xFF), static_cast<char>((start >> 8) & 0xFF),
                            static_cast<char>(start & 0xFF)};
  const std::string size{static_cast<char>((length >> 8) & 0xFF), static_cast<char>(length & 0xFF)};
  // The count last: until it is raised the new entry is not part of the list.
  if (!writeBlock(com, ADDRslot(n), address)) return false;
  if (!writeBlock(com, LENGTHslot(n), size)) return false;
  // The unit answers a refused byte write with "?" and its prompt.
  return com.cmd("W" + comtext::hex(sensormap::kDirectoryCount) + " " + Globals::formatHex(n + 1)) &&
         com.lastStr.find('?') == std::string::npos;
}

std::string cSensor::storedTrialName(const std::string& head) {
  std::size_t at = 0;
  // Past the first line, whatever ends it: CR LF, LF or CR.
  while (at < head.size() && head[at] != '\r' && head[at] != '\n') ++at;
  if (at >= head.size()) return {};
  at += (head[at] == '\r' && at + 1 < head.size() && head[at + 1] == '\n') ? 2 : 1;
  std::size_t end = at;
  while (end < head.size() && head[end] != '\r' && head[end] != '\n') ++end;
  return head.substr(at, end - at);
}

bool cSensor::EraseDirectory() {
  // The unit's prompt says only that it took the command: the count read
  // back says whether the erase happened.  A line lost or silent on the way
  // is the same failure, told once in these words, and the link then shows
  // lost.
  ExchangeGroupOptions options;
  options.failureText = kEraseUnconfirmedText;
  options.showProgress = false;
  bool erased = false;
  bool unread = false;
  runExchangeGroup(options, [&] {
    // The unit prompts once it has written the count; the read-back waits
    // for that prompt, so the prompt is never taken for the read's reply.
    if (!Globals::link().cmd("W4F 0")) {
      unread = true;
      return;
    }
    std::string bytes;
    if (!readBlock(sensormap::kDirectoryCount, 1, bytes) || bytes.size() != 1) {
      unread = true;
      return;
    }
    erased = byteAt(bytes, 0) == 0;
    if (!erased) ui().messageBox(kEraseFailedText);
  });
  if (unread) ui().messageBox(kEraseUnconfirmedText);
  return erased;
}

bool cSensor::ShowDirectory() {
  // The directory is the first part of a Retrieve.
  LinkLostCheck lineCheck;
  std::vector<StoredTrialRow> rows;
  bool listed = false;
  // The listing's reads are one group: over a silent line the first read
  // that goes unanswered ends it with one message.
  ExchangeGroupOptions options;
  options.caption = LocalizationStrings::readingSPStr();
  runExchangeGroup(options, [&] { listed = listDirectory(rows); });
  if (!listed) return false;
  const StoredTrialChoice choice = trialStoragePrompt().pickStoredTrial(rows);
  switch (choice.button) {
    case StoredTrialChoice::read: {
      std::int64_t start = -1, length = -1;
      if (choice.row >= 0 && choice.row < static_cast<int>(rows.size()) &&
          parseTag(rows[static_cast<std::size_t>(choice.row)].tag, start, length)) {
        selectedTrial = {choice.row, start, length};
      } else {
        selectedTrial = {-1, -1, -1};
      }
      break;
    }
    case StoredTrialChoice::eraseAll:
      EraseDirectory();
      selectedTrial[0] = -1;
      break;
    case StoredTrialChoice::cancel:
      selectedTrial[0] = -1;
      break;
  }
  return selectedTrial[0] >= 0;
}

bool cSensor::listDirectory(std::vector<StoredTrialRow>& rows) {
  std::string bytes;
  if (!readBlock(sensormap::kDirectoryCount, 1, bytes) || bytes.size() != 1) {
    ui().messageBox(LocalizationStrings::MemErr());
    return false;
  }
  std::int64_t count = byteAt(bytes, 0);
  if (count == 255) {
    if (!EraseDirectory()) return false;
    count = 0;
  }
  if (count > sensormap::kMaxEntries) {
    // More entries than fit before the first trial: the count is damaged.
    ui().messageBox(LocalizationStrings::MemErr());
    return false;
  }
  SPfileptr.assign(static_cast<std::size_t>(count) + 1, 0);
  SPfilesize.assign(static_cast<std::size_t>(count) + 1, 0);
  if (count == 0) {
    ui().messageBox(LocalizationStrings::noFilesonSP());
    return false;
  }
  struct BusyCursor {
    BusyCursor() { ui().setBusyCursor(true); }
    ~BusyCursor() { ui().setBusyCursor(false); }
  } busy;
  // The listing's bar counts the entries read and then the heads read.
  cCom* link = Globals::bluetooth();
  const auto steps = [&](std::int64_t done) {
    if (link) link->setGroupSteps(static_cast<int>(done), static_cast<int>(2 * count));
  };
  for (std::int64_t i = 0; i < count; ++i) {
    steps(i);
    std::string entry;
    if (!readBlock(BLOCKslot(i), 5, entry) || entry.size() != 5 || !plausibleStart(entryStart(entry))) {
      ui().messageBox(LocalizationStrings::MemErr());
      return false;
    }
    SPfileptr[static_cast<std::size_t>(i)] = entryStart(entry);
    SPfilesize[static_cast<std::size_t>(i)] = entryLength(entry);
  }
  for (std::int64_t j = 0; j < count; ++j) {
    steps(count + j);
    const std::int64_t start = SPfileptr[static_cast<std::size_t>(j)];
    // A trial near the end of memory has a shorter head, never a read past it.
    const std::int64_t headLength = std::min<std::int64_t>(255, sensormap::kLastAddress + 1 - start);
    std::string head;
    if (!readBlock(start, headLength, head)) return false;
    rows.push_back({storedTrialName(head),
                    std::to_string(start) + "," + std::to_string(SPfilesize[static_cast<std::size_t>(j)])});
  }
  return true;
}

}  // namespace pivora
