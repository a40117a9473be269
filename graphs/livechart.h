#pragma once
// The live window's scrolling strip charts, drawn without any window: the
// scale computed from the canvas size and the live maxima, one packet of ten
// samples drawn into the chart's history picture, and the overlay (zero line,
// grid, value and time labels, frame) drawn over the history on every paint.
//
// The history is pixels kept by the host.  Before drawPacket the host moves
// its picture on by historyShift() pixels (right for the horizontal chart,
// down for the vertical one); drawPacket then whitens the freed strip and
// draws the packet into it, joined to the last point drawn.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/graphics.h"

namespace pivora::graphs {

// Every real coordinate that becomes a whole pixel goes through here:
// truncated toward zero, held within +-32767; nothing for NaN (the segment,
// bar or dot is then left out).
std::optional<int> livePixel(double value);

// The platform's line break inside a label.
#ifdef _WIN32
inline constexpr const char* kLabelEOL = "\r\n";
#else
inline constexpr const char* kLabelEOL = "\n";
#endif

struct StripChart {
  static constexpr int kHorizontal = 1;  // the AP chart: values up, time across
  static constexpr int kVertical = 2;    // the LR chart: values across, time down

  int Direction = kVertical;
  int timescale = 4;  // seconds across the chart
  double scale = 1.0;
  double range = 0;      // horizontal: moment at the top edge
  double fullrange = 0;  // vertical: moment at the left edge
  int baselineY = 0;
  int baselineX = 0;
  double plotstepH = 1.0;
  double plotstepV = 1.0;
  int newY = 1;
  int lastY = 0;
  int newX = 1;
  int lastx = 0;
  // A point has been drawn: lastY / lastx hold it (any row or column, 0 too).
  bool hasLastPoint = false;
  int w1 = 0, w2 = 0, w3 = 0;
  // The vertical chart's top margin is 12 from the first computation on.
  int h1 = 12, h2 = 0, h3 = 0, H4 = 0, h5 = 0;
  // Samples across the chart; the chart advances only when it is finite and positive.
  double samples = 0;

  bool horizontal() const { return Direction == 1 || Direction == 3; }
  bool vertical() const { return Direction == 2 || Direction == 4; }
  bool canAdvance() const;
};

// The geometry for a w x h canvas.  Directions 3 and 4 keep their scale.
void calcScale(StripChart& chart, int w, int h, double MAXAPmax, double MAXLRmax, double sampleTime);

// Whole pixels the history moves for one packet (ten samples); 0 when the
// chart cannot advance.
int historyShift(const StripChart& chart);

using PacketValues = std::array<double, 11>;

// Draws one packet (elements 0 to 9; 0 the oldest) into the history `frame`,
// which the host has already moved on by historyShift().  All ten segments
// take the colour of the phase of sample 0.  Does nothing when the chart
// cannot advance.
void drawPacket(Graphics& frame, StripChart& chart, const PacketValues& values, std::int64_t phase0);

// The value label of a packet: sample 0 with sign and one decimal in newton
// metres (units 1) or foot-pounds (units 0), the unit on a second line or
// after the number; nothing for any other units (the label keeps its text).
std::optional<std::string> valueCaption(double value0, std::int64_t units, bool twoLines);

// The overlays, drawn on the canvas over the history after calcScale.
void drawHaxes(Graphics& g, const StripChart& chart, std::int64_t units, const std::string& secStr);
void drawVaxes(Graphics& g, const StripChart& chart, std::int64_t units);

}  // namespace pivora::graphs
