#pragma once
// The drawing operations the program's graphs, gauges, lights, legends,
// report pages and export pictures use.  A QPainter adapter draws on screen,
// printers and images; a recording fake lets tests check coordinates exactly.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pivora {

struct Color {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Color&, const Color&) = default;
};

// Where a text's glyphs show when it is drawn from its baseline at (0, 0):
// across from 0 to its advance, up (top, negative) and down (bottom) as far as
// its ink reaches.
struct TextInk {
  double left = 0, top = 0, right = 0, bottom = 0;
};

struct Point {
  double x = 0, y = 0;
  friend bool operator==(const Point&, const Point&) = default;
};

// A named picture resource as the drawing code sees it; the window layer maps
// it to a loaded image.  An empty name is "no picture".
struct PictureRef {
  std::string name;
  int width = 0;
  int height = 0;
  // Drawn with its white pixels left out, as pictures over a coloured or
  // patterned background expect.
  bool whiteTransparent = false;
  bool isNull() const { return name.empty(); }
};

class Graphics {
 public:
  virtual ~Graphics() = default;

  virtual int width() const = 0;
  virtual int height() const = 0;

  virtual void setForeColor(Color color) = 0;
  virtual Color foreColor() const = 0;
  // Pen width and height are set apart, as the drawings expect.
  virtual void setPenWidth(double width) = 0;
  virtual void setPenHeight(double height) = 0;

  virtual void setTextFont(const std::string& family) = 0;
  virtual void setTextSize(double points) = 0;
  virtual void setBold(bool bold) = 0;
  virtual double textWidth(const std::string& text) const = 0;
  virtual double textHeight() const = 0;
  virtual double textAscent() const = 0;
  virtual TextInk textInk(const std::string& text) const = 0;

  virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
  virtual void drawRect(double x, double y, double w, double h) = 0;
  virtual void fillRect(double x, double y, double w, double h) = 0;
  virtual void drawRoundRect(double x, double y, double w, double h, double arcW, double arcH) = 0;
  virtual void fillRoundRect(double x, double y, double w, double h, double arcW, double arcH) = 0;
  virtual void drawOval(double x, double y, double w, double h) = 0;
  virtual void fillOval(double x, double y, double w, double h) = 0;
  virtual void drawPolygon(const std::vector<Point>& points) = 0;
  virtual void fillPolygon(const std::vector<Point>& points) = 0;
  // Text from a baseline at (x, y); wrapWidth > 0 wraps at that width.
  virtual void drawText(const std::string& text, double x, double y, double wrapWidth = 0) = 0;
  // Draws a picture scaled into the destination rectangle, rotated by
  // `degrees` about the rectangle's centre.
  virtual void drawPicture(const PictureRef& picture, double x, double y, double w, double h,
                           double degrees = 0) = 0;
  // Text in the default font at `size`, black, centred on x with its baseline
  // on y, turned by `radians` about that point (positive turns clockwise on
  // screen).  Leaves the current colour and font as they were.
  virtual void drawTextShape(const std::string& text, double x, double y, double size, double radians) = 0;
  // Draws `draw` into a white w x h picture of the given colour depth (16 or
  // 32 bits) and puts that picture, smoothly scaled, into the destination
  // rectangle.
  virtual void drawOffscreen(int w, int h, int depth, const std::function<void(Graphics&)>& draw, double x,
                             double y, double dw, double dh) = 0;
};

}  // namespace pivora
