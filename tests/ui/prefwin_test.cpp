/*
 * Drives the preferences window against a private preferences record, a master that only logs, and
 * a panel double, all writing into one shared log, so a test can check the order of calls across
 * them. The fixture points the globals at these doubles and sends the shared documents and
 * preferences folders into a temporary folder. Most tests build a prefWin directly, change its
 * controls, then call its save or cancel action. They then check the record, the log, the messages
 * shown, and whether the window still exists.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QKeyEvent>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "app/globals.h"
#include "app/prefs.h"
#include "device/master.h"
#include "device/portlist.h"
#include "support/devicedoubles.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/screenshots.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/common/connectionlistpopup.h"
#include "ui/setup/prefwin.h"

namespace pivora {
namespace {

using testsupport::RecordingControlPanel;

// Only a KeyPress goes out, with no release. sendEvent delivers it at once to `target` itself
// rather than to whichever widget has the focus.
void pressKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

// A master unit that only records what the window asks of it.
class LoggingMaster : public cMaster {
 public:
  // The master keeps only a reference to the log, so the vector must outlive it. The fixture
  // declares `log` first for that reason.
  explicit LoggingMaster(std::vector<std::string>& log) : log_(log) {}
  bool isStreaming() const override { return streaming; }
  // Flags are logged as digits. For example, stopData(false, false) becomes "stopData 00".
  void stopData(bool laserOn, bool waitReply) override {
    log_.push_back(std::string("stopData ") + (laserOn ? "1" : "0") + (waitReply ? "1" : "0"));
  }
  void startData(bool update) override { log_.push_back(std::string("startData ") + (update ? "1" : "0")); }
  // The rate is read from the global record at call time. So "R7" proves the record already held
  // code 7 when the master was asked. It always reports success.
  bool setSampleRate() override {
    log_.push_back("R" + std::to_string(Globals::prefs->pSampleRate));
    return true;
  }
  // Set by a test to steer isStreaming.
  bool streaming = false;

 private:
  std::vector<std::string>& log_;
};

// Keeps the panel's log and the master's in one order.
class PanelWithSharedLog : public RecordingControlPanel {
 public:
  // Each override records only its name, so none of the panel's own behaviour runs.
  explicit PanelWithSharedLog(std::vector<std::string>& log) : shared(log) {}
  void ResetSteps() override { shared.push_back("ResetSteps"); }
  void UIPause() override { shared.push_back("UIPause"); }
  void PauseData() override { shared.push_back("PauseData"); }
  // Logged as "analyze 1" or "analyze 0".
  void setAnalyzeVisible(bool visible) override { shared.push_back(std::string("analyze ") + (visible ? "1" : "0")); }
  std::vector<std::string>& shared;
};

// Members are built in declaration order. `temp` must come before `docs`, which uses its path.
// `log` must come before `master` and `panel`, which hold references to it.
class PrefWinTest : public ::testing::Test {
 protected:
  testsupport::GlobalsScope globals;
  testsupport::TempFolder temp;
  std::string docs = temp.path() + "/Docs";
  // With the shared documents folder moved here, a saved record lands in docs + "/Pivora Prefs",
  // where the save tests look for it.
  testsupport::ScopedEnv envDocs{"PIVORA_SHARED_DOCUMENTS", docs};
  testsupport::ScopedEnv envPrefs{"PIVORA_SHARED_PREFERENCES", temp.path() + "/SharedPrefs"};
  testsupport::ScriptedUiScope ui;
  testsupport::RecordingAlertScope alerts;
  std::vector<std::string> log;
  cPrefs prefs;
  LoggingMaster master{log};
  PanelWithSharedLog panel{log};
  std::vector<std::string> ports{"/dev/ttyUSB0", "/dev/rfcomm0"};

  // The port source captures `this`, so a test that changes `ports` changes what the connection
  // list offers to the next window built.
  void SetUp() override {
    std::filesystem::create_directories(docs);
    Globals::prefs = &prefs;
    Globals::master = &master;
    Globals::ControlWin = &panel;
    ConnectionListMenu::setPortSource([this] { return ports; });
  }
  // Hooks and the port source are class-wide statics, so they are cleared here to keep one test's
  // stubs out of the next.
  void TearDown() override {
    ConnectionListMenu::setPortSource(nullptr);
    prefWin::askPortAliasHook = nullptr;
    prefWin::openSensorWindowHook = nullptr;
  }
};

// The same input goes through all four maps. Rate codes 5, 6 and 7 map to rows 0, 1 and 2, and
// back. Units code 0 maps to row 1 and code 1 to row 0, so the units list runs in reverse order.
// Anything else, such as -1 or 3, gives row -1 or code 0.
TEST_F(PrefWinTest, RowMaps) {
  struct Case {
    std::int64_t in, rateRow, rateCode, unitsRow, unitsCode;
  };
  const Case cases[] = {
      {-1, -1, 0, -1, 0}, {0, -1, 5, 1, 1}, {1, -1, 6, 0, 0}, {2, -1, 7, -1, 0},
      {5, 0, 0, -1, 0},   {6, 1, 0, -1, 0}, {7, 2, 0, -1, 0},  {3, -1, 0, -1, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(prefWin::ListIndexbyRate(c.in), c.rateRow) << c.in;
    EXPECT_EQ(prefWin::RatebyListIndex(c.in), c.rateCode) << c.in;
    EXPECT_EQ(prefWin::ListIndexbyUnits(c.in), c.unitsRow) << c.in;
    EXPECT_EQ(prefWin::UnitsbyListIndex(c.in), c.unitsCode) << c.in;
  }
}

// pUnits 1 should show row 0, "Metric". Rate 7 should show row 2, "150 Hz". pCadence 1.5 is held
// on the slider in hundredths, 150. "/dev/rfcomm0" is the second entry of `ports`, so index 1.
TEST_F(PrefWinTest, BuildsItsDesignedFormAndLoadsThePreferences) {
  prefs.pUnits = 1;
  prefs.pSampleRate = 7;
  prefs.pCadence = 1.5;
  prefs.pAntBias = -1.5;
  prefs.pLatBias = 0;
  prefs.pBattType = 1;
  prefs.pAutoZero = false;
  prefs.pAutoRotate = false;
  prefs.pEnableAnalyze = true;
  prefs.pPortname = "/dev/rfcomm0";
  QPointer<prefWin> w = new prefWin;
  EXPECT_EQ(w->windowTitle(), "Preferences");
  // These are the designed size and button geometry, in window coordinates.
  EXPECT_EQ(w->size(), QSize(618, 436));
  EXPECT_EQ(w->savebtn->geometry(), QRect(463, 409, 141, 20));
  // Inside a group box a control keeps its designed window position.
  EXPECT_EQ(w->PushButton3->mapTo(w.data(), QPoint(0, 0)), QPoint(336, 246));
  // mapTo turns the field's position inside its group box into window coordinates.
  EXPECT_EQ(w->antbiasfld->mapTo(w.data(), QPoint(0, 0)), QPoint(504, 329));
  EXPECT_EQ(w->unitpop->currentText(), "Metric");
  EXPECT_EQ(w->ratepop->currentText(), "150 Hz");
  EXPECT_EQ(w->cadenceslider->value(), 150);
  EXPECT_EQ(w->cadencefld->text(), "1.50");
  EXPECT_EQ(w->antbiasfld->text(), "-1.5");
  EXPECT_EQ(w->LatBiasFld->text(), "+0.0");
  EXPECT_EQ(w->battPop->currentIndex(), 1);
  EXPECT_FALSE(w->autoZeroBox->isChecked());
  EXPECT_FALSE(w->autoRotBox->isChecked());
  EXPECT_TRUE(w->analysischeck->isChecked());
  EXPECT_EQ(w->ConnectionPop->currentIndex(), 1);
  EXPECT_FALSE(w->PushButton2->isEnabled());
  EXPECT_EQ(w->PushButton1->text(), "OPIE");
  // Building the window alone stops the stream once with stopData(false, false), even though the
  // master was not streaming.
  EXPECT_EQ(log, (std::vector<std::string>{"stopData 00"}));
  delete w;
}

// Every stance time from 0.20 to 2.00, in steps of 0.01, must come back as exactly h / 100.0. So
// the slider round trip may not drift by even one rounding.
TEST_F(PrefWinTest, EveryStanceTimeHundredthSurvivesOpenAndSave) {
  for (int h = 20; h <= 200; ++h) {
    prefs.pCadence = h / 100.0;
    auto* w = new prefWin;
    w->savebtn_Action();
    EXPECT_EQ(prefs.pCadence, h / 100.0) << h;
  }
  // A value beyond the slider shows at its nearer end and is kept while the
  // slider is left alone; moving it stores the new position.
  prefs.pCadence = 2.5;
  auto* w = new prefWin;
  // 2.5 would be 250 hundredths, beyond the slider. It shows at 200, yet an untouched slider saves
  // the stored 2.5.
  EXPECT_EQ(w->cadenceslider->value(), 200);
  w->savebtn_Action();
  EXPECT_EQ(prefs.pCadence, 2.5);
  w = new prefWin;
  w->cadenceslider->setValue(90);
  // The field drops the leading zero: 90 hundredths shows as ".90".
  EXPECT_EQ(w->cadencefld->text(), ".90");
  w->savebtn_Action();
  EXPECT_EQ(prefs.pCadence, 0.9);
}

TEST_F(PrefWinTest, SaveStoresEachControlAndUntouchedFieldsKeepTheirValue) {
  // The field shows one decimal. Since it is left alone, Save must keep 1.25 and not read back the
  // rounded 1.3.
  prefs.pAntBias = 1.25;  // shows "+1.3"
  prefs.pLatBias = 0.04;
  prefs.pAutoConnect = true;
  prefs.pUseEnglish = true;
  prefs.pFilter = false;
  auto* w = new prefWin;
  // Row 0 of the units list is code 1, per the maps above.
  w->unitpop->setCurrentIndex(0);
  w->battPop->setCurrentIndex(1);
  // A comma is accepted as the decimal mark: "-2,5" is stored as -2.5.
  w->LatBiasFld->setText("-2,5");
  w->autoZeroBox->setChecked(false);
  w->analysischeck->setChecked(false);
  w->savebtn_Action();
  EXPECT_EQ(prefs.pUnits, 1);
  EXPECT_EQ(prefs.pBattType, 1);
  EXPECT_EQ(prefs.pAntBias, 1.25);
  EXPECT_EQ(prefs.pLatBias, -2.5);
  EXPECT_FALSE(prefs.pAutoZero);
  EXPECT_FALSE(prefs.pEnableAnalyze);
  EXPECT_TRUE(prefs.pFilter);
  EXPECT_TRUE(prefs.pAutoConnect);
  EXPECT_TRUE(prefs.pUseEnglish);
  EXPECT_EQ(ui.messages(), std::vector<std::string>{"Preferences updated."});
  // Save wrote the record into the redirected shared documents folder.
  std::ifstream file(docs + "/Pivora Prefs");
  EXPECT_TRUE(file.good());
}

// Codes 3 and 4 have no row, so both lists show no selection.
TEST_F(PrefWinTest, CodesNoRowStandsForAreKept) {
  prefs.pSampleRate = 3;
  prefs.pUnits = 4;
  auto* w = new prefWin;
  EXPECT_EQ(w->ratepop->currentIndex(), -1);
  EXPECT_EQ(w->unitpop->currentIndex(), -1);
  // Saving must keep the original codes rather than turn row -1 into code 0. The master is never
  // sent "R0".
  w->savebtn_Action();
  EXPECT_EQ(prefs.pSampleRate, 3);
  EXPECT_EQ(prefs.pUnits, 4);
  EXPECT_EQ(std::count(log.begin(), log.end(), "R0"), 0);
}

// Row 1 is code 6, the stored rate, so it counts as unchanged. Row 2 is code 7. Sensor link 1, or
// a read-only file, each block sending even when the rate changed.
TEST_F(PrefWinTest, ARateGoesOutOnlyWhenChangedWrittenAndLinked) {
  struct Case {
    int row;
    std::int64_t sensorLink;
    bool writable;
    bool rateSent;
  };
  const Case cases[] = {{1, 2, true, false}, {2, 2, true, true}, {2, 1, true, false}, {2, 2, false, false}};
  for (const Case& c : cases) {
    log.clear();
    prefs.pSampleRate = 6;
    panel.sensor = c.sensorLink;
    const std::string file = docs + "/Pivora Prefs";
    std::filesystem::remove(file);
    if (!c.writable) {
      // A file written and then made read-only (0444), so the save cannot write over it.
      std::ofstream(file) << "Metric#0\r\n";
      ::chmod(file.c_str(), 0444);
    }
    QPointer<prefWin> w = new prefWin;
    w->ratepop->setCurrentIndex(c.row);
    w->savebtn_Action();
    // A successful save deletes the window through deleteLater. Flushing deferred deletes lets the
    // QPointer become null before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto rate = std::find(log.begin(), log.end(), "R7");
    EXPECT_EQ(rate != log.end(), c.rateSent) << c.row << " " << c.sensorLink << " " << c.writable;
    if (c.writable) {
      // The new rate reaches the master before step recording restarts with it.
      EXPECT_EQ(log.back(), "ResetSteps");
      if (rate != log.end()) {
        // "R7" must sit just before the final "ResetSteps", with nothing in between.
        EXPECT_EQ(rate + 1, log.end() - 1);
      }
      EXPECT_FALSE(w);
    } else {
      // Not written: the window stays open.
      ASSERT_TRUE(w);
      delete w.data();
    }
  }
  // The unwritten file: the record keeps what it had, one alert says why.
  EXPECT_EQ(prefs.pSampleRate, 6);
  ASSERT_FALSE(alerts.shown.empty());
  EXPECT_EQ(alerts.shown.back().message,
            "Preferences not writeable\n" + docs + "/Pivora Prefs\nIt is marked read-only.");
  const auto messages = alerts.messages();
  // Only the specific read-only alert appears, not the generic failure text as well.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "Unable to save preferences."), 0);
}

TEST_F(PrefWinTest, StreamRestartsOnlyWhenItWasRunning) {
  master.streaming = true;
  auto* w = new prefWin;
  // Cancel restarts the stream with startData(true) only because the master was streaming. The
  // constructor's stop comes first in the log.
  w->cancelbtn_Action();
  EXPECT_EQ(log, (std::vector<std::string>{"stopData 00", "startData 1"}));
  log.clear();
  QPointer<prefWin> closed = new prefWin;
  closed->close();  // the close box restarts nothing
  QApplication::processEvents();
  EXPECT_EQ(log, (std::vector<std::string>{"stopData 00"}));
}

TEST_F(PrefWinTest, ThePortChosenBeforeStaysUnlessTheUserPicksOrSaves) {
  prefs.pPortname = "/dev/ttyS9";  // not present: the list preselects its first row
  auto* w = new prefWin;
  EXPECT_EQ(w->ConnectionPop->currentIndex(), 0);
  w->cancelbtn_Action();
  EXPECT_EQ(prefs.pPortname, "/dev/ttyS9");

  w = new prefWin;
  // Qt emits activated only for user interaction, not for setCurrentIndex, so the test emits it
  // itself. A picked port is stored at once, so it survives Cancel.
  w->ConnectionPop->setCurrentIndex(1);
  emit w->ConnectionPop->activated(1);
  w->cancelbtn_Action();
  EXPECT_EQ(prefs.pPortname, "/dev/rfcomm0");

  ports.clear();  // "None Found.": Save keeps the stored port
  w = new prefWin;
  EXPECT_FALSE(w->ConnectionPop->isEnabled());
  w->savebtn_Action();
  EXPECT_EQ(prefs.pPortname, "/dev/rfcomm0");
}

TEST_F(PrefWinTest, EditPortNameChain) {
  std::vector<std::pair<std::string, std::string>> asked;
  std::string answer = "Left leg unit";
  // The hook stands in for the name dialog. It is given the prompt and, as preset, the current
  // port name.
  prefWin::askPortAliasHook = [&](const std::string& prompt, const std::string& preset) {
    asked.emplace_back(prompt, preset);
    return answer;
  };
  prefs.pPortname = "/dev/rfcomm0";
  auto* w = new prefWin;
  w->PushButton4_Action();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (std::pair<std::string, std::string>{"Enter a name for this connection.", "/dev/rfcomm0"}));
  EXPECT_EQ(w->ConnectionPop->currentText(), "Left leg unit");
  answer.clear();  // OK on an emptied field acts as Cancel
  w->PushButton4_Action();
  EXPECT_EQ(w->ConnectionPop->currentText(), "Left leg unit");
  delete w;

  ports.clear();
  w = new prefWin;
  // With no ports the window reports there is nothing to edit and does not call the hook, so
  // `asked` stays at two.
  w->PushButton4_Action();
  EXPECT_EQ(ui.messages().back(), "Sorry, no connections found to edit.");
  EXPECT_EQ(asked.size(), 2u);
  delete w;
}

TEST_F(PrefWinTest, SetupButtonPausesAndOpensTheSensorWindow) {
  int opened = 0;
  prefWin::openSensorWindowHook = [&](QWidget*) { ++opened; };
  master.streaming = true;
  auto* w = new prefWin;
  // Clearing drops the constructor's stop, so the log holds only what the setup button did.
  log.clear();
  w->PushButton3_Action();
  w->PushButton3_Action();
  EXPECT_EQ(opened, 2);
  EXPECT_EQ(log[0], "UIPause");
  // `data` on the panel double reads 1 after the presses.
  EXPECT_EQ(panel.data, 1);
  EXPECT_EQ(log[1], "stopData 00");
  EXPECT_EQ(log[2], "ResetSteps");
  // The window remembers that the stream was running before its construction stopped it.
  EXPECT_TRUE(w->wasstreaming);
  delete w;
}

// A second menu command replaces the open window. The first is deleted once events run, and its
// edit of "+9.0" is not carried over. The global tracks the newest window and is cleared when that
// window closes.
TEST_F(PrefWinTest, TheMenuCommandReplacesAnOpenWindow) {
  QPointer<prefWin> first = showPreferences(nullptr);
  EXPECT_EQ(Globals::myPrefWin, first.data());
  first->antbiasfld->setText("+9.0");
  QPointer<prefWin> second = showPreferences(nullptr);
  QApplication::processEvents();
  EXPECT_TRUE(first.isNull());
  EXPECT_EQ(Globals::myPrefWin, second.data());
  EXPECT_EQ(second->antbiasfld->text(), "+0.0");
  EXPECT_TRUE(second->pyramidoptions->isEnabled());
  second->close();
  QApplication::processEvents();
  EXPECT_EQ(Globals::myPrefWin, nullptr);
}

// The master streams here. Escape closes without any message, while Return saves with the update
// message. The window is gone after each.
TEST_F(PrefWinTest, ReturnSavesAndEscapeCancels) {
  master.streaming = true;
  QPointer<prefWin> w = new prefWin;
  w->show();
  pressKey(w.data(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_TRUE(w.isNull());
  EXPECT_TRUE(ui.messages().empty());
  w = new prefWin;
  w->show();
  pressKey(w.data(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_TRUE(w.isNull());
  EXPECT_EQ(ui.messages(), std::vector<std::string>{"Preferences updated."});
}

}  // namespace
}  // namespace pivora

namespace pivora {
namespace {

// Renders the window with sample values, saves a picture, and expects no layout problems to be
// reported.
TEST_F(PrefWinTest, Screenshot) {
  prefs.pUnits = 1;
  prefs.pAntBias = 2.5;
  auto* w = new prefWin;
  w->show();
  EXPECT_TRUE(testsupport::saveScreenshot(w, "preferences.png"));
  EXPECT_EQ(testsupport::layoutProblems(w), "");
  delete w;
}

}  // namespace
}  // namespace pivora
