/*
 * Draws the program's shapes, text and pictures onto whatever device a QPainter is open on. Fills
 * and frames are painted with the brush and no pen, set again from the stored colour on each call.
 * A line or frame is the area a pen rectangle of pen width by pen height sweeps with its top-left
 * corner on the path. Text uses a pen in the same colour, which is cleared again afterwards.
 * Pictures come from the resource lookup by name, with an optional white-keyed copy kept here.
 */
#include "ui/common/qpaintergraphics.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "ui/common/resources.h"

namespace pivora {

namespace {

// The Color's r, g and b go straight across; the result is always fully opaque.
QColor qcolor(Color c) { return QColor(c.r, c.g, c.b); }

// A copy of a named picture whose pure white pixels are transparent, made once
// per picture.  Plain image memory: it needs nothing of the application object.
const QImage* whiteKeyedPicture(const std::string& name) {
  // Lives for the whole process; the returned pointers stay valid because std::map never moves its
  // stored values.
  static std::map<std::string, QImage> keyed;
  if (auto found = keyed.find(name); found != keyed.end()) return &found->second;
  const QImage* source = pictureByName(name);
  // A missing picture caches nothing, so a later call tries again.
  if (!source || source->isNull()) return nullptr;
  QImage copy = source->convertToFormat(QImage::Format_ARGB32);
  // The test ignores the alpha bits: only RGB 255,255,255 matches, and it becomes 0, which is
  // fully transparent black.
  for (int row = 0; row < copy.height(); ++row) {
    auto* line = reinterpret_cast<QRgb*>(copy.scanLine(row));
    for (int col = 0; col < copy.width(); ++col)
      if ((line[col] & 0x00FFFFFFu) == 0x00FFFFFFu) line[col] = 0;
  }
  return &keyed.emplace(name, std::move(copy)).first->second;
}

// Convex hull (monotone chain) of a few points: the area a rectangular pen
// sweeps along a straight segment.
QPolygonF hull(std::vector<QPointF> pts) {
  // Monotone chain needs the points ordered by x, then by y.
  std::sort(pts.begin(), pts.end(), [](const QPointF& a, const QPointF& b) {
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
  });
  auto cross = [](const QPointF& o, const QPointF& a, const QPointF& b) {
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
  };
  // Lower and upper hull together hold at most 2n points, so this size is enough.
  std::vector<QPointF> out(2 * pts.size());
  std::size_t k = 0;
  // Lower hull: drop the last point while the turn is not counterclockwise (cross <= 0), so
  // collinear points are left out.
  for (const QPointF& p : pts) {
    while (k >= 2 && cross(out[k - 2], out[k - 1], p) <= 0) --k;
    out[k++] = p;
  }
  // Upper hull walks back from the second-to-last point; t = k + 1 keeps it from popping points of
  // the lower hull.
  for (std::size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(out[k - 2], out[k - 1], pts[i]) <= 0) --k;
    out[k++] = pts[i];
  }
  // The last point repeats the first one and is dropped.
  out.resize(k > 0 ? k - 1 : 0);
  return QPolygonF(QList<QPointF>(out.begin(), out.end()));
}

}  // namespace

// Starts with antialiasing off, no pen and a black brush; the fills rely on the brush, not on a
// pen. font_ starts as the painter's font.
QPainterGraphics::QPainterGraphics(QPainter& painter, int width, int height)
    : painter_(painter), width_(width), height_(height), font_(painter.font()) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(Qt::black);
}

void QPainterGraphics::setForeColor(Color color) {
  // Kept in color_ because every drawing call sets brush or pen from it again.
  color_ = color;
  painter_.setBrush(qcolor(color));
}

void QPainterGraphics::applyFont() { painter_.setFont(font_); }

void QPainterGraphics::setTextFont(const std::string& family) {
  // "System" and an empty name mean the platform's own font.
  if (family.empty() || family == "System" || family == "SmallSystem")
    font_.setFamily(QFont().family());
  else
    font_.setFamily(QString::fromStdString(family));
  // The painter gets the font as well, so drawing and the metrics below agree.
  applyFont();
}

void QPainterGraphics::setTextSize(double points) {
  // Zero or a negative size falls back to the default font's size.
  font_.setPointSizeF(points > 0 ? points : QFont().pointSizeF());
  applyFont();
}

void QPainterGraphics::setBold(bool bold) {
  font_.setBold(bold);
  applyFont();
}

double QPainterGraphics::textWidth(const std::string& text) const {
  // Measured against the painter's device, so a printer's resolution and a screen's give their own
  // widths.
  return QFontMetricsF(font_, painter_.device()).horizontalAdvance(QString::fromStdString(text));
}

double QPainterGraphics::textHeight() const { return QFontMetricsF(font_, painter_.device()).height(); }

