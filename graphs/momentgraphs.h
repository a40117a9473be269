#pragma once
// The sagittal (anterior-posterior) and coronal (medial-lateral) moment graphs
// of a trial: scale, axes, optimum bands, stance and swing curves.  Each
// object keeps the scale of its last drawing, its band polygons and the
// extremes it met; every size comes from the graphics context handed in, so
// one code paints the canvas, a 1000 x 400 export picture and a report page.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "app/graphics.h"
#include "graphs/trialgraphs.h"

namespace pivora::graphs {

class APGraph {
 public:
  // Phase 0 draws stance; any other value swing.
  void paint(Graphics& g, const TrialGraphInput& in, std::int64_t displayphase);
  // Each drawing computes its own scale for g and its phase, so an off-screen
  // drawing never takes the phase the canvas shows.
  void stanceMe(Graphics& g, const TrialGraphInput& in);
  void swingMe(Graphics& g, const TrialGraphInput& in, std::int64_t phase = 1);

  void calcScale(const Graphics& g, const cData& trial, const TrialGraphSettings& s, std::int64_t phase);
  void drawaxes(Graphics& g, const TrialGraphSettings& s, std::int64_t phase);
  // Fills the band polygons for g; false when a vertex cannot be placed (a
  // damaged maximum), and then no band is drawn.
  bool scaleOptimum(const Graphics& g, const cData& trial);

  double range = 0;
  double scale = 0;
  std::int64_t baseline = 0;
  std::int64_t h1 = 0, h2 = 0, h3 = 0, H4 = 0, h5 = 0;
  std::int64_t w1 = 0;
  // Polygon vertices for the fill: element 2k-1 is x, 2k y of vertex k; 0 unused.
  std::array<std::int64_t, 91> APOptimum{};
  std::array<std::int64_t, 41> APSPF{};
  double plotAPMax = 0;
  double plotAPMin = 0;

 private:
  bool calcAPOptimum(std::size_t index, double value);
  // Where the axes' texts went in the last drawaxes: what the legend and
  // the flexion label keep clear of.
  std::vector<Box> axisTexts_;
};

class LRGraph {
 public:
  void paint(Graphics& g, const TrialGraphInput& in, std::int64_t displayphase);
  void stanceMe(Graphics& g, const TrialGraphInput& in);
  void SwingMe(Graphics& g, const TrialGraphInput& in, std::int64_t phase = 1);

  void calcScale(const Graphics& g, const cData& trial, const TrialGraphSettings& s, std::int64_t phase);
  void drawaxes(Graphics& g, const TrialGraphSettings& s, std::int64_t phase);
  bool scaleOptimum(const Graphics& g, const cData& trial);

  double fullrange = 0;
  double scale = 0;
  std::int64_t baseline = 0;
  std::int64_t w1 = 0, w2 = 0, w3 = 0;
  std::int64_t h1 = 0;
  double plotstep = 0;
  std::array<std::int64_t, 89> MLOptimum{};
  double plotLRMax = 0;
  double plotLRMin = 0;

 private:
  bool calcMLOptimum(std::size_t index, double value);
  // The foot under the curves, clear of the `taken` texts and legend.
  void drawFoot(Graphics& g, const cData& trial, bool swing, const std::vector<Box>& taken);
  std::vector<Box> axisTexts_;
};

// Vertices k = 1.. of a band array as polygon points.
template <std::size_t N>
std::vector<Point> bandPolygon(const std::array<std::int64_t, N>& band) {
  std::vector<Point> points;
  points.reserve(N / 2);
  for (std::size_t i = 1; i + 1 < N; i += 2) points.push_back({double(band[i]), double(band[i + 1])});
  return points;
}

}  // namespace pivora::graphs
