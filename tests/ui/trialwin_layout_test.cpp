// The trial window's layout as a user sees it in the frame: every text fits
// its control, nothing covers a control where it is clicked, on all three
// pages, both levels and sides, both units, at the designed size and the
// smallest one, with ordinary and extreme values.
#include "ui/trialwin_frame_fixture.h"

#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QTableWidget>

#include "graphs/momentgraphs.h"
#include "graphs/stancegraph.h"
#include "ui/common/qpaintergraphics.h"

#include "support/layoutcheck.h"
#include "ui/common/resources.h"

namespace pivora {
namespace {

using trialwintest::TrialWindowInFrame;
using testsupport::checkLayout;
using testsupport::joinFindings;

// What the check reports but is no fault of the window.
const std::vector<testsupport::LayoutAllowance> kDesigned = {
    {"'idfld' \"J12\"", "a centred identifier; the check measures a field's text from its left edge, where the "
                          "J's overhang would fall"},
    {"'idfld' \"Alexandra", "a field scrolls a name longer than itself; the whole name is kept and shown as typed"},
};

// At the smallest size the Setup page and the Standing page's bias row keep
// their designed places: the window then shows their top left part and cuts
// the rest at its edge (the growing graphs of the other pages are what the
// small size is for).
std::vector<testsupport::LayoutAllowance> smallest() {
  // The copy of kDesigned keeps both identifier allowances in force at the smallest size as well.
  std::vector<testsupport::LayoutAllowance> allowed = kDesigned;
  // Each name becomes an allowance keyed by the control's quoted name, in the same form as
  // kDesigned's keys.
  for (const char* name :
       {"boxDynamicPylon", "boxElectronicControlFoot", "boxElectronicControlKnee", "boxManualLock", "boxStanceFlexion",
        "boxSwingAndStance", "boxTorsionAdapter", "boxVerticalShock", "includebox", "footpop", "functionpop", "kneepop",
        "suspensionpop", "StaticText11", "StaticText18", "StaticText19", "StaticText21", "StaticText22", "StaticText51",
        "StaticText511", "apunits", "lrunits", "latbiasdisplay", "cLRFld", "capfld", "canglefld", "footnote", "kneenote",
        "suspensionNote", "PushButton1", "GroupBox2"})
    allowed.push_back({std::string("'") + name + "'", "cut by the window's edge at the smallest size, as designed"});
  return allowed;
}

class TrialWindowLayout : public TrialWindowInFrame {
 protected:
  // Sizes the sub-window so the trial window's own area is `size`.
  static void resizeContent(cWin* w, QSize size) {
    // The sub-window's size minus the trial window's size is its frame; for example, a sub-window
    // of 820x560 around 800x525 gives 20x35, so a target of 700x480 resizes the sub-window to
    // 720x515.
    QMdiSubWindow* sub = w->subWindow();
    sub->resize(sub->size() - w->size() + size);
    // Lets the resize reach the layouts before anything is measured.
    QCoreApplication::processEvents();
  }
  // Draws the window so the graphs report their extremes to the labels.
  static void paint(cWin* w) {
    // Pending layout events are handled first, so the grab paints the current geometry.
    QCoreApplication::processEvents();
    // Grabbing forces a full paint of the window.
    w->grab();
    w->updateGraphs();
    // Handles the label updates that the graph update posted, before the caller checks the layout.
    QCoreApplication::processEvents();
  }
};

// Pairs a tag, used in file names and in the report, with whether the trial's values are pushed to
// extremes.
struct Values {
  const char* tag;
  bool extreme;
};

// Runs 2 units × 2 levels × 2 sides × 2 value sets = 16 trials; each is checked at 3 sizes × 3
// pages, 144 checks in all. Findings are gathered in one report rather than stopping at the first.
TEST_F(TrialWindowLayout, EveryPageEveryVariantIsClean) {
  ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
  std::string all;
  for (std::int64_t units : {Globals::metric, Globals::us}) {
    // The units are set before the trial is opened, so the window reads them when it opens.
    prefs_.pUnits = units;
    for (std::int64_t level : {0, 1}) {
      for (std::int64_t side : {0, 1}) {
        for (const Values& v : {Values{"ordinary", false}, Values{"extreme", true}}) {
          auto d = std::make_unique<cData>();
          trialwintest::walkingTrial(*d, 6, level, side);
          // The extreme trial has a very long id, a near half-turn angle, four-digit weight and
          // height, negative offsets, and step data scaled up, with the sign of LR flipped.
          if (v.extreme) {
            d->id = "Alexandra-Maximiliane Featherstonehaugh-Wolfeschlegelstein 2031";
            d->gAngleCorrection = 179;
            d->bodywt = 1999;
            d->sensorHt = 1999;
            d->pyrAPOffset = -99;
            d->pyrLROffset = -99;
            // Steps 1 to 6 and samples 1 to 100 are indexed from one, matching the six steps built
            // above.
            for (std::size_t k = 1; k <= 6; ++k)
              for (std::size_t i = 1; i <= 100; ++i) {
                d->APstepdata[k][i] *= 60;
                d->LRstepdata[k][i] *= -120;
                d->AXstepdata[k][i] *= 30;
              }
          }
          // Each variant gets its own file, for example "extreme10.PVB" for level 1, side 0.
          const std::string path = folder_.file(std::string(v.tag) + std::to_string(level) + std::to_string(side) + ".PVB");
          ASSERT_TRUE(d->SaveBinary5(path));
          cWin* w = opened(path);
          ASSERT_NE(w, nullptr);
          for (QSize size : {QSize(cWin::kDesignWidth, cWin::kDesignHeight), QSize(700, 480),
                             QSize(cWin::kMinWidth, cWin::kMinHeight)}) {
            resizeContent(w, size);
            // Only a height under 480 takes the longer smallest() list; the 700x480 size is still
            // held to kDesigned.
            const auto allowed = size.height() < 480 ? smallest() : kDesigned;
            for (int page : {0, 1, 2}) {
              clickTab(w, page);
              paint(w);
              // Checking the sub-window includes the frame around the trial window.
              const auto found = checkLayout(w->subWindow(), allowed);
              if (!found.empty()) {
                std::ostringstream head;
                head << "units " << units << " level " << level << " side " << side << " " << v.tag << " "
                     << size.width() << "x" << size.height() << " page " << page << ":\n";
                all += head.str() + joinFindings(found);
              }
            }
          }
          // A button answer is queued before FileClose, so any question the close asks is answered
          // without waiting.
          ui_.buttonAnswers = {1};
          choose("FileClose");
        }
      }
    }
  }
  // Comparing with an empty string prints every gathered finding when the test fails.
  EXPECT_EQ(all, "");
}

TEST_F(TrialWindowLayout, SixStepsFitTheStepListAndTheTabsStayReachable) {
  cWin* w = opened(trialFile("six.PVB", 6));
  ASSERT_NE(w, nullptr);
  clickTab(w, 2);
  QTableWidget* list = w->steplist();
  // There are seven rows for six steps; row 6 holds step 6, as the message below states.
  ASSERT_EQ(list->rowCount(), 7);
  // Seven rows of 16 px each make 112 px, which must fit without the scroll bar.
  for (int row = 0; row < 7; ++row) EXPECT_EQ(list->rowHeight(row), 16) << row;
  EXPECT_FALSE(list->verticalScrollBar()->isVisible());
  EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(6, 1))))
      << "step 6 lies outside the list's view";
  // Step 6's mark is clicked where it is drawn.
  const QRect mark = list->visualItemRect(list->item(6, 0));
  // Both clicks land at the centres of cells already shown to lie inside the viewport.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, mark.center());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(6, 1)).center());
  // At every height down to the smallest the tab bar takes the clicks on its tabs.
  for (int height : {525, 480, 420, 360, 300}) {
    resizeContent(w, QSize(800, height));
    paint(w);
    QTabBar* bar = w->modePanel()->tabBar();
    for (int tab = 0; tab < 3; ++tab) {
      // childAt takes points in the window's coordinates, so the tab's centre is mapped from the
      // bar into the window.
      const QPoint centre = bar->mapTo(w, bar->tabRect(tab).center());
      QWidget* hit = w->childAt(centre);
      // A null hit or any widget outside the bar fails the check.
      EXPECT_TRUE(hit == bar || bar->isAncestorOf(hit)) << height << " tab " << tab;
    }
    clickTab(w, 0);
    EXPECT_EQ(w->modePanel()->currentIndex(), 0) << height;
    // Returning to page 2 makes each height start on the same page.
    clickTab(w, 2);
  }
}

