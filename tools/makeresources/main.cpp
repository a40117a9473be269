// Draws Pivora's pictures and synthesises its sounds.  Plain shapes in a small
// palette, so the program looks tidy; run through tools/make-resources.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

namespace {

// The folder every picture and sound is written to; main sets it before the first save or wave.
QDir out;
const QColor kNavy(0x1f, 0x3a, 0x5f);
const QColor kBlue(0x2e, 0x6f, 0xb5);
const QColor kSteel(0x8a, 0x96, 0xa3);
const QColor kLight(0xd5, 0xdb, 0xe1);
const QColor kOrange(0xf0, 0x7f, 0x1a);
const QColor kGreen(0x2e, 0xa0, 0x4e);
const QColor kRed(0xd0, 0x36, 0x2f);
const QColor kAmber(0xf2, 0xb1, 0x1e);
const QColor kSkin(0xf3, 0xc9, 0xa6);
// Alert pictures and the battery gauge use it as their background so they blend with the dialog
// around them.
const QColor kWindow(0xef, 0xef, 0xef);  // the dialogs' background

void save(const QImage& image, const char* name) {
  const QString path = out.filePath(QString::fromUtf8(name));
  // JPEG and BMP files are flattened to opaque RGB32 first; JPEG is written at quality 95, and
  // every other format gets -1, Qt's default.
  const bool jpg = path.endsWith(".jpg");
  QImage img = image;
  if (jpg || path.endsWith(".bmp")) img = image.convertToFormat(QImage::Format_RGB32);
  // Any failed write ends the whole run with status 1, so a missing file is reported rather than
  // skipped.
  if (!img.save(path, nullptr, jpg ? 95 : -1)) {
    std::fprintf(stderr, "cannot write %s\n", name);
    std::exit(1);
  }
}

// Every picture starts here: an ARGB32 canvas filled with bg and an antialiased painter that body
// draws on.
QImage draw(int w, int h, QColor bg, const std::function<void(QPainter&)>& body) {
  QImage img(w, h, QImage::Format_ARGB32);
  img.fill(bg);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  body(p);
  return img;
}

// Sizes are in pixels, not points, so the text comes out the same size whatever the screen's
// resolution; bold unless asked otherwise.
QFont font(int px, bool bold = true) {
  QFont f("DejaVu Sans");
  f.setPixelSize(px);
  f.setBold(bold);
  return f;
}

// The sensor: a square base plate with the pyramid boss, seen from the side.
void pyramidSide(QPainter& p, QRectF r, bool up) {
  // Drawing is done about the rectangle's centre, so flipping y with up false turns the sensor
  // upside down in place.
  p.save();
  p.translate(r.center());
  if (!up) p.scale(1, -1);
  const double w = r.width(), h = r.height();
  // The pen scales with the width but never drops below 1 px; for the 75-wide sensor pictures it
  // is 1.5.
  p.setPen(QPen(kNavy, std::max(1.0, w / 50)));
  p.setBrush(kSteel);
  // The plate lies below the centre, from 0.10h to 0.32h.
  p.drawRect(QRectF(-w * 0.40, h * 0.10, w * 0.80, h * 0.22));  // base plate
  QPolygonF boss;
  // The boss is a trapezoid, half width 0.18w where it meets the plate and 0.26w at its top, so it
  // widens upward.
  boss << QPointF(-w * 0.18, h * 0.10) << QPointF(w * 0.18, h * 0.10) << QPointF(w * 0.26, -h * 0.20)
       << QPointF(-w * 0.26, -h * 0.20);
  p.setBrush(kLight);
  p.drawPolygon(boss);
  p.setBrush(kBlue);
  // The top block sits on the boss, from -0.32h to -0.20h, and is wider than the boss's top.
  p.drawRect(QRectF(-w * 0.30, -h * 0.32, w * 0.60, h * 0.12));  // top of the pyramid
  p.restore();
}

// The sensor seen from above: plate, pyramid and its four set screws.
void pyramidTop(QPainter& p, QRectF r, bool bottom) {
  const QPointF c = r.center();
  // The smaller side is used so the plate stays square in a rectangle that is not.
  const double s = std::min(r.width(), r.height());
  p.setPen(QPen(kNavy, std::max(1.0, s / 40)));
  // The bottom view swaps the plate and pyramid colours.
  p.setBrush(bottom ? kSteel : kLight);
  p.drawRoundedRect(QRectF(c.x() - s * 0.42, c.y() - s * 0.42, s * 0.84, s * 0.84), s * 0.06, s * 0.06);
  p.setBrush(bottom ? kLight : kBlue);
  p.drawRect(QRectF(c.x() - s * 0.22, c.y() - s * 0.22, s * 0.44, s * 0.44));
  p.setBrush(kNavy);
  for (int i = 0; i < 4; ++i) {
    // The screws sit on the diagonals, 45 degrees plus a quarter turn each, 0.31s from the centre;
    // with s = 90 that is about 28 px.
    const double a = M_PI / 4 + i * M_PI / 2;
    p.drawEllipse(QPointF(c.x() + std::cos(a) * s * 0.31, c.y() + std::sin(a) * s * 0.31), s * 0.04, s * 0.04);
  }
  // The arrow marks the front of the sensor.
  p.setBrush(kOrange);
  p.setPen(Qt::NoPen);
  QPolygonF arrow;
  // The arrow runs from 0.40s above the centre down to 0.29s above it, inside the plate's top
  // edge.
  arrow << QPointF(c.x(), c.y() - s * 0.40) << QPointF(c.x() - s * 0.07, c.y() - s * 0.29)
        << QPointF(c.x() + s * 0.07, c.y() - s * 0.29);
  p.drawPolygon(arrow);
}

// A right foot from the side, toes to the right; `pitch` tilts it about the
// heel (heel strike) or the toes (toe off).
void footSide(QPainter& p, QRectF r, double pitch) {
  const double w = r.width(), h = r.height();
  // The outline is built in coordinates from 0 to w and 0 to h and moved into place by the
  // translate below; the sole runs along 0.86h.
  QPainterPath foot;
  foot.moveTo(w * 0.10, h * 0.86);
  foot.lineTo(w * 0.90, h * 0.86);
  foot.quadTo(w * 0.97, h * 0.84, w * 0.93, h * 0.74);
  foot.quadTo(w * 0.70, h * 0.62, w * 0.48, h * 0.50);
  foot.lineTo(w * 0.36, h * 0.12);
  foot.lineTo(w * 0.20, h * 0.12);
  foot.lineTo(w * 0.20, h * 0.52);
  foot.quadTo(w * 0.06, h * 0.60, w * 0.10, h * 0.86);
  p.save();
  p.translate(r.topLeft());
  // Turning about a pivot takes three steps: move the pivot to the origin, rotate, move back; here
  // the pivot is the heel at 0.12w on the sole line.
  if (pitch > 0) {  // heel strike: toes up, turned about the heel
    p.translate(w * 0.12, h * 0.86);
    // Qt turns clockwise for positive angles on screen, so rotating by minus a positive pitch
    // lifts the toes on the right.
    p.rotate(-pitch);
    p.translate(-w * 0.12, -h * 0.86);
  } else if (pitch < 0) {  // toe off: heel up, turned about the toes
    // For toe off the pivot is the toes at 0.90w, and rotating by minus a negative pitch turns
    // clockwise, lifting the heel.
    p.translate(w * 0.90, h * 0.86);
    p.rotate(-pitch);
    p.translate(-w * 0.90, -h * 0.86);
  }
  p.setPen(QPen(kNavy, 1.5));
  p.setBrush(kLight);
  p.drawPath(foot);
  p.restore();
  // The floor line is drawn after the restore, so it stays level however the foot is tilted, at
  // 0.88h, just under the sole.
  p.setPen(QPen(kSteel, 1));
  p.drawLine(QPointF(r.left() + 2, r.top() + h * 0.88), QPointF(r.right() - 2, r.top() + h * 0.88));
}

// A foot from above, toes up; `left` mirrors it.
void footTop(QPainter& p, QRectF r, bool left) {
  p.save();
  p.translate(r.center());
  // Mirroring across the centre's vertical axis turns the right foot into the left one.
  if (left) p.scale(-1, 1);
  const double w = r.width(), h = r.height();
  QPainterPath sole;
  // Four cubic segments go round the sole and end at the starting point.
  sole.moveTo(-w * 0.10, h * 0.44);
  sole.cubicTo(-w * 0.40, h * 0.40, -w * 0.34, h * 0.05, -w * 0.30, -h * 0.18);
  sole.cubicTo(-w * 0.28, -h * 0.36, -w * 0.10, -h * 0.40, w * 0.10, -h * 0.36);
  sole.cubicTo(w * 0.36, -h * 0.30, w * 0.34, -h * 0.05, w * 0.20, h * 0.12);
  sole.cubicTo(w * 0.14, h * 0.22, w * 0.22, h * 0.42, -w * 0.10, h * 0.44);
  p.setPen(QPen(kNavy, 1.5));
  p.setBrush(kLight);
  p.drawPath(sole);
  p.setBrush(kLight);
  // Each row is a toe: x and y as fractions of w and h about the centre, then the radius as a
  // fraction of w; the toes are drawn 1.15 times as tall as wide.
  const double toes[5][3] = {{-0.28, -0.43, 0.10}, {-0.10, -0.46, 0.075}, {0.05, -0.45, 0.07},
                             {0.18, -0.42, 0.065}, {0.29, -0.37, 0.06}};
  for (const auto& t : toes) p.drawEllipse(QPointF(w * t[0], h * t[1]), w * t[2], w * t[2] * 1.15);
  p.restore();
}

// A transtibial or transfemoral prosthesis standing on a foot, the sensor in
// its pylon, and a dimension line for the sensor's height.
void limbHeight(QPainter& p, int w, int h, bool transfemoral) {
  // The limb is centred at 0.42w, which leaves room on the right for the dimension line at 0.84w.
  const double cx = w * 0.42;
  p.setPen(QPen(kNavy, 1.5));
  p.setBrush(kLight);
  // socket
  const double socketTop = transfemoral ? h * 0.04 : h * 0.10;
  const double socketBottom = transfemoral ? h * 0.34 : h * 0.38;
  QPolygonF socket;
  socket << QPointF(cx - w * 0.17, socketTop) << QPointF(cx + w * 0.17, socketTop)
         << QPointF(cx + w * 0.08, socketBottom) << QPointF(cx - w * 0.08, socketBottom);
  p.drawPolygon(socket);
  double pylonTop = socketBottom;
  if (transfemoral) {  // knee joint
    p.setBrush(kSteel);
    p.drawEllipse(QPointF(cx, h * 0.42), w * 0.08, w * 0.08);
    // The pylon then starts at the bottom of the knee circle rather than at the socket.
    pylonTop = h * 0.42 + w * 0.08;
  }
  p.setBrush(kSteel);
  // The pylon runs down to 0.80h, inside the foot's rectangle, which starts at 0.76h, so the foot
  // covers its end.
  p.drawRect(QRectF(cx - w * 0.035, pylonTop, w * 0.07, h * 0.80 - pylonTop));
  // momentDiagram centres its arrow on this same height, so the two must change together.
  const double sensorY = h * 0.62;
  p.setBrush(kBlue);
  p.drawRect(QRectF(cx - w * 0.09, sensorY - h * 0.03, w * 0.18, h * 0.06));
  footSide(p, QRectF(cx - w * 0.30, h * 0.76, w * 0.62, h * 0.22), 0);
  // dimension line from the floor to the sensor
  const double dx = w * 0.84, floorY = h * 0.953;
  p.setPen(QPen(kOrange, 1.5));
  p.drawLine(QPointF(dx, sensorY), QPointF(dx, floorY));
  p.drawLine(QPointF(cx + w * 0.10, sensorY), QPointF(dx + w * 0.06, sensorY));
  p.drawLine(QPointF(dx - w * 0.06, floorY), QPointF(dx + w * 0.06, floorY));
  p.setBrush(kOrange);
  // head puts a tip at (dx, y) and its base 7 px away in the direction opposite dir: with dir -1
  // the base is below and the head points up at the sensor, with dir 1 it points down at the
  // floor.
  auto head = [&](double y, double dir) {
    QPolygonF a;
    a << QPointF(dx, y) << QPointF(dx - 4, y - dir * 7) << QPointF(dx + 4, y - dir * 7);
    p.drawPolygon(a);
  };
  head(sensorY, -1);
  head(floorY, 1);
}

void momentDiagram(QPainter& p, int w, int h, bool transfemoral) {
  limbHeight(p, w, h, transfemoral);
  // the moment about the sensor, drawn as a curved arrow around it
  const QPointF c(w * 0.42, h * 0.62);
  p.setPen(QPen(kRed, 2.5));
  p.setBrush(Qt::NoBrush);
  // Both sides of the rectangle are 0.48w, so the arc is a circle of radius 0.24w even in a tall
  // canvas.
  const QRectF arc(c.x() - w * 0.24, c.y() - w * 0.24, w * 0.48, w * 0.48);
  // Qt counts arc angles in sixteenths of a degree, counterclockwise: the arc starts at 200
  // degrees and sweeps 140, ending at 340.
  p.drawArc(arc, 200 * 16, 140 * 16);
  const double a = qDegreesToRadians(340.0);
  // The tip is put where the arc ends, at 340 degrees; the sine is negated because screen y grows
  // downward.
  const QPointF tip(c.x() + std::cos(a) * w * 0.24, c.y() - std::sin(a) * w * 0.24);
  p.setBrush(kRed);
  p.setPen(Qt::NoPen);
  QPolygonF head;
  head << tip + QPointF(6, -4) << tip + QPointF(-6, -6) << tip + QPointF(2, 8);
  p.drawPolygon(head);
}

// A round icon badge with a white glyph.
void badge(QPainter& p, int s, QColor color) {
  p.setPen(Qt::NoPen);
  // A darker disc 3% lower is drawn first and the main disc over it, leaving a rim of shadow along
  // the bottom.
  p.setBrush(color.darker(115));
  p.drawEllipse(QRectF(s * 0.06, s * 0.08, s * 0.88, s * 0.88));
  p.setBrush(color);
  p.drawEllipse(QRectF(s * 0.06, s * 0.05, s * 0.88, s * 0.88));
}

void gear(QPainter& p, QPointF c, double r, int teeth, QColor color) {
  QPainterPath path;
  // The outline has 2 × teeth segments, alternately at the full radius and at 0.78 of it, each
  // spanning π/teeth; with 9 teeth that is 20 degrees. Joining the end of one segment to the start
  // of the next gives the radial flanks of the teeth.
  for (int i = 0; i < teeth * 2; ++i) {
    const double a0 = i * M_PI / teeth, a1 = (i + 1) * M_PI / teeth;
    const double rr = (i % 2 == 0) ? r : r * 0.78;
    const QPointF p0 = c + QPointF(std::cos(a0) * rr, std::sin(a0) * rr);
    const QPointF p1 = c + QPointF(std::cos(a1) * rr, std::sin(a1) * rr);
    if (i == 0) path.moveTo(p0); else path.lineTo(p0);
    path.lineTo(p1);
  }
  path.closeSubpath();
  // With the odd-even fill rule, the circle added inside the outline is left empty, making the hub
  // hole.
  path.addEllipse(c, r * 0.32, r * 0.32);
  path.setFillRule(Qt::OddEvenFill);
  p.setPen(QPen(color.darker(130), 1));
  p.setBrush(color);
  p.drawPath(path);
}

// The gauge's canvas is 42 x 19 and the program writes the level over the
// picture at x 4, baseline 14: the whole outline fits the canvas, and the
// charge is a strip along the bottom, below the text, never under it.
void battery(const char* name, QColor fill, double level) {
  save(draw(42, 19, kWindow, [&](QPainter& p) {
         // Antialiasing is off so the 1 px outline and the strip land on whole pixels in this
         // small canvas.
         p.setRenderHint(QPainter::Antialiasing, false);
         p.setPen(QPen(QColor(0x55, 0x5b, 0x63), 1));
         p.setBrush(Qt::white);
         p.drawRect(QRect(0, 0, 37, 18));  // covers columns 0..37, rows 0..18
         p.setBrush(QColor(0x55, 0x5b, 0x63));
         // The terminal covers columns 38 to 40 and rows 6 to 11, so it stays inside the 42-wide
         // canvas.
         p.drawRect(QRect(38, 6, 3, 6));
         p.setPen(Qt::NoPen);
         p.setBrush(fill);
         // The strip starts at x 2 in rows 16 and 17 and is 34 × level wide: level 0.5 gives 17
         // px. At level 0, for the disabled gauge, nothing is drawn.
         if (level > 0) p.drawRect(QRectF(2, 16, 34 * level, 2));
       }),
       name);
}

void textLogo(const char* name, int w, int h, QColor bg, const QString& word, const QString& sub, int px) {
  save(draw(w, h, bg, [&](QPainter& p) {
         // The disc is 0.78h across with a 0.11h margin, and the text starts 0.18h to the right of
         // it.
         const double s = h * 0.78;
         p.setPen(Qt::NoPen);
         p.setBrush(kBlue);
         p.drawEllipse(QRectF(h * 0.11, h * 0.11, s, s));
         p.setBrush(Qt::white);
         QPolygonF tri;
         tri << QPointF(h * 0.11 + s * 0.5, h * 0.11 + s * 0.22) << QPointF(h * 0.11 + s * 0.80, h * 0.11 + s * 0.72)
             << QPointF(h * 0.11 + s * 0.20, h * 0.11 + s * 0.72);
         p.drawPolygon(tri);
         p.setPen(kNavy);
         p.setFont(font(px));
         const double x = h * 0.11 + s + h * 0.18;
         // Without a subtitle the word is centred over the full height; with one it is centred in
         // the top 0.66h and the subtitle starts at 0.60h.
         p.drawText(QRectF(x, 0, w - x, sub.isEmpty() ? h : h * 0.66), Qt::AlignVCenter | Qt::AlignLeft, word);
         if (!sub.isEmpty()) {
           p.setPen(kSteel);
           // The subtitle is a third of the word's size but at least 8 px: 44 gives 14 and 18
           // would give 8.
           p.setFont(font(std::max(8, px / 3), false));
           p.drawText(QRectF(x, h * 0.60, w - x, h * 0.36), Qt::AlignTop | Qt::AlignLeft, sub);
         }
       }),
       name);
}

// An alert picture: a 100 x 150 column in the dialog's colour with the symbol on top.
QImage alertPicture(const std::function<void(QPainter&)>& symbol) {
  return draw(100, 150, kWindow, [&](QPainter& p) {
    // Each symbol is then drawn from its own origin, inside a square of about 72 units.
    p.translate(14, 16);
    symbol(p);
  });
}

// ---- sounds ----

void wave(const char* name, const std::vector<double>& samples) {
  // The output is mono 16-bit PCM at 22050 samples a second; every generator in this file uses the
  // same rate.
  const int rate = 22050;
  QByteArray data;
  for (double v : samples) {
    // Samples are clamped to ±1 and scaled by 30000, which keeps them clear of the 16-bit limit of
    // 32767; each is written low byte first, as WAV requires.
    const auto s = static_cast<qint16>(std::lround(std::clamp(v, -1.0, 1.0) * 30000));
    data.append(static_cast<char>(s & 0xFF));
    data.append(static_cast<char>((s >> 8) & 0xFF));
  }
  auto u32 = [](QByteArray& b, quint32 v) { for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  auto u16 = [](QByteArray& b, quint16 v) { for (int i = 0; i < 2; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF)); };
  QByteArray file("RIFF");
  // The RIFF size counts everything after this field: 4 for WAVE, 24 for the fmt chunk with its
  // header, and 8 for the data chunk header, hence 36 plus the samples.
  u32(file, static_cast<quint32>(36 + data.size()));
  file.append("WAVEfmt ");
  u32(file, 16);
  // These fields are PCM format 1, one channel, the sample rate, bytes per second (rate × 2 for
  // one 2-byte channel), a 2-byte block and 16 bits per sample.
  u16(file, 1);
  u16(file, 1);
  u32(file, rate);
  u32(file, rate * 2);
  u16(file, 2);
  u16(file, 16);
  file.append("data");
  u32(file, static_cast<quint32>(data.size()));
  file.append(data);
  QFile f(out.filePath(QString::fromUtf8(name)));
  // A short write counts as a failure, and like save it ends the run with status 1.
  if (!f.open(QIODevice::WriteOnly) || f.write(file) != file.size()) {
    std::fprintf(stderr, "cannot write %s\n", name);
    std::exit(1);
  }
}

// A tone gliding from f0 to f1 with a soft attack and an exponential decay.
std::vector<double> tone(double seconds, double f0, double f1, double level, double decay) {
  const int rate = 22050;
  // The length is truncated to whole samples: 0.06 s gives 1323.
  const int n = static_cast<int>(seconds * rate);
  std::vector<double> s(static_cast<std::size_t>(n));
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    // The frequency moves linearly from f0 at the start to f1 at the end.
    const double f = f0 + (f1 - f0) * t / seconds;
    // The phase is accumulated sample by sample so a glide stays continuous; taking the sine of
    // 2πft with a changing f would bend the pitch.
    phase += 2 * M_PI * f / rate;
    // The attack rises over 4 ms and the release falls over the last 10 ms, so the tone begins and
    // ends at zero without a click.
    const double attack = std::min(1.0, t / 0.004);
    const double release = std::min(1.0, (seconds - t) / 0.01);
    // A second harmonic at a quarter of the amplitude is added to the fundamental; tones that
    // overlap in mix can therefore add past 1, which wave's clamp bounds.
    s[static_cast<std::size_t>(i)] = level * attack * release * std::exp(-decay * t) *
                                     (std::sin(phase) + 0.25 * std::sin(2 * phase));
  }
  return s;
}

