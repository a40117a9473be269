/*
 * Paints the trial graph widgets against a fake owner that holds a walking trial. The tests then
 * check chosen pixels, the notices each graph sends to its owner, and the extremes and angles the
 * graphs keep after drawing. On-screen painting goes through rendered(), while export drawings go
 * through a Graphics object, either recording or painting into an offscreen image. Without an
 * owner or without a trial, every graph must stay white. The last test saves each graph at its
 * design size and export sizes as pictures for a person to inspect.
 */
#include <QDir>
#include <QImage>
#include <QPainter>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "support/recording_graphics.h"
#include "support/screenshots.h"
#include "support/trialgraph_fixtures.h"
#include "trial/cdata.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/common/resources.h"
#include "ui/trial/graphs/canglegraph.h"
#include "ui/trial/graphs/capgraph.h"
#include "ui/trial/graphs/caxgraph.h"
#include "ui/trial/graphs/ccopgraph.h"
#include "ui/trial/graphs/clrgraph.h"
#include "ui/trial/graphs/cstancegraph.h"

namespace pivora {
namespace {

// A trial window as the graphs see it: one trial, metric units, and a log of
// the notices the graphs give.
class FakeOwner : public TrialGraphOwner {
 public:
  // Filled by the fixture's SetUp with a walking trial; each FakeOwner gets its own trial.
  std::unique_ptr<cData> trial = std::make_unique<cData>();
  bool withTrial = true;
  std::vector<std::string> angleTexts;
  // One (left, width) pair per loadLineGraphPlaced notice, in the order given.
  std::vector<std::pair<int, int>> placements;
  struct Painted {
    MomentGraphKind which;
    double max, min;
  };
  // One entry per momentGraphPainted notice, so its size counts the paints that notified.
  std::vector<Painted> painted;

  // Clearing withTrial turns the owner into one with no trial, which the white-only test uses.
  const cData* graphTrial() const override { return withTrial ? trial.get() : nullptr; }
  // Built fresh on each call, so these settings cannot be changed through the owner after
  // construction.
  graphs::TrialGraphSettings graphSettings() const override {
    graphs::TrialGraphSettings s;
    s.magnifyOn = false;
    s.pUnits = 1;
    return s;
  }
  void angleTextChanged(const std::string& text) override { angleTexts.push_back(text); }
  void loadLineGraphPlaced(int left, int width) override { placements.emplace_back(left, width); }
  void momentGraphPainted(MomentGraphKind which, double max, double min) override {
    painted.push_back({which, max, min});
  }
};

// The image starts magenta, so any pixel the widget leaves unpainted stays magenta and cannot pass
// for white in allWhite.
QImage rendered(QWidget& w) {
  QImage image(w.size(), QImage::Format_RGB32);
  image.fill(Qt::magenta);
  w.render(&image);
  return image;
}

// Draws through the project's Graphics interface into a magenta-filled image of the given size,
// the way the export pictures are made, with no widget involved.
QImage offscreen(int w, int h, const std::function<void(Graphics&)>& draw) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::magenta);
  QPainter painter(&image);
  QPainterGraphics g(painter, w, h);
  draw(g);
  return image;
}

// Compares every pixel exactly with white; a single magenta or drawn pixel makes it false.
bool allWhite(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != QColor(Qt::white)) return false;
  return true;
}

class TrialGraphCanvases : public ::testing::Test {
 protected:
  // Resources come from the source tree; the trial is filled once per test before any graph is
  // painted.
  void SetUp() override {
    ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
    testsupport::makeWalkingTrial(*owner.trial);
  }
  FakeOwner owner;
};

