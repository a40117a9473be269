// The program's questions on the real message box: which answer Return,
// Escape and the title bar's close box give, with the keys delivered by Qt to
// the widget that has the focus.
#include <QApplication>
#include <QAbstractButton>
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
#include "app/opie.h"
#include "app/localizationstrings.h"
#include "device/connect.h"
#include "devicesim/devicesim.h"
#include "support/fakeunit.h"
#include "support/sensor_memory.h"
#include "support/temp_folder.h"
#include "report/opieexport.h"
#include "trial/cdata.h"
#include "ui/app/retrievedata.h"
#include "ui/common/qtuiservices.h"
#include "ui/control/spdirectorywin.h"
#include "ui/control/storageprompt.h"
#include "ui/trial/window/cwin.h"

namespace pivora {
namespace {

using testsupport::kDirectoryCount;
using testsupport::storeTwoTrials;

// Three ways a user can dismiss a box without clicking one of its buttons.
enum class Gesture { returnKey, escapeKey, closeBox };

// Does `gesture` to the first message box that comes up, once it has the focus.
void answerNextBoxBy(Gesture gesture, bool& answered) {
  // The question's exec blocks the caller, so a repeating 20 ms timer acts from inside that modal
  // loop. The timer deletes itself after its first hit. `answered` is captured by reference, so
  // the caller must keep it alive until the question returns.
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, gesture, &answered] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    // Waits until the focus is inside the box, because keyClick below goes to the focus widget, as
    // real keys do.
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
  // A value of "0" makes the services show real message boxes.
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
  // For the close question, Return takes the default, 0 ("Save"), while Escape and the close box
  // give 2 (Cancel). The erase question has default 1, so every gesture gives Cancel and never
  // Erase All.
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

// In unattended mode no box is shown. The question goes to standard error prefixed "question: ",
// and the answer is anything but 0.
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
  // A zero timer fires inside the modal loop of the sensor's directory window, which
  // retrieveTrialFromSensor keeps open. It arms the Return answer before PushButton3 raises the
  // erase question. It then clicks PushButton2 so that retrieval can return.
  QTimer::singleShot(0, [&] {
    auto* list = dynamic_cast<cSPDirectoryWin*>(QApplication::activeModalWidget());
    ASSERT_NE(list, nullptr);
    QPointer<cSPDirectoryWin> window = list;
    answerNextBoxBy(Gesture::returnKey, answered);
    QTest::mouseClick(list->PushButton3(), Qt::LeftButton);
    // After Return picks Cancel, the directory window must still be open.
    openAfterQuestion = !window.isNull() && window->isVisible();
    if (window) QTest::mouseClick(window->PushButton2(), Qt::LeftButton);
  });
  EXPECT_EQ(retrieveTrialFromSensor(), nullptr);
  EXPECT_TRUE(answered);
  EXPECT_TRUE(openAfterQuestion);
  // Advancing the simulated clock lets the device handle anything still pending. Its directory
  // must still hold both stored trials.
  rig.clock.advance(100000);
  EXPECT_EQ(sim.device().memory()[kDirectoryCount], 2);
}

// The real message box for questions, and a save dialog answered at once
// with `saveAs`.
class RealQuestionsScriptedSave final : public UiServices {
 public:
  // Questions go to the real message box. The save dialog returns `saveAs` at once, and the other
  // services do nothing or return empty.
  explicit RealQuestionsScriptedSave(std::string saveAs) : saveAs_(std::move(saveAs)) {}
  void messageBox(const std::string& text) override { real_.messageBox(text); }
  int askButtons(const std::string& text, const std::vector<std::string>& buttons) override {
    return real_.askButtons(text, buttons);
  }
  int askWithDefault(const std::string& text, const std::vector<std::string>& buttons, int defaultButton) override {
    return real_.askWithDefault(text, buttons, defaultButton);
  }
  std::string openFile(const std::string&, const std::vector<FileFilter>&, const std::string&) override { return {}; }
  std::string saveFile(const std::string&, const std::string&, const std::vector<FileFilter>&, const std::string&,
                       const std::string&) override {
    return saveAs_;
  }
  std::string selectFolder(const std::string&, const std::string&, const std::string&,
                           const std::string&) override {
    return {};
  }
  void beep() override {}
  void playSound(const std::string&) override {}
  KeyModifiers modifiers() override { return {}; }
  bool openUrl(const std::string&) override { return false; }
  void setBusyCursor(bool) override {}

