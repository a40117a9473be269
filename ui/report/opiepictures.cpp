#include "ui/report/opiepictures.h"

#include <QPainter>
#include <QBuffer>
#include <QByteArray>

#include "platform/files.h"
#include "report/opieexport.h"
#include "trial/cdata.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/trial/graphs/capgraph.h"
#include "ui/trial/graphs/caxgraph.h"
#include "ui/trial/graphs/ccopgraph.h"
#include "ui/trial/graphs/clrgraph.h"
#include "ui/trial/graphs/cstancegraph.h"
#include "ui/trial/window/cwin.h"

namespace pivora {

QImage drawnPicture(int w, int h, const std::function<void(Graphics&)>& draw) {
  // 32 bits without alpha: a transparent pixel would turn black in a JPEG.
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  // 72 per inch: the drawings' text sizes are the design's pixels, so the
  // captions keep their place and width (at Qt's 96 the caption at x 75
  // would run off the left edge).
  constexpr int kDotsPerMeterAt72 = 2835;
  image.setDotsPerMeterX(kDotsPerMeterAt72);
  image.setDotsPerMeterY(kDotsPerMeterAt72);
  QPainter painter(&image);
  QPainterGraphics g(painter, w, h);
  if (draw) draw(g);
  return image;
}

bool encodeJpegPicture(int w, int h, const std::function<void(Graphics&)>& draw, std::string& bytes) {
  const QImage image = drawnPicture(w, h, draw);
  if (image.isNull()) return false;
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPEG")) return false;
  bytes.assign(jpeg.constData(), static_cast<std::size_t>(jpeg.size()));
  return true;
}

bool writeJpegPicture(int w, int h, const std::function<void(Graphics&)>& draw,
                      const std::filesystem::path& path) {
  std::string jpeg;
  return encodeJpegPicture(w, h, draw, jpeg) && platform::writeFileAtomically(path, jpeg);
}

report::TrialGraphDrawers graphDrawersOf(cWin& window) {
  // The window's own graph objects, each drawing its phase whatever the
  // window shows; the window outlives the command that draws them.
  report::TrialGraphDrawers d;
  cWin* w = &window;
  d.sagittalStance = [w](Graphics& g) { w->apgraph()->stanceMe(g); };
  d.sagittalSwing = [w](Graphics& g) { w->apgraph()->swingMe(g); };
  d.coronalStance = [w](Graphics& g) { w->lrgraph()->stanceMe(g); };
  d.coronalSwing = [w](Graphics& g) { w->lrgraph()->SwingMe(g); };
  d.loadLine = [w](Graphics& g) { w->COPGraph()->stanceme(g); };
  d.axialLoad = [w](Graphics& g) { w->axgraph()->stanceme(g); };
  d.stanceShare = [w](Graphics& g) { w->stanceGraph()->stanceme(g); };
  return d;
}

void saveTrialWindowToOpie(cWin& window) {
  OPIE::SaveToOpie(window.trialData(), graphDrawersOf(window), encodeJpegPicture);
}

}  // namespace pivora