// The two moment graphs start in different phases, 0 and 1. The coronal graph is moved to phase 0
// before painting. Notices arrive in render order, so painted[0] is the sagittal one from ap.
TEST_F(TrialGraphCanvases, MomentGraphsPaintTheirPhaseAndReportTheirExtremes) {
  cAPGraph ap;
  cLRGraph lr;
  EXPECT_EQ(ap.displayphase, 0);
  EXPECT_EQ(lr.displayphase, 1);
  ap.myWin = &owner;
  lr.myWin = &owner;
  ap.resize(619, 234);
  lr.resize(476, 202);
  lr.displayphase = 0;
  const QImage a = rendered(ap);
  const QImage l = rendered(lr);
  EXPECT_EQ(a.pixelColor(300, 152), QColor(Qt::black)) << "the zero line";
  EXPECT_EQ(l.pixelColor(237, 100), QColor(Qt::black)) << "the zero line";
  ASSERT_EQ(owner.painted.size(), 2u);
  EXPECT_EQ(owner.painted[0].which, MomentGraphKind::sagittal);
  EXPECT_EQ(owner.painted[0].max, ap.plotAPMax);
  EXPECT_GT(ap.plotAPMax, 40);
  EXPECT_LT(ap.plotAPMin, -5);
  EXPECT_EQ(owner.painted[1].which, MomentGraphKind::coronal);
  // After painting, fullrange on the coronal graph is 30.
  EXPECT_EQ(lr.fullrange, 30);

  // Off-screen drawings set the properties but give no notice.
  testsupport::RecordingGraphics export1(1000, 400);
  // Drawing the swing phase off-screen recomputes plotAPMax, which falls below 5 from the stance
  // value above 40. The painted list keeps its two entries, so no notice is sent.
  ap.swingMe(export1);
  EXPECT_LT(ap.plotAPMax, 5);
  lr.SwingMe(export1);
  EXPECT_EQ(owner.painted.size(), 2u);
}

TEST_F(TrialGraphCanvases, OtherGraphsPaintAndNotify) {
  cAXGraph ax;
  cStanceGraph share;
  cCOPGraph cop;
  cAngleGraph angle;
  ax.myWin = &owner;
  share.myWin = &owner;
  // The COP and angle graphs spell their owner member mywin, unlike the others' myWin.
  cop.mywin = &owner;
  angle.mywin = &owner;
  ax.resize(143, 333);
  share.resize(131, 168);
  // setGeometry rather than resize, because the COP graph reports its left edge and width (302,
  // 429) through loadLineGraphPlaced.
  cop.setGeometry(302, 121, 429, 333);
  angle.resize(82, 82);
  const QImage axImage = rendered(ax);
  EXPECT_EQ(axImage.pixelColor(60, 300), QColor(0, 0, 255)) << "the prosthetic bar, left column";
  EXPECT_EQ(rendered(share).pixelColor(60, 160), QColor(255, 0, 0)) << "the stance bar";
  // The axial paint leaves the window's load label to the window: no notice of any kind.
  EXPECT_TRUE(owner.angleTexts.empty() && owner.placements.empty() && owner.painted.empty());
  const QImage copImage = rendered(cop);
  EXPECT_EQ(copImage.pixelColor(212, 155), QColor(255, 0, 0)) << "the load point's ring";
  ASSERT_EQ(owner.placements.size(), 1u);
  EXPECT_EQ(owner.placements[0], std::make_pair(302, 429));
  rendered(angle);
  ASSERT_EQ(owner.angleTexts.size(), 1u);
  // The text is signed and rounded to one decimal: an angle of 3.46 degrees shows as "+3.5°",
  // while displayangle keeps 3.46 degrees in radians.
  EXPECT_EQ(owner.angleTexts[0], "+3.5\u00B0");
  EXPECT_NEAR(angle.displayangle, 3.46 * 0.017453292519943295, 1e-12);

  // The export pictures through the canvases: no notice either.
  testsupport::RecordingGraphics picture(1000, 1000);
  cop.stanceme(picture);
  ax.stanceme(picture);
  share.stanceme(picture);
  // The three stanceme export drawings add no placement to the one from the on-screen paint.
  EXPECT_EQ(owner.placements.size(), 1u);
}

