/*
 * Shared helpers for the trial graphs: guarded real-to-pixel conversion and line drawing, clamps
 * for step and sample counts, and the step legend. stepLegendBoxes measures the legend,
 * findStepLegendPlace places it against boxes already taken, and drawStepLegend draws it at that
 * place. Measuring and drawing use the same legendStroke offset, so the measured boxes match what
 * is drawn.
 */
#include "graphs/trialgraphs.h"

#include <algorithm>
#include <cmath>

#include "app/helpers.h"
#include "trial/cdata.h"

namespace pivora::graphs {

std::optional<std::int64_t> pixel(double value) {
  if (!std::isfinite(value) || std::fabs(value) > kPixelLimit) return std::nullopt;
  // Truncation, not rounding: 3.9 gives 3 and -3.9 gives -3.
  return static_cast<std::int64_t>(std::trunc(value));
}

std::optional<double> coordinate(double value) {
  if (!std::isfinite(value) || std::fabs(value) > kPixelLimit) return std::nullopt;
  return value;
}

std::int64_t drawnSteps(const cData& trial) {
  // A negative count draws no steps, and a count above kMaxSteps is capped at it.
  if (trial.StanceComplete < 0) return 0;
  return trial.StanceComplete > cData::kMaxSteps ? cData::kMaxSteps : trial.StanceComplete;
}

std::int64_t sampleCount(std::int64_t n) { return n < 0 ? 0 : n; }

bool safeLine(Graphics& g, double x1, double y1, double x2, double y2, bool truncate) {
  if (truncate) {
    const auto a = pixel(x1), b = pixel(y1), c = pixel(x2), d = pixel(y2);
    if (!a || !b || !c || !d) return false;
    g.drawLine(double(*a), double(*b), double(*c), double(*d));
    return true;
  }
  const auto a = coordinate(x1), b = coordinate(y1), c = coordinate(x2), d = coordinate(y2);
  if (!a || !b || !c || !d) return false;
  g.drawLine(*a, *b, *c, *d);
  return true;
}

namespace {

// Where the legend's strokes start: 42 right of its names, or after the
// widest name where a font sets one wider than 40, so no stroke covers a name.
double legendStroke(Graphics& g, const cData& trial) {
  g.setTextSize(10);
  // The loop counts down from drawnSteps to 0 inclusive, so drawnSteps + 1 rows are looked at;
  // only active steps are measured.
  double widest = 0;
  for (std::int64_t n = drawnSteps(trial); n >= 0; --n)
    if (trial.StepActive(n)) widest = std::max(widest, g.textWidth(Globals::legendstr(n)));
  // A widest name of 45.3 puts the stroke at 48, while any name up to 40 wide keeps the fixed 42.
  return widest > 40 ? std::ceil(widest) + 2 : 42;
}

}  // namespace

void drawStepLegend(Graphics& g, std::int64_t x, std::int64_t y, const cData& trial) {
  const double stroke = legendStroke(g, trial);
  const double left = double(x);
  for (std::int64_t n = drawnSteps(trial); n >= 0; --n) {
    if (!trial.StepActive(n)) continue;
    // Each step's row is fixed at 12 per step number, so an inactive step leaves a gap instead of
    // the rows closing up.
    const double row = double(y + 12 * n);
    g.setForeColor(Globals::stepcolor(n));
    g.drawText(Globals::legendstr(n), left, row + 8);
    g.setPenHeight(Globals::steppenheight(n));
    g.setPenWidth(Globals::steppenwidth(n));
    g.drawLine(left + stroke, row + 2, left + stroke + 6, row);
  }
}

std::vector<Box> stepLegendBoxes(Graphics& g, std::int64_t x, std::int64_t y, const cData& trial) {
  const double stroke = legendStroke(g, trial);
  std::vector<Box> boxes;
  const double left = double(x);
  for (std::int64_t n = drawnSteps(trial); n >= 0; --n) {
    if (!trial.StepActive(n)) continue;
    const double row = double(y + 12 * n);
    for (const Box& b : textBoxes(g, Globals::legendstr(n), left, row + 8, 0)) boxes.push_back(b);
    const double pen = double(Globals::steppenheight(n));
    // The stroke's box grows by the pen height on both axes to cover the drawn line's thickness;
    // the pen width is not added.
    boxes.push_back({left + stroke, row, left + stroke + 6 + pen, row + 2 + pen});
  }
  return boxes;
}

LegendPlace findStepLegendPlace(Graphics& g, std::int64_t x, std::int64_t y, const cData& trial,
                                const std::vector<Box>& taken) {
  const auto placeAt = [&](std::int64_t top) {
    const std::vector<Box> boxes = stepLegendBoxes(g, x, top, trial);
    // Rounded up to a whole pixel, so the integer position still clears the taken boxes by at
    // least the gap.
    const auto dx = static_cast<std::int64_t>(std::ceil(shiftClear(taken, boxes, kTextGap)));
    return LegendPlace{x + dx, top, shifted(boxes, double(dx))};
  };
  const auto fits = [&](const LegendPlace& place) {
    // Only the right and bottom edges are tested; the left and top come from the caller's position
    // and the shift.
    for (const Box& b : place.boxes)
      if (b.right > double(g.width()) || b.bottom > double(g.height())) return false;
    return true;
  };
  const LegendPlace designed = placeAt(y);
  if (fits(designed)) return designed;
  // One row lower at a time, while the legend stays on the graph.
  for (std::int64_t top = y + 12; top < g.height(); top += 12) {
    // Each try is one row (12) lower, for as long as the top stays above the graph's height.
    const LegendPlace lower = placeAt(top);
    if (fits(lower)) return lower;
  }
  // When no row fits, the designed place is returned even though it runs over an edge.
  return designed;
}

std::vector<Box> placeStepLegend(Graphics& g, std::int64_t x, std::int64_t y, const cData& trial,
                                 const std::vector<Box>& taken) {
  const LegendPlace place = findStepLegendPlace(g, x, y, trial, taken);
  drawStepLegend(g, place.x, place.y, trial);
  return place.boxes;
}

void drawTaking(Graphics& g, std::vector<Box>& taken, const std::string& text, double x, double y,
                double wrapWidth) {
  g.drawText(text, x, y, wrapWidth);
  // The boxes are measured after drawing with g's current text settings, so they match the text
  // just drawn.
  for (const Box& b : textBoxes(g, text, x, y, wrapWidth)) taken.push_back(b);
}

void clearWhite(Graphics& g) {
  g.setForeColor(kWhite);
  g.fillRect(0, 0, g.width(), g.height());
}

}  // namespace pivora::graphs
