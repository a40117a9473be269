/*
 * Measures where drawn text lands on a Graphics context and moves blocks of boxes right until they
 * clear what is already placed. wrapLines splits a text into lines the way drawing wraps it,
 * textBoxes turns each line's ink into a Box, and shiftClear uses Box::near to find the offset.
 * TextTakingGraphics records a box for each plain text drawn through it. drawCaptioned then uses
 * those boxes to place a caption shape clear of the drawing's own texts.
 */
#include "graphs/textplacement.h"

#include <algorithm>
#include <cmath>

namespace pivora::graphs {

namespace {

// The forced line break that wrapLines splits paragraphs at before it breaks at blanks.
const std::string kLineSeparator = "\xE2\x80\xA8";

// Every piece between separators is kept, empty ones too: an empty text gives one empty part, and
// "a  b" with two blanks split at a blank gives "a", "", "b".
std::vector<std::string> splitAt(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + separator.size();
  }
}

// True for an empty string too, so a line of only blanks, or of nothing, gets no box.
bool blank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' '; });
}

}  // namespace

bool Box::near(const Box& other, double gap) const {
  // A box with zero or negative width or height is never near anything, on either side of the
  // call.
  if (right <= left || bottom <= top || other.right <= other.left || other.bottom <= other.top) return false;
  // The comparisons are strict: boxes exactly gap apart, e.g. right 10 against a left of 14 with
  // gap 4, are not near.
  return left < other.right + gap && other.left < right + gap && top < other.bottom + gap &&
         other.top < bottom + gap;
}

std::vector<std::string> wrapLines(const Graphics& g, const std::string& text, double wrapWidth) {
  if (!(wrapWidth > 0)) return {text};
  std::vector<std::string> lines;
  for (const std::string& paragraph : splitAt(text, kLineSeparator)) {
    std::string line;
    for (const std::string& word : splitAt(paragraph, " ")) {
      const std::string longer = line.empty() ? word : line + " " + word;
      // A line is only ended when it already holds something, so a word wider than wrapWidth sits
      // alone on its line instead of leaving an empty line before it.
      if (!line.empty() && g.textWidth(longer) > wrapWidth) {
        lines.push_back(line);
        line = word;
      } else {
        line = longer;
      }
    }
    // The last line of each paragraph is kept even when empty, so an empty paragraph still takes a
    // line and pushes later lines down.
    lines.push_back(line);
  }
  return lines;
}

std::vector<Box> textBoxes(const Graphics& g, const std::string& text, double x, double y, double wrapWidth) {
  std::vector<Box> boxes;
  const double step = g.textHeight();
  double baseline = y;
  for (const std::string& line : wrapLines(g, text, wrapWidth)) {
    if (!blank(line)) {
      const TextInk ink = g.textInk(line);
      if (ink.right > ink.left && ink.bottom > ink.top)
        boxes.push_back({x + ink.left, baseline + ink.top, x + ink.right, baseline + ink.bottom});
    }
    // The baseline also moves down for blank or inkless lines, so later boxes stay under the lines
    // actually drawn.
    baseline += step;
  }
  return boxes;
}

double shiftClear(const std::vector<Box>& taken, const std::vector<Box>& block, double gap) {
  double dx = 0;
  // The whole scan restarts after each shift, because moving right past one taken box can bring
  // the block near another one.
  for (bool moved = true; moved;) {
    moved = false;
    for (const Box& b : block) {
      const Box at{b.left + dx, b.top, b.right + dx, b.bottom};
      for (const Box& t : taken) {
        if (!at.near(t, gap)) continue;
        // The hit box's left is moved to gap right of the taken box: a taken right of 50, gap 4
        // and a shifted left of 30 adds 24, putting that left at 54.
        dx += t.right + gap - at.left;
        moved = true;
        break;
      }
      if (moved) break;
    }
  }
  return dx;
}

std::vector<Box> shifted(std::vector<Box> block, double dx) {
  for (Box& b : block) {
    b.left += dx;
    b.right += dx;
  }
  return block;
}

void TextTakingGraphics::drawText(const std::string& text, double x, double y, double wrapWidth) {
  g_.drawText(text, x, y, wrapWidth);
  // The text is still drawn, but a non-finite position records no boxes.
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  for (const Box& b : textBoxes(g_, text, x, y, wrapWidth)) taken_.push_back(b);
}

double baselineInside(const Graphics& g, const std::string& text, double y) {
  const TextInk ink = g.textInk(text);
  // With ink, the baseline drops until the ink top is at 1 or lower: an ink top of -9 gives a
  // baseline of at least 10. A text without ink keeps y.
  return ink.bottom > ink.top ? std::max(y, std::ceil(1 - ink.top)) : y;
}

void drawCaptioned(Graphics& g, const std::function<void(Graphics&)>& draw, const std::string& caption, double x,
                   double y, double size) {
  TextTakingGraphics drawn(g);
  if (draw) draw(drawn);
  if (caption.empty()) return;
  // Measured in the shape's own font: the default one at `size`.
  g.setTextFont("System");
  g.setBold(false);
  g.setTextSize(size);
  const double width = g.textWidth(caption);
  const TextInk ink = g.textInk(caption);
  // The left edge is kept at least 3 from the context's left side; the right side is not checked
  // here.
  const double left = std::max(3.0, x - width / 2);
  const Box box{left, y + ink.top, left + width, y + ink.bottom};
  // Only the drawing's texts are avoided; its lines, shapes and pictures are not in drawn.taken().
  const double dx = shiftClear(drawn.taken(), {box}, kTextGap);
  // drawTextShape takes the centre, so half the width is added back onto the shifted left edge.
  g.drawTextShape(caption, left + dx + width / 2, y, size, 0);
}

}  // namespace pivora::graphs
