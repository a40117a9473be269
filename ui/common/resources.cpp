/*
 * Maps accessor names onto files in a resource folder and loads each one at most once per run. One
 * fixed table gives each row a name, a file, a kind and, for masked pictures, the row of their
 * mask; a parallel array of slots caches what each row loaded. Pictures are decoded on first
 * request and can get white made transparent or an alpha mask; sounds are accepted only with a
 * wave header and open their player on first play. Lookups by name search the table without regard
 * to case, keeping pictures and sounds apart, and ResourceFiles lists the table, picks the folder
 * and clears the cache.
 */
#include "ui/common/resources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>
#include <algorithm>
#include <array>

namespace pivora {

namespace {

// Plain pictures are drawn as loaded, WhiteTransparent ones lose their white, Masked ones take
// their alpha from the mask row, and SoundFile rows are sounds.
enum class Kind { Plain, WhiteTransparent, Masked, SoundFile };

struct Resource {
  const char* accessor;
  const char* file;
  Kind kind;
  int mask;  // index of the companion mask picture, -1 for none
};

// What an accessor keeps for the run.
struct Slot {
  // Sounds read this and never retry a file; pictures set it but still retry a file that failed.
  bool tried = false;
  std::unique_ptr<QImage> picture;
  std::unique_ptr<Sound> sound;
};

// Indices of the mask pictures, referenced by their masked pictures below.
enum : int { kDataIconMask = 41, kSensorPyramidMask = 43, kQuarterMask = 44, kProsthesisMask = 50 };

// Must match the number of rows; if there were fewer initialisers, the remaining rows would be
// zeroed, with null names.
constexpr int kCount = 53;

const std::array<Resource, kCount>& resourceTable() {
  // The row order is the index that the accessors below and the mask fields use.
  static const std::array<Resource, kCount> table{{
      {"tflimbhtsmall", "tflimbhtsmall.jpg", Kind::Plain, -1},
      {"ttlimbhtsmall", "ttlimbhtsmall.jpg", Kind::Plain, -1},
      {"cone", "cone.jpg", Kind::Plain, -1},
      {"baby", "baby.jpg", Kind::Plain, -1},
      {"topsmall", "top small.jpg", Kind::Plain, -1},
      {"frontUpsmall2", "front Up small2.jpg", Kind::WhiteTransparent, -1},
      {"frontDnsmall2", "front Dn small2.jpg", Kind::WhiteTransparent, -1},
      {"batteryred", "battery red.jpg", Kind::Plain, -1},
      {"batterydisabled", "battery disabled.jpg", Kind::Plain, -1},
      {"pushthebtn", "pushthebtn.jpg", Kind::Plain, -1},
      {"waytogo", "waytogo.jpg", Kind::Plain, -1},  // 10
      {"tolveklogo", "tolvek logo.png", Kind::Plain, -1},
      {"TTMoment", "TT Moment.png", Kind::Plain, -1},
      {"TFMoment", "TFMoment.png", Kind::Plain, -1},
      {"PivoraAKSplash", "PivoraAKSplash.png", Kind::Plain, -1},
      {"Stop", "Stop.png", Kind::Plain, -1},
      {"RightLateralheelstrike", "Right Lateral heelstrike2.bmp", Kind::Plain, -1},
      {"RightfootLateralandflat", "Right foot Lateral and flat.bmp", Kind::Plain, -1},
      {"RightfootLateralandtoeoff", "Right foot Lateral and toe off.bmp", Kind::Plain, -1},
      {"TopRtFoot", "TopRtFoot.bmp", Kind::Plain, -1},
      {"TopLtFoot", "TopLtFoot.bmp", Kind::Plain, -1},  // 20
      {"AIM", "AIM.png", Kind::WhiteTransparent, -1},
      {"ok48", "ok48.png", Kind::WhiteTransparent, -1},
      {"tools48", "tools48.png", Kind::WhiteTransparent, -1},
      {"gears", "gears.png", Kind::WhiteTransparent, -1},
      {"clapper", "clapper.png", Kind::WhiteTransparent, -1},
      {"printer", "printer.png", Kind::WhiteTransparent, -1},
      {"chimes", "chimes.wav", Kind::SoundFile, -1},
      {"Arrow", "Arrow.wav", Kind::SoundFile, -1},
      {"button16", "button-16.wav", Kind::SoundFile, -1},
      {"laseronsnd", "laseronsnd.wav", Kind::SoundFile, -1},  // 30
      {"laseroffsnd", "laseroffsnd.wav", Kind::SoundFile, -1},
      {"CameraShutter", "Camera Shutter.wav", Kind::SoundFile, -1},
      {"brain_icon_white", "brain_icon_white.png", Kind::WhiteTransparent, -1},
      {"BLUETOOTH20", "BLUETOOTH20.png", Kind::WhiteTransparent, -1},
      {"BLUETOOTH20disabled", "BLUETOOTH20disabled.png", Kind::WhiteTransparent, -1},
      {"camera60", "camera 60.png", Kind::WhiteTransparent, -1},
      {"batteryamber", "battery amber2.jpg", Kind::Plain, -1},
      {"batterygreen", "battery green2.jpg", Kind::Plain, -1},
      {"DATAICON60", "DATA ICON60.png", Kind::Masked, kDataIconMask},
      {"smallclock1", "smallclock.png", Kind::Plain, -1},  // 40
      {"DATAICON60Mask", "DATA ICON60 Mask.png", Kind::Plain, -1},
      {"sensorpyramid601", "sensor pyramid 60.png", Kind::Masked, kSensorPyramidMask},
      {"sensorpyramid60mask1", "sensor pyramid 60 mask.png", Kind::Plain, -1},
      {"pivoraquarter60mask", "pivora quarter 60 mask.jpg", Kind::Plain, -1},
      {"pivoraquarter60", "pivora quarter 60.jpg", Kind::Masked, kQuarterMask},
      {"PYRTOPSMALL", "PYRTOPSMALL.jpg", Kind::Plain, -1},
      {"PYRBOTTOMSMALL", "PYRBOTTOMSMALL.jpg", Kind::Plain, -1},
      {"PivoraLogo_MEDIUM", "Pivora Logo_MEDIUM.jpg", Kind::Plain, -1},
      {"OPIESoftwareLogoHorizontalSmall", "OPIE Software Logo Horizontal Small.png", Kind::Plain, -1},
      {"Prosthesis40Mask", "Prosthesis40Mask.png", Kind::Plain, -1},  // 50
      {"Prosthesis40", "Prosthesis40.png", Kind::Masked, kProsthesisMask},
      {"PivoraLogoTiny", "Pivora Logo Tiny.jpg", Kind::Plain, -1},
  }};
  return table;
}

// One slot per table row, at the same index.
std::array<Slot, kCount>& state() {
  static std::array<Slot, kCount> value;
  return value;
}

// Empty means the default folder beside the executable.
QString& folderOverride() {
  static QString value;
  return value;
}

// Counts attempts to read a resource file, failed ones included.
int& loads() {
  static int value = 0;
  return value;
}

QString pathOf(const Resource& r) { return QDir(ResourceFiles::folder()).filePath(QString::fromUtf8(r.file)); }

std::unique_ptr<QImage> loadImage(const Resource& r) {
  ++loads();
  // A missing or unreadable file gives a null image, returned here as nullptr.
  auto image = std::make_unique<QImage>(pathOf(r));
  if (image->isNull()) return nullptr;
  return image;
}

// White pixels become fully transparent; everything else keeps its colour.
void makeWhiteTransparent(QImage& image) {
  // ARGB32 allows direct QRgb access; pure white keeps its colour but gets alpha 0.
  image = image.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu) line[x] = qRgba(255, 255, 255, 0);
  }
}

