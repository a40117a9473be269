#include "ui/report/opiepictures.h"

#include <QPainter>
#include <QPalette>
#include <QSaveFile>
#include <QString>

#include "report/opieexport.h"
#include "trial/cdata.h"
#include "ui/common/qpaintergraphics.h"
#include "ui/trial/graphs/trialgraphowner.h"
#include "ui/trial/window/cwin.h"

namespace pivora {

QImage drawnPicture(int w, int h, const std::function<void(Graphics&)>& draw) {
  // 32 bits without alpha: a transparent pixel would turn black in a JPEG.
  QImage image(w, h, QImage::Format_RGB32);
  if (image.isNull()) return image;
  image.fill(Qt::white);
  QPainter painter(&image);
  QPainterGraphics g(painter, w, h);
  if (draw) draw(g);
  return image;
}

bool writeJpegPicture(int w, int h, const std::function<void(Graphics&)>& draw, const std::filesystem::path& path) {
  const QImage image = drawnPicture(w, h, draw);
  if (image.isNull()) return false;
  const std::u8string name = path.u8string();
  QSaveFile file(QString::fromUtf8(reinterpret_cast<const char*>(name.data()), static_cast<qsizetype>(name.size())));
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (!image.save(&file, "JPEG")) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

report::TrialGraphDrawers graphDrawersOf(cWin& window) {
  graphs::TrialGraphInput in;
  in.trial = &window.trialData();
  in.settings = currentTrialGraphSettings();
  const QColor dark = window.palette().color(QPalette::Dark);
  in.settings.darkBevel = Color{std::uint8_t(dark.red()), std::uint8_t(dark.green()), std::uint8_t(dark.blue())};
  const std::int64_t axMode = window.axgraph() ? window.axgraph()->displaymode : 0;
  return report::trialGraphDrawers(in, axMode);
}

void saveTrialWindowToOpie(cWin& window) {
  OPIE::SaveToOpie(window.trialData(), graphDrawersOf(window), writeJpegPicture);
}

}  // namespace pivora
