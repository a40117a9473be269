// Text trial files (".XLS"), versions 1 to 4, and the device copy: the
// tab-separated layouts a spreadsheet opens.  The program exports version 4,
// stores a trial on the sensor as the device copy (a variant of version 3),
// and reads every version through readtext.
//
// Lines end with CR LF when written; CR LF, LF or CR are accepted on reading.
// Numbers are written and read without regard to the locale.  Free-text
// fields are made single-line when written, so no text can shift the lines
// that follow.  The seconds per sample keep their three decimals, and a
// value that is a rate's 1 / rate so written reads back as that 1 / rate
// exactly.  A file that ends before the lines and rows its header
// announces is refused: that is what an interrupted transfer looks like.
// A NaN or an infinity is written as "nan", "inf" or "-inf" and read back as
// such in a value; in a count, an index or an include flag it makes the
// file damaged.
#include <cmath>
#include <istream>
#include <string>
#include <string_view>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "platform/files.h"
#include "trial/cdata.h"
#include "trial/devicevalues.h"
#include "trial/fileio.h"
#include "trial/trialfilecommon.h"
#include "trial/trialservices.h"

namespace pivora {

using trialfile::Fault;

namespace {

constexpr std::size_t idx(std::int64_t i) { return static_cast<std::size_t>(i); }

// ---------------------------------------------------------------------------
// Reading

// Walks the lines of a text trial file; the first fault ends the read.
struct TextDecoder {
  cData& d;
  std::array<bool, cData::kRows>& include;
  fileio::LineReader lines;
  Fault fault = Fault::none;

  bool fail(Fault f) {
    fault = f;
    return false;
  }
  // Every line the layout names must be there with its line end; a file cut
  // short (an interrupted transfer) is refused.
  bool next(std::string_view& line) { return (lines.next(line) && lines.lastEnded()) || fail(Fault::bounds); }
  bool skip() {
    std::string_view line;
    return next(line);
  }
  bool text(std::string& target) {
    std::string_view line;
    if (!next(line)) return false;
    target.assign(line);
    return true;
  }
  bool parse(std::string_view text, double& value) { return fileio::parseNumber(text, value) || fail(Fault::mismatch); }
  bool number(double& target) {
    std::string_view line;
    double v = 0;
    if (!next(line) || !parse(line, v)) return false;
    target = v;
    return true;
  }
  bool wholeOf(std::string_view text, std::int64_t& target) {
    double v = 0;
    if (!parse(text, v)) return false;
    Fault f = trialfile::toWhole(v, target);
    return f == Fault::none || fail(f);
  }
  bool whole(std::int64_t& target) {
    std::string_view line;
    return next(line) && wholeOf(line, target);
  }
  bool countOf(std::string_view text, std::int64_t limit, std::int64_t& target) {
    double v = 0;
    if (!parse(text, v)) return false;
    Fault f = trialfile::toCount(v, limit, target);
    return f == Fault::none || fail(f);
  }
  bool count(std::int64_t limit, std::int64_t& target) {
    std::string_view line;
    return next(line) && countOf(line, limit, target);
  }
  // The seconds-per-sample line, written with three decimals.
  bool sampleTime() {
    double v = 0;
    if (!number(v)) return false;
    d.sampleTime = trialfile::sampleTimeFromText(v);
    return true;
  }
  bool fieldNumber(std::string_view line, std::size_t n, double& target) {
    double v = 0;
    if (!parse(fileio::field(line, n), v)) return false;
    target = v;
    return true;
  }

  // The step count on a line of its own; the include flags go back to their
  // defaults, as the layout holds none.
  bool stepCount() {
    std::int64_t steps = 0;
    if (!count(cData::kMaxSteps, steps)) return false;
    d.StanceComplete = steps;
    d.initincludelist();
    return true;
  }

  // "%StrideT " line: element j (0..N) in field j + 2.
  bool strideShares() {
    std::string_view line;
    if (!next(line)) return false;
    for (std::int64_t j = 0; j <= d.StanceComplete; ++j) {
      if (!fieldNumber(line, idx(j + 2), d.IPSILATERALsymmetry[idx(j)])) return false;
      d.CONTRALATERALsymmetry[idx(j)] = 1 - d.IPSILATERALsymmetry[idx(j)];
    }
    return true;
  }

