/*
 * Unit tests for the Globals helpers: fraction, hex, pattern and per-cent formatting, extension
 * stripping, bit and byte access, direction signs, step colours and pens, line and legend drawing
 * onto a RecordingGraphics, clock-driven waiting and leading-number parsing. Most tests are tables
 * of inputs and expected outputs checked in a loop, with SCOPED_TRACE or a streamed value naming
 * the failing case. The USformat test installs a comma-decimal locale for both the C++ streams and
 * the C library, so any dependence on the locale would show in its output. The wait test routes
 * Globals::wait through a VirtualClock via ScopedClock.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <optional>
#include <unistd.h>

#include "app/clock.h"
#include "app/helpers.h"
#include "support/recording_graphics.h"

namespace pivora {
namespace {

// Switches the C library's number formatting to a comma-decimal locale: an
// installed one when there is one, otherwise one built for the test with
// localedef in a temporary folder (LOCPATH).  False when neither works.
class CommaDecimalCLocale {
 public:
  // The current LC_NUMERIC name is copied into a string before any change, because later setlocale
  // calls may overwrite the buffer the query returned.
  CommaDecimalCLocale() : previous_(std::setlocale(LC_NUMERIC, nullptr)) {
    // Stored only when set, so the destructor can tell an unset LOCPATH from one to restore.
    if (const char* path = std::getenv("LOCPATH")) previousPath_ = path;
    // Installed locales are tried first; commaDecimal confirms that an accepted name really uses a
    // comma, and returning here leaves folder_ empty so nothing is deleted later.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
      if (std::setlocale(LC_NUMERIC, name) && commaDecimal()) return;
    }
    namespace fs = std::filesystem;
    // The process id in the folder name keeps concurrently running test processes from sharing one
    // folder.
    folder_ = fs::temp_directory_path() / ("pivora-locale-" + std::to_string(::getpid()));
    fs::create_directories(folder_);
    // A minimal locale source that defines only LC_NUMERIC, with a comma decimal point and dots
    // grouping digits in threes.
    std::ofstream(folder_ / "comma") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3\n"
                                        "END LC_NUMERIC\n";
    // -c makes localedef write the locale despite warnings; the paths are quoted for the shell,
    // and all output goes to a log inside the folder so it is removed with it.
    const std::string command = "localedef -c -i '" + (folder_ / "comma").string() + "' '" +
                                (folder_ / "xx_XX").string() + "' >'" + (folder_ / "localedef.log").string() + "' 2>&1";
    // The exit status is not checked here; whether a usable locale resulted is judged by
    // commaDecimal in the test.
    [[maybe_unused]] const int status = std::system(command.c_str());  // warns of the categories left out
    ::setenv("LOCPATH", folder_.c_str(), 1);
    // LOCPATH is set first so that setlocale finds xx_XX in the new folder; if it still fails, the
    // locale stays unchanged and the test's assertion reports it.
    std::setlocale(LC_NUMERIC, "xx_XX");
  }
  ~CommaDecimalCLocale() {
    std::setlocale(LC_NUMERIC, previous_.c_str());
    if (previousPath_) {
      ::setenv("LOCPATH", previousPath_->c_str(), 1);
    } else {
      ::unsetenv("LOCPATH");
    }
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }
  // Reads the C library's current decimal point through localeconv.
  static bool commaDecimal() { return std::string(std::localeconv()->decimal_point) == ","; }

 private:
  std::string previous_;
  std::optional<std::string> previousPath_;
  std::filesystem::path folder_;
};

TEST(Helpers, FormatFraction) {
  const std::vector<std::pair<double, std::string>> cases = {
      {0, " "},          {0.2, "1/4 "},     {0.3749, "1/4 "},  {0.375, "1/2 "},   {0.6249, "1/2 "},
      {0.625, "3/4 "},   {0.99, "3/4 "},    {1, "1  "},        {1.01, "1 1/4 "},  {1.3, "1 1/4 "},
      {1.5, "1 1/2 "},   {1.99, "1 3/4 "},  {2, "2  "},        {-0.5, "1/2 "},    {12.75, "12 3/4 "},
      {NAN, ""},         {INFINITY, ""},
  };
  for (const auto& [x, expected] : cases) {
    SCOPED_TRACE(x);
    EXPECT_EQ(Globals::formatFraction(x), expected);
  }
}

// Only the low byte is shown, as two upper-case digits: 300 is 0x12C and shows 2C, 256 wraps to
// 00, and -1 shows FF.
TEST(Helpers, FormatHexKeepsTwoDigits) {
  const std::vector<std::pair<std::int64_t, std::string>> cases = {
      {0, "00"}, {5, "05"}, {10, "0A"}, {255, "FF"}, {256, "00"}, {300, "2C"}, {-1, "FF"}};
  for (const auto& [n, expected] : cases) EXPECT_EQ(Globals::formatHex(n), expected) << n;
}

TEST(Helpers, USformatIgnoresTheLocale) {
  // A comma-decimal locale for both the C library and the C++ streams.
  struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
  };
  // The numpunct facet gives C++ streams a comma decimal point; the previous global locale is kept
  // to be restored at the end of the test.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  CommaDecimalCLocale cLocale;
  // The C library's half runs everywhere: never skipped for want of a locale.
  ASSERT_TRUE(CommaDecimalCLocale::commaDecimal()) << "no comma-decimal C locale could be set or built";
  // The probe proves snprintf itself now writes 2,5, so the cases below would catch USformat if it
  // formatted through the C locale.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 2.5);
  ASSERT_EQ(std::string(probe), "2,5");
  // Halves round away from zero (0.125 to 0.13, -0.125 to -0.13, 2.5 to 3), carries propagate
  // (9.9996 to 10.000), a value that rounds to zero loses its minus, leading # digits may vanish
  // (.5000), optional decimals are trimmed, literal text is kept, and no thousands separator
  // appears.
  const std::vector<std::tuple<double, const char*, std::string>> cases = {
      {1234.5678, "0.0", "1234.6"},     {0.05, "0.0", "0.1"},        {0.125, "0.00", "0.13"},
      {-0.125, "0.00", "-0.13"},        {2.5, "0", "3"},             {-0.04, "0.0", "0.0"},
      {-0.04, "+0.0", "+0.0"},          {3.14159, "+0.0000", "+3.1416"}, {-3.14159, "+0.0000", "-3.1416"},
      {0, "0.000", "0.000"},            {9.9996, "0.000", "10.000"},  {1e6, "0.0", "1000000.0"},
      {0.5, "#.0000", ".5000"},         {42, "00000", "00042"},       {1.5, "0.##", "1.5"},
      {1.0, "0.##", "1"},               {NAN, "0.0", "nan"},         {2.25, "0.0 kg", "2.3 kg"},
      {-2.25, "-#.#", "-2.3"},          {0.4, "#", ""},              {7, "x", "x"},
  };
  for (const auto& [x, pattern, expected] : cases) {
    SCOPED_TRACE(std::string(pattern) + " " + std::to_string(x));
    EXPECT_EQ(Globals::USformat(x, pattern), expected);
  }
  std::locale::global(previous);
}

// Only the text from the last dot is removed, so a dot inside the name survives and a name that is
// all extension becomes empty.
TEST(Helpers, RemoveExtensionStripsTheLastOnly) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"J.Smith 2024.PVB", "J.Smith 2024"}, {"trial.XLS", "trial"}, {"noext", "noext"}, {".PVB", ""}, {"", ""}};
  for (const auto& [name, expected] : cases) EXPECT_EQ(Globals::removeextension(name), expected) << name;
}

// Bit positions outside 0 to 63 test false and add 0, and bit 63 yields INT64_MIN. byteN returns
// the Nth character as an unsigned value from 0 to 255, or 0 past the end; INTTOBOOL is true only
// for 1.
TEST(Helpers, BitsAndBytes) {
  EXPECT_TRUE(Globals::bittest(8, 3));
  EXPECT_FALSE(Globals::bittest(8, 2));
  EXPECT_TRUE(Globals::bittest(std::uint64_t{1} << 63, 63));
  EXPECT_FALSE(Globals::bittest(~std::uint64_t{0}, 64));
  EXPECT_FALSE(Globals::bittest(~std::uint64_t{0}, -1));
  EXPECT_EQ(Globals::bitaddend(true, 3), 8);
  EXPECT_EQ(Globals::bitaddend(false, 3), 0);
  EXPECT_EQ(Globals::bitaddend(true, 0), 1);
  EXPECT_EQ(Globals::bitaddend(true, 63), INT64_MIN);
  EXPECT_EQ(Globals::bitaddend(true, 64), 0);
  EXPECT_EQ(Globals::bitaddend(true, -1), 0);

  const std::string reply("\x01\xFF\x80", 3);
  EXPECT_EQ(Globals::byte1(reply), 1);
  EXPECT_EQ(Globals::byte2(reply), 255);
  EXPECT_EQ(Globals::byte3(reply), 128);
  EXPECT_EQ(Globals::byte4(reply), 0);
  EXPECT_EQ(Globals::byte5(reply), 0);
  EXPECT_EQ(Globals::byte1(""), 0);
  EXPECT_TRUE(Globals::INTTOBOOL(1));
  EXPECT_FALSE(Globals::INTTOBOOL(2));
  EXPECT_FALSE(Globals::INTTOBOOL(-1));
}

// The direction signs map 0 and 1 to opposite signs and any other value to 0; step and phase
// colours past their tables are black.
TEST(Helpers, SignsColoursAndPens) {
  EXPECT_EQ(Globals::Upness(0), 1);
  EXPECT_EQ(Globals::Upness(1), -1);
  EXPECT_EQ(Globals::Downness(0), -1);
  EXPECT_EQ(Globals::Downness(1), 1);
  EXPECT_EQ(Globals::Rightness(0), -1);
  EXPECT_EQ(Globals::Rightness(1), 1);
  for (auto f : {Globals::Upness, Globals::Downness, Globals::Rightness}) EXPECT_EQ(f(2), 0);

  EXPECT_EQ(Globals::stepcolor(0), (Color{0, 0, 0}));
  EXPECT_EQ(Globals::stepcolor(1), (Color{0x99, 0x66, 0x33}));
  EXPECT_EQ(Globals::stepcolor(5), (Color{0xFF, 0x80, 0x00}));
  EXPECT_EQ(Globals::stepcolor(6), (Color{0x4D, 0x4D, 0x4D}));
  EXPECT_EQ(Globals::stepcolor(7), (Color{0, 0, 0}));
  EXPECT_EQ(Globals::phasecolor(0), (Color{0, 0, 0xFF}));
  EXPECT_EQ(Globals::phasecolor(2), (Color{0x7F, 0, 0x7F}));
  EXPECT_EQ(Globals::phasecolor(3), (Color{0, 0, 0}));
  EXPECT_EQ(Globals::steppenheight(0), 8);
  EXPECT_EQ(Globals::steppenwidth(6), 4);
  EXPECT_EQ(Globals::legendstr(0), "Average");
  EXPECT_EQ(Globals::legendstr(3), "Step 3");
  EXPECT_DOUBLE_EQ(Globals::RadToDeg(Globals::DegToRad(30)), 30);
}

// Each coordinate is truncated toward zero: 2.9 to 2, -2.9 to -2, and both 0.5 and -0.5 to 0.
TEST(Helpers, DrawLineDblCutsTowardZero) {
  testsupport::RecordingGraphics g;
  Globals::drawlinedbl(g, 2.9, -2.9, 0.5, -0.5);
  ASSERT_EQ(g.calls.size(), 1u);
  EXPECT_EQ(g.calls[0].op, "drawLine");
  EXPECT_EQ(g.calls[0].args, (std::vector<double>{2, -2, 0, 0}));
}

// Four steps with step 2 inactive: step 2 gets no text, but its row is still left empty, so step 4
// sits 48 below the average row (20 + 8 + 48 = 76, against 28 for the average).
TEST(Helpers, DrawLegendLeavesRowsOfLeftOutSteps) {
  struct FourSteps {
    std::int64_t StanceComplete = 4;
    bool StepActive(std::int64_t n) const { return n != 2; }
  } data;
  testsupport::RecordingGraphics g;
  Globals::drawlegend(10, 20, data, g);
  const auto texts = g.callsOf("drawText");
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0].text, "Step 4");
  EXPECT_EQ(texts[0].args, (std::vector<double>{10, 20 + 48 + 8, 0}));
  EXPECT_EQ(texts[2].text, "Step 1");
  EXPECT_EQ(texts[3].text, "Average");
  EXPECT_EQ(texts[3].args, (std::vector<double>{10, 28, 0}));
  const auto lines = g.callsOf("drawLine");
  EXPECT_EQ(lines[0].args, (std::vector<double>{52, 70, 58, 68}));
  // The settings left behind are the last ones set, which belong to the average row drawn last.
  EXPECT_EQ(g.textSize(), 10);
  EXPECT_EQ(g.penHeight(), 8);  // the average row is drawn last
  EXPECT_EQ(g.penWidth(), 8);
  EXPECT_EQ(g.foreColor(), (Color{0, 0, 0}));
  // Step 3 (red) is drawn right after step 4.
  EXPECT_EQ(g.callsOf("setForeColor")[1].args, (std::vector<double>{0xFF, 0, 0}));
}

// wait takes milliseconds and advances the virtual clock by that many microseconds times 1000;
// zero and negative waits leave it untouched, and 2.5 advances it by 3,000 µs.
TEST(Helpers, WaitIdlesTheClock) {
  VirtualClock clock(1000);
  ScopedClock scope(clock);
  Globals::wait(0);
  EXPECT_EQ(clock.microseconds(), 0);
  Globals::wait(-5);
  EXPECT_EQ(clock.microseconds(), 0);
  Globals::wait(50);
  EXPECT_EQ(clock.microseconds(), 50'000);
  Globals::wait(2.5);
  EXPECT_EQ(clock.microseconds(), 53'000);
}

// val skips leading blanks, stops at the first non-number character, rejects inf, nan, hex and
// overflowing input as 0, and returns -0 as plain +0. intval truncates toward zero and saturates
// at INT64_MAX, and sameText compares case-insensitively but requires equal length.
TEST(Helpers, ValReadsTheLeadingNumber) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"12", 12},  {" 12abc", 12}, {"-1.5", -1.5}, {"+2", 2}, {".5", 0.5}, {"abc", 0},  {"", 0},
      {"-", 0},    {"inf", 0},     {"nan", 0},     {"1e3", 1000}, {"1e999", 0}, {"0x10", 0}, {"-0", 0}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(Globals::val(text), expected) << text;
  EXPECT_FALSE(std::signbit(Globals::val("-0")));
  EXPECT_EQ(Globals::intval("-6.9"), -6);
  EXPECT_EQ(Globals::intval("1e30"), INT64_MAX);
  EXPECT_TRUE(Globals::sameText("Binary/Pivora", "BINARY/pivora"));
  EXPECT_FALSE(Globals::sameText("TT", "T"));
}

}  // namespace
}  // namespace pivora

TEST(Helpers, FormatNumberShowsPerCentAsHundredths) {
  struct Case {
    double value;
    const char* pattern;
    const char* expected;
  };
  const Case cases[] = {
      {1.05, "0%", "105%"}, {0.5, "0%", "50%"}, {0.625, "0.0%", "62.5%"}, {-0.004, "0%", "0%"},
      {0.78, "#%", "78%"},  {12.5, "0.0", "12.5"},
  };
  for (const Case& c : cases) EXPECT_EQ(pivora::Globals::formatNumber(c.value, c.pattern), c.expected) << c.pattern;
}
