/*
 * Tests the alignment result window and the video window it opens. A default-built alignWin is
 * checked against its fixed layout. Runs of showAlignmentAnalysis on trial fixtures are checked
 * for the three advice rows, icons, status, hidden debug label, beeps and alerts, across
 * transtibial, transfemoral, unknown-level and failing-routine cases. Later tests cover how the
 * window closes and is discarded, where it is placed, and LoadVideo. Each window a test makes
 * through run() is kept in opened_ and deleted at teardown, so a failing assertion leaves no
 * window behind for the next test.
 */
#include "ui/trial/alignwin.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QAudioOutput>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMediaPlayer>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>
#include <functional>

#include "app/globals.h"
#include "core/alignment_testutil.h"
#include "support/recording_alerts.h"
#include "support/screenshots.h"
#include "support/scripted_ui.h"
#include "trial/cdata.h"
#include "ui/common/resources.h"
#include "ui/trial/vidwin.h"

namespace pivora {
namespace {

class AlignWinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The cache is reset on both sides of each folder change, so no test reuses pictures looked up
    // under another test's folder.
    ResourceFiles::resetCache();
    ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
  }
  void TearDown() override {
    // A QPointer reads null once its widget is gone, for example after WA_DeleteOnClose ran or a
    // parent deleted it, and deleting null does nothing.
    for (const QPointer<QWidget>& w : opened_) delete w.data();
    ResourceFiles::setFolder({});
    ResourceFiles::resetCache();
  }
  // Every window goes into opened_ before the test can fail, so TearDown removes it whatever
  // happens afterwards.
  alignWin* run(const cData& trial, QWidget* parent = nullptr) {
    alignWin* win = showAlignmentAnalysis(trial, parent);
    opened_.push_back(win);
    return win;
  }
  // The name is attached to the layout check so a failure says which screenshot had the problem.
  static void screenshot(QWidget* w, const char* name) {
    EXPECT_TRUE(testsupport::saveScreenshot(w, name));
    EXPECT_EQ(testsupport::layoutProblems(w), "") << name;
  }
  static std::string text(QLabel* label) { return label->text().toStdString(); }

  testsupport::ScriptedUiScope ui_;
  testsupport::RecordingAlertScope alerts_;
  std::vector<QPointer<QWidget>> opened_;
};

