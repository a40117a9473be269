// The live window offscreen against the real master unit and live data on a
// scripted unit: its form, what one packet does on either page, the readouts,
// the controls, closing, the menus, and that every packet is drawn once.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <cmath>
#include <limits>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "device/master.h"
#include "support/fakemenus.h"
#include "support/fakeunit.h"
#include "support/globals_scope.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "trial/streampacket.h"
#include "ui/common/resources.h"
#include "ui/app/windowmenu.h"
#include "ui/control/controlwin.h"
#include "ui/live/livewin.h"
#include "ui/setup/prefwin.h"

namespace pivora {
namespace {

namespace LS = LocalizationStrings;
using testsupport::DeviceRig;
using testsupport::GlobalsScope;

// Fixture: a DeviceRig stands in for the master unit's port, the live data, the preferences, the
// alerts, the control panel and the sounds. globals is declared before rig, so the rig is built
// after the global state is saved and torn down before it is restored. SetUp streams at 150
// samples per second, in metric, with a 70 kg body weight. It requires the port to open and
// connect before any test runs.
class LiveWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
    rig.master.sampleTime = 1.0 / 150;
    rig.prefs.pUnits = Globals::metric;
    rig.live.bodywt = 70;
    ASSERT_TRUE(rig.com.initPort(DeviceRig::kPortName));
    ASSERT_TRUE(rig.com.connect());
  }
  // window may be null, or already deleted and reset by the test itself.
  void TearDown() override {
    delete window;
    ResourceFiles::setFolder({});
  }
  // The window is registered in Globals::PivoraLiveWin before it is shown, because the live data
  // and menus reach it through that global.
  cLiveWin& open() {
    window = new cLiveWin;
    Globals::PivoraLiveWin = window;
    window->show();
    return *window;
  }
  // One stream packet of ten equal samples through the decoder, as the poller hands it over.
  void packet(std::uint16_t lr = 2048, std::uint16_t ap = 2048, std::uint16_t ax = 2048) {
    std::array<StreamPacket::Counts, StreamPacket::kSamples> samples;
    samples.fill({lr, ap, ax});
    const auto frame = StreamPacket::build(samples, 100, 90, 2048);
    rig.live.parseStream(std::span<const std::uint8_t>(frame.data(), frame.size()), true);
  }
  // Counts the packets the AP chart's plot area has drawn. The tests use it to tell whether an
  // update reached the chart.
  int drawn() const { return window->apgraph()->PlotArea()->packetsDrawn(); }

  GlobalsScope globals;
  DeviceRig rig;
  cLiveWin* window = nullptr;
};

