#pragma once
// What every trial graph drawer reads besides the graphics context: the trial,
// the control panel's display switches, the preferences and the frame colour.
// The host (a canvas, an export picture, a report page) builds it; no drawer
// reads a global, a window or the preferences itself.
#include <cstdint>
#include <optional>

#include "app/graphics.h"
#include "graphs/textplacement.h"

namespace pivora {
class cData;
}

namespace pivora::graphs {

struct TrialGraphSettings {
  // The control panel's check boxes; these defaults hold without a panel.
  bool magnifyOn = true;
  bool correctOffsetsOn = true;
  bool showGreenOn = true;
  bool greenZoneEnabled = true;
  // Preferences: 0 US, 1 metric; any other value (no preferences) draws no
  // scale labels.  Biases in moment units.
  std::int64_t pUnits = -1;
  double pAntBias = 0;
  double pLatBias = 0;
  // The platform's dark bevel (shadow) colour for frames.
  Color darkBevel{128, 128, 128};
};

struct TrialGraphInput {
  const cData* trial = nullptr;  // nothing to draw but a white background
  TrialGraphSettings settings;
};

// Source sizes the drawings assume for the foot pictures.
inline constexpr int kSideFootWidth = 367;
inline constexpr int kSideFootHeight = 253;
inline constexpr int kTopFootWidth = 400;
inline constexpr int kTopFootHeight = 576;

// Pixel coordinates are kept within this distance of the origin; anything
// farther (or not a number) is not drawn.
inline constexpr double kPixelLimit = 1'000'000;

// The one real-to-pixel conversion: truncated toward zero, or nothing for a
// value that is not finite or lies beyond kPixelLimit.
std::optional<std::int64_t> pixel(double value);
// A real coordinate passed on unrounded, under the same rule.
std::optional<double> coordinate(double value);

// Step count of a trial as the drawings use it: 0 to 6.
std::int64_t drawnSteps(const cData& trial);
// A sample count as the drawings use it: never below 0.
std::int64_t sampleCount(std::int64_t n);

// Draws a line only when all four coordinates convert, truncated first when
// `truncate` (Globals::drawlinedbl's rounding).  Returns whether it was drawn.
bool safeLine(Graphics& g, double x1, double y1, double x2, double y2, bool truncate);

// The step legend of the moment graphs with the step count held to 0..6.
void drawStepLegend(Graphics& g, std::int64_t x, std::int64_t y, const cData& trial);
// Where the legend's texts and strokes lie when drawn at (x, y) (text size 10).
std::vector<Box> stepLegendBoxes(Graphics& g, std::int64_t x, std::int64_t y, const cData& trial);
// Where the legend goes: at (x, y), or as little right of it as keeps it
// clear of the boxes already `taken`; where that would run past the right
// edge (a narrow graph, the Average row up among the top texts), a row or
// more lower, as little right as clears them there.
struct LegendPlace {
  std::int64_t x = 0, y = 0;
  std::vector<Box> boxes;  // where its texts and strokes lie there
};
LegendPlace findStepLegendPlace(Graphics& g, std::int64_t x, std::int64_t y, const cData& trial,
                                const std::vector<Box>& taken);
// The legend drawn where findStepLegendPlace puts it; returns where its
// texts and strokes went.
std::vector<Box> placeStepLegend(Graphics& g, std::int64_t x, std::int64_t y, const cData& trial,
                                 const std::vector<Box>& taken);
// Draws a text and adds where it went to `taken`.
void drawTaking(Graphics& g, std::vector<Box>& taken, const std::string& text, double x, double y, double wrapWidth);

inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kRed{255, 0, 0};
inline constexpr Color kBlue{0, 0, 255};
inline constexpr Color kPurple{0x7F, 0x00, 0x7F};
inline constexpr Color kLightGrey{0xB8, 0xB8, 0xB8};
inline constexpr Color kDarkGrey{0x4D, 0x4D, 0x4D};
inline constexpr Color kBandGreen{0x99, 0xCC, 0x99};
inline constexpr Color kYellow{0xFF, 0xFF, 0x00};

// White background over the whole context: what a graph without a trial shows.
void clearWhite(Graphics& g);

}  // namespace pivora::graphs
