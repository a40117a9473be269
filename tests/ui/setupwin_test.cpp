/*
 * Tests the prosthesis Setup window on its own, outside the frame. SetupWinTest points the globals
 * at its own prefs, live data, a logging master and a recording control panel, then builds a
 * setupWin, which fills from the live data as it is built, and calls its button actions directly.
 * The identifier, level and orientation reach the live data as they are chosen; the other fields
 * wait for Save. SetupLifecycleTest opens the window through the real control panel over an
 * in-memory port, so the bytes written show when the stream stops and restarts. One test checks
 * only the pyramid angle drawing, through a recording graphics surface.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "app/globals.h"
#include "app/prefs.h"
#include "device/master.h"
#include "graphs/pyramid.h"
#include "support/devicedoubles.h"
#include "support/globals_scope.h"
#include "support/recording_graphics.h"
#include "support/screenshots.h"
#include "support/scripted_ui.h"
#include "trial/cdata.h"
#include "ui/common/backdropcanvas.h"
#include "ui/common/resources.h"
#include "ui/control/controlwin.h"
#include "ui/setup/setupwin.h"

namespace pivora {
namespace {

using testsupport::RecordingGraphics;

// Separator between the parts of the FLAG, FOOT, KNEE and SUSPENSION strings. For example, "2"
// kSep "15" kSep "note" is expected to fill kneepop with index 2 and the knee note with "note".
constexpr char kSep = '\x1f';

TEST(SetupAngleView, TurnsTheTypedAngleByTheRoundedDivisor) {
  struct Case {
    int orientation;
    double degrees;
    const char* picture;
    double turn;
  };
  // The angle goes to radians through the rounded 57.2958 and comes back through the exact 180/π.
  // So 10 typed degrees turn by about 9.9999961, not by exactly 10. The 1e-9 check below tells the
  // two apart.
  const double ten = 10 / 57.2958 * 180 / M_PI;
  // Orientation 1 draws the bottom picture and turns the other way. An angle of 0 turns neither
  // picture.
  const Case cases[] = {{0, 10, "PYRTOPSMALL", ten}, {1, 10, "PYRBOTTOMSMALL", -ten}, {0, 0, "PYRTOPSMALL", 0}};
  for (const Case& c : cases) {
    RecordingGraphics g(80, 80);
    graphs::drawSetupAngleView(g, c.orientation, c.degrees);
    ASSERT_EQ(g.callsOf("fillRect").size(), 1u);
    // The background fill covers the whole 80×80 view before anything is drawn on it.
    EXPECT_EQ(g.callsOf("fillRect")[0].args, (std::vector<double>{0, 0, 80, 80}));
    const auto pictures = g.callsOf("drawPicture");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].text, c.picture);
    // Argument 4 of the picture call is the turn in degrees.
    EXPECT_NEAR(pictures[0].args[4], c.turn, 1e-9);
    // The first line is the mark at the top centre: x = 80/2 = 40, from y 0 down to 7.
    EXPECT_EQ(g.callsOf("drawLine")[0].args, (std::vector<double>{40, 0, 40, 7}));
    EXPECT_EQ(g.callsOf("setForeColor").back().args, (std::vector<double>{0, 0, 255}));
  }
}

// The stream never runs here; stopData and startData only record their calls. Tests can then
// assert how many restarts the window asks for, and with which flag.
class LoggingMaster : public cMaster {
 public:
  explicit LoggingMaster(std::vector<std::string>& log) : log_(log) {}
  bool isStreaming() const override { return false; }
  void stopData(bool, bool) override { log_.push_back("stopData"); }
  void startData(bool update) override { log_.push_back(std::string("startData ") + (update ? "1" : "0")); }

 private:
  std::vector<std::string>& log_;
};

class SetupWinTest : public ::testing::Test {
 protected:
  testsupport::GlobalsScope globals;
  testsupport::ScriptedUiScope ui;
  std::vector<std::string> log;
  cPrefs prefs;
  cData live;
  // master is declared after log, so the reference it stores is to a vector that is already built.
  LoggingMaster master{log};
  testsupport::RecordingControlPanel panel;

  void SetUp() override {
    Globals::prefs = &prefs;
    Globals::master = &master;
    Globals::ControlWin = &panel;
    Globals::LiveData = &live;
    // 1 is the metric setting, shown as "kg". The tests below use 0 for pounds.
    prefs.pUnits = 1;
    live.bodywt = 70;
    live.sensorHt = 30;
  }
  void TearDown() override {
    // The hooks are static and their lambdas capture test locals. They are reset so that no later
    // test calls into a finished test's frame.
    setupWin::measureAngleHook = nullptr;
    setupWin::measureWeightHook = nullptr;
  }
  // As the control panel shows it.
  static void showAsPanelDoes(setupWin* w, bool streaming) {
    // The window reads this property on Save and Cancel to decide whether to restart the stream.
    w->setProperty("wasstreaming", streaming);
    w->show();
  }
};

TEST_F(SetupWinTest, FillsFromTheLiveDataAndSavesBack) {
  live.id = "J12";
  live.amplevel = 1;
  live.ampside = 1;
  live.Porientation = 0;
  live.gAngleCorrection = -1;
  live.FLAGstring = "i";
  live.KNEEstring = std::string("2") + kSep + "15" + kSep + "note";
  auto* w = new setupWin;
  EXPECT_EQ(w->windowTitle(), "Prosthesis Setup");
  EXPECT_EQ(w->content->size(), QSize(646, 481));
  EXPECT_EQ(w->idfld->text(), "J12");
  EXPECT_EQ(w->levelpop->currentIndex(), 1);
  EXPECT_EQ(w->sidepop->currentIndex(), 1);
  EXPECT_TRUE(w->cDirBtnUp->isChecked());
  // The stored angle is shown with one decimal and a degree sign.
  EXPECT_EQ(w->canglefld->text(), "-1.0\u00B0");
  EXPECT_EQ(w->ClientWtFld->text(), "70");
  EXPECT_EQ(w->cHtFld->text(), "30.0");
  EXPECT_EQ(w->wtunits->text(), "kg");
  EXPECT_EQ(w->kneepop->currentIndex(), 2);
  EXPECT_TRUE(w->boxElectronicControlKnee->isChecked());
  EXPECT_EQ(w->kneenote->text(), "note");
  EXPECT_EQ(w->htdiagram->backdrop(), "tflimbhtsmall");
  EXPECT_FALSE(w->anglebtn->isEnabled());  // no good sensor link

  w->ClientWtFld->setText("55");
  w->cAPFld->setText("1.5");
  showAsPanelDoes(w, true);
  log.clear();
  w->acceptbtn_Action();
  EXPECT_FALSE(w->isVisible());
  // Only the edited fields change. sensorHt and the angle stay as stored because their fields were
  // never typed into.
  EXPECT_EQ(live.bodywt, 55);
  EXPECT_EQ(live.pyrAPOffset, 1.5);
  EXPECT_EQ(live.sensorHt, 30);
  EXPECT_EQ(live.gAngleCorrection, -1);
  // Shown with "wasstreaming" true, Save restarts the stream exactly once, with the update flag
  // set.
  EXPECT_EQ(log, (std::vector<std::string>{"startData 1"}));
  delete w;
}

TEST_F(SetupWinTest, IncludeAndLevelDecideWhatCanBeUsed) {
  struct Case {
    bool include;
    int level;
    bool group, knee;
  };
  // The group follows the include box alone. The knee controls need both the include box and level
  // 1.
  const Case cases[] = {{false, 0, false, false}, {false, 1, false, false}, {true, 0, true, false}, {true, 1, true, true}};
  for (const Case& c : cases) {
    auto* w = new setupWin;
    w->levelpop->setCurrentIndex(c.level);
    w->includebox->setChecked(c.include);
    EXPECT_EQ(w->GroupBox2->isEnabled(), c.group) << c.include << c.level;
    for (QWidget* knee : std::initializer_list<QWidget*>{w->kneepop, w->boxManualLock, w->boxSwingAndStance,
                                                          w->boxStanceFlexion, w->boxElectronicControlKnee,
                                                          w->kneenote, w->kneenotehead})
      EXPECT_EQ(knee->isEnabledTo(w->GroupBox2), c.knee) << c.include << c.level;
    EXPECT_TRUE(w->StaticText12->isEnabledTo(w->GroupBox2));  // "Knee" is never disabled by itself
    // The level is written to the live data as it is chosen, before any Save.
    EXPECT_EQ(live.amplevel, c.level);
    delete w;
  }
}

TEST_F(SetupWinTest, MeasureButtonsFollowTheLinkAtEveryShowing) {
  double measuredAngle = 3.46;
  setupWin::measureAngleHook = [&] { live.gAngleCorrection = measuredAngle; };
  setupWin::measureWeightHook = [&] { live.bodywt = 73.4; };
  auto* w = new setupWin;
  EXPECT_FALSE(w->anglebtn->isEnabled());
  // The measure buttons depend on panel.sensor when the window is shown, not when it is built.
  // Sensor 2 enables them here and sensor 1 disables them at the end.
  panel.sensor = 2;
  showAsPanelDoes(w, false);
  EXPECT_TRUE(w->anglebtn->isEnabled());
  EXPECT_TRUE(w->weighbtn->isEnabled());
  w->anglebtn_Action();
  // The measured 3.46 is shown with a sign and one decimal.
  EXPECT_EQ(w->canglefld->text(), "+3.5");
  // A cancelled measurement shows the stored angle again, replacing what was typed.
  setupWin::measureAngleHook = [] {};
  live.gAngleCorrection = -2;
  w->canglefld->setText("17");
  w->anglebtn_Action();
  EXPECT_EQ(w->canglefld->text(), "-2.0");
  live.gAngleCorrection = 3.46;
  setupWin::measureAngleHook = [&] { live.gAngleCorrection = measuredAngle; };
  w->anglebtn_Action();
  w->weighbtn_Action();
  // The 73.4 kg weight is shown rounded to 73. On Save, the unedited field leaves the exact 73.4
  // stored.
  EXPECT_EQ(w->ClientWtFld->text(), "73");
  w->acceptbtn_Action();
  EXPECT_EQ(live.gAngleCorrection, 3.46);  // the measured values, not their display
  EXPECT_EQ(live.bodywt, 73.4);
  panel.sensor = 1;
  showAsPanelDoes(w, false);
  EXPECT_FALSE(w->anglebtn->isEnabled());
  delete w;
}

TEST_F(SetupWinTest, UnitsChangedWhileHiddenAreShownAndReadInTheNewUnits) {
  // This is about 68.18 kg. It shows as "150" in pounds and as "68" in kilograms.
  live.bodywt = 150 / 2.2;
  prefs.pUnits = 0;
  auto* w = new setupWin;
  EXPECT_EQ(w->ClientWtFld->text(), "150");
  w->cancelbtn_Action();
  prefs.pUnits = 1;
  showAsPanelDoes(w, false);
  EXPECT_EQ(w->ClientWtFld->text(), "68");
  EXPECT_EQ(w->wtunits->text(), "kg");
  w->acceptbtn_Action();
  // The "150" that was shown while hidden is not read back as kilograms. The stored value survives
  // unchanged.
  EXPECT_NEAR(live.bodywt, 150 / 2.2, 1e-12);  // never 150 kg
  // An edit cancelled before the units change is gone; one still open is
  // carried over in its own units.
  w->ClientWtFld->setText("100");
  w->cancelbtn_Action();
  prefs.pUnits = 0;
  showAsPanelDoes(w, false);
  EXPECT_EQ(w->ClientWtFld->text(), "150");
  prefs.pUnits = 1;
  w->showInCurrentUnits();
  EXPECT_EQ(w->ClientWtFld->text(), "68");
  w->ClientWtFld->setText("100");
  prefs.pUnits = 0;
  w->showInCurrentUnits();
  // 100 typed in kilograms is redrawn as 100 × 2.2 = 220 lb. Save still stores the typed 100 kg
  // exactly.
  EXPECT_EQ(w->ClientWtFld->text(), "220");
  w->acceptbtn_Action();
  EXPECT_NEAR(live.bodywt, 100, 1e-12);
  delete w;
}

// The identifier, level and orientation reach the live data as they are
// chosen; Cancel and the close box give back what they held.
TEST_F(SetupWinTest, CancelAndCloseGiveTheImmediateFieldsBack) {
  live.id = "J12";
  live.amplevel = 0;
  live.Porientation = 1;
  auto* w = new setupWin;
  w->idfld->setText("new id");
  w->levelpop->setCurrentIndex(1);
  w->cDirBtnUp->setChecked(true);
  w->ClientWtFld->setText("99");
  EXPECT_EQ(live.id, "new id");
  EXPECT_EQ(live.amplevel, 1);
  EXPECT_EQ(live.Porientation, 0);
  showAsPanelDoes(w, true);
  log.clear();
  w->cancelbtn_Action();
  EXPECT_EQ(live.id, "J12");
  EXPECT_EQ(live.amplevel, 0);
  EXPECT_EQ(live.Porientation, 1);
  EXPECT_EQ(live.bodywt, 70);
  EXPECT_EQ(log, (std::vector<std::string>{"startData 1"}));
  log.clear();
  QPointer<setupWin> closed = w;
  showAsPanelDoes(w, false);
  w->idfld->setText("closed id");
  w->levelpop->setCurrentIndex(1);
  // The close box destroys the window (the QPointer goes null). The identifier and level revert,
  // and no restart is logged.
  w->close();
  QApplication::processEvents();
  EXPECT_TRUE(closed.isNull());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(live.id, "J12");
  EXPECT_EQ(live.amplevel, 0);
}

TEST_F(SetupWinTest, Screenshots) {
  // Screenshots need the picture resources. The folder is reset at the end so later tests do not
  // find it set.
  ResourceFiles::setFolder(QStringLiteral(PIVORA_SOURCE_DIR) + "/resources");
  auto* w = new setupWin;
  w->show();
  EXPECT_TRUE(testsupport::saveScreenshot(w, "setup-metric.png"));
  EXPECT_EQ(testsupport::layoutProblems(w), "");
  delete w;
  prefs.pUnits = 0;
  live.amplevel = 1;
  live.FLAGstring = "i";
  live.FOOTstring = std::string("3") + kSep + "5" + kSep + "carbon";
  live.KNEEstring = std::string("4") + kSep + "3" + kSep;
  live.gAngleCorrection = 12;
  live.Porientation = 0;
  w = new setupWin;
  w->show();
  EXPECT_TRUE(testsupport::saveScreenshot(w, "setup-us-transfemoral.png"));
  EXPECT_EQ(testsupport::layoutProblems(w), "");
  delete w;
  ResourceFiles::setFolder({});
}

}  // namespace
}  // namespace pivora

#include "app/clock.h"
#include "app/localizationstrings.h"
#include "device/com.h"
#include "device/memoryport.h"
#include "support/control_panel_fixture.h"
#include "support/recording_alerts.h"
#include "ui/control/panelindicator.h"

namespace pivora {
namespace {

// The setup window as the real control panel opens it, over an in-memory port.
class SetupLifecycleTest : public testsupport::ControlPanelTest {
 protected:
  // Units are metric. The hook builds each Setup window with no MDI area, so it stands as a
  // top-level widget.
  void SetUp() override {
    prefs.pUnits = 1;
    makePanel();
    openPort();
    panel->makeSetupHook = [] { return makeSetupWindow(nullptr); };
  }
  void TearDown() override {
    // The window is deleted before the panel and port are torn down, since the panel only tracks
    // it through mySetup.
    delete panel->mySetup.data();
    ControlPanelTest::TearDown();
  }
  setupWin* window() { return static_cast<setupWin*>(panel->mySetup.data()); }
  // The port output is returned and cleared, so each check sees only what the last action wrote.
  std::string sent() {
    std::string s = port->written();
    port->clearWritten();
    return s;
  }
};

TEST_F(SetupLifecycleTest, TheSetupButtonWhileStreamingRestartsTheStreamOnSaveAndCancel) {
  master.startData(true);
  sent();
  panel->setupbtn_Action();
  ASSERT_NE(window(), nullptr);
  EXPECT_TRUE(window()->isVisible());
  // Opening Setup while streaming writes the stop request to the port.
  EXPECT_NE(sent().find("SD0"), std::string::npos);
  EXPECT_FALSE(master.isStreaming());
  const QString filled = window()->ClientWtFld->text();
  window()->ClientWtFld->setText("5");
  window()->acceptbtn_Action();
  // The typed 5 kg is refused: the window stays open on it and the stream
  // stays stopped until a Save that stores.
  EXPECT_TRUE(window()->isVisible());
  // A refused Save writes nothing to the port, so the stream stays stopped.
  EXPECT_EQ(sent(), "");
  EXPECT_FALSE(master.isStreaming());
  window()->ClientWtFld->setText(filled);
  window()->acceptbtn_Action();
  EXPECT_FALSE(window()->isVisible());
  // Only a Save that stores writes the restart bytes.
  EXPECT_EQ(sent(), "G\r");
  // The weight never set up is raised by the restarted steps, and the field
  // shows it.
  EXPECT_EQ(live.bodywt, 40);
  EXPECT_EQ(window()->ClientWtFld->text().toStdString(), "40");
  EXPECT_EQ(panel->StatusSetup()->text().toStdString(), LocalizationStrings::ProsthesisDefStr());
  EXPECT_TRUE(panel->prosthesissetup);

  // Shown again while streaming, Cancel restarts too; a second showing while
  // shown found the stream stopped and restarts nothing.
  panel->setupbtn_Action();
  panel->setupbtn_Action();
  // The output of the two showings is dropped, so that only what Cancel writes is checked.
  sent();
  window()->cancelbtn_Action();
  EXPECT_EQ(sent(), "");
  EXPECT_FALSE(panel->prosthesissetup);
}

TEST_F(SetupLifecycleTest, InTheFrameItStandsRightOfThePanel) {
  QMdiArea area;
  area.resize(1200, 800);
  area.show();
  QPointer<QWidget> w = makeSetupWindow(&area);
  w->show();  // as the panel shows it
  QApplication::processEvents();
  // The window is placed 50 pixels right of the panel's frame and 100 pixels down.
  EXPECT_EQ(w->pos(), QPoint(panel->frameGeometry().width() + 50, 100));
  EXPECT_EQ(area.subWindowList().size(), 1);
  delete w.data();
}

TEST_F(SetupLifecycleTest, ALevelChoiceEnablesTheGreenBandBoxAgain) {
  panel->setupbtn_Action();
  panel->showgreen = false;
  panel->greenzoneenabled = false;
  panel->showgreenbox()->setEnabled(false);
  panel->showgreenbox()->setChecked(true);
  // Choosing level 1 turns green-band use back on and enables the box, but leaves it unticked.
  window()->levelpop->setCurrentIndex(1);
  EXPECT_TRUE(panel->greenzoneenabled);
  EXPECT_TRUE(panel->showgreenbox()->isEnabled());
  EXPECT_FALSE(panel->showgreenbox()->isChecked());
  EXPECT_EQ(live.amplevel, 1);
}

TEST_F(SetupLifecycleTest, TheCloseBoxDiscardsTheWindowAndRestartsNothing) {
  master.startData(true);
  panel->setupbtn_Action();
  QPointer<setupWin> first = window();
  sent();
  first->close();
  QApplication::processEvents();
  EXPECT_TRUE(first.isNull());
  // The panel's pointer is cleared with the window, so the next press builds a new one.
  EXPECT_TRUE(panel->mySetup.isNull());
  EXPECT_EQ(sent(), "");
  panel->setupbtn_Action();
  EXPECT_NE(window(), nullptr);
}

}  // namespace
}  // namespace pivora
