#pragma once
// A graphics context that draws nothing and records every call with its
// arguments, so tests can check coordinates, colours and pens exactly.
//
// Measuring on real fonts (measureOnFonts) it also keeps where each text's ink
// lands, as the QPainter adapter would draw it on a device of that resolution:
// the adapter's font rules, wrapped lines, turned text shapes, and the texts
// of drawOffscreen pictures mapped into place.  Needs a QGuiApplication.
#include <QFont>
#include <QRectF>
#include <memory>
#include <string>
#include <vector>

#include "app/graphics.h"

class QImage;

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

  // One line of a drawn text where its ink lands, in this context's units.
  struct DrawnText {
    std::string text;      // the whole text as drawn
    std::string line;      // the line of it this ink belongs to
    std::size_t call = 0;  // which drawing call drew it (lines of one text share it)
    QRectF ink;            // across: the advance; up and down: the glyphs' ink
    QRectF canvas;         // the picture it was drawn in (an offscreen one mapped into place)
    std::string where;     // "" on this context, else the offscreen picture it came from
  };

  RecordingGraphics(int width = 400, int height = 300);
  ~RecordingGraphics() override;
  RecordingGraphics(const RecordingGraphics&) = delete;
  RecordingGraphics& operator=(const RecordingGraphics&) = delete;

  // From now on text is measured with the QPainter adapter's fonts on a device
  // of `dpi` dots per inch (0: a picture's default, the screen's resolution),
  // starting from `font` (a widget's or a fresh painter's font).  textWidth,
  // textHeight and textAscent answer from those metrics, and drawnTexts()
  // holds every text's ink.
  void measureOnFonts(int dpi = 0, const QFont& font = QFont());
  const std::vector<DrawnText>& drawnTexts() const { return texts_; }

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
  double textHeight() const override;
  double textAscent() const override;
  // Without real fonts: the advance and the whole line, ascent above the baseline.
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
  // Records "drawOffscreen" {w, h, depth, x, y, dw, dh}, then the nested
  // drawing's calls (made on a recorder of w x h), then "endOffscreen".
  void drawOffscreen(int w, int h, int depth, const std::function<void(Graphics&)>& draw, double x, double y,
                     double dw, double dh) override;

  // The recorded calls of one operation, in order.
  std::vector<Call> callsOf(const std::string& op) const;

 private:
  void record(std::string op, std::vector<double> args, std::string text = {});
  void keepText(const std::string& text, double x, double y, double wrapWidth);
  void keepShape(const std::string& text, double x, double y, double size, double radians);

  int width_;
  int height_;
  Color color_;
  double penWidth_ = 1;
  double penHeight_ = 1;
  double textSize_ = 0;
  // Measuring on fonts: the device whose resolution the fonts are sized for.
  std::unique_ptr<QImage> device_;
  QFont font_;
  std::vector<DrawnText> texts_;
};

}  // namespace pivora::testsupport
