// The pyramid angle and body weight dialogs against the real master unit on a
// scripted unit, with no live window open: their readings tick by tick, what
// Done stores, and the commands they send.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "app/globals.h"
#include "app/helpers.h"
#include "app/prefs.h"
#include "device/master.h"
#include "support/fakeunit.h"
#include "support/globals_scope.h"
#include "trial/cdata.h"
#include "ui/live/measuredialogs.h"

namespace pivora {
namespace {

using testsupport::DeviceRig;
using testsupport::GlobalsScope;
// Suffix that the angle field's text ends with; each expected reading is the number followed by
// it.
const std::string kDeg = "\xC2\xB0";

// Each test gets a fresh GlobalsScope and DeviceRig. Members are built in declaration order, so
// the globals scope exists before the rig and outlives it.
class MeasureDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sample time is set before the port opens and connects, at 1/150 s per sample.
    rig.master.sampleTime = 1.0 / 150;
    // ASSERT in SetUp ends the test before its body runs if the scripted port cannot be opened or
    // connected.
    ASSERT_TRUE(rig.com.initPort(DeviceRig::kPortName));
    ASSERT_TRUE(rig.com.connect());
  }
  // Stance k with its mid-stance sample at `degrees`.
  void step(std::size_t k, std::int64_t stanceSamples, double degrees) {
    // STANCEindex[k] is the stance length in samples, and the mid-stance sample is index
    // stanceSamples / 2 under integer division: 51 and 50 both give 25, and 40 gives 20.
    rig.live.STANCEindex[k] = stanceSamples;
    rig.live.GYROstepdata[k][static_cast<std::size_t>(stanceSamples / 2)] = Globals::DegToRad(degrees);
  }
  GlobalsScope globals;
  DeviceRig rig;
};

// The result is the mean of the two stances before the latest, signed by orientation. With 4
// stances these are stances 2 and 3, (2 + 3) / 2 = 2.5, shown positive for orientation 1, negative
// for 0 and zero for 2. With 5 stances they are stances 3 and 4, (3 + 4) / 2 = 3.5.
TEST_F(MeasureDialogTest, AngleResultFromTheTwoStepsBeforeTheLatestWithTheOrientationSign) {
  const struct {
    std::int64_t orientation;
    std::int64_t steps;
    const char* shown;
    double stored;
  } cases[] = {{1, 4, "+2.5", 2.5}, {0, 4, "-2.5", -2.5}, {2, 4, "+0.0", 0.0}, {1, 5, "+3.5", 3.5}};
  for (const auto& c : cases) {
    // Trace label orientation * 10 + steps gives 14, 4, 24 and 15, one per case.
    SCOPED_TRACE(c.orientation * 10 + c.steps);
    rig.live.Porientation = c.orientation;
    // Preset to 99 so the value checked after Done can only have come from Done.
    rig.live.gAngleCorrection = 99;
    gyroWin dialog;
    dialog.Event_Open();
    EXPECT_TRUE(rig.live.trackgyro);
    EXPECT_TRUE(dialog.angletimer()->isActive());
    step(1, 60, 10);   // the first step never counts
    step(2, 51, 2);    // 51 and 50 both pick stance sample 25
    step(3, 50, 3);
    step(4, 40, -10);  // nor does the latest
    step(5, 40, 0);
    // In the five-stance case stance 4 becomes 50 samples long, so its mid sample moves from index
    // 20 to 25, which the next line sets to 4 degrees.
    rig.live.STANCEindex[4] = c.steps == 5 ? 50 : 40;
    if (c.steps == 5) rig.live.GYROstepdata[4][25] = Globals::DegToRad(4);
    rig.live.StanceComplete = c.steps;
    rig.ui.sounds.clear();
    // One tick with enough stances finishes the measurement: the timer stops, gyro tracking ends,
    // the chimes play and the debug field shows "*".
    dialog.angletimer_Action();
    EXPECT_EQ(dialog.tempanglefld()->text().toStdString(), c.shown + kDeg);
    EXPECT_FALSE(dialog.angletimer()->isActive());
    EXPECT_FALSE(rig.live.trackgyro);
    EXPECT_EQ(rig.ui.sounds.back(), "chimes");
    EXPECT_EQ(dialog.debug()->text(), "*");
    // Done stores the signed result, stops streaming and clears the stance count.
    dialog.donebtn_Action();
    EXPECT_DOUBLE_EQ(rig.live.gAngleCorrection, c.stored);
    EXPECT_FALSE(rig.master.isStreaming());
    EXPECT_EQ(rig.live.StanceComplete, 0);
  }
}

