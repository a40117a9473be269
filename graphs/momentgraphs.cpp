/*
 * Paints two moment graphs of a trial into whatever Graphics context it is given. APGraph runs
 * time across and plots the sagittal moment up from a zero line at 65% of the height. LRGraph runs
 * time up from the bottom edge and plots the coronal moment across from a zero line at mid-width.
 * Each paint runs calcScale first, then (in stance only) scaleOptimum to fill the optimum bands,
 * then drawaxes, then one curve per active step from the highest step index down to 0. drawaxes
 * records its text boxes in axisTexts_, which the legend, the flexion label and the top-view foot
 * are then moved clear of, so it must run before them. Scale, band vertices and plotted extremes
 * stay in the objects' public fields after each drawing.
 */
#include "graphs/momentgraphs.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "trial/cdata.h"

namespace pivora::graphs {

namespace {

// Transtibial sagittal band: multiples of the trial's largest AP moment, one
// per y element 2, 4, ..., 88.
constexpr std::array<double, 44> kTTAP = {
    -0.046580125, -0.046580125, -0.094881935, -0.198837652, -0.297676511, -0.346514767, -0.293858834,
    -0.169496587, -0.07304171,  0.043643851,  0.140353739,  0.244931412,  0.357620322,  0.4730279847,
    0.579794537,  0.67308957,   0.752931035,  0.697796018,  0.482222814,  0.285252293,  0.085369801,
    -0.227113236, 0.120439803,  0.540669854,  0.928054701,  1.107878439,  1.173334221,  1.196694026,
    1.129396553,  1.009634355,  0.869691805,  0.709541976,  0.536430483,  0.367397118,  0.280530609,
    0.195465777,  0.068694473,  -0.042997725, -0.089239223, -0.097676511, -0.039225101, 0.022322902,
    0.069870187,  0.099870187};

// Transfemoral sagittal band in moment units, y elements 2, 4, ..., 90.
constexpr std::array<double, 45> kTFAP = {
    20.0935817,   16.81572149,  19.19753914,   23.92936638,  26.87590674,  28.96249144,  30.19866643,
    30.45223919,  30.40892145,  30.99350446,   32.61380025,  36.00339507,  40.37554926,  43.1415331,
    41.91006191,  36.07603778,  25.82397773,   18.89618803,  12.271219256, 9.115596753,  3.115596753,
    1.79124629,   -11.79124629, -14.600857312, -16.71351562, -17.51407231, -18.93774849, -16.88869184,
    -9.582923446, -2.12033365,  2.414449199,   4.876415784,  5.90548661,   6.281782704,  6.082917205,
    6.229352685,  6.460430928,  5.94927192,    5.982628811,  6.50522602,   6.43789009,   5.381163783,
    5.270716579,  6.142821368,  30.506280117};

// The transfemoral band drawn under the sagittal band: its way back.
constexpr std::array<double, 10> kSPFBack = {6.302319914, 3.031437137, -1.044021176, -2.25594116,
                                             -2.609333082, -3.06400543, -4,          -4.507527432,
                                             -3.57956723,  -0.285705198};

// Transtibial coronal band: multiples of B, x elements 1, 3, ..., 87.
constexpr std::array<double, 44> kTTML = {
    -0.025792527,  -0.082796472,  -0.1659429,    -0.097905935, 0.301000225,  0.686633254,  0.798994716,
    0.8,           0.776472582,   0.680930398,   0.494650442,  0.302503401,  0.126293461,  -0.011975176,
    -0.043555432,  -0.083699224,  -0.106217714,  -0.088591735, -0.0083232954, -0.0102346197, -0.0087285062,
    -0.0075986711, 0.113980067,   0.130927592,   0.153519295,  0.124849431,  0.132887603,  0.15932657,
    0.125548835,   0.185333148,   0.257962764,   0.3889440192, 0.453755101,  0.741975663,  1.021395598,
    1.164708874,   1.2,           1.198492074,   1.029949881,  0.451500337,  0.246858903,  0.14891435,
    0.094194708,   0.038688791};

// Transfemoral coronal band in moment units.
constexpr std::array<double, 44> kTFML = {
    1.848494042,  10.15102673,  21.53007977,  29.15166078,  34.7080683,   38.80677178,  41.47919143,
    43.11600321,  43.69901892,  43.73468938,  42.87194999,  42.01481003,  40.02564201,  36.74528534,
    32.82377659,  28.32737446,  23.94653981,  19.637238,    13.41597313,  6.729044079,  3.308000169,
    1.848494042,  -3.600857312, -1.929455865, 0.644855087,  4.920527717,  9.140880547,  12.49575054,
    15.21842699,  18.37778609,  19.93842942,  20.61633283,  21.08994286,  21.40348919,  21.64676679,
    21.73699679,  20.75859429,  18.64686036,  15.43267099,  11.32666887,  6.023748797,  -4.098282802,
    -2.8520654710519, -1.848494042};

// Highest column the curve loops may read: each loop caps its last segment so that neither end
// sample goes past this value.
constexpr std::int64_t kLastColumn = cData::kMaxSamples;
// Newton-metres to foot-pounds, applied to the scale labels when the units setting is US.
constexpr double kFootPerNewtonMetre = 0.7376;

PictureRef keyed(const char* name, int w, int h) { return PictureRef{name, w, h, true}; }

// The moment drawn for a sample: with the offset correction on, the axial
// load of the same sample times the pyramid offset of the plane is added.
double drawnValue(const cData::StepArray& moments, const cData& t, double offset, bool correct, std::int64_t row,
                  std::int64_t column) {
  const auto r = static_cast<std::size_t>(row), c = static_cast<std::size_t>(column);
  double v = moments[r][c];
  // The axial load is weighted by a hundredth of the offset: offset 2 with an axial value of 700
  // adds 14 to the moment, and a negative offset subtracts.
  if (correct) v = v + t.AXstepdata[r][c] * (0.01 * offset);
  return v;
}

// Rejects NaN, infinities, zero and negatives; a maximum that fails here sends the magnified
// stance range to its floor of 10.
bool validScale(double value) { return std::isfinite(value) && value > 0; }

void text(Graphics& g, const std::string& s, std::int64_t x, std::int64_t y, std::int64_t wrap) {
  g.drawText(s, double(x), double(y), double(wrap));
}

void pens(Graphics& g, double w, double h) {
  g.setPenWidth(w);
  g.setPenHeight(h);
}

// Each step gets its colour and a square pen from Globals, so the curves of different steps are
// told apart.
void stepPen(Graphics& g, std::int64_t step) {
  g.setForeColor(Globals::stepcolor(step));
  g.setPenWidth(Globals::steppenheight(step));
  g.setPenHeight(Globals::steppenheight(step));
}

void drawPictureAt(Graphics& g, const PictureRef& picture, std::int64_t x, std::int64_t y, std::int64_t w,
                   std::int64_t h) {
  // A picture whose size rounds to zero or below, as on a very short graph, is skipped.
  if (w < 1 || h < 1) return;
  g.drawPicture(picture, double(x), double(y), double(w), double(h));
}

// With no step recorded yet, says so across the middle of the graph: true then.
bool drewWaitingForSteps(Graphics& g, const cData& t) {
  // StanceComplete below 1 means no step yet; the callers then return before any curve, legend or
  // (for APGraph) the closing frame.
  if (t.StanceComplete >= 1) return false;
  const std::int64_t H = g.height();
  g.setForeColor(kRed);
  text(g, LocalizationStrings::waitingstepstr(), 25, H / 2, 0);
  return true;
}

// Widens the plotted range to take in a value.
void widenRange(double value, double& max, double& min) {
  // Both bounds start at 0 on each drawing, so the widened range always includes 0.
  if (value > max) max = value;
  if (value < min) min = value;
}

// The frame round the whole graph, one pixel wide.
void drawFrame(Graphics& g, const TrialGraphSettings& s) {
  pens(g, 1, 1);
  g.setForeColor(s.darkBevel);
  g.drawRect(0, 0, double(g.width()), double(g.height()));
}

}  // namespace

// ---------------------------------------------------------------- sagittal

void APGraph::paint(Graphics& g, const TrialGraphInput& in, std::int64_t displayphase) {
  // Phase 0 is stance; every other value goes to swingMe, where calcScale treats it as swing and
  // drawaxes puts foot pictures only for phase 1.
  if (displayphase == 0)
    stanceMe(g, in);
  else
    swingMe(g, in, displayphase);
}

void APGraph::calcScale(const Graphics& g, const cData& trial, const TrialGraphSettings& s, std::int64_t phase) {
  const double H = g.height();
  // Magnified stance follows the trial: MAXAPmax 50 gives range 60, while a maximum under about
  // 8.3 or a damaged one gives the floor 10.
  if (s.magnifyOn) {
    if (phase != 0) {
      range = 5.0;
    } else {
      range = 1.2 * trial.MAXAPmax;
      if (!validScale(trial.MAXAPmax) || !std::isfinite(range) || range < 10.0) range = 10.0;
    }
  } else {
    range = phase != 0 ? 10.0 : 100.0;
  }
  // Transfemoral trials use 60 whatever the phase or magnify setting.
  if (trial.amplevel == Globals::transfemoral) range = 60.0;
  // The scale makes the range span 65% of the height, so baseline is that line. With H 400:
  // baseline 260; h1, h2, h3 are 65, 130, 195 for 0.75, 0.5, 0.25 of the range above zero; H4, h5
  // are 325, 390 for −0.25 and −0.5.
  scale = H * 0.65 / range;
  baseline = pixel(range * scale).value_or(0);
  // Fixed left margin holding the scale labels; grid, band x columns and curves all start here.
  w1 = 18;
  h1 = pixel(double(baseline) * 0.25).value_or(0);
  h2 = pixel(double(baseline) * 0.5).value_or(0);
  h3 = pixel(double(baseline) * 0.75).value_or(0);
  H4 = pixel(double(baseline) * 1.25).value_or(0);
  h5 = pixel(double(baseline) * 1.5).value_or(0);
}

void APGraph::drawaxes(Graphics& g, const TrialGraphSettings& s, std::int64_t phase) {
  const std::int64_t W = g.width(), H = g.height();
  // The left margin stands on white whatever the band filled there.
  g.setForeColor(kWhite);
  g.fillRect(0, 0, double(w1), double(H));

  g.setForeColor(kLightGrey);
  pens(g, 1, 1);
  // Nine grid lines split the plot width right of w1 into tenths.
  const double d = double(W - w1) / 10;
  for (int i = 1; i <= 9; ++i) safeLine(g, i * d + double(w1), 20, i * d + double(w1), double(H), true);

  // The side-foot pictures are sized from the gap between the two lowest lines, so they follow the
  // graph height, and they sit a quarter gap above H4.
  const double f = double(h5 - H4) * 1.3 / 253;
  const std::int64_t pw = pixel(f * kSideFootWidth).value_or(0);
  const std::int64_t ph = pixel(f * kSideFootHeight).value_or(0);
  // Centre column of the plot area; it carries the flat-foot picture, the vertical mid line and
  // the middle phase name.
  const std::int64_t mid = (W - w1) / 2 + w1;
  const std::int64_t py = H4 - pixel(double(h5 - H4) * 0.25).value_or(0);
  const std::int64_t flatX = mid - pixel(f * 170).value_or(0);
  const PictureRef heel = keyed("RightLateralheelstrike", kSideFootWidth, kSideFootHeight);
  const PictureRef flat = keyed("RightfootLateralandflat", kSideFootWidth, kSideFootHeight);
  const PictureRef toe = keyed("RightfootLateralandtoeoff", kSideFootWidth, kSideFootHeight);
  // The left picture stands right of the scale labels beside it (the
  // negative ones, whose lines it spans), not over them.
  std::int64_t leftX = w1;
  if (s.pUnits == Globals::us || s.pUnits == Globals::metric) {
    g.setTextSize(12);
    const double units = s.pUnits == Globals::us ? kFootPerNewtonMetre : 1.0;
    for (const double fraction : {-0.25, -0.5}) {
      // Each label's width is measured with the same formatting the label drawing below uses.
      const double right = 2 + g.textWidth(Globals::formatNumber(range * fraction * units, "-0"));
      leftX = std::max(leftX, static_cast<std::int64_t>(std::ceil(right + kTextGap)));
    }
  }
  // Stance reads heel strike, flat, toe off from left to right; phase 1 shows the reverse with the
  // flat foot raised 20 px; other phases get no pictures.
  if (phase == 0) {
    drawPictureAt(g, heel, leftX, py, pw, ph);
    drawPictureAt(g, flat, flatX, py, pw, ph);
    drawPictureAt(g, toe, W - pw, py, pw, ph);
  } else if (phase == 1) {
    drawPictureAt(g, toe, leftX, py, pw, ph);
    drawPictureAt(g, flat, flatX, py - 20, pw, ph);
    drawPictureAt(g, heel, W - pw, py, pw, ph);
  }

  g.setForeColor(kBlack);
  g.setPenHeight(5);
  g.setPenWidth(1);
  // The thick zero line at baseline, drawn over the band and grid.
  g.drawLine(double(w1), double(baseline), double(W), double(baseline));

  g.setForeColor(kDarkGrey);
  pens(g, 1, 1);
  for (std::int64_t y : {h1, h2, h3, H4, h5}) g.drawLine(double(w1 + 6), double(y), double(W), double(y));

  g.setForeColor(kBlack);
  g.setTextSize(12);
  axisTexts_.clear();
  // Draws a text and records its box in axisTexts_, so later placements can avoid it.
  const auto take = [&](const std::string& s, std::int64_t x, std::int64_t y, double wrap) {
    drawTaking(g, axisTexts_, s, double(x), double(y), wrap);
  };
  take("0", 5, baseline + 4, 30);

  pens(g, 1, 1);
  g.drawLine(double(mid), 20, double(mid), double(H));
  // The phase names over the graph's two ends stay whole: the left one
  // clear of the frame and on one line where it ends before the middle name
  // (what its wrap width of 100 is for), the right one as wide as its
  // longest word and against the right edge.
  const auto leftEnd = [&](const std::string& caption) {
    const double line = std::ceil(g.textWidth(caption)) + 1;
    take(caption, 5, 12, line > 100 && 5 + line + 4 <= double(mid - 25) ? line : 100);
  };
  const auto rightEnd = [&](const std::string& caption) {
    double word = 0;
    std::size_t start = 0;
    // Finds the widest space-separated word, so the wrap breaks only between words. find returning
    // npos is clamped to the size, and start then steps past the end to stop. An empty caption
    // measures one empty word.
    while (start <= caption.size()) {
      const std::size_t end = std::min(caption.find(' ', start), caption.size());
      word = std::max(word, g.textWidth(caption.substr(start, end - start)));
      start = end + 1;
    }
    // Two pixels more than the widest word, and three more from the right edge, keep the caption
    // inside the frame.
    const std::int64_t wrap = static_cast<std::int64_t>(std::ceil(word)) + 2;
    take(caption, W - wrap - 3, 12, double(wrap));
  };
  if (phase == 0) {
    leftEnd(LocalizationStrings::InitialContactStr());
    take(LocalizationStrings::MidStanceStr(), mid - 25, 12, 100);
    rightEnd(LocalizationStrings::ToeOffStr());
  } else {
    leftEnd(LocalizationStrings::ToeOffStr());
    take(LocalizationStrings::Midswingstr(), mid - 25, 12, 100);
    rightEnd(LocalizationStrings::InitialContactStr());
  }

  // Any other units setting leaves the scale without numbers.
  if (s.pUnits != Globals::us && s.pUnits != Globals::metric) return;
  const double units = s.pUnits == Globals::us ? kFootPerNewtonMetre : 1.0;
  auto label = [&](double fraction, const char* pattern, std::int64_t x, std::int64_t line) {
    double v = range * fraction;
    // US values are shown in foot-pounds: with range 100, h1's label is 100 × 0.75 × 0.7376 ≈ 55.3
    // before formatting.
    if (s.pUnits == Globals::us) v = units * v;
    take(Globals::formatNumber(v, pattern), x, line + 4, 30);
  };
  label(0.75, "0", 5, h1);
  label(0.5, "0", 5, h2);
  label(0.25, "0", 5, h3);
  label(-0.25, "-0", 2, H4);
  label(-0.5, "-0", 2, h5);
}

bool APGraph::calcAPOptimum(std::size_t index, double value) {
  // A band value is a moment mapped like the curves, to baseline − scale × value. An unplaceable y
  // is stored as 0 and reported by the return.
  const auto y = pixel(double(baseline) - scale * value);
  APOptimum[index] = y.value_or(0);
  return y.has_value();
}

bool APGraph::scaleOptimum(const Graphics& g, const cData& trial) {
  // Columns are a 21st of the plot width: vertices 1 to 22 step right from w1 to the right edge,
  // and 23 to 45 step back left one column at a time.
  const double d = double(g.width() - w1) / 21;
  // Running sums, truncated one by one: the return column lands a pixel left
  // of the outward one, as the band has always been drawn.
  double e = double(w1);
  for (std::size_t i = 1; i <= 43; i += 2) {
    APOptimum[i] = pixel(e).value_or(0);
    e = e + d;
  }
  // Undoes the loop's last step, so the return pass starts on the column of vertex 22.
  e = e - d;
  for (std::size_t i = 45; i <= 89; i += 2) {
    APOptimum[i] = pixel(e).value_or(0);
    e = e - d;
  }
  bool ok = true;
  if (trial.amplevel == Globals::transtibial) {
    // The transtibial band scales with the largest AP moment, never below 25 (a NaN maximum also
    // gives 25). With MAXAPmax 40, the table's 1.196694026 becomes about 47.9.
    const double b = trial.MAXAPmax > 25 ? trial.MAXAPmax : 25;
    // The call stands before && so every vertex is still written after one fails.
    for (std::size_t i = 2; i <= 88; i += 2) ok = calcAPOptimum(i, b * kTTAP[(i - 2) / 2]) && ok;
    // The table has no 45th vertex: close the band on its first column.
    APOptimum[90] = APOptimum[88];
  } else if (trial.amplevel == Globals::transfemoral) {
    // Transfemoral values are moments as they stand, independent of the trial's maximum.
    for (std::size_t i = 2; i <= 90; i += 2) ok = calcAPOptimum(i, kTFAP[(i - 2) / 2]) && ok;
    // The yellow band spans the first ten columns: out along a constant 8, then back from the
    // tenth column to w1 along kSPFBack.
    double m = double(w1);
    for (std::size_t i = 1; i <= 19; i += 2) {
      APSPF[i] = pixel(m).value_or(0);
      m = m + d;
    }
    m = m - d;
    for (std::size_t i = 21; i <= 39; i += 2) {
      APSPF[i] = pixel(m).value_or(0);
      m = m - d;
    }
    for (std::size_t i = 2; i <= 40; i += 2) {
      const double v = i <= 20 ? 8.0 : kSPFBack[(i - 22) / 2];
      const auto y = pixel(double(baseline) - scale * v);
      APSPF[i] = y.value_or(0);
      ok = ok && y.has_value();
    }
  }
  return ok;
}

void APGraph::stanceMe(Graphics& g, const TrialGraphInput& in) {
  // Extremes reset on each drawing, so they describe only this call's curves; a null trial leaves
  // a blank white graph.
  plotAPMax = 0;
  plotAPMin = 0;
  clearWhite(g);
  if (in.trial == nullptr) return;
  const cData& t = *in.trial;
  const TrialGraphSettings& s = in.settings;
  calcScale(g, t, s, 0);
  // The band needs both settings and a fully placed set of vertices. The yellow transfemoral band
  // is filled first so the green one covers it where they overlap.
  if (s.greenZoneEnabled && s.showGreenOn && scaleOptimum(g, t)) {
    if (t.amplevel == Globals::transfemoral) {
      g.setForeColor(kYellow);
      g.fillPolygon(bandPolygon(APSPF));
    }
    g.setForeColor(kBandGreen);
    g.fillPolygon(bandPolygon(APOptimum));
  }
  // Axes come after the band so their lines show over it.
  drawaxes(g, s, 0);
  if (drewWaitingForSteps(g, t)) return;
  const std::int64_t W = g.width();
  // The legend keeps clear of the scale labels and the phase names.
  const std::vector<Box> legend = placeStepLegend(g, w1 + 4, 16, t, axisTexts_);
  // Highest step first, so step 0 is drawn on top.
  for (std::int64_t step = drawnSteps(t); step >= 0; --step) {
    if (!t.StepActive(step)) continue;
    stepPen(g, step);
    const std::int64_t n = sampleCount(t.dataIndex[std::size_t(step)][0]);
    // n stance samples span the plot width; with n of 0 or 1 the loop below draws nothing.
    const double dx = double(W - w1) / double(n);
    // Samples 2 to n + 1; a segment reaching past the row is not drawn.
    const std::int64_t last = std::min<std::int64_t>(n - 1, kLastColumn - 2);
    // Example n = 100: segments j = 1..99 read columns 2..101 and run from x = w1 to w1 + 99·dx,
    // one dx short of the right edge.
    for (std::int64_t j = 1; j <= last; ++j) {
      const double a = drawnValue(t.APstepdata, t, t.pyrAPOffset, s.correctOffsetsOn, step, j + 1);
      const double b = drawnValue(t.APstepdata, t, t.pyrAPOffset, s.correctOffsetsOn, step, j + 2);
      if (!std::isfinite(a) || !std::isfinite(b)) continue;
      safeLine(g, double(w1) + double(j - 1) * dx, double(baseline) - a * scale, double(w1) + double(j) * dx,
               double(baseline) - b * scale, true);
      // Only each segment's start sample widens the range, so a step's final drawn sample is not
      // counted.
      widenRange(a, plotAPMax, plotAPMin);
    }
  }
  g.setForeColor(s.darkBevel);
  // Under the zero line, moved right as far as the legend or a scale
  // label above it needs on a short graph.
  std::vector<Box> taken = axisTexts_;
  taken.insert(taken.end(), legend.begin(), legend.end());
  const std::string flexion = LocalizationStrings::StanceFlexStr();
  // shiftClear gives how far right the label's boxes must move to clear every taken box by
  // kTextGap; the label starts at 32 plus that, rounded up.
  const double flexionX =
      32 + std::ceil(shiftClear(taken, textBoxes(g, flexion, 32, double(baseline + 15), 0), kTextGap));
  g.drawText(flexion, flexionX, double(baseline + 15), 0);
  drawFrame(g, s);
}

void APGraph::swingMe(Graphics& g, const TrialGraphInput& in, std::int64_t phase) {
  plotAPMax = 0;
  plotAPMin = 0;
  clearWhite(g);
  if (in.trial == nullptr) return;
  const cData& t = *in.trial;
  const TrialGraphSettings& s = in.settings;
  calcScale(g, t, s, phase);
  drawaxes(g, s, phase);
  if (drewWaitingForSteps(g, t)) return;
  const std::int64_t W = g.width();
  // Swing keeps no legend boxes, since nothing is placed after the legend here.
  placeStepLegend(g, w1 + 4, 16, t, axisTexts_);
  for (std::int64_t i = drawnSteps(t); i >= 0; --i) {
    if (!t.StepActive(i)) continue;
    stepPen(g, i);
    const std::int64_t N = sampleCount(t.dataIndex[std::size_t(i)][0]);
    const std::int64_t M = sampleCount(t.dataIndex[std::size_t(i)][1]);
    // M swing samples span the width; the first segment starts one dx right of w1.
    const double dx = double(W - w1) / double(M);
    // Segment n joins samples N + n and N + n + 1, the last one running past
    // the right edge; none may read past the row.
    const std::int64_t last = N > kLastColumn ? 0 : std::min<std::int64_t>(M, kLastColumn - 1 - N);
    // Example N = 100, M = 50 with kLastColumn not limiting: segments n = 1..50 read columns
    // 101..151.
    for (std::int64_t n = 1; n <= last; ++n) {
      const std::int64_t j = N + n;
      const double a = drawnValue(t.APstepdata, t, t.pyrAPOffset, s.correctOffsetsOn, i, j);
      const double b = drawnValue(t.APstepdata, t, t.pyrAPOffset, s.correctOffsetsOn, i, j + 1);
      if (!std::isfinite(a) || !std::isfinite(b)) continue;
      safeLine(g, double(w1) + double(n) * dx, double(baseline) - scale * a, double(w1) + double(n + 1) * dx,
               double(baseline) - scale * b, true);
      widenRange(a, plotAPMax, plotAPMin);
    }
  }
  drawFrame(g, s);
}

// ----------------------------------------------------------------- coronal

void LRGraph::paint(Graphics& g, const TrialGraphInput& in, std::int64_t displayphase) {
  // Phase 0 is stance; any other value goes to SwingMe.
  if (displayphase == 0)
    stanceMe(g, in);
  else
    SwingMe(g, in, displayphase);
}

void LRGraph::calcScale(const Graphics& g, const cData& trial, const TrialGraphSettings& s, std::int64_t phase) {
  const double W = g.width();
  // Quarter, half and three-quarter columns carry the grid lines and labels; h1 is the 12 px strip
  // along the top for those labels.
  w1 = pixel(W * 0.25).value_or(0);
  w2 = pixel(W * 0.5).value_or(0);
  w3 = pixel(W * 0.75).value_or(0);
  h1 = 12;
  // Magnified stance: MAXLRmax 10 gives 14, while anything up to about 2.9 or a NaN gives the
  // floor 4, which the negated test catches.
  if (s.magnifyOn) {
    if (phase != 0) {
      fullrange = 2.0;
    } else {
      fullrange = 1.4 * trial.MAXLRmax;
      if (!std::isfinite(fullrange) || !(fullrange > 4.0)) fullrange = 4.0;
    }
  } else {
    fullrange = 30.0;
  }
  if (trial.amplevel == Globals::transfemoral) fullrange = 50.0;
  // Two full ranges span the width, so the zero line is the middle column. W 400 and fullrange 30
  // give a scale of about 6.67 and baseline 200, and a moment of 15 plots at x 100, which is w1.
  scale = W / (fullrange * 2.0);
  baseline = pixel(fullrange * scale).value_or(0);
}

void LRGraph::drawaxes(Graphics& g, const TrialGraphSettings& s, std::int64_t phase) {
  const std::int64_t W = g.width(), H = g.height();
  g.setForeColor(kLightGrey);
  pens(g, 1, 1);
  const double d = double(H - h1) / 10;
  for (int i = 1; i <= 9; ++i) safeLine(g, 20, i * d + double(h1), double(W - 20), i * d + double(h1), true);

  g.setForeColor(kBlack);
  g.setPenHeight(2);
  g.setPenWidth(5);
  // The vertical zero line is drawn a pixel left of baseline with a wide pen.
  g.drawLine(double(baseline - 1), double(h1 + 3), double(baseline - 1), double(H));
  pens(g, 1, 1);
  g.setTextSize(12);
  axisTexts_.clear();
  const auto take = [&](const std::string& s, std::int64_t x, double y, std::int64_t wrap) {
    drawTaking(g, axisTexts_, s, double(x), y, double(wrap));
  };
  // Stance phase names run top to bottom as toe off, mid stance, initial contact, matching time
  // rising from the bottom edge; swing shows none.
  if (phase == 0) {
    const std::int64_t ym = (H - h1) / 2 + h1;
    g.drawLine(20, double(ym), double(W - 20), double(ym));
    // On the scale labels' line: it ends before the left label begins,
    // wrapped where one line would run into it.
    const std::string toeOff = LocalizationStrings::ToeOffStr();
    const double labelLeft = double(w1 - 12);
    const double toeOffWrap =
        2 + g.textWidth(toeOff) + kTextGap <= labelLeft ? double(w1) : std::max(1.0, labelLeft - kTextGap - 2);
    take(toeOff, 2, double(h1 + 2), toeOffWrap);
    take(LocalizationStrings::MidStanceStr(), 2, double(h1 - 4 + (H - h1) / 2), w1);
    // Wrapped on a narrow graph, its last line still ends at the bottom.
    const std::string contact = LocalizationStrings::InitialContactStr();
    const double lines = double(wrapLines(g, contact, double(w1)).size());
    take(contact, 2, double(H - 5) - (lines - 1) * g.textHeight(), w1);
  }
  g.setForeColor(kDarkGrey);
  g.drawLine(double(w1), double(h1 + 3), double(w1), double(H));
  g.drawLine(double(w3), double(h1 + 3), double(w3), double(H));

  g.setForeColor(kBlack);
  take("0", w2 - 3, 12, w1);
  if (s.pUnits == Globals::us || s.pUnits == Globals::metric) {
    // The left label shows +half the range at w1 and the right one −half at w3, since curves plot
    // larger moments further left.
    double left = fullrange * 0.5, right = fullrange * -0.5;
    if (s.pUnits == Globals::us) {
      left = kFootPerNewtonMetre * left;
      right = kFootPerNewtonMetre * right;
    }
    take(Globals::formatNumber(left, "+0"), w1 - 12, 12, w1);
    take(Globals::formatNumber(right, "+0"), w3 - 12, 12, w1);
  }
  g.setForeColor(s.darkBevel);
  // This graph's frame is drawn with the axes, so the curves are drawn over it.
  g.drawRect(0, 0, double(W), double(H));
}

bool LRGraph::calcMLOptimum(std::size_t index, double value) {
  // Band x is baseline + scale × value, where baseline is the middle column; failure stores 0 and
  // returns false.
  const auto x = pixel(double(baseline) + scale * value);
  MLOptimum[index] = x.value_or(0);
  return x.has_value();
}

bool LRGraph::scaleOptimum(const Graphics& g, const cData& trial) {
  // The side sign from Rightness multiplies every band value.
  const double s = Globals::Rightness(trial.ampside);
  const std::int64_t H = g.height();
  // Rows are a 21st of the plot height: vertices 1 to 22 climb from the bottom edge to h1, and 23
  // to 44 come back down to the bottom edge.
  const double m = double(H - h1) / 21;
  double t = double(H);
  for (std::size_t i = 2; i <= 44; i += 2) {
    MLOptimum[i] = pixel(t).value_or(0);
    t = t - m;
  }
  t = t + m;
  for (std::size_t i = 46; i <= 88; i += 2) {
    MLOptimum[i] = pixel(t).value_or(0);
    t = t + m;
  }
  // The test is on the coronal maximum, the size from the sagittal one.
  const double B = trial.MAXLRmax > 10 ? 0.2 * trial.MAXAPmax : 10;
  bool ok = true;
  if (trial.amplevel == Globals::transtibial) {
    // Example: MAXLRmax 12 and MAXAPmax 80 give B = 16, so the table's 1.2 becomes 19.2; MAXLRmax
    // of 10 or less, or NaN, gives B = 10.
    for (std::size_t i = 1; i <= 87; i += 2) ok = calcMLOptimum(i, B * kTTML[(i - 1) / 2] * s) && ok;
  } else if (trial.amplevel == Globals::transfemoral) {
    // Transfemoral values are used in moment units, independent of the maxima.
    for (std::size_t i = 1; i <= 87; i += 2) ok = calcMLOptimum(i, s * kTFML[(i - 1) / 2]) && ok;
  }
  return ok;
}

void LRGraph::drawFoot(Graphics& g, const cData& trial, bool swing, const std::vector<Box>& taken) {
  const std::int64_t W = g.width(), H = g.height();
  // The top-view picture is scaled to 80% of the graph height and starts 10% down.
  const double f = double(H) * 0.8 / kTopFootHeight;
  std::int64_t pw = pixel(f * kTopFootWidth).value_or(0);
  std::int64_t ph = pixel(f * kTopFootHeight).value_or(0);
  const std::int64_t y = pixel(double(H) * 0.1).value_or(0);
  std::int64_t x = 0;
  // In stance a left foot starts half a picture right of centre, and a right foot ends half a
  // picture left of it. In swing a left foot meets the right edge and a right foot starts 30 px
  // in. Any other side draws no foot.
  if (trial.ampside == Globals::left) {
    x = swing ? W - pw : (W + pw) / 2;
  } else if (trial.ampside == Globals::right) {
    x = swing ? 30 : W / 2 - pixel(double(pw) * 1.5).value_or(0);
  } else {
    return;
  }
  // The foot lies under no text: moved right of the phase names and the
  // legend, and made smaller where the room left is narrower than it; left
  // out where less than a third of it would fit (the curves matter more).
  const Box foot{double(x), double(y), double(x + pw), double(y + ph)};
  x += static_cast<std::int64_t>(std::ceil(shiftClear(taken, {foot}, kTextGap)));
  // Shrinks in proportion: pw 120 and ph 200 with 60 px of room give 60 × 100. Under 40 px of
  // room, no foot is drawn. The pw > 0 test keeps pw from being a zero divisor.
  if (x + pw > W && pw > 0) {
    const std::int64_t room = W - x;
    if (room < pw / 3) return;
    ph = ph * room / pw;
    pw = room;
  }
  const PictureRef picture = trial.ampside == Globals::left ? keyed("TopLtFoot", kTopFootWidth, kTopFootHeight)
                                                            : keyed("TopRtFoot", kTopFootWidth, kTopFootHeight);
  drawPictureAt(g, picture, x, y, pw, ph);
}

void LRGraph::stanceMe(Graphics& g, const TrialGraphInput& in) {
  // Extremes reset on each drawing; unlike APGraph there is no waiting-for-steps message here.
  plotLRMax = 0;
  plotLRMin = 0;
  clearWhite(g);
  if (in.trial == nullptr) return;
  const cData& t = *in.trial;
  const TrialGraphSettings& s = in.settings;
  calcScale(g, t, s, 0);
  if (s.greenZoneEnabled && s.showGreenOn && scaleOptimum(g, t)) {
    g.setForeColor(kBandGreen);
    g.fillPolygon(bandPolygon(MLOptimum));
  }
  drawaxes(g, s, 0);
  // The legend's place is kept before the foot goes under the curves; the
  // legend itself is drawn over them.
  const LegendPlace legend = findStepLegendPlace(g, 8, 16, t, axisTexts_);
  std::vector<Box> taken = axisTexts_;
  taken.insert(taken.end(), legend.boxes.begin(), legend.boxes.end());
  drawFoot(g, t, false, taken);
  const double H = g.height();
  // Highest step first, so step 0 is drawn on top.
  for (std::int64_t step = drawnSteps(t); step >= 0; --step) {
    if (!t.StepActive(step)) continue;
    stepPen(g, step);
    const std::int64_t n = sampleCount(t.dataIndex[std::size_t(step)][0]);
    // Stored in the object, plotstep ends holding the last processed step's value, step 0 when it
    // is active.
    plotstep = (H - double(h1)) / double(n);
    // Samples 0 to n - 1 from the bottom edge up.
    const std::int64_t last = std::min<std::int64_t>(n - 1, kLastColumn);
    // Example n = 100: segments read columns 0..99 and rise from the bottom edge to one plotstep
    // below h1.
    for (std::int64_t j = 1; j <= last; ++j) {
      const double a = drawnValue(t.LRstepdata, t, t.pyrLROffset, s.correctOffsetsOn, step, j - 1);
      const double b = drawnValue(t.LRstepdata, t, t.pyrLROffset, s.correctOffsetsOn, step, j);
      if (!std::isfinite(a) || !std::isfinite(b)) continue;
      safeLine(g, double(baseline) - a * scale, H - double(j - 1) * plotstep, double(baseline) - b * scale,
               H - double(j) * plotstep, false);
      widenRange(a, plotLRMax, plotLRMin);
    }
  }
  // Beside the phase names when they reach down into its rows.
  drawStepLegend(g, legend.x, legend.y, t);
}

void LRGraph::SwingMe(Graphics& g, const TrialGraphInput& in, std::int64_t phase) {
  plotLRMax = 0;
  plotLRMin = 0;
  clearWhite(g);
  if (in.trial == nullptr) return;
  const cData& t = *in.trial;
  const TrialGraphSettings& s = in.settings;
  calcScale(g, t, s, phase);
  drawaxes(g, s, phase);
  const LegendPlace legend = findStepLegendPlace(g, 8, 16, t, axisTexts_);
  std::vector<Box> taken = axisTexts_;
  taken.insert(taken.end(), legend.boxes.begin(), legend.boxes.end());
  drawFoot(g, t, true, taken);
  // In swing the legend is drawn before the curves, so curves may cross it.
  drawStepLegend(g, legend.x, legend.y, t);
  const double H = g.height();
  for (std::int64_t i = drawnSteps(t); i >= 0; --i) {
    if (!t.StepActive(i)) continue;
    stepPen(g, i);
    const std::int64_t N = sampleCount(t.dataIndex[std::size_t(i)][0]);
    const std::int64_t M = sampleCount(t.dataIndex[std::size_t(i)][1]);
    // M swing samples span the plot height from the bottom edge.
    plotstep = (H - double(h1)) / double(M);
    // Segment k joins samples N + k - 1 and N + k, from the last stance sample up.
    const std::int64_t last = N > kLastColumn ? 0 : std::min<std::int64_t>(M - 1, kLastColumn - N);
    // Example N = 100, M = 50: segments read columns 100..149 and reach H − 49·plotstep.
    for (std::int64_t k = 1; k <= last; ++k) {
      const double a = drawnValue(t.LRstepdata, t, t.pyrLROffset, s.correctOffsetsOn, i, N + k - 1);
      const double b = drawnValue(t.LRstepdata, t, t.pyrLROffset, s.correctOffsetsOn, i, N + k);
      if (!std::isfinite(a) || !std::isfinite(b)) continue;
      safeLine(g, double(baseline) - scale * a, H - double(k - 1) * plotstep, double(baseline) - scale * b,
               H - double(k) * plotstep, false);
      widenRange(a, plotLRMax, plotLRMin);
    }
  }
}

}  // namespace pivora::graphs
