#pragma once
// The trial window as a user meets it: in the real frame (the application
// object with its menu bar), shown and in front, with keys and clicks
// delivered by Qt to the widget that has the focus.
#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "app/filetypes.h"
#include "app/globals.h"
#include "app/prefs.h"
#include "support/globals_scope.h"
#include "support/recording_alerts.h"
#include "support/scripted_ui.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/app/app.h"
#include "ui/trial/window/cwin.h"
#include "ui/trial/window/trialopeners.h"

namespace pivora::trialwintest {

// A walk of `steps` steps of 60 stance and 40 swing samples with plausible
// moments and loads.
inline void walkingTrial(cData& d, std::int64_t steps = 6, std::int64_t level = 0, std::int64_t side = 0) {
  d.id = "J12";
  d.amplevel = level;
  d.ampside = side;
  d.bodywt = 80;
  d.sensorHt = 30;
  d.trialident = 3792493800.0;
  d.StanceComplete = steps;
  for (std::int64_t s = 1; s <= steps; ++s) {
    const auto k = static_cast<std::size_t>(s);
    d.STANCEindex[k] = 60;
    d.SWINGindex[k] = 40;
    d.dataIndex[k] = {60, 40};
    for (std::size_t i = 1; i <= 100; ++i) {
      const double x = i <= 60 ? static_cast<double>(i) / 60 : 0;
      d.APstepdata[k][i] = -12 * std::sin(3.14159 * x * 2) * (1 - x) + 25 * std::sin(3.14159 * x) * x;
      d.LRstepdata[k][i] = 9 * std::sin(3.14159 * x);
      d.AXstepdata[k][i] = 70 * std::sin(3.14159 * x) + 10 * std::sin(3 * 3.14159 * x);
    }
  }
  d.initincludelist();
  d.logsymmetry();
}

// The buttons of the question before unsaved work is lost, as answer indexes.
namespace saveanswers {
enum Answer { kSave = 0, kDontSave = 1, kCancel = 2 };
}  // namespace saveanswers

class TrialWindowInFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    PivoraFiles::Initialize();
    prefs_.pUnits = Globals::metric;
    Globals::prefs = &prefs_;
    pivora_.frame()->resize(1200, 900);
    pivora_.frame()->show();
    pivora_.frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
  }

  QAction* action(const char* name) const {
    for (QAction* a : pivora_.menuBar()->findChildren<QAction*>())
      if (a->objectName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return a;
    return nullptr;
  }
  // A menu command as a user chooses it: the item's action triggered.
  void choose(const char* name) {
    QAction* a = action(name);
    ASSERT_NE(a, nullptr) << name;
    a->trigger();
    QCoreApplication::processEvents();
  }

  // Process Steps on a walk of `steps` steps: a new window titled "Unsaved …".
  cWin* processed(std::int64_t steps = 6) {
    live_ = std::make_unique<cData>();
    walkingTrial(*live_, steps);
    Globals::LiveData = live_.get();
    cWin* w = processLiveRecording();
    QCoreApplication::processEvents();
    return w;
  }
  // A trial file of `steps` steps, written as the program writes one.
  std::string trialFile(const std::string& name, std::int64_t steps = 6, std::int64_t level = 0) {
    auto d = std::make_unique<cData>();
    walkingTrial(*d, steps, level);
    const std::string path = folder_.file(name);
    EXPECT_TRUE(d->SaveBinary5(path));
    return path;
  }
  // File > Open on `path`.
  cWin* opened(const std::string& path) {
    ui_.openAnswers = {path};
    choose("FileOpenRecord");
    return openTrialWindows().empty() ? nullptr : openTrialWindows().front();
  }
  bool isOpen(const cWin* w) const {
    for (cWin* open : openTrialWindows())
      if (open == w) return true;
    return false;
  }
  // Clicks a page's tab where it is drawn.
  static void clickTab(cWin* w, int page) {
    QTabBar* bar = w->modePanel()->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    QCoreApplication::processEvents();
  }
  // Clicks into a field and replaces its text by typing, as a user does.
  static void typeInto(QWidget* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() / 2, field->height() / 2));
    ASSERT_EQ(QApplication::focusWidget(), field) << field->objectName().toStdString();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), text);
  }

  testsupport::TempFolder folder_;
  testsupport::ScopedEnv docs_{"PIVORA_SHARED_DOCUMENTS", folder_.path()};
  testsupport::ScopedEnv prefsFolder_{"PIVORA_PREFERENCES", folder_.path()};
  testsupport::ScopedEnv shared_{"PIVORA_SHARED_PREFERENCES", folder_.path()};
  testsupport::ScopedEnv run_{"XDG_RUNTIME_DIR", folder_.path()};
  testsupport::ScopedEnv interactive_{"PIVORA_NONINTERACTIVE", "0"};
  testsupport::GlobalsScope globals_;
  testsupport::ScriptedUiScope ui_;
  cPrefs prefs_;
  std::unique_ptr<cData> live_;
  App pivora_;
  testsupport::RecordingAlertScope alerts_;
};

}  // namespace pivora::trialwintest
