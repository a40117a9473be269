// The layout check itself: each kind of fault is reported with the widget's
// name, a clean window gives nothing, and an allowance needs its reason.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <functional>
#include <memory>
#include <stdexcept>

#include "support/layoutcheck.h"
#include "support/recording_graphics.h"
#include "support/screenshots.h"
#include "support/temp_folder.h"

namespace pivora::testsupport {
namespace {

// Returns true when a single finding contains both a and b, so a test can require that the widget
// and the thing covering it appear in the same report. b defaults to an empty string, which
// std::string::find matches in every string, so a call with one needle tests a alone.
bool anyContains(const std::vector<std::string>& findings, const std::string& a, const std::string& b = {}) {
  for (const auto& f : findings) {
    if (f.find(a) != std::string::npos && f.find(b) != std::string::npos) return true;
  }
  return false;
}

// Each test gets a fresh 300x200 top-level window named "win" that owns every widget placed in it.
// The unique_ptr deletes the window after the test, and Qt deletes its children with it.
class LayoutCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->setObjectName("win");
    window->resize(300, 200);
  }
  // Puts the window 40 px right of and 60 px below the top-left corner of the screen's available
  // area, so its frame lies fully on screen and no off-screen finding appears in tests about other
  // faults. processEvents lets the show and the move settle before checkLayout measures anything.
  void show() {
    const QRect avail = window->screen()->availableGeometry();
    window->move(avail.left() + 40, avail.top() + 60);
    window->show();
    QApplication::processEvents();
  }
  // Reparents w into the test window, so the window owns it, and gives it the object name that
  // findings quote as 'name'. The rectangle is in the window's coordinates. The pointer comes back
  // with its own type so the caller can go on to set up tabs, items or alignment.
  template <class W>
  W* place(W* w, const char* name, QRect r) {
    w->setParent(window.get());
    w->setObjectName(name);
    w->setGeometry(r);
    return w;
  }
  std::unique_ptr<QWidget> window;
};

// Every control is given room for its text and no two overlap, so any finding here is a false
// report by the check.
TEST_F(LayoutCheck, CleanWindowReportsNothing) {
  place(new QLabel("Body Weight"), "caption", QRect(10, 10, 200, 30));
  place(new QPushButton("Save"), "save", QRect(10, 50, 120, 32));
  place(new QCheckBox("Include"), "include", QRect(10, 90, 150, 24));
  place(new QLineEdit("72.5"), "weight", QRect(10, 120, 120, 28));
  auto* tabs = place(new QTabBar, "tabs", QRect(150, 120, 140, 30));
  tabs->addTab("One");
  tabs->addTab("Two");
  show();
  const auto findings = checkLayout(window.get());
  // On failure the streamed joinFindings output shows what was reported.
  EXPECT_TRUE(findings.empty()) << joinFindings(findings);
}

TEST_F(LayoutCheck, ClippedTextIsReported) {
  struct Case {
    const char* what;
    std::function<QWidget*(QWidget*)> make;
    const char* name;
  };
  // Metrics of the application font, the font the widgets draw with, let the first rectangle be
  // sized against the real text width.
  const QFontMetrics fm(QApplication::font());
  const std::vector<Case> cases = {
      {"label too narrow", [](QWidget*) { return new QLabel("110%"); }, "narrow"},
      {"label cut below the baseline", [](QWidget*) { return new QLabel("Pyramid Progression"); }, "short"},
      {"button too narrow", [](QWidget*) { return new QPushButton("Edit Port Name"); }, "pushy"},
      {"check box too narrow", [](QWidget*) { return new QCheckBox("Show Green Band"); }, "boxy"},
      {"field too narrow", [](QWidget*) { return new QLineEdit("11.8"); }, "field"},
      {"tool button too narrow",
       [](QWidget*) {
         auto* b = new QToolButton;
         b->setText("Previous");
         return b;
       },
       "tooly"},
  };
  // The rectangles pair with the cases by index, so both lists must keep the same order and
  // length. For example, if "110%" advances 30 px, the first label is 24 px wide, 6 px short of
  // its text.
  const std::vector<QRect> rects = {
      QRect(10, 10, fm.horizontalAdvance("110%") - 6, 30),
      // The baseline with a pixel below it: the ink of "y" and "g" is cut.
      QRect(10, 50, 250, fm.ascent() + 1),
      QRect(10, 80, 40, 30),
      QRect(10, 120, 50, 24),
      QRect(10, 150, 34, 24),
      QRect(100, 150, 30, 24),
  };
  // Labels are aligned to the top left, so the baseline sits one ascent below the top. In the
  // second rectangle (ascent + 1 tall), this leaves the descenders below the cut.
  for (size_t i = 0; i < cases.size(); ++i) {
    QWidget* w = place(cases[i].make(window.get()), cases[i].name, rects[i]);
    if (auto* label = qobject_cast<QLabel*>(w)) label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  }
  show();
  const auto findings = checkLayout(window.get());
  // Each case must yield its own clipped-text finding that names the widget in quotes. One finding
  // that happens to mention another widget does not count.
  for (const auto& c : cases) {
    EXPECT_TRUE(anyContains(findings, "clipped text", std::string("'") + c.name + "'")) << c.what << "\n"
                                                                                          << joinFindings(findings);
  }
}

