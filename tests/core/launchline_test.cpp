/*
 * Tests the launch-line parser and the rebuilding of a launch line from argv. parseLaunchLine
 * reads the text after the first blank (the whole line when there is none) as up to seven
 * slash-separated fields: prescription number, id, level code, side code, weight, orientation code
 * and sensor height. The weight is divided by 2.2 and the height multiplied by 2.54. The rebuild
 * test shows that only the last path component of the program is kept, so blanks in an install
 * folder cannot shift the fields.
 */
#include <gtest/gtest.h>

#include "app/launchline.h"
#include "platform/knownfolders.h"

namespace pivora {
namespace {

TEST(LaunchLine, FieldTable) {
  struct Case {
    const char* line;
    std::int64_t prescription;
    const char* id;
    std::optional<std::int64_t> level;
    std::int64_t side;
    double weight;
    std::optional<std::int64_t> orientation;
    double height;
  };
  // Numbers take their leading digits (12.9 gives 12, 6.5in gives 6.5) and fall back to 0 when
  // unreadable or infinite; unknown codes leave level and orientation empty, while side defaults
  // to 1.
  const std::vector<Case> cases = {
      {"pivora 1234/AB12/TF/R/180/D/15", 1234, "AB12", 1, 1, 180 / 2.2, 1, 15 * 2.54},
      {"pivora 77/x/tt/l/0/u/0", 77, "x", 0, 0, 0, 0, 0},                       // lower case counts
      {"pivora 5/P 9/TT", 5, "P 9", 0, 1, 0, std::nullopt, 0},                  // fewer fields
      {"pivora", 0, "", std::nullopt, 1, 0, std::nullopt, 0},                   // no fields at all
      {"1234/A", 1234, "A", std::nullopt, 1, 0, std::nullopt, 0},               // no blank: whole field
      {"Program Files 1234/A", 0, "A", std::nullopt, 1, 0, std::nullopt, 0},    // blank inside the name
      {"p 12.9/A/TX/Left/abc/Down/6.5in", 12, "A", std::nullopt, 1, 0, std::nullopt, 6.5 * 2.54},
      {"p -3/A/TF/L/-10/D/1/extra/fields", -3, "A", 1, 0, -10 / 2.2, 1, 2.54},  // after the seventh: ignored
      {"p 99999999999999999999999/A", INT64_MAX, "A", std::nullopt, 1, 0, std::nullopt, 0},
      {"p 1/A/TF/R/1e999/D/nan", 1, "A", 1, 1, 0, 1, 0},                        // no infinities
  };
  // Each case is parsed on its own; SCOPED_TRACE names the line in any failure.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const LaunchFields f = parseLaunchLine(c.line);
    EXPECT_EQ(f.prescriptionID, c.prescription);
    EXPECT_EQ(f.id, c.id);
    EXPECT_EQ(f.amplevel, c.level);
    EXPECT_EQ(f.ampside, c.side);
    EXPECT_DOUBLE_EQ(f.bodywt, c.weight);
    EXPECT_EQ(f.Porientation, c.orientation);
    EXPECT_DOUBLE_EQ(f.sensorHt, c.height);
  }
}

// Whatever the program path, the rebuilt line is the same, so parsing it yields the same fields:
// 15 inches gives 38.1 cm.
TEST(LaunchLine, RebuiltFromArgvAnInstallPathCannotShiftTheFields) {
  for (const char* program : {"/opt/My Programs/pivora", "/home/a/b/c/pivora", "pivora"}) {
    SCOPED_TRACE(program);
    const std::string line = platform::rebuildCommandLine({program, "1234/AB12/TF/R/180/D/15"});
    EXPECT_EQ(line, "pivora 1234/AB12/TF/R/180/D/15");
    const LaunchFields f = parseLaunchLine(line);
    EXPECT_EQ(f.prescriptionID, 1234);
    EXPECT_EQ(f.id, "AB12");
    EXPECT_DOUBLE_EQ(f.sensorHt, 38.1);
  }
  // Arguments split by the shell are joined again with blanks.
  EXPECT_EQ(platform::rebuildCommandLine({"/x/pivora", "12/AB", "12/TF"}), "pivora 12/AB 12/TF");
  // With no arguments only the program name remains, and an empty argv gives an empty line.
  EXPECT_EQ(platform::rebuildCommandLine({"/x/pivora"}), "pivora");
  EXPECT_EQ(platform::rebuildCommandLine({}), "");
}

}  // namespace
}  // namespace pivora
