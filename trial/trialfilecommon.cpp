/*
 * Gives the binary and text trial routines their shared pieces: the alert for a read or save
 * fault, the snap of a read seconds-per-sample back to an exact rate, the transfer file's path,
 * and the step checks. Step arrays are indexed from 1 to the step count when they are checked,
 * measured, written as an include list and read back, so index 0 is never touched.
 * parseIncludeList reads the form that includeList writes.
 */
#include "trial/trialfilecommon.h"

#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "platform/files.h"
#include "platform/knownfolders.h"
#include "trial/devicevalues.h"
#include "trial/fileio.h"
#include "trial/trialservices.h"

namespace pivora::trialfile {

namespace {

void report(Fault fault, const char* notDefined, const char* bounds, const char* mismatch) {
  const char* words = nullptr;
  switch (fault) {
    case Fault::none: return;
    case Fault::notDefined: words = notDefined; break;
    case Fault::bounds: words = bounds; break;
    case Fault::mismatch: words = mismatch; break;
  }
  // Only the missing-object report carries the "Error" word; the other two
  // texts stand alone.
  TrialServices::alert(2, fault == Fault::notDefined ? LocalizationStrings::errStr1() + words : std::string(words));
}

}  // namespace

void reportRead(Fault fault) {
  report(fault, ": Object not defined in read data.", "Object out of bounds in read data.",
         "Data type mismatch in read data.");
}

void reportSave(Fault fault) {
  report(fault, ": Object not defined in save data.", "Object out of bounds in save data.",
         "Data type mismatch in save data.");
}

double sampleTimeFromText(double read) {
  for (double rate : kSamplesPerSecond) {
    const double exact = 1.0 / rate;
    double written = 0;
    // A read value is matched against the text the writer would give for each rate. With a rate of
    // 150, 1/150 is written as 0.007, so a read 0.007 returns 1/150 itself. When two rates print
    // alike, the first one in kSamplesPerSecond wins.
    if (fileio::parseNumber(fileio::fixed(exact, kSampleTimeDecimals), written) && written == read) return exact;
  }
  return read;
}

std::string nameWithoutExtension(const std::filesystem::path& file) {
  return Globals::removeextension(file.filename().string());
}

std::filesystem::path transferFile() {
  // Every use writes the file: its folder is made when a new account has none.
  const std::string folder = platform::preferencesFolder();
  platform::makeFolder(folder);
  // The folder text goes in as UTF-8 bytes, so the path does not depend on the narrow locale's
  // encoding.
  return std::filesystem::path(std::u8string(folder.begin(), folder.end())) / "pivoraxfer.tmp";
}

Fault checkStepCounts(std::int64_t steps, const cData::StepIndex& stance, const cData::StepIndex& swing) {
  if (steps < 0 || steps > cData::kMaxSteps) return Fault::bounds;
  for (std::int64_t k = 1; k <= steps; ++k) {
    std::int64_t st = stance[static_cast<std::size_t>(k)];
    std::int64_t sw = swing[static_cast<std::size_t>(k)];
    // The separate limits are tested first, so by short-circuit the sum is only formed from two
    // values within 0..kMaxSamples and cannot overflow.
    if (st < 0 || sw < 0 || st > cData::kMaxSamples || sw > cData::kMaxSamples ||
        st + sw > cData::kMaxSamples) {
      return Fault::bounds;
    }
  }
  return Fault::none;
}

std::int64_t longestStep(std::int64_t steps, const cData::StepIndex& stance, const cData::StepIndex& swing) {
  std::int64_t longest = 0;
  for (std::int64_t k = 1; k <= steps; ++k) {
    std::int64_t total = stance[static_cast<std::size_t>(k)] + swing[static_cast<std::size_t>(k)];
    if (total > longest) longest = total;
  }
  return longest;
}

std::string includeList(std::int64_t steps, const cData& data) {
  std::string list;
  fileio::appendInt(list, steps);
  // For example, three steps with the second one excluded give "3,1,0,1".
  for (std::int64_t k = 1; k <= steps; ++k) list += data.StepActive(k) ? ",1" : ",0";
  return list;
}

Fault parseIncludeList(std::string_view list, std::int64_t& steps, std::array<bool, cData::kRows>& flags) {
  std::size_t start = 0;
  std::int64_t fieldNo = 0;
  for (;;) {
    std::size_t comma = list.find(',', start);
    std::string_view text =
        list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    double number = 0;
    if (!fileio::parseNumber(text, number)) return Fault::mismatch;
    if (fieldNo == 0) {
      // The count is stored at once, so a later bad flag still leaves `steps` changed.
      if (Fault f = toCount(number, cData::kMaxSteps, steps); f != Fault::none) return f;
    } else {
      if (fieldNo > cData::kMaxSteps) return Fault::bounds;
      // A flag that is no number at all cannot be taken for "excluded".
      if (!std::isfinite(number)) return Fault::mismatch;
      // Flags are cut toward zero: 1.9 counts as included, while 2 and 0.5 count as excluded.
      // Flags beyond the read count are still stored, up to kMaxSteps of them.
      flags[static_cast<std::size_t>(fieldNo)] = std::trunc(number) == 1;
    }
    ++fieldNo;
    if (comma == std::string_view::npos) return Fault::none;
    start = comma + 1;
  }
}

}  // namespace pivora::trialfile
