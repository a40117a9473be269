// The shared window helpers: anchored placement, the QPainter drawing adapter
// and the catch boundary around event handlers.
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <gtest/gtest.h>
#include <stdexcept>

#include "ui/common/anchoredlayout.h"
#include "ui/common/catchboundary.h"
#include "support/temp_folder.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/common/qtuiservices.h"
#include "ui/common/resources.h"

namespace pivora {
namespace {

// Each case places a 50x40 control at (20,30) in a 300x200 container, grows the container by 100 x
// 60, then shrinks it back. A locked right edge keeps its gap of 300-70=230, so at width 400 the
// left edge becomes 400-230-50=120. Locking both sides of an axis stretches the control instead:
// the width becomes 50+100=150 and the height 40+60=100.
TEST(AnchoredLayout, ControlsFollowTheEdgesTheyAreLockedTo) {
  struct Case {
    // Bitmask of Lock flags; 0 means the control is locked to no edge.
    int locks;
    QRect expected;  // after growing the container by 100 x 60
  };
  const Case cases[] = {
      {LockLeft | LockTop, QRect(20, 30, 50, 40)},
      {LockRight | LockTop, QRect(120, 30, 50, 40)},
      {LockLeft | LockRight | LockTop, QRect(20, 30, 150, 40)},
      {LockLeft | LockBottom, QRect(20, 90, 50, 40)},
      {LockLeft | LockTop | LockBottom, QRect(20, 30, 50, 100)},
      {LockRight | LockBottom, QRect(120, 90, 50, 40)},
      {LockLeft | LockTop | LockRight | LockBottom, QRect(20, 30, 150, 100)},
      {0, QRect(20, 30, 50, 40)},  // no locks: stays where it was
  };
  for (const Case& c : cases) {
    QWidget window;
    window.resize(300, 200);
    AnchoredLayout layout(&window, QSize(300, 200));
    // add reparents the control into the window and returns it at its design rectangle, as the
    // next two checks show.
    auto* child = layout.add(new QWidget, 20, 30, 50, 40, c.locks);
    EXPECT_EQ(child->parentWidget(), &window);
    EXPECT_EQ(child->geometry(), QRect(20, 30, 50, 40)) << c.locks;
    window.resize(400, 260);
    QCoreApplication::sendPostedEvents();
    layout.relayout();  // offscreen windows not shown get no resize event
    EXPECT_EQ(child->geometry(), c.expected) << c.locks;
    // Shrinking back must restore the design rectangle exactly, so a grow followed by a shrink
    // leaves no drift.
    window.resize(300, 200);
    layout.relayout();
    EXPECT_EQ(child->geometry(), QRect(20, 30, 50, 40)) << c.locks;
  }
}

// Unlike the table above, the window is shown here, so the resize reaches the layout as an event
// and no explicit relayout is called. With right and bottom locked, x moves from 200 to
// 200+200=400 and y from 160 to 160+100=260.
TEST(AnchoredLayout, ShownWindowRelaysOutOnResize) {
  QWidget window;
  window.resize(300, 200);
  AnchoredLayout layout(&window, QSize(300, 200));
  auto* button = layout.add(new QWidget, 200, 160, 80, 20, LockRight | LockBottom);
  window.show();
  window.resize(500, 300);
  QCoreApplication::processEvents();
  EXPECT_EQ(button->geometry(), QRect(400, 260, 80, 20));
  // The later resize must not touch the freed control; the test passes if the following
  // processEvents returns.
  delete button;  // a deleted control drops out of the layout
  window.resize(320, 220);
  QCoreApplication::processEvents();
}

// Paints on a white image and returns it.
template <class F>
QImage paint(int w, int h, F&& body) {
  // Format_RGB32 has no alpha channel, so pixel() reads opaque values that compare exactly with
  // qRgb.
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QPainterGraphics g(painter, w, h);
  body(g);
  // Ends painting so every stroke is in the image before it is returned.
  painter.end();
  return image;
}

// Only exact black counts; antialiased grey pixels do not.
bool isBlack(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }

// The pen is 2 wide and 3 high and hangs down and right from each point. The horizontal line at
// y=10 covers rows 10 to 12, and the vertical line at x=5 covers columns 5 and 6.
TEST(QPainterGraphics, PenIsARectangleHangingRightAndDown) {
  const QImage img = paint(40, 40, [](Graphics& g) {
    g.setForeColor({0, 0, 0});
    g.setPenWidth(2);
    g.setPenHeight(3);
    g.drawLine(5, 10, 30, 10);  // horizontal: 3 pixels thick
    g.drawLine(5, 20, 5, 35);   // vertical: 2 pixels thick
  });
  // Rows 9 to 14 are probed at x=15, and only rows 10, 11 and 12 may be black, so the pen is not
  // centred on the line.
  for (int y = 9; y <= 14; ++y) EXPECT_EQ(isBlack(img, 15, y), y >= 10 && y <= 12) << y;
  for (int x = 3; x <= 8; ++x) EXPECT_EQ(isBlack(img, x, 28), x >= 5 && x <= 6) << x;
  EXPECT_TRUE(isBlack(img, 31, 12));  // the pen's far corner at the end point
}

// A 20x10 frame at (10,10) with a 2x1 pen covers columns 10-11 and 28-29 and rows 10 and 19.
// Nothing is drawn at x=30 or y=20, so the frame stays inside the rectangle.
TEST(QPainterGraphics, FramesLieInsideTheRectangle) {
  const QImage img = paint(40, 40, [](Graphics& g) {
    g.setForeColor({0, 0, 0});
    g.setPenWidth(2);
    g.setPenHeight(1);
    g.drawRect(10, 10, 20, 10);
  });
  EXPECT_TRUE(isBlack(img, 10, 15));
  EXPECT_TRUE(isBlack(img, 11, 15));
  EXPECT_FALSE(isBlack(img, 12, 15));
  EXPECT_TRUE(isBlack(img, 29, 15));
  EXPECT_FALSE(isBlack(img, 30, 15));
  EXPECT_TRUE(isBlack(img, 20, 10));
  EXPECT_FALSE(isBlack(img, 20, 11));
  EXPECT_TRUE(isBlack(img, 20, 19));
  EXPECT_FALSE(isBlack(img, 20, 20));
}

TEST(QPainterGraphics, FillsTextAndPictures) {
  // The cache is reset at both ends of the test, so no cached picture carries into or out of it.
  ResourceFiles::resetCache();
  ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
  double ascent = 0;
  const QImage img = paint(120, 80, [&](Graphics& g) {
    g.setForeColor({255, 0, 0});
    g.fillRect(2, 2, 10, 10);
    g.setForeColor({0, 0, 0});
    g.setTextSize(12);
    ascent = g.textAscent();
    EXPECT_GT(g.textWidth("MMMM"), g.textWidth("M"));
    g.drawText("HHH", 20, 40);
    g.drawPicture(PictureRef{"ok48", 48, 48}, 70, 10, 48, 48);
    // A picture that cannot be found must draw nothing and raise nothing.
    g.drawPicture(PictureRef{"nosuchpicture", 10, 10}, 0, 60, 10, 10);  // nothing, no failure
  });
  EXPECT_EQ(img.pixel(5, 5), qRgb(255, 0, 0));
  // The 10x10 fill from (2,2) ends at pixel 11, so (12,12) stays white.
  EXPECT_EQ(img.pixel(12, 12), qRgb(255, 255, 255));
  // Text stands on its baseline: ink above y = 40, none below the descent.
  bool inkAbove = false, inkBelow = false;
  for (int x = 20; x < 60; ++x) {
    for (int y = static_cast<int>(40 - ascent); y < 40; ++y) inkAbove |= img.pixel(x, y) != qRgb(255, 255, 255);
    // Rows 40 and 41 are not probed, so ink just at the baseline does not fail the below-baseline
    // check.
    for (int y = 42; y < 60; ++y) inkBelow |= img.pixel(x, y) != qRgb(255, 255, 255);
  }
  EXPECT_TRUE(inkAbove);
  EXPECT_FALSE(inkBelow);
  EXPECT_EQ(img.pixel(94, 34) != qRgb(255, 255, 255), true);  // the picture's green badge
  EXPECT_EQ(img.pixel(70, 10), qRgb(255, 255, 255));          // its white corner is clear
  ResourceFiles::setFolder({});
  ResourceFiles::resetCache();
}

// Runs onEvent for QEvent::User inside Qt's event dispatch, so a test can throw from within an
// event handler.
class Thrower : public QObject {
 public:
  std::function<void()> onEvent;
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User && onEvent) onEvent();
    return QObject::event(e);
  }
};