// Both boxes carry the same title. Only the 60 px box is too narrow for it, so only that box may
// be reported.
TEST_F(LayoutCheck, GroupBoxTitleWiderThanTheBoxIsReported) {
  place(new QGroupBox("Required Information"), "wide", QRect(10, 10, 250, 80));
  place(new QGroupBox("Required Information"), "narrow", QRect(10, 100, 60, 80));
  show();
  const auto findings = checkLayout(window.get());
  EXPECT_TRUE(anyContains(findings, "clipped text: QGroupBox 'narrow'")) << joinFindings(findings);
  EXPECT_FALSE(anyContains(findings, "'wide'")) << joinFindings(findings);
}

// The label itself is 250 px wide, wide enough for its text. The cut comes from its 60x40 parent,
// so this checks that the parent's bounds are taken into account.
TEST_F(LayoutCheck, TextCutByItsParentIsReported) {
  auto* box = place(new QWidget, "box", QRect(10, 10, 60, 40));
  auto* label = new QLabel("Angle To Line of Progression", box);
  label->setObjectName("inner");
  label->setGeometry(0, 0, 250, 20);
  show();
  EXPECT_TRUE(anyContains(checkLayout(window.get()), "clipped text", "'inner'"));
}

// Each control is covered by a later sibling, which Qt paints above it. Only part of each tab bar
// and list is covered, so the check must name the exact tab or row.
TEST_F(LayoutCheck, CoveredButtonTabAndRowAreReported) {
  place(new QPushButton("Setup"), "setupBtn", QRect(10, 10, 100, 30));
  auto* tabs = place(new QTabBar, "pages", QRect(10, 60, 200, 30));
  tabs->addTab("Setup");
  tabs->addTab("Standing");
  auto* list = place(new QListWidget, "steps", QRect(10, 100, 150, 90));
  list->addItems({"Step 1", "Step 2"});
  // Later siblings stack above: a picture over the button, one over the first
  // tab, one over the list's first row.
  place(new QLabel, "pictureA", QRect(30, 5, 60, 40));
  place(new QLabel, "pictureB", QRect(10, 55, 50, 40));
  // row0 is in the list viewport's coordinates. 100 is the list's top in the window, and the
  // picture is 4 px taller than the row so it still spans row 0 where the viewport sits inside the
  // list's frame.
  const QRect row0 = list->visualItemRect(list->item(0));
  place(new QLabel, "pictureC", QRect(10, 100 + row0.top(), 150, row0.height() + 4));
  show();
  const auto findings = checkLayout(window.get());
  EXPECT_TRUE(anyContains(findings, "covered control: QPushButton 'setupBtn'", "'pictureA'")) << joinFindings(findings);
  // pictureB spans x 10–60 from y 55, which covers the start of tab 0 but not tab 1.
  EXPECT_TRUE(anyContains(findings, "'pages' tab 0 \"Setup\"", "'pictureB'")) << joinFindings(findings);
  EXPECT_FALSE(anyContains(findings, "'pages' tab 1")) << joinFindings(findings);
  EXPECT_TRUE(anyContains(findings, "'steps' row 0", "'pictureC'")) << joinFindings(findings);
  EXPECT_FALSE(anyContains(findings, "'steps' row 1")) << joinFindings(findings);
}

// The field at x 90 sits on the caption's text. "Swing" starts 20 px into "Stance". The
// right-aligned "cm" ends at x 50, where the left-aligned "Floor" begins. "Apart" at x 200 is well
// clear of "Floor".
TEST_F(LayoutCheck, LabelUnderAFieldAndOverlappingTextsAreReported) {
  place(new QLabel("Angle To Line of Progression"), "angleCaption", QRect(10, 10, 220, 20));
  place(new QLineEdit, "angleField", QRect(90, 8, 60, 24));
  place(new QLabel("Stance"), "stance", QRect(10, 60, 80, 20));
  place(new QLabel("Swing"), "swing", QRect(30, 60, 80, 20));
  // A unit right against the caption after it: "cmFloor".
  auto* unit = place(new QLabel("cm"), "unit", QRect(10, 100, 40, 20));
  unit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  place(new QLabel("Floor"), "floor", QRect(50, 100, 80, 20));
  place(new QLabel("Apart"), "apart", QRect(200, 100, 80, 20));
  show();
  const auto findings = checkLayout(window.get());
  EXPECT_TRUE(anyContains(findings, "covered text: QLabel 'angleCaption'", "'angleField'")) << joinFindings(findings);
  EXPECT_TRUE(anyContains(findings, "texts overlap", "'swing'")) << joinFindings(findings);
  EXPECT_TRUE(anyContains(findings, "texts touch: QLabel 'unit'", "'floor'")) << joinFindings(findings);
  EXPECT_FALSE(anyContains(findings, "'apart'")) << joinFindings(findings);
}

