/*
 * Records every drawing call as a Call (op, numbers, text, points) and, once measureOnFonts has
 * run, also keeps where each drawn text's ink lands, using Qt font metrics on a small picture of
 * the chosen dpi. Without that call, text measures come from the fixed charWidth, lineHeight and
 * ascent, and no text positions are kept. The font setters change font_ only when a device exists,
 * so measureOnFonts has to come before the drawer sets its font. drawOffscreen copies a nested
 * recorder's calls into this one and maps its kept texts through the picture's placement, so the
 * kept texts are all in this canvas's coordinates.
 */
#include "support/recording_graphics.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>
#include <QTransform>
#include <cmath>

namespace pivora::testsupport {

namespace {

// A picture of `dpi` dots per inch (0: what a new picture gets) to size fonts on.
std::unique_ptr<QImage> deviceOf(int dpi) {
  // A 1x1 image is enough: it only serves as the paint device that fonts are measured against.
  auto image = std::make_unique<QImage>(1, 1, QImage::Format_RGB32);
  if (dpi > 0) {
    // Dots per metre from dots per inch: 96 / 0.0254 is about 3779.5, which rounds to 3780.
    const int perMetre = static_cast<int>(std::lround(dpi / 0.0254));
    image->setDotsPerMeterX(perMetre);
    image->setDotsPerMeterY(perMetre);
  }
  return image;
}

// Where the glyphs of one line drawn from its baseline at (x, y) show: across,
// from the start to the advance; up and down, the ink.
QRectF lineInk(const QFontMetricsF& metrics, const QString& line, double x, double y) {
  // A line of blanks only draws no ink, so it gives an empty rectangle just like an empty line.
  const QString shown = line.trimmed().isEmpty() ? QString() : line;
  if (shown.isEmpty()) return {};
  const QRectF tight = metrics.tightBoundingRect(shown);
  if (tight.isEmpty()) return {};
  double advance = metrics.horizontalAdvance(shown);
  // Blanks at the end of a wrapped line take no room.
  qsizetype end = shown.size();
  while (end > 0 && shown[end - 1].isSpace()) --end;
  // For "ab  " the loop stops at end 2, so the advance is measured on "ab" alone.
  if (end < shown.size()) advance = metrics.horizontalAdvance(shown.left(end));
  // Across, the box runs from the pen's start to the advance; up and down it uses the tight box
  // about the baseline, so a descender pushes the bottom below y.
  return QRectF(QPointF(x, y + tight.top()), QPointF(x + advance, y + tight.bottom()));
}

}  // namespace

RecordingGraphics::RecordingGraphics(int width, int height) : width_(width), height_(height) {}

RecordingGraphics::~RecordingGraphics() = default;

// Replaces font_ whole, so the drawer's own font calls must follow this one to be measured.
void RecordingGraphics::measureOnFonts(int dpi, const QFont& font) {
  device_ = deviceOf(dpi);
  font_ = font;
}

void RecordingGraphics::record(std::string op, std::vector<double> args, std::string text) {
  calls.push_back(Call{std::move(op), std::move(args), std::move(text), {}});
}

void RecordingGraphics::setForeColor(Color color) {
  color_ = color;
  record("setForeColor", {double(color.r), double(color.g), double(color.b)});
}

void RecordingGraphics::setPenWidth(double width) {
  penWidth_ = width;
  record("setPenWidth", {width});
}

void RecordingGraphics::setPenHeight(double height) {
  penHeight_ = height;
  record("setPenHeight", {height});
}

// The font rules follow the QPainter adapter's.
void RecordingGraphics::setTextFont(const std::string& family) {
  record("setTextFont", {}, family);
  // Without a device the family is only recorded; font_ keeps its value.
  if (!device_) return;
  if (family.empty() || family == "System" || family == "SmallSystem")
    font_.setFamily(QFont().family());
  else
    font_.setFamily(QString::fromStdString(family));
}

void RecordingGraphics::setTextSize(double points) {
  textSize_ = points;
  record("setTextSize", {points});
  // A size of zero or less falls back to the default font's point size.
  if (device_) font_.setPointSizeF(points > 0 ? points : QFont().pointSizeF());
}

void RecordingGraphics::setBold(bool bold) {
  record("setBold", {bold ? 1.0 : 0.0});
  if (device_) font_.setBold(bold);
}

double RecordingGraphics::textWidth(const std::string& text) const {
  if (device_) return QFontMetricsF(font_, device_.get()).horizontalAdvance(QString::fromStdString(text));
  // Fallback counts bytes: with charWidth 7, "abc" measures 21.
  return charWidth * static_cast<double>(text.size());
}

double RecordingGraphics::textHeight() const {
  return device_ ? QFontMetricsF(font_, device_.get()).height() : lineHeight;
}

double RecordingGraphics::textAscent() const {
  return device_ ? QFontMetricsF(font_, device_.get()).ascent() : ascent;
}

TextInk RecordingGraphics::textInk(const std::string& text) const {
  if (text.empty()) return {};
  // Without fonts the ink spans from -ascent to lineHeight - ascent about a baseline at 0.
  if (!device_) return {0, -ascent, textWidth(text), lineHeight - ascent};
  const QRectF ink = lineInk(QFontMetricsF(font_, device_.get()), QString::fromStdString(text), 0, 0);
  return {ink.left(), ink.top(), ink.right(), ink.bottom()};
}

void RecordingGraphics::keepText(const std::string& text, double x, double y, double wrapWidth) {
  if (!device_ || !std::isfinite(x) || !std::isfinite(y)) return;
  const QFontMetricsF metrics(font_, device_.get());
  const QString s = QString::fromStdString(text);
  const QRectF canvas(0, 0, width_, height_);
  // Points at the drawText Call recorded just before, so record has to run before keepText.
  const std::size_t call = calls.size() - 1;
  auto keep = [&](const QString& line, double baseline) {
    const QRectF ink = lineInk(metrics, line, x, baseline);
    if (!ink.isEmpty()) texts_.push_back({text, line.toStdString(), call, ink, canvas, {}});
  };
  if (wrapWidth <= 0) {
    keep(s, y);
    return;
  }
  // Laid out as the adapter lays out a wrapped text: each line a line height
  // below the one before, the first baseline at y.
  QTextLayout layout(s, font_, device_.get());
  layout.beginLayout();
  double lineTop = 0;
  std::vector<std::pair<QString, double>> lines;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(wrapWidth);
    line.setPosition(QPointF(0, lineTop));
    lines.emplace_back(s.mid(line.textStart(), line.textLength()), y + lineTop);
    // Lines are spaced by the font's height, not by QTextLine's own: with height 15 and y 20 the
    // baselines are 20, 35 and 50.
    lineTop += metrics.height();
  }
  layout.endLayout();
  for (auto& [line, baseline] : lines) {
    // A forced break ends its line with the separator, which draws nothing.
    line.remove(QChar(0x2028));
    keep(line, baseline);
  }
}

