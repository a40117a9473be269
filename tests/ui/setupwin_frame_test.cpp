// The prosthesis setup window as the control panel opens it in the frame,
// typed into key by key: Cancel, Escape and the close box leave what is
// stored and the window opens again on it; a weight a recording would
// replace is refused where it is typed, and Save keeps what the window
// shows; a unit switch while it is open redraws it keeping what was typed.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "app/uiservices.h"
#include "support/title_bar.h"
#include "ui/common/qtuiservices.h"
#include "ui/control/controlwin.h"
#include "ui/setup/prefwin.h"
#include "ui/setup/setupwin.h"
#include "ui/trialwin_frame_fixture.h"

namespace pivora {
namespace {

using trialwintest::TrialWindowInFrame;

class SetupWindowInFrame : public TrialWindowInFrame {
 protected:
  void SetUp() override {
    TrialWindowInFrame::SetUp();
    pivora_.initApp();  // the real control panel and live data
    panel_ = dynamic_cast<cControlWin*>(Globals::ControlWin);
    ASSERT_NE(panel_, nullptr);
    panel_->showPanel();
    Globals::prefs->pUnits = Globals::metric;
    cData& live = *Globals::LiveData;
    live.id = "J12";
    live.bodywt = 70;
    live.sensorHt = 30;
    live.pyrAPOffset = 0;
    live.amplevel = Globals::transtibial;
    live.Porientation = Globals::down;
    pivora_.frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
  }
  void TearDown() override {
    delete panel_->mySetup.data();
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
  static void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    settle();
  }
  // The panel's Setup button, as the user presses it.
  setupWin* openSetup() {
    click(panel_->setupbtn());
    auto* w = dynamic_cast<setupWin*>(panel_->mySetup.data());
    EXPECT_TRUE(w && w->isVisible());
    // The test screen is smaller than a desk's: the window, partly outside
    // the area, is dragged in so that its buttons and close box are there.
    if (w && w->mdiArea()) {
      const int right = w->mdiArea()->viewport()->width();
      if (w->geometry().right() >= right) w->move(std::max(0, right - w->width()), w->y());
    }
    return w;
  }

  cControlWin* panel_ = nullptr;
};

// Typing in the identifier, choosing the other orientation and typing a
// weight, then leaving by Cancel, Escape or the close box: the live data
// keeps what it held, the window opens again on it, and the next Save
// stores none of what was cancelled.
TEST_F(SetupWindowInFrame, CancelEscapeAndTheCloseBoxLeaveWhatIsStored) {
  struct Case {
    const char* what;
    std::function<void(setupWin&)> leave;
  };
  const Case cases[] = {
      {"Cancel", [](setupWin& w) { click(w.cancelbtn); }},
      {"Escape", [](setupWin&) { key(Qt::Key_Escape); }},
      {"the close box",
       [](setupWin& w) {
         testsupport::clickTitleBar(&w, QStyle::SC_TitleBarCloseButton);
         settle();
       }},
  };
  cData& live = *Globals::LiveData;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QPointer<setupWin> w = openSetup();
    ASSERT_TRUE(w);
    typeInto(w->idfld, "Cancelled-7");
    typeInto(w->ClientWtFld, "95");
    click(w->cDirBtnUp);
    ASSERT_TRUE(w->cDirBtnUp->isChecked());
    typeInto(w->cHtFld, "44");  // the focus back in a field for Escape
    c.leave(*w);
    if (w) {
      EXPECT_FALSE(w->isVisible());
    }
    EXPECT_EQ(live.id, "J12");
    EXPECT_EQ(live.Porientation, Globals::down);
    EXPECT_EQ(live.bodywt, 70);
    EXPECT_EQ(live.sensorHt, 30);

    w = openSetup();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->idfld->text().toStdString(), "J12");
    EXPECT_EQ(w->ClientWtFld->text().toStdString(), "70");
    EXPECT_EQ(w->cHtFld->text().toStdString(), "30.0");
    EXPECT_TRUE(w->cDirBtnDn->isChecked());
    click(w->acceptbtn);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(live.id, "J12");
    EXPECT_EQ(live.Porientation, Globals::down);
    EXPECT_EQ(live.bodywt, 70);
    EXPECT_EQ(live.sensorHt, 30);
    delete w.data();
    settle();
  }
}

