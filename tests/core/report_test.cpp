// The printed report's page on a recording context: every picture, caption,
// text and frame at its place for the sheet sizes the program meets.
#include <gtest/gtest.h>

#include <numbers>
#include <string>
#include <vector>

#include "report/reportpage.h"
#include "support/recording_graphics.h"
#include "trial/trialident.h"

namespace pivora {
namespace {

using testsupport::RecordingGraphics;
using Call = RecordingGraphics::Call;

// The bevel colour given to the page; the layout expects it set twice, once before the header
// rules and once before the frames.
constexpr Color kDark{160, 160, 164};

// A drawer that leaves its name and the size of the context it was given.
report::GraphDrawer stub(const std::string& name) {
  // The text shows which context size the page gave each graph, so each off-screen size is checked
  // both in the opening call and inside it.
  return [name](Graphics& g) {
    g.drawText(name + " " + std::to_string(g.width()) + "x" + std::to_string(g.height()), 0, 0);
  };
}

// Every test starts from this page and changes only what it studies; its date must match the one
// the layout test passes to reportDateLine.
PrintModule::ReportPage stubPage() {
  PrintModule::ReportPage page;
  page.logo = PictureRef{"PivoraLogo_MEDIUM", 300, 90};
  page.trialident = trialident::fromLocal({2024, 3, 5, 14, 30, 0});
  page.notes = "Heel wedge added";
  page.pUnits = 0;
  page.darkBevel = kDark;
  page.sagittal = stub("sagittal");
  page.coronal = stub("coronal");
  page.stanceShare = stub("stance");
  return page;
}

// Builds the Call the recorder is expected to log, so expected lists compare whole calls:
// operation, numbers and text.
Call call(std::string op, std::vector<double> args, std::string text = {}) {
  Call c;
  c.op = std::move(op);
  c.args = std::move(args);
  c.text = std::move(text);
  return c;
}

// Colours are logged as three doubles, red, green and blue.
Call color(Color c) { return call("setForeColor", {double(c.r), double(c.g), double(c.b)}); }

TEST(Report, PageLayoutForEachSheet) {
  struct Sheet {
    int W, H;
    int Ys, Hs, Hl;              // frame rows
    int sagW, sagH, corW, lowH;  // off-screen picture sizes
  };
  // The table's rows fit Ys = 0.6·H truncated (792 gives 475.2, so 475; 756 gives 453.6, so 453),
  // Hs = Ys − 100 and Hl = H − Ys − 75.
  const Sheet sheets[] = {
      {612, 792, 475, 375, 242, 843, 562, 693, 363},  // Letter
      {595, 842, 505, 405, 262, 817, 607, 667, 393},  // A4
      {612, 756, 453, 353, 228, 843, 529, 693, 342},  // Ys truncated, not rounded
  };
  const std::string date = PrintModule::reportDateLine(trialident::fromLocal({2024, 3, 5, 14, 30, 0}));
  for (const Sheet& s : sheets) {
    RecordingGraphics g(s.W, s.H);
    PrintModule::imagePivoraReport(g, stubPage());
    // Doubles, so expressions such as W - 40 compare directly with the recorder's double
    // arguments.
    const double W = s.W, H = s.H, Ys = s.Ys, Hs = s.Hs, Hl = s.Hl;
    // The whole page in order: logo, header texts and rules, three graphs each followed by its
    // caption, footer texts, then the frames last; s.Hs / 2 and s.W / 2 are integer halves and
    // truncate.
    const std::vector<Call> expected = {
        call("drawPicture", {32, 28, 233, 70, 0}, "PivoraLogo_MEDIUM"),
        call("setPenWidth", {1}),
        call("setPenHeight", {1}),
        call("setTextSize", {10}),
        color({0, 0, 0}),
        call("drawText", {283, 50, 100}, "Patient:"),
        call("drawText", {283, 70, 200}, "Prosthetist Signature:"),
        call("drawText", {283, 90, 200}, date),
        color(kDark),
        call("drawLine", {283, 52, W - 40, 52}),
        call("drawLine", {283, 72, W - 40, 72}),
        call("drawLine", {283, 92, W - 40, 92}),
        call("drawOffscreen", {double(s.sagW), double(s.sagH), 16, 53, 114, W - 92, Ys - 128}),
        call("drawText", {0, 0, 0}, "sagittal " + std::to_string(s.sagW) + "x" + std::to_string(s.sagH)),
        call("endOffscreen", {}),
        call("drawTextShape", {39, double(s.Hs / 2), 10, -std::numbers::pi / 2}, "Sagittal Moment (ft.lb.)"),
        call("drawOffscreen", {double(s.corW), double(s.lowH), 16, 39, Ys + 28, W - 178, Hl - 42}),
        call("drawText", {0, 0, 0}, "coronal " + std::to_string(s.corW) + "x" + std::to_string(s.lowH)),
        call("endOffscreen", {}),
        call("drawTextShape", {100, Ys + 14, 10, 0}, "Coronal Moment (ft.lb.)"),
        call("drawOffscreen", {150, double(s.lowH), 16, W - 111, Ys + 28, 72, Hl - 42}),
        call("drawText", {0, 0, 0}, "stance 150x" + std::to_string(s.lowH)),
        call("endOffscreen", {}),
        call("drawTextShape", {W - 75, Ys + 14, 10, 0}, "Time (%)"),
        call("drawText", {37, H - 62, 100}, "Setup"),
        call("drawText", {double(s.W / 2), H - 62, 100}, "Notes"),
        call("drawText", {double(s.W / 2), H - 48, double(s.W / 2 - 25)}, "Heel wedge added"),
        color(kDark),
        call("setPenWidth", {1}),
        call("setPenHeight", {1}),
        call("drawRect", {25, 25, W - 50, 75}),
        call("drawRect", {25, 100, W - 50, Hs}),
        call("drawRect", {25, Ys, W - 150, Hl}),
        call("drawRect", {W - 125, Ys, 100, Hl}),
        call("drawRect", {25, H - 76, W - 50, 76}),
    };
    // Counts first, so a missing or extra call fails before the pairwise loop could index past the
    // shorter list.
    ASSERT_EQ(g.calls.size(), expected.size()) << s.W << "x" << s.H;
    for (std::size_t i = 0; i < expected.size(); ++i)
      EXPECT_EQ(g.calls[i], expected[i]) << s.W << "x" << s.H << " #" << i;
  }
}

// Letter figures written out: 612 − 150 = 462, 612 − 125 = 487, 792 − 76 = 716, 612 − 92 = 520,
// 475 + 28 = 503, 242 − 42 = 200, 612 − 111 = 501, 375 / 2 = 187, 612 − 75 = 537 and 612 − 40 =
// 572.
TEST(Report, WorkedLetterExampleFigures) {
  RecordingGraphics g(612, 792);
  PrintModule::imagePivoraReport(g, stubPage());
  const auto rects = g.callsOf("drawRect");
  ASSERT_EQ(rects.size(), 5u);
  EXPECT_EQ(rects[2].args, (std::vector<double>{25, 475, 462, 242}));
  EXPECT_EQ(rects[3].args, (std::vector<double>{487, 475, 100, 242}));
  EXPECT_EQ(rects[4].args, (std::vector<double>{25, 716, 562, 76}));
  const auto pictures = g.callsOf("drawOffscreen");
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures[0].args, (std::vector<double>{843, 562, 16, 53, 114, 520, 347}));
  EXPECT_EQ(pictures[1].args, (std::vector<double>{693, 363, 16, 39, 503, 434, 200}));
  EXPECT_EQ(pictures[2].args, (std::vector<double>{150, 363, 16, 501, 503, 72, 200}));
  const auto captions = g.callsOf("drawTextShape");
  ASSERT_EQ(captions.size(), 3u);
  EXPECT_EQ(captions[0].args[1], 187);
  EXPECT_EQ(captions[2].args[0], 537);
  EXPECT_EQ(g.callsOf("drawLine")[0].args[2], 572);
}

// Without a logo the header texts and rules move left from 283 to 50; pUnits 1 turns both moment
// captions to Nm.
TEST(Report, MissingLogoMetricUnitsEmptyNotesAndMissingGraphs) {
  PrintModule::ReportPage page = stubPage();
  page.logo = PictureRef{};
  page.pUnits = 1;
  page.notes.clear();
  page.coronal = nullptr;
  RecordingGraphics g(612, 792);
  PrintModule::imagePivoraReport(g, page);
  EXPECT_TRUE(g.callsOf("drawPicture").empty());
  const auto texts = g.callsOf("drawText");
  EXPECT_EQ(texts[0].args[0], 50);  // the header starts where the logo would have pushed it
  EXPECT_EQ(g.callsOf("drawLine")[0].args[0], 50);
  const auto captions = g.callsOf("drawTextShape");
  EXPECT_EQ(captions[0].text, "Sagittal Moment (Nm)");
  EXPECT_EQ(captions[1].text, "Coronal Moment (Nm)");
  EXPECT_EQ(captions[2].text, "Time (%)");
  std::vector<std::string> footer;
  // Footer texts sit at H − 62 and H − 48, 730 and 744 on Letter, so a y above 700 picks them out;
  // empty notes leave only the two labels.
  for (const Call& c : texts)
    if (c.args[1] > 700) footer.push_back(c.text);
  EXPECT_EQ(footer, (std::vector<std::string>{"Setup", "Notes"}));
  // A window without the graph still gets its white picture.
  EXPECT_EQ(g.callsOf("drawOffscreen").size(), 3u);
}

TEST(Report, DateLineAndLineBreaksInNotes) {
  const double t = trialident::fromLocal({2024, 3, 5, 14, 30, 0});
  EXPECT_EQ(PrintModule::reportDateLine(t),
            "Date:  " + trialident::abbreviatedDate(t) + "  " + trialident::shortTime(t));
  // Each of \r\n, \r and \n becomes one three-byte separator, so the empty line between d and e
  // yields two in a row.
  EXPECT_EQ(PrintModule::withLineBreaks("a\r\nb\rc\nd\n\ne"),
            "a\xE2\x80\xA8"
            "b\xE2\x80\xA8"
            "c\xE2\x80\xA8"
            "d\xE2\x80\xA8\xE2\x80\xA8"
            "e");
  PrintModule::ReportPage page = stubPage();
  page.notes = "one\r\ntwo";
  RecordingGraphics g(612, 792);
  PrintModule::imagePivoraReport(g, page);
  // The notes are the last text drawn on the page, so back() holds them after conversion.
  EXPECT_EQ(g.callsOf("drawText").back().text, "one\xE2\x80\xA8two");
}

}  // namespace
}  // namespace pivora
