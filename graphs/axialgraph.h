#pragma once
// The axial load graph: on screen the standing load bars of the prosthetic
// and the opposite leg; `stanceme` the peak axial load of walking steps 2 to 4
// over a reference band, for any context (the export's 400 x 1000 picture).
#include <cstdint>

#include "app/graphics.h"
#include "graphs/trialgraphs.h"

namespace pivora::graphs {

class AXGraph {
 public:
  // The standing bars.  displaymode 0 labels the scale in weight units, any
  // other value in per cent of body weight.
  void paint(Graphics& g, const TrialGraphInput& in, std::int64_t displaymode);
  // The step peaks of steps 2, 3 and 4 (include flags not consulted).
  void stanceme(Graphics& g, const TrialGraphInput& in, std::int64_t displaymode);

  void calcScale(const Graphics& g, const cData& trial);
  static Color barcolor(std::int64_t step);

  double scale = 0;
  double scalemax = 0;
  std::int64_t w0 = 0, w1 = 0, w2 = 0, w3 = 0;

 private:
  void gridLine(Graphics& g, std::int64_t k, bool labelled, std::int64_t displaymode, std::int64_t pUnits);
  void drawAxes(Graphics& g, const cData& trial, bool labelled, std::int64_t displaymode, std::int64_t pUnits);
  void bar(Graphics& g, double value, std::int64_t x);
};

}  // namespace pivora::graphs