void RecordingGraphics::keepShape(const std::string& text, double x, double y, double size, double radians) {
  if (!device_ || text.empty() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radians) ||
      !(size > 0)) {
    return;
  }
  // Starts from QFont() rather than font_, so the drawer's font settings do not reach text shapes.
  QFont font;  // a text shape is always in the default font
  font.setPointSizeF(size);
  const QFontMetricsF metrics(font, device_.get());
  const QString s = QString::fromStdString(text);
  // Centred across on the origin, then turned about it and moved to (x, y); mapRect returns the
  // turned box's bounds, so at 45 degrees the kept box is larger than the ink.
  const QRectF ink = lineInk(metrics, s, -metrics.horizontalAdvance(s) / 2, 0);
  if (ink.isEmpty()) return;
  QTransform turn;
  turn.translate(x, y);
  turn.rotateRadians(radians);
  texts_.push_back({text, text, calls.size() - 1, turn.mapRect(ink), QRectF(0, 0, width_, height_), {}});
}

void RecordingGraphics::drawLine(double x1, double y1, double x2, double y2) {
  record("drawLine", {x1, y1, x2, y2});
}

void RecordingGraphics::drawRect(double x, double y, double w, double h) { record("drawRect", {x, y, w, h}); }

void RecordingGraphics::fillRect(double x, double y, double w, double h) { record("fillRect", {x, y, w, h}); }