// locks is a bitmask: 1 left, 2 top, 4 right, 8 bottom. An edge locked alone to the right or
// bottom moves with the window, and one locked to both sides stretches. For example, ProFld (12 =
// right and bottom) at 1000x700 has dw = 200 and dh = 100, so it moves to (941, 464) and keeps
// 38x16. apgraph (15) grows to 934x416. snapshotbtn (0) stays put.
TEST_F(LiveWinTest, FormRectanglesFollowTheirAnchorsAtEverySize) {
  cLiveWin& w = open();
  struct Rect {
    const char* name;
    int x, y, width, height;
    int locks;  // 1 L, 2 T, 4 R, 8 B
  };
  const Rect design[] = {
      {"modePanel", 6, 0, 786, 594, 15},      {"StaticText3", 183, 361, 39, 20, 9},
      {"StaticText4", 562, 360, 44, 20, 12},
      {"APfld1", 15, 42, 32, 20, 3},          {"APfld11", 15, 332, 32, 17, 9},
      {"axfld", 67, 93, 143, 20, 3},          {"axgraph", 57, 125, 162, 411, 11},
      {"angleGraph", 46, 386, 82, 82, 9},     {"anglebox", 9, 474, 161, 42, 9},
      {"StaticText10", 370, 551, 90, 20, 9},  {"StaticText11", 544, 550, 90, 20, 9},
      {"StaticText13", 24, 43, 228, 45, 3},   {"lrgraph", 174, 386, 440, 201, 13},
      {"wtpop", 67, 549, 143, 20, 9},
      {"antbiasdisplay", 464, 551, 58, 20, 9}, {"latbiasdisplay", 631, 550, 57, 20, 9},
      {"displayscalePop", 14, 565, 157, 22, 9}, {"stanceGraph", 626, 386, 153, 201, 12},
      {"lrfld12", 661, 361, 78, 20, 12},      {"ProFld", 741, 364, 38, 16, 12},
      {"snapshotbtn", 253, 125, 79, 102, 0},  {"apgraph", 53, 36, 734, 316, 15},
      {"momentfld", 344, 93, 435, 20, 7},     {"COPGraph", 370, 125, 397, 411, 15},
  };
  for (QSize size : {QSize(800, 600), QSize(1000, 700), QSize(500, 300)}) {
    SCOPED_TRACE(size.width());
    w.resize(size);
    const int dw = size.width() - 800, dh = size.height() - 600;
    for (const Rect& r : design) {
      SCOPED_TRACE(r.name);
      auto* c = w.findChild<QWidget*>(r.name);
      ASSERT_NE(c, nullptr);
      const bool l = r.locks & 1, t = r.locks & 2, rr = r.locks & 4, b = r.locks & 8;
      // x moves by dw only for right without left, and y by dh only for bottom without top. Width
      // grows only when both left and right are locked, and height only when both top and bottom
      // are. At 500x300, dw and dh are both -300.
      const QRect expected(r.x + (rr && !l ? dw : 0), r.y + (b && !t ? dh : 0), r.width + (l && rr ? dw : 0),
                           r.height + (t && b ? dh : 0));
      // In the narrowest window the bias row is packed and Left and Right
      // make room for the readout between them (checked below).
      const std::string name = r.name;
      // In the 500 px window these six widgets only keep their row, stay inside modePanel, and
      // keep the order checked below. Their exact x and width are not tested.
      const bool packed = name == "StaticText3" || name == "StaticText4" || name == "StaticText10" ||
                          name == "StaticText11" || name == "antbiasdisplay" || name == "latbiasdisplay";
      if (size.width() < 800 && packed) {
        EXPECT_EQ(c->y(), expected.y());
        EXPECT_LE(c->geometry().right(), w.modePanel()->geometry().right());
      } else {
        EXPECT_EQ(c->geometry(), expected);
      }
    }
    // At every size the Left and Right captions sit on either side of the LR readout without
    // touching it.
    EXPECT_LT(w.StaticText3()->geometry().right(), w.lrfld()->x());
    EXPECT_GT(w.StaticText4()->x(), w.lrfld()->geometry().right());
    if (size.width() < 800) {
      EXPECT_LT(w.StaticText10()->geometry().right(), w.antbiasdisplay()->x() + 1);
      EXPECT_LT(w.antbiasdisplay()->geometry().right(), w.StaticText11()->x());
      EXPECT_LT(w.StaticText11()->geometry().right(), w.latbiasdisplay()->x() + 1);
    }
    // The heading follows the load point gauge (wider than a narrow gauge, for
    // its one line); the readouts follow their charts.
    EXPECT_LE(w.StaticText12()->x(), w.COPGraph()->x());
    EXPECT_GE(w.StaticText12()->width(), w.COPGraph()->width());
    EXPECT_EQ(w.StaticText12()->y(), 43);
    // The LR readout is centred over its chart to within 1 px and sits 25 px above it. The AP
    // readout sits at the vertical middle of its chart, 8 px from the left.
    EXPECT_LE(std::abs(w.lrfld()->geometry().center().x() - (w.lrgraph()->x() + w.lrgraph()->width() / 2)), 1);
    EXPECT_EQ(w.lrfld()->y(), w.lrgraph()->y() - 25);
    EXPECT_EQ(w.APfld()->y(), w.apgraph()->y() + w.apgraph()->height() / 2);
    EXPECT_EQ(w.APfld()->x(), 8);
    // The angle caption and readout are as wide as their texts need, side by side.
    EXPECT_EQ(w.lrfld121()->geometry(), QRect(46, 363 + dh, std::max(43, w.lrfld121()->sizeHint().width()), 20));
    EXPECT_EQ(w.anglefld()->x(), w.lrfld121()->geometry().right() + 1);
    EXPECT_EQ(w.anglefld()->y(), 365 + dh);
    EXPECT_GE(w.anglefld()->width(), std::max(48, w.anglefld()->fontMetrics().horizontalAdvance("-888\u00B0")));
  }
  EXPECT_EQ(w.minimumSize(), QSize(500, 300));
  EXPECT_EQ(w.maximumSize(), QSize(1200, 800));
  // For a 1000x700 area the window is 770x616 at (216, 32). A 2000x1200 area offset by (10, 20)
  // shifts the corner by the same offset and caps the size at the 1200x800 maximum. A 600x300 area
  // is raised to the 500x300 minimum.
  EXPECT_EQ(cLiveWin::placement(QRect(0, 0, 1000, 700)), QRect(216, 32, 770, 616));
  EXPECT_EQ(cLiveWin::placement(QRect(10, 20, 2000, 1200)), QRect(226, 52, 1200, 800));
  EXPECT_EQ(cLiveWin::placement(QRect(0, 0, 600, 300)), QRect(216, 32, 500, 300));
}