void mix(std::vector<double>& into, const std::vector<double>& add, double atSeconds) {
  // The offset is truncated to a sample index: 0.12 s is sample 2646.
  const auto start = static_cast<std::size_t>(atSeconds * 22050);
  // The target grows with zeros when the added sound runs past its end, then the samples are
  // summed into it.
  if (into.size() < start + add.size()) into.resize(start + add.size());
  for (std::size_t i = 0; i < add.size(); ++i) into[start + i] += add[i];
}

}  // namespace

int main(int argc, char** argv) {
  // The application object is created before any painting because QPainter's text and fonts need
  // it.
  QGuiApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: makeresources <resources folder>\n");
    return 2;
  }
  // Missing parent folders are created too; if the folder still cannot be written to, the first
  // save reports it and ends the run.
  QDir().mkpath(QString::fromLocal8Bit(argv[1]));
  out = QDir(QString::fromLocal8Bit(argv[1]));

  // Height diagrams and moment diagrams.
  // Each at the size of the trial window's canvas that shows it.
  save(draw(80, 174, Qt::white, [](QPainter& p) { limbHeight(p, 80, 174, true); }), "tflimbhtsmall.jpg");
  save(draw(80, 174, Qt::white, [](QPainter& p) { limbHeight(p, 80, 174, false); }), "ttlimbhtsmall.jpg");
  save(draw(124, 212, Qt::white, [](QPainter& p) { momentDiagram(p, 124, 212, false); }), "TT Moment.png");
  save(draw(124, 212, Qt::white, [](QPainter& p) { momentDiagram(p, 124, 212, true); }), "TFMoment.png");

  // Alert pictures.
  save(alertPicture([](QPainter& p) {  // a traffic cone: cannot be done
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0x44, 0x44, 0x44));
         p.drawRoundedRect(QRectF(4, 62, 64, 8), 2, 2);
         QPolygonF cone;
         // The cone's apex is at x 36, the middle of the symbol's square.
         cone << QPointF(36, 0) << QPointF(58, 62) << QPointF(14, 62);
         p.setBrush(kOrange);
         p.drawPolygon(cone);
         p.setBrush(Qt::white);
         QPolygonF band1, band2;
         band1 << QPointF(29, 20) << QPointF(43, 20) << QPointF(47, 31) << QPointF(25, 31);
         band2 << QPointF(22, 40) << QPointF(50, 40) << QPointF(53, 50) << QPointF(19, 50);
         p.drawPolygon(band1);
         p.drawPolygon(band2);
       }),
       "cone.jpg");
  save(alertPicture([](QPainter& p) {  // a baby's face: something went wrong inside
         p.setPen(QPen(QColor(0xb0, 0x7a, 0x55), 2));
         p.setBrush(kSkin);
         p.drawEllipse(QRectF(6, 4, 60, 60));
         p.drawEllipse(QRectF(0, 26, 10, 14));
         p.drawEllipse(QRectF(62, 26, 10, 14));
         p.setPen(Qt::NoPen);
         p.setBrush(kNavy);
         p.drawEllipse(QRectF(22, 26, 7, 8));
         p.drawEllipse(QRectF(43, 26, 7, 8));
         p.setBrush(QColor(0xf0, 0x9a, 0x9a));
         p.drawEllipse(QRectF(15, 38, 9, 6));
         p.drawEllipse(QRectF(48, 38, 9, 6));
         p.setPen(QPen(QColor(0x9a, 0x4a, 0x3a), 2));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(31, 44, 10, 8));  // a surprised little mouth
         p.setPen(QPen(QColor(0xb0, 0x7a, 0x55), 2));
         p.drawArc(QRectF(30, 0, 12, 12), 0, 180 * 16);
       }),
       "baby.jpg");
  save(alertPicture([](QPainter& p) {  // a gold star: well done
         QPolygonF star;
         // Ten points alternate between radius 36 and 15, 36 degrees apart, starting straight up
         // at -π/2.
         for (int i = 0; i < 10; ++i) {
           const double r = (i % 2 == 0) ? 36 : 15;
           const double a = -M_PI / 2 + i * M_PI / 5;
           star << QPointF(36 + std::cos(a) * r, 36 + std::sin(a) * r);
         }
         p.setPen(QPen(QColor(0xc0, 0x86, 0x10), 2));
         p.setBrush(kAmber);
         p.drawPolygon(star);
       }),
       "waytogo.jpg");
  {
    // The clock is drawn on a transparent canvas and kept as PNG, so its alpha survives, unlike
    // the JPEG alert pictures.
    QImage clock = draw(100, 150, Qt::transparent, [](QPainter& p) {
      p.translate(14, 16);
      p.setPen(QPen(kNavy, 3));
      p.setBrush(Qt::white);
      p.drawEllipse(QRectF(4, 4, 64, 64));
      p.setPen(QPen(kNavy, 2));
      // Twelve ticks every 30 degrees, running from radius 26 to 30.
      for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        p.drawLine(QPointF(36 + std::cos(a) * 26, 36 + std::sin(a) * 26),
                   QPointF(36 + std::cos(a) * 30, 36 + std::sin(a) * 30));
      }
      p.setPen(QPen(kNavy, 3, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(36, 36), QPointF(36, 16));
      p.drawLine(QPointF(36, 36), QPointF(50, 42));
      p.setPen(Qt::NoPen);
      p.setBrush(kRed);
      p.drawEllipse(QPointF(36, 36), 3, 3);
    });
    save(clock, "smallclock.png");
  }

  // Sensor pictures.
  save(draw(100, 100, Qt::white, [](QPainter& p) { pyramidTop(p, QRectF(5, 5, 90, 90), false); }), "top small.jpg");
  // The two front views differ only in orientation; the up flag makes pyramidSide flip the down
  // one.
  save(draw(79, 44, Qt::white, [](QPainter& p) { pyramidSide(p, QRectF(2, 2, 75, 40), true); }),
       "front Up small2.jpg");
  save(draw(79, 44, Qt::white, [](QPainter& p) { pyramidSide(p, QRectF(2, 2, 75, 40), false); }),
       "front Dn small2.jpg");
  save(draw(80, 80, Qt::white, [](QPainter& p) { pyramidTop(p, QRectF(2, 2, 76, 76), false); }), "PYRTOPSMALL.jpg");
  save(draw(80, 80, Qt::white, [](QPainter& p) { pyramidTop(p, QRectF(2, 2, 76, 76), true); }), "PYRBOTTOMSMALL.jpg");

  // Battery gauge.
  battery("battery red.jpg", kRed, 0.18);
  // Each level sets the width of the charge strip battery draws.
  battery("battery amber2.jpg", kAmber, 0.5);
  battery("battery green2.jpg", kGreen, 0.92);
  battery("battery disabled.jpg", kLight, 0);

  // The connect dialog: the master unit and its button.
  save(draw(200, 150, Qt::white, [](QPainter& p) {
         p.setPen(QPen(kNavy, 2));
         p.setBrush(kLight);
         p.drawRoundedRect(QRectF(30, 50, 140, 80), 10, 10);
         p.setBrush(kGreen);
         p.drawEllipse(QRectF(85, 70, 30, 30));
         p.setPen(Qt::NoPen);
         p.setBrush(kBlue);
         p.drawRect(QRectF(44, 110, 16, 6));
         p.setPen(QPen(kOrange, 4, Qt::SolidLine, Qt::RoundCap));
         p.drawLine(QPointF(100, 12), QPointF(100, 58));
         p.setBrush(kOrange);
         p.setPen(Qt::NoPen);
         QPolygonF a;
         // The arrow's tip at y 66 stops just above the button, which starts at y 70.
         a << QPointF(100, 66) << QPointF(90, 50) << QPointF(110, 50);
         p.drawPolygon(a);
       }),
       "pushthebtn.jpg");

  // Logos and the splash picture.
  textLogo("tolvek logo.png", 400, 80, Qt::white, "Tolvek", "Pivora alignment system", 40);
  textLogo("Pivora Logo_MEDIUM.jpg", 300, 90, Qt::white, "Pivora", "Prosthetic alignment", 44);
  textLogo("Pivora Logo Tiny.jpg", 120, 36, Qt::white, "Pivora", "", 18);
  save(draw(200, 50, Qt::white, [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawRoundedRect(QRectF(4, 8, 34, 34), 6, 6);
         p.setPen(Qt::white);
         p.setFont(font(20));
         p.drawText(QRectF(4, 8, 34, 34), Qt::AlignCenter, "O");
         p.setPen(kNavy);
         p.setFont(font(22));
         p.drawText(QRectF(46, 0, 150, 50), Qt::AlignVCenter | Qt::AlignLeft, "OPIE");
       }),
       "OPIE Software Logo Horizontal Small.png");
  save(draw(200, 300, Qt::white, [](QPainter& p) {
         // The gradient runs from top to bottom over the full 300 px.
         QLinearGradient g(0, 0, 0, 300);
         g.setColorAt(0, QColor(0xe8, 0xf0, 0xf8));
         g.setColorAt(1, Qt::white);
         p.fillRect(QRect(0, 0, 200, 300), g);
         // The limb is drawn 180 × 270 inside a 200 × 300 canvas, 10 px from the left and 20 from
         // the top.
         p.translate(10, 20);
         limbHeight(p, 180, 270, true);
       }),
       "PivoraAKSplash.png");

  // Feet, at the source sizes the trial graphs scale from: 367 x 253 side
  // views, 400 x 576 top views.  Drawn on a smaller design grid scaled up, so
  // the outline keeps its weight when a graph shrinks the picture again.
  auto sideFoot = [](double pitch) {
    return draw(367, 253, Qt::white, [pitch](QPainter& p) {
      // The scale factors are about 3.01 in both directions, so a 1.5-unit outline comes out about
      // 4.5 px wide.
      p.scale(367 / 122.0, 253 / 84.0);
      footSide(p, QRectF(6, 3, 110, 78), pitch);
    });
  };
  // A positive pitch draws heel strike, zero a flat foot and a negative one toe off.
  save(sideFoot(18), "Right Lateral heelstrike2.bmp");
  save(sideFoot(0), "Right foot Lateral and flat.bmp");
  save(sideFoot(-22), "Right foot Lateral and toe off.bmp");
  auto topFoot = [](bool left) {
    return draw(400, 576, Qt::white, [left](QPainter& p) {
      // Both factors are exactly 4, so the 1.5-unit outline becomes 6 px.
      p.scale(400 / 100.0, 576 / 144.0);
      footTop(p, QRectF(4, 4, 92, 136), left);
    });
  };
  save(topFoot(false), "TopRtFoot.bmp");
  save(topFoot(true), "TopLtFoot.bmp");

  // Control panel and window buttons (white turns transparent in the program).
  save(draw(48, 48, Qt::transparent, [](QPainter& p) {  // pause
         badge(p, 48, kRed);
         p.setBrush(Qt::white);
         p.drawRoundedRect(QRectF(16, 14, 6, 20), 1.5, 1.5);
         p.drawRoundedRect(QRectF(26, 14, 6, 20), 1.5, 1.5);
       }),
       "Stop.png");
  save(draw(48, 48, Qt::white, [](QPainter& p) {  // play
         badge(p, 48, kGreen);
         p.setBrush(QColor(0xfa, 0xfa, 0xfa));
         QPolygonF tri;
         tri << QPointF(19, 13) << QPointF(35, 24) << QPointF(19, 35);
         p.drawPolygon(tri);
       }),
       "AIM.png");
  save(draw(48, 48, Qt::white, [](QPainter& p) {
         badge(p, 48, kGreen);
         p.setPen(QPen(QColor(0xfa, 0xfa, 0xfa), 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
         p.drawPolyline(QPolygonF({QPointF(13, 25), QPointF(21, 33), QPointF(35, 16)}));
       }),
       "ok48.png");
  save(draw(48, 48, Qt::white, [](QPainter& p) {  // a spanner: adjust the alignment
         badge(p, 48, kAmber);
         p.translate(24, 24);
         // The spanner is turned 45 degrees about the badge's centre; the jaw is the head circle
         // minus the slot rectangle.
         p.rotate(45);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0xfa, 0xfa, 0xfa));
         p.drawRoundedRect(QRectF(-3.5, -6, 7, 22), 3, 3);
         QPainterPath head;
         head.addEllipse(QPointF(0, -10), 8, 8);
         QPainterPath slot;
         slot.addRect(QRectF(-3, -20, 6, 10));
         p.drawPath(head.subtracted(slot));
       }),
       "tools48.png");
  save(draw(48, 48, Qt::white, [](QPainter& p) {
         gear(p, QPointF(19, 20), 15, 9, kSteel);
         gear(p, QPointF(34, 33), 11, 7, kBlue);
       }),
       "gears.png");
  save(draw(48, 48, Qt::white, [](QPainter& p) {  // clapperboard: record
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0x30, 0x30, 0x36));
         p.drawRoundedRect(QRectF(6, 18, 36, 24), 2, 2);
         p.save();
         p.translate(6, 16);
         p.rotate(-14);
         p.drawRect(QRectF(0, -7, 36, 7));
         p.setBrush(QColor(0xfa, 0xfa, 0xfa));
         // Four slanted stripes 9 units apart, drawn in the stick's own rotated coordinates.
         for (int i = 0; i < 4; ++i) p.drawPolygon(QPolygonF({QPointF(3 + i * 9, 0), QPointF(8 + i * 9, -7),
                                                               QPointF(11 + i * 9, -7), QPointF(6 + i * 9, 0)}));
         p.restore();
         p.setBrush(kRed);
         p.drawEllipse(QPointF(24, 30), 5, 5);
       }),
       "clapper.png");
  save(draw(48, 48, Qt::white, [](QPainter& p) {
         p.setPen(QPen(QColor(0x44, 0x4c, 0x56), 1.5));
         p.setBrush(QColor(0xfa, 0xfa, 0xfa));
         p.drawRect(QRectF(14, 6, 20, 14));
         p.setBrush(kSteel);
         p.drawRoundedRect(QRectF(5, 18, 38, 16), 3, 3);
         p.setBrush(QColor(0xfa, 0xfa, 0xfa));
         p.drawRect(QRectF(13, 28, 22, 14));
         p.setPen(QPen(kSteel, 1));
         p.drawLine(QPointF(16, 33), QPointF(32, 33));
         p.drawLine(QPointF(16, 37), QPointF(28, 37));
         p.setPen(Qt::NoPen);
         p.setBrush(kGreen);
         p.drawEllipse(QPointF(37, 23), 2, 2);
       }),
       "printer.png");
  save(draw(48, 48, Qt::white, [](QPainter& p) {  // analyse: a stylised brain
         badge(p, 48, QColor(0x7a, 0x4f, 0xb5));
         p.setPen(QPen(QColor(0xfa, 0xfa, 0xfa), 2.5, Qt::SolidLine, Qt::RoundCap));
         p.setBrush(Qt::NoBrush);
         p.drawArc(QRectF(11, 12, 14, 14), 60 * 16, 200 * 16);
         p.drawArc(QRectF(23, 12, 14, 14), -80 * 16, 200 * 16);
         p.drawArc(QRectF(12, 22, 12, 12), 120 * 16, 180 * 16);
         p.drawArc(QRectF(24, 22, 12, 12), -120 * 16, 180 * 16);
         p.drawLine(QPointF(24, 12), QPointF(24, 36));
       }),
       "brain_icon_white.png");
  // The wireless-link picture: a neutral symbol of our own, two chain links
  // on a rounded badge; the file names stay those the program loads.
  for (int enabled = 0; enabled < 2; ++enabled) {
    // The pass with enabled 0 draws the grey picture, the pass with 1 the blue one; both are drawn
    // the same way.
    save(draw(20, 20, Qt::white, [&](QPainter& p) {
           p.setPen(Qt::NoPen);
           p.setBrush(enabled ? kBlue : QColor(0xb8, 0xbe, 0xc6));
           p.drawRoundedRect(QRectF(3, 0.5, 14, 19), 6, 6);
           p.setPen(QPen(QColor(0xfa, 0xfa, 0xfa), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
           p.setBrush(Qt::NoBrush);
           p.translate(10, 10);
           p.rotate(-60);
           p.drawRoundedRect(QRectF(-7, -2.5, 8, 5), 2.5, 2.5);
           p.drawRoundedRect(QRectF(-1, -2.5, 8, 5), 2.5, 2.5);
         }),
         enabled ? "BLUETOOTH20.png" : "BLUETOOTH20disabled.png");
  }
  save(draw(60, 60, Qt::white, [](QPainter& p) {
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0x3a, 0x40, 0x48));
         p.drawRoundedRect(QRectF(6, 16, 48, 34), 5, 5);
         p.drawRoundedRect(QRectF(20, 10, 20, 10), 2, 2);
         p.setBrush(kLight);
         p.drawEllipse(QPointF(30, 33), 12, 12);
         p.setBrush(kBlue);
         p.drawEllipse(QPointF(30, 33), 8, 8);
         p.setBrush(kAmber);
         p.drawEllipse(QPointF(46, 22), 2.5, 2.5);
       }),
       "camera 60.png");

  // Masked pictures and their masks (black shows the picture, white hides it).
  auto masked = [](const char* pictureName, const char* maskName, int s, const std::function<void(QPainter&)>& art,
                   const std::function<void(QPainter&)>& shape) {
    save(draw(s, s, QColor(0xfa, 0xfa, 0xfa), art), pictureName);
    save(draw(s, s, Qt::white, [&](QPainter& p) {
           p.setPen(Qt::NoPen);
           p.setBrush(Qt::black);
           shape(p);
         }),
         maskName);
  };
  masked(
      "DATA ICON60.png", "DATA ICON60 Mask.png", 60,
      [](QPainter& p) {  // save: a disk
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(8, 8, 44, 44), 4, 4);
        p.setBrush(QColor(0xfa, 0xfa, 0xfa));
        p.drawRect(QRectF(16, 8, 28, 16));
        p.setBrush(kNavy);
        p.drawRect(QRectF(35, 11, 6, 10));
        p.setBrush(kLight);
        p.drawRoundedRect(QRectF(14, 32, 32, 18), 2, 2);
      },
      [](QPainter& p) { p.drawRoundedRect(QRectF(8, 8, 44, 44), 4, 4); });
  masked(
      "sensor pyramid 60.png", "sensor pyramid 60 mask.png", 60,
      [](QPainter& p) { pyramidSide(p, QRectF(4, 4, 52, 52), true); },
      [](QPainter& p) {
        QPolygonF shape;
        // The mask follows pyramidSide's outline for the rectangle (4, 4, 52, 52): centre 30, w
        // and h 52, each edge pushed out 1 px to cover the pen; the top edge, for example, is at
        // 30 - 52 × 0.32 - 1 = 12.36. The slanted sides join the top block to the plate and
        // enclose the boss.
        shape << QPointF(30 - 52 * 0.30 - 1, 30 - 52 * 0.32 - 1) << QPointF(30 + 52 * 0.30 + 1, 30 - 52 * 0.32 - 1)
              << QPointF(30 + 52 * 0.30 + 1, 30 - 52 * 0.20) << QPointF(30 + 52 * 0.40 + 1, 30 + 52 * 0.10)
              << QPointF(30 + 52 * 0.40 + 1, 30 + 52 * 0.32 + 1) << QPointF(30 - 52 * 0.40 - 1, 30 + 52 * 0.32 + 1)
              << QPointF(30 - 52 * 0.40 - 1, 30 + 52 * 0.10) << QPointF(30 - 52 * 0.30 - 1, 30 - 52 * 0.20);
        p.drawPolygon(shape);
      });
  masked(
      "pivora quarter 60.jpg", "pivora quarter 60 mask.jpg", 60,
      [](QPainter& p) {  // connect: the Pivora coin
        p.setPen(QPen(kNavy, 2));
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(5, 5, 50, 50));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        QPolygonF tri;
        tri << QPointF(30, 16) << QPointF(44, 41) << QPointF(16, 41);
        p.drawPolygon(tri);
      },
      [](QPainter& p) { p.drawEllipse(QRectF(4, 4, 52, 52)); });
  masked(
      "Prosthesis40.png", "Prosthesis40Mask.png", 40,
      [](QPainter& p) {  // setup: a small prosthesis
        p.setPen(QPen(kNavy, 1));
        p.setBrush(kLight);
        p.drawPolygon(QPolygonF({QPointF(12, 2), QPointF(28, 2), QPointF(24, 14), QPointF(16, 14)}));
        p.setBrush(kSteel);
        p.drawRect(QRectF(18, 14, 4, 16));
        p.setBrush(kBlue);
        p.drawRect(QRectF(15, 20, 10, 4));
        p.setBrush(kLight);
        p.drawPolygon(QPolygonF({QPointF(15, 30), QPointF(22, 30), QPointF(34, 34), QPointF(34, 38), QPointF(12, 38),
                                 QPointF(12, 33)}));
      },
      [](QPainter& p) {
        // The outline follows the socket, pylon, sensor and foot, 1 px outside each.
        p.drawPolygon(QPolygonF({QPointF(11, 1), QPointF(29, 1), QPointF(25, 15), QPointF(23, 15), QPointF(23, 19),
                                 QPointF(26, 19), QPointF(26, 25), QPointF(23, 25), QPointF(23, 29), QPointF(35, 33),
                                 QPointF(35, 39), QPointF(11, 39), QPointF(11, 32), QPointF(14, 29), QPointF(17, 29),
                                 QPointF(17, 25), QPointF(14, 25), QPointF(14, 19), QPointF(17, 19), QPointF(17, 15),
                                 QPointF(15, 15)}));
      });

  // Sounds: short, quiet and synthetic.
  {
    std::vector<double> s;
    // Three notes start 0.12 s apart; the last ends at 0.84 s, so the sound is 18522 samples long.
    mix(s, tone(0.45, 1046.5, 1046.5, 0.35, 7), 0.0);
    mix(s, tone(0.45, 1318.5, 1318.5, 0.35, 7), 0.12);
    mix(s, tone(0.60, 1568.0, 1568.0, 0.35, 6), 0.24);
    wave("chimes.wav", s);
  }
  wave("Arrow.wav", tone(0.22, 1400, 500, 0.4, 8));
  wave("button-16.wav", tone(0.06, 1800, 1600, 0.5, 40));
  // The laser-off sound is the laser-on glide run in reverse.
  wave("laseronsnd.wav", tone(0.18, 600, 1500, 0.4, 4));
  wave("laseroffsnd.wav", tone(0.18, 1500, 600, 0.4, 4));
  {
    // A fixed seed makes the noise, and so the file, the same on every run with the same standard
    // library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> noise(-1, 1);
    // 0.16 s is 3528 samples.
    std::vector<double> s(static_cast<std::size_t>(0.16 * 22050));
    for (std::size_t i = 0; i < s.size(); ++i) {
      const double t = static_cast<double>(i) / 22050;
      // two clicks of filtered noise: the shutter opening and closing
      const double env = std::exp(-t * 90) + (t > 0.07 ? 0.8 * std::exp(-(t - 0.07) * 110) : 0);
      s[i] = 0.5 * env * noise(rng);
    }
    // This one-pole low-pass runs in place, mixing each sample with the already filtered one
    // before it, which softens the noise's hiss.
    for (std::size_t i = 1; i < s.size(); ++i) s[i] = 0.6 * s[i] + 0.4 * s[i - 1];
    wave("Camera Shutter.wav", s);
  }
  return 0;
}
