/*
 * Builds the batch spreadsheet. scanBatchFolder lists a folder's trial files in case-insensitive
 * order. runBatchAnalysis first refuses an output that is one of its inputs. It then opens a
 * SaveFile and writes the header. For each file it reads a fresh cData, computes step statistics
 * and writes one tab-separated row per active step. The output replaces the target only after the
 * last file.
 */
#include "report/batch.h"

#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "app/alerts.h"
#include "app/filetypes.h"
#include "app/localizationstrings_batch.h"
#include "app/uiservices.h"
#include "platform/files.h"
#include "trial/cdata.h"
#include "trial/fileio.h"
#include "trial/trialservices.h"
#include "trial/trialident.h"

namespace pivora::report {

namespace fs = std::filesystem;
namespace LS = LocalizationStrings;

namespace {

constexpr std::string_view kTitle = "Pivora Gait Analysis 1.5 Batch Processed FIles";
constexpr std::string_view kGenerated = "Analysis Generated: ";
// Four identifying columns followed by the seventeen statistics of kStats in the same order; a
// change to either list must be matched in the other.
constexpr std::array<std::string_view, 21> kColumns = {
    "File",    "IDent",    "Date",     "Step",  "StanceT", "CycleT",  "Cadence",
    "APInit",  "APMin",    "APMin%",   "InitAPX%", "AP45", "Min45Slp", "MinPkSlp",
    "MaxAP",   "MaxAP%",   "MaxAP-5",  "MaxAP+5", "LastAP", "ML30",    "ML75"};
// Every line of the spreadsheet, header included, ends in CR LF.
constexpr std::string_view kLineEnd = "\r\n";

// The seventeen statistics of a row, in column order.
constexpr std::array<stepStats::Values stepStats::*, 17> kStats = {
    &stepStats::StanceT,    &stepStats::CycleT,     &stepStats::Cadence,     &stepStats::APInit,
    &stepStats::APMin,      &stepStats::APMinPCT,   &stepStats::InitAPXPCT,  &stepStats::AP45,
    &stepStats::Min45SLP,   &stepStats::MinPKSlp,   &stepStats::APMax,       &stepStats::APMaxPCT,
    &stepStats::APMaxMinus5, &stepStats::APMaxPlus5, &stepStats::LAstAP,     &stepStats::ML30,
    &stepStats::ML75};

// Case-insensitive order of names; names that differ only in case keep a
// fixed order among themselves.
bool nameBefore(const fs::path& a, const fs::path& b) {
  // Only the file name part is compared, never the folders.
  const std::string x = a.filename().string();
  const std::string y = b.filename().string();
  // Only ASCII A–Z is folded; bytes of non-ASCII UTF-8 characters are compared unchanged.
  auto lower = [](unsigned char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char cx = lower(static_cast<unsigned char>(x[i]));
    unsigned char cy = lower(static_cast<unsigned char>(y[i]));
    if (cx != cy) return cx < cy;
  }
  // Equal after folding: the shorter name comes first, and names of equal length fall back to byte
  // order, so "AB.PVB" sorts before "ab.pvb".
  if (x.size() != y.size()) return x.size() < y.size();
  return x < y;
}

// Whether the output is one of the inputs (the same file under another name
// or through a link too).  The output is looked at once, each input once.
bool namesAnInput(const std::vector<fs::path>& files, const fs::path& output) {
#ifdef _WIN32
  std::error_code ec;
  // An output that does not exist yet cannot be an input.
  if (!fs::exists(output, ec)) return false;
  for (const fs::path& f : files) {
    std::error_code e;
    // equivalent reports an error, treated as no match, when the input is missing.
    if (!f.empty() && fs::equivalent(f, output, e)) return true;
  }
#else
  struct ::stat target {};
  // stat follows links, so a link to an input is caught; the same device and inode mean the same
  // file.
  if (::stat(output.c_str(), &target) != 0) return false;
  for (const fs::path& f : files) {
    struct ::stat input {};
    if (!f.empty() && ::stat(f.c_str(), &input) == 0 && input.st_dev == target.st_dev && input.st_ino == target.st_ino)
      return true;
  }
#endif
  return false;
}

// The rows of one trial's included steps.
void appendRows(std::string& out, const cData& trial, const std::string& name) {
  // A trial without computed statistics writes no rows.
  if (!trial.stats) return;
  const stepStats& st = *trial.stats;
  std::string ident;
  appendBatchNumber(ident, trial.trialident);
  const std::string date = trialident::abbreviatedDate(trial.trialident);
  // Steps are numbered from 1, capped at kMaxSteps; a StanceComplete of 0 or less writes nothing.
  const std::int64_t steps = std::min<std::int64_t>(trial.StanceComplete, cData::kMaxSteps);
  for (std::int64_t j = 1; j <= steps; ++j) {
    // Steps excluded from the trial give no row.
    if (!trial.StepActive(j)) continue;
    out += name;
    out += '\t';
    out += ident;
    out += '\t';
    out += date;
    out += '\t';
    fileio::appendInt(out, j);
    for (auto column : kStats) {
      out += '\t';
      // The step number j indexes each statistic array directly.
      appendBatchNumber(out, (st.*column)[static_cast<std::size_t>(j)]);
    }
    out += kLineEnd;
  }
}

}  // namespace

BatchFolder scanBatchFolder(const fs::path& folder) {
  BatchFolder result;
  std::error_code ec;
  // A folder that cannot be opened gives 0 entries and no files.
  fs::directory_iterator it(folder, ec);
  if (ec) return result;
  // The error-code form of increment keeps a failing step from throwing; the loop checks ec
  // instead.
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    ++result.entries;
    const fs::path& p = it->path();
    // The entry is counted before the name test, so entries includes subfolders and every other
    // file.
    if (!PivoraFiles::isBinaryTrialFile(p.filename().string())) continue;
    // The entry knows its type from the listing unless it is a link.
    std::error_code e;
    // A type query that fails counts as not a regular file, and the entry is skipped.
    if (it->is_regular_file(e)) result.files.push_back(p);
  }
  // A listing error partway through discards everything, count included, rather than returning a
  // partial list.
  if (ec) return BatchFolder{};
  std::sort(result.files.begin(), result.files.end(), nameBefore);
  return result;
}

