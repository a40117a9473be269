// Live resize repaints the trial graphs on every drag step.  Each case draws
// into a QImage through QPainterGraphics, as a canvas paint does: the
// sagittal stance graph of six 289-sample steps plus the average over its band
// (budget 3 ms), and the Walking page's set of sagittal, coronal, share and
// angle graphs at their design sizes (budget 8 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "graphs/anglegraph.h"
#include "graphs/momentgraphs.h"
#include "graphs/stancegraph.h"
#include "support/trialgraph_fixtures.h"
#include "trial/cdata.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/common/resources.h"

namespace pivora {
namespace {

void ensureApplication() {
  static int argc = 1;
  static char name[] = "pivora_bench";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
  }
}

graphs::TrialGraphInput walkingInput(cData& trial) {
  testsupport::makeWalkingTrial(trial, {0, 0, 288, 1});
  graphs::TrialGraphInput in{&trial, {}};
  in.settings.magnifyOn = true;
  in.settings.pUnits = 1;
  return in;
}

void draw(QImage& image, const std::function<void(Graphics&)>& body) {
  QPainter painter(&image);
  QPainterGraphics g(painter, image.width(), image.height());
  body(g);
}

void BM_SagittalStance619x234(benchmark::State& state) {
  ensureApplication();
  cData trial;
  const graphs::TrialGraphInput in = walkingInput(trial);
  graphs::APGraph ap;
  QImage image(619, 234, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    draw(image, [&](Graphics& g) { ap.stanceMe(g, in); });
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_SagittalStance619x234)->Unit(benchmark::kMillisecond);

void BM_WalkingPageSet(benchmark::State& state) {
  ensureApplication();
  cData trial;
  const graphs::TrialGraphInput in = walkingInput(trial);
  graphs::APGraph ap;
  graphs::LRGraph lr;
  QImage apImage(619, 234, QImage::Format_ARGB32_Premultiplied);
  QImage lrImage(476, 202, QImage::Format_ARGB32_Premultiplied);
  QImage shareImage(131, 168, QImage::Format_ARGB32_Premultiplied);
  QImage angleImage(82, 82, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    draw(apImage, [&](Graphics& g) { ap.paint(g, in, 0); });
    draw(lrImage, [&](Graphics& g) { lr.paint(g, in, 0); });
    draw(shareImage, [&](Graphics& g) { graphs::drawStanceShare(g, in); });
    draw(angleImage, [&](Graphics& g) { graphs::drawPyramidAngle(g, in, 0.06); });
    benchmark::DoNotOptimize(angleImage.bits());
  }
}
BENCHMARK(BM_WalkingPageSet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pivora
