// The live window against the simulated device executable on a real
// pseudo-terminal, at the highest sample rate, frames arriving one by one or
// six at a time: connect, the window opens right of the panel and both
// charts advance together, drawing a decoded packet once at most (frames
// with a backlog behind them go into the recording without being drawn);
// screenshots of both pages and both measurement dialogs.  A disabled test
// measures what the window costs.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdio>

#include "app/alerts.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "device/master.h"
#include "device/sensor.h"
#include "device/streamer.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/screenshots.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/common/resources.h"
#include "ui/control/connectdialog.h"
#include "ui/control/controlwin.h"
#include "ui/control/panelindicator.h"
#include "ui/live/livewin.h"
#include "ui/live/measuredialogs.h"

#include "e2e_support.h"

namespace pivora {
namespace {

using namespace testsupport;
using namespace e2e;

#ifdef PIVORA_DEVICESIM_EXE

void save(QWidget* widget, const char* name) {
  EXPECT_TRUE(saveScreenshot(widget, name));
  EXPECT_EQ(layoutProblems(widget), "") << name;
}

// The program's start-up objects, a frame with its MDI area and the panel,
// connected to the simulator through the connect dialog.
class LiveRun {
 public:
  explicit LiveRun(const QStringList& simulatorArguments)
      : simulator(simulatorArguments), folders(folder.path(), simulator.port()), objects(simulator.port()) {
    ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
    prefs.pSampleRate = Globals::rate150;
    prefs.pUnits = Globals::metric;
    frame.resize(1280, 900);
    frame.setCentralWidget(mdi);
    frame.show();
    panel = new cControlWin(&frame);
    panel->setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    panel->openLiveWindowHook = [this] { openLiveWindow(mdi); };
    Globals::ControlWin = panel;
    panel->show();
  }
  ~LiveRun() {
    if (Globals::PivoraLiveWin != nullptr) Globals::PivoraLiveWin->Close();
    if (master.isStreaming()) master.stopData(false, false);
    Globals::ControlWin = nullptr;
    ResourceFiles::setFolder({});
  }
  bool connect() {
    connectThroughDialog(*panel);
    return master.isStreaming();
  }
  cLiveWin* window() const { return dynamic_cast<cLiveWin*>(Globals::PivoraLiveWin); }

  Simulator simulator;
  TempFolder folder;
  RedirectedFolders folders;
  GlobalsScope globals;
  ScriptedUiScope ui;
  RecordingAlertScope alerts;
  StartupObjects objects;
  cMaster& master = objects.master;
  cPrefs& prefs = objects.prefs;
  cData& live = objects.live;
  cStreamer& streamer = objects.streamer;
  QMainWindow frame;
  QMdiArea* mdi = new QMdiArea;
  cControlWin* panel = nullptr;
};

TEST(LiveWindowEndToEnd, OpensRightOfThePanelAndDrawsEachPacketOnceAtMost) {
  LiveRun run({});
  ASSERT_FALSE(run.simulator.port().empty());
  ASSERT_TRUE(run.connect()) << "not streaming";
  ASSERT_NE(run.window(), nullptr);
  cLiveWin& w = *run.window();
  auto* sub = qobject_cast<QMdiSubWindow*>(w.parentWidget());
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->mapTo(run.mdi->viewport(), w.pos()).x(), 216);
  EXPECT_EQ(w.mapTo(run.mdi->viewport(), QPoint(0, 0)), QPoint(216, 32));
  EXPECT_EQ(run.master.sampleTime, 1.0 / 150);
  EXPECT_EQ(w.modePanel()->currentIndex(), 1);

  ScrollArea* ap = w.apgraph()->PlotArea();
  ScrollArea* lr = w.lrgraph()->PlotArea();
  ASSERT_TRUE(serveUntil([&] { return ap->packetsDrawn() > 100; }, kGenerousMs)) << ap->packetsDrawn() << " packets " << run.live.packets << " streaming " << run.master.isStreaming()
      << " alerts " << (run.alerts.messages().empty() ? "" : run.alerts.messages()[0]) << " W " << ap->width()
      << " st " << run.master.sampleTime << " N " << ap->chart.samples;
  serveFor(5000);
  // The charts start at the third packet and draw a packet once at most:
  // the packets a busy machine's late look finds with a backlog behind them
  // are decoded without being drawn.  Both charts draw the same packets.
  EXPECT_GT(ap->packetsDrawn(), 100);
  EXPECT_LE(ap->packetsDrawn(), run.live.packets - 2) << run.live.packets;
  EXPECT_EQ(lr->packetsDrawn(), ap->packetsDrawn());
  EXPECT_NE(w.APfld()->text(), "APM  ");
  EXPECT_NE(w.lrfld()->text(), "LRM");
  save(sub, "live-walking.png");

