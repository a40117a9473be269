// The stored-trial list as a user works it while it runs modally over a
// simulated sensor: Erase All asks first, and only "Erase All" empties the
// sensor's list; Read reads the row the list shows as current.
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "device/connect.h"
#include "device/trialstorage.h"
#include "devicesim/devicesim.h"
#include "support/fakeunit.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/sensor_memory.h"
#include "support/temp_folder.h"
#include "ui/app/retrievedata.h"
#include "ui/control/spdirectorywin.h"
#include "ui/control/storageprompt.h"
#include "ui/trial/window/cwin.h"

namespace pivora {
namespace {

using testsupport::kDirectoryCount;
using testsupport::storeTwoTrials;

struct EraseRig {
  EraseRig() : sim(rig.clock, *rig.port) {
    Globals::initconnection(Globals::askFirst);
    storeTwoTrials(sim.device().memory());
  }
  testsupport::TempFolder folder;
  testsupport::ScopedEnv preferences{"PIVORA_PREFERENCES", folder.path()};
  // The real list window must wait for the test's clicks, whatever the run's
  // environment says.
  testsupport::ScopedEnv attended{"PIVORA_NONINTERACTIVE", ""};
  testsupport::DeviceRig rig;
  devicesim::InProcessDevice sim;
  testsupport::ScriptedUiScope ui;  // after the rig's: the question is scripted
  TrialStorageWindowPrompt prompt;  // the real list window
  ScopedTrialStoragePrompt scoped{prompt};
};

TEST(StoredTrialListEraseAll, AsksFirstAndOnlyEraseAllEmptiesTheSensorsList) {
  struct Case {
    const char* what;
    std::deque<int> answers;  // to the question; none: the question was closed
    bool erased;
  };
  const Case cases[] = {
      {"Cancel", {1}, false},
      {"question closed", {}, false},
      {"Erase All", {0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EraseRig r;
    r.ui.buttonAnswers = c.answers;
    int rowsAfterQuestion = -1;
    bool openAfterQuestion = false;
    bool clicked = false;
    QTimer::singleShot(0, [&] {
      auto* list = dynamic_cast<cSPDirectoryWin*>(QApplication::activeModalWidget());
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->trialList()->count(), 2);
      QPointer<cSPDirectoryWin> window = list;
      QTest::mouseClick(list->PushButton3(), Qt::LeftButton);
      clicked = true;
      openAfterQuestion = !window.isNull() && window->isVisible();
      if (!openAfterQuestion) return;
      rowsAfterQuestion = window->trialList()->count();
      QTest::mouseClick(window->PushButton2(), Qt::LeftButton);  // then the list's own Cancel
    });
    EXPECT_EQ(retrieveTrialFromSensor(), nullptr);
    ASSERT_TRUE(clicked);
    EXPECT_EQ(r.ui.texts("ask"), std::vector<std::string>{cSPDirectoryWin::kEraseAllQuestion});
    EXPECT_EQ(openAfterQuestion, !c.erased);
    if (!c.erased) {
      EXPECT_EQ(rowsAfterQuestion, 2);
    }
    // The erase command reaches the sensor at once; let it answer.
    r.rig.clock.advance(100000);
    EXPECT_EQ(r.sim.device().memory()[kDirectoryCount], c.erased ? 0 : 2);
    EXPECT_TRUE(openTrialWindows().empty());
  }
}

// Read acts on the row the list outlines as current (the first row takes the
// outline when the list gets the focus, without being selected), and stays
// disabled while no row is current.
TEST(StoredTrialListRead, ReadsTheRowShownAsCurrent) {
  {
    cSPDirectoryWin fresh;
    fresh.addRow({"Walk A", "1000,11"});
    EXPECT_EQ(fresh.trialList()->currentRow(), -1);
    EXPECT_FALSE(fresh.PushButton1()->isEnabled()) << "Read with no row to read";
  }
  struct Case {
    const char* what;
    std::function<void(cSPDirectoryWin&)> choose;
    std::int64_t row;    // the row the retrieve reads
    std::int64_t start;  // and its place in the sensor's memory
  };
  const Case cases[] = {
      {"Return on the first row, outlined as the list takes the focus",
       [](cSPDirectoryWin& list) {
         ASSERT_EQ(list.trialList()->currentRow(), 0);
         ASSERT_TRUE(list.trialList()->selectedItems().isEmpty());
         ASSERT_TRUE(list.PushButton1()->isEnabled());
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
       },
       0, 1000},
      {"Down to the second row, then Read clicked",
       [](cSPDirectoryWin& list) {
         QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
         ASSERT_EQ(list.trialList()->currentRow(), 1);
         QTest::mouseClick(list.PushButton1(), Qt::LeftButton);
       },
       1, 1100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EraseRig r;
    testsupport::RecordingAlertScope alerts;
    bool chose = false;
    bool closed = false;
    QTimer::singleShot(0, [&] {
      auto* list = dynamic_cast<cSPDirectoryWin*>(QApplication::activeModalWidget());
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->trialList()->count(), 2);
      // The list takes the focus as the window opens.
      list->trialList()->setFocus(Qt::TabFocusReason);
      QApplication::processEvents();
      ASSERT_EQ(QApplication::focusWidget(), list->trialList());
      c.choose(*list);
      chose = true;
      closed = QApplication::activeModalWidget() != list;
      if (!closed) list->PushButton2()->click();  // nothing read: leave
    });
    if (cWin* w = retrieveTrialFromSensor()) discardTrialWindow(w);
    ASSERT_TRUE(chose);
    EXPECT_TRUE(closed) << "the list stayed open";
    EXPECT_EQ(Globals::sensor->selectedTrial[0], c.row) << "the retrieve read another row, or none";
    EXPECT_EQ(Globals::sensor->selectedTrial[1], c.start);
  }
}

}  // namespace
}  // namespace pivora