// A weight under 10 kg is refused where it is typed, with a beep and the
// stored weight shown again, when the field is left; after Save the hidden
// window keeps what it showed (an offset typed with two decimals too), and
// that is what the live data holds.
TEST_F(SetupWindowInFrame, AWeightARecordingWouldReplaceIsRefusedWhereTypedAndSaveKeepsWhatTheWindowShows) {
  struct Case {
    std::int64_t units;
    const char* typed;
    const char* stored;  // the weight as shown
  };
  const Case cases[] = {
      {Globals::metric, "9", "70"},
      {Globals::us, "21", "154"},  // 9.5 kg
  };
  cData& live = *Globals::LiveData;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.units == Globals::us ? " lb" : " kg"));
    Globals::prefs->pUnits = c.units;
    live.bodywt = 70;
    live.pyrAPOffset = 0;
    QPointer<setupWin> w = openSetup();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->ClientWtFld->text().toStdString(), c.stored);
    const std::string offset = c.units == Globals::us ? "0.55" : "1.25";
    typeInto(w->cAPFld, QString::fromStdString(offset));
    ui_.events.clear();
    typeInto(w->ClientWtFld, c.typed);
    key(Qt::Key_Tab);
    EXPECT_EQ(w->ClientWtFld->text().toStdString(), c.stored);
    click(w->acceptbtn);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ui_.count("beep"), 1);
    EXPECT_TRUE(ui_.messages().empty());
    EXPECT_EQ(live.bodywt, 70);
    EXPECT_EQ(live.pyrAPOffset, c.units == Globals::us ? 0.55 * 2.54 : 1.25);
    // What the hidden window shows, and shows again, is what is stored.
    EXPECT_EQ(w->ClientWtFld->text().toStdString(), c.stored);
    EXPECT_EQ(w->cAPFld->text().toStdString(), offset);
    ASSERT_EQ(openSetup(), w.data());
    EXPECT_EQ(w->ClientWtFld->text().toStdString(), c.stored);
    EXPECT_EQ(w->cAPFld->text().toStdString(), offset);
    delete w.data();
    settle();
  }
}

// Save (the button or Return) with a weight the window refuses: the window
// stays open on that field, its text shown and selected, one message says
// why, and nothing is stored, the offset typed beside it neither.  A weight
// it takes then saves everything; Cancel instead leaves what is stored.
TEST_F(SetupWindowInFrame, SaveWithARefusedWeightKeepsTheWindowOpenAndStoresNothing) {
  enum class Finish { returnKey, clickSave };
  enum class Then { goodWeight, cancel };
  struct Case {
    std::int64_t units;
    const char* typed;
    Finish finish;
    Then then;
    const char* message;
  };
  const Case cases[] = {
      {Globals::metric, "5", Finish::clickSave, Then::goodWeight, "Body Weight must be at least 10 kg."},
      {Globals::metric, "0", Finish::returnKey, Then::cancel, "Body Weight must be at least 10 kg."},
      {Globals::us, "5", Finish::returnKey, Then::goodWeight, "Body Weight must be at least 22 lb."},
      {Globals::us, "21", Finish::clickSave, Then::cancel, "Body Weight must be at least 22 lb."},
  };
  cData& live = *Globals::LiveData;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.units == Globals::us ? " lb" : " kg") +
                 (c.finish == Finish::returnKey ? ", Return" : ", Save clicked"));
    Globals::prefs->pUnits = c.units;
    live.bodywt = 70;
    live.pyrAPOffset = 0;
    panel_->prosthesissetup = false;
    QPointer<setupWin> w = openSetup();
    ASSERT_TRUE(w);
    typeInto(w->cAPFld, "1.25");
    ui_.events.clear();
    typeInto(w->ClientWtFld, c.typed);
    if (c.finish == Finish::returnKey) {
      key(Qt::Key_Return);
    } else {
      click(w->acceptbtn);
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(ui_.messages(), std::vector<std::string>{c.message});
    EXPECT_EQ(ui_.count("beep"), 0);
    EXPECT_EQ(QApplication::focusWidget(), w->ClientWtFld);
    EXPECT_EQ(w->ClientWtFld->text().toStdString(), c.typed);
    EXPECT_EQ(w->ClientWtFld->selectedText().toStdString(), c.typed);
    EXPECT_EQ(live.bodywt, 70);
    EXPECT_EQ(live.pyrAPOffset, 0);
    ASSERT_FALSE(panel_->prosthesissetup);

    if (c.then == Then::goodWeight) {
      QTest::keyClicks(QApplication::focusWidget(), "150");  // over the selected text
      key(Qt::Key_Return);
      EXPECT_FALSE(w->isVisible());
      EXPECT_EQ(live.bodywt, c.units == Globals::us ? 150 / 2.2 : 150);
      EXPECT_EQ(live.pyrAPOffset, c.units == Globals::us ? 1.25 * 2.54 : 1.25);
    } else {
      click(w->cancelbtn);
      EXPECT_FALSE(w->isVisible());
      EXPECT_EQ(live.bodywt, 70);
      EXPECT_EQ(live.pyrAPOffset, 0);
    }
    EXPECT_EQ(ui_.messages().size(), 1u);
    delete w.data();
    settle();
  }
}