double QPainterGraphics::textAscent() const { return QFontMetricsF(font_, painter_.device()).ascent(); }

TextInk QPainterGraphics::textInk(const std::string& text) const {
  const QFontMetricsF metrics(font_, painter_.device());
  const QString s = QString::fromStdString(text);
  const QRectF ink = metrics.tightBoundingRect(s);
  // No ink gives a default TextInk; otherwise it runs from 0 to the advance across and spans the
  // tight box's top and bottom, measured from the baseline.
  if (ink.isEmpty()) return {};
  return {0, ink.top(), metrics.horizontalAdvance(s), ink.bottom()};
}

void QPainterGraphics::drawLine(double x1, double y1, double x2, double y2) {
  // Negative pen sizes count as 0, and then nothing is drawn.
  const double w = std::max(penWidth_, 0.0), h = std::max(penHeight_, 0.0);
  if (w <= 0 || h <= 0) return;
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(qcolor(color_));
  // A level or upright line is one rectangle from the smaller corner to the larger one plus the
  // pen. Example: (2,5)-(8,5) with a 1x1 pen fills (2,5)-(9,6), 7 wide and 1 tall.
  if (x1 == x2 || y1 == y2) {
    painter_.fillRect(QRectF(QPointF(std::min(x1, x2), std::min(y1, y2)),
                             QPointF(std::max(x1, x2) + w, std::max(y1, y2) + h)),
                      qcolor(color_));
    return;
  }
  // A slanted line fills the hull of the pen rectangle's four corners at both ends, which is the
  // area the pen sweeps between them.
  painter_.drawPolygon(hull({{x1, y1}, {x1 + w, y1}, {x1 + w, y1 + h}, {x1, y1 + h},
                             {x2, y2}, {x2 + w, y2}, {x2 + w, y2 + h}, {x2, y2 + h}}));
}

void QPainterGraphics::strokeOutline(double x, double y, double w, double h, bool oval, double arcW,
                                     double arcH) {
  const double pw = std::max(penWidth_, 0.0), ph = std::max(penHeight_, 0.0);
  if (w <= 0 || h <= 0 || pw <= 0 || ph <= 0) return;
  // The frame lies inside the rectangle: the outer shape minus the inner one.
  QPainterPath outer, inner;
  const QRectF out(x, y, w, h);
  // The inner shape is inset by the pen on every side: x = 0, w = 10, pw = 2 gives an inner x of 2
  // and an inner width of 6. When nothing is left inside, the outer shape is filled solid.
  const QRectF in(x + pw, y + ph, w - 2 * pw, h - 2 * ph);
  if (oval) {
    outer.addEllipse(out);
    if (in.width() > 0 && in.height() > 0) inner.addEllipse(in);
  } else if (arcW > 0 || arcH > 0) {
    outer.addRoundedRect(out, arcW / 2, arcH / 2);
    if (in.width() > 0 && in.height() > 0)
      inner.addRoundedRect(in, std::max(0.0, arcW / 2 - pw), std::max(0.0, arcH / 2 - ph));
  } else {
    outer.addRect(out);
    if (in.width() > 0 && in.height() > 0) inner.addRect(in);
  }
  // Only curved outlines are antialiased, so straight frames stay sharp to the pixel; the hint is
  // switched off again afterwards.
  const bool smooth = oval || arcW > 0 || arcH > 0;
  painter_.setRenderHint(QPainter::Antialiasing, smooth);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(qcolor(color_));
  painter_.drawPath(outer.subtracted(inner));
  painter_.setRenderHint(QPainter::Antialiasing, false);
}

void QPainterGraphics::drawRect(double x, double y, double w, double h) {
  strokeOutline(x, y, w, h, false, 0, 0);
}

void QPainterGraphics::fillRect(double x, double y, double w, double h) {
  // fillRect paints with the colour itself, without the brush and without antialiasing.
  if (w <= 0 || h <= 0) return;
  painter_.fillRect(QRectF(x, y, w, h), qcolor(color_));
}

void QPainterGraphics::drawRoundRect(double x, double y, double w, double h, double arcW, double arcH) {
  strokeOutline(x, y, w, h, false, arcW, arcH);
}

void QPainterGraphics::fillRoundRect(double x, double y, double w, double h, double arcW, double arcH) {
  if (w <= 0 || h <= 0) return;
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(qcolor(color_));
  // The arc sizes are diameters while Qt takes radii, hence the halving.
  painter_.drawRoundedRect(QRectF(x, y, w, h), arcW / 2, arcH / 2);
  painter_.setRenderHint(QPainter::Antialiasing, false);
}

void QPainterGraphics::drawOval(double x, double y, double w, double h) {
  strokeOutline(x, y, w, h, true, 0, 0);
}

