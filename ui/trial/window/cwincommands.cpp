// The trial window's commands, its activation and its closing.
//
// Every command on a trial window runs through the window's handler table,
// and every entry of that table runs the same first step: the Setup page is
// taken in and, when that changed the trial, the pages are drawn again.  The
// menus and their shortcuts reach the table through the menu layer; the
// control panel's buttons, the page's own Save and the close question's Save
// reach it through runCommand.  A command added to the table cannot skip the
// step, so the screen always shows what is then written, printed, stored or
// analysed.
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/filetypes.h"
#include "app/globals.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "app/menubar.h"
#include "app/menuenabling.h"
#include "app/opie.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "device/master.h"
#include "trial/cdata.h"
#include "trial/fileio.h"
#include "ui/common/catchboundary.h"
#include "ui/common/qtuiservices.h"
#include "ui/trial/alignwin.h"
#include "ui/trial/window/cwin.h"

namespace pivora {

namespace LS = LocalizationStrings;
namespace fs = std::filesystem;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// The item names of the window's commands.
constexpr const char* kAnalyze = "controlanalyzegait";
constexpr const char* kClose = "fileclose";
constexpr const char* kExport = "fileExport";
constexpr const char* kPrint = "FilePrint";
constexpr const char* kSave = "filesaverecord";
constexpr const char* kSaveToOpie = "FileSavetoOPIE";
constexpr const char* kStore = "FileStoreData";

std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A path as the file dialogs show it: a name that is not UTF-8 comes back
// from them with its undecodable bytes replaced.
std::string asShown(const fs::path& path) { return QString::fromStdString(path.string()).toStdString(); }

}  // namespace

// ---------------------------------------------------------------------------
// The one command path

void cWin::AddMenuHandlers() {
  const std::pair<const char*, bool (cWin::*)()> handlers[] = {
      {kAnalyze, &cWin::_controlanalyzegait_Action},
      {kClose, &cWin::_fileclose_Action},
      {kExport, &cWin::_fileExport_Action},
      {kPrint, &cWin::_FilePrint_Action},
      {kSave, &cWin::_filesaverecord_Action},
      {kSaveToOpie, &cWin::_FileSavetoOPIE_Action},
      {kStore, &cWin::_FileStoreData_Action},
  };
  for (const auto& [name, method] : handlers)
    menuHandlers_.add(name, [this, method = method] {
      takeInSetup();
      return (this->*method)();
    });
}

bool cWin::runCommand(std::string_view name) {
  const MenuHandler* handler = menuHandlers_.find(name);
  return handler && (*handler)();
}

bool cWin::takeInSetup() {
  refuseUnreadableSetup();
  const bool pending = doc_.pagePending();
  const bool changed = doc_.takeInPage();
  if (changed || pending) Update();
  return changed;
}

void cWin::SaveAs() { runCommand(kSave); }
void cWin::saveSetup() { runCommand(kSave); }
void cWin::Export() { runCommand(kExport); }
void cWin::Print() { runCommand(kPrint); }
void cWin::analyzedata() { runCommand(kAnalyze); }

// ---------------------------------------------------------------------------
// The commands' own steps

bool cWin::_controlanalyzegait_Action() {
  if (ControlPanel* panel = Globals::ControlWin) panel->setControlTab(1);
  showAlignmentAnalysis(doc_.trial(), this);
  return true;
}

bool cWin::_fileclose_Action() {
  closeNow();
  return true;
}

bool cWin::_fileExport_Action() {
  const std::string chosen = ui().saveFile({}, defaultFileName() + ".XLS",
                                           {PivoraFiles::textdatafile()->filter()}, PivoraFiles::folderForNewFile());
  if (!chosen.empty())
    writeTellingFailureOnce([&] { return doc_.trial().SaveText4(chosen); }, LS::errStr9(), chosen);
  return true;
}

bool cWin::_FilePrint_Action() {
  if (printHook) printHook(*this);
  return true;
}

bool cWin::_filesaverecord_Action() {
  // The page shows the trial as saved.
  if (saveTrial()) updatesetup();
  return true;
}