// The refusal told in the real message box: while it is up the field has
// lost the focus, yet keeps what was typed; Return closes the box and the
// field has the focus back with its text selected, ready to be typed over.
TEST_F(SetupWindowInFrame, TheRefusalsMessageBoxLeavesTheTypedWeightToBeTypedOver) {
  cData& live = *Globals::LiveData;
  QPointer<setupWin> w = openSetup();
  ASSERT_TRUE(w);
  typeInto(w->ClientWtFld, "5");
  std::vector<std::string> boxes;
  std::vector<std::string> shownWhileUp;
  {
    QtUiServices real;
    ScopedUiServices scope(real);
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      QWidget* focus = QApplication::focusWidget();
      if (!box || !box->isVisible() || !focus || !box->isAncestorOf(focus) || boxes.size() > 0) return;
      boxes.push_back(box->text().toStdString());
      shownWhileUp.push_back(w->ClientWtFld->text().toStdString());
      QMetaObject::invokeMethod(focus, [focus] { QTest::keyClick(focus, Qt::Key_Return); }, Qt::QueuedConnection);
    });
    answer.start(20);
    click(w->acceptbtn);
  }
  settle();
  EXPECT_EQ(boxes, std::vector<std::string>{"Body Weight must be at least 10 kg."});
  EXPECT_EQ(shownWhileUp, std::vector<std::string>{"5"});
  ASSERT_TRUE(w->isVisible());
  // The frame is active again once the box has gone.
  ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == w->ClientWtFld; }, 5000));
  EXPECT_EQ(w->ClientWtFld->selectedText().toStdString(), "5");
  EXPECT_EQ(live.bodywt, 70);
  QTest::keyClicks(QApplication::focusWidget(), "82");
  key(Qt::Key_Return);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(live.bodywt, 82);
}

// The units switched in the preferences while the setup window is open:
// the window shows its numbers and labels in the new units at once, typed
// values kept, and Save stores exactly what was typed.
TEST_F(SetupWindowInFrame, AUnitSwitchWhileOpenRedrawsItKeepingWhatWasTyped) {
  Globals::prefs->pUnits = Globals::metric;
  cData& live = *Globals::LiveData;
  QPointer<setupWin> w = openSetup();
  ASSERT_TRUE(w);
  ASSERT_EQ(w->wtunits->text().toStdString(), "kg");
  typeInto(w->ClientWtFld, "80");
  typeInto(w->cHtFld, "42");

  choose("PrefMenu");
  auto* preferences = dynamic_cast<prefWin*>(Globals::myPrefWin);
  ASSERT_NE(preferences, nullptr);
  preferences->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(preferences));
  preferences->unitpop->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), preferences->unitpop);
  const int usRow = preferences->unitpop->findText("US");
  ASSERT_GE(usRow, 0);
  while (preferences->unitpop->currentIndex() != usRow) {
    const int before = preferences->unitpop->currentIndex();
    key(before < usRow ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_NE(preferences->unitpop->currentIndex(), before);
  }
  click(preferences->savebtn);
  ASSERT_EQ(Globals::prefs->pUnits, Globals::us);

  ASSERT_TRUE(w && w->isVisible());
  EXPECT_EQ(w->wtunits->text().toStdString(), "lb");
  EXPECT_EQ(w->ClientWtFld->text().toStdString(), "176");
  for (QLabel* unit : {w->htunits, w->APunits, w->LRUnits}) EXPECT_EQ(unit->text().toStdString(), "in");
  EXPECT_EQ(w->cHtFld->text().toStdString(), "16.5");
  EXPECT_EQ(w->cAPFld->text().toStdString(), "0.0");
  click(w->acceptbtn);
  EXPECT_EQ(live.bodywt, 80);
  EXPECT_EQ(live.sensorHt, 42);
}

}  // namespace
}  // namespace pivora