  // "Stance" or "Swing" line: the count of step k in field k + 1.  A swing
  // count may only fill the columns the stance leaves.
  bool stepCounts(cData::StepIndex& target, bool swing) {
    std::string_view line;
    if (!next(line)) return false;
    for (std::int64_t k = 1; k <= d.StanceComplete; ++k) {
      std::int64_t limit = swing ? cData::kMaxSamples - d.STANCEindex[idx(k)] : cData::kMaxSamples;
      if (!countOf(fileio::field(line, idx(k + 1)), limit, target[idx(k)])) return false;
    }
    return true;
  }

  // Data rows 1..rows: fields 3k-1, 3k, 3k+1 of step k; the time in field 1
  // is not read.  Raises the per-step and overall peaks.
  bool sampleRows(std::int64_t rows) {
    const std::int64_t n = d.StanceComplete;
    for (std::int64_t j = 1; j <= rows; ++j) {
      std::string_view line;
      if (!next(line)) return false;
      std::array<double, 3 * cData::kMaxSteps> values{};
      bool ok = true;
      fileio::forEachField(line, [&](std::size_t i, std::string_view text) {
        if (!ok || i < 2 || i > idx(3 * n + 1)) return;
        ok = fileio::parseNumber(text, values[i - 2]);
      });
      if (!ok) return fail(Fault::mismatch);
      for (std::int64_t k = 1; k <= n; ++k) {
        double lr = values[idx(3 * k - 3)], ap = values[idx(3 * k - 2)], ax = values[idx(3 * k - 1)];
        d.LRstepdata[idx(k)][idx(j)] = lr;
        d.APstepdata[idx(k)][idx(j)] = ap;
        d.AXstepdata[idx(k)][idx(j)] = ax;
        if (std::fabs(lr) > d.LRmax[idx(k)]) d.LRmax[idx(k)] = std::fabs(lr);
        if (std::fabs(ap) > d.APmax[idx(k)]) d.APmax[idx(k)] = std::fabs(ap);
        if (std::fabs(ax) > d.AXmax[idx(k)]) d.AXmax[idx(k)] = std::fabs(ax);
      }
    }
    for (std::int64_t k = 1; k <= n; ++k) {
      if (d.LRmax[idx(k)] > d.MAXLRmax) d.MAXLRmax = d.LRmax[idx(k)];
      if (d.APmax[idx(k)] > d.MAXAPmax) d.MAXAPmax = d.APmax[idx(k)];
      if (d.AXmax[idx(k)] > d.MAXAXmax) d.MAXAXmax = d.AXmax[idx(k)];
    }
    return true;
  }

  // Versions 3 and 4 (and the device copy, which reads as version 3).
  bool readVersion34(int version) {
    if (!whole(d.dversion) || !text(d.trialname) || !text(d.id) || !number(d.trialident) ||
        !whole(d.amplevel) || !whole(d.ampside) || !whole(d.Porientation) || !number(d.sensorHt) ||
        !number(d.bodywt) || !text(d.FLAGstring) || !text(d.FOOTstring) || !text(d.KNEEstring) ||
        !text(d.SUSPENSIONstring) || !number(d.gAngleCorrection) || !sampleTime()) {
      return false;
    }
    if (version == 4) {
      std::string_view line;
      if (!next(line)) return false;
      std::int64_t steps = 0;
      if (Fault f = trialfile::parseIncludeList(line, steps, include); f != Fault::none) return fail(f);
      d.StanceComplete = steps;
    } else if (!stepCount()) {
      return false;
    }
    if (!count(cData::kMaxSamples, d.lastindex)) return false;
    std::string_view standing;
    if (!next(standing) || !fieldNumber(standing, 2, d.LRstanding) || !fieldNumber(standing, 3, d.APstanding) ||
        !fieldNumber(standing, 4, d.AXstanding) || !fieldNumber(standing, 5, d.pyrAPOffset) ||
        !fieldNumber(standing, 6, d.pyrLROffset)) {
      return false;
    }
    return strideShares() && stepCounts(d.STANCEindex, false) && stepCounts(d.SWINGindex, true) && skip() &&
           sampleRows(d.lastindex);
  }

  bool readVersion2() {
    if (!whole(d.dversion) || !text(d.id) || !number(d.trialident) || !whole(d.ampside) ||
        !whole(d.Porientation) || !number(d.sensorHt) || !number(d.bodywt) || !skip() || !skip() || !skip() ||
        !number(d.gAngleCorrection) || !sampleTime() || !stepCount() ||
        !count(cData::kMaxSamples, d.lastindex)) {
      return false;
    }
    std::string_view standing;
    if (!next(standing) || !fieldNumber(standing, 2, d.LRstanding) || !fieldNumber(standing, 3, d.APstanding) ||
        !fieldNumber(standing, 4, d.AXstanding)) {
      return false;
    }
    return strideShares() && stepCounts(d.STANCEindex, false) && stepCounts(d.SWINGindex, true) && skip() &&
           sampleRows(d.lastindex);
  }

