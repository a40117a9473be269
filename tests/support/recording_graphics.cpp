#include "support/recording_graphics.h"

namespace pivora::testsupport {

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

void RecordingGraphics::setTextFont(const std::string& family) { record("setTextFont", {}, family); }

void RecordingGraphics::setTextSize(double points) {
  textSize_ = points;
  record("setTextSize", {points});
}

void RecordingGraphics::setBold(bool bold) { record("setBold", {bold ? 1.0 : 0.0}); }

double RecordingGraphics::textWidth(const std::string& text) const {
  return charWidth * static_cast<double>(text.size());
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
}

void RecordingGraphics::drawPicture(const PictureRef& picture, double x, double y, double w, double h,
                                    double degrees) {
  record("drawPicture", {x, y, w, h, degrees}, picture.name);
  calls.back().whiteTransparent = picture.whiteTransparent;
}

void RecordingGraphics::drawTextShape(const std::string& text, double x, double y, double size, double radians) {
  record("drawTextShape", {x, y, size, radians}, text);
}

void RecordingGraphics::drawOffscreen(int w, int h, int depth, const std::function<void(Graphics&)>& draw,
                                      double x, double y, double dw, double dh) {
  record("drawOffscreen", {double(w), double(h), double(depth), x, y, dw, dh});
  RecordingGraphics nested(w, h);
  nested.charWidth = charWidth;
  nested.lineHeight = lineHeight;
  nested.ascent = ascent;
  if (draw) draw(nested);
  calls.insert(calls.end(), nested.calls.begin(), nested.calls.end());
  record("endOffscreen", {});
}

std::vector<RecordingGraphics::Call> RecordingGraphics::callsOf(const std::string& op) const {
  std::vector<Call> result;
  for (const auto& call : calls) {
    if (call.op == op) result.push_back(call);
  }
  return result;
}

}  // namespace pivora::testsupport