bool cWin::_FileSavetoOPIE_Action() {
  if (saveToOpieHook) saveToOpieHook(*this);
  // The export makes its written file the trial's file when it succeeded;
  // what that file now holds is what was written, also when it is the file
  // the trial came from.
  const fs::path& file = doc_.trial().myFile;
  if (!file.empty()) {
    if (fileBytes(file) == doc_.trial().binaryImage()) wrote(file);
    setWindowTitle(qs(file.filename().string()));
  }
  return true;
}

bool cWin::_FileStoreData_Action() {
  if (storeHook) storeHook(*this);
  return true;
}

// ---------------------------------------------------------------------------
// Saving

std::string cWin::defaultFileName() const {
  if (doc_.trial().myFile.empty()) return LS::untitledStr();
  return Globals::removeextension(doc_.trial().myFile.filename().string());
}

fs::path cWin::fileChosen(const std::string& chosen) const {
  // Accepting the name the dialog proposed for the trial's own file saves
  // into that file, whatever bytes its name holds.
  const fs::path& own = doc_.trial().myFile;
  if (!own.empty() && asShown(own) == chosen) return own;
  return chosen;
}

std::string changedOnDiskQuestion(const std::string& name) {
  return "\"" + name +
         "\" has been changed by someone else since this window read or saved it. Do you want to replace it "
         "with the trial in this window?";
}

bool cWin::mayWrite(const fs::path& target) {
  const fs::path& own = doc_.trial().myFile;
  std::error_code ec;
  if (!diskStamp_ || own.empty() || !fs::equivalent(target, own, ec)) return true;
  if (DiskStamp::of(own) == *diskStamp_) return true;
  // Return keeps the newer file: replacing it loses someone's work.
  const int answer = ui().askWithDefault(changedOnDiskQuestion(own.filename().string()),
                                         {kReplaceCaption, LS::Cancelstr()}, 1);
  if (answer < 0 && nonInteractiveRun()) std::fprintf(stderr, "answer: %s\n", LS::Cancelstr().c_str());
  return answer == 0;
}

void cWin::wrote(const fs::path& file) {
  doc_.markWritten();
  diskStamp_ = DiskStamp::of(file);
}

void cWin::noteFileRead() { diskStamp_ = DiskStamp::of(doc_.trial().myFile); }

std::string cWin::askFileToSave() const {
  const std::vector<FileFilter> filters{PivoraFiles::binarydatafile()->filter()};
  const fs::path& own = doc_.trial().myFile;
  // A trial never saved starts in the folder used last.
  if (own.empty()) return ui().saveFile({}, defaultFileName() + ".PVB", filters, PivoraFiles::folderForNewFile());
  // A trial with a file of its own is saved where it came from: the dialog
  // opens on that file, so Return writes it back (through the check for a
  // file changed on disk), never over a file of the same name in the folder
  // used last.  A trial read from a text file is proposed as a binary file
  // beside it.
  std::string extension = own.extension().string();
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (extension == ".PVB") return ui().saveOwnFile({}, own.string(), filters);
  return ui().saveFile({}, defaultFileName() + ".PVB", filters, own.parent_path().string());
}

bool cWin::saveTrial() {
  const std::string answer = askFileToSave();
  if (answer.empty()) return false;
  const fs::path chosen = fileChosen(answer);
  if (!mayWrite(chosen)) return false;
  const bool saved = writeTellingFailureOnce(
      [&] {
        try {
          return doc_.trial().SaveBinary5(chosen);
        } catch (const std::exception&) {
          return false;
        }
      },
      LS::errStr9(), chosen);
  if (!saved) return false;
  wrote(doc_.trial().myFile);
  if (onWritten) onWritten(doc_.trial().myFile);
  setWindowTitle(qs(Globals::removeextension(doc_.trial().myFile.filename().string())));
  if (ControlPanel* panel = Globals::ControlWin) panel->showFrontTrial();
  Globals::menuInputsChanged();
  return true;
}

// ---------------------------------------------------------------------------
// What the panel and the menus read

void cWin::setNotes(const std::string& notes) { doc_.trial().notes = fileio::lineSafe(notes); }

std::string cWin::title() const { return windowTitle().toStdString(); }

std::string cWin::notes() const { return doc_.trial().notes; }

bool cWin::printable() const { return bool(printHook); }

