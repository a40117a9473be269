// Every trial graph drawer over a trial built from the input (counts, include
// flags, samples with NaN and infinities, maxima, weight, shares, side, level,
// angle) and a context of any size: nothing may read past a row, convert a
// value that is not a pixel, or hand a non-finite coordinate to the context.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "graphs/anglegraph.h"
#include "graphs/axialgraph.h"
#include "graphs/loadlinegraph.h"
#include "graphs/momentgraphs.h"
#include "graphs/stancegraph.h"
#include "support/recording_graphics.h"
#include "trial/cdata.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // Any bit pattern, taken whole from the input with one copy; zero once the input runs short.
  double rawDouble() {
    double d = 0;
    if (size_ - pos_ >= sizeof d) {
      std::memcpy(&d, data_ + pos_, sizeof d);
      pos_ += sizeof d;
    } else {
      pos_ = size_;
    }
    return d;
  }
  std::int64_t count(std::int64_t low, std::int64_t high) {
    const std::uint8_t b = byte();
    if (b == 255) return std::numeric_limits<std::int64_t>::max();
    if (b == 254) return std::numeric_limits<std::int64_t>::min();
    return low + std::int64_t(b) % (high - low + 1);
  }
  // Mostly ordinary values, sometimes the awkward ones.
  double real(double typical) {
    switch (byte() % 16) {
      case 0: return std::numeric_limits<double>::quiet_NaN();
      case 1: return std::numeric_limits<double>::infinity();
      case 2: return -std::numeric_limits<double>::infinity();
      case 3: return 0.0;
      case 4: return std::numeric_limits<double>::max();
      case 5: return -std::numeric_limits<double>::denorm_min();
      case 6: return rawDouble();
      default: return typical * ((double(byte()) - 100.0) / 50.0);
    }
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

void checkFinite(const pivora::testsupport::RecordingGraphics& g) {
  for (const auto& call : g.calls) {
    for (double v : call.args)
      if (!std::isfinite(v)) std::abort();
    for (const auto& p : call.points)
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) std::abort();
  }
}

void checkExtremes(double max, double min) {
  if (!(max >= 0) || !(min <= 0) || !std::isfinite(max) || !std::isfinite(min)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace pivora;
  Input in(data, size);
  static cData* trial = new cData;  // one object: cData is large, and every field is set below
  cData& t = *trial;
  t.StanceComplete = in.count(-2, 9);
  std::vector<bool> include;
  const std::uint8_t flags = in.byte();
  for (int k = 0; k <= 6; ++k) include.push_back((flags >> k) & 1);
  const std::int64_t saved = t.StanceComplete;
  t.StanceComplete = 6;
  t.updateincludelist(include);
  t.StanceComplete = saved;
  for (auto& row : t.dataIndex) {
    row[0] = in.count(-3, 302);
    row[1] = in.count(-3, 302);
  }
  // Samples: a base curve per row, with the input's awkward values sprinkled in.
  const double amplitude = in.real(40);
  for (std::size_t r = 0; r < cData::kRows; ++r) {
    for (std::size_t c = 0; c < cData::kColumns; ++c) {
      const double base = std::isfinite(amplitude) ? amplitude * std::sin(double(c + r) * 0.05) : amplitude;
      t.APstepdata[r][c] = base;
      t.LRstepdata[r][c] = base * 0.2;
      t.AXstepdata[r][c] = std::fabs(base) * 2;
    }
  }
  for (int poke = in.byte() % 32; poke > 0; --poke) {
    const std::size_t r = in.byte() % cData::kRows, c = (std::size_t(in.byte()) << 1 | in.byte() % 2) % cData::kColumns;
    const double v = in.real(60);
    switch (in.byte() % 3) {
      case 0: t.APstepdata[r][c] = v; break;
      case 1: t.LRstepdata[r][c] = v; break;
      default: t.AXstepdata[r][c] = v; break;
    }
  }
  t.MAXAPmax = in.real(40);
  t.MAXLRmax = in.real(10);
  t.bodywt = in.real(80);
  t.AXstanding = in.real(40);
  t.APstanding = in.real(5);
  t.LRstanding = in.real(3);
  for (auto& m : t.AXmax) m = in.real(90);
  t.IPSILATERALsymmetry[0] = in.real(0.6);
  t.CONTRALATERALsymmetry[0] = in.real(0.4);
  t.pyrAPOffset = in.real(2);
  t.pyrLROffset = in.real(2);
  t.ampside = in.count(-1, 2);
  t.amplevel = in.count(-1, 2);
  t.Porientation = in.count(-1, 2);
  t.gAngleCorrection = in.real(10);

  graphs::TrialGraphInput input{&t, {}};
  const std::uint8_t switches = in.byte();
  input.settings.magnifyOn = switches & 1;
  input.settings.correctOffsetsOn = switches & 2;
  input.settings.showGreenOn = switches & 4;
  input.settings.greenZoneEnabled = switches & 8;
  input.settings.pUnits = in.count(-1, 2);
  input.settings.pAntBias = in.real(3);
  input.settings.pLatBias = in.real(3);
  const int w = int(in.count(-2, 255)) * 5 % 1300, h = int(in.count(-2, 255)) * 5 % 1300;
  const std::int64_t phase = in.count(-1, 2);

  testsupport::RecordingGraphics g(w, h);
  // One log kept from input to input, checked and emptied after each drawer,
  // so recording neither copies nor maps fresh memory on every run.
  static std::vector<testsupport::RecordingGraphics::Call> log;
  log.reserve(1 << 13);
  g.calls.swap(log);
  auto checked = [&g] {
    checkFinite(g);
    g.calls.clear();
  };
  graphs::APGraph ap;
  graphs::LRGraph lr;
  ap.paint(g, input, phase);
  checkExtremes(ap.plotAPMax, ap.plotAPMin);
  checked();
  ap.stanceMe(g, input);
  checkExtremes(ap.plotAPMax, ap.plotAPMin);
  checked();
  ap.swingMe(g, input);
  checkExtremes(ap.plotAPMax, ap.plotAPMin);
  checked();
  lr.paint(g, input, phase);
  checkExtremes(lr.plotLRMax, lr.plotLRMin);
  checked();
  lr.stanceMe(g, input);
  checkExtremes(lr.plotLRMax, lr.plotLRMin);
  checked();
  lr.SwingMe(g, input);
  checkExtremes(lr.plotLRMax, lr.plotLRMin);
  checked();
  graphs::AXGraph ax;
  ax.paint(g, input, phase);
  ax.stanceme(g, input, phase);
  graphs::drawStanceShare(g, input);
  graphs::drawLoadLine(g, input);
  graphs::drawPyramidAngle(g, input, t.gAngleCorrection * 0.017453292519943295);
  (void)graphs::angleText(t.gAngleCorrection);
  checked();
  g.calls.swap(log);
  return 0;
}
