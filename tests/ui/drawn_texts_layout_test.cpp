// The texts the drawers paint, measured on this system's fonts where the
// QPainter adapter puts them: none runs off its canvas and none lies over
// another, at every size the program draws them (the trial window's designed,
// smallest and tiled sizes, the printed page on Letter and A4, the export
// pictures, the live window's designed and smallest sizes), for realistic
// trials of both levels and sides, in both units.
#include "ui/trialwin_frame_fixture.h"

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QTableWidget>
#include <functional>
#include <set>
#include <sstream>

#include "app/localizationstrings.h"
#include "graphs/anglegraph.h"
#include "graphs/axialgraph.h"
#include "graphs/livechart.h"
#include "graphs/livegauges.h"
#include "graphs/loadlinegraph.h"
#include "graphs/momentgraphs.h"
#include "graphs/stancegraph.h"
#include "report/opieexport.h"
#include "report/reportpage.h"
#include "support/batchfiles.h"
#include "support/globals_scope.h"
#include "support/layoutcheck.h"
#include "support/recording_graphics.h"
#include "support/screenshots.h"
#include "support/trialgraph_fixtures.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/common/resources.h"
#include "ui/live/livewin.h"
#include "ui/report/opiepictures.h"
#include "ui/report/printreport.h"
#include "ui/trial/graphs/capgraph.h"

namespace pivora {
namespace {

namespace LS = LocalizationStrings;
using testsupport::checkDrawnTexts;
using testsupport::joinFindings;
using testsupport::RecordingGraphics;
using trialwintest::TrialWindowInFrame;

using Drawer = std::function<void(Graphics&)>;

// Draws `draw` on a w x h canvas measured as `dpi` (0: the screen) with
// `font` to start from, and returns the findings, each line headed by `what`.
std::string drawnTextFindings(const std::string& what, int w, int h, const Drawer& draw, int dpi = 0,
                              const QFont& font = QFont()) {
  // RecordingGraphics keeps every text call the drawer makes. measureOnFonts sizes those texts
  // with real fonts at dpi, where 0 means the screen's resolution.
  RecordingGraphics g(w, h);
  g.measureOnFonts(dpi, font);
  draw(g);
  std::ostringstream name;
  name << what << " " << w << "x" << h;
  // The findings are joined into one string, so a clean drawing gives nothing. Callers concatenate
  // these strings and expect the sum to be empty.
  return joinFindings(checkDrawnTexts(name.str(), g));
}

// The trials the checks draw: the fixtures' walks of both levels and sides,
// and the batch tests' six steps with two left out.
std::vector<std::pair<std::string, std::unique_ptr<cData>>> realisticTrials() {
  std::vector<std::pair<std::string, std::unique_ptr<cData>>> trials;
  // The four walking trials cover every pairing of level 0 or 1 with side 0 or 1.
  for (std::int64_t level : {0, 1}) {
    for (std::int64_t side : {0, 1}) {
      auto d = std::make_unique<cData>();
      testsupport::makeWalkingTrial(*d, {level, side});
      // Every trial gets the same id, trial identifier and two-line note, so the header and notes
      // texts are laid out alike. The note's line break is written as \r\n.
      d->id = "J12";
      d->trialident = 3792493800.0;
      d->notes = "Heel wedge tried on the second visit.\r\nPatient reports comfort when walking downhill.";
      // The step lengths as a trial file keeps them, and the shares processing works out.
      for (std::size_t k = 1; k <= 6; ++k) {
        d->STANCEindex[k] = d->dataIndex[k][0];
        d->SWINGindex[k] = d->dataIndex[k][1];
      }
      // logsymmetry works out the shares, as processing would, so the share graphs have values to
      // label.
      d->logsymmetry();
      trials.emplace_back("level " + std::to_string(level) + " side " + std::to_string(side), std::move(d));
    }
  }
  // Large and small coronal moments: the coronal scale reads from "+15" down to "+2".
  for (const auto& [name, coronal] : {std::pair<const char*, double>{"large coronal moments", 2.6},
                                     std::pair<const char*, double>{"small coronal moments", 0.25}}) {
    auto d = std::make_unique<cData>();
    testsupport::WalkingTrialShape shape;
    // The coronal scale factor scales the coronal moments. 2.6 and 0.25 give the largest and
    // smallest scale readings noted above.
    shape.coronalScale = coronal;
    testsupport::makeWalkingTrial(*d, shape);
    d->id = "J12";
    d->trialident = 3792493800.0;
    for (std::size_t k = 1; k <= 6; ++k) {
      d->STANCEindex[k] = d->dataIndex[k][0];
      d->SWINGindex[k] = d->dataIndex[k][1];
    }
    d->logsymmetry();
    trials.emplace_back(name, std::move(d));
  }
  // Its shares as processing works them out.
  auto six = testsupport::sixStepTrial();
  // As with the walking trials, the shares are computed before the trial is drawn.
  six->logsymmetry();
  trials.emplace_back("six steps", std::move(six));
  return trials;
}

class DrawnTexts : public TrialWindowInFrame {
 protected:
  void SetUp() override {
    TrialWindowInFrame::SetUp();
    // The program's own resource folder is used, so the pictures the windows load are present
    // while texts are measured.
    ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
  }
  // The resource folder is reset to an empty value so later tests do not inherit it.
  void TearDown() override { ResourceFiles::setFolder({}); }