// Installs a reporter that records each (type, text) pair, and removes it on destruction so later
// tests get no reporter.
struct ReporterCapture {
  std::vector<std::pair<int, std::string>> reports;
  ReporterCapture() {
    setFailureReporter([this](int type, const std::string& text) { reports.emplace_back(type, text); });
  }
  ~ReporterCapture() { setFailureReporter({}); }
};

// Out-of-range maps to the bounds text, and bad_cast and invalid_argument map to the type text.
// Anything else, including a thrown int, falls back to the generic text.
TEST(CatchBoundary, FailureTextsFollowTheConvention) {
  auto text = [](auto failure) { return caughtFailureText(std::make_exception_ptr(failure)); };
  EXPECT_EQ(text(std::out_of_range("i")), "Object out of bounds.");
  EXPECT_EQ(text(std::bad_cast()), "Data type mismatch.");
  EXPECT_EQ(text(std::invalid_argument("x")), "Data type mismatch.");
  EXPECT_EQ(text(std::runtime_error("x")), "Error: Object not defined.");
  EXPECT_EQ(text(42), "Error: Object not defined.");
}

// Three routes are checked: a sent event, a zero-delay timer and a direct guarded call. Each is
// reported once with type 2, in the order it ran.
TEST(CatchBoundary, EventHandlersTimersAndCommandsKeepTheProgramRunning) {
  ReporterCapture capture;
  Thrower thrower;
  thrower.onEvent = [] { throw std::out_of_range("index"); };
  QEvent event(QEvent::User);
  QCoreApplication::sendEvent(&thrower, &event);  // returns: the boundary caught it

  bool timerRan = false;
  QTimer::singleShot(0, [&] {
    timerRan = true;
    throw std::runtime_error("timer");
  });
  // Runs the zero-delay timer; its throw must end at the boundary, not in the event loop.
  QCoreApplication::processEvents();
  EXPECT_TRUE(timerRan);

  guarded([] { throw std::bad_cast(); });

  ASSERT_EQ(capture.reports.size(), 3u);
  EXPECT_EQ(capture.reports[0], (std::pair<int, std::string>{2, "Object out of bounds."}));
  EXPECT_EQ(capture.reports[1], (std::pair<int, std::string>{2, "Error: Object not defined."}));
  EXPECT_EQ(capture.reports[2], (std::pair<int, std::string>{2, "Data type mismatch."}));
}

