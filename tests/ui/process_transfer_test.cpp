// Process Steps on the real control panel when the transfer file cannot be
// written: the recorded steps stay and Process Steps stays offered, so a
// click once the cause is mended makes the trial window from them.
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/localizationstrings.h"
#include "support/control_panel_fixture.h"
#include "support/file_size_limit.h"
#include "support/temp_folder.h"
#include "ui/trial/window/cwin.h"
#include "ui/trial/window/trialopeners.h"
#include "ui/trialwin_frame_fixture.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
namespace LS = LocalizationStrings;

class ProcessStepsTransfer : public testsupport::ControlPanelTest {
 protected:
  void SetUp() override {
    fs::create_directory(preferences_);
    makePanel();
    openPort();
    panel->processHook = [this] { processed_ = processLiveRecording(); };
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
  }
  void TearDown() override {
    if (processed_) discardTrialWindow(processed_);
    ControlPanelTest::TearDown();
  }
  // Six steps recorded, as the panel sees the sixth come in.
  void sixStepsRecorded() {
    trialwintest::walkingTrial(live);
    Globals::datamode = Globals::stepRecording;
    panel->RTUpdate();
    ASSERT_TRUE(panel->processbtn()->isEnabled());
  }
  void clickProcessSteps() {
    QTest::mouseClick(panel->processbtn(), Qt::LeftButton, Qt::NoModifier, panel->processbtn()->rect().center());
    QCoreApplication::processEvents();
  }

  cWin* processed_ = nullptr;  // the window the last Process Steps made
  testsupport::TempFolder temp_;
  fs::path preferences_ = fs::path(temp_.path()) / "prefs";
  testsupport::ScopedEnv prefsEnv_{"PIVORA_PREFERENCES", preferences_.string()};
};

// The transfer file's failure was an alert that halted acquisition, which
// cleared the recording: Process Steps greyed, the patient had to walk again.
TEST_F(ProcessStepsTransfer, ATransferFileThatCannotBeWrittenKeepsTheRecordingForAnotherTry) {
  struct Case {
    const char* what;
    std::function<void()> fault;  // in place during the first click only
    std::function<void()> mend;
  };
  std::optional<testsupport::FileSizeLimit> fullDisk;
  const Case cases[] = {
      {"the preferences folder marked read-only", [&] { fs::permissions(preferences_, fs::perms(0555)); },
       [&] { fs::permissions(preferences_, fs::perms(0755)); }},
      {"a full disk", [&] { fullDisk.emplace(512); }, [&] { fullDisk.reset(); }},
      {"a folder in the transfer file's place",
       [&] {
         fs::remove(preferences_ / "pivoraxfer.tmp");
         fs::create_directory(preferences_ / "pivoraxfer.tmp");
       },
       [&] { fs::remove(preferences_ / "pivoraxfer.tmp"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NO_FATAL_FAILURE(sixStepsRecorded());
    alerts.shown.clear();
    c.fault();
    clickProcessSteps();
    c.mend();
    EXPECT_EQ(alerts.messages(), std::vector<std::string>{LS::errstr7()});
    EXPECT_EQ(processed_, nullptr);
    EXPECT_EQ(live.StanceComplete, 6) << "the recorded steps are kept";
    EXPECT_TRUE(panel->processbtn()->isEnabled());

    alerts.shown.clear();
    clickProcessSteps();
    EXPECT_TRUE(alerts.shown.empty()) << alerts.messages().front();
    ASSERT_NE(processed_, nullptr);
    EXPECT_TRUE(processed_->isVisible());
    EXPECT_EQ(processed_->trialData().StanceComplete, 6);
    EXPECT_EQ(processed_->stepMarks(), (std::vector<bool>{false, false, true, true, true, true, false}));
    EXPECT_EQ(live.StanceComplete, 0) << "step recording starts over";
    discardTrialWindow(processed_);
    processed_ = nullptr;
  }
}

}  // namespace
}  // namespace pivora