  static void resizeContent(cWin* w, QSize size) {
    QMdiSubWindow* sub = w->subWindow();
    // A maximised sub-window ignores resize, so it is returned to normal first.
    sub->showNormal();
    // The sub-window's frame overhead is its size minus the content size, and the target is added
    // to that. A 820x640 sub-window around 800x600 content, sized for 700x500, becomes 720x540.
    sub->resize(sub->size() - w->size() + size);
    QCoreApplication::processEvents();
  }

  // Each realistic trial written as a trial file, by name.
  std::vector<std::pair<std::string, std::string>> trialFiles() {
    std::vector<std::pair<std::string, std::string>> files;
    int n = 0;
    for (auto& [name, trial] : realisticTrials()) {
      // Each trial is saved as trial1.PVB, trial2.PVB and so on in the test folder, in the order
      // realisticTrials lists them.
      const std::string path = folder_.file("trial" + std::to_string(++n) + ".PVB");
      EXPECT_TRUE(trial->SaveBinary5(path));
      files.emplace_back(name, path);
    }
    return files;
  }

  // The content sizes Tile Windows gives two, three and four trial windows
  // (each of its own file: File > Open of an open file only brings it
  // forward) in the frame at its current size.
  std::set<std::pair<int, int>> tiledSizes(const std::vector<std::pair<std::string, std::string>>& files) {
    std::set<std::pair<int, int>> sizes;
    std::vector<cWin*> windows;
    // Windows are opened one at a time, and Tile Windows runs once there are two, three and four.
    // The set keeps each distinct content size only once.
    for (std::size_t n = 1; n <= 4 && n <= files.size(); ++n) {
      windows.push_back(opened(files[n - 1].second));
      EXPECT_EQ(openTrialWindows().size(), n) << "a file of its own, a window of its own";
      // A single window is not tiled, so it adds no size.
      if (n < 2) continue;
      choose("WindowTileWindows");
      for (cWin* w : windows) sizes.insert({w->width(), w->height()});
    }
    for (std::size_t i = 0; i < windows.size(); ++i) {
      // The close's question, if one is asked, gets answer 1, so each FileClose closes one window
      // without waiting on a dialog.
      ui_.buttonAnswers = {1};
      choose("FileClose");
    }
    return sizes;
  }

