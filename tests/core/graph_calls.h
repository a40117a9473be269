#pragma once
// Reads a RecordingGraphics log as drawings: each drawing call with the
// colour, pen and text size in force when it was made.
#include <string>
#include <vector>

#include "app/graphics.h"
#include "support/recording_graphics.h"

namespace pivora::testsupport {

struct Drawn {
  std::string op;
  std::vector<double> args;
  std::string text;
  std::vector<Point> points;
  bool whiteTransparent = false;
  Color color;
  double penWidth = 1;
  double penHeight = 1;
  double textSize = 0;
};

inline std::vector<Drawn> drawings(const RecordingGraphics& g) {
  std::vector<Drawn> out;
  Color color;
  double pw = 1, ph = 1, size = 0;
  for (const auto& c : g.calls) {
    if (c.op == "setForeColor") {
      color = Color{std::uint8_t(c.args[0]), std::uint8_t(c.args[1]), std::uint8_t(c.args[2])};
    } else if (c.op == "setPenWidth") {
      pw = c.args[0];
    } else if (c.op == "setPenHeight") {
      ph = c.args[0];
    } else if (c.op == "setTextSize") {
      size = c.args[0];
    } else if (c.op != "setTextFont" && c.op != "setBold") {
      out.push_back(Drawn{c.op, c.args, c.text, c.points, c.whiteTransparent, color, pw, ph, size});
    }
  }
  return out;
}

inline std::vector<Drawn> drawingsOf(const RecordingGraphics& g, const std::string& op) {
  std::vector<Drawn> out;
  for (auto& d : drawings(g))
    if (d.op == op) out.push_back(d);
  return out;
}

inline std::vector<Drawn> drawingsOf(const RecordingGraphics& g, const std::string& op, Color color) {
  std::vector<Drawn> out;
  for (auto& d : drawingsOf(g, op))
    if (d.color == color) out.push_back(d);
  return out;
}

// The first text drawing with this text, or an empty one.
inline Drawn textCall(const RecordingGraphics& g, const std::string& text) {
  for (auto& d : drawingsOf(g, "drawText"))
    if (d.text == text) return d;
  return {};
}

}  // namespace pivora::testsupport