bool cWin::analysable() const {
  if (doc_.trial().StanceComplete < 4) return false;
  return processed_ || Globals::prefs == nullptr || Globals::prefs->pEnableAnalyze;
}

void cWin::Event_EnableMenuItems() {
  Menu::FileSaveRecord().setEnabled(true);
  Menu::FilePrint().setEnabled(bool(printHook));
  Menu::FileClose().setEnabled(true);
  ControlPanel* panel = Globals::ControlWin;
  Menu::ControlAnalyzeGait().setEnabled(analysable());
  const bool linked = panel && panel->getMasterLink() == Globals::good && panel->getSensorLink() == Globals::good;
  Menu::ControlZeroValues().setEnabled(linked);
  Menu::ControlToggleLaser().setEnabled(linked);
  Menu::PivoraReset().setEnabled(linked);
  Menu::PivoraShutDown().setEnabled(linked);
  // Nothing answers Record Continuously while a trial window is in front.
  Menu::FileContinuousData().setEnabled(false);
  Menu::fileStoreData().setEnabled(linked && bool(storeHook));
  Menu::FileSavetoOPIE().setEnabled(doc_.trial().prescriptionID >= 1 && OPIE::OPIEEnabled && bool(saveToOpieHook));
}

// ---------------------------------------------------------------------------
// Activation and closing

void cWin::Show() {
  if (QMdiSubWindow* sub = subWindow()) {
    sub->show();
    if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    sub->raise();
  } else {
    show();
    raise();
  }
}

void cWin::Event_Activate() {
  updateGraphs();
  ControlPanel* panel = Globals::ControlWin;
  if (!panel) return;
  if (Globals::master && Globals::master->isStreaming()) panel->setControlTab(1);
  panel->showFrontTrial();
}

bool cWin::needsSaving() const { return doc_.changedSinceWritten(); }

std::string saveChangesQuestion(const std::string& title) {
  return "Do you want to save \"" + title + "\" before closing?";
}

bool cWin::confirmClose() {
  if (closeAnswered_ || !needsSaving()) return true;
  // On quit the window asked about may lie behind others: show it first.
  if (QMdiSubWindow* sub = subWindow(); sub && sub->mdiArea() && sub->isVisible())
    sub->mdiArea()->setActiveSubWindow(sub);
  int answer = ui().askButtons(saveChangesQuestion(windowTitle().toStdString()),
                               {LS::savebtnstr(), kDontSaveCaption, LS::Cancelstr()});
  // Nobody is there to answer: the run goes on without the trial.
  if (answer < 0 && nonInteractiveRun()) {
    std::fprintf(stderr, "answer: %s\n", kDontSaveCaption);
    answer = 1;
  }
  if (answer == 0) {
    SaveAs();
    if (needsSaving()) return false;
  } else if (answer != 1) {
    return false;
  } else {
    changesDiscarded_ = true;
  }
  closeAnswered_ = true;
  return true;
}

bool confirmCloseTrialWindows() {
  std::vector<QPointer<cWin>> answered;
  for (cWin* w : openTrialWindows()) {
    if (!w->confirmClose()) {
      for (const QPointer<cWin>& a : answered)
        if (a) a->forgetCloseAnswer();
      return false;
    }
    answered.emplace_back(w);
  }
  return true;
}

void cWin::closeNow() {
  if (QMdiSubWindow* sub = subWindow())
    sub->close();
  else
    close();
}

void cWin::closeWithoutAsking() {
  closeAnswered_ = true;
  closeNow();
}

void cWin::Event_Close() {
  if (Globals::PivoraWin == this) Globals::PivoraWin = nullptr;
  // The panel lets go of this window now; the window then in front takes
  // the panel once the frame has finished closing this one.
  if (ControlPanel* panel = Globals::ControlWin) panel->trialWindowClosing(this);
  Globals::menuInputsChanged();
}

void cWin::closeEvent(QCloseEvent* event) {
  bool close = false;
  guarded([&] { close = confirmClose(); });
  if (!close) {
    event->ignore();
    return;
  }
  guarded([this] { Event_Close(); });
  event->accept();
  if (changesDiscarded_ && onChangesDiscarded) guarded([this] { onChangesDiscarded(); });
}

}  // namespace pivora
