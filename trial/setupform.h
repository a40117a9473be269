#pragma once
// The prosthesis setup form without a window: what the prosthesis Setup
// window and a trial window's Setup page show of a trial, in the user's
// units, and how what the user typed goes back into the trial.  Both windows
// read their controls into a SetupFormValues and show what the model gives
// back; they share its one number reader, its unit labels and its cleaning
// of typed text.
//
// A field the user did not edit is never read back: a number shown rounded
// keeps its stored value, and a text the field cannot show byte for byte (an
// identifier that is not UTF-8) keeps its stored bytes.  A number field whose
// text the trial cannot take (no number, a weight below 10 kg or a height
// below 0.1 cm, which a recording replaces by its own) is refused: the model
// gives back the text it was filled with, so the window never shows what the
// trial does not hold.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trial/prosthesisrecord.h"

namespace pivora {

class cData;

// The form's input controls.  A popup showing no row holds -1.
struct SetupFormValues {
  std::string id;
  std::string weight;
  std::string angle;
  std::string height;
  std::string apOffset;
  std::string lrOffset;
  std::int64_t level = -1;
  std::int64_t side = -1;
  bool pointsDown = true;
  ProsthesisForm details;
  // The units the numbers are written in: metric, US, or another code (then
  // the number fields are neither filled nor read).
  std::int64_t units = -1;
  friend bool operator==(const SetupFormValues&, const SetupFormValues&) = default;
};

// The labels beside the number fields: "cm" or "in", "kg" or `usPound`
// (each window writes the pound its own way).
std::string lengthUnitLabel(std::int64_t units);
std::string weightUnitLabel(std::int64_t units, const char* usPound = "lb");

namespace setupform {

// A typed number: blanks, an optional sign, digits with "." or "," as the
// decimal mark, then nothing but blanks and a degree sign.  Any other text
// is no number.
std::optional<double> readNumber(std::string_view text);

// Typed free text as the trial takes it: TAB, CR, LF and byte 31 become blanks.
std::string cleanText(std::string_view text);

}  // namespace setupform

class SetupFormModel {
 public:
  enum class Field { weight, angle, height, apOffset, lrOffset };

  // How a window shows the numbers: the length patterns in metric and US
  // units, whether the weight and the angle are typed or only shown, and
  // whether an empty identifier leaves the field as it was.
  struct Style {
    const char* metricHeight;
    const char* metricOffset;
    const char* usHeight;
    const char* usOffset;
    bool weightAndAngleTyped;
    bool emptyIdKeepsField;
    // The weight's label in US units.
    const char* usPound;
  };
  static const Style setupWindow;
  static const Style trialPage;

  explicit SetupFormModel(const Style& style);

  // The label beside the weight field in `units`, as this window writes it.
  std::string weightLabel(std::int64_t units) const { return weightUnitLabel(units, style_.usPound); }

  // The form filled from the trial in `units`, starting from `current`: the
  // details of a trial that includes none keep what the form showed.
  // Nothing is pending afterwards.
  const SetupFormValues& fill(const cData& trial, std::int64_t units, const SetupFormValues& current);
  // What the window's controls hold once filled: this is the form as filled
  // (a control may show a text other than the bytes it was given).
  void filledAs(const SetupFormValues& shown);
  // The number field filled again from the trial, after a measurement
  // stored a new value there; the text to show.
  const std::string& refillNumber(const cData& trial, Field field);
  // The form as it stands counts as filled (a window before its first trial).
  void reset(const SetupFormValues& values);

  // What the controls hold now, told on every change the user makes.
  void edited(const SetupFormValues& shown);
  const SetupFormValues& values() const { return page_; }
  // The form holds something else than it was filled with.
  bool pending() const { return page_ != filled_; }

  // What the trial holds for the fields a window puts into it at once: the
  // typed text, or the stored value when the user left or put back what was
  // filled.
  std::string trialIdentifier() const;
  std::int64_t trialLevel() const;
  std::int64_t trialSide() const;

  // The units changed while the form was filled: a typed number is written
  // again in the new units, keeping its value exactly; the others are filled
  // again.
  const SetupFormValues& showInUnits(std::int64_t units);

  // The number fields whose text the trial cannot take.
  std::vector<Field> unreadable() const;
  // Gives each unreadable field back the text it was filled with; returns
  // the fields so refused.
  std::vector<Field> refuseUnreadable();

  // The form into the trial, as a Save takes it: only fields the user
  // changed are read, a popup showing no row keeps the stored code, a note
  // left as filled keeps its bytes.  Unreadable fields are left out (refuse
  // them first).  Afterwards the form counts as filled from the trial.
  // Returns whether the trial now holds anything else than when the form
  // was filled (the fields put in at once included).
  bool takeIn(cData& trial);

 private:
  struct Reading {
    enum Kind { untouched, typed, refused } kind = untouched;
    double value = 0;
  };
  Reading reading(std::size_t field) const;
  std::string numberText(std::size_t field, double stored, std::int64_t units) const;

  Style style_;
  SetupFormValues page_;
  SetupFormValues filled_;
  // What the trial held behind the form when it was filled: the numbers,
  // the identifier's and the record's bytes, level, side and orientation.
  struct Stored {
    std::array<double, 5> numbers{};
    std::string id;
    ProsthesisRecord record;
    std::int64_t level = 0;
    std::int64_t side = 0;
    std::int64_t orientation = 0;
  };
  static Stored storedOf(const cData& trial);
  static bool same(const Stored& a, const Stored& b);
  Stored stored_;
  // A number the user typed and the form then showed in other units: the
  // converted text stands for the typed value exactly (in stored units), so
  // a switch back and forth does not round it away.
  struct Converted {
    std::string text;
    double value = 0;
  };
  std::array<std::optional<Converted>, 5> converted_;
};

}  // namespace pivora
