#pragma once
// A desktop of its own for a run of the real program: a virtual X server on
// a free display with a window manager, and xdotool to act as the user on
// it (the window manager's close, keys to the active window).  Both end
// with the scope.
//
// Each part is waited for by its condition, never for a fixed time: the
// server until it names its display, the manager until it has claimed the
// screen (the window it names on the root window exists and names itself).
// A part that exits on the way is started again, up to kStarts times; a busy
// machine's first start (caches built, processors shared) only takes longer.
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace pivora::e2e {

class XDesktop {
 public:
  // How long one start may take before it counts as failed: generous, as a
  // first start on a loaded machine is slow.
  static constexpr int kStartMs = 60000;
  static constexpr int kStarts = 3;

  XDesktop() {
    if (QStandardPaths::findExecutable("Xvfb").isEmpty() || QStandardPaths::findExecutable("openbox").isEmpty() ||
        QStandardPaths::findExecutable("xdotool").isEmpty() || QStandardPaths::findExecutable("xprop").isEmpty()) {
      problem_ = "Xvfb, openbox, xdotool and xprop are needed (tools/install-deps installs them)";
      return;
    }
    if (!logs_.isValid()) {
      problem_ = "no temporary folder for the desktop's logs";
      return;
    }
    QString why;
    for (int start = 1; start <= kStarts && display_.isEmpty(); ++start) {
      if (!startServer(why)) stop(server_);
    }
    if (display_.isEmpty()) {
      problem_ = "the X server did not start: " + why;
      return;
    }
    for (int start = 1; start <= kStarts; ++start) {
      if (startManager(why)) return;
      stop(manager_);
    }
    problem_ = QString("the window manager did not start in %1 tries: ").arg(kStarts) + why;
  }
  ~XDesktop() {
    stop(manager_);
    stop(server_);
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
    QString text;
    const bool ok = run("xdotool", arguments, &text, milliseconds);
    if (out) *out = text;
    return ok;
  }

 private:
  static void stop(QProcess& p) {
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!p.waitForFinished(5000)) {
      p.kill();
      p.waitForFinished(5000);
    }
  }

  // The last lines a part wrote to its log, for the problem's text.
  QString logOf(const QString& name) const {
    QFile log(logs_.filePath(name));
    if (!log.open(QIODevice::ReadOnly)) return {};
    const QByteArray all = log.readAll();
    return QString::fromLocal8Bit(all.right(600)).trimmed();
  }

  static QString ended(const QProcess& p, const QString& log) {
    return QString("it exited (status %1)%2").arg(p.exitCode()).arg(log.isEmpty() ? "" : ": " + log);
  }

  bool run(const QString& program, const QStringList& arguments, QString* out, int milliseconds) const {
    QProcess tool;
    tool.setProcessEnvironment(environment());
    tool.start(program, arguments);
    if (!tool.waitForFinished(milliseconds)) {
      tool.kill();
      tool.waitForFinished(5000);
      return false;
    }
    if (out) *out = QString::fromUtf8(tool.readAllStandardOutput());
    return tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
  }

  // Starts the server; true once it has written the display it found free.
  bool startServer(QString& why) {
    server_.setStandardErrorFile(logs_.filePath("Xvfb.log"), QIODevice::Append);
    server_.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1600x1000x24", "-nolisten", "tcp"});
    const QDeadlineTimer deadline(kStartMs);
    while (!server_.canReadLine()) {
      if (server_.state() == QProcess::NotRunning) {
        why = ended(server_, logOf("Xvfb.log"));
        return false;
      }
      if (deadline.hasExpired()) {
        why = "it named no display";
        return false;
      }
      server_.waitForReadyRead(100);
    }
    const QString number = QString::fromUtf8(server_.readLine()).trimmed();
    if (number.isEmpty()) {
      why = "it named no display";
      return false;
    }
    display_ = ":" + number;
    return true;
  }

  // The window the manager names on the root window as its own, when that
  // window exists and names itself too (a manager that died leaves the root
  // window's entry behind, pointing at a window that is gone).
  bool managerClaimsTheScreen() const {
    QString root;
    if (!run("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK"}, &root, 10000)) return false;
    const qsizetype at = root.indexOf("window id # ");
    if (at < 0) return false;
    const QString id = root.mid(at + 12).section(QRegularExpression("[\\s,]"), 0, 0);
    QString own;
    return !id.isEmpty() && run("xprop", {"-id", id, "_NET_SUPPORTING_WM_CHECK"}, &own, 10000) &&
           own.contains("window id # " + id);
  }

  // Starts the manager; true once it has claimed the screen, false when it
  // exited or took longer than a start may.
  bool startManager(QString& why) {
    // The manager keeps its session and log files in the desktop's own
    // folder, not in the account's ~/.cache.
    QProcessEnvironment env = environment();
    env.insert("XDG_CACHE_HOME", logs_.filePath("cache"));
    manager_.setProcessEnvironment(env);
    manager_.setStandardOutputFile(logs_.filePath("openbox.log"), QIODevice::Append);
    manager_.setStandardErrorFile(logs_.filePath("openbox.log"), QIODevice::Append);
    manager_.start("openbox", {});
    const QDeadlineTimer deadline(kStartMs);
    for (;;) {
      if (manager_.state() == QProcess::NotRunning) {
        why = ended(manager_, logOf("openbox.log"));
        return false;
      }
      if (managerClaimsTheScreen()) return true;
      if (deadline.hasExpired()) {
        why = "it did not claim the screen";
        return false;
      }
      // Both a pause and the moment an exit is noticed.
      manager_.waitForFinished(100);
    }
  }

  QTemporaryDir logs_;
  QProcess server_;
  QProcess manager_;
  QString display_;
  QString problem_;
};

}  // namespace pivora::e2e
