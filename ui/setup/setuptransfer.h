#pragma once
// Moving the prosthesis setup form to and from a trial, without the window:
// the numbers in the user's units as the fields show them, and back.
#include <cstdint>
#include <string>

#include "trial/prosthesisrecord.h"

namespace pivora {

class cData;

// What the setup window's fields and pop-ups hold.
struct SetupForm {
  std::string id;
  std::string weight;  // whole kilograms or pounds
  std::string height;  // centimetres or inches, one decimal
  std::string apOffset;
  std::string lrOffset;
  std::string angle;   // "+0.0°"
  std::string weightUnits, lengthUnits;  // "kg"/"lb", "cm"/"in"
  std::int64_t level = 0;
  std::int64_t side = 0;
  bool pointsDown = true;
  ProsthesisForm details;
  friend bool operator==(const SetupForm&, const SetupForm&) = default;
};

// The stored values behind the number fields (kilograms, centimetres, degrees).
struct SetupNumbers {
  double bodywt = 0;
  double sensorHt = 0;
  double apOffset = 0;
  double lrOffset = 0;
  double angle = 0;
  friend bool operator==(const SetupNumbers&, const SetupNumbers&) = default;
};

namespace setuptransfer {

// Units other than 1 (metric) count as US, as everywhere in the program.
bool metric(std::int64_t units);

SetupNumbers numbersOf(const cData& d);

// Puts weight, height and offsets with their unit labels into the form.
void showNumbers(SetupForm& form, const SetupNumbers& numbers, std::int64_t units);

// The form filled from a trial, in the given units.
SetupForm fill(const cData& d, std::int64_t units);

// The values of the number fields.  A field whose text is still what was
// filled (`filled`, from `filledNumbers` in `units`) keeps its value exactly,
// so a value shown rounded never drifts; an edited one is read in `units`.
SetupNumbers readNumbers(const SetupForm& shown, const SetupForm& filled, const SetupNumbers& filledNumbers,
                         std::int64_t units);

// Writes the form into the trial; free text loses TAB, CR, LF and byte 31.
void save(const SetupForm& shown, const SetupForm& filled, const SetupNumbers& filledNumbers,
          std::int64_t filledUnits, cData& d);

// A typed number: the leading number of the text, a decimal comma read as a point.
double readNumber(const std::string& text);

}  // namespace setuptransfer
}  // namespace pivora