TEST_F(LiveWinTest, BuiltState) {
  // MAXAPmax is zeroed first, so the check of 10.0 below shows that the constructor sets it.
  rig.live.MAXAPmax = 0;
  cLiveWin& w = open();
  EXPECT_EQ(w.windowTitle().toStdString(), LS::LiveDataWinStr());
  EXPECT_EQ(w.modePanel()->currentIndex(), 1);
  EXPECT_EQ(w.wtpop()->currentText().toStdString(), "Weight");
  EXPECT_EQ(w.displayscalePop()->currentText().toStdString(), "4 Second Graph");
  EXPECT_FALSE(w.anglebox()->isChecked());
  EXPECT_EQ(w.ProFld()->text(), "0%");
  EXPECT_EQ(w.anglefld()->text(), "Angle");
  EXPECT_EQ(w.APfld()->text(), "APM  ");
  EXPECT_EQ(w.lrfld()->text(), "LRM");
  EXPECT_EQ(w.axfld()->text().toStdString(), LS::wtStr());
  EXPECT_EQ(rig.live.MAXAPmax, 10.0);
  EXPECT_EQ(rig.live.MAXLRmax, 4.0);
  EXPECT_EQ(rig.live.MAXAXmax, 10.0);
  // Both charts span 4 seconds, as the pop-up says.
  EXPECT_EQ(w.apgraph()->PlotArea()->chart.timescale, 4);
  EXPECT_EQ(w.lrgraph()->PlotArea()->chart.timescale, 4);
  EXPECT_EQ(w.apgraph()->PlotArea()->chart.Direction, 1);
  EXPECT_EQ(w.lrgraph()->PlotArea()->chart.Direction, 2);
  EXPECT_TRUE(w.apgraph()->isVisible());
  EXPECT_FALSE(w.axgraph()->isVisible());
  // The maximise timer runs only after a maximise, as the MDI test shows.
  EXPECT_FALSE(w.maxsizetimer()->isActive());
}

// With no live data the constructor raises an alert but still builds the form on the Walking page.
// The window is deleted while the live data is still missing, and the global is restored before
// TearDown.
TEST_F(LiveWinTest, WithoutLiveDataTheConstructorReportsAndStillBuildsTheForm) {
  Globals::LiveData = nullptr;
  cLiveWin& w = open();
  // (Halting for the alert misses the live data too and says so first.)
  ASSERT_GE(rig.alerts.shown.size(), 1u);
  EXPECT_EQ(rig.alerts.shown.back().message, "Error: Object not defined in window constructor.");
  EXPECT_EQ(w.modePanel()->currentIndex(), 1);
  delete window;
  window = nullptr;
  Globals::LiveData = &rig.live;
}