// A painting widget without a meta-object of its own still hides a field's
// first digit; a plain container over the same field does not.
class PictureWithoutMetaObject : public QWidget {
 protected:
  // Fills its whole rectangle white on every paint, so whatever lies under it is hidden on screen.
  void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::white); }
};

// The diagram spans x 20–110 and overlaps the first 10 px of the height field, which starts at x
// 100. The container over the offset field paints nothing of its own, so it must not be reported.
TEST_F(LayoutCheck, FieldTextUnderACanvasIsReported) {
  auto* height = place(new QLineEdit("11.8"), "height", QRect(100, 10, 60, 24));
  place(new PictureWithoutMetaObject, "diagram", QRect(20, 0, 90, 100));
  place(new QLineEdit("0.0"), "offset", QRect(100, 120, 60, 24));
  place(new QWidget, "container", QRect(20, 110, 90, 60));
  // Left alignment puts the field's first digit inside the covered 10 px strip.
  height->setAlignment(Qt::AlignLeft);
  show();
  const auto findings = checkLayout(window.get());
  EXPECT_TRUE(anyContains(findings, "covered text: QLineEdit 'height'", "'diagram'")) << joinFindings(findings);
  EXPECT_FALSE(anyContains(findings, "'offset'")) << joinFindings(findings);
}

// A window that the window manager places is not reported. One moved 40 px above the available
// area is, and so is one whose inside starts at the very top, because its title bar then lies
// above the area.
TEST_F(LayoutCheck, WindowAboveTheScreenIsReported) {
  place(new QLabel("Batch"), "caption", QRect(10, 10, 100, 30));
  // Never placed by the program: the window manager places it.
  window->show();
  QApplication::processEvents();
  // checkLayout is called a second time inside the message only to print what it found.
  EXPECT_FALSE(anyContains(checkLayout(window.get()), "off-screen")) << joinFindings(checkLayout(window.get()));
  const QRect avail = window->screen()->availableGeometry();
  window->move(avail.left() + 20, avail.top() - 40);
  window->show();
  QApplication::processEvents();
  const auto findings = checkLayout(window.get());
  EXPECT_TRUE(anyContains(findings, "off-screen: QWidget 'win'")) << joinFindings(findings);
  // Inside placed at the top of the area: a window manager puts the title bar above it.
  window->setGeometry(QRect(avail.left() + 20, avail.top(), 300, 200));
  QApplication::processEvents();
  EXPECT_TRUE(anyContains(checkLayout(window.get()), "off-screen"));
}

// An allowance pairs a pattern with a reason. Here "'overA'" excuses setupBtn's covered-control
// finding because that finding names overA. opieBtn, covered by overB, is still reported. An
// allowance with an empty reason is rejected with std::invalid_argument rather than ignored.
TEST_F(LayoutCheck, AllowanceExcusesOnlyItsWidgetAndNeedsAReason) {
  place(new QPushButton("Setup"), "setupBtn", QRect(10, 10, 100, 30));
  place(new QPushButton("OPIE"), "opieBtn", QRect(10, 60, 100, 30));
  place(new QLabel, "overA", QRect(10, 10, 100, 30));
  place(new QLabel, "overB", QRect(10, 60, 100, 30));
  show();
  const auto findings = checkLayout(window.get(), {{"'overA'", "a test of the allowance"}});
  EXPECT_FALSE(anyContains(findings, "'setupBtn'")) << joinFindings(findings);
  EXPECT_TRUE(anyContains(findings, "'opieBtn'")) << joinFindings(findings);
  EXPECT_THROW(checkLayout(window.get(), {{"'overA'", ""}}), std::invalid_argument);
}

}  // namespace
}  // namespace pivora::testsupport