TEST_F(TrialWindowLayout, NotesAreNotBoldAndNoNumberShowsAsNan) {
  auto d = std::make_unique<cData>();
  trialwintest::walkingTrial(*d);
  // The quiet NaN written here ends up in the fields, the maximum and every AP and LR sample.
  const double nan = std::nan("");
  d->gAngleCorrection = nan;
  d->bodywt = nan;
  d->sensorHt = nan;
  d->pyrAPOffset = nan;
  d->MAXAXmax = nan;
  for (std::size_t k = 1; k <= 6; ++k)
    for (std::size_t i = 1; i <= 100; ++i) d->APstepdata[k][i] = d->LRstepdata[k][i] = nan;
  const std::string path = folder_.file("nan.PVB");
  ASSERT_TRUE(d->SaveBinary5(path));
  cWin* w = opened(path);
  ASSERT_NE(w, nullptr);
  // The notes are checked right after opening, before any tab is clicked.
  for (QLineEdit* note : {w->footnote(), w->kneenote(), w->suspensionNote()})
    EXPECT_FALSE(QFontInfo(note->font()).bold()) << note->objectName().toStdString();
  for (int page : {0, 1, 2}) {
    clickTab(w, page);
    paint(w);
    // Only labels and line edits supply text; every other widget leaves text empty and passes.
    for (QWidget* c : w->findChildren<QWidget*>()) {
      QString text;
      if (auto* l = qobject_cast<QLabel*>(c)) text = l->text();
      if (auto* e = qobject_cast<QLineEdit*>(c)) text = e->text();
      // Case is ignored, so "NaN", "-inf" and "INF" are all caught.
      EXPECT_FALSE(text.contains("nan", Qt::CaseInsensitive) || text.contains("inf", Qt::CaseInsensitive))
          << c->objectName().toStdString() << " shows " << text.toStdString();
    }
  }
}

