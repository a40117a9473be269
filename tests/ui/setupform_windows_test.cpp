// The prosthesis Setup window and a trial window's Setup page are one form:
// a number typed with either decimal mark is read the same in both, text the
// trial cannot take is refused where the user typed it, and a field the user
// did not edit keeps its stored bytes (files read back).
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <QPointer>
#include <functional>
#include "ui/setup/setupwin.h"
#include "ui/trialwin_frame_fixture.h"

namespace pivora {
namespace {

using trialwintest::TrialWindowInFrame;
using namespace trialwintest::saveanswers;

constexpr char kSep = '\x1f';

class OneSetupForm : public TrialWindowInFrame {
 protected:
  void TearDown() override {
    for (cWin* w : openTrialWindows()) w->closeWithoutAsking();
    delete setup_;
    QCoreApplication::processEvents();
  }
  // The prosthesis Setup window over the live data, shown in the frame as
  // the control panel shows it.
  setupWin* setupWindow() {
    live_ = std::make_unique<cData>();
    trialwintest::walkingTrial(*live_);
    Globals::LiveData = live_.get();
    prepareLive(*live_);
    setup_ = dynamic_cast<setupWin*>(makeSetupWindow(pivora_.mdiArea()));
    setup_->setProperty("wasstreaming", false);
    setup_->show();
    pivora_.mdiArea()->setActiveSubWindow(setup_);
    QCoreApplication::processEvents();
    return setup_;
  }
  static void click(QWidget* w) {
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    QCoreApplication::processEvents();
  }
  // A radio button or check box clicked on its mark.
  static void clickMark(QAbstractButton* b) {
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, b->height() / 2));
    QCoreApplication::processEvents();
  }
  std::string pressSaveOnPage(cWin* w, const std::string& name) {
    const std::string path = folder_.file(name);
    ui_.saveAnswers = {path};
    click(w->PushButton1());
    return path;
  }

  std::function<void(cData&)> prepareLive = [](cData&) {};
  QPointer<setupWin> setup_;
};

// The height typed into each window by keys, the field then left with Tab,
// then Save clicked: the same text gives the same height in both; a text
// the trial cannot take shows again what it holds, with a beep, at once.
TEST_F(OneSetupForm, BothWindowsReadATypedHeightAlike) {
  struct Case {
    const char* typed;
    double stored;  // centimetres
    bool refused;
  };
  const Case cases[] = {
      {"42,5", 42.5, false}, {"42.5", 42.5, false}, {"abc", 30, true}, {"0", 30, true}, {"-4", 30, true},
  };
  for (const bool trialPage : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(trialPage ? "trial page " : "Setup window ") + c.typed);
      ui_.events.clear();
      QLineEdit* height = nullptr;
      cWin* w = nullptr;
      if (trialPage) {
        w = opened(trialFile("walk.PVB"));
        ASSERT_NE(w, nullptr);
        clickTab(w, 0);
        height = w->cHtFld();
      } else {
        height = setupWindow()->cHtFld;
      }
      const QString filled = height->text();
      typeInto(height, c.typed);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCoreApplication::processEvents();
      EXPECT_NE(QApplication::focusWidget(), height);
      EXPECT_EQ(height->text(), c.refused ? filled : QString(c.typed));
      EXPECT_EQ(ui_.count("beep"), c.refused ? 1 : 0);
      if (trialPage) {
        cData back;
        ASSERT_TRUE(back.readBinary(pressSaveOnPage(w, "saved.PVB")));
        EXPECT_DOUBLE_EQ(back.sensorHt, c.stored);
        w->closeWithoutAsking();
      } else {
        click(setup_->acceptbtn);
        EXPECT_FALSE(setup_->isVisible());
        EXPECT_DOUBLE_EQ(live_->sensorHt, c.stored);
        delete setup_;
      }
      QCoreApplication::processEvents();
    }
  }
}

