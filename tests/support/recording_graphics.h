#pragma once
// A graphics context that draws nothing and records every call with its
// arguments, so tests can check coordinates, colours and pens exactly.
#include <string>
#include <vector>

#include "app/graphics.h"

namespace pivora::testsupport {

class RecordingGraphics : public Graphics {
 public:
  struct Call {
    std::string op;            // the member's name: "drawLine", "setForeColor", ...
    std::vector<double> args;  // numeric arguments in order (a colour as r, g, b)
    std::string text;          // text, font or picture name
    std::vector<Point> points; // polygon points
    bool whiteTransparent = false;  // drawPicture: the picture's white left out
    friend bool operator==(const Call&, const Call&) = default;
  };

  RecordingGraphics(int width = 400, int height = 300) : width_(width), height_(height) {}

  std::vector<Call> calls;
  // Width of one character for textWidth; text height and ascent.
  double charWidth = 6;
  double lineHeight = 12;
  double ascent = 9;

  int width() const override { return width_; }
  int height() const override { return height_; }

  void setForeColor(Color color) override;
  Color foreColor() const override { return color_; }
  void setPenWidth(double width) override;
  void setPenHeight(double height) override;
  double penWidth() const { return penWidth_; }
  double penHeight() const { return penHeight_; }

  void setTextFont(const std::string& family) override;
  void setTextSize(double points) override;
  void setBold(bool bold) override;
  double textSize() const { return textSize_; }
  double textWidth(const std::string& text) const override;
  double textHeight() const override { return lineHeight; }
  double textAscent() const override { return ascent; }

  void drawLine(double x1, double y1, double x2, double y2) override;
  void drawRect(double x, double y, double w, double h) override;
  void fillRect(double x, double y, double w, double h) override;
  void drawRoundRect(double x, double y, double w, double h, double arcW, double arcH) override;
  void fillRoundRect(double x, double y, double w, double h, double arcW, double arcH) override;
  void drawOval(double x, double y, double w, double h) override;
  void fillOval(double x, double y, double w, double h) override;
  void drawPolygon(const std::vector<Point>& points) override;
  void fillPolygon(const std::vector<Point>& points) override;
  void drawText(const std::string& text, double x, double y, double wrapWidth = 0) override;
  void drawPicture(const PictureRef& picture, double x, double y, double w, double h,
                   double degrees = 0) override;
  void drawTextShape(const std::string& text, double x, double y, double size, double radians) override;
  // Records "drawOffscreen" {w, h, depth, x, y, dw, dh}, then the nested
  // drawing's calls (made on a recorder of w x h), then "endOffscreen".
  void drawOffscreen(int w, int h, int depth, const std::function<void(Graphics&)>& draw, double x, double y,
                     double dw, double dh) override;

  // The recorded calls of one operation, in order.
  std::vector<Call> callsOf(const std::string& op) const;

 private:
  void record(std::string op, std::vector<double> args, std::string text = {});

  int width_;
  int height_;
  Color color_;
  double penWidth_ = 1;
  double penHeight_ = 1;
  double textSize_ = 0;
};

}  // namespace pivora::testsupport
