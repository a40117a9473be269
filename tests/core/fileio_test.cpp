/*
 * Tests the byte, text and number primitives used to read and write trial files, along with the
 * platform's atomic file write and bounded read. ByteWriter and ByteReader are checked as a pair,
 * and each truncation of the written data is fed back to the reader. parseNumber is checked
 * against std::from_chars on 20000 seeded random texts. appendShortest, fixed and appendInt are
 * checked for exact text, including under a comma-decimal locale. The file tests each work in a
 * fresh temporary folder that SetUp and TearDown create and remove.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/files.h"
#include "trial/fileio.h"

namespace pivora::fileio {
namespace {

namespace fs = std::filesystem;

TEST(ByteReader, ReadsLittleEndianFieldsAndRefusesToRunPastTheData) {
  std::string bytes;
  ByteWriter w(bytes);
  w.u8(7);
  w.f4(12.5f);
  w.f8(-3.25);
  w.pstring("abc");
  w.cstring("notes");
  // One byte, four, eight, then "abc" as a length byte plus 3, then "notes" plus its terminating
  // zero: 1 + 4 + 8 + 4 + 6 = 23.
  ASSERT_EQ(bytes.size(), 1u + 4 + 8 + 4 + 6);
  EXPECT_EQ(bytes.substr(1, 4), std::string("\x00\x00\x48\x41", 4));  // 12.5f little-endian

  ByteReader r(bytes);
  std::uint8_t b = 0;
  float f = 0;
  double d = 0;
  std::string s, n;
  ASSERT_TRUE(r.u8(b) && r.f4(f) && r.f8(d) && r.pstring(s) && r.cstring(n));
  EXPECT_EQ(b, 7);
  EXPECT_EQ(f, 12.5f);
  EXPECT_EQ(d, -3.25);
  EXPECT_EQ(s, "abc");
  EXPECT_EQ(n, "notes");
  EXPECT_EQ(r.remaining(), 0u);
  // With nothing left, a read reports failure instead of reading past the data.
  EXPECT_FALSE(r.u8(b));

  // Every cut of the data fails at the field it cuts, leaving the offset.
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    // Each prefix shorter than the whole must fail somewhere in the chain, and the offset never
    // moves past the bytes it was given.
    ByteReader t(std::string_view(bytes).substr(0, cut));
    bool ok = t.u8(b) && t.f4(f) && t.f8(d) && t.pstring(s) && t.cstring(n);
    EXPECT_FALSE(ok) << cut;
    EXPECT_LE(t.offset(), cut);
  }
  // A length byte that claims more than is there.
  const std::string shortData("\x05" "ab", 3);
  // The length byte says 5 but only 2 bytes follow: the read fails and the offset stays at 0, so a
  // failed pstring consumes nothing.
  ByteReader longer(shortData);
  EXPECT_FALSE(longer.pstring(s));
  EXPECT_EQ(longer.offset(), 0u);
}

TEST(ByteWriter, CutsLongStringsAtACharacterBoundary) {
  std::string ascii(300, 'x');
  std::string out;
  // A 300-byte text is cut to the 255 that one length byte can count, so the output is 256 bytes.
  ByteWriter(out).pstring(ascii);
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 255);
  EXPECT_EQ(out.size(), 256u);

  // 254 ASCII bytes then a 3-byte character: the character would end at 257.
  std::string mixed(254, 'a');
  mixed += "\xE2\x82\xAC";  // euro sign
  out.clear();
  ByteWriter(out).pstring(mixed);
  // 254 + 3 = 257 exceeds 255, so the whole character is dropped rather than split, and the length
  // byte is 254.
  EXPECT_EQ(static_cast<unsigned char>(out[0]), 254);
  // A limit of 3 falls inside the second two-byte character, so only the first is kept.
  EXPECT_EQ(cutUtf8("\xC3\xA9\xC3\xA9", 3), "\xC3\xA9");
  EXPECT_EQ(cutUtf8("short", 255), "short");

  out.clear();
  // cstring writes up to the first zero byte and then its terminator, so "cd" never reaches the
  // output.
  ByteWriter(out).cstring(std::string("ab\0cd", 5));
  EXPECT_EQ(out, std::string("ab\0", 3));
}

TEST(LineReader, AcceptsEveryLineEnd) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\r\rb", {"a", "", "b"}},
      {"", {}},
      {"\r\n", {""}},
  };
  for (const auto& c : cases) {
    LineReader reader(c.text);
    std::vector<std::string> got;
    std::string_view line;
    // Starts true so that an empty text, which yields no line, counts as ended.
    bool ended = true;
    while (reader.next(line)) {
      got.emplace_back(line);
      // lastEnded reports whether the line just read had a terminator; only the last line's answer
      // is compared.
      ended = reader.lastEnded();
    }
    EXPECT_EQ(got, c.lines) << c.text;
    EXPECT_EQ(ended, c.text.empty() || c.text.back() == '\r' || c.text.back() == '\n') << c.text;
  }
}

TEST(Fields, CountFromOneAndAreEmptyPastTheEnd) {
  EXPECT_EQ(field("Stance\t70\t75", 1), "Stance");
  EXPECT_EQ(field("Stance\t70\t75", 3), "75");
  EXPECT_EQ(field("Stance\t70\t75", 4), "");
  // Two adjacent tabs give an empty second field, not a skipped one.
  EXPECT_EQ(field("a\t\tc", 2), "");
  std::vector<std::string> seen;
  // A trailing tab yields a third field that is empty.
  forEachField("x\ty\t", [&](std::size_t i, std::string_view f) { seen.push_back(std::to_string(i) + std::string(f)); });
  EXPECT_EQ(seen, (std::vector<std::string>{"1x", "2y", "3"}));
}

TEST(ParseNumber, ReadsTheLeadingNumberAndTreatsTheRestAsZero) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"4", 4},         {"4.9", 4.9},   {"+0.0", 0},     {"-12.5", -12.5}, {"  7", 7},
      {"3,5", 3},       {"1e3", 1000},  {"", 0},         {"abc", 0},       {"na", 0},
      {"in", 0},        {"-i", 0},      {"0x10", 0},     {".5", 0.5},      {"-0.0", 0},
      {"12abc", 12},    {"+-1", 0},     {".", 0},
  };
  for (const auto& c : cases) {
    double v = -99;
    EXPECT_TRUE(parseNumber(c.text, v)) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
    // No case may come back as negative zero, including "-0.0".
    EXPECT_FALSE(std::signbit(v) && v == 0) << c.text;
  }
  double v = 0;
  // An exponent beyond the double range fails instead of giving infinity.
  EXPECT_FALSE(parseNumber("1e999", v));
}

// Every decimal text reads as the very double from_chars makes of it: short
// and long digit runs, the point anywhere, exponents, text after the number.
TEST(ParseNumber, ReadsEveryDecimalTextAsFromCharsDoes) {
  // A fixed seed makes the 20000 random texts the same on every run.
  std::mt19937_64 random(20261213);
  std::vector<std::string> texts = {"0.1",         "0.3",           "1.",
                                    "9007199254740993",             "900719925474099.3",
                                    "123456789012345",              "1234567890123456",
                                    "0.000000000000001",            "0.0000000000000001",
                                    "999999999999999.9",            "4.35e2",
                                    "1e",           "1.5.3",         "7\t8",
                                    "2.2250738585072014e-308",      "00000000000000012.5"};
  for (int n = 0; n < 20000; ++n) {
    const int length = 1 + static_cast<int>(random() % 19);
    std::string text;
    for (int k = 0; k < length; ++k) text += static_cast<char>('0' + random() % 10);
    // Three in four texts get a decimal point at a random position, which may be the first or the
    // last.
    if (random() % 4 != 0) text.insert(random() % (text.size() + 1), ".");
    if (random() % 8 == 0) text += (random() % 2 ? "e-" : "E") + std::to_string(random() % 30);
    if (random() % 8 == 0) text += "\tx";
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    if (text == ".") continue;
    double expected = 0;
    // The expected value comes from from_chars in general format, which also stops at a tab or a
    // second point.
    std::from_chars(text.data(), text.data() + text.size(), expected, std::chars_format::general);
    for (const char* sign : {"", "+", "-"}) {
      double v = -99;
      ASSERT_TRUE(parseNumber(sign + text, v)) << text;
      // A minus sign on a zero result must still give plain 0, because parseNumber never returns
      // negative zero.
      const double want = *sign == '-' && expected != 0 ? -expected : expected;
      // The values are compared bit for bit, so even a last-bit rounding difference or a zero's
      // sign fails the test.
      ASSERT_EQ(std::memcmp(&v, &want, sizeof v), 0) << sign << text << ": " << v << " instead of " << want;
    }
  }
}

// A NaN or an infinity must reach the caller as such: read as 0, a count of
// "NaN" opened as a trial of flat curves.
TEST(ParseNumber, ReadsNaNAndInfinityAsNotFinite) {
  // Sign, case, a leading space and a parenthesised payload must all still read as NaN.
  const char* nans[] = {"NaN", "nan", "-nan", "+NAN", " nan(1)"};
  for (const char* text : nans) {
    double v = 0;
    EXPECT_TRUE(parseNumber(text, v)) << text;
    EXPECT_TRUE(std::isnan(v)) << text;
  }
  const std::pair<const char*, double> infinities[] = {
      {"inf", HUGE_VAL}, {"INF", HUGE_VAL}, {"+Infinity", HUGE_VAL}, {"-inf", -HUGE_VAL}, {"  -INFINITY", -HUGE_VAL}};
  for (const auto& [text, value] : infinities) {
    double v = 0;
    EXPECT_TRUE(parseNumber(text, v)) << text;
    EXPECT_EQ(v, value) << text;
  }
}

// Whole numbers below 1e15 in plain digits even where the exponent form is
// shorter; everything else in the shortest form that reads back exactly.
TEST(ShortestNumbers, WholeNumbersBelow1e15AreWrittenInPlainDigits) {
  // 1e15 is the first whole number written with an exponent, while 1e15 + 0.5 is not whole and
  // stays in plain digits because that form is the shortest.
  const std::pair<double, const char*> cases[] = {
      {3849000000.0, "3849000000"},
      {-3849000000.0, "-3849000000"},
      {3849100000.0, "3849100000"},
      {1e9, "1000000000"},
      {1e9 + 0.5, "1000000000.5"},
      {999999999.25, "999999999.25"},
      {999999999999999.0, "999999999999999"},
      {1e14, "100000000000000"},
      {-1e14, "-100000000000000"},
      {999999999999999.9, "999999999999999.9"},
      {1e15, "1e+15"},
      {-1e15, "-1e+15"},
      {1e15 + 0.5, "1000000000000000.5"},
      {1e16, "1e+16"},
      {1e16 + 2, "10000000000000002"},
      {0.0, "0"},
      {-0.0, "0"},
      {1e-5, "1e-05"},
      {0.1, "0.1"},
      {std::numeric_limits<double>::quiet_NaN(), "0"},
  };
  for (const auto& [value, text] : cases) {
    std::string out;
    appendShortest(out, value);
    EXPECT_EQ(out, text) << value;
    double back = -1;
    // Each text must read back, and each finite value must read back exactly. NaN is written as
    // "0", so it is not compared.
    ASSERT_TRUE(parseNumber(out, back));
    if (std::isfinite(value)) {
      EXPECT_EQ(back, value) << text;
    }
  }
}

TEST(FixedNumbers, RoundHalfAwayFromZeroAndNeverShowNegativeZero) {
  struct Case {
    double value;
    int decimals;
    bool sign;
    const char* text;
  } cases[] = {
      {0, 1, true, "+0.0"},          {0, 4, true, "+0.0000"},      {-0.03, 1, true, "+0.0"},
      {-0.03, 1, false, "0.0"},      {-2.25, 1, true, "-2.3"},     {2.25, 1, false, "2.3"},
      {0.125, 2, false, "0.13"},     {0.5, 0, false, "1"},         {2.5, 0, false, "3"},
      {9.95, 1, false, "9.9"},       {9.96, 1, false, "10.0"},     {99.95000000000001, 1, false, "100.0"},
      {1.0 / 150, 3, false, "0.007"}, {12.34567, 4, false, "12.3457"}, {0.03125, 4, true, "+0.0313"},
      {-0.03125, 4, true, "-0.0313"}, {3849012345.6, 0, false, "3849012346"},
      {std::numeric_limits<double>::quiet_NaN(), 1, true, "+0.0"}, {1e300, 0, false, nullptr},
  };
  for (const auto& c : cases) {
    std::string got = fixed(c.value, c.decimals, c.sign);
    if (c.text) EXPECT_EQ(got, c.text) << c.value;
    else EXPECT_EQ(got.size(), 301u);
  }
  std::string out;
  // The append functions add to what is already in the string instead of replacing it.
  appendInt(out, -42);
  out += ' ';
  appendShortest(out, 3.0);
  out += ' ';
  appendShortest(out, -0.0);
  out += ' ';
  appendShortest(out, 3849012345.25);
  EXPECT_EQ(out, "-42 3 0 3849012345.25");
}

// A facet with a comma as the decimal point and dots grouping every three digits, so any
// locale-dependent formatting would show.
struct CommaDecimal : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  std::string do_grouping() const override { return "\3"; }
};

TEST(FixedNumbers, IgnoreACommaDecimalLocale) {
  // The C++ global locale always switches; the C locale only where a
  // comma-decimal locale is installed.
  std::locale savedLocale = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  const char* before = std::setlocale(LC_ALL, nullptr);
  std::string saved = before ? before : "C";
  // The C locale changes only if one of these two is installed; otherwise only the C++ global
  // locale differs.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_ALL, "fr_FR.UTF-8");
  std::string text = fixed(1234.5, 2, true);
  double v = 0;
  parseNumber("1234.5", v);
  // Both locales are restored before the checks, so a failed expectation cannot leave them changed
  // for later tests.
  std::setlocale(LC_ALL, saved.c_str());
  std::locale::global(savedLocale);
  EXPECT_EQ(text, "+1234.50");
  EXPECT_EQ(v, 1234.5);
}

TEST(LineSafe, BlanksLineBreaksAndTabsAndBracketsParenthesesForTheDevice) {
  // Tab, CR, LF and 0x1f each become a space. Parentheses become brackets only when the second
  // argument is true.
  EXPECT_EQ(lineSafe("a\tb\rc\nd\x1f" "e"), "a b c d e");
  EXPECT_EQ(lineSafe("knee (left)"), "knee (left)");
  EXPECT_EQ(lineSafe("knee (left)", true), "knee [left]");
  // detailLineSafe keeps 0x1f but blanks the other breaks.
  EXPECT_EQ(detailLineSafe("a\tb\rc\nd\x1f" "e"), "a b c d\x1f" "e");
  EXPECT_EQ(detailLineSafe("knee (left)\x1f", true), "knee [left]\x1f");
}

class WriteFileAtomically : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs of several checkouts apart.
    dir_ = fs::temp_directory_path() / ("pivora_fileio_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Anything left over from an earlier run is cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(WriteFileAtomically, ReplacesTheFileAndLeavesNoTemporaryFile) {
  fs::path file = dir_ / "trial.PVB";
  ASSERT_TRUE(platform::writeFileAtomically(file, "first"));
  ASSERT_TRUE(platform::writeFileAtomically(file, std::string("sec\0nd", 6)));
  std::string back;
  ASSERT_TRUE(platform::readRegularFile(file, back));
  EXPECT_EQ(back, std::string("sec\0nd", 6));
  // Exactly one entry remains after two writes, so no temporary file is left behind. The embedded
  // zero byte also survives.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(WriteFileAtomically, FailsWithoutTouchingWhatIsThere) {
  // A missing parent folder, a folder as the target and an empty path each fail. The folder target
  // is still a folder afterwards.
  EXPECT_FALSE(platform::writeFileAtomically(dir_ / "missing" / "trial.PVB", "x"));
  fs::create_directories(dir_ / "folder.PVB");
  EXPECT_FALSE(platform::writeFileAtomically(dir_ / "folder.PVB", "x"));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder.PVB"));
  EXPECT_FALSE(platform::writeFileAtomically(fs::path{}, "x"));
  fs::path locked = dir_ / "locked.XLS";
  ASSERT_TRUE(platform::writeFileAtomically(locked, "kept"));
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // With write permission removed, the replacement fails and the old content "kept" stays
  // readable.
  EXPECT_FALSE(platform::writeFileAtomically(locked, "new"));
  std::string back;
  EXPECT_FALSE(platform::readRegularFile(dir_ / "nothing", back));
  EXPECT_FALSE(platform::readRegularFile(dir_, back));
  ASSERT_TRUE(platform::readRegularFile(locked, back));
  EXPECT_EQ(back, "kept");
  // The last argument caps the size accepted: "kept" has 4 bytes, so a cap of 4 succeeds and a cap
  // of 3 fails.
  EXPECT_TRUE(platform::readRegularFile(locked, back, 4));
  EXPECT_FALSE(platform::readRegularFile(locked, back, 3));
}

}  // namespace
}  // namespace pivora::fileio