  // Version 1: no date, standing line, swing line or row count; the rows are
  // as many as the longest stance, and the peaks come from this file alone.
  bool readVersion1() {
    if (!whole(d.dversion) || !text(d.id) || !whole(d.ampside) || !whole(d.Porientation) || !number(d.sensorHt) ||
        !number(d.bodywt) || !skip() || !skip() || !skip() || !number(d.gAngleCorrection) ||
        !sampleTime() || !stepCount() || !strideShares() || !stepCounts(d.STANCEindex, false)) {
      return false;
    }
    for (std::int64_t k = 1; k <= d.StanceComplete; ++k) {
      if (d.STANCEindex[idx(k)] > d.lastindex) d.lastindex = d.STANCEindex[idx(k)];
    }
    if (d.lastindex < 0 || d.lastindex > cData::kMaxSamples) return fail(Fault::bounds);
    // The swing counts stay as they were; together they must still fit a row.
    for (std::int64_t k = 1; k <= d.StanceComplete; ++k) {
      std::int64_t swing = d.SWINGindex[idx(k)];
      if (swing < 0 || swing > cData::kMaxSamples - d.STANCEindex[idx(k)]) return fail(Fault::bounds);
    }
    if (!skip()) return false;
    for (std::int64_t k = 1; k <= d.StanceComplete; ++k) {
      d.LRmax[idx(k)] = 0;
      d.APmax[idx(k)] = 0;
      d.AXmax[idx(k)] = 0;
    }
    return sampleRows(d.lastindex);
  }

  bool run(int version) {
    switch (version) {
      case 1: return readVersion1();
      case 2: return readVersion2();
      case 3:
      case 4: return readVersion34(version);
      default: return fail(Fault::bounds);
    }
  }
};

bool decodeText(cData& d, std::array<bool, cData::kRows>& include, std::string_view data, int version) {
  TextDecoder decoder{d, include, fileio::LineReader(data)};
  if (decoder.run(version)) return true;
  trialfile::reportRead(decoder.fault);
  return false;
}

// The version on the first line, truncated toward zero; 0 when there is none.
std::int64_t versionOf(std::string_view data) {
  fileio::LineReader lines(data);
  std::string_view first;
  if (!lines.next(first)) return 0;
  double v = 0;
  std::int64_t version = 0;
  if (!fileio::parseNumber(first, v) || trialfile::toWhole(v, version) != Fault::none) return 0;
  return version;
}

}  // namespace

std::int64_t cData::readint(std::istream& stream) {
  std::string line;
  for (int c = stream.get(); c != std::char_traits<char>::eof(); c = stream.get()) {
    if (c == '\n') break;
    if (c == '\r') {
      if (stream.peek() == '\n') stream.get();
      break;
    }
    line.push_back(static_cast<char>(c));
  }
  double v = 0;
  std::int64_t whole = 0;
  if (!fileio::parseNumber(line, v) || trialfile::toWhole(v, whole) != Fault::none) return 0;
  return whole;
}

bool cData::readtext(const std::filesystem::path& f) {
  std::error_code ec;
  if (f.empty() || !std::filesystem::is_regular_file(f, ec)) {
    TrialServices::alert(1, LocalizationStrings::filenotopenstr() + " ,3");
    return false;
  }
  std::string data;
  if (!platform::readRegularFile(f, data, trialfile::kMaxFileBytes)) {
    TrialServices::alert(1, LocalizationStrings::filenotopenstr() + " ,2");
    return false;
  }
  dversion = versionOf(data);
  if (dversion < 1 || dversion > 4) {
    TrialServices::alert(1, LocalizationStrings::filenotopenstr() + " ,1");
    return false;
  }
  // The file is read once; the version's reader decodes the same text.
  return decodeText(*this, includestep, data, static_cast<int>(dversion));
}

namespace {

bool readTextVersion(cData& d, std::array<bool, cData::kRows>& include, const std::filesystem::path& f,
                     int version) {
  std::string data;
  if (f.empty() || !platform::readRegularFile(f, data, trialfile::kMaxFileBytes)) return false;
  return decodeText(d, include, data, version);
}

}  // namespace

bool cData::readdata1(const std::filesystem::path& f) { return readTextVersion(*this, includestep, f, 1); }
bool cData::readdata2(const std::filesystem::path& f) { return readTextVersion(*this, includestep, f, 2); }
bool cData::readdata3(const std::filesystem::path& f) { return readTextVersion(*this, includestep, f, 3); }
bool cData::readdata4(const std::filesystem::path& f) { return readTextVersion(*this, includestep, f, 4); }

// ---------------------------------------------------------------------------
// Writing

namespace {

enum class Layout { v2, v3, v4, device };

struct TextBuilder {
  std::string& out;