// A tracking state already set when the window opens checks the box without a beep. Each click
// toggles tracking and beeps once. Turning tracking back on also zeroes gAngle, from 12 to 0.
TEST_F(LiveWinTest, TrackBoxFollowsTheLiveDataWithoutBeepingAndThenActsOnClicks) {
  rig.live.trackgyro = true;
  cLiveWin& w = open();
  EXPECT_TRUE(w.anglebox()->isChecked());
  EXPECT_EQ(rig.ui.beeps, 0);
  w.anglebox()->click();
  EXPECT_FALSE(rig.live.trackgyro);
  EXPECT_EQ(rig.ui.beeps, 1);
  rig.live.gAngle = 12;
  w.anglebox()->click();
  EXPECT_TRUE(rig.live.trackgyro);
  EXPECT_EQ(rig.live.gAngle, 0);
  EXPECT_EQ(rig.ui.beeps, 2);
}

// The percent is AXval[5] over body weight: 35 of 70 kg gives "50%". A negative load, a NaN load
// and a zero body weight each give "0%", so a bad sample or an unset weight never shows a wild or
// undefined figure. Each RTUpdate on the Walking page draws one packet on both charts, so four
// updates give four.
TEST_F(LiveWinTest, OnePacketByPage) {
  cLiveWin& w = open();
  for (int i = 0; i < 2; ++i) packet();  // the first two packets of a stream reach no window
  EXPECT_EQ(drawn(), 0);

  const struct {
    double ax5, bodywt;
    const char* expected;
  } cases[] = {{35, 70, "50%"}, {-4, 70, "0%"}, {std::numeric_limits<double>::quiet_NaN(), 70, "0%"}, {35, 0, "0%"}};
  for (const auto& c : cases) {
    rig.live.AXval[5] = c.ax5;
    rig.live.bodywt = c.bodywt;
    w.RTUpdate();
    EXPECT_EQ(w.ProFld()->text().toStdString(), c.expected) << c.ax5 << " " << c.bodywt;
  }
  EXPECT_EQ(drawn(), 4);
  EXPECT_EQ(w.lrgraph()->PlotArea()->packetsDrawn(), 4);
  rig.live.APval[0] = 10;
  rig.live.LRval[0] = 10;
  w.RTUpdate();
  EXPECT_EQ(w.APfld()->text().toStdString(), "+10.0\n Nm");
  EXPECT_EQ(w.lrfld()->text().toStdString(), "+10.0 Nm");
  // In US units, 10 Nm reads as 7.4 ft-lb (10 × 0.7376 ≈ 7.38). The AP readout keeps its two-line
  // layout and widens to fit the longer unit.
  rig.prefs.pUnits = Globals::us;
  w.RTUpdate();
  EXPECT_EQ(w.APfld()->text().toStdString(), "+7.4\n ft-lb");
  EXPECT_GE(w.APfld()->width(), w.APfld()->sizeHint().width());

  // The Standing page: no chart advances, the percent keeps its text, the
  // angle is left alone even while tracking; the load readout follows.
  rig.live.trackgyro = true;
  rig.live.GYROval[0] = 0.1;
  w.modePanel()->setCurrentIndex(0);
  w.anglefld()->setText("x");
  w.ProFld()->setText("y");
  rig.live.AXval[0] = 62.54;
  rig.prefs.pUnits = Globals::metric;
  const int before = drawn();
  w.RTUpdate();
  EXPECT_EQ(drawn(), before);
  EXPECT_EQ(w.ProFld()->text(), "y");
  EXPECT_EQ(w.anglefld()->text(), "x");
  EXPECT_EQ(w.axfld()->text().toStdString(), "62.5 kg");
  w.wtpop()->setCurrentIndex(1);
  rig.live.bodywt = 80;
  w.RTUpdate();
  // The second weight choice shows load as percent of body weight: 62.54 of 80 kg is 78.2 %, shown
  // as "78%".
  EXPECT_EQ(w.axfld()->text().toStdString(), "78%");
  EXPECT_EQ(w.antbiasdisplay()->text(), "+0.0");

  // Back on Walking the angle follows the gyro while tracking.
  w.modePanel()->setCurrentIndex(1);
  // Switching back to Walking refreshes the angle from the gyro at once, before any RTUpdate. With
  // tracking then off, RTUpdate keeps that text. Update shows the correction of -3 degrees
  // instead.
  EXPECT_EQ(w.anglefld()->text().toStdString(), "+6\xC2\xB0");
  rig.live.trackgyro = false;
  rig.live.gAngleCorrection = -3;
  w.RTUpdate();
  EXPECT_EQ(w.anglefld()->text().toStdString(), "+6\xC2\xB0");
  w.Update();
  EXPECT_EQ(w.anglefld()->text().toStdString(), "-3\xC2\xB0");
}

