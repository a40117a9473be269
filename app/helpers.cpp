/*
 * Shared helpers with no state of their own: bit and byte extraction for device data, angle
 * conversion, sign factors from orientation codes, per-step colours and pens, a number formatter
 * that ignores the locale with parsers to match, a clock-driven wait and the step-legend painter.
 * Out-of-range input gets 0, false or black rather than an error. wait drives the program clock.
 * drawlinedbl and drawlegendRows issue calls on a Graphics context and leave its colour and pen as
 * they last set them.
 */
#include "app/helpers.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "app/clock.h"
#include "app/localizationstrings.h"

namespace pivora::Globals {

// The shift is done on an unsigned value so n = 63 is defined, and the cast then gives the most
// negative 64-bit number. Example: (true, 3) gives 8.
std::int64_t bitaddend(bool flag, std::int64_t n) {
  if (!flag || n < 0 || n > 63) return 0;
  return static_cast<std::int64_t>(std::uint64_t{1} << n);
}

// The range check keeps the shift defined, since shifting a 64-bit value by 64 or more is
// undefined.
bool bittest(std::uint64_t value, std::int64_t n) {
  if (n < 0 || n > 63) return false;
  return ((value >> n) & 1u) != 0;
}

namespace {
// Casting through unsigned char makes bytes 0x80 and above read as 128..255 instead of negative
// numbers.
int byteAt(std::string_view reply, std::size_t index) {
  if (index >= reply.size()) return 0;
  return static_cast<unsigned char>(reply[index]);
}
}  // namespace

int byte1(std::string_view reply) { return byteAt(reply, 0); }
int byte2(std::string_view reply) { return byteAt(reply, 1); }
int byte3(std::string_view reply) { return byteAt(reply, 2); }
int byte4(std::string_view reply) { return byteAt(reply, 3); }
int byte5(std::string_view reply) { return byteAt(reply, 4); }

// The factors are pi/180 and 180/pi.
double DegToRad(double degrees) { return degrees * 0.017453292519943295; }
double RadToDeg(double radians) { return radians * 57.29577951308232; }

// Code 0 gives +1 and code 1 gives -1, so multiplying by the result flips a quantity for the
// second code; Downness is its negation for those two codes.
int Upness(std::int64_t orientation) {
  if (orientation == 0) return 1;
  if (orientation == 1) return -1;
  return 0;
}

int Downness(std::int64_t orientation) {
  if (orientation == 0) return -1;
  if (orientation == 1) return 1;
  return 0;
}

// Side 0 gives -1 and side 1 gives +1, the same mapping as Downness.
int Rightness(std::int64_t side) { return Downness(side); }

// std::trunc cuts toward zero, so -2.7 becomes -2 and 2.7 becomes 2.
void drawlinedbl(Graphics& g, double x1, double y1, double x2, double y2) {
  g.drawLine(std::trunc(x1), std::trunc(y1), std::trunc(x2), std::trunc(y2));
}

std::string formatHex(std::int64_t n) {
  static constexpr char digits[] = "0123456789ABCDEF";
  // Casting to unsigned before masking takes the two's-complement low byte: -1 gives "FF", and 300
  // (0x12C) gives "2C".
  const auto low = static_cast<std::uint64_t>(n) & 0xFFu;
  return {digits[low >> 4], digits[low & 0xFu]};
}

std::string legendstr(std::int64_t n) {
  // A negative n also falls to the second branch, giving "Step -1".
  if (n == 0) return LocalizationStrings::AverageStr();
  return LocalizationStrings::StepStr() + " " + std::to_string(n);
}

namespace {
// Unpacks 0xRRGGBB; each uint8_t cast keeps only the low 8 bits of its shifted value.
constexpr Color rgb(std::uint32_t value) {
  return Color{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
               static_cast<std::uint8_t>(value)};
}
}  // namespace

Color phasecolor(std::int64_t phase) {
  // Phases 0, 1 and 2 have their own colours; every other code, negatives included, is black.
  switch (phase) {
    case 0:
      return rgb(0x0000FF);
    case 1:
      return rgb(0xFF0000);
    case 2:
      return rgb(0x7F007F);
    default:
      return rgb(0x000000);
  }
}

Color stepcolor(std::int64_t n) {
  // Only steps 1 to 6 have colours. The average step 0 and any step above 6 are black, so a
  // seventh step is drawn in the average's colour.
  switch (n) {
    case 1:
      return rgb(0x996633);
    case 2:
      return rgb(0x7F007F);
    case 3:
      return rgb(0xFF0000);
    case 4:
      return rgb(0x0000FF);
    case 5:
      return rgb(0xFF8000);
    case 6:
      return rgb(0x4D4D4D);
    default:
      return rgb(0x000000);
  }
}

// The average step's pen is twice as thick as each single step's pen.
int steppenheight(std::int64_t n) { return n == 0 ? 8 : 4; }
int steppenwidth(std::int64_t n) { return steppenheight(n); }

std::string removeextension(std::string_view name) {
  // rfind takes the last dot, so only one extension is removed: "a.tar.gz" gives "a.tar", and
  // ".profile" gives an empty string.
  const auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::string formatNumber(double x, std::string_view pattern) {
  bool plus = false;
  // A leading "-" is consumed, but only a "+" sets plus.
  if (!pattern.empty() && (pattern.front() == '+' || pattern.front() == '-')) {
    plus = pattern.front() == '+';
    pattern.remove_prefix(1);
  }
  // Text around the placeholders ("0.0 kg") is kept as it stands.
  const auto firstPlaceholder = pattern.find_first_of("0#.");
  const auto lastPlaceholder = pattern.find_last_of("0#.");
  // With no placeholder at all, the pattern text comes back unchanged and x is not used.
  if (firstPlaceholder == std::string_view::npos) return std::string(pattern);
  const std::string_view prefix = pattern.substr(0, firstPlaceholder);
  const std::string_view suffix = pattern.substr(lastPlaceholder + 1);
  // A per-cent sign in the pattern shows the value as hundredths ("0%": 1.05 reads "105%").
  if (prefix.find('%') != std::string_view::npos || suffix.find('%') != std::string_view::npos) x *= 100;
  pattern = pattern.substr(firstPlaceholder, lastPlaceholder + 1 - firstPlaceholder);
  const auto point = pattern.find('.');
  const std::string_view intPattern = pattern.substr(0, point);
  const std::string_view fracPattern =
      point == std::string_view::npos ? std::string_view{} : pattern.substr(point + 1);
  std::size_t minIntDigits = 0;
  // Only "0" characters in the integer part set a minimum width. Any "#", or other character there
  // such as a comma, is never written out.
  for (char c : intPattern) minIntDigits += c == '0';
  std::size_t decimals = 0, fixedDecimals = 0;
  // decimals counts every fractional placeholder, and fixedDecimals ends at the last "0", so
  // "0.0#" gives 2 and 1.
  for (char c : fracPattern) {
    if (c == '0') {
      ++decimals;
      fixedDecimals = decimals;
    } else if (c == '#') {
      ++decimals;
    }
  }

  // NaN and infinity skip the prefix and suffix, and infinity gets a "+" only with the plus flag.
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : (plus ? "+inf" : "inf");

  // The exact decimal expansion of the value (a double has at most 1074
  // fractional digits), so rounding below sees ties exactly.
  std::array<char, 1600> buffer;
  // Precision 1080 covers all 1074 possible fractional digits, and 1600 bytes hold up to 309
  // integer digits, the point and 1080 decimals. fabs keeps the sign out, so it is added
  // separately at the end.
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(x),
                                    std::chars_format::fixed, 1080);
  std::string_view exact(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const auto exactPoint = exact.find('.');
  // digits holds the integer digits followed by the first `decimals` fraction digits, without the
  // point, so a carry can run straight across it.
  std::string digits(exact.substr(0, exactPoint));
  const std::string_view exactFraction = exact.substr(exactPoint + 1);
  digits.append(exactFraction.substr(0, decimals));
  // One dropped digit decides, because a digit of 5 or more means at least half a unit. 2.675 with
  // "0.00" is stored as 2.67499999…, so digits is "267", the next digit is '4' and the result is
  // "2.67". 0.125 is exact, its next digit is '5', and it becomes "0.13".
  if (exactFraction.size() > decimals && exactFraction[decimals] >= '5') {
    std::size_t i = digits.size();
    // The carry runs leftward, turning 9s into 0s, and adds a leading '1' if it runs off the
    // front. For 9.996 with "0.00", "999" becomes "1000", which then splits into "10" and "00".
    while (i > 0) {
      --i;
      if (digits[i] == '9') {
        digits[i] = '0';
      } else {
        ++digits[i];
        break;
      }
      if (i == 0) {
        digits.insert(digits.begin(), '1');
        break;
      }
    }
  }
  // The integer part is whatever precedes the last `decimals` digits, so a carry that added a
  // digit lengthens the integer.
  const std::size_t newIntLength = digits.size() - decimals;
  std::string integer = digits.substr(0, newIntLength);
  std::string fraction = digits.substr(newIntLength);
  // This is computed before any zeros are stripped, so a value that rounds to all zeros is caught
  // even when "#" placeholders would hide every digit.
  const bool zero = integer.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;

  // std::min covers the npos returned for an all-zero integer, which is then erased completely.
  // With "#.##", 0.5 gives ".5".
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  // After padding to minIntDigits, the fraction's trailing zeros are trimmed only down to
  // fixedDecimals: with "0.0#", 1.20 gives "1.2" and 1.00 gives "1.0".
  if (integer.size() < minIntDigits) integer.insert(0, minIntDigits - integer.size(), '0');
  while (fraction.size() > fixedDecimals && fraction.back() == '0') fraction.pop_back();

  std::string out(prefix);
  // With "0.00", -0.004 prints "0.00" without a sign. A negative zero fails x < 0 and gets no sign
  // either.
  if (x < 0 && !zero) {
    out += '-';
  } else if (plus) {
    out += '+';
  }
  out += integer;
  // With no fraction digits left, no point is written: "0.#" formats 3 as "3".
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  out += suffix;
  return out;
}

std::string USformat(double x, std::string_view pattern) {
  std::string text = formatNumber(x, pattern);
  // formatNumber writes a point, never a comma, so this changes only a comma taken from the
  // pattern's surrounding text, and only the first one.
  const auto comma = text.find(',');
  if (comma != std::string::npos) text[comma] = '.';
  return text;
}

void wait(double ms) {
  Clock& c = clock();
  // The end time is a double count of microseconds, and the clock is read again after every idle
  // call.
  const double end = static_cast<double>(c.microseconds()) + ms * 1000.0;
  while (end > static_cast<double>(c.microseconds())) c.idle();
}

std::string formatFraction(double x) {
  if (!std::isfinite(x)) return {};
  // floor rounds toward minus infinity, so -0.25 has whole -1 and f 0.75.
  const double whole = std::floor(x);
  const double f = x - whole;
  std::string fraction;
  // The 0.375 and 0.625 cuts lie halfway between quarters. Any nonzero f below 0.375 shows "1/4",
  // and any f from 0.625 up shows "3/4", never the next whole turn: 1.7 gives "1 3/4 ".
  if (f == 0) {
    fraction = "";
  } else if (f < 0.375) {
    fraction = "1/4";
  } else if (f < 0.625) {
    fraction = "1/2";
  } else {
    fraction = "3/4";
  }
  // Whole values below 1, negatives included, print only the fraction: 0.3 gives "1/4 ", 0 gives a
  // single blank, and -0.25 gives "3/4 ".
  if (whole < 1) return fraction + " ";
  // 400 bytes hold any finite double printed with no decimals, which is at most a sign and 309
  // digits.
  std::array<char, 400> buffer;
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), whole, std::chars_format::fixed, 0);
  return std::string(buffer.data(), result.ptr) + " " + fraction + " ";
}