// Draws on a real picture with this system's fonts and keeps where each text went.
class MeasuringGraphics final : public Graphics {
 public:
  // The members are built in declaration order: the image, then the painter on it, then g_ on the
  // painter; reordering them would hand out an object not yet built.
  MeasuringGraphics(int w, int h) : image_(w, h, QImage::Format_RGB32), painter_(&image_), g_(painter_, w, h) {}
  // left and right are x positions and baseline is the y position passed in.
  struct Text {
    std::string text;
    double left, right, baseline;
  };
  // One entry is added for each drawText call, in drawing order.
  std::vector<Text> texts;
  // Every call except drawText passes straight through to g_.
  int width() const override { return g_.width(); }
  int height() const override { return g_.height(); }
  void setForeColor(Color c) override { g_.setForeColor(c); }
  Color foreColor() const override { return g_.foreColor(); }
  void setPenWidth(double w) override { g_.setPenWidth(w); }
  void setPenHeight(double h) override { g_.setPenHeight(h); }
  void setTextFont(const std::string& f) override { g_.setTextFont(f); }
  void setTextSize(double p) override { g_.setTextSize(p); }
  void setBold(bool b) override { g_.setBold(b); }
  double textWidth(const std::string& t) const override { return g_.textWidth(t); }
  double textHeight() const override { return g_.textHeight(); }
  double textAscent() const override { return g_.textAscent(); }
  TextInk textInk(const std::string& t) const override { return g_.textInk(t); }
  void drawLine(double a, double b, double c, double d) override { g_.drawLine(a, b, c, d); }
  void drawRect(double x, double y, double w, double h) override { g_.drawRect(x, y, w, h); }
  void fillRect(double x, double y, double w, double h) override { g_.fillRect(x, y, w, h); }
  void drawRoundRect(double x, double y, double w, double h, double a, double b) override {
    g_.drawRoundRect(x, y, w, h, a, b);
  }
  void fillRoundRect(double x, double y, double w, double h, double a, double b) override {
    g_.fillRoundRect(x, y, w, h, a, b);
  }
  void drawOval(double x, double y, double w, double h) override { g_.drawOval(x, y, w, h); }
  void fillOval(double x, double y, double w, double h) override { g_.fillOval(x, y, w, h); }
  void drawPolygon(const std::vector<Point>& p) override { g_.drawPolygon(p); }
  void fillPolygon(const std::vector<Point>& p) override { g_.fillPolygon(p); }
  void drawText(const std::string& t, double x, double y, double wrap) override {
    // A wrapped text takes the width of its widest word (or of the wrap).
    double widest = 0;
    // Each space-separated word is measured; with "Toe Off", "Toe" ends at 3, then find gives
    // npos, clamped to 7, for "Off"; start becomes 8 and the loop ends.
    if (wrap > 0) {
      std::size_t start = 0;
      while (start <= t.size()) {
        const std::size_t end = std::min(t.find(' ', start), t.size());
        widest = std::max(widest, g_.textWidth(t.substr(start, end - start)));
        start = end + 1;
      }
      // If the whole text fits within the wrap it stays on one line, so its full width is used.
      if (g_.textWidth(t) <= wrap) widest = g_.textWidth(t);
    } else {
      widest = g_.textWidth(t);
    }
    // The extent is recorded from x, so a text is taken to start at its x.
    texts.push_back({t, x, x + widest, y});
    // The text is still drawn, so the graph paints exactly as it does on screen.
    g_.drawText(t, x, y, wrap);
  }
  void drawPicture(const PictureRef& p, double x, double y, double w, double h, double d) override {
    g_.drawPicture(p, x, y, w, h, d);
  }
  void drawTextShape(const std::string& t, double x, double y, double s, double r) override {
    g_.drawTextShape(t, x, y, s, r);
  }
  void drawOffscreen(int w, int h, int depth, const std::function<void(Graphics&)>& draw, double x, double y,
                     double dw, double dh) override {
    g_.drawOffscreen(w, h, depth, draw, x, y, dw, dh);
  }