void RecordingGraphics::drawRoundRect(double x, double y, double w, double h, double arcW, double arcH) {
  record("drawRoundRect", {x, y, w, h, arcW, arcH});
}

void RecordingGraphics::fillRoundRect(double x, double y, double w, double h, double arcW, double arcH) {
  record("fillRoundRect", {x, y, w, h, arcW, arcH});
}

void RecordingGraphics::drawOval(double x, double y, double w, double h) { record("drawOval", {x, y, w, h}); }

void RecordingGraphics::fillOval(double x, double y, double w, double h) { record("fillOval", {x, y, w, h}); }

void RecordingGraphics::drawPolygon(const std::vector<Point>& points) {
  calls.push_back(Call{"drawPolygon", {}, {}, points});
}

void RecordingGraphics::fillPolygon(const std::vector<Point>& points) {
  calls.push_back(Call{"fillPolygon", {}, {}, points});
}

void RecordingGraphics::drawText(const std::string& text, double x, double y, double wrapWidth) {
  record("drawText", {x, y, wrapWidth}, text);
  keepText(text, x, y, wrapWidth);
}

void RecordingGraphics::drawPicture(const PictureRef& picture, double x, double y, double w, double h,
                                    double degrees) {
  record("drawPicture", {x, y, w, h, degrees}, picture.name);
  // Set after record so that it lands on the drawPicture call just added.
  calls.back().whiteTransparent = picture.whiteTransparent;
}

void RecordingGraphics::drawTextShape(const std::string& text, double x, double y, double size, double radians) {
  record("drawTextShape", {x, y, size, radians}, text);
  keepShape(text, x, y, size, radians);
}

void RecordingGraphics::drawOffscreen(int w, int h, int depth, const std::function<void(Graphics&)>& draw,
                                      double x, double y, double dw, double dh) {
  record("drawOffscreen", {double(w), double(h), double(depth), x, y, dw, dh});
  RecordingGraphics nested(w, h);
  // The nested recorder takes the fallback measures, so a run without fonts measures the same
  // inside pictures.
  nested.charWidth = charWidth;
  nested.lineHeight = lineHeight;
  nested.ascent = ascent;
  // The adapter draws the picture with a fresh painter on a new image.
  if (device_) nested.measureOnFonts(0, QFont());
  if (draw) draw(nested);
  // Nested call indices are offset by this, so each kept text still points at its own drawText
  // call.
  const std::size_t first = calls.size();
  calls.insert(calls.end(), nested.calls.begin(), nested.calls.end());
  record("endOffscreen", {});
  // A picture with zero or negative size keeps no texts; the scale below would otherwise divide by
  // zero.
  if (!device_ || w < 1 || h < 1 || !(dw > 0) || !(dh > 0)) return;
  // The picture's texts where the scaled picture puts them.
  QTransform place;
  place.translate(x, y);
  // A 100x50 picture drawn at (10, 20) into 200x100 scales by 2, so its point (5, 5) lands at (20,
  // 30).
  place.scale(dw / w, dh / h);
  std::string where = "in the " + std::to_string(w) + "x" + std::to_string(h) + " picture";
  for (const DrawnText& t : nested.texts_) {
    // Pictures inside pictures chain their descriptions, the innermost first.
    texts_.push_back({t.text, t.line, first + t.call, place.mapRect(t.ink), place.mapRect(t.canvas),
                      t.where.empty() ? where : t.where + " " + where});
  }
}

// Copies of the matching calls in recorded order, calls from offscreen pictures included.
std::vector<RecordingGraphics::Call> RecordingGraphics::callsOf(const std::string& op) const {
  std::vector<Call> result;
  for (const auto& call : calls) {
    if (call.op == op) result.push_back(call);
  }
  return result;
}

}  // namespace pivora::testsupport
