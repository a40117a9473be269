#pragma once
// Where drawn texts lie, measured by the context they are drawn on, so a
// drawing can keep its texts whole and apart on any context: the lines a wrap
// width makes of a text, the ink of each line, and the shift that moves a
// block of texts clear of those already placed.
#include <string>
#include <vector>

#include "app/graphics.h"

namespace pivora::graphs {

// The room kept between texts placed apart: enough that they still read
// apart when a drawing is printed at about half its size.
inline constexpr double kTextGap = 4;

struct Box {
  double left = 0, top = 0, right = 0, bottom = 0;
  // Closer than `gap` on both axes (a box of no area takes nothing).
  bool near(const Box& other, double gap) const;
};

// The lines `wrapWidth` breaks `text` into, as the QPainter adapter wraps a
// text: at blanks, a word wider than the width alone on its line, and at every
// forced line break (U+2028).  A width of 0 or less keeps one line.
std::vector<std::string> wrapLines(const Graphics& g, const std::string& text, double wrapWidth);

// The ink of each line of `text` drawn from its baseline at (x, y) with
// `wrapWidth`: each line a text height below the one before, across its
// advance, up and down as far as its glyphs reach.
std::vector<Box> textBoxes(const Graphics& g, const std::string& text, double x, double y, double wrapWidth);

// The smallest shift right, 0 or more, that leaves every box of `block` at
// least `gap` from every box of `taken`.
double shiftClear(const std::vector<Box>& taken, const std::vector<Box>& block, double gap);

// Moves every box of `block` right by `dx`.
std::vector<Box> shifted(std::vector<Box> block, double dx);

// Draws through another context and keeps where every text went, so what is
// drawn over a finished drawing (a caption) can be placed clear of its texts.
class TextTakingGraphics final : public Graphics {
 public:
  explicit TextTakingGraphics(Graphics& inner) : g_(inner) {}
  const std::vector<Box>& taken() const { return taken_; }

  int width() const override { return g_.width(); }
  int height() const override { return g_.height(); }
  void setForeColor(Color color) override { g_.setForeColor(color); }
  Color foreColor() const override { return g_.foreColor(); }
  void setPenWidth(double width) override { g_.setPenWidth(width); }
  void setPenHeight(double height) override { g_.setPenHeight(height); }
  void setTextFont(const std::string& family) override { g_.setTextFont(family); }
  void setTextSize(double points) override { g_.setTextSize(points); }
  void setBold(bool bold) override { g_.setBold(bold); }
  double textWidth(const std::string& text) const override { return g_.textWidth(text); }
  double textHeight() const override { return g_.textHeight(); }
  double textAscent() const override { return g_.textAscent(); }
  TextInk textInk(const std::string& text) const override { return g_.textInk(text); }
  void drawLine(double x1, double y1, double x2, double y2) override { g_.drawLine(x1, y1, x2, y2); }
  void drawRect(double x, double y, double w, double h) override { g_.drawRect(x, y, w, h); }
  void fillRect(double x, double y, double w, double h) override { g_.fillRect(x, y, w, h); }
  void drawRoundRect(double x, double y, double w, double h, double arcW, double arcH) override {
    g_.drawRoundRect(x, y, w, h, arcW, arcH);
  }
  void fillRoundRect(double x, double y, double w, double h, double arcW, double arcH) override {
    g_.fillRoundRect(x, y, w, h, arcW, arcH);
  }
  void drawOval(double x, double y, double w, double h) override { g_.drawOval(x, y, w, h); }
  void fillOval(double x, double y, double w, double h) override { g_.fillOval(x, y, w, h); }
  void drawPolygon(const std::vector<Point>& points) override { g_.drawPolygon(points); }
  void fillPolygon(const std::vector<Point>& points) override { g_.fillPolygon(points); }
  void drawText(const std::string& text, double x, double y, double wrapWidth = 0) override;
  void drawPicture(const PictureRef& picture, double x, double y, double w, double h, double degrees = 0) override {
    g_.drawPicture(picture, x, y, w, h, degrees);
  }
  // A shape's text is in a font of its own, which this context cannot measure: not kept.
  void drawTextShape(const std::string& text, double x, double y, double size, double radians) override {
    g_.drawTextShape(text, x, y, size, radians);
  }
  void drawOffscreen(int w, int h, int depth, const std::function<void(Graphics&)>& draw, double x, double y,
                     double dw, double dh) override {
    g_.drawOffscreen(w, h, depth, draw, x, y, dw, dh);
  }

 private:
  Graphics& g_;
  std::vector<Box> taken_;
};

// The baseline y, or as little below it as keeps the ink of a one-line text
// a unit inside the top edge.
double baselineInside(const Graphics& g, const std::string& text, double y);

// Draws `draw` (if any), then `caption` (if any) as a text shape of `size`
// centred on x with its baseline on y, where that keeps it whole on g and
// clear of the texts `draw` made; else as little right of there as needed.
void drawCaptioned(Graphics& g, const std::function<void(Graphics&)>& draw, const std::string& caption, double x,
                   double y, double size);

}  // namespace pivora::graphs