// Any other value, such as 2 or -1, is false.
bool INTTOBOOL(std::int64_t i) { return i == 1; }

double val(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  // The sign is read here because std::from_chars does not accept a leading "+".
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  auto isDigit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  // Requiring a digit, or a point followed by a digit, rejects text that from_chars would read as
  // a number, such as "inf" and "nan", as well as a second sign as in "--1". Text such as "5." and
  // "1e3" still parses.
  if (!isDigit(i) && !(i < text.size() && text[i] == '.' && isDigit(i + 1))) return 0;
  double value = 0;
  const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value);
  // Out-of-range text such as "1e999" reports an error and gives 0.
  if (result.ec != std::errc()) return 0;
  if (value == 0) return 0;  // never a negative zero
  return negative ? -value : value;
}

std::int64_t intval(std::string_view text) {
  const double value = std::trunc(val(text));
  // 2^63 is the first double past the 64-bit maximum, so this bound and the lower one keep the
  // cast defined.
  if (value >= 9223372036854775808.0) return std::numeric_limits<std::int64_t>::max();
  if (value <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(value);
}

bool sameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char ca = a[i], cb = b[i];
    // Only ASCII A–Z are folded; every other byte, including those of UTF-8 letters, must match
    // exactly.
    if (ca >= 'A' && ca <= 'Z') ca = static_cast<char>(ca - 'A' + 'a');
    if (cb >= 'A' && cb <= 'Z') cb = static_cast<char>(cb - 'A' + 'a');
    if (ca != cb) return false;
  }
  return true;
}

void drawlegendRows(std::int64_t x, std::int64_t y, std::int64_t stanceComplete,
                    const std::function<bool(std::int64_t)>& stepActive, Graphics& g) {
  // The text size is set once for all rows. Colour and pens are set for each row, and the last
  // drawn row's values stay on the context afterwards.
  g.setTextSize(10);
  const double left = static_cast<double>(x);
  // A negative stanceComplete draws nothing.
  for (std::int64_t n = stanceComplete; n >= 0; --n) {
    if (!stepActive(n)) continue;
    // Row n sits 12n pixels below y: with y = 100, step 2 has its row at 124 and its label
    // baseline at 132.
    const double row = static_cast<double>(y + 12 * n);
    g.setForeColor(stepcolor(n));
    g.drawText(legendstr(n), left, row + 8);
    g.setPenHeight(steppenheight(n));
    g.setPenWidth(steppenwidth(n));
    // The pen sample is a short stroke from 42 to 48 pixels right of x, rising 2 pixels, in the
    // step's colour and pen.
    g.drawLine(left + 42, row + 2, left + 48, row);
  }
}

}  // namespace pivora::Globals