// guardedSlot wraps a lambda that takes no arguments, so it connects to clicked(bool). Both clicks
// run it, and each failure is reported.
TEST(CatchBoundary, TheSlotFormReportsEveryFailureAndDropsTheSignalsArguments) {
  ReporterCapture capture;
  QCheckBox box;
  int runs = 0;
  QObject::connect(&box, &QCheckBox::clicked, &box, guardedSlot([&] {
    ++runs;
    if (runs == 1) throw 42;  // not a standard exception: still ends at the boundary
    throw std::out_of_range("index");
  }));
  box.click();
  box.click();
  EXPECT_EQ(runs, 2);
  ASSERT_EQ(capture.reports.size(), 2u);
  EXPECT_EQ(capture.reports[0], (std::pair<int, std::string>{2, "Error: Object not defined."}));
  EXPECT_EQ(capture.reports[1], (std::pair<int, std::string>{2, "Object out of bounds."}));
}

// The reporter throws itself and also makes a nested guarded call that throws. A count of 1 per
// failure shows that neither failure re-enters the reporter.
TEST(CatchBoundary, AFailingReportEndsThere) {
  int calls = 0;
  setFailureReporter([&](int, const std::string&) {
    ++calls;
    guarded([] { throw std::runtime_error("inside the report"); });
    throw std::runtime_error("report itself");
  });
  guarded([] { throw std::runtime_error("first"); });
  EXPECT_EQ(calls, 1);
  guarded([] { throw std::runtime_error("second"); });  // the boundary still works afterwards
  EXPECT_EQ(calls, 2);
  setFailureReporter({});
}

TEST(QtUiServicesTitles, MessageBoxesCarryTheProgramsName) {
  // Sets interactive mode so the boxes really show modally and block until closed.
  testsupport::ScopedEnv interactive("PIVORA_NONINTERACTIVE", "0");
  QtUiServices services;
  std::vector<QString> titles;
  // Each box is answered as soon as it shows.
  QTimer answer;
  // Every 20 ms, finds the active modal QMessageBox, records its title and closes it. Without
  // this, the blocking calls below never return.
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      titles.push_back(box->windowTitle());
      box->done(0);
    }
  });
  answer.start(20);
  services.messageBox("Preferences updated.");
  services.askButtons("Save changes?", {"Save", "Don't Save"});
  answer.stop();
  EXPECT_EQ(titles, (std::vector<QString>{"Pivora", "Pivora"}));
}

}  // namespace
}  // namespace pivora
