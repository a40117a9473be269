#pragma once
// The program's named pictures and sounds.  Each accessor loads its file from
// the resources folder the first time it is called and keeps the object for
// the whole run; every caller gets the same object.  A picture that failed to
// load is tried again at the next call, a sound only once.  A missing file
// gives nullptr; what that means is the caller's business.
#include <QImage>
#include <QString>
#include <memory>
#include <string_view>

class QSoundEffect;

namespace pivora {

// A loaded sound file.  The player is made on the first play, so loading a
// sound never touches the audio system.
class Sound {
 public:
  explicit Sound(QString path);
  ~Sound();
  Sound(const Sound&) = delete;
  Sound& operator=(const Sound&) = delete;

  const QString& path() const { return path_; }
  void play();

 private:
  QString path_;
  std::unique_ptr<QSoundEffect> effect_;
};

// Pictures returned as loaded.
QImage* tflimbhtsmall();
QImage* ttlimbhtsmall();
QImage* cone();
QImage* baby();
QImage* topsmall();
QImage* batteryred();
QImage* batterydisabled();
QImage* pushthebtn();
QImage* waytogo();
QImage* tolveklogo();
QImage* TTMoment();
QImage* TFMoment();
QImage* PivoraAKSplash();
QImage* Stop();
QImage* RightLateralheelstrike();
QImage* RightfootLateralandflat();
QImage* RightfootLateralandtoeoff();
QImage* TopRtFoot();
QImage* TopLtFoot();
QImage* batteryamber();
QImage* batterygreen();
QImage* smallclock1();
QImage* PYRTOPSMALL();
QImage* PYRBOTTOMSMALL();
QImage* PivoraLogo_MEDIUM();
QImage* OPIESoftwareLogoHorizontalSmall();
QImage* PivoraLogoTiny();
// Masks of the masked pictures (plain pictures themselves).
QImage* DATAICON60Mask();
QImage* sensorpyramid60mask1();
QImage* pivoraquarter60mask();
QImage* Prosthesis40Mask();
// Pictures whose white pixels are transparent.
QImage* frontUpsmall2();
QImage* frontDnsmall2();
QImage* AIM();
QImage* ok48();
QImage* tools48();
QImage* gears();
QImage* clapper();
QImage* printer();
QImage* brain_icon_white();
QImage* BLUETOOTH20();
QImage* BLUETOOTH20disabled();
QImage* camera60();
// Pictures combined with their mask (black opaque, white transparent).
QImage* DATAICON60();
QImage* sensorpyramid601();
QImage* pivoraquarter60();
QImage* Prosthesis40();

// Sounds.
Sound* chimes();
Sound* Arrow();
Sound* button16();
Sound* laseronsnd();
Sound* laseroffsnd();
Sound* CameraShutter();

// The same accessors by name, letter case ignored ("cone", "chimes"); nullptr
// for an unknown name.  The graphics adapter and the sound service use these.
QImage* pictureByName(std::string_view accessorName);
Sound* soundByName(std::string_view accessorName);

namespace ResourceFiles {

struct Entry {
  const char* accessor;
  const char* file;
};
// Every picture and sound with its file name, in the program's order.
const Entry* entries(int* count);

// The folder the files are read from: "<program name> Resources" beside the
// program when it exists, otherwise "Resources" beside the program.
QString folder();
// Tests point the accessors at another folder; empty goes back to the default.
void setFolder(const QString& folder);
// Tests: forget every loaded object and tried flag, and zero the load count.
void resetCache();
// Destroys every loaded picture and sound.  The program calls it before its
// QApplication goes, on every way out: a sound's player needs Qt's sample
// cache, which does not outlive the application object.
void release();
// Calls release() when it goes; made right after the QApplication.
struct ReleaseAtExit {
  ReleaseAtExit() = default;
  ReleaseAtExit(const ReleaseAtExit&) = delete;
  ReleaseAtExit& operator=(const ReleaseAtExit&) = delete;
  ~ReleaseAtExit() { release(); }
};
// How many times a file was read since start (or the last reset).
int loadCount();

}  // namespace ResourceFiles

}  // namespace pivora