TEST_F(TrialGraphCanvases, WithoutOwnerOrTrialOnlyWhite) {
  cAPGraph ap;
  cLRGraph lr;
  cAXGraph ax;
  cStanceGraph share;
  cCOPGraph cop;
  cAngleGraph angle;
  std::vector<QWidget*> all{&ap, &lr, &ax, &share, &cop, &angle};
  // The first pass runs with no owner set at all.
  for (QWidget* w : all) w->resize(120, 90);
  for (QWidget* w : all) EXPECT_TRUE(allWhite(rendered(*w)));
  // The second pass has an owner but no trial, which graphTrial reports as null.
  owner.withTrial = false;
  ap.myWin = lr.myWin = ax.myWin = share.myWin = &owner;
  cop.mywin = angle.mywin = &owner;
  for (QWidget* w : all) EXPECT_TRUE(allWhite(rendered(*w)));
  EXPECT_TRUE(owner.painted.empty());
  EXPECT_TRUE(owner.angleTexts.empty());
}

// Every graph at its design size and at the export sizes, for a person to
// look at, in the screenshot folder (build/.../screenshots/ unless set).
TEST_F(TrialGraphCanvases, Screenshots) {
  const QString dir = testsupport::screenshotFolder();
  const struct {
    const char* name;
    std::int64_t level, side;
  } trials[] = {{"tt_left", 0, 0}, {"tf_right", 1, 1}};
  for (const auto& t : trials) {
    // A fresh owner per trial keeps the two trials' data and notices apart.
    FakeOwner o;
    testsupport::makeWalkingTrial(*o.trial, {t.level, t.side});
    const QString prefix = dir + "/" + t.name + "_";
    cAPGraph ap;
    cLRGraph lr;
    cAXGraph ax;
    cStanceGraph share;
    cCOPGraph cop;
    cAngleGraph angle;
    ap.myWin = lr.myWin = ax.myWin = share.myWin = &o;
    cop.mywin = angle.mywin = &o;
    ap.resize(619, 234);
    lr.resize(476, 202);
    ax.resize(143, 333);
    share.resize(131, 168);
    cop.resize(429, 333);
    angle.resize(82, 82);
    // Each phase is painted for both moment graphs: phase 0 is saved as stance, phase 1 as swing.
    for (std::int64_t phase : {0, 1}) {
      ap.displayphase = lr.displayphase = phase;
      const char* p = phase == 0 ? "stance" : "swing";
      EXPECT_TRUE(rendered(ap).save(prefix + "apgraph_" + p + ".png"));
      EXPECT_TRUE(rendered(lr).save(prefix + "lrgraph_" + p + ".png"));
    }
    EXPECT_TRUE(rendered(ax).save(prefix + "axgraph.png"));
    EXPECT_TRUE(rendered(share).save(prefix + "stancegraph.png"));
    EXPECT_TRUE(rendered(cop).save(prefix + "copgraph.png"));
    EXPECT_TRUE(rendered(angle).save(prefix + "anglegraph.png"));
    // The export sizes differ per drawing: 1000×400 for the moment graphs, 1000×1000 for the COP
    // graph, 400×1000 and 262×336 for the others.
    EXPECT_TRUE(offscreen(1000, 400, [&](Graphics& g) { ap.stanceMe(g); }).save(prefix + "export_APST.png"));
    EXPECT_TRUE(offscreen(1000, 400, [&](Graphics& g) { ap.swingMe(g); }).save(prefix + "export_APSW.png"));
    EXPECT_TRUE(offscreen(1000, 400, [&](Graphics& g) { lr.stanceMe(g); }).save(prefix + "export_MLST.png"));
    EXPECT_TRUE(offscreen(1000, 400, [&](Graphics& g) { lr.SwingMe(g); }).save(prefix + "export_MLSW.png"));
    EXPECT_TRUE(offscreen(1000, 1000, [&](Graphics& g) { cop.stanceme(g); }).save(prefix + "export_BALANCE.png"));
    EXPECT_TRUE(offscreen(400, 1000, [&](Graphics& g) { ax.stanceme(g); }).save(prefix + "export_WDB.png"));
    EXPECT_TRUE(offscreen(262, 336, [&](Graphics& g) { share.stanceme(g); }).save(prefix + "report_stance.png"));
  }
}

}  // namespace
}  // namespace pivora