void appendBatchNumber(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "NAN";
  } else if (std::isinf(value)) {
    out += value > 0 ? "INF" : "-INF";
  } else {
    fileio::appendShortest(out, value);
  }
}

std::string longLocalDate(std::time_t moment) {
  // Only the date part is kept, in local time, in the long form of the default QLocale.
  const QDate date = QDateTime::fromSecsSinceEpoch(static_cast<qint64>(moment), Qt::LocalTime).date();
  return QLocale().toString(date, QLocale::LongFormat).toStdString();
}

std::string batchHeaderLines(std::time_t generated) {
  std::string out;
  out += kTitle;
  out += kLineEnd;
  out += kGenerated;
  out += longLocalDate(generated);
  out += kLineEnd;
  for (std::size_t i = 0; i < kColumns.size(); ++i) {
    if (i > 0) out += '\t';
    out += kColumns[i];
  }
  out += kLineEnd;
  return out;
}

BatchOutcome runBatchAnalysis(const std::vector<fs::path>& files, const fs::path& output, std::time_t generated,
                              const BatchProgress& progress) {
  // Checked before anything is made, so an output that names an input is left untouched.
  if (namesAnInput(files, output)) {
    ui().messageBox(LS::BatchOutputIsInputStr());
    return BatchOutcome::outputIsInput;
  }
  // Written beside the output and put in its place only when complete.
  platform::SaveFile sheet(output);
  // The header goes out before any trial is read, so an output that cannot be made stops the run
  // before any reading.
  if (!sheet.open() || !sheet.write(batchHeaderLines(generated))) {
    ui().messageBox(saveFailureText(LS::BatchCreateErrorStr(), output));
    return BatchOutcome::outputFailed;
  }
  // Empty paths are left out of the total, so `done` reaches `total` on the last file.
  const auto total = static_cast<std::size_t>(
      std::count_if(files.begin(), files.end(), [](const fs::path& f) { return !f.empty(); }));
  std::string rows;
  std::size_t done = 0;
  for (const fs::path& f : files) {
    if (f.empty()) continue;
    const std::string name = f.filename().string();
    // A fresh trial for every file: nothing of one file reaches the next.
    auto trial = std::make_unique<cData>();
    rows.clear();
    bool read = false;
    {
      // The reader's own message would be a second box for the same file.
      const TrialServices::HeldReports held;
      read = trial->readBinary(f);
    }
    if (read) {
      trial->CalcStepStats();
      appendRows(rows, *trial, fileio::lineSafe(name));
    } else {
      Globals::alert(4, LS::BatchUnreadableStr() + name + LS::BatchUnreadableEndStr());
    }
    // An unreadable file writes an empty string here, and a write failure still ends the run.
    if (!sheet.write(rows)) {
      ui().messageBox(LS::BatchCreateErrorStr());
      return BatchOutcome::outputFailed;
    }
    ++done;
    // Progress advances after unreadable files too.
    if (progress) progress(done, total);
  }
  // commit finishes and renames. On each early return, the SaveFile's destructor removes the
  // temporary file and the target stays as it was.
  if (!sheet.commit()) {
    ui().messageBox(saveFailureText(LS::BatchCreateErrorStr(), output));
    return BatchOutcome::outputFailed;
  }
  // The completion alert comes only after the spreadsheet is in place.
  Globals::alert(4, LS::BatchCompleteStr());
  return BatchOutcome::written;
}

bool writeBatchAnalysis(const fs::path& folder, const fs::path& output, std::time_t generated,
                        const BatchProgress& progress) {
  // A folder that cannot be listed gives an empty list, so a spreadsheet holding only the header
  // is written.
  return runBatchAnalysis(scanBatchFolder(folder).files, output, generated, progress) == BatchOutcome::written;
}

}  // namespace pivora::report
