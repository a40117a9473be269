// The preferences window as Help > Preferences opens it over the frame, Save
// clicked where it is drawn while the preferences file cannot be written:
// the window stays open on what the user chose, one message says why, and
// the run goes on with what it had; Save again once the cause is mended
// stores the choices, Cancel leaves them.
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "support/file_size_limit.h"
#include "support/unreadable_file.h"
#include "ui/control/controlwin.h"
#include "ui/setup/prefwin.h"
#include "ui/trialwin_frame_fixture.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using trialwintest::TrialWindowInFrame;

class PreferencesInFrame : public TrialWindowInFrame {
 protected:
  void SetUp() override {
    TrialWindowInFrame::SetUp();
    pivora_.initApp();  // the real control panel and preferences record
    panel_ = dynamic_cast<cControlWin*>(Globals::ControlWin);
    ASSERT_NE(panel_, nullptr);
    panel_->showPanel();
    pivora_.frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
  }
  void TearDown() override {
    if (Globals::myPrefWin) delete dynamic_cast<QWidget*>(Globals::myPrefWin);
    settle();
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    settle();
  }
  // A check box clicked on its box, where the user aims.
  static void tick(QCheckBox* box) {
    QStyleOptionButton option;
    option.initFrom(box);
    const QRect mark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, mark.center());
    settle();
  }
  // Every message the user was shown: boxes and alerts.
  std::vector<std::string> shown() const {
    std::vector<std::string> all = ui_.messages();
    for (const std::string& m : alerts_.messages()) all.push_back(m);
    return all;
  }

  // Whether the panel offers its analyse button (on the page that shows it).
  bool analysisOffered() const { return panel_->analyzebtn()->property("wanted").toBool(); }

  cControlWin* panel_ = nullptr;
};

TEST_F(PreferencesInFrame, AFailedSaveKeepsTheWindowOpenWithOneMessageAndTakesNothing) {
  const std::string file = cPrefs::filePath();
  const std::string stored = cPrefs().fileText();
  struct Case {
    const char* what;
    std::function<void()> spoil;  // before the window opens
    bool diskFull;                // while Save is clicked
    std::function<void()> mend;   // none: the user cancels
  };
  const Case cases[] = {
      {"a read-only file",
       [&] {
         ASSERT_TRUE(testsupport::writeFile(file, stored));
         ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
       },
       false, [&] { ASSERT_EQ(::chmod(file.c_str(), 0644), 0); }},
      {"a full disk", [&] { ASSERT_TRUE(testsupport::writeFile(file, stored)); }, true, [] {}},
      {"a file the start could not read",
       [&] {
         ASSERT_TRUE(testsupport::placeUnreadableFile(file));
         Globals::prefs->readPrefs();
       },
       false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::error_code ec;
    fs::remove(file, ec);
    *Globals::prefs = cPrefs();
    panel_->setAnalyzeVisible(true);
    c.spoil();
    ui_.events.clear();
    alerts_.shown.clear();
    const cPrefs before = *Globals::prefs;

    choose("PrefMenu");
    QPointer<prefWin> w = dynamic_cast<prefWin*>(Globals::myPrefWin);
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->isVisible());
    typeInto(w->antbiasfld, "+2.5");
    tick(w->autoZeroBox);
    tick(w->analysischeck);
    ASSERT_FALSE(w->autoZeroBox->isChecked());
    ASSERT_FALSE(w->analysischeck->isChecked());
    {
      std::optional<testsupport::FileSizeLimit> full;
      if (c.diskFull) {
        full.emplace(8);
        ASSERT_TRUE(full->ok());
      }
      click(w->savebtn);
    }
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(shown().size(), 1u) << testing::PrintToString(shown());
    EXPECT_EQ(w->antbiasfld->text(), "+2.5");
    EXPECT_FALSE(w->autoZeroBox->isChecked());
    EXPECT_EQ(Globals::prefs->pAntBias, before.pAntBias);
    EXPECT_EQ(Globals::prefs->pAutoZero, before.pAutoZero);
    EXPECT_EQ(Globals::prefs->pEnableAnalyze, before.pEnableAnalyze);
    EXPECT_TRUE(analysisOffered());
    if (fs::is_regular_file(file)) {
      EXPECT_EQ(testsupport::readFile(file), stored);
    }

    ui_.events.clear();
    alerts_.shown.clear();
    if (c.mend) {
      c.mend();
      click(w->savebtn);
      EXPECT_FALSE(w && w->isVisible());
      EXPECT_EQ(shown(), std::vector<std::string>{"Preferences updated."});
      EXPECT_EQ(Globals::prefs->pAntBias, 2.5);
      EXPECT_FALSE(Globals::prefs->pAutoZero);
      EXPECT_FALSE(Globals::prefs->pEnableAnalyze);
      EXPECT_FALSE(analysisOffered());
      EXPECT_EQ(testsupport::readFile(file), Globals::prefs->fileText());
    } else {
      click(w->cancelbtn);
      EXPECT_FALSE(w && w->isVisible());
      EXPECT_TRUE(shown().empty());
      EXPECT_EQ(Globals::prefs->pAntBias, before.pAntBias);
      EXPECT_EQ(Globals::prefs->pAutoZero, before.pAutoZero);
      EXPECT_TRUE(analysisOffered());
    }
    if (w) delete w.data();
    settle();
  }
  std::error_code ec;
  fs::remove(file, ec);
}

}  // namespace
}  // namespace pivora
