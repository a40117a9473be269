/*
 * Keeps a setup form's text in step with a trial's stored values. fill copies a cData into page_
 * (what the form shows) and filled_ (what it was filled with), and snapshots the stored values in
 * stored_. edited and filledAs update page_, showInUnits converts the number texts, and takeIn
 * writes back only what differs from filled_, then takes a new snapshot. A number field is read
 * only when its text differs from filled_ or matches a text that converted_ produced, so untouched
 * values never pass through their display rounding. page_.units comes from fill or showInUnits;
 * edited and filledAs keep it.
 */
#include "trial/setupform.h"

#include <charconv>
#include <cmath>
#include <iterator>

#include "app/globals.h"
#include "app/helpers.h"
#include "trial/cdata.h"
#include "trial/fileio.h"

namespace pivora {

namespace {

// Centimetres per inch and pounds per kilogram, used by both toStored and numberText.
constexpr double kInch = 2.54;
constexpr double kPound = 2.2;

using Values = SetupFormValues;
using Field = SetupFormModel::Field;

// Any other units value is unknown: fields with units are then neither refilled nor read.
bool known(std::int64_t units) { return units == Globals::metric || units == Globals::us; }
bool metric(std::int64_t units) { return units == Globals::metric; }

// The number fields in the order of SetupFormModel::Field.
struct NumberField {
  // Member pointers let each loop reach a field's form text and its cData value by index.
  std::string Values::* text;
  double cData::* stored;
};
constexpr NumberField kNumbers[] = {
    {&Values::weight, &cData::bodywt},      {&Values::angle, &cData::gAngleCorrection},
    {&Values::height, &cData::sensorHt},    {&Values::apOffset, &cData::pyrAPOffset},
    {&Values::lrOffset, &cData::pyrLROffset},
};
constexpr std::size_t kWeight = 0, kAngle = 1, kHeight = 2;

bool hasUnits(std::size_t field) { return field != kAngle; }

// The stored value (kilograms, degrees, centimetres) of a number typed in `units`.
double toStored(std::size_t field, double typed, std::int64_t units) {
  // A US weight of 176 lb is stored as 176 / 2.2 = 80 kg; a US height of 10 in is stored as 25.4
  // cm.
  if (field == kAngle || metric(units)) return typed;
  return field == kWeight ? typed / kPound : typed * kInch;
}

// A popup's row for a stored code; a code without a row shows none.
std::int64_t rowOf(std::int64_t code, std::int64_t rows) { return code >= 0 && code < rows ? code : -1; }

// NaN compares unequal to itself, so without this a stored NaN would always count as a change.
bool sameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

std::string lengthUnitLabel(std::int64_t units) { return metric(units) ? "cm" : "in"; }
std::string weightUnitLabel(std::int64_t units, const char* usPound) { return metric(units) ? "kg" : usPound; }

namespace setupform {

// For example " -1,5° " reads as -1.5, while "1.5 kg" and "1e3" are refused, because anything left
// after the number, a degree sign and blanks fails the text.
std::optional<double> readNumber(std::string_view text) {
  std::size_t i = 0;
  const auto blanks = [&] {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  };
  blanks();
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string number;
  bool digits = false, mark = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      number += c;
      digits = true;
    } else if ((c == '.' || c == ',') && !mark) {
      number += '.';
      mark = true;
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  blanks();
  if (text.substr(i, 2) == "\u00B0") i += 2;
  blanks();
  if (i != text.size()) return std::nullopt;
  if (number.front() == '.') number.insert(number.begin(), '0');
  double value = 0;
  const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
  // Too many digits give an out-of-range error or an infinity, and either refuses the text.
  if (result.ec != std::errc() || !std::isfinite(value)) return std::nullopt;
  if (value == 0) return 0.0;  // never a negative zero
  return negative ? -value : value;
}

std::string cleanText(std::string_view text) { return fileio::lineSafe(text); }

}  // namespace setupform

const SetupFormModel::Style SetupFormModel::setupWindow{"0.0", "0.0", "0.0", "0.0", true, false, "lb"};
const SetupFormModel::Style SetupFormModel::trialPage{"0", "-0", "0.0", "-0.0", false, true, "lb."};

SetupFormModel::SetupFormModel(const Style& style) : style_(style) {}

// A NaN or an infinite value shows as an empty field. Any units other than metric take the inch
// and pound path, so a stored 25.4 cm is formatted as 10 before the style's pattern applies.
std::string SetupFormModel::numberText(std::size_t field, double stored, std::int64_t units) const {
  if (!std::isfinite(stored)) return {};
  if (field == kAngle) return Globals::formatNumber(stored, "+0.0") + "\u00B0";
  if (field == kWeight) return Globals::formatNumber(metric(units) ? stored : kPound * stored, "0");
  const bool offset = field != kHeight;
  const char* pattern = metric(units) ? (offset ? style_.metricOffset : style_.metricHeight)
                                      : (offset ? style_.usOffset : style_.usHeight);
  return Globals::formatNumber(metric(units) ? stored : stored / kInch, pattern);
}

SetupFormModel::Stored SetupFormModel::storedOf(const cData& t) {
  Stored s{{}, t.id, prosthesisrecord::of(t), t.amplevel, t.ampside, t.Porientation};
  for (std::size_t i = 0; i < std::size(kNumbers); ++i) s.numbers[i] = t.*kNumbers[i].stored;
  return s;
}

bool SetupFormModel::same(const Stored& a, const Stored& b) {
  for (std::size_t i = 0; i < a.numbers.size(); ++i)
    if (!sameNumber(a.numbers[i], b.numbers[i])) return false;
  return a.id == b.id && a.level == b.level && a.side == b.side && a.orientation == b.orientation &&
         a.record == b.record;
}

const SetupFormValues& SetupFormModel::fill(const cData& t, std::int64_t units, const SetupFormValues& current) {
  Values v = current;
  // With emptyIdKeepsField, a trial without an id leaves the id the form already showed.
  if (!t.id.empty() || !style_.emptyIdKeepsField) v.id = t.id;
  v.level = rowOf(t.amplevel, 2);
  v.side = rowOf(t.ampside, 2);
  // Any orientation other than up counts as pointing down.
  v.pointsDown = t.Porientation != Globals::up;
  v.angle = numberText(kAngle, t.gAngleCorrection, units);
  v.units = units;
  // With unknown units the weight, height and offset texts stay as in current.
  if (known(units)) {
    for (std::size_t i = 0; i < std::size(kNumbers); ++i)
      if (hasUnits(i)) v.*kNumbers[i].text = numberText(i, t.*kNumbers[i].stored, units);
  }
  // Starting from the details already shown means an excluded record keeps its popups and notes,
  // since decode then changes only include.
  ProsthesisForm form = v.details;
  form.include = prosthesisrecord::decode(prosthesisrecord::of(t), form);
  if (form.include) {
    // A code outside a popup's rows becomes -1, which takeIn later replaces by the stored code.
    form.foot = rowOf(form.foot, 4);
    form.knee = rowOf(form.knee, 6);
    form.suspension = rowOf(form.suspension, 6);
    form.function = rowOf(form.function, 4);
  }
  v.details = form;
  // page_ and filled_ start equal, so nothing reads as edited until the user changes a field.
  page_ = filled_ = v;
  converted_ = {};
  stored_ = storedOf(t);
  return page_;
}

void SetupFormModel::filledAs(const SetupFormValues& shown) {
  // The units stay the model's, whatever shown carries.
  const std::int64_t units = page_.units;
  page_ = filled_ = shown;
  page_.units = filled_.units = units;
}

const std::string& SetupFormModel::refillNumber(const cData& t, Field field) {
  const auto i = static_cast<std::size_t>(field);
  // The snapshot, the shown text and the filled text all take the new value, so the field does not
  // read as typed.
  stored_.numbers[i] = t.*kNumbers[i].stored;
  std::string text = numberText(i, stored_.numbers[i], page_.units);
  // A measured angle shows as the dialog gives it, without the degree sign.
  if (i == kAngle && std::isfinite(stored_.numbers[i])) text = Globals::formatNumber(stored_.numbers[i], "+0.0");
  // With unknown units a field with units keeps its current text rather than a number in the wrong
  // units.
  if (hasUnits(i) && !known(page_.units)) text = page_.*kNumbers[i].text;
  page_.*kNumbers[i].text = filled_.*kNumbers[i].text = text;
  converted_[i].reset();
  return page_.*kNumbers[i].text;
}

void SetupFormModel::reset(const SetupFormValues& values) {
  page_ = filled_ = values;
  converted_ = {};
}

void SetupFormModel::edited(const SetupFormValues& shown) {
  const std::int64_t units = page_.units;
  page_ = shown;
  page_.units = units;
  // Shown only: no edit of the user's can reach them.
  if (!style_.weightAndAngleTyped) {
    page_.weight = filled_.weight;
    page_.angle = filled_.angle;
  }
}

std::string SetupFormModel::trialIdentifier() const {
  // The stored id is kept byte for byte unless the text was changed, even if it holds characters
  // cleanText would blank.
  return page_.id != filled_.id ? setupform::cleanText(page_.id) : stored_.id;
}

std::int64_t SetupFormModel::trialLevel() const {
  // A popup without a row (-1), or one left as filled, gives the stored level.
  return page_.level >= 0 && page_.level != filled_.level ? page_.level : stored_.level;
}

std::int64_t SetupFormModel::trialSide() const {
  return page_.side >= 0 && page_.side != filled_.side ? page_.side : stored_.side;
}

SetupFormModel::Reading SetupFormModel::reading(std::size_t i) const {
  if (hasUnits(i) && !known(page_.units)) return {};
  if ((i == kWeight || i == kAngle) && !style_.weightAndAngleTyped) return {};
  const std::string& text = page_.*kNumbers[i].text;
  // A text showInUnits produced reads as the value it converted: a stored 70.3 kg shown as 155 lb
  // reads back as 70.3, not about 70.45 from 155 / 2.2.
  if (converted_[i] && converted_[i]->text == text) return {Reading::typed, converted_[i]->value};
  // An unchanged text is no reading, so takeIn leaves the stored value alone.
  if (text == filled_.*kNumbers[i].text) return {};
  const std::optional<double> typed = setupform::readNumber(text);
  if (!typed) return {Reading::refused};
  const double value = toStored(i, *typed, page_.units);
  // A weight or height a recording replaces by its own (the live data's
  // reset), a height of nothing among them, is refused where it is typed:
  // the form never shows a value other than the one the trial ends with.
  if (i == kWeight && value < cData::kLeastBodyWeight) return {Reading::refused};
  if (i == kHeight && value < cData::kLeastSensorHeight) return {Reading::refused};
  return {Reading::typed, value};
}

std::vector<SetupFormModel::Field> SetupFormModel::unreadable() const {
  std::vector<Field> out;
  for (std::size_t i = 0; i < std::size(kNumbers); ++i)
    if (reading(i).kind == Reading::refused) out.push_back(static_cast<Field>(i));
  return out;
}

// Each refused field goes back to its filled text, so the form again shows a readable value while
// the caller reports the returned fields.
std::vector<SetupFormModel::Field> SetupFormModel::refuseUnreadable() {
  const std::vector<Field> refused = unreadable();
  for (Field f : refused) {
    const auto i = static_cast<std::size_t>(f);
    page_.*kNumbers[i].text = filled_.*kNumbers[i].text;
    converted_[i].reset();
  }
  return refused;
}

const SetupFormValues& SetupFormModel::showInUnits(std::int64_t units) {
  if (units == page_.units) return page_;
  const std::int64_t before = page_.units;
  for (std::size_t i = 0; i < std::size(kNumbers); ++i) {
    if (!hasUnits(i)) continue;
    std::string& text = page_.*kNumbers[i].text;
    // The reading must be taken before the text or filled_ changes, since it compares them in the
    // old units.
    const Reading r = reading(i);
    std::string refilled = known(units) ? numberText(i, stored_.numbers[i], units) : filled_.*kNumbers[i].text;
    // Only a typed value between known units is converted; without a known target it takes the
    // refilled text instead.
    if (r.kind == Reading::typed && known(before) && known(units)) {
      text = numberText(i, r.value, units);
      converted_[i] = Converted{text, r.value};
    } else if (r.kind == Reading::refused) {
      // Kept as typed: the user still sees it and it is refused when read.
      converted_[i].reset();
    } else {
      // An untouched field shows the stored value afresh in the new units, not a conversion of its
      // old rounded display.
      text = refilled;
      converted_[i].reset();
    }
    // What was filled, as it reads in the new units.
    filled_.*kNumbers[i].text = refilled;
  }
  page_.units = filled_.units = units;
  return page_;
}

bool SetupFormModel::takeIn(cData& t) {
  if (page_.id != filled_.id) t.id = setupform::cleanText(page_.id);
  for (std::size_t i = 0; i < std::size(kNumbers); ++i) {
    const Reading r = reading(i);
    // Only typed fields are written; refused or untouched ones leave the trial's value.
    if (r.kind == Reading::typed) t.*kNumbers[i].stored = r.value;
  }
  if (page_.level >= 0) t.amplevel = page_.level;
  if (page_.side >= 0) t.ampside = page_.side;
  // The orientation is written only when the box was changed, so a stored value other than up or
  // down survives.
  if (page_.pointsDown != filled_.pointsDown) t.Porientation = page_.pointsDown ? Globals::down : Globals::up;
  // The record is rebuilt only when the form shows other details than it
  // was filled with; a popup without a row keeps the stored code and a note
  // the user left keeps its bytes.
  if (page_.details != filled_.details) {
    ProsthesisForm stored;
    // The record as the trial holds it, so codes and notes the form could not show come back.
    const bool included = prosthesisrecord::decode(stored_.record, stored);
    ProsthesisForm shown = page_.details;
    if (shown.include) {
      if (shown.foot < 0) shown.foot = stored.foot;
      if (shown.knee < 0) shown.knee = stored.knee;
      if (shown.suspension < 0) shown.suspension = stored.suspension;
      if (shown.function < 0) shown.function = stored.function;
      if (included) {
        const ProsthesisForm& filled = filled_.details;
        // A note left as filled takes the stored bytes, which may hold characters the form
        // blanked.
        if (shown.footNote == filled.footNote) shown.footNote = stored.footNote;
        if (shown.kneeNote == filled.kneeNote) shown.kneeNote = stored.kneeNote;
        if (shown.suspensionNote == filled.suspensionNote) shown.suspensionNote = stored.suspensionNote;
      }
    }
    const ProsthesisRecord record = prosthesisrecord::encode(shown);
    // Nothing is written when the rebuilt record equals a re-encoding of the stored one; two
    // excluded records always count as the same.
    const bool same = shown.include == included && (!included || record == prosthesisrecord::encode(stored));
    if (!same) prosthesisrecord::store(record, t);
  }
  // The taken-in form becomes the new baseline, and the converted values are dropped because
  // filled_ now holds their texts.
  filled_ = page_;
  converted_ = {};
  const Stored before = stored_;
  stored_ = storedOf(t);
  // True when any number, the id, a popup, the orientation or the record changed, with NaN equal
  // to NaN.
  return !same(before, stored_);
}

}  // namespace pivora