  void end() { out += "\r\n"; }
  void line(std::string_view text) {
    out += text;
    end();
  }
  void textLine(const std::string& text, bool device) {
    out += fileio::lineSafe(text, device);
    end();
  }
  void detailLine(const std::string& text, bool device) {
    out += fileio::detailLineSafe(text, device);
    end();
  }
  void wholeLine(std::int64_t v) {
    fileio::appendInt(out, v);
    end();
  }
  // A NaN or an infinity is written as such (the reader keeps it in a data
  // cell and refuses it in a count), never as a zero that looks measured.
  void fixedValue(double v, int decimals, bool sign) {
    if (!fileio::appendNonFinite(out, v, sign)) fileio::appendFixed(out, v, decimals, sign);
  }
  void shortestValue(double v) {
    if (!fileio::appendNonFinite(out, v)) fileio::appendShortest(out, v);
  }
  void fixedLine(double v, int decimals, bool sign) {
    fixedValue(v, decimals, sign);
    end();
  }
  void tabFixed(double v, int decimals, bool sign) {
    out += '\t';
    fixedValue(v, decimals, sign);
  }
  void tabWhole(std::int64_t v) {
    out += '\t';
    fileio::appendInt(out, v);
  }
};

// Builds the lines of a text layout.  Returns the row count, or a fault when
// the step counts do not fit the layout.
Fault buildText(const cData& d, Layout layout, std::string& out, std::int64_t& rows) {
  const std::int64_t n = d.StanceComplete;
  const bool device = layout == Layout::device;
  if (Fault f = trialfile::checkStepCounts(n, d.STANCEindex, d.SWINGindex); f != Fault::none) return f;
  // Versions 3 and 4 write their count lines from the trial window's copy.
  cData::StepIndex shownStance{};
  cData::StepIndex shownSwing{};
  for (std::int64_t k = 1; k <= n; ++k) {
    shownStance[idx(k)] = d.dataIndex[idx(k)][0];
    shownSwing[idx(k)] = d.dataIndex[idx(k)][1];
  }
  const bool fromShown = layout == Layout::v3 || layout == Layout::v4;
  if (fromShown) {
    if (Fault f = trialfile::checkStepCounts(n, shownStance, shownSwing); f != Fault::none) return f;
  }
  rows = trialfile::longestStep(n, d.STANCEindex, d.SWINGindex);
  // The rows' time column of version 2 and the device copy follows the
  // master unit's current rate, as the sensor's own tools expect.
  const double rowTime = (layout == Layout::v2 || device) ? masterValues().sampleTime() : d.sampleTime;

  out.clear();
  out.reserve(static_cast<std::size_t>(600 + rows * (8 + n * 21)));
  TextBuilder b{out};
  if (layout == Layout::v2) {
    b.line("2");
    b.textLine(d.id, false);
    b.shortestValue(d.trialident);
    b.end();
    b.wholeLine(d.ampside);
    b.wholeLine(d.Porientation);
    b.fixedLine(d.sensorHt, 1, false);
    b.fixedLine(d.bodywt, 1, false);
    b.fixedLine(d.lrcorrsaved, 4, true);
    b.fixedLine(d.apcorrsaved, 4, true);
    b.fixedLine(d.axcorrsaved, 4, true);
    b.fixedLine(d.gAngleCorrection, 4, true);
    b.fixedLine(d.sampleTime, trialfile::kSampleTimeDecimals, false);
    b.wholeLine(n);
    b.wholeLine(rows);
  } else {
    b.line(layout == Layout::v4 ? "4" : "3");
    b.textLine(d.trialname, device);
    b.textLine(d.id, device);
    if (device) {
      b.fixedValue(d.trialident, 0, false);
    } else {
      b.shortestValue(d.trialident);
    }
    b.end();
    b.wholeLine(d.amplevel);
    b.wholeLine(d.ampside);
    b.wholeLine(d.Porientation);
    b.fixedLine(d.sensorHt, device ? 1 : 4, false);
    b.fixedLine(d.bodywt, device ? 1 : 4, false);
    b.detailLine(d.FLAGstring, device);
    b.detailLine(d.FOOTstring, device);
    b.detailLine(d.KNEEstring, device);
    b.detailLine(d.SUSPENSIONstring, device);
    b.fixedLine(d.gAngleCorrection, 4, true);
    b.fixedLine(d.sampleTime, trialfile::kSampleTimeDecimals, false);
    if (layout == Layout::v4) {
      b.line(trialfile::includeList(n, d));
    } else {
      b.wholeLine(n);
    }
    b.wholeLine(rows);
  }

  // Standing values; versions 3 and 4 add the pyramid offsets.
  out += (layout == Layout::v2 || device) ? "stand " : "Standing ";
  b.tabFixed(d.LRstanding, 1, true);
  b.tabFixed(d.APstanding, 1, true);
  b.tabFixed(d.AXstanding, 1, true);
  if (!(layout == Layout::v2 || device)) {
    b.tabFixed(d.pyrAPOffset, 1, true);
    b.tabFixed(d.pyrLROffset, 1, true);
  }
  b.end();

  out += "%StrideT ";
  for (std::int64_t j = 0; j <= n; ++j) b.tabFixed(d.IPSILATERALsymmetry[idx(j)], 2, false);
  b.end();
  const cData::StepIndex& stance = fromShown ? shownStance : d.STANCEindex;
  const cData::StepIndex& swing = fromShown ? shownSwing : d.SWINGindex;
  out += "Stance";
  for (std::int64_t k = 1; k <= n; ++k) b.tabWhole(stance[idx(k)]);
  b.end();
  out += "Swing";
  for (std::int64_t k = 1; k <= n; ++k) b.tabWhole(swing[idx(k)]);
  b.end();
  const char* axialTitle = (layout == Layout::v2 || device) ? "\tAX" : "\tAx";
  out += "Time";
  for (std::int64_t k = 1; k <= n; ++k) {
    out += "\tLR";
    fileio::appendInt(out, k);
    out += "\tAP";
    fileio::appendInt(out, k);
    out += axialTitle;
    fileio::appendInt(out, k);
  }
  b.end();

  // Version 2 and the device copy fill a step's columns past its own samples
  // with "0.0"; versions 3 and 4 write what the step's curve holds there.
  const bool fill = layout == Layout::v2 || device;
  for (std::int64_t j = 1; j <= rows; ++j) {
    b.fixedValue(static_cast<double>(j - 1) * rowTime, 2, false);
    for (std::int64_t k = 1; k <= n; ++k) {
      if (fill && j > d.STANCEindex[idx(k)] + d.SWINGindex[idx(k)]) {
        out += "\t0.0\t0.0\t0.0";
      } else {
        b.tabFixed(d.LRstepdata[idx(k)][idx(j)], 1, true);
        b.tabFixed(d.APstepdata[idx(k)][idx(j)], 1, true);
        b.tabFixed(d.AXstepdata[idx(k)][idx(j)], 1, true);
      }
    }
    b.end();
  }
  return Fault::none;
}

bool saveText(cData& d, Layout layout, const std::filesystem::path& f) {
  Globals::trialID += 1;
  if (f.empty()) return false;
  std::string text;
  std::int64_t rows = 0;
  if (Fault fault = buildText(d, layout, text, rows); fault != Fault::none) {
    trialfile::reportSave(fault);
    return false;
  }
  d.lastindex = rows;
  return platform::writeFileAtomically(f, text);
}

}  // namespace

bool cData::SaveText2(const std::filesystem::path& f) { return saveText(*this, Layout::v2, f); }
bool cData::SaveText3(const std::filesystem::path& f) { return saveText(*this, Layout::v3, f); }
bool cData::SaveText4(const std::filesystem::path& f) { return saveText(*this, Layout::v4, f); }

std::string cData::CreateDataString() {
  std::string text;
  std::int64_t rows = 0;
  if (buildText(*this, Layout::device, text, rows) != Fault::none) return {};
  lastindex = rows;
  // The copy is built in memory; the transfer file only mirrors it.  When it
  // cannot be written the caller gets nothing rather than an older trial.
  if (!platform::writeFileAtomically(trialfile::transferFile(), text)) return {};
  return text;
}

}  // namespace pivora