// Paused in US units, the preferences saved with Metric chosen: the paused
// window's readouts say newton metres at once, as its scales do, not only
// after the next packet.
TEST_F(LiveWinTest, AUnitSwitchRedrawsAPausedWindowAtOnce) {
  // The shared documents folder is pointed at a temporary folder, so saving the preferences writes
  // there.
  testsupport::TempFolder docs;
  testsupport::ScopedEnv shared("PIVORA_SHARED_DOCUMENTS", docs.path());
  rig.prefs.pUnits = Globals::us;
  cLiveWin& w = open();
  for (int i = 0; i < 2; ++i) packet();
  rig.live.APval[0] = 10;
  rig.live.LRval[0] = 10;
  w.RTUpdate();
  ASSERT_EQ(w.APfld()->text().toStdString(), "+7.4\n ft-lb");
  const int drawnBefore = drawn();

  auto* preferences = new prefWin;
  preferences->show();
  preferences->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(preferences));
  preferences->unitpop->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), preferences->unitpop);
  const int metricRow = preferences->unitpop->findText("Metric");
  ASSERT_GE(metricRow, 0);
  // Moves through the pop-up with arrow keys, as a user would, until Metric is chosen. The ASSERT
  // on each step ends the test instead of looping forever if a key press no longer changes the
  // choice.
  while (preferences->unitpop->currentIndex() != metricRow) {
    const int before = preferences->unitpop->currentIndex();
    QTest::keyClick(QApplication::focusWidget(), before < metricRow ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_NE(preferences->unitpop->currentIndex(), before);
  }
  ASSERT_EQ(preferences->unitpop->currentText(), "Metric");
  QTest::mouseClick(preferences->savebtn, Qt::LeftButton, {}, preferences->savebtn->rect().center());
  QApplication::processEvents();
  ASSERT_EQ(rig.prefs.pUnits, Globals::metric);
  // No packet arrives after the save, so the new units must come from the save redrawing the
  // paused window itself.
  EXPECT_EQ(drawn(), drawnBefore);  // no packet came
  EXPECT_EQ(w.APfld()->text().toStdString(), "+10.0\n Nm");
  EXPECT_EQ(w.lrfld()->text().toStdString(), "+10.0 Nm");
}

