// The continuous-data spool file: a header, then one tab-separated row per
// scaled sample while continuous recording is on.
#include <charconv>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <locale>
#include <string>

#include "app/filetypes.h"
#include "app/helpers.h"
#include "app/uiservices.h"
#include "trial/cdata.h"
#include "trial/devicevalues.h"
#include "trial/trialservices.h"

namespace pivora {
namespace {

// The rows' formatter: Globals::USformat's rounding without building a
// string, so spooling a packet allocates nothing.
// Writes x with a fixed number of decimals (0 to 4), rounding half away from
// zero, "." as the decimal point whatever the locale, "+" in front of zero
// and positive values when `plus`, and never a negative zero.  Returns the
// length written into `out` (at least 64 bytes).
std::size_t formatFixed(double x, int decimals, bool plus, char* out) {
  char* p = out;
  if (!std::isfinite(x)) {
    const char* text = std::isnan(x) ? "NAN" : (x > 0 ? "INF" : "-INF");
    if (plus && x > 0) *p++ = '+';
    for (const char* t = text; *t; ++t) *p++ = *t;
    return static_cast<std::size_t>(p - out);
  }
  // Round on the decimal expansion, which holds ties exactly as the double does.
  char digits[400];
  auto res = std::to_chars(digits, digits + sizeof digits, std::fabs(x), std::chars_format::fixed, decimals + 30);
  const std::size_t len = static_cast<std::size_t>(res.ptr - digits);
  std::size_t point = 0;
  while (point < len && digits[point] != '.') ++point;
  // number = integer digits followed by the kept decimals, with one spare
  // place in front for a carry.
  char number[400];
  std::size_t count = 1;
  number[0] = '0';
  for (std::size_t i = 0; i < point; ++i) number[count++] = digits[i];
  for (int d = 0; d < decimals; ++d) number[count++] = digits[point + 1 + static_cast<std::size_t>(d)];
  if (digits[point + 1 + static_cast<std::size_t>(decimals)] >= '5') {
    std::size_t i = count;
    while (i > 0) {
      --i;
      if (number[i] == '9') {
        number[i] = '0';
      } else {
        ++number[i];
        break;
      }
    }
  }
  std::size_t first = number[0] == '0' ? 1 : 0;
  bool zero = true;
  for (std::size_t i = 0; i < count; ++i) zero = zero && number[i] == '0';
  if (x < 0 && !zero) {
    *p++ = '-';
  } else if (plus) {
    *p++ = '+';
  }
  const std::size_t intEnd = count - static_cast<std::size_t>(decimals);
  for (std::size_t i = first; i < intEnd; ++i) *p++ = number[i];
  if (decimals > 0) {
    *p++ = '.';
    for (std::size_t i = intEnd; i < count; ++i) *p++ = number[i];
  }
  return static_cast<std::size_t>(p - out);
}


// Free text reaches the file on one line.
std::string oneLine(std::string text) {
  for (char& c : text) {
    if (c == '\t' || c == '\r' || c == '\n' || c == 31) c = ' ';
  }
  return text;
}

}  // namespace

bool cData::startSpoolFile() { return startSpool() == SpoolStart::started; }

cData::SpoolStart cData::startSpool() {
  Globals::trialID = Globals::trialID + 1;
  const std::string suggested = id + "-" + std::to_string(Globals::trialID) + ".xls";
  PivoraFiles::Initialize();
  const std::string chosen =
      ui().saveFile({}, suggested, {PivoraFiles::textdatafile()->filter()}, PivoraFiles::folderForNewFile());
  if (chosen.empty()) {
    spoolfile.clear();
    return SpoolStart::cancelled;
  }

  // The stream of an earlier spool file is closed first, so no row of this
  // recording can reach it (a failure there still names that file).
  closeSpool();
  spoolfile.clear();
  const std::filesystem::path target = std::filesystem::u8path(chosen);
  auto stream = std::make_unique<std::ofstream>(target, std::ios::binary | std::ios::trunc);
  if (!stream->is_open()) return SpoolStart::failed;  // the caller stays out of continuous recording
  stream->imbue(std::locale::classic());
  spoolfile = target;

  SensorValues& sensor = sensorValues();
  const char* crlf = "\r\n";
  std::ofstream& out = *stream;
  out << "1" << crlf;
  out << oneLine(id) << crlf;
  out << ampside << crlf;
  out << Porientation << crlf;
  out << Globals::USformat(sensorHt, "0.0") << crlf;
  out << Globals::USformat(bodywt, "0.0") << crlf;
  out << Globals::USformat(sensor.lrcorrection(), "+0.0000") << crlf;
  out << Globals::USformat(sensor.apcorrection(), "+0.0000") << crlf;
  out << Globals::USformat(sensor.axcorrection(), "+0.0000") << crlf;
  out << Globals::USformat(gAngleCorrection, "+0.0000") << crlf;
  out << Globals::USformat(sampleTime, "0.000") << crlf;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[32];
  const std::size_t n = std::strftime(date, sizeof date, "%Y-%m-%d %H:%M:%S", &local);
  out << std::string_view(date, n) << crlf;
  out << "LRM\tAPM\tAxial\tRadians" << crlf;
  out.flush();
  if (!out) {
    spoolfile.clear();
    return SpoolStart::failed;
  }
  spoolTOS = std::move(stream);
  return SpoolStart::started;
}

bool cData::openSpoolForAppend() {
  closeSpool();
  if (spoolfile.empty()) return false;
  auto stream = std::make_unique<std::ofstream>(spoolfile, std::ios::binary | std::ios::app);
  if (!stream->is_open()) return false;
  stream->imbue(std::locale::classic());
  spoolTOS = std::move(stream);
  return true;
}

void cData::closeSpool() {
  if (!spoolTOS) return;
  // Rows still in the stream's buffer reach the disk only here.
  spoolTOS->close();
  const bool failed = spoolTOS->fail();
  spoolTOS.reset();
  if (failed) spoolWriteFailed();
}

void cData::writeSpoolRow(std::int64_t i) {
  if (i < 0 || i > 9 || !spoolTOS) return;
  const auto u = static_cast<std::size_t>(i);
  char row[4 * 512];
  std::size_t n = 0;
  n += formatFixed(LRval[u], 2, true, row + n);
  row[n++] = '\t';
  n += formatFixed(APval[u], 2, true, row + n);
  row[n++] = '\t';
  n += formatFixed(AXval[u], 2, true, row + n);
  row[n++] = '\t';
  n += formatFixed(GYROval[u], 2, true, row + n);
  row[n++] = '\r';
  row[n++] = '\n';
  spoolTOS->write(row, static_cast<std::streamsize>(n));
  // Each packet's rows reach the disk with the packet, so a full disk is
  // found while recording rather than lost unseen in the buffer.
  if (i == 9) spoolTOS->flush();
  if (!*spoolTOS) spoolWriteFailed();
}

void cData::writeLostSpoolRow() {
  if (!spoolTOS) return;
  // One row for each sample that never arrived, so the rows after it keep
  // their time and a reader sees where data is missing.
  static constexpr char kLost[] = "NAN\tNAN\tNAN\tNAN\r\n";
  spoolTOS->write(kLost, static_cast<std::streamsize>(sizeof kLost - 1));
  if (!*spoolTOS) spoolWriteFailed();
}

namespace {

// Cuts a spool file that a failed write left ending inside a row back to the
// end of its last whole line (every line ends in LF), so a reader never
// takes a cut row for a measurement.
void endAtLastWholeRow(const std::filesystem::path& file) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec || size == 0) return;
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  constexpr std::uintmax_t kChunk = 4096;
  std::uintmax_t end = size;
  std::string chunk;
  while (end > 0) {
    const std::uintmax_t start = end > kChunk ? end - kChunk : 0;
    chunk.resize(static_cast<std::size_t>(end - start));
    in.seekg(static_cast<std::streamoff>(start));
    if (!in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()))) return;
    if (const auto lf = chunk.rfind('\n'); lf != std::string::npos) {
      const std::uintmax_t whole = start + lf + 1;
      if (whole != size) std::filesystem::resize_file(file, whole, ec);
      return;
    }
    end = start;
  }
}

}  // namespace

void cData::spoolWriteFailed() {
  // The failed stream is let go without trying its buffer again: one
  // failure, one message.
  if (spoolTOS) {
    spoolTOS->clear();
    spoolTOS->close();
    spoolTOS.reset();
  }
  endAtLastWholeRow(spoolfile);
  // The alert halts acquisition, which ends continuous recording: one
  // message, and no row is tried after it.
  TrialServices::alert(1, "Unable to write to the continuous data file " + spoolfile.string() +
                              ". The disk may be full. Recording to disk has stopped; the file keeps the rows "
                              "written before.");
}

}  // namespace pivora
