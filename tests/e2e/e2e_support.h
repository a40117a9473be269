#pragma once
// Helpers shared by the end-to-end tests: serving events in real time until a
// condition holds, the simulator program on its pseudo-terminal, the program's
// folders redirected to a temporary one, the start-up objects pointed to by
// the globals, the connect dialog confirmed, and whole runs of the program.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <sys/resource.h>

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "app/globals.h"
#include "app/prefs.h"
#include "device/master.h"
#include "device/sensor.h"
#include "device/streamer.h"
#include "support/temp_folder.h"
#include "trial/cdata.h"
#include "ui/control/connectdialog.h"
#include "ui/control/controlwin.h"
#include "ui/control/panelindicator.h"

namespace pivora::e2e {

// A press and release of the left button in the middle of the control,
// delivered by Qt.
inline void clickAt(QWidget* widget) {
  const QPointF centre = QRectF(widget->rect()).center();
  const QPointF global = widget->mapToGlobal(centre);
  QMouseEvent press(QEvent::MouseButtonPress, centre, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QMouseEvent release(QEvent::MouseButtonRelease, centre, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  QApplication::sendEvent(widget, &release);
}

// Serves events until the condition holds or the time is up; false when the
// time ran out first.
inline bool serveUntil(const std::function<bool()>& condition, int milliseconds) {
  QElapsedTimer timer;
  timer.start();
  while (!condition()) {
    if (timer.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

// How long a test waits for what normally comes within seconds: many times
// longer, since a busy machine can delay it that much.  A test that passes
// stops waiting as soon as its condition holds.
inline constexpr int kGenerousMs = 60'000;

// Serves events for the whole time given.
inline void serveFor(int milliseconds) {
  serveUntil([] { return false; }, milliseconds);
}

// The processor seconds this process has used, user and system together.
inline double processCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

#ifdef PIVORA_DEVICESIM_EXE

// The simulator program, started with the given arguments and killed at the
// end of the scope.  The pseudo-terminal's path is the first whole line it
// prints; port() is empty when none came.
class Simulator {
 public:
  static constexpr int kStartMs = kGenerousMs;

  explicit Simulator(const QStringList& arguments = {}) {
    process_.start(PIVORA_DEVICESIM_EXE, arguments);
    started_ = process_.waitForStarted(kStartMs);
    if (!started_) return;
    QElapsedTimer timer;
    timer.start();
    while (!process_.canReadLine() && timer.elapsed() < kStartMs) process_.waitForReadyRead(100);
    if (process_.canReadLine()) port_ = QString::fromUtf8(process_.readLine()).trimmed().toStdString();
  }
  ~Simulator() {
    process_.closeWriteChannel();
    process_.kill();
    process_.waitForFinished(5000);
  }
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  bool started() const { return started_; }
  const std::string& port() const { return port_; }
  // The unit's process, for stopping and continuing it as a radio hiccup does.
  qint64 pid() const { return process_.processId(); }

 private:
  QProcess process_;
  bool started_ = false;
  std::string port_;
};

#endif

// The shared documents, the preferences and the shared preferences all in one
// folder, and the simulator's terminal added to the port list, for the
// lifetime of the scope.
class RedirectedFolders {
 public:
  RedirectedFolders(const std::string& folder, const std::string& port)
      : documents_("PIVORA_SHARED_DOCUMENTS", folder),
        preferences_("PIVORA_PREFERENCES", folder),
        shared_("PIVORA_SHARED_PREFERENCES", folder),
        ports_("PIVORA_EXTRA_PORTS", port) {}

 private:
  testsupport::ScopedEnv documents_, preferences_, shared_, ports_;
};

// The program's start-up objects, in its order, with the globals pointed at
// them and the given port saved as the one of an earlier connection.  Made
// inside a GlobalsScope, which puts the globals back.
struct StartupObjects {
  explicit StartupObjects(const std::string& port) {
    prefs.pPortname = port;
    Globals::master = &master;
    Globals::prefs = &prefs;
    Globals::sensor = &sensor;
    Globals::LiveData = &live;
    Globals::streamer = &streamer;
    Globals::flasher = &flasher;
  }
  StartupObjects(const StartupObjects&) = delete;
  StartupObjects& operator=(const StartupObjects&) = delete;

  cMaster master;
  cPrefs prefs;
  cSensor sensor;
  cData live;
  cStreamer streamer;
  cFlasher flasher;
};

// Clicks the panel's connect button and confirms the connect dialog with the
// port it offers; onDialog sees the dialog before it is confirmed.  Returns
// once the connect sequence is over.
inline void connectThroughDialog(cControlWin& panel, const std::function<void(ConnectWin&)>& onDialog = {}) {
  QTimer confirm;
  QObject::connect(&confirm, &QTimer::timeout, [&] {
    if (auto* dialog = dynamic_cast<ConnectWin*>(QApplication::activeModalWidget())) {
      if (onDialog) onDialog(*dialog);
      dialog->PushButton1()->click();
    }
  });
  confirm.start(50);
  panel.connectbtn()->click();
  confirm.stop();
}

#ifdef PIVORA_EXE

// A temporary home for runs of the real program: folders for the shared
// documents, the preferences, the shared preferences and the runtime files.
class ProgramHome {
 public:
  ProgramHome() {
    valid_ = temp_.isValid();
    for (const char* sub : {"docs", "prefs", "shared", "run"}) valid_ = valid_ && QDir(temp_.path()).mkpath(sub);
    // Qt refuses a runtime folder others may enter and makes its own in the
    // machine's temporary folder instead, which outlives the run.
    valid_ = valid_ && QFile::setPermissions(temp_.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                                         QFileDevice::ExeOwner);
  }
  ~ProgramHome() {
    // Names that are not UTF-8 (a test of launch names makes them) are out of
    // QDir's reach, which would leave the folder behind: it goes by its bytes.
    if (!temp_.isValid()) return;
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(temp_.path()).toStdString()), ignored);
  }
  ProgramHome(const ProgramHome&) = delete;
  ProgramHome& operator=(const ProgramHome&) = delete;

  // The folder was made with all its sub-folders.
  bool isValid() const { return valid_; }
  QString filePath(const QString& name) const { return temp_.filePath(name); }

  // The environment of one offscreen run that quits once started, with the
  // given answer to the questions of a first start.
  QProcessEnvironment environment(const QString& nonInteractive) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PIVORA_SHARED_DOCUMENTS", temp_.filePath("docs"));
    env.insert("PIVORA_PREFERENCES", temp_.filePath("prefs"));
    env.insert("PIVORA_SHARED_PREFERENCES", temp_.filePath("shared"));
    env.insert("XDG_RUNTIME_DIR", temp_.filePath("run"));
    env.insert("PIVORA_NONINTERACTIVE", nonInteractive);
    env.insert("PIVORA_QUIT_AFTER_START", "1");
    return env;
  }

 private:
  QTemporaryDir temp_;
  bool valid_ = false;
};

struct ProgramRun {
  bool started = false;
  bool finished = false;
  QProcess::ExitStatus exitStatus = QProcess::CrashExit;
  int exitCode = -1;
  QString out;
  QString err;
};

// Runs the real program to its end, killing it when it has not ended in two
// minutes.
inline ProgramRun runProgram(const QProcessEnvironment& env, const QStringList& arguments = {}) {
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(PIVORA_EXE, arguments);
  ProgramRun run;
  run.started = process.waitForStarted(20000);
  if (!run.started) return run;
  run.finished = process.waitForFinished(120000);
  if (!run.finished) process.kill();
  process.waitForFinished(5000);
  run.exitStatus = process.exitStatus();
  run.exitCode = process.exitCode();
  run.out = QString::fromUtf8(process.readAllStandardOutput());
  run.err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

#endif

// Six steps of 300 samples: a device text of about 40 KB, long enough that
// the sensor needs over a minute to store it.
inline void fillLongTrial(cData& d, const std::string& id) {
  d.id = id;
  d.sampleTime = 0.01;
  d.bodywt = 80;
  d.sensorHt = 30;
  d.StanceComplete = 6;
  for (std::size_t k = 1; k <= 6; ++k) {
    d.STANCEindex[k] = 200;
    d.SWINGindex[k] = 100;
    d.dataIndex[k] = {200, 100};
    for (std::size_t j = 1; j <= 300; ++j) {
      d.LRstepdata[k][j] = -20.0 + static_cast<double>(j % 40);
      d.APstepdata[k][j] = 50.0 - static_cast<double>(j % 90);
      d.AXstepdata[k][j] = 100.0 + static_cast<double>(j);
    }
  }
  d.updateincludelist({false, true, true, true, true, true, true});
}

// The whole of a file the simulator wrote (its memory dump), empty when unreadable.
inline QByteArray readImage(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace pivora::e2e