// Packets are queued in bursts of 1, 2, 6 and 1 with one event pass after each, so each burst is
// drawn in one paint. The count must still rise by exactly the burst size, ten in all.
// historyShift gives the pixels one packet advances the trace. From x 24 every one of those
// columns but one must hold ink: with a shift of 3, at least 29 of 30 columns.
TEST_F(LiveWinTest, EveryPacketIsDrawnExactlyOnceHoweverThePaintsFall) {
  cLiveWin& w = open();
  w.resize(800, 600);
  QApplication::processEvents();
  for (int i = 0; i < 2; ++i) packet();
  ScrollArea* ap = w.apgraph()->PlotArea();
  int expected = 0;
  for (int perTick : {1, 2, 6, 1}) {
    for (int i = 0; i < perTick; ++i) packet(2048, 2300, 2048);
    expected += perTick;
    QApplication::processEvents();  // one paint for the whole tick
    EXPECT_EQ(ap->packetsDrawn(), expected);
  }
  // Every segment is there: the trace covers the span of every packet drawn.
  const int shift = graphs::historyShift(ap->chart);
  const QImage history = ap->history();
  int columns = 0;
  for (int x = 24; x < 24 + expected * shift; ++x) {
    bool ink = false;
    for (int y = 0; y < history.height() && !ink; ++y) ink = history.pixel(x, y) != qRgb(255, 255, 255);
    columns += ink;
  }
  EXPECT_GE(columns, expected * shift - 1);

  // A repaint with no packet changes no pixel, and the history stays as it was.
  const QImage first = ap->grab().toImage();
  ap->repaint();
  EXPECT_EQ(ap->grab().toImage(), first);
  EXPECT_EQ(ap->history(), history);

  // Stopped, the chart still shows its history and its axes.
  EXPECT_FALSE(rig.master.isStreaming());
  const QImage stopped = ap->grab().toImage();
  EXPECT_EQ(stopped.pixel(0, 0), qRgb(0x4D, 0x4D, 0x4D));
  int trace = 0, shown = 0;
  for (int x = 30; x < 60; ++x) {
    for (int y = 12; y < history.height(); ++y) {
      if (history.pixel(x, y) == qRgb(255, 255, 255)) continue;
      ++trace;
      shown += stopped.pixel(x, y) == history.pixel(x, y);
    }
  }
  EXPECT_GT(trace, 0);
  EXPECT_GE(shown * 2, trace);

  // The Standing page draws no packet; the trace joins on afterwards.
  w.modePanel()->setCurrentIndex(0);
  for (int i = 0; i < 5; ++i) packet();
  EXPECT_EQ(ap->packetsDrawn(), expected);
  w.modePanel()->setCurrentIndex(1);
  packet();
  EXPECT_EQ(ap->packetsDrawn(), expected + 1);
}

// The first time-span choice gives 1 second on both charts and the second gives 4. The snapshot,
// taken on the Standing page, copies the index-5 readings into the standing values and plays the
// camera shutter sound once.
TEST_F(LiveWinTest, TimeSpanSnapshotAndResizeDropHistory) {
  cLiveWin& w = open();
  w.displayscalePop()->setCurrentIndex(0);
  EXPECT_EQ(w.apgraph()->PlotArea()->chart.timescale, 1);
  EXPECT_EQ(w.lrgraph()->PlotArea()->chart.timescale, 1);
  w.displayscalePop()->setCurrentIndex(1);
  EXPECT_EQ(w.lrgraph()->PlotArea()->chart.timescale, 4);

  rig.live.LRval[5] = 1.5;
  rig.live.APval[5] = -2.5;
  rig.live.AXval[5] = 60;
  w.modePanel()->setCurrentIndex(0);
  rig.ui.sounds.clear();
  w.snapshotbtn()->click();
  EXPECT_EQ(rig.live.LRstanding, 1.5);
  EXPECT_EQ(rig.live.APstanding, -2.5);
  EXPECT_EQ(rig.live.AXstanding, 60);
  EXPECT_EQ(rig.ui.sounds, std::vector<std::string>{"CameraShutter"});
}

