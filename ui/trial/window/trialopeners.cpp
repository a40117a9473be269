#include "ui/trial/window/trialopeners.h"

#include <filesystem>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/menuenabling.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/master.h"
#include "device/sensor.h"
#include "platform/files.h"
#include "platform/knownfolders.h"
#include "trial/cdata.h"
#include "trial/trialfilecommon.h"
#include "trial/trialident.h"
#include "ui/trial/window/cwin.h"

namespace pivora {

namespace LS = LocalizationStrings;
namespace fs = std::filesystem;

namespace {

enum class Kind { binary, text };
enum class Reuse { no, openWindow };

// Fills the window from a trial just read and points the panel at it.
void fillOpened(cWin& w, const fs::path& file) {
  cData& t = w.trialData();
  t.myFile = file;
  t.trialname = file.filename().string();
  w.setWindowTitle(QString::fromStdString(file.filename().string()));
  Globals::lastDir = file.parent_path().string();
  w.DateFld()->setText(QString::fromStdString(trialident::dateLabel(t.trialident)));
  const std::int64_t steps = std::min<std::int64_t>(t.StanceComplete, cData::kMaxSteps);
  for (std::int64_t i = 1; i <= steps; ++i) {
    const auto k = static_cast<std::size_t>(i);
    t.dataIndex[k][0] = t.STANCEindex[k];
    t.dataIndex[k][1] = t.SWINGindex[k];
  }
  w.displayphasePop()->setCurrentIndex(0);
  w.Update();
  w.noteFileRead();
  w.Show();
  if (ControlPanel* panel = Globals::ControlWin) {
    panel->setControlTab(1);
    panel->showFrontTrial();
  }
  Globals::menuInputsChanged();
}

// The window that shows the trial read from `file`, if one is open.
cWin* windowOf(const fs::path& file) {
  for (cWin* w : openTrialWindows()) {
    std::error_code ec;
    const fs::path& own = w->trialData().myFile;
    if (!own.empty() && fs::equivalent(own, file, ec)) return w;
  }
  return nullptr;
}

cWin* open(Kind kind, std::string path, Reuse reuse) {
  if (path.empty()) {
    // The first text dialog of a run starts in the working folder.
    std::string start = Globals::lastDir;
    if (kind == Kind::text && start.empty()) start = fs::current_path().string();
    path = ui().openFile(kind == Kind::binary ? "Select a PivORA file" : LS::str3(), {}, start);
    if (path.empty()) {
      if (kind == Kind::binary && Globals::lastDir.empty()) Globals::lastDir = fs::current_path().string();
      return nullptr;
    }
  }
  // A file open already comes to the front: two windows on one file would
  // each save over what the other wrote.
  if (reuse == Reuse::openWindow) {
    if (cWin* open = windowOf(path)) {
      open->Show();
      return open;
    }
  }
  cWin* w = newTrialWindow();
  bool read = false;
  try {
    read = kind == Kind::binary ? w->trialData().readBinary(path) : w->trialData().readtext(path);
  } catch (const std::exception& error) {
    discardTrialWindow(w);
    if (kind == Kind::text) throw;
    Globals::FailureKind failure;
    if (Globals::classifyFailure(error, failure) && failure != Globals::FailureKind::outOfBounds)
      Globals::reportFailure(failure, "open binary");
    return nullptr;
  }
  // A file that could not be read leaves nothing behind: no window, and the
  // next dialog starts where the last good file was.
  if (!read) {
    discardTrialWindow(w);
    return nullptr;
  }
  fillOpened(*w, path);
  return w;
}

}  // namespace

cWin* openBinaryTrial(const std::string& path) { return open(Kind::binary, path, Reuse::no); }

cWin* openTextTrial(const std::string& path) { return open(Kind::text, path, Reuse::no); }

cWin* showOrOpenBinaryTrial(const std::string& path) { return open(Kind::binary, path, Reuse::openWindow); }

cWin* showOrOpenTextTrial(const std::string& path) { return open(Kind::text, path, Reuse::openWindow); }

cWin* processLiveRecording() {
  if (!Globals::LiveData) throw MissingObject();
  cData& live = *Globals::LiveData;
  const double now = trialident::now();
  ui().playSound("button16");
  live.trialident = now;
  if (platform::preferencesFolder().empty()) {
    Globals::alert(1, LS::errstr7());
    return nullptr;
  }
  const fs::path transfer = trialfile::transferFile();
  if (Globals::sensor) {
    live.lrcorrsaved = Globals::sensor->lrcorrection;
    live.apcorrsaved = Globals::sensor->apcorrection;
    live.axcorrsaved = Globals::sensor->axcorrection;
  }
  if (Globals::master) live.sampleTime = Globals::master->sampleTime;
  live.initincludelist();
  live.logsymmetry();
  // A recording the writer refuses is told by the writer, and halts like
  // every alert.
  std::string bytes;
  std::int64_t rowCount = 0;
  if (!live.binary5Bytes(bytes, rowCount)) {
    Globals::alert(1, LS::errstr7());
    return nullptr;
  }
  // A transfer file that cannot be written (a full disk, a folder the user
  // may not write) loses nothing: the message halts nothing, so the steps
  // stay recorded and Process Steps stays offered until the cause is mended.
  if (!platform::writeFileAtomically(transfer, bytes)) {
    Globals::popupmessage(1, LS::errstr7());
    return nullptr;
  }
  // The binary writer takes the folder it writes into as the one used last;
  // the user never chose the transfer file's folder, and the first save of
  // the trial must not propose it.
  const std::string lastDir = Globals::lastDir;
  live.savedAsBinary5(transfer, rowCount);
  Globals::lastDir = lastDir;
  cWin* w = newTrialWindow();
  if (!w->trialData().readBinary(transfer)) {
    discardTrialWindow(w);
    return nullptr;
  }
  w->markProcessed();
  w->DateFld()->setText(QString::fromStdString(trialident::dateLabel(now)));
  w->setWindowTitle(QString::fromStdString(LS::UnsavedStr() + " " + w->trialData().id + "-" +
                                           std::to_string(Globals::trialID)));
  w->displayphasePop()->setCurrentIndex(0);
  w->Update();
  w->Show();
  if (ControlPanel* panel = Globals::ControlWin) {
    panel->setControlTab(1);
    panel->ResetSteps();
    panel->showFrontTrial();
  }
  Globals::menuInputsChanged();
  return w;
}

}  // namespace pivora
