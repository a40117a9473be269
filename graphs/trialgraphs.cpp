#include "graphs/trialgraphs.h"

#include <cmath>

#include "app/helpers.h"
#include "trial/cdata.h"

namespace pivora::graphs {

std::optional<std::int64_t> pixel(double value) {
  if (!std::isfinite(value) || std::fabs(value) > kPixelLimit) return std::nullopt;
  return static_cast<std::int64_t>(std::trunc(value));
}

std::optional<double> coordinate(double value) {
  if (!std::isfinite(value) || std::fabs(value) > kPixelLimit) return std::nullopt;
  return value;
}

std::int64_t drawnSteps(const cData& trial) {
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

void drawStepLegend(Graphics& g, std::int64_t x, std::int64_t y, const cData& trial) {
  Globals::drawlegendRows(x, y, drawnSteps(trial), [&trial](std::int64_t n) { return trial.StepActive(n); }, g);
}

void clearWhite(Graphics& g) {
  g.setForeColor(kWhite);
  g.fillRect(0, 0, g.width(), g.height());
}

}  // namespace pivora::graphs