 private:
  QtUiServices real_;
  std::string saveAs_;
};

// Save to OPIE under a name whose files are there: a reflexive Return, Escape
// or the close box keeps every one of them; only Replace writes the set.
TEST(Questions, TheOpieReplaceQuestionKeepsEveryFileUnlessReplaceIsPressed) {
  testsupport::TempFolder folder;
  testsupport::ScopedEnv interactive("PIVORA_NONINTERACTIVE", "0");
  // The OPIE globals are saved here and restored at the end, so later tests see the settings they
  // had before.
  const bool enabled = OPIE::OPIEEnabled;
  const std::string dir = OPIE::OpieDir;
  OPIE::OPIEEnabled = true;
  OPIE::OpieDir = folder.file("db");
  const std::string patient = folder.file("db/1234");
  std::filesystem::create_directories(patient);
  const char* endings[] = {"DATA.PVB", "APST.JPG", "APSW.JPG", "MLST.JPG", "MLSW.JPG", "WBAL.JPG", "WTDB.JPG"};
  // All seven files of the visit are pre-filled with "old", so any write shows up.
  for (const char* ending : endings) testsupport::writeFile(patient + "/Visit1_" + ending, "old");
  cData trial;
  trial.prescriptionID = 1234;
  // Stands in for the picture writer: each picture's bytes become "new" and nothing is drawn.
  const auto jpeg = [](int, int, const std::function<void(Graphics&)>&, std::string& bytes) {
    bytes = "new";
    return true;
  };
  RealQuestionsScriptedSave services(patient + "/Visit1.PVB");
  ScopedUiServices servicesScope(services);
  for (Gesture gesture : {Gesture::returnKey, Gesture::escapeKey, Gesture::closeBox}) {
    SCOPED_TRACE(static_cast<int>(gesture));
    bool answered = false;
    answerNextBoxBy(gesture, answered);
    OPIE::SaveToOpie(trial, {}, jpeg);
    EXPECT_TRUE(answered);
    for (const char* ending : endings) EXPECT_EQ(testsupport::readFile(patient + "/Visit1_" + ending), "old") << ending;
    // A declined replace also leaves the trial without a file name.
    EXPECT_TRUE(trial.myFile.empty());
  }

  // The Replace button, clicked where it stands.
  bool clicked = false;
  auto* timer = new QTimer;
  // Scans the box's buttons by their text and clicks "Replace" at its real position.
  QObject::connect(timer, &QTimer::timeout, [timer, &clicked] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    for (QAbstractButton* button : box->buttons())
      if (button->text() == "Replace") {
        clicked = true;
        QTest::mouseClick(button, Qt::LeftButton);
      }
  });
  timer->start(20);
  OPIE::SaveToOpie(trial, {}, jpeg);
  EXPECT_TRUE(clicked);
  EXPECT_EQ(testsupport::readFile(patient + "/Visit1_WTDB.JPG"), "new");
  // The data file gets new contents, and the trial now names it as its file.
  EXPECT_NE(testsupport::readFile(patient + "/Visit1_DATA.PVB"), "old");
  EXPECT_EQ(trial.myFile, std::filesystem::path(patient + "/Visit1_DATA.PVB"));
  OPIE::OPIEEnabled = enabled;
  OPIE::OpieDir = dir;
}

}  // namespace
}  // namespace pivora