 private:
  QImage image_;
  QPainter painter_;
  QPainterGraphics g_;
};

TEST_F(TrialWindowLayout, GraphCaptionsStayWholeOnTheirGraph) {
  for (std::int64_t level : {0, 1}) {
    for (std::int64_t side : {0, 1}) {
      auto d = std::make_unique<cData>();
      trialwintest::walkingTrial(*d, 6, level, side);
      graphs::TrialGraphInput in;
      in.trial = d.get();
      in.settings.pUnits = Globals::metric;
      for (std::int64_t phase : {0, 1}) {
        // The trace reads level, side and phase, for example "101".
        SCOPED_TRACE(std::to_string(level) + std::to_string(side) + std::to_string(phase));
        // The sagittal graph at the window's designed size: the phase names stay inside it.
        MeasuringGraphics g(619, 234);
        graphs::APGraph ap;
        ap.paint(g, in, phase);
        int names = 0;
        for (const auto& t : g.texts) {
          // Only the four phase names are counted; every other text is skipped.
          if (t.text != "Toe Off" && t.text != "Initial Contact" && t.text != "Midstance" && t.text != "Midswing")
            continue;
          ++names;
          // Margins of 3 px on the left and 2 px on the right: left ≥ 3 and right ≤ 617.
          EXPECT_GE(t.left, 3) << t.text;
          EXPECT_LE(t.right, 619 - 2) << t.text;
        }
        // Exactly three of the four names must be drawn for each phase.
        EXPECT_EQ(names, 3);
      }
      // The stance share graph: the two names side by side, inside the graph.
      MeasuringGraphics g(131, 168);
      graphs::drawStanceShare(g, in);
      // Pointers into g.texts stay valid because nothing is drawn after this loop; if a text
      // appears twice, the last match is kept.
      const MeasuringGraphics::Text *stance = nullptr, *swing = nullptr;
      for (const auto& t : g.texts) {
        if (t.text == "Stance") stance = &t;
        if (t.text == "Swing") swing = &t;
      }
      ASSERT_TRUE(stance && swing);
      for (const auto* t : {stance, swing}) {
        EXPECT_GE(t->left, 0) << t->text;
        EXPECT_LE(t->right, 131) << t->text;
      }
      // Either order passes, and touching edges count as not overlapping.
      EXPECT_TRUE(stance->right <= swing->left || swing->right <= stance->left)
          << stance->left << "-" << stance->right << " " << swing->left << "-" << swing->right;
    }
  }
}

}  // namespace
}  // namespace pivora