// A window built directly, without a run, must be hidden and fixed-size (minimum equals maximum),
// and have no maximize button. It must also be application modal and delete itself on close.
TEST_F(AlignWinTest, BuiltHiddenEmptyAndAsDesigned) {
  alignWin win;
  EXPECT_FALSE(win.isVisible());
  EXPECT_EQ(win.windowTitle(), "Alignment Analysis");
  EXPECT_EQ(win.size(), QSize(550, 345));
  EXPECT_EQ(win.minimumSize(), win.maximumSize());
  EXPECT_TRUE(win.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_TRUE(win.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(win.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(win.windowModality(), Qt::ApplicationModal);
  EXPECT_TRUE(win.testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(win.palette().color(QPalette::Window), QColor(Qt::white));

  struct Control {
    QWidget* widget;
    QRect rect;
  };
  // resultfld2 sits on top at y 37, resultfld1 in the middle at y 125 and resultfld3 at the bottom
  // at y 212, each with its icon at x 9 on the left.
  for (const Control& c : {Control{win.resultfld1(), {68, 125, 474, 81}}, Control{win.statusfld(), {20, 0, 478, 35}},
                           Control{win.resultfld2(), {68, 37, 474, 82}}, Control{win.result1icon(), {9, 131, 50, 49}},
                           Control{win.result2icon(), {9, 47, 50, 52}}, Control{win.debug(), {6, 318, 100, 20}},
                           Control{win.resultfld3(), {68, 212, 474, 87}}, Control{win.result3icon(), {9, 218, 50, 49}},
                           Control{win.okbtn(), {410, 305, 120, 20}}}) {
    // The widget's object name is added to the failure output, so a wrong rectangle says which
    // control it is.
    SCOPED_TRACE(c.widget->objectName().toStdString());
    EXPECT_EQ(c.widget->geometry(), c.rect);
  }
  EXPECT_EQ(text(win.statusfld()), "Gait Analysis");
  EXPECT_TRUE(win.statusfld()->font().bold());
  EXPECT_EQ(win.statusfld()->font().pixelSize(), 20);
  // Until a transtibial run writes a number into it, the debug label holds "*" and stays hidden.
  EXPECT_EQ(text(win.debug()), "*");
  EXPECT_TRUE(win.debug()->isHidden());
  for (QLabel* label : {win.resultfld1(), win.resultfld2(), win.resultfld3()}) EXPECT_EQ(text(label), "");
  for (BackdropCanvas* icon : {win.result1icon(), win.result2icon(), win.result3icon()}) {
    EXPECT_EQ(icon->backdrop(), "");
    EXPECT_EQ(icon->focusPolicy(), Qt::NoFocus);
  }
  EXPECT_EQ(win.okbtn()->text(), "Done");
  EXPECT_TRUE(win.okbtn()->isDefault());
}

TEST_F(AlignWinTest, TranstibialRunFillsRowsIconsStatusAndDebug) {
  auto trial = testsupport::fixtureB();
  alignWin* win = run(*trial);
  ASSERT_TRUE(win->isVisible());
  EXPECT_TRUE(win->isModal());
  // A successful run beeps once and raises no alert.
  EXPECT_EQ(ui_.count("beep"), 1);
  EXPECT_TRUE(alerts_.shown.empty());
  EXPECT_EQ(text(win->statusfld()), "Gait analysis complete.");
  // The run writes one decimal into the debug label but leaves the label hidden.
  EXPECT_EQ(text(win->debug()), "36.0");
  EXPECT_TRUE(win->debug()->isHidden());
  // The first recommendation (AP) stands in the middle row, the second (ML) on top.
  EXPECT_EQ(text(win->resultfld1()),
            "Anterior Posterior: Foot is too Anterior.\nLoosen Anterior Pivora screw 1/4  turns . Then tighten "
            "Posterior screw .\nOR translate the foot Posterior 4mm .");
  EXPECT_EQ(text(win->resultfld2()),
            "Medial Lateral: Foot is too Medial.\nLoosen Medial Pivora screw 3/4  turns . Then tighten Lateral "
            "screw . \nOR translate the foot Lateral 5mm . \n");
  EXPECT_EQ(text(win->resultfld3()),
            "Plantar-Dorsiflexion: The measurements indicate that the prosthesis may be adequately aligned.\n");
  // Every line break in the advice must be '\n'; no '\r' may reach any of the three labels.
  for (QLabel* label : {win->resultfld1(), win->resultfld2(), win->resultfld3()})
    EXPECT_FALSE(label->text().contains('\r'));
  EXPECT_EQ(win->result1icon()->backdrop(), "tools48");
  EXPECT_EQ(win->result2icon()->backdrop(), "tools48");
  EXPECT_EQ(win->result3icon()->backdrop(), "ok48");
  // The ok48 picture must load from the resources folder, otherwise the screenshot would not show
  // what the backdrop name says.
  ASSERT_NE(ok48(), nullptr);
  screenshot(win, "alignwin_transtibial.png");
}

// Steps 2 to 4 get a first curve that is -1 before sample 112 and 1 from there on, and a second
// curve that is all zeros. The debug label must then read "37.5", with one decimal.
TEST_F(AlignWinTest, DebugKeepsOneDecimal) {
  auto trial = testsupport::handTrial(Globals::transtibial, Globals::right, 40);
  for (std::int64_t k = 2; k <= 4; ++k)
    testsupport::setStep(*trial, k, 299, 70, [](std::int64_t i) { return i < 112 ? -1.0 : 1.0; },
                         [](std::int64_t) { return 0.0; });
  EXPECT_EQ(text(run(*trial)->debug()), "37.5");
}

// A transfemoral run writes its own status and leaves the debug label at "*". Rows that need a
// change get tools48 and the adequately aligned medial-lateral row gets ok48.
TEST_F(AlignWinTest, TransfemoralRunSetsItsStatusAndLeavesDebug) {
  auto trial = testsupport::fixtureTF();
  alignWin* win = run(*trial);
  EXPECT_EQ(text(win->statusfld()), "Transfemoral Gait Analysis");
  EXPECT_EQ(text(win->debug()), "*");
  EXPECT_TRUE(text(win->resultfld1()).starts_with(
      "Anterior Posterior: The socket is causing excessive proximal anterior brim pressure.Knee"));
  EXPECT_EQ(text(win->resultfld2()),
            "Medial Lateral: The measurements indicate that the prosthesis may be adequately aligned.");
  EXPECT_TRUE(text(win->resultfld3()).starts_with("Knee: \"The knee has a flexion moment in early stance."));
  EXPECT_EQ(win->result1icon()->backdrop(), "tools48");
  EXPECT_EQ(win->result2icon()->backdrop(), "ok48");
  EXPECT_EQ(win->result3icon()->backdrop(), "tools48");
  EXPECT_EQ(ui_.count("beep"), 1);
  screenshot(win, "alignwin_transfemoral.png");
}

// With amplevel 7, which no branch handles, the window still opens and beeps once. The labels and
// icons stay blank and the status keeps its default.
TEST_F(AlignWinTest, AnUnknownLevelShowsNoAdvice) {
  auto trial = testsupport::fixtureA();
  trial->amplevel = 7;
  alignWin* win = run(*trial);
  ASSERT_TRUE(win->isVisible());
  EXPECT_EQ(text(win->statusfld()), "Gait Analysis");
  EXPECT_EQ(text(win->debug()), "*");
  for (QLabel* label : {win->resultfld1(), win->resultfld2(), win->resultfld3()}) EXPECT_EQ(text(label), "");
  for (BackdropCanvas* icon : {win->result1icon(), win->result2icon(), win->result3icon()})
    EXPECT_EQ(icon->backdrop(), "");
  EXPECT_EQ(ui_.count("beep"), 1);
  EXPECT_TRUE(alerts_.shown.empty());
  screenshot(win, "alignwin_unknown_level.png");
}

// A stance count of 301 or -3 at step 3 must stop the feature routine with the out-of-bounds
// alert. All three icons then show tools48 even though the labels stay empty.
TEST_F(AlignWinTest, AFailingFeatureRoutineEndsTheRunWithItsAlert) {
  struct Case {
    std::int64_t level;
    std::int64_t count;
  };
  for (const Case& c : {Case{Globals::transtibial, 301}, Case{Globals::transtibial, -3},
                        Case{Globals::transfemoral, 301}}) {
    SCOPED_TRACE(testing::Message() << c.level << " " << c.count);
    // Alerts and UI events are cleared on each pass, so the counts below belong to the current
    // case only; earlier windows stay open until teardown.
    alerts_.shown.clear();
    ui_.events.clear();
    auto trial = c.level == Globals::transtibial ? testsupport::fixtureA() : testsupport::fixtureTF();
    trial->STANCEindex[3] = c.count;
    trial->dataIndex[3][0] = c.count;
    alignWin* win = run(*trial);
    ASSERT_EQ(alerts_.messages(), std::vector<std::string>{"Object out of bounds in alignment calculation."});
    EXPECT_EQ(alerts_.shown[0].picture, "baby");
    EXPECT_EQ(text(win->statusfld()), "Gait Analysis");
    EXPECT_EQ(text(win->debug()), "*");
    for (QLabel* label : {win->resultfld1(), win->resultfld2(), win->resultfld3()}) EXPECT_EQ(text(label), "");
    for (BackdropCanvas* icon : {win->result1icon(), win->result2icon(), win->result3icon()})
      EXPECT_EQ(icon->backdrop(), "tools48");
    // The alert's own beep, then the window's.
    EXPECT_EQ(ui_.count("beep"), 2);
    // The failed run still leaves its window on screen.
    EXPECT_TRUE(win->isVisible());
  }
}

// Done, Return and Enter on it, Escape and the close box all close the
// window and discard it; keys go to whatever has the focus, as a user's do.
TEST_F(AlignWinTest, DoneReturnEscapeAndTheCloseBoxCloseAndDiscardTheWindow) {
  // Keys are sent to whichever widget has the focus, so each case first waits until the focus is
  // inside the new window.
  auto trial = testsupport::fixtureB();
  auto type = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
  };
  struct Case {
    const char* what;
    std::function<void(alignWin&)> act;
  };
  const Case cases[] = {
      {"Done clicked", [](alignWin& w) { QTest::mouseClick(w.okbtn(), Qt::LeftButton); }},
      {"Return", [&](alignWin&) { type(Qt::Key_Return); }},
      {"Enter", [&](alignWin&) { type(Qt::Key_Enter, Qt::KeypadModifier); }},
      {"Escape", [&](alignWin&) { type(Qt::Key_Escape); }},
      {"close box", [](alignWin& w) { w.windowHandle()->close(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The QPointer turns null once the window has been deleted, which is what proves it was
    // discarded and not just hidden.
    QPointer<alignWin> w = run(*trial);
    ASSERT_FALSE(w.isNull());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget()); }));
    c.act(*w);
    QApplication::processEvents();
    // processEvents does not run deferred deletions, so the delete that WA_DeleteOnClose posted is
    // delivered explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
  }
}

// Two runs on one trial must give two separate windows with equal texts, each beeping once.
TEST_F(AlignWinTest, EveryRunMakesANewWindowWithTheSameContents) {
  auto trial = testsupport::fixtureA();
  alignWin* a = run(*trial);
  alignWin* b = run(*trial);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->resultfld2()->text(), b->resultfld2()->text());
  EXPECT_EQ(a->debug()->text(), b->debug()->text());
  EXPECT_EQ(ui_.count("beep"), 2);
}

// The window becomes a child of the given front window and must be centred on that window's
// screen. Its QPointer in opened_ becomes null when front deletes it at the end of the test.
TEST_F(AlignWinTest, CentredOnTheFrontWindowsScreenAndOwnedByIt) {
  QWidget front;
  front.resize(300, 200);
  front.show();
  auto trial = testsupport::fixtureA();
  alignWin* win = run(*trial, &front);
  EXPECT_EQ(win->parentWidget(), &front);
  // Within the few pixels of a window frame.
  const QPoint offset = win->geometry().center() - front.screen()->availableGeometry().center();
  EXPECT_LE(offset.manhattanLength(), 8);
  win->close();
}

TEST_F(AlignWinTest, LoadVideoOpensTheSilentLoopingGaitVideos) {
  // Qt's GStreamer backend dereferences a null element when GStreamer's base
  // plugins are not installed (as on the build machines); the FFmpeg backend
  // needs nothing beyond Qt.
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
  auto trial = testsupport::fixtureA();
  alignWin* win = run(*trial);
  // The video window is added to opened_ so that teardown deletes it, because closing the result
  // window does not remove it.
  QPointer<VidWin> video = win->LoadVideo();
  opened_.push_back(video.data());
  ASSERT_FALSE(video.isNull());
  EXPECT_TRUE(video->isVisible());
  EXPECT_EQ(video->windowTitle(), "Video");
  EXPECT_EQ(video->size(), QSize(230, 409));
  EXPECT_EQ(video->minimumSize(), video->maximumSize());
  EXPECT_EQ(video->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_FALSE(video->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
  EXPECT_EQ(video->APgaitplayer()->geometry(), QRect(0, 25, 230, 170));
  EXPECT_EQ(video->MLgaitplayer()->geometry(), QRect(0, 239, 230, 170));
  EXPECT_EQ(video->StaticText1()->geometry(), QRect(20, 0, 190, 20));
  EXPECT_EQ(video->StaticText2()->geometry(), QRect(20, 215, 190, 20));
  EXPECT_EQ(video->StaticText1()->text(), "Anterior Posterior");
  EXPECT_EQ(video->StaticText2()->text(), "Medial Lateral");
  // Both players are expected to point at a file named just ".mov" in the application's folder.
  const QString unnamed = QDir(QCoreApplication::applicationDirPath()).filePath(".mov");
  for (GaitPlayer* p : {video->APgaitplayer(), video->MLgaitplayer()}) {
    // Both players are muted and loop forever.
    EXPECT_EQ(p->audio()->volume(), 0.0f);
    EXPECT_EQ(p->player()->loops(), QMediaPlayer::Infinite);
    EXPECT_EQ(p->player()->source().toLocalFile(), unnamed);
  }
  screenshot(video, "vidwin.png");
  // The video window stays when the result window closes.
  win->close();
  QApplication::processEvents();
  EXPECT_FALSE(video.isNull());
}

}  // namespace
}  // namespace pivora
