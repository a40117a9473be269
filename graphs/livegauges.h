#pragma once
// The live window's gauges, drawn without any window from the values the
// window hands over: the load share of the Walking page, the pyramid angle,
// and the Standing page's load bars and load point over the foot.  Texts the
// gauges stand beside (the angle and load readouts) are made here too, so the
// window writes them when a packet arrives rather than from a paint.
//
// A body weight that is not a positive number draws background, frame,
// grid, labels and names only; a canvas under 1 x 1 draws nothing.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/graphics.h"

namespace pivora::graphs {

using GaugeValues = std::array<double, 11>;  // samples 0 to 9 of the current packet

struct LoadShareInput {
  GaugeValues AXval{};
  double bodywt = 0;
  std::int64_t ampside = 0;
  Color bevel{};  // the system's dark bevel colour
  std::string prosthStr = "Prosth";
  std::string contraStr = "Contra";
};
void drawLoadShare(Graphics& g, const LoadShareInput& in);

// The pyramid turned by its angle (radians) over a white square, with frame
// and index mark.  The live gauge's frame is dark grey; the angle dialog's
// picture passes the system's dark bevel colour.
void drawAngleGauge(Graphics& g, std::int64_t orientation, double displayangle, Color frame = {0x4D, 0x4D, 0x4D});
// The readout beside it: whole degrees with a sign and the degree sign.
std::string angleCaption(double displayangle);

struct LoadBarsInput {
  double AX0 = 0;  // the prosthetic load, kg
  double bodywt = 0;
  std::int64_t ampside = 0;
  double AXstanding = 0;
  std::int64_t units = 1;  // 1 metric, 0 US
  int row = 0;             // 0 weight, 1 percent of body weight
  Color bevel{};
  std::string prosthStr = "Prosth";
  std::string contraStr = "Contra";
};
void drawLoadBars(Graphics& g, const LoadBarsInput& in);
// The load readout over the bars; nothing when the units or row give none.
std::optional<std::string> loadBarsCaption(const LoadBarsInput& in);

struct LoadPointInput {
  GaugeValues LRval{};
  GaugeValues APval{};
  double LRstanding = 0;
  double APstanding = 0;
  double AXstanding = 0;
  double MAXAPmax = 0;
  std::int64_t ampside = 0;
  double latBias = 0;
  double antBias = 0;
  Color bevel{};
  // The left foot's picture size sets both feet's size.
  int footWidth = 0;
  int footHeight = 0;
};
void drawLoadPoint(Graphics& g, const LoadPointInput& in);
// The same in two parts: what stays while the data change (background, foot,
// target), then the snapshot, trail and live dots and the frame over it.  A
// host may keep the first part as a picture for its size, side and foot.
void drawLoadPointBackdrop(Graphics& g, const LoadPointInput& in);
void drawLoadPointMarks(Graphics& g, const LoadPointInput& in);

// The axial load in per cent of body weight: "0%" for a negative or
// non-numeric ratio and for a body weight that is not a positive number.
std::string percentOfBodyWeight(double load, double bodywt);

}  // namespace pivora::graphs