  w.modePanel()->setCurrentIndex(0);
  const int drawn = ap->packetsDrawn();
  w.snapshotbtn()->click();
  serveFor(1500);
  EXPECT_EQ(ap->packetsDrawn(), drawn);
  save(sub, "live-standing.png");
  w.modePanel()->setCurrentIndex(1);

  // The dialogs: a screenshot once each has been up long enough for a few
  // readings, then Done.  The wait starts when the dialog is up, however
  // late a busy machine shows it.
  auto shootAndFinish = [](const char* name, int afterMs) {
    auto* watch = new QTimer;
    QObject::connect(watch, &QTimer::timeout, [watch, name, afterMs] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      watch->stop();
      watch->deleteLater();
      QTimer::singleShot(afterMs, d, [d, name] {
        save(d, name);
        d->accept();
      });
    });
    watch->start(20);
  };
  shootAndFinish("angle-dialog.png", 3000);
  measureAngle(&run.frame);
  EXPECT_FALSE(run.master.isStreaming());
  shootAndFinish("weigh-dialog.png", 6000);
  measureWeight(&run.frame);
  EXPECT_FALSE(run.master.isStreaming());
  EXPECT_EQ(run.alerts.messages(), std::vector<std::string>{});

  // Closing the window while streaming stops the stream.
  run.panel->playbtn()->click();
  ASSERT_TRUE(run.master.isStreaming());
  w.Close();
  EXPECT_FALSE(run.master.isStreaming());
  EXPECT_EQ(Globals::PivoraLiveWin, nullptr);
}

// Six frames at a time: every frame goes into the recording, and the live
// view draws a frame once at most.  (Frames with a backlog behind them are
// decoded without being drawn: the view skips to the newest.)
TEST(LiveWindowEndToEnd, BurstsDrawWhatIsDecodedOnce) {
  LiveRun run({"--fault", "burst"});
  ASSERT_TRUE(run.connect());
  ASSERT_NE(run.window(), nullptr);
  ScrollArea* ap = run.window()->apgraph()->PlotArea();
  serveFor(5000);
  EXPECT_GT(ap->packetsDrawn(), 0);
  EXPECT_LE(ap->packetsDrawn(), std::max<std::int64_t>(0, run.live.packets - 2));
  EXPECT_EQ(run.window()->lrgraph()->PlotArea()->packetsDrawn(), ap->packetsDrawn());
  std::printf("burst: %lld packets decoded in 5 s\n", static_cast<long long>(run.live.packets));
}

TEST(LiveWindowCpu, DISABLED_SixtySecondsAt150) {
  LiveRun run({});
  ASSERT_TRUE(run.connect());
  ASSERT_NE(run.window(), nullptr);
  cLiveWin& w = *run.window();
  auto measure = [](int ms) {
    const double cpu = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    serveFor(ms);
    return 100.0 * (processCpuSeconds() - cpu) / (wall.elapsed() / 1000.0);
  };
  serveFor(2000);
  // Panel only: the window hidden behind the frame's back is still drawn, so
  // the baseline runs with display updates off.
  run.streamer.setUpdate(false);
  const double baseline = measure(20000);
  run.streamer.setUpdate(true);
  w.modePanel()->setCurrentIndex(1);
  const int charted = w.apgraph()->PlotArea()->packetsDrawn();
  const int shares = w.stanceGraph()->paints();
  const double walking = measure(20000);
  const int charts = w.apgraph()->PlotArea()->packetsDrawn() - charted;
  const int sharePaints = w.stanceGraph()->paints() - shares;
  w.modePanel()->setCurrentIndex(0);
  const int points = w.COPGraph()->paints();
  const double standing = measure(20000);
  std::printf("live window cpu: baseline %.2f%% walking %.2f%% standing %.2f%%\n", baseline, walking, standing);
  std::printf("(walking: %d packets charted, %d load share paints; standing: %d load point paints)\n", charts,
              sharePaints, w.COPGraph()->paints() - points);
  EXPECT_GT(run.live.packets, 0);
}

#endif

}  // namespace
}  // namespace pivora
