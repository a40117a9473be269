/*
 * Lays out the printed trial report on a graphics context and prepares its parts. reportPageFor
 * copies the three stance drawers out of a trial window's graphs, reportDateLine and
 * withLineBreaks prepare the header and notes texts, and imagePivoraReport places everything using
 * only the context's width and height. Each graph reaches the page through picture(). The function
 * picture() returns refers to a drawer inside the ReportPage, so it can be used only while that
 * page exists.
 */
#include "report/reportpage.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "app/localizationstrings.h"
#include "report/opieexport.h"
#include "trial/trialident.h"

namespace pivora::PrintModule {

namespace LS = LocalizationStrings;

namespace {

constexpr Color kBlack{0, 0, 0};

// Cuts toward zero rather than rounding: 0.6 * 999 = 599.4 gives 599, and 1.5 * 333 = 499.5 gives
// 499.
int trunc(double x) { return static_cast<int>(std::trunc(x)); }

// A graph's picture starts white, whether or not the window has the graph.
std::function<void(Graphics&)> picture(const report::GraphDrawer& draw) {
  // The drawer is captured by reference, so the returned function must not outlive it. An empty
  // drawer draws nothing, leaving the off-screen picture as it started.
  return [&draw](Graphics& g) {
    if (draw) draw(g);
  };
}

}  // namespace

// Only the drawers are filled in. The logo, date, notes, units and colour keep their defaults
// until the caller sets them.
ReportPage reportPageFor(const report::TrialGraphDrawers& graphs) {
  ReportPage page;
  page.sagittal = graphs.sagittalStance;
  page.coronal = graphs.coronalStance;
  page.stanceShare = graphs.stanceShare;
  return page;
}

std::string reportDateLine(double trialident) {
  return LS::DateStr() + ":  " + trialident::abbreviatedDate(trialident) + "  " +
         trialident::shortTime(trialident);
}

// A "\r\n" pair gives one break, and a lone '\r' or '\n' gives one each. So "a\r\nb\rc" becomes a,
// separator, b, separator, c. The reserve is only a starting size, because each separator takes
// three bytes.
std::string withLineBreaks(const std::string& text) {
  // The Unicode line separator: a forced break that wrapping keeps.
  static const std::string kLineSeparator = "\xE2\x80\xA8";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += kLineSeparator;
    } else {
      out += text[i];
    }
  }
  return out;
}

void imagePivoraReport(Graphics& g, const ReportPage& page) {
  const int W = g.width();
  const int H = g.height();
  // Ys is the top of the lower band at 60% of the height. Hs is the sagittal frame's height from y
  // 100 down to Ys. Hl is the lower band's height above the 75-unit footer. For H = 1000: Ys =
  // 600, Hs = 500, Hl = 325.
  const int Ys = trunc(0.6 * H);
  const int Hs = Ys - 100;
  const int Hl = H - 75 - Ys;

  int xP = 50;
  // The logo is scaled to 70 units high, keeping its shape: 140 x 35 gives k = 2, so it is drawn
  // 280 x 70 and the texts start at x 330. Zero sizes are skipped because they would divide by
  // zero or draw nothing.
  if (!page.logo.isNull() && page.logo.width > 0 && page.logo.height > 0) {
    const double k = 70.0 / page.logo.height;
    const int logoW = trunc(page.logo.width * k);
    g.drawPicture(page.logo, 32, 28, logoW, trunc(page.logo.height * k));
    xP = logoW + 50;
  }

  g.setPenWidth(1);
  g.setPenHeight(1);
  g.setTextSize(10);
  g.setForeColor(kBlack);
  g.drawText(LS::PatientStr() + ":", xP, 50, 100);
  g.drawText(LS::ProSignStr() + ":", xP, 70, 200);
  g.drawText(reportDateLine(page.trialident), xP, 90, 200);

  g.setForeColor(page.darkBevel);
  // Each underline sits two units below the y its header text was drawn at.
  for (const int y : {52, 72, 92}) g.drawLine(xP, y, W - 40, y);

  const std::string units = OPIE::momentUnits(page.pUnits);
  // Drawn at 1.5 times the frame's size and shrunk into the frame, which is inset from the
  // sagittal box at y 100.
  g.drawOffscreen(trunc(1.5 * (W - 50)), trunc(1.5 * Hs), 16, picture(page.sagittal), 53, 114, W - 92,
                  Ys - 128);
  // Rotated by minus a quarter turn so the caption runs up the left edge, beside the graph.
  g.drawTextShape(LS::sagittalstr() + units, 39, Hs / 2, 10, -std::numbers::pi / 2);

  g.drawOffscreen(trunc(1.5 * (W - 150)), trunc(1.5 * Hl), 16, picture(page.coronal), 39, Ys + 28, W - 178,
                  Hl - 42);
  g.drawTextShape(LS::CoronalStr() + units, 100, Ys + 14, 10, 0);

  g.drawOffscreen(150, trunc(1.5 * Hl), 16, picture(page.stanceShare), W - 111, Ys + 28, 72, Hl - 42);
  g.drawTextShape(LS::timestr() + " (%)", W - 75, Ys + 14, 10, 0);

  g.drawText(LS::SetupStr(), 37, H - 62, 100);
  g.drawText(LS::NotesStr(), W / 2, H - 62, 100);
  // Notes wrap within the right half of the footer, under their heading.
  if (!page.notes.empty()) g.drawText(withLineBreaks(page.notes), W / 2, H - 48, W / 2 - 25);

  g.setForeColor(page.darkBevel);
  g.setPenWidth(1);
  g.setPenHeight(1);
  // The frames come last so that they lie over the edges of the off-screen pictures.
  g.drawRect(25, 25, W - 50, 75);
  g.drawRect(25, 100, W - 50, Hs);
  g.drawRect(25, Ys, W - 150, Hl);
  g.drawRect(W - 125, Ys, 100, Hl);
  g.drawRect(25, H - 76, W - 50, 76);
}

}  // namespace pivora::PrintModule
