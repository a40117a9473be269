#include "ui/trial/window/trialdocument.h"

#include <cmath>

#include "app/globals.h"
#include "app/helpers.h"
#include "trial/cdata.h"
#include "trial/fileio.h"

namespace pivora {

namespace {

constexpr double kInch = 2.54;
constexpr double kPound = 2.2;

bool known(std::int64_t units) { return units == Globals::metric || units == Globals::us; }

// Centimetres per unit of length shown.
double lengthFactor(std::int64_t units) { return units == Globals::metric ? 1.0 : kInch; }

// A value for a field: nothing for one that is not a number.
std::string shown(double value, const std::string& text) { return std::isfinite(value) ? text : std::string(); }

std::string lengthText(double centimetres, std::int64_t units, bool signedValue) {
  const bool metric = units == Globals::metric;
  const char* pattern = signedValue ? (metric ? "-0" : "-0.0") : (metric ? "0" : "0.0");
  return shown(centimetres, Globals::formatNumber(centimetres / lengthFactor(units), pattern));
}

// A popup's row for a stored code; a code without a row shows none.
std::int64_t rowOf(std::int64_t code, std::int64_t rows) { return code >= 0 && code < rows ? code : -1; }

// The number fields filled from the trial in `units`.
void fillNumbers(SetupPageValues& v, const cData& t, std::int64_t units) {
  v.units = units;
  if (!known(units)) return;
  v.height = lengthText(t.sensorHt, units, false);
  v.apOffset = lengthText(t.pyrAPOffset, units, true);
  v.lrOffset = lengthText(t.pyrLROffset, units, true);
  v.weight = shown(t.bodywt, Globals::formatNumber(units == Globals::metric ? t.bodywt : kPound * t.bodywt, "0"));
}

std::string SetupPageValues::* const kLengths[] = {&SetupPageValues::height, &SetupPageValues::apOffset,
                                                    &SetupPageValues::lrOffset};

}  // namespace

std::string lengthUnitLabel(std::int64_t units) { return units == Globals::metric ? "cm" : "in"; }
std::string weightUnitLabel(std::int64_t units) { return units == Globals::metric ? "kg" : "lb."; }

TrialDocument::TrialDocument() : trial_(std::make_shared<cData>()) {}

const SetupPageValues& TrialDocument::fillPage(std::int64_t units, const SetupPageValues& current) {
  const cData& t = *trial_;
  SetupPageValues v = current;
  if (!t.id.empty()) v.id = t.id;
  v.level = rowOf(t.amplevel, 2);
  v.side = rowOf(t.ampside, 2);
  v.pointsDown = t.Porientation != Globals::up;
  v.angle = shown(t.gAngleCorrection, Globals::formatNumber(t.gAngleCorrection, "+0.0") + "\u00B0");
  fillNumbers(v, t, units);
  ProsthesisForm form = v.details;
  form.include = prosthesisrecord::decode(prosthesisrecord::of(t), form);
  if (form.include) {
    form.foot = rowOf(form.foot, 4);
    form.knee = rowOf(form.knee, 6);
    form.suspension = rowOf(form.suspension, 6);
    form.function = rowOf(form.function, 4);
  }
  v.details = form;
  page_ = filled_ = v;
  converted_ = {};
  atFill_ = {t.id, t.amplevel, t.ampside};
  return page_;
}

void TrialDocument::pageChanged(const SetupPageValues& shown) {
  cData& t = *trial_;
  const std::int64_t units = page_.units;
  page_ = shown;
  page_.units = units;
  // An edit the user undoes gives the trial back what it held.
  t.id = shown.id != filled_.id ? fileio::lineSafe(shown.id) : atFill_.id;
  t.amplevel = shown.level >= 0 && shown.level != filled_.level ? shown.level : atFill_.level;
  t.ampside = shown.side >= 0 && shown.side != filled_.side ? shown.side : atFill_.side;
}

const SetupPageValues& TrialDocument::showInUnits(std::int64_t units) {
  if (units == page_.units) return page_;
  const std::int64_t before = page_.units;
  SetupPageValues refill = filled_;
  fillNumbers(refill, *trial_, units);
  for (std::size_t i = 0; i < std::size(kLengths); ++i) {
    std::string& text = page_.*kLengths[i];
    const bool typed = text != filled_.*kLengths[i] || (converted_[i] && converted_[i]->text == text);
    if (typed && known(before) && known(units)) {
      const double value = converted_[i] && converted_[i]->text == text
                               ? converted_[i]->value
                               : Globals::val(text) * lengthFactor(before);
      text = lengthText(value, units, i != 0);
      converted_[i] = Converted{text, value};
    } else {
      text = refill.*kLengths[i];
      converted_[i].reset();
    }
  }
  page_.weight = refill.weight;
  page_.units = units;
  // What was filled, as it reads in the new units.
  filled_.height = refill.height;
  filled_.apOffset = refill.apOffset;
  filled_.lrOffset = refill.lrOffset;
  filled_.weight = refill.weight;
  filled_.units = units;
  return page_;
}

void TrialDocument::takeInPage() {
  cData& t = *trial_;
  if (page_.id != filled_.id) t.id = fileio::lineSafe(page_.id);
  // Only fields the user changed are read back: a value shown rounded is not
  // a new value.
  if (known(page_.units)) {
    const double factor = lengthFactor(page_.units);
    double* const targets[] = {&t.sensorHt, &t.pyrAPOffset, &t.pyrLROffset};
    for (std::size_t i = 0; i < std::size(kLengths); ++i) {
      const std::string& text = page_.*kLengths[i];
      double value = 0;
      if (converted_[i] && converted_[i]->text == text)
        value = converted_[i]->value;
      else if (text != filled_.*kLengths[i])
        value = Globals::val(text) * factor;
      else
        continue;
      // A height of nothing is no height.
      if (i == 0 && !(value > 0)) continue;
      *targets[i] = value;
    }
  }
  if (page_.level >= 0) t.amplevel = page_.level;
  if (page_.side >= 0) t.ampside = page_.side;
  if (page_.pointsDown != filled_.pointsDown) t.Porientation = page_.pointsDown ? Globals::down : Globals::up;
  // The record is rebuilt only when the page shows something else than the
  // trial holds; a stored code without a popup row is kept.
  ProsthesisForm stored;
  prosthesisrecord::decode(prosthesisrecord::of(t), stored);
  ProsthesisForm shownForm = page_.details;
  if (shownForm.include) {
    if (shownForm.foot < 0) shownForm.foot = stored.foot;
    if (shownForm.knee < 0) shownForm.knee = stored.knee;
    if (shownForm.suspension < 0) shownForm.suspension = stored.suspension;
    if (shownForm.function < 0) shownForm.function = stored.function;
  }
  const bool same = shownForm.include == stored.include &&
                    (!shownForm.include || prosthesisrecord::encode(shownForm) == prosthesisrecord::encode(stored));
  if (!same) prosthesisrecord::store(prosthesisrecord::encode(shownForm), t);
  if (pagePending()) changed_ = true;
  filled_ = page_;
  converted_ = {};
  atFill_ = {t.id, t.amplevel, t.ampside};
}

bool TrialDocument::changedSinceWritten() const {
  const cData& t = *trial_;
  const bool neverWritten = t.myFile.empty() && (t.trialident != 0 || t.StanceComplete > 0);
  return changed_ || pagePending() || neverWritten;
}

}  // namespace pivora