// Done with no tick yet stores 0. While fewer than four stances are complete, each tick shows the
// live gyro reading and the stance count, and keeps the timer running.
TEST_F(MeasureDialogTest, AngleLivePhaseAndDoneBeforeAnyTick) {
  rig.live.Porientation = 0;
  {
    gyroWin dialog;
    dialog.Event_Open();
    rig.live.gAngleCorrection = 7;
    dialog.donebtn_Action();  // before the first tick
    EXPECT_EQ(rig.live.gAngleCorrection, 0);
  }
  gyroWin dialog;
  dialog.Event_Open();
  EXPECT_EQ(dialog.debug()->text(), "*");
  for (std::int64_t n = 0; n <= 3; ++n) {
    rig.live.StanceComplete = n;
    rig.live.GYROval[0] = Globals::DegToRad(4.26);
    dialog.angletimer_Action();
    EXPECT_EQ(dialog.debug()->text().toStdString(), std::to_string(n));
    // 4.26 degrees is rounded to one decimal, giving "+4.3". Orientation 0 would negate a finished
    // result, but it does not flip this live reading.
    EXPECT_EQ(dialog.tempanglefld()->text().toStdString(), "+4.3" + kDeg);  // no orientation sign
    EXPECT_TRUE(dialog.angletimer()->isActive());
  }
  dialog.donebtn_Action();
  // Done stores the rounded shown value, 4.3, not the 4.26 that was read.
  EXPECT_DOUBLE_EQ(rig.live.gAngleCorrection, 4.3);
}

// Cancel leaves the stored correction as it was but still powers the laser off, stops streaming
// and ends gyro tracking.
TEST_F(MeasureDialogTest, AngleCancelStoresNothingButStopsEverything) {
  rig.live.gAngleCorrection = 1.5;
  gyroWin dialog;
  dialog.Event_Open();
  rig.live.GYROval[0] = 0.2;
  dialog.angletimer_Action();
  dialog.cancelbtn_Action();
  EXPECT_EQ(rig.live.gAngleCorrection, 1.5);
  EXPECT_FALSE(rig.master.laserpowered);
  EXPECT_FALSE(rig.master.isStreaming());
  EXPECT_FALSE(rig.live.trackgyro);
}

TEST_F(MeasureDialogTest, WeighingShowsTheLatestStanceFromTheSecondOn) {
  const struct {
    std::int64_t units;
    double peak;
    const char* shown;
    double stored;
  } cases[] = {{1, 72.6, "73", 73}, {0, 70.4, "155", 155 / 2.2}};
  for (const auto& c : cases) {
    rig.prefs.pUnits = c.units;
    rig.live.bodywt = 50;
    weighWin dialog;
    EXPECT_EQ(dialog.wtunits()->text(), c.units == 1 ? "kg" : "lb");
    dialog.Event_Open();
    rig.live.AXmax[1] = c.peak + 20;
    rig.live.StanceComplete = 1;
    dialog.weightimer_Action();
    // After one stance the field reads "40" in both units, a value that comes neither from bodywt
    // nor from AXmax[1].
    EXPECT_EQ(dialog.wtfld()->text(), "40");  // one stance is not enough
    rig.live.AXmax[2] = c.peak + 30;
    rig.live.AXmax[3] = c.peak;  // lighter than the one before: the latest counts
    rig.live.StanceComplete = 3;
    dialog.weightimer_Action();
    EXPECT_EQ(dialog.wtfld()->text().toStdString(), c.shown);
    dialog.donebtn_Action();
    EXPECT_DOUBLE_EQ(rig.live.bodywt, c.stored);
    EXPECT_FALSE(rig.master.isStreaming());
  }

  // Six stances end the counting: the reading stays.
  rig.prefs.pUnits = 1;
  weighWin dialog;
  dialog.Event_Open();
  rig.live.StanceComplete = 6;
  rig.live.AXmax[6] = 81;
  dialog.weightimer_Action();
  rig.live.AXmax[5] = 90;
  dialog.weightimer_Action();
  EXPECT_EQ(dialog.wtfld()->text(), "81");
  dialog.cancelbtn_Action();
}