  // Every graph of the window at its current size, each as the window's
  // canvas paints it on screen.
  static std::string graphFindings(cWin* w, const std::string& head) {
    graphs::TrialGraphInput in;
    in.trial = w->graphTrial();
    in.settings = w->graphSettings();
    struct Canvas {
      const char* name;
      QWidget* widget;
      Drawer draw;
    };
    // Each canvas is drawn at the size and font of the widget that shows it on screen. The
    // sagittal and coronal graphs are drawn for both their 0 and 1 modes, and the axial graph for
    // both weight and percent.
    const std::vector<Canvas> canvases = {
        {"sagittal stance", w->apgraph(), [&](Graphics& g) { graphs::APGraph().paint(g, in, 0); }},
        {"sagittal swing", w->apgraph(), [&](Graphics& g) { graphs::APGraph().paint(g, in, 1); }},
        {"coronal stance", w->lrgraph(), [&](Graphics& g) { graphs::LRGraph().paint(g, in, 0); }},
        {"coronal swing", w->lrgraph(), [&](Graphics& g) { graphs::LRGraph().paint(g, in, 1); }},
        {"stance share", w->stanceGraph(), [&](Graphics& g) { graphs::drawStanceShare(g, in); }},
        {"axial load in weight", w->axgraph(), [&](Graphics& g) { graphs::AXGraph().paint(g, in, 0); }},
        {"axial load in percent", w->axgraph(), [&](Graphics& g) { graphs::AXGraph().paint(g, in, 1); }},
        {"load line", w->COPGraph(), [&](Graphics& g) { graphs::drawLoadLine(g, in); }},
        {"pyramid angle", w->angleGraph(), [&](Graphics& g) { graphs::drawPyramidAngle(g, in, 0.06); }},
    };
    std::string all;
    for (const Canvas& c : canvases) {
      all += drawnTextFindings(head + c.name, c.widget->width(), c.widget->height(), c.draw, 0, c.widget->font());
    }
    return all;
  }

