// The program's questions on the real message box: which answer Return,
// Escape and the title bar's close box give, with the keys delivered by Qt to
// the widget that has the focus.
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/localizationstrings.h"
#include "device/connect.h"
#include "devicesim/devicesim.h"
#include "support/fakeunit.h"
#include "support/sensor_memory.h"
#include "support/temp_folder.h"
#include "ui/app/retrievedata.h"
#include "ui/common/qtuiservices.h"
#include "ui/control/spdirectorywin.h"
#include "ui/control/storageprompt.h"
#include "ui/trial/window/cwin.h"

namespace pivora {
namespace {

using testsupport::kDirectoryCount;
using testsupport::storeTwoTrials;

enum class Gesture { returnKey, escapeKey, closeBox };

// Does `gesture` to the first message box that comes up, once it has the focus.
void answerNextBoxBy(Gesture gesture, bool& answered) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, gesture, &answered] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible() || !QApplication::focusWidget() || !box->isAncestorOf(QApplication::focusWidget()))
      return;
    timer->stop();
    timer->deleteLater();
    answered = true;
    switch (gesture) {
      case Gesture::returnKey:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        break;
      case Gesture::escapeKey:
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        break;
      case Gesture::closeBox:
        // What the platform does when the window manager's close box is clicked.
        box->windowHandle()->close();
        break;
    }
    // A box that ignored the gesture would wait for ever: end it unanswered.
    QTimer::singleShot(2000, box, [box] {
      if (box->isVisible()) box->done(-1);
    });
  });
  timer->start(20);
}

TEST(Questions, ReturnEscapeAndTheCloseBoxGiveTheSafeAnswer) {
  testsupport::ScopedEnv interactive("PIVORA_NONINTERACTIVE", "0");
  QtUiServices services;
  const std::vector<std::string> close = {"Save", "Don't Save", LocalizationStrings::Cancelstr()};
  const std::vector<std::string> erase = {LocalizationStrings::EraseAllStr(), LocalizationStrings::Cancelstr()};
  struct Case {
    const char* what;
    std::function<int()> ask;
    Gesture gesture;
    int expected;
  };
  const auto askClose = [&] { return services.askButtons(saveChangesQuestion("Unsaved 1"), close); };
  const auto askErase = [&] { return services.askWithDefault(cSPDirectoryWin::kEraseAllQuestion, erase, 1); };
  const Case cases[] = {
      {"close question, Return", askClose, Gesture::returnKey, 0},
      {"close question, Escape", askClose, Gesture::escapeKey, 2},
      {"close question, close box", askClose, Gesture::closeBox, 2},
      {"erase question, Return", askErase, Gesture::returnKey, 1},
      {"erase question, Escape", askErase, Gesture::escapeKey, 1},
      {"erase question, close box", askErase, Gesture::closeBox, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool answered = false;
    answerNextBoxBy(c.gesture, answered);
    EXPECT_EQ(c.ask(), c.expected);
    EXPECT_TRUE(answered);
  }
}

TEST(Questions, UnattendedTheQuestionIsWrittenAndNothingIsChosen) {
  testsupport::ScopedEnv quiet("PIVORA_NONINTERACTIVE", "1");
  QtUiServices services;
  testing::internal::CaptureStderr();
  const int answer = services.askWithDefault(
      cSPDirectoryWin::kEraseAllQuestion, {LocalizationStrings::EraseAllStr(), LocalizationStrings::Cancelstr()}, 1);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(answer, 0);  // never Erase All
  EXPECT_NE(err.find(std::string("question: ") + cSPDirectoryWin::kEraseAllQuestion), std::string::npos) << err;
}

// A click on Erase All by mistake and a reflexive Return keep the sensor's trials.
TEST(Questions, AReflexiveReturnAfterEraseAllKeepsTheSensorsTrials) {
  testsupport::TempFolder folder;
  testsupport::ScopedEnv preferences{"PIVORA_PREFERENCES", folder.path()};
  testsupport::ScopedEnv interactive("PIVORA_NONINTERACTIVE", "0");
  testsupport::DeviceRig rig;
  devicesim::InProcessDevice sim(rig.clock, *rig.port);
  Globals::initconnection(Globals::askFirst);
  storeTwoTrials(sim.device().memory());
  QtUiServices services;  // after the rig's: the real message box
  ScopedUiServices servicesScope(services);
  TrialStorageWindowPrompt prompt;
  ScopedTrialStoragePrompt scoped{prompt};

  bool answered = false;
  bool openAfterQuestion = false;
  QTimer::singleShot(0, [&] {
    auto* list = dynamic_cast<cSPDirectoryWin*>(QApplication::activeModalWidget());
    ASSERT_NE(list, nullptr);
    QPointer<cSPDirectoryWin> window = list;
    answerNextBoxBy(Gesture::returnKey, answered);
    QTest::mouseClick(list->PushButton3(), Qt::LeftButton);
    openAfterQuestion = !window.isNull() && window->isVisible();
    if (window) QTest::mouseClick(window->PushButton2(), Qt::LeftButton);
  });
  EXPECT_EQ(retrieveTrialFromSensor(), nullptr);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(openAfterQuestion);
  rig.clock.advance(100000);
  EXPECT_EQ(sim.device().memory()[kDirectoryCount], 2);
}

}  // namespace
}  // namespace pivora