void QPainterGraphics::fillOval(double x, double y, double w, double h) {
  if (w <= 0 || h <= 0) return;
  painter_.setRenderHint(QPainter::Antialiasing, true);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(qcolor(color_));
  painter_.drawEllipse(QRectF(x, y, w, h));
  painter_.setRenderHint(QPainter::Antialiasing, false);
}

void QPainterGraphics::drawPolygon(const std::vector<Point>& points) {
  // With two points the line is drawn there and back; the last edge joins the last point to the
  // first.
  if (points.size() < 2) return;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % points.size()];
    drawLine(a.x, a.y, b.x, b.y);
  }
}

void QPainterGraphics::fillPolygon(const std::vector<Point>& points) {
  // Fewer than three points enclose no area and draw nothing.
  if (points.size() < 3) return;
  QPolygonF polygon;
  for (const Point& p : points) polygon << QPointF(p.x, p.y);
  painter_.setPen(Qt::NoPen);
  painter_.setBrush(qcolor(color_));
  painter_.drawPolygon(polygon);
}

void QPainterGraphics::drawText(const std::string& text, double x, double y, double wrapWidth) {
  painter_.setFont(font_);
  // Text is drawn with the pen, not the brush.
  painter_.setPen(qcolor(color_));
  const QString s = QString::fromStdString(text);
  // Unwrapped text puts its baseline at y.
  if (wrapWidth <= 0) {
    painter_.drawText(QPointF(x, y), s);
  } else {
    // Wrapped lines: the first baseline sits at y, the next ones a line lower each.
    QTextLayout layout(s, font_, painter_.device());
    layout.beginLayout();
    const QFontMetricsF metrics(font_, painter_.device());
    double lineTop = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
      line.setLineWidth(wrapWidth);
      // Lines are spaced by the font's height, not by the layout's own line heights.
      line.setPosition(QPointF(0, lineTop));
      lineTop += metrics.height();
    }
    layout.endLayout();
    // The layout places lines by their tops, so it is shifted up by the ascent to put the first
    // baseline at y.
    layout.draw(&painter_, QPointF(x, y - metrics.ascent()));
  }
  // Fills expect no pen, so none is left behind.
  painter_.setPen(Qt::NoPen);
}

void QPainterGraphics::drawPicture(const PictureRef& picture, double x, double y, double w, double h,
                                   double degrees) {
  if (picture.isNull() || w <= 0 || h <= 0) return;
  // Pictures flagged white-transparent use the keyed copy; the rest are drawn as the resource
  // loaded them.
  const QImage* image = picture.whiteTransparent ? whiteKeyedPicture(picture.name) : pictureByName(picture.name);
  if (!image || image->isNull()) return;
  painter_.save();
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // Rotation turns about the picture's centre; save and restore keep the transform from reaching
  // later drawing.
  painter_.translate(x + w / 2, y + h / 2);
  if (degrees != 0) painter_.rotate(degrees);
  painter_.drawImage(QRectF(-w / 2, -h / 2, w, h), *image);
  painter_.restore();
}

void QPainterGraphics::drawTextShape(const std::string& text, double x, double y, double size,
                                     double radians) {
  if (text.empty() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radians) || !(size > 0)) return;
  QFont font;  // the default font, whatever the drawing set before
  font.setPointSizeF(size);
  const QString shown = QString::fromStdString(text);
  // Measured with the same font, so the text is centred across on x with its baseline on y.
  const double advance = QFontMetricsF(font, painter_.device()).horizontalAdvance(shown);
  painter_.save();
  painter_.setFont(font);
  painter_.setPen(Qt::black);
  painter_.translate(x, y);
  // Qt rotates in degrees; with y growing down, a positive angle turns clockwise.
  if (radians != 0) painter_.rotate(radians * 180.0 / M_PI);
  painter_.drawText(QPointF(-advance / 2, 0), shown);
  painter_.restore();
}

void QPainterGraphics::drawOffscreen(int w, int h, int depth, const std::function<void(Graphics&)>& draw,
                                     double x, double y, double dw, double dh) {
  // Empty sizes, a non-positive or NaN target or an empty callback draw nothing.
  if (w < 1 || h < 1 || !(dw > 0) || !(dh > 0) || !draw) return;
  // Depth 16 gives a 16-bit image; any other depth gives 32-bit RGB.
  QImage image(w, h, depth == 16 ? QImage::Format_RGB16 : QImage::Format_RGB32);
  if (image.isNull()) return;
  image.fill(Qt::white);
  {
    // The inner painter sits in its own scope: its destructor ends painting, which must happen
    // before the image is drawn.
    QPainter inner(&image);
    QPainterGraphics g(inner, w, h);
    draw(g);
  }
  painter_.save();
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // The w by h image is scaled to dw by dh, with smoothing.
  painter_.drawImage(QRectF(x, y, dw, dh), image);
  painter_.restore();
}

}  // namespace pivora
