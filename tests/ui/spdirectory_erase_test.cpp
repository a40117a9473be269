// Erase All in the stored-trial list, clicked as a user clicks it while the
// list runs modally over a simulated sensor: the program asks first, and only
// "Erase All" empties the sensor's list.
#include <QApplication>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "device/connect.h"
#include "device/trialstorage.h"
#include "devicesim/devicesim.h"
#include "support/fakeunit.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "ui/app/retrievedata.h"
#include "ui/control/spdirectorywin.h"
#include "ui/control/storageprompt.h"
#include "ui/trial/window/cwin.h"

namespace pivora {
namespace {

constexpr std::size_t kDirectoryCount = 79;  // the sensor's count of stored trials

// Two stored trials in the simulated sensor's memory.
void storeTwoTrials(std::vector<std::uint8_t>& memory) {
  const std::string first = "3\r\nWalk A\r\n";
  const std::string second = "3\r\nWalk B\r\n";
  std::copy(first.begin(), first.end(), memory.begin() + 1000);
  std::copy(second.begin(), second.end(), memory.begin() + 1100);
  memory[kDirectoryCount] = 2;
  const std::uint8_t entries[] = {0x00, 0x03, 0xE8, 0x00, 0x0B,   // 1000, 11 bytes
                                  0x00, 0x04, 0x4C, 0x00, 0x0B};  // 1100, 11 bytes
  std::copy(std::begin(entries), std::end(entries), memory.begin() + 80);
}

struct EraseRig {
  EraseRig() : sim(rig.clock, *rig.port) {
    Globals::initconnection(Globals::askFirst);
    storeTwoTrials(sim.device().memory());
  }
  testsupport::TempFolder folder;
  testsupport::ScopedEnv preferences{"PIVORA_PREFERENCES", folder.path()};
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

}  // namespace
}  // namespace pivora
