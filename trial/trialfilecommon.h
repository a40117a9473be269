#pragma once
// What the binary and text trial file routines share: the failure texts they
// report, the limits a trial file must respect to fit the trial data object,
// and the checks that turn stored numbers into safe counts.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <array>

#include "trial/cdata.h"

namespace pivora::trialfile {

enum class Fault { none, notDefined, bounds, mismatch };

// No trial file comes near this size (the largest holds some 60 KB of samples
// and a few texts); anything larger is not read at all.
constexpr std::size_t kMaxFileBytes = 16u << 20;

// Alerts (type 2) the routine's words for the fault, with "Error" in front
// of the missing-object text only.
void reportRead(Fault fault);
void reportSave(Fault fault);

// The name of a file without its extension, as trials are named after their file.
std::string nameWithoutExtension(const std::filesystem::path& file);

// The transfer file "pivoraxfer.tmp" in the user's preferences folder, which
// is made when it is missing (a new account may have none yet).
std::filesystem::path transferFile();

// A stored whole number (a count or an enumeration) truncated toward zero.
// Not finite, or beyond the 64-bit range: mismatch.
inline Fault toWhole(double stored, std::int64_t& value) {
  if (!std::isfinite(stored)) return Fault::mismatch;
  double t = std::trunc(stored);
  if (t < -9.2e18 || t > 9.2e18) return Fault::mismatch;
  value = static_cast<std::int64_t>(t);
  return Fault::none;
}

// A count that indexes the trial's arrays: whole, 0 to limit.
// Not finite: mismatch; below 0 or above limit: out of bounds.
inline Fault toCount(double stored, std::int64_t limit, std::int64_t& value) {
  if (!std::isfinite(stored)) return Fault::mismatch;
  double t = std::trunc(stored);
  if (t < 0 || t > static_cast<double>(limit)) return Fault::bounds;
  value = static_cast<std::int64_t>(t);
  return Fault::none;
}

// The text layouts write the seconds per sample with this many decimals
// (older readers expect that line as it is), which turns 1/150 s into 0.007.
constexpr int kSampleTimeDecimals = 3;

// The seconds per sample of a text layout's line as read: a value that is
// exactly what the writer gives for one of the unit's rates is that rate's
// 1 / rate, so stance and cycle times survive the round trip.  Any other
// value is kept as it was read.
double sampleTimeFromText(double read);

// The step counts a writer is about to store must describe a trial that its
// reader can take back: at most six steps, and no step holding more samples
// (stance plus swing) than a step row has columns.
Fault checkStepCounts(std::int64_t steps, const cData::StepIndex& stance, const cData::StepIndex& swing);

// The largest stance + swing over steps 1..steps (0 without steps); assumes
// checkStepCounts passed.
std::int64_t longestStep(std::int64_t steps, const cData::StepIndex& stance, const cData::StepIndex& swing);

// The step include list: the step count in digits, then for each step "," and
// "1" when it is included, "0" when not ("4,1,0,1,1"; "0" without steps).
std::string includeList(std::int64_t steps, const cData& data);

// Reads a step include list: field 1 the step count, every further field the
// flag of the next step (1 included, any other number excluded).  Steps without a
// field keep their flag.  A count below 0 or above six, or more than six flags,
// is out of bounds; a count or flag that is not finite is a mismatch; nothing
// is then written past the flags.
Fault parseIncludeList(std::string_view list, std::int64_t& steps, std::array<bool, cData::kRows>& flags);

}  // namespace pivora::trialfile