// The mask's grey level sets the opacity: black opaque, white transparent.
// Pixels outside the mask stay opaque.
void applyMask(QImage& image, const QImage& mask) {
  image = image.convertToFormat(QImage::Format_ARGB32);
  // Only the area the picture and the mask share is changed.
  const int h = std::min(image.height(), mask.height());
  const int w = std::min(image.width(), mask.width());
  for (int y = 0; y < h; ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      // Example: a mask grey of 200 gives alpha 55; black gives 255 and white gives 0.
      const int alpha = 255 - qGray(mask.pixel(x, y));
      line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), alpha);
    }
  }
}

QImage* picture(int index) {
  const Resource& r = resourceTable()[static_cast<std::size_t>(index)];
  Slot& slot = state()[static_cast<std::size_t>(index)];
  slot.tried = true;
  if (slot.picture) return slot.picture.get();
  std::unique_ptr<QImage> image = loadImage(r);
  // Nothing is cached after a failed load, so the next call reads the file
  // again; a masked picture without its main file is no different.
  if (!image) return nullptr;
  if (r.kind == Kind::WhiteTransparent) makeWhiteTransparent(*image);
  if (r.kind == Kind::Masked) {
    // A missing mask draws nothing: the picture stays opaque.
    if (QImage* mask = picture(r.mask)) applyMask(*image, *mask);
  }
  slot.picture = std::move(image);
  return slot.picture.get();
}

