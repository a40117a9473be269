#pragma once
// Small routines many subsystems share: bit packing for the prosthesis setup,
// byte and hexadecimal conversions for the device link, angles, signs from
// the pyramid orientation and the amputation side, step and phase colours and
// pens, the step legend, locale-free number formatting, the blocking wait and
// the quarter fractions of the alignment advice.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/graphics.h"

namespace pivora::Globals {

// 2^n when flag is true, else 0.  n outside 0..63 gives 0.
std::int64_t bitaddend(bool flag, std::int64_t n);
// Bit n of value.  n outside 0..63 gives false.
bool bittest(std::uint64_t value, std::int64_t n);

// The first to fifth byte of a reply (counted in bytes), 0..255; 0 when the
// reply is shorter.
int byte1(std::string_view reply);
int byte2(std::string_view reply);
int byte3(std::string_view reply);
int byte4(std::string_view reply);
int byte5(std::string_view reply);

double DegToRad(double degrees);
double RadToDeg(double radians);

// Pyramid up +1, down -1, anything else 0.
int Upness(std::int64_t orientation);
// Pyramid up -1, down +1, anything else 0.
int Downness(std::int64_t orientation);
// Left -1, right +1, anything else 0.
int Rightness(std::int64_t side);

// Draws a line between the coordinates cut toward zero to whole numbers, with
// the context's current colour and pen.
void drawlinedbl(Graphics& g, double x1, double y1, double x2, double y2);

// Two upper-case hexadecimal digits: the low byte of n (300 gives "2C").
std::string formatHex(std::int64_t n);

// "Average" for 0, "Step <n>" otherwise.
std::string legendstr(std::int64_t n);
// Trace colour of a gait phase: swing blue, stance red, no step purple, else black.
Color phasecolor(std::int64_t phase);
// Colour of step n (0 the average step).
Color stepcolor(std::int64_t n);
// 8 for the average step, 4 for a single step.
int steppenheight(std::int64_t n);
int steppenwidth(std::int64_t n);

// The name without its last extension: "J.Smith 2024.PVB" gives
// "J.Smith 2024"; a name without "." is returned whole.
std::string removeextension(std::string_view name);

// The program's one number formatter for display and file patterns, never
// affected by the locale.  Pattern: an optional leading "+" (plus sign before
// values that are not negative; a leading "-" changes nothing), text kept
// before and after the placeholders, integer placeholders ("0" a digit that is
// always shown, "#" only when needed), an optional "." and decimal
// placeholders ("0" always shown, "#" shown when not a trailing zero).
// Rounds half away from zero on the exact binary value; a value that rounds
// to zero never shows a minus sign.  A "%" in the text around the
// placeholders multiplies the value by 100 first.
std::string formatNumber(double x, std::string_view pattern);
// formatNumber with the decimal point that files need ("0.0000", "+0.0").
std::string USformat(double x, std::string_view pattern);

// Waits ms milliseconds on the program's clock, idling it; dispatches no events.
void wait(double ms);

// Screw turns in quarters: whole number and "1/4", "1/2" or "3/4", always
// ending with a blank ("1 1/4 ", "2  ", "1/2 ").  Not a finite number: "".
std::string formatFraction(double x);

// True only for 1.
bool INTTOBOOL(std::int64_t i);

// The leading decimal number of a text (blanks before it skipped, an
// optional sign, digits with an optional point and exponent); 0 when the text
// does not begin with one or the number is too large for a double.
double val(std::string_view text);
// val truncated toward zero, held within the 64-bit range.
std::int64_t intval(std::string_view text);
// Equality without regard to letter case (ASCII).
bool sameText(std::string_view a, std::string_view b);

// The step legend of a moment graph: rows 12 pixels apart from the average
// (n = 0) at the top, drawn from the last step up, a step left out leaving
// its row empty.  `data` is the trial data object (StanceComplete, StepActive).
void drawlegendRows(std::int64_t x, std::int64_t y, std::int64_t stanceComplete,
                    const std::function<bool(std::int64_t)>& stepActive, Graphics& g);

template <class TrialData>
void drawlegend(std::int64_t x, std::int64_t y, TrialData& data, Graphics& g) {
  drawlegendRows(x, y, data.StanceComplete, [&data](std::int64_t n) { return bool(data.StepActive(n)); }, g);
}

}  // namespace pivora::Globals