// Closing while streaming pauses the UI, stops the stream with "SD0", resets the steps twice and
// re-enables playback. Closing while idle only resets the steps once. Either way the poller stops
// and the global is emptied. window is deleted and reset each pass, so the next pass opens a fresh
// one and TearDown has nothing left to delete.
TEST_F(LiveWinTest, ClosingStopsAStreamResetsTheStepsAndEmptiesTheGlobal) {
  for (bool streaming : {true, false}) {
    SCOPED_TRACE(streaming);
    cLiveWin& w = open();
    if (streaming) rig.master.startData(true);
    rig.panel.log.clear();
    rig.unit.commands.clear();
    w.Close();
    std::vector<std::string> expected;
    if (streaming) {
      // Stopping the stream ends any continuous recording, which resets the steps once already.
      expected = {"UIPause", "data 1 " + LS::DataPausedStr(), "ResetSteps", "EnablePlayandRec 1", "ResetSteps"};
    }
    else expected = {"ResetSteps"};
    EXPECT_EQ(rig.panel.log, expected);
    EXPECT_FALSE(rig.poller.running);
    EXPECT_EQ(rig.unit.commands, streaming ? std::vector<std::string>{"SD0"} : std::vector<std::string>{});
    EXPECT_FALSE(rig.master.isStreaming());
    EXPECT_EQ(Globals::PivoraLiveWin, nullptr);
    delete window;
    window = nullptr;
  }
}

// The window handles File Close and continuous recording, but not Save Record, which therefore
// stays disabled. The device items are enabled only when both the master and the sensor report 2,
// as in the first case. They are disabled for any other pair, including zeros.
TEST_F(LiveWinTest, MenusWhileInFront) {
  testing::ScopedFakeMenuBar menus;
  cLiveWin& w = open();
  EXPECT_NE(w.menuHandlers()->find("FileClose"), nullptr);
  EXPECT_NE(w.menuHandlers()->find("FileContinuousData"), nullptr);
  EXPECT_EQ(w.menuHandlers()->find("FileSaveRecord"), nullptr);
  const struct {
    std::int64_t master, sensor;
    bool device;
  } cases[] = {{2, 2, true}, {2, 1, false}, {4, 2, false}, {0, 0, false}};
  for (const auto& c : cases) {
    rig.panel.master = c.master;
    rig.panel.sensor = c.sensor;
    rig.live.StanceComplete = 3;
    w.Event_EnableMenuItems();
    EXPECT_TRUE(menus.bar.at("prosthesisMenu").enabled());
    EXPECT_TRUE(menus.bar.at("FileClose").enabled());
    EXPECT_FALSE(menus.bar.at("FileSaveRecord").enabled());  // no handler here
    for (const char* item : {"ControlZeroValues", "ControlToggleLaser", "PivoraReset", "PivoraShutDown",
                             "FileContinuousData"}) {
      EXPECT_EQ(menus.bar.at(item).enabled(), c.device) << item;
    }
  }
}

// With no scripted answer the save dialog counts as cancelled: the mode stays put and no message
// shows. A path inside a missing folder cannot be opened, so the user is told and the mode stays.
// A writable path switches to continuous recording. closeSpool closes the file before the
// temporary folder is removed.
TEST_F(LiveWinTest, RecordContinuouslyCancelFailureAndSuccess) {
  testsupport::ScriptedUiScope ui;
  testsupport::TempFolder folder;
  cLiveWin& w = open();
  Globals::datamode = Globals::stepRecording;
  EXPECT_TRUE(w._filecontinuousdata_Action());  // cancelled
  EXPECT_EQ(Globals::datamode, Globals::stepRecording);
  EXPECT_TRUE(ui.messages().empty());

  ui.saveAnswers.push_back(folder.path() + "/missing/run.xls");
  EXPECT_TRUE(w._filecontinuousdata_Action());
  EXPECT_EQ(Globals::datamode, Globals::stepRecording);
  EXPECT_EQ(ui.messages(), std::vector<std::string>{LS::filenotopenstr()});

  ui.saveAnswers.push_back(folder.path() + "/run.xls");
  EXPECT_TRUE(w._filecontinuousdata_Action());
  EXPECT_EQ(Globals::datamode, Globals::continuous);
  rig.live.closeSpool();
}