bool isWave(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(12);
  // A RIFF header has "RIFF" at offset 0 and "WAVE" at offset 8; files shorter than 12 bytes are
  // rejected.
  return head.size() == 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE";
}

Sound* sound(int index) {
  Slot& slot = state()[static_cast<std::size_t>(index)];
  // A sound is tried once: a failed one stays null until the cache is cleared.
  if (slot.tried) return slot.sound.get();
  slot.tried = true;
  ++loads();
  const QString path = pathOf(resourceTable()[static_cast<std::size_t>(index)]);
  // Anything that is not a wave leaves the slot empty, so its lookup returns null.
  if (isWave(path)) slot.sound = std::make_unique<Sound>(path);
  return slot.sound.get();
}

int indexOf(std::string_view name, bool wantSound) {
  const auto& table = resourceTable();
  for (std::size_t i = 0; i < table.size(); ++i) {
    // The kind filter keeps a sound name from matching a picture row and the reverse; the first
    // row that matches wins.
    const bool isSound = table[i].kind == Kind::SoundFile;
    if (isSound == wantSound &&
        QString::fromUtf8(table[i].accessor)
                .compare(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())),
                         Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

Sound::Sound(QString path) : path_(std::move(path)) {}
Sound::~Sound() = default;

void Sound::play() {
  // The player is made on the first play, so a lookup alone creates no audio object.
  if (!effect_) {
    effect_ = std::make_unique<QSoundEffect>();
    effect_->setSource(QUrl::fromLocalFile(path_));
  }
  effect_->play();
}

// Each index is the table row of the same name.
QImage* tflimbhtsmall() { return picture(0); }
QImage* ttlimbhtsmall() { return picture(1); }
QImage* cone() { return picture(2); }
QImage* baby() { return picture(3); }
QImage* topsmall() { return picture(4); }
QImage* frontUpsmall2() { return picture(5); }
QImage* frontDnsmall2() { return picture(6); }
QImage* batteryred() { return picture(7); }
QImage* batterydisabled() { return picture(8); }
QImage* pushthebtn() { return picture(9); }
QImage* waytogo() { return picture(10); }
QImage* tolveklogo() { return picture(11); }
QImage* TTMoment() { return picture(12); }
QImage* TFMoment() { return picture(13); }
QImage* PivoraAKSplash() { return picture(14); }
QImage* Stop() { return picture(15); }
QImage* RightLateralheelstrike() { return picture(16); }
QImage* RightfootLateralandflat() { return picture(17); }
QImage* RightfootLateralandtoeoff() { return picture(18); }
QImage* TopRtFoot() { return picture(19); }
QImage* TopLtFoot() { return picture(20); }
QImage* AIM() { return picture(21); }
QImage* ok48() { return picture(22); }
QImage* tools48() { return picture(23); }
QImage* gears() { return picture(24); }
QImage* clapper() { return picture(25); }
QImage* printer() { return picture(26); }
Sound* chimes() { return sound(27); }
Sound* Arrow() { return sound(28); }
Sound* button16() { return sound(29); }
Sound* laseronsnd() { return sound(30); }
Sound* laseroffsnd() { return sound(31); }
Sound* CameraShutter() { return sound(32); }
QImage* brain_icon_white() { return picture(33); }
QImage* BLUETOOTH20() { return picture(34); }
QImage* BLUETOOTH20disabled() { return picture(35); }
QImage* camera60() { return picture(36); }
QImage* batteryamber() { return picture(37); }
QImage* batterygreen() { return picture(38); }
QImage* DATAICON60() { return picture(39); }
QImage* smallclock1() { return picture(40); }
QImage* DATAICON60Mask() { return picture(41); }
QImage* sensorpyramid601() { return picture(42); }
QImage* sensorpyramid60mask1() { return picture(43); }
QImage* pivoraquarter60mask() { return picture(44); }
QImage* pivoraquarter60() { return picture(45); }
QImage* PYRTOPSMALL() { return picture(46); }
QImage* PYRBOTTOMSMALL() { return picture(47); }
QImage* PivoraLogo_MEDIUM() { return picture(48); }
QImage* OPIESoftwareLogoHorizontalSmall() { return picture(49); }
QImage* Prosthesis40Mask() { return picture(50); }
QImage* Prosthesis40() { return picture(51); }
QImage* PivoraLogoTiny() { return picture(52); }

QImage* pictureByName(std::string_view accessorName) {
  const int index = indexOf(accessorName, false);
  // An unknown name gives null.
  return index < 0 ? nullptr : picture(index);
}

Sound* soundByName(std::string_view accessorName) {
  const int index = indexOf(accessorName, true);
  return index < 0 ? nullptr : sound(index);
}

namespace ResourceFiles {

const Entry* entries(int* count) {
  // Built once from the table; the returned pointer stays valid for the run.
  static const std::array<Entry, kCount> list = [] {
    std::array<Entry, kCount> result{};
    for (std::size_t i = 0; i < result.size(); ++i) result[i] = {resourceTable()[i].accessor, resourceTable()[i].file};
    return result;
  }();
  // count is optional and may be null.
  if (count) *count = static_cast<int>(list.size());
  return list.data();
}

QString folder() {
  if (!folderOverride().isEmpty()) return folderOverride();
  const QString dir = QCoreApplication::applicationDirPath();
  QString base = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // Example: an executable "tool.exe" looks for "tool Resources"; "tool" looks for the same
  // folder.
  if (base.endsWith(".exe", Qt::CaseInsensitive)) base.chop(4);
  const QString named = QDir(dir).filePath(base + " Resources");
  if (QFileInfo(named).isDir()) return named;
  // The fallback is returned without checking that it exists.
  return QDir(dir).filePath("Resources");
}

// An empty folder brings back the default; pictures already cached stay until resetCache or
// release.
void setFolder(const QString& folder) { folderOverride() = folder; }

void resetCache() {
  for (Slot& slot : state()) {
    slot.tried = false;
    slot.picture.reset();
    slot.sound.reset();
  }
  // Unlike release, this also sets the load count back to zero.
  loads() = 0;
}

void release() {
  for (Slot& slot : state()) {
    slot.tried = false;
    slot.picture.reset();
    slot.sound.reset();
  }
}

int loadCount() { return loads(); }

}  // namespace ResourceFiles

}  // namespace pivora
