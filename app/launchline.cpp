/*
 * Cuts the launch command line at "/" into seven fields and turns each into a LaunchFields member.
 * Optional members stay empty when their field names no known value.
 */
#include "app/launchline.h"

#include <cmath>
#include <vector>

#include "app/globals.h"
#include "app/helpers.h"

namespace pivora {

LaunchFields parseLaunchLine(std::string_view commandLine) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  // The seventh field also stops at the next "/", so any text after it is dropped.
  while (fields.size() < 7) {
    const auto slash = commandLine.find('/', start);
    fields.push_back(commandLine.substr(start, slash == std::string_view::npos ? std::string_view::npos
                                                                                 : slash - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // Missing fields become empty views, which parse as 0, as no match, or as the right side.
  fields.resize(7);

  LaunchFields result;
  std::string_view first = fields[0];
  // Only the text up to the first blank is dropped; with no blank, the whole field is parsed.
  const auto blank = first.find(' ');
  if (blank != std::string_view::npos) first.remove_prefix(blank + 1);
  result.prescriptionID = Globals::intval(first);

  result.id = std::string(fields[1]);

  if (Globals::sameText(fields[2], "TT")) {
    result.amplevel = Globals::transtibial;
  } else if (Globals::sameText(fields[2], "TF")) {
    result.amplevel = Globals::transfemoral;
  }

  result.ampside = Globals::sameText(fields[3], "L") ? Globals::left : Globals::right;

  // Pounds to kilograms: 154 gives 70.
  result.bodywt = Globals::val(fields[4]) / 2.2;

  if (Globals::sameText(fields[5], "U")) {
    result.Porientation = Globals::up;
  } else if (Globals::sameText(fields[5], "D")) {
    result.Porientation = Globals::down;
  }

  // Inches to centimetres: 10 gives 25.4.
  result.sensorHt = Globals::val(fields[6]) * 2.54;
  return result;
}

}  // namespace pivora