// With no stance complete the tick gives no reading, so Done keeps bodywt at 66 in both units.
TEST_F(MeasureDialogTest, WeighingDoneBeforeAReadingStoresNothing) {
  for (std::int64_t units : {0, 1}) {
    rig.prefs.pUnits = units;
    rig.live.bodywt = 66;
    weighWin dialog;
    dialog.Event_Open();
    dialog.weightimer_Action();
    dialog.donebtn_Action();
    EXPECT_EQ(rig.live.bodywt, 66);
  }
}

// The commands are checked with no live window set. The angle dialog's open, finishing tick and
// Done send exactly the five commands listed.
TEST_F(MeasureDialogTest, CommandsWithoutALiveWindow) {
  ASSERT_EQ(Globals::PivoraLiveWin, nullptr);
  rig.unit.commands.clear();
  {
    gyroWin dialog;
    dialog.Event_Open();
    rig.live.StanceComplete = 4;
    dialog.angletimer_Action();
    dialog.donebtn_Action();
  }
  EXPECT_EQ(rig.unit.commands, (std::vector<std::string>{"SF0", "G", "SD0", "G", "SD0"}));

  rig.unit.commands.clear();
  rig.master.startData(true);
  // The single-shot runs only once measureWeight's modal loop is spinning. It then rejects
  // whichever dialog is modal.
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
  });
  // Clearing again drops the commands that startData sent, so only the commands from measureWeight
  // are compared.
  rig.unit.commands.clear();
  measureWeight(nullptr);
  EXPECT_EQ(rig.unit.commands, (std::vector<std::string>{"SD0", "G", "SD0"}));
  EXPECT_FALSE(rig.master.isStreaming());
}

}  // namespace
}  // namespace pivora

#include <QLineEdit>

#include "ui/setup/setupwin.h"

namespace pivora {
namespace {

// The setup window's Measure with the real angle dialog over the scripted unit:
// the dialog's result reaches the angle field and, exactly, the live data on Save.
TEST_F(MeasureDialogTest, TheSetupWindowMeasuresThroughTheRealAngleDialog) {
  rig.live.Porientation = 1;
  rig.live.gAngleCorrection = 0;
  // The hook is static and outlives this test, so it is reset at the end.
  setupWin::measureAngleHook = [] { measureAngle(nullptr); };
  auto* w = new setupWin;
  // This runs inside the modal loop started by anglebtn_Action. It feeds stances 2 and 3 (2 and 3
  // degrees), makes stance 4 the latest, ticks and presses Done, giving 2.5.
  QTimer::singleShot(0, [this] {
    auto* dialog = dynamic_cast<gyroWin*>(QApplication::activeModalWidget());
    // A fatal assertion inside the lambda returns only from the lambda, not from the test.
    ASSERT_NE(dialog, nullptr);
    step(2, 51, 2);
    step(3, 50, 3);
    rig.live.STANCEindex[4] = 40;
    rig.live.StanceComplete = 4;
    dialog->angletimer_Action();
    dialog->donebtn_Action();
  });
  w->anglebtn_Action();
  // The setup window's field shows the number without the degree suffix.
  EXPECT_EQ(w->canglefld->text().toStdString(), "+2.5");
  EXPECT_DOUBLE_EQ(rig.live.gAngleCorrection, 2.5);
  // Save keeps the measured 2.5 exactly and leaves streaming off.
  w->acceptbtn_Action();
  EXPECT_DOUBLE_EQ(rig.live.gAngleCorrection, 2.5);
  EXPECT_FALSE(rig.master.isStreaming());
  setupWin::measureAngleHook = nullptr;
  delete w;
}

}  // namespace
}  // namespace pivora
