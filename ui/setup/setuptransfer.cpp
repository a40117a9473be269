/*
 * Moves a trial's setup values into the form's text fields and back. `fill` builds the form from a
 * `cData`, using `numbersOf` and `showNumbers` for the unit-converted numbers. `save` writes the
 * form back through `readNumbers`. That step needs the form as it was filled, the numbers and the
 * units it was filled in, because only fields whose text changed are parsed again.
 */
#include "ui/setup/setuptransfer.h"

#include <algorithm>

#include "app/helpers.h"
#include "device/portlist.h"
#include "trial/cdata.h"

namespace pivora::setuptransfer {

namespace {
// Centimetres per inch, for the height and offset fields.
constexpr double kInch = 2.54;
// Pounds per kilogram, so a typed "100" lb is stored as 100 / 2.2 ≈ 45.45 kg.
constexpr double kPound = 2.2;
}  // namespace

bool metric(std::int64_t units) { return units == 1; }

double readNumber(const std::string& text) {
  std::string s = text;
  // A decimal comma becomes a point before parsing, so "82,5" reads as 82.5.
  std::replace(s.begin(), s.end(), ',', '.');
  return Globals::val(s);
}

SetupNumbers numbersOf(const cData& d) {
  return {d.bodywt, d.sensorHt, d.pyrAPOffset, d.pyrLROffset, d.gAngleCorrection};
}

void showNumbers(SetupForm& f, const SetupNumbers& n, std::int64_t units) {
  const bool m = metric(units);
  const double length = m ? 1.0 : kInch;
  f.height = Globals::formatNumber(n.sensorHt / length, "0.0");
  f.apOffset = Globals::formatNumber(n.apOffset / length, "0.0");
  f.lrOffset = Globals::formatNumber(n.lrOffset / length, "0.0");
  // Weight is shown whole; 45 kg appears as "99" in pounds (2.2 × 45).
  f.weight = Globals::formatNumber(m ? n.bodywt : kPound * n.bodywt, "0");
  f.weightUnits = m ? "kg" : "lb";
  f.lengthUnits = m ? "cm" : "in";
}

SetupForm fill(const cData& d, std::int64_t units) {
  SetupForm f;
  f.id = d.id;
  f.level = d.amplevel;
  f.side = d.ampside;
  // Any nonzero orientation code counts as pointing down.
  f.pointsDown = d.Porientation != 0;
  f.angle = Globals::formatNumber(d.gAngleCorrection, "+0.0") + "\u00B0";
  showNumbers(f, numbersOf(d), units);
  prosthesisrecord::decode(prosthesisrecord::of(d), f.details);
  return f;
}

SetupNumbers readNumbers(const SetupForm& shown, const SetupForm& filled, const SetupNumbers& was,
                         std::int64_t units) {
  const bool m = metric(units);
  SetupNumbers n = was;
  if (shown.weight != filled.weight) n.bodywt = m ? readNumber(shown.weight) : readNumber(shown.weight) / kPound;
  // An edited "4.0" in inches is stored as 10.16 cm; unchanged text leaves the stored value
  // untouched.
  const auto length = [m](const std::string& now, const std::string& before, double& value) {
    if (now != before) value = m ? readNumber(now) : readNumber(now) * kInch;
  };
  length(shown.height, filled.height, n.sensorHt);
  length(shown.apOffset, filled.apOffset, n.apOffset);
  length(shown.lrOffset, filled.lrOffset, n.lrOffset);
  if (shown.angle != filled.angle) n.angle = readNumber(shown.angle);
  return n;
}

void save(const SetupForm& shown, const SetupForm& filled, const SetupNumbers& filledNumbers,
          std::int64_t filledUnits, cData& d) {
  // The identifier is always taken from the shown text, edited or not.
  d.id = portlist::cleanUserText(shown.id);
  const SetupNumbers n = readNumbers(shown, filled, filledNumbers, filledUnits);
  d.bodywt = n.bodywt;
  d.sensorHt = n.sensorHt;
  d.pyrAPOffset = n.apOffset;
  d.pyrLROffset = n.lrOffset;
  d.amplevel = shown.level;
  d.Porientation = shown.pointsDown ? 1 : 0;
  d.ampside = shown.side;
  d.gAngleCorrection = n.angle;
  // The record's notes lose their TAB, CR, LF and byte 31 as they enter it.
  prosthesisrecord::store(prosthesisrecord::encode(shown.details), d);
}

}  // namespace pivora::setuptransfer
