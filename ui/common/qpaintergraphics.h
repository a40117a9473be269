#pragma once
// The drawing interface on a QPainter: widgets paint through it, and so do
// printer pages and export images.  Pictures are resolved by their resource
// accessor name.  The pen is a rectangle of pen width by pen height whose
// top-left corner follows the drawn path, so lines and frames grow right and
// down as the program's drawings expect.
#include <QFont>
#include <QImage>

#include "app/graphics.h"

class QPainter;
class QPaintDevice;

namespace pivora {

class QPainterGraphics final : public Graphics {
 public:
  // Draws with an active painter on a surface of the given size.
  QPainterGraphics(QPainter& painter, int width, int height);

  int width() const override { return width_; }
  int height() const override { return height_; }

  void setForeColor(Color color) override;
  Color foreColor() const override { return color_; }
  void setPenWidth(double width) override { penWidth_ = width; }
  void setPenHeight(double height) override { penHeight_ = height; }

  void setTextFont(const std::string& family) override;
  void setTextSize(double points) override;
  void setBold(bool bold) override;
  double textWidth(const std::string& text) const override;
  double textHeight() const override;
  double textAscent() const override;
  TextInk textInk(const std::string& text) const override;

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
  void drawOffscreen(int w, int h, int depth, const std::function<void(Graphics&)>& draw, double x, double y,
                     double dw, double dh) override;

 private:
  void applyFont();
  void strokeOutline(double x, double y, double w, double h, bool oval, double arcW, double arcH);

  QPainter& painter_;
  int width_;
  int height_;
  Color color_;
  double penWidth_ = 1;
  double penHeight_ = 1;
  QFont font_;
};

}  // namespace pivora