  // Ticks or clears the step list's Average row with a click on its box.
  static void setAverage(cWin* w, bool on) {
    // A click toggles the box, so nothing is clicked when the Average row is already in the wanted
    // state.
    if (w->trialData().StepActive(0) == on) return;
    QTableWidget* list = w->steplist();
    // Row 0, column 1 is the Average row's box. Its centre is clicked in viewport coordinates, as
    // a user would click it.
    const QRect cell = list->visualItemRect(list->item(0, 1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
    EXPECT_EQ(w->trialData().StepActive(0), on);
  }

  std::string trialWindowFindings(cWin* w, const std::string& head, const std::set<std::pair<int, int>>& sizes) {
    std::string all;
    for (const auto& [width, height] : sizes) {
      resizeContent(w, QSize(width, height));
      // Tabs 1 and 2 are each clicked after the resize, leaving page 2 current before the graphs
      // are measured.
      for (int page : {1, 2}) {
        clickTab(w, page);
        QCoreApplication::processEvents();
      }
      // The graphs are measured with the Average row off and on, since ticking it changes what
      // they draw. It is then cleared, so the next size starts from the same state.
      for (bool average : {false, true}) {
        setAverage(w, average);
        std::ostringstream where;
        where << head << (average ? " with Average" : "") << " window " << w->width() << "x" << w->height() << ": ";
        all += graphFindings(w, where.str());
      }
      setAverage(w, false);
    }
    return all;
  }
};

TEST_F(DrawnTexts, TrialWindowGraphsAtDesignedSmallestAndTiledSizes) {
  std::string all;
  const auto files = trialFiles();
  // The set starts from the designed and smallest content sizes. Tiled sizes on the three frames
  // are added to it, with duplicates dropped.
  std::set<std::pair<int, int>> sizes = {{cWin::kDesignWidth, cWin::kDesignHeight},
                                          {cWin::kMinWidth, cWin::kMinHeight}};
  // Tiled on a laptop's, an old office screen's and a desktop's frame.
  for (QSize frame : {QSize(1366, 768), QSize(1024, 768), QSize(1920, 1080)}) {
    pivora_.frame()->resize(frame);
    QCoreApplication::processEvents();
    for (const auto& s : tiledSizes(files)) sizes.insert(s);
  }
  // The frame is set back to 1200x900 before the trial windows are measured.
  pivora_.frame()->resize(1200, 900);
  for (std::int64_t units : {Globals::metric, Globals::us}) {
    prefs_.pUnits = units;
    for (const auto& [name, path] : files) {
      cWin* w = opened(path);
      ASSERT_NE(w, nullptr);
      all += trialWindowFindings(w, "units " + std::to_string(units) + " " + name, sizes);
      ui_.buttonAnswers = {1};
      choose("FileClose");
    }
  }
  // Findings from every units, trial and size pairing build up before this one check, so a single
  // failure reports them all.
  EXPECT_TRUE(all.empty()) << all;
}

TEST_F(DrawnTexts, PrintedPageOnLetterAndA4) {
  std::string all;
  for (std::int64_t units : {Globals::metric, Globals::us}) {
    prefs_.pUnits = units;
    for (const auto& [name, path] : trialFiles()) {
      cWin* w = opened(path);
      ASSERT_NE(w, nullptr);
      const PrintModule::ReportPage page = PrintModule::reportPageOf(*w);
      for (QPageSize::PageSizeId paper : {QPageSize::Letter, QPageSize::A4}) {
        // The sheet in points, as the print command lays it out.
        const QSizeF points = QPageSize(paper).size(QPageSize::Point);
        // Letter is 612x792 points and A4 about 595.3x841.9, truncated to 595x841. Measured at 72
        // dpi, one canvas unit is one point.
        const int width = static_cast<int>(points.width()), height = static_cast<int>(points.height());
        all += drawnTextFindings(
            "units " + std::to_string(units) + " " + name + " page", width, height,
            [&](Graphics& g) { PrintModule::imagePivoraReport(g, page); }, 72);
      }
      ui_.buttonAnswers = {1};
      choose("FileClose");
    }
  }
  EXPECT_TRUE(all.empty()) << all;
}

TEST_F(DrawnTexts, ExportPictures) {
  std::string all;
  for (std::int64_t units : {Globals::metric, Globals::us}) {
    prefs_.pUnits = units;
    for (const auto& [name, path] : trialFiles()) {
      cWin* w = opened(path);
      ASSERT_NE(w, nullptr);
      const report::TrialGraphDrawers drawers = graphDrawersOf(*w);
      for (const OPIE::ExportPicture& picture : OPIE::exportPictures()) {
        // Only the first trial saves pictures for a person to look at. The text checks below still
        // run for every trial.
        if (name == "level 0 side 0") {
          // For a person to look at, as the export draws it.
          QImage image(picture.width, picture.height, QImage::Format_RGB32);
          image.fill(Qt::white);
          {
            QPainter painter(&image);
            QPainterGraphics g(painter, picture.width, picture.height);
            OPIE::drawExportPicture(g, picture, drawers, units);
          }
          image.save(testsupport::screenshotFolder() + QString("/export-units%1-%2.png")
                                                          .arg(units)
                                                          .arg(QString(picture.ending).chopped(4)));
        }
        all += drawnTextFindings(
            "units " + std::to_string(units) + " " + name + " picture " + picture.ending, picture.width,
            picture.height, [&](Graphics& g) { OPIE::drawExportPicture(g, picture, drawers, units); });
      }
      ui_.buttonAnswers = {1};
      choose("FileClose");
    }
  }
  EXPECT_TRUE(all.empty()) << all;
}

TEST(DrawnTextsLive, LiveWindowAtDesignedAndSmallestSizes) {
  ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
  // The live window test has no fixture, so it sets up its own globals scope, preferences and live
  // data.
  testsupport::GlobalsScope globals;
  cPrefs prefs;
  Globals::prefs = &prefs;
  cData live;
  testsupport::makeWalkingTrial(live, {});
  live.bodywt = 80;
  // Every sample gets the same axial, sagittal and coronal value, so the bars and share have fixed
  // non-zero readings against the 80 body weight.
  for (std::size_t i = 0; i < live.AXval.size(); ++i) {
    live.AXval[i] = 41;
    live.APval[i] = 12;
    live.LRval[i] = -4;
  }
  Globals::LiveData = &live;
  auto window = std::make_unique<cLiveWin>();
  window->show();
  std::string all;
  for (std::int64_t units : {Globals::metric, Globals::us}) {
    prefs.pUnits = units;
    // The smallest size is whatever minimum the window reports, checked alongside the design size.
    for (QSize size : {QSize(cLiveWin::kDesignWidth, cLiveWin::kDesignHeight), window->minimumSize()}) {
      window->resize(size);
      for (int page : {0, 1}) {
        window->modePanel()->setCurrentIndex(page);
        QCoreApplication::processEvents();
        // For a person to look at.
        testsupport::saveScreenshot(window.get(), QString("livewin-units%1-page%2-%3x%4.png")
                                                      .arg(units)
                                                      .arg(page)
                                                      .arg(window->width())
                                                      .arg(window->height()));
      }
      std::ostringstream head;
      head << "units " << units << " live window " << window->width() << "x" << window->height() << ": ";
      const double sampleTime = 1.0 / 150;
      // The chart's settings are copied before calcScale, so measuring does not change the plot's
      // own chart. Sagittal is checked on its horizontal axis texts and coronal on its vertical
      // ones.
      auto chart = [&](StripPlot* plot, bool across) {
        ScrollArea* area = plot->PlotArea();
        // area and across are captured by value because they die when the outer lambda returns.
        // live, units and sampleTime are captured by reference because they outlive every draw.
        return [&, area, across](Graphics& g) {
          graphs::StripChart c = area->chart;
          graphs::calcScale(c, g.width(), g.height(), live.MAXAPmax, live.MAXLRmax, sampleTime);
          if (across)
            graphs::drawHaxes(g, c, units, LS::SecStr());
          else
            graphs::drawVaxes(g, c, units);
        };
      };
      auto bars = [&](int row) {
        // row is captured by value for the same reason. The bars are drawn in weight for row 0 and
        // in percent for row 1.
        return [&, row](Graphics& g) {
          graphs::LoadBarsInput in;
          in.AX0 = live.AXval[0];
          in.bodywt = live.bodywt;
          in.ampside = live.ampside;
          in.AXstanding = live.AXstanding;
          in.units = units;
          in.row = row;
          in.prosthStr = LS::ProsthesisAbbrev();
          in.contraStr = LS::ContralateralAbbrev();
          graphs::drawLoadBars(g, in);
        };
      };
      const Drawer share = [&](Graphics& g) {
        graphs::LoadShareInput in;
        in.AXval = live.AXval;
        in.bodywt = live.bodywt;
        in.ampside = live.ampside;
        in.prosthStr = LS::ProsthesisAbbrev();
        in.contraStr = LS::ContralateralAbbrev();
        graphs::drawLoadShare(g, in);
      };
      const Drawer angle = [&](Graphics& g) { graphs::drawAngleGauge(g, 0, 0.06); };
      const std::vector<std::tuple<const char*, QWidget*, Drawer>> canvases = {
          {"sagittal chart", window->apgraph()->PlotArea(), chart(window->apgraph(), true)},
          {"coronal chart", window->lrgraph()->PlotArea(), chart(window->lrgraph(), false)},
          {"load bars in weight", window->axgraph(), bars(0)},
          {"load bars in percent", window->axgraph(), bars(1)},
          {"load share", window->stanceGraph(), share},
          {"angle gauge", window->angleGraph(), angle},
      };
      for (const auto& [name, widget, draw] : canvases) {
        // A canvas whose width or height is below 1 is skipped, as there is no area to measure
        // texts against.
        if (widget->width() < 1 || widget->height() < 1) continue;
        all += drawnTextFindings(head.str() + name, widget->width(), widget->height(), draw, 0, widget->font());
      }
    }
  }
  // The window is destroyed before the resource folder is cleared and before the live data and
  // preferences it uses go out of scope.
  window.reset();
  ResourceFiles::setFolder({});
  EXPECT_TRUE(all.empty()) << all;
}

}  // namespace
}  // namespace pivora