// A height typed and, with the field still in focus, saved with Ctrl+S: the
// save takes what the field can give, and a refused text is not left on
// screen while the file keeps the old height.
TEST_F(OneSetupForm, CtrlSInAFieldTheTrialCannotTakeShowsWhatIsSaved) {
  cWin* w = opened(trialFile("walk.PVB"));
  ASSERT_NE(w, nullptr);
  clickTab(w, 0);
  typeInto(w->cHtFld(), "0");
  const std::string path = folder_.file("saved.PVB");
  ui_.saveAnswers = {path};
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  cData back;
  ASSERT_TRUE(back.readBinary(path));
  EXPECT_EQ(back.sensorHt, 30);
  EXPECT_EQ(w->cHtFld()->text().toStdString(), "30");
  EXPECT_EQ(ui_.count("beep"), 1);
}

// A trial whose identifier and foot note hold Latin-1 bytes: the pyramid
// turned and a foot box ticked on the Setup page, then Ctrl+S: the file keeps
// both texts' bytes.  Turned up and down again, nothing changed: closing
// writes nothing.
TEST_F(OneSetupForm, TextsTheUserDidNotEditKeepTheirBytesInTheTrialWindow) {
  auto d = std::make_unique<cData>();
  trialwintest::walkingTrial(*d);
  d->id = "Ren\xE9";
  d->FLAGstring = "i";
  d->FOOTstring = std::string("1") + kSep + "0" + kSep + "tal\xF3n";
  d->KNEEstring = std::string("0") + kSep + "0" + kSep;
  d->SUSPENSIONstring = std::string("0") + kSep + kSep + "0";
  const std::string original = folder_.file("latin.PVB");
  ASSERT_TRUE(d->SaveBinary5(original));
  const std::string before = testsupport::readFile(original);

  cWin* w = opened(original);
  ASSERT_NE(w, nullptr);
  clickTab(w, 0);
  clickMark(w->cDirBtnUp());
  ASSERT_TRUE(w->cDirBtnUp()->isChecked());
  clickMark(w->boxVerticalShock());
  ASSERT_TRUE(w->boxVerticalShock()->isChecked());
  const std::string copy = folder_.file("copy.PVB");
  ui_.saveAnswers = {copy};
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  QCoreApplication::processEvents();
  cData back;
  ASSERT_TRUE(back.readBinary(copy));
  EXPECT_EQ(back.id, "Ren\xE9");
  EXPECT_EQ(back.Porientation, Globals::up);
  EXPECT_EQ(back.FOOTstring, std::string("1") + kSep + "1" + kSep + "tal\xF3n");
  w->closeWithoutAsking();
  QCoreApplication::processEvents();

  w = opened(original);
  ASSERT_NE(w, nullptr);
  clickTab(w, 0);
  clickMark(w->cDirBtnUp());
  clickMark(w->cDirBtnDn());
  ui_.events.clear();
  ui_.buttonAnswers = {kSave};
  ui_.saveAnswers = {original};
  choose("fileclose");
  EXPECT_TRUE(ui_.texts("ask").empty());
  EXPECT_TRUE(testsupport::readFile(original) == before) << "the file was written again";
}

// The prosthesis Setup window over live data whose identifier is Latin-1:
// the pyramid turned and Save clicked leave the identifier's bytes.
TEST_F(OneSetupForm, TheSetupWindowKeepsAnIdentifierItDidNotEdit) {
  prepareLive = [](cData& live) { live.id = "Ren\xE9"; };
  setupWin* s = setupWindow();
  clickMark(s->cDirBtnUp);
  ASSERT_TRUE(s->cDirBtnUp->isChecked());
  EXPECT_EQ(live_->id, "Ren\xE9");
  click(s->acceptbtn);
  EXPECT_EQ(live_->id, "Ren\xE9");
  EXPECT_EQ(live_->Porientation, Globals::up);
  // Typed, it is the typed text.
  pivora_.mdiArea()->setActiveSubWindow(s);
  s->show();
  typeInto(s->idfld, "K-7");
  EXPECT_EQ(live_->id, "K-7");
}

}  // namespace
}  // namespace pivora
