#pragma once
// The launch command line of the outside practice-management program (OPIE):
// fields cut at "/", numbered from 1, missing ones empty, those after the
// seventh ignored:
//   1 program name, a blank, the prescription number
//   2 patient identifier          3 "TT" / "TF" amputation level
//   4 "L" left, else right        5 body weight in pounds
//   6 "U" / "D" pyramid orientation   7 sensor height in inches
// Letter case is ignored; numbers are the leading number of the field.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pivora {

struct LaunchFields {
  std::int64_t prescriptionID = 0;
  std::string id;
  // Empty when the field names no level / orientation: the value stays as it was.
  std::optional<std::int64_t> amplevel;
  std::int64_t ampside = 1;
  double bodywt = 0;  // kilograms
  std::optional<std::int64_t> Porientation;
  double sensorHt = 0;  // centimetres
};

// Parses the command line as the platform layer rebuilt it (program file name
// without folders, a blank, the arguments), so a blank or "/" in the install
// path cannot shift the fields.
LaunchFields parseLaunchLine(std::string_view commandLine);

}  // namespace pivora
