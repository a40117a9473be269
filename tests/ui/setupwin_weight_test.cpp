// The body weight typed into the prosthesis setup window, key by key into
// the focused field: a decimal, with a point or a comma, never changes the
// weight's magnitude.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "app/globals.h"
#include "app/prefs.h"
#include "support/globals_scope.h"
#include "support/scripted_ui.h"
#include "trial/cdata.h"
#include "ui/setup/setupwin.h"

namespace pivora {
namespace {

TEST(SetupBodyWeight, ATypedDecimalIsRoundedNeverShifted) {
  enum class Finish { returnKey, clickSave };
  struct Case {
    const char* typed;
    Finish finish;
    const char* shown;  // in the field once it is left
    double stored;      // kg
  };
  const Case cases[] = {
      {"82.5", Finish::returnKey, "83", 83},
      {"82.5", Finish::clickSave, "83", 83},
      {"82,5", Finish::returnKey, "83", 83},  // the numeric keypad's decimal comma
      {"82,5", Finish::clickSave, "83", 83},
      {"70,2", Finish::returnKey, "70", 70},
      {"70.2", Finish::returnKey, "70", 70},
      {"99.9", Finish::clickSave, "100", 100},
      {"999.9", Finish::returnKey, "999", 999},
      {"120", Finish::returnKey, "120", 120},
      {"1234", Finish::returnKey, "123", 123},  // three digits at most, as before
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    testsupport::GlobalsScope globals;
    testsupport::ScriptedUiScope ui;
    cPrefs prefs;
    prefs.pUnits = Globals::metric;
    cData live;
    live.bodywt = 70;
    live.sensorHt = 30;
    Globals::prefs = &prefs;
    Globals::LiveData = &live;
    auto* w = new setupWin;
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    const int width = w->ClientWtFld->width();

    QTest::mouseClick(w->ClientWtFld, Qt::LeftButton, {}, w->ClientWtFld->rect().center());
    ASSERT_EQ(QApplication::focusWidget(), w->ClientWtFld);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
    if (c.finish == Finish::returnKey) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    } else {
      QTest::mouseClick(w->acceptbtn, Qt::LeftButton, {}, w->acceptbtn->rect().center());
    }
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->isVisible());  // saved
    EXPECT_EQ(w->ClientWtFld->text().toStdString(), c.shown);
    EXPECT_EQ(live.bodywt, c.stored);
    EXPECT_EQ(w->ClientWtFld->width(), width);
    delete w;
  }
}

}  // namespace
}  // namespace pivora