namespace pivora::testsupport {
namespace {

// Screenshots land in the build folder, or where PIVORA_SCREENSHOTS says (the
// gallery refresh), never in the checkout's screenshots/ by default.
// Drawn texts, measured on this system's fonts where the QPainter adapter
// puts them: each drawing gives the one finding it should, a clean one none.
TEST(DrawnTextCheck, EachFaultIsReportedAndACleanDrawingGivesNothing) {
  // A case with a null finding must produce no finding at all. Any other case must produce exactly
  // one, which contains the given text.
  const struct {
    const char* what;
    std::function<void(Graphics&)> draw;
    const char* finding;  // nullptr: clean
  } cases[] = {
      {"apart", [](Graphics& g) { g.setTextSize(12); g.drawText("Toe Off", 5, 20); g.drawText("Midstance", 5, 50); },
       nullptr},
      {"one over the other",
       [](Graphics& g) { g.setTextSize(12); g.drawText("Toe Off", 5, 20); g.drawText("Average", 30, 24); },
       "texts overlap: drawing 200x100 \"Toe Off\" and \"Average\""},
      // The second line of a wrapped text runs into the label below it.
      {"wrapped",
       [](Graphics& g) { g.setTextSize(12); g.drawText("Initial Contact", 5, 20, 60); g.drawText("75", 5, 40); },
       "texts overlap: drawing 200x100 \"Contact\" (of \"Initial Contact\") and \"75\""},
      {"on one line", [](Graphics& g) { g.setTextSize(12); g.drawText("Pro", 5, 20); g.drawText("Opp", 5 + g.textWidth("Pro"), 20); },
       "texts touch: drawing 200x100 \"Pro\" and \"Opp\""},
      {"off the top", [](Graphics& g) { g.setTextSize(12); g.drawText("0 Sec", 14, 6); },
       "text off its canvas: drawing 200x100 \"0 Sec\""},
      // A caption turned a quarter reads up the left edge and runs off its bottom.
      {"turned", [](Graphics& g) { g.drawTextShape("Sagittal Moment (Nm)", 10, 80, 10, -1.5707963267948966); },
       "text off its canvas: drawing 200x100 \"Sagittal Moment (Nm)\""},
      // A picture drawn twice its size into place: its text lands past the right edge.
      {"picture",
       [](Graphics& g) {
         // A 100x50 picture is drawn into the full 200x100 canvas, doubling it. "Swing" at x 60 in
         // the picture lands at x 120, and its doubled width carries it past x 200.
         g.drawOffscreen(100, 50, 32, [](Graphics& p) { p.setTextSize(12); p.drawText("Swing", 60, 20); }, 0, 0, 200,
                         100);
       },
       "text off its canvas: drawing 200x100 \"Swing\" in the 100x50 picture"},
  };
  // Each case draws on a fresh 200x100 recorder, so findings from one case never carry into the
  // next. SCOPED_TRACE names the case in any failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingGraphics g(200, 100);
    // Text widths come from the system's real fonts, as the drawings would on screen.
    g.measureOnFonts();
    c.draw(g);
    const auto findings = checkDrawnTexts("drawing 200x100", g);
    if (c.finding == nullptr) {
      EXPECT_TRUE(findings.empty()) << joinFindings(findings);
    } else {
      // ASSERT stops the case here, so findings[0] is never read from an empty or larger list.
      ASSERT_EQ(findings.size(), 1u) << joinFindings(findings);
      EXPECT_NE(findings[0].find(c.finding), std::string::npos) << findings[0];
    }
  }
  // An allowance lets a named text through.
  RecordingGraphics g(200, 100);
  g.measureOnFonts();
  g.drawText("0 Sec", 14, 6);
  // The same off-the-top drawing as the "off the top" case, now excused by an allowance that names
  // its quoted text with a reason.
  EXPECT_TRUE(checkDrawnTexts("drawing", g, {{"\"0 Sec\"", "drawn on purpose"}}).empty());
}

// With the variable emptied, screenshots go to the build tree's screenshots folder, never the
// source tree's. With it set, the named subfolder is created under the given path and
// saveScreenshot writes there.
TEST(ScreenshotFolder, BuildFolderUnlessNamed) {
  TempFolder named;
  {
    // This ScopedEnv holds only inside the braces, so the second one below starts from a restored
    // environment.
    ScopedEnv unset("PIVORA_SCREENSHOTS", "");
    EXPECT_EQ(screenshotFolder(), QStringLiteral(PIVORA_BINARY_DIR "/screenshots"));
    EXPECT_NE(screenshotFolder(), QStringLiteral(PIVORA_SOURCE_DIR "/screenshots"));
  }
  ScopedEnv set("PIVORA_SCREENSHOTS", named.path());
  EXPECT_EQ(screenshotFolder("sub"), QString::fromStdString(named.path()) + "/sub");
  // Asking for the folder creates it on disk, not just its path.
  EXPECT_TRUE(QFileInfo(screenshotFolder("sub")).isDir());
  QLabel label("Saved");
  label.resize(80, 20);
  EXPECT_TRUE(saveScreenshot(&label, "label.png"));
  EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(named.file("label.png"))));
}

}  // namespace
}  // namespace pivora::testsupport