// initSteps clears the percent, the completed-stance count and the Save Record item. The only
// panel call it makes is disabling processing.
TEST_F(LiveWinTest, InitStepsClearsTheReadoutAndTheRecording) {
  testing::ScopedFakeMenuBar menus;
  cLiveWin& w = open();
  menus.bar.at("FileSaveRecord").setEnabled(true);
  rig.panel.log.clear();
  w.ProFld()->setText("50%");
  rig.live.StanceComplete = 4;
  w.initSteps();
  EXPECT_EQ(w.ProFld()->text(), "0%");
  EXPECT_EQ(rig.live.StanceComplete, 0);
  EXPECT_FALSE(menus.bar.at("FileSaveRecord").enabled());
  EXPECT_EQ(rig.panel.log, (std::vector<std::string>{"EnableProcess 0"}));
}

// Activating the live window turns the control panel from tab 1 to its live tab 0 and redraws the
// angle with the current correction. The global is pointed back at the rig's panel before the
// local panel is destroyed.
TEST_F(LiveWinTest, ActivationRedrawsAndTurnsThePanelToItsLiveTab) {
  cControlWin panel;
  Globals::ControlWin = &panel;
  panel.setControlTab(1);
  cLiveWin& w = open();
  rig.live.gAngleCorrection = -3;
  w.Event_Activate();
  EXPECT_EQ(panel.controltabs()->currentIndex(), 0);
  EXPECT_EQ(w.anglefld()->text().toStdString(), "-3\xC2\xB0");
  Globals::ControlWin = &rig.panel;
}

// A second openLiveWindow call while one is open adds nothing. The window sits where placement
// puts it in the area's viewport. Maximising starts the maximise timer, which undoes the maximise;
// the wait allows up to 60 s. Afterwards the window is back at the same rectangle. Closing the
// subwindow empties the global, and the subwindow is removed or hidden.
TEST_F(LiveWinTest, OneDocumentWindowInTheMdiAreaReplacedAfterAMaximise) {
  QMdiArea area;
  area.resize(1100, 800);
  area.show();
  QApplication::processEvents();
  openLiveWindow(&area);
  auto* w = dynamic_cast<cLiveWin*>(Globals::PivoraLiveWin);
  ASSERT_NE(w, nullptr);
  openLiveWindow(&area);  // one is open: nothing more
  ASSERT_EQ(area.subWindowList().size(), 1);
  QMdiSubWindow* sub = area.subWindowList().front();
  EXPECT_TRUE(hasDocumentFrame(sub));
  EXPECT_EQ(sub->widget(), w);
  const QRect placed = cLiveWin::placement(QRect(QPoint(0, 0), area.viewport()->size()));
  EXPECT_EQ(QRect(w->mapTo(area.viewport(), QPoint(0, 0)), w->size()), placed)
      << area.viewport()->width() << "x" << area.viewport()->height() << " sub " << sub->x() << "," << sub->y() << " "
      << sub->width() << "x" << sub->height() << " w " << w->x() << "," << w->y() << " min " << sub->minimumWidth()
      << " max " << sub->maximumWidth() << "x" << sub->maximumHeight();

  sub->showMaximized();
  EXPECT_TRUE(w->maxsizetimer()->isActive());
  QElapsedTimer timer;
  timer.start();
  // Polls with short sleeps, so the timer can fire, until the subwindow is no longer maximised or
  // the time runs out. A timeout is caught by the EXPECT below, not by hanging.
  while (sub->isMaximized() && timer.elapsed() < 60000) {
    QApplication::processEvents();
    QThread::msleep(5);
  }
  EXPECT_FALSE(sub->isMaximized());
  QApplication::processEvents();
  EXPECT_EQ(QRect(w->mapTo(area.viewport(), QPoint(0, 0)), w->size()), placed)
      << area.viewport()->width() << "x" << area.viewport()->height() << " sub " << sub->width() << "x" << sub->height();

  sub->close();
  QApplication::processEvents();
  EXPECT_EQ(Globals::PivoraLiveWin, nullptr);
  EXPECT_TRUE(area.subWindowList().isEmpty() || area.subWindowList().front()->isHidden());
}

}  // namespace
}  // namespace pivora
