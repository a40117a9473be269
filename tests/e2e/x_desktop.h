#pragma once
// A desktop of its own for a run of the real program: a virtual X server on
// a free display with a window manager, and xdotool to act as the user on
// it (the window manager's close, keys to the active window).  Both end
// with the scope.
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace pivora::e2e {

class XDesktop {
 public:
  static constexpr int kStartMs = 30000;

  XDesktop() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("openbox").isEmpty() ||
        QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("xprop").isEmpty()) {
      problem_ = "Xvfb, openbox, xdotool and xprop are needed (tools/install-deps installs them)";
      return;
    }
    // The server writes the display number it found free.
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
    QElapsedTimer timer;
    timer.start();
    while (!server_.canReadLine() && timer.elapsed() < kStartMs) server_.waitForReadyRead(100);
    const QString number = QString::fromUtf8(server_.readLine()).trimmed();
    if (number.isEmpty()) {
      problem_ = "the X server did not start";
      return;
    }
    display_ = ":" + number;
    manager_.setProcessEnvironment(environment());
    manager_.start("openbox", {});
    // The manager is up once it has claimed the root window.
    while (timer.elapsed() < kStartMs) {
      QProcess check;
      check.setProcessEnvironment(environment());
      check.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"});
      check.waitForFinished(5000);
      if (QString::fromUtf8(check.readAllStandardOutput()).contains("window id")) return;
      QProcess::execute("sleep", {"0.1"});
    }
    problem_ = "the window manager did not start";
  }
  ~XDesktop() {
    for (QProcess* p : {&manager_, &server_}) {
      p->terminate();
      if (!p->waitForFinished(5000)) {
        p->kill();
        p->waitForFinished(5000);
      }
    }
  }
  XDesktop(const XDesktop&) = delete;
  XDesktop& operator=(const XDesktop&) = delete;

  // Empty when the desktop is ready.
  const QString& problem() const { return problem_; }

  // The system environment pointed at this desktop.
  QProcessEnvironment environment(QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) const {
    env.insert("DISPLAY", display_);
    env.insert("QT_QPA_PLATFORM", "xcb");
    return env;
  }

  // Runs xdotool with the arguments: true when it succeeded within the
  // time given, its standard output in `out`.
  bool xdotool(const QStringList& arguments, QString* out = nullptr, int milliseconds = kStartMs) const {
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start("xdotool", arguments);
    if (!tool.waitForFinished(milliseconds)) {
      tool.kill();
      tool.waitForFinished(5000);
      return false;
    }
    if (out) *out = QString::fromUtf8(tool.readAllStandardOutput());
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
  }

 private:
  QProcess server_;
  QProcess manager_;
  QString display_;
  QString problem_;
};

}  // namespace pivora::e2e
