// The writers that save whole files for the user, each through its own way
// in (the preferences window's Save, the OPIE setup's Save, the trial
// window's Print to a file and Save to OPIE from the menu), onto a file the
// save rule refuses or a disk that fills: one message names the file on a
// line of its own with the cause found, and the old file stays.  And where
// the continuous recording's save dialog opens.
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/opie.h"
#include "report/opieexport.h"
#include "support/file_size_limit.h"
#include "ui/app/pagesetup.h"
#include "ui/control/controlwin.h"
#include "ui/live/livewin.h"
#include "ui/report/opiesetup.h"
#include "ui/report/printreport.h"
#include "ui/setup/prefwin.h"
#include "ui/trialwin_frame_fixture.h"

namespace pivora {
namespace {

namespace fs = std::filesystem;
using trialwintest::TrialWindowInFrame;

struct OpieSettingsGuard {
  bool enabled = OPIE::OPIEEnabled;
  std::string dir = OPIE::OpieDir;
  ~OpieSettingsGuard() {
    OPIE::OPIEEnabled = enabled;
    OPIE::OpieDir = dir;
  }
};

// What a folder holds, each file with its contents and each link with what
// it names: a save that failed leaves it as it was, with no temporary file.
std::map<std::string, std::string> listing(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    out[name] = e.is_symlink() ? "-> " + fs::read_symlink(e.path()).string()
                               : testsupport::readFile(e.path().string());
  }
  return out;
}

// The program's frame with its control panel, its documents and preferences
// in folders of their own inside the test's folder (so each can be made
// read-only alone).
class WritersInFrame : public TrialWindowInFrame {
 protected:
  void SetUp() override {
    for (const std::string& f : {docs_, preferences_, elsewhere_, db_}) fs::create_directories(f);
    TrialWindowInFrame::SetUp();
    pivora_.initApp();  // the real control panel and preferences record
    installReportCommands();  // as the program's start does
    panel_ = dynamic_cast<cControlWin*>(Globals::ControlWin);
    ASSERT_NE(panel_, nullptr);
    pivora_.frame()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pivora_.frame()));
  }
  void TearDown() override {
    if (Globals::myPrefWin) delete dynamic_cast<QWidget*>(Globals::myPrefWin);
    if (Globals::PivoraLiveWin) Globals::PivoraLiveWin->Close();
    settle();
    cWin::printHook = nullptr;
    cWin::saveToOpieHook = nullptr;
    PrintModule::pageSetupDialog = nullptr;
    PrintModule::printDialog = nullptr;
    PrintModule::discardPrinter();
  }

  static void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static void click(QWidget* w) {
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    settle();
  }
  // A command as the user chooses it: its menu opened on the menu bar (the
  // items are enabled as the menu opens), the item clicked where it is drawn.
  void pick(const char* name) {
    QAction* item = action(name);
    ASSERT_NE(item, nullptr) << name;
    QMenuBar* bar = pivora_.menuBar();
    QMenu* menu = nullptr;
    for (QMenu* m : bar->findChildren<QMenu*>())
      if (m->actions().contains(item)) menu = m;
    ASSERT_NE(menu, nullptr) << name;
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 10000)) << name;
    if (!item->isEnabled()) {
      menu->close();
      FAIL() << name << " is disabled";
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    settle();
  }
  // Every message the user was shown: boxes and alerts.
  std::vector<std::string> shown() const {
    std::vector<std::string> all = ui_.messages();
    for (const std::string& m : alerts_.messages()) all.push_back(m);
    return all;
  }

  OpieSettingsGuard opie_;
  const std::string docs_ = folder_.file("documents");
  const std::string preferences_ = folder_.file("preferences");
  const std::string elsewhere_ = folder_.file("elsewhere");
  const std::string db_ = folder_.file("db");
  testsupport::ScopedEnv docsEnv_{"PIVORA_SHARED_DOCUMENTS", docs_};
  testsupport::ScopedEnv prefsEnv_{"PIVORA_PREFERENCES", preferences_};
  cControlWin* panel_ = nullptr;
};

enum class Refusal { readOnlyFile, linkToReadOnlyFile, readOnlyFolder, fullDisk };

const char* nameOf(Refusal r) {
  switch (r) {
    case Refusal::readOnlyFile:
      return "a read-only file";
    case Refusal::linkToReadOnlyFile:
      return "a link to a read-only file";
    case Refusal::readOnlyFolder:
      return "a read-only folder";
    case Refusal::fullDisk:
      return "a full disk";
  }
  return "";
}

// One writer of the table: the files it writes (the first is the one the
// user names; Save to OPIE writes seven), how the user saves, the text its
// message starts with, and the room a full disk leaves (a print needs room
// to start its job: its draft fills the disk).
struct Writer {
  const char* name;
  std::vector<std::string> files;
  std::function<void()> save;
  std::function<std::string(Refusal)> text;
  rlim_t room = 8;
};

TEST_F(WritersInFrame, ARefusedOrFailedSaveNamesTheFileAndTheCauseOnceAndKeepsTheOldFile) {
  cWin* trial = processed();
  ASSERT_NE(trial, nullptr);
  trial->trialData().prescriptionID = 1234;
  OPIE::OPIEEnabled = true;
  OPIE::OpieDir = db_;
  const std::string patient = db_ + "/1234";
  fs::create_directories(patient);
  std::vector<std::string> opieSet = {patient + "/V_DATA.PVB"};
  for (const char* ending : {"APST.JPG", "APSW.JPG", "MLST.JPG", "MLSW.JPG", "WBAL.JPG", "WTDB.JPG"})
    opieSet.push_back(patient + "/V_" + ending);
  const std::string pdf = docs_ + "/report.pdf";
  PrintModule::pageSetupDialog = [](QPrinter&) { return false; };
  PrintModule::printDialog = [&pdf](QPrinter& printer, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    return true;
  };
  const auto openPreferences = [this]() -> prefWin* {
    pick("PrefMenu");
    return dynamic_cast<prefWin*>(Globals::myPrefWin);
  };
  const auto frontTrial = [this, trial] {
    pivora_.mdiArea()->setActiveSubWindow(trial->subWindow());
    settle();
  };

  const Writer writers[] = {
      {"Preferences",
       {cPrefs::filePath()},
       [&] {
         QPointer<prefWin> w = openPreferences();
         ASSERT_TRUE(w);
         click(w->savebtn);
         // Not saved: the window stays open; the user gives up.
         if (w) click(w->cancelbtn);
       },
       [](Refusal r) {
         return std::string(r == Refusal::readOnlyFolder ? "The file could not be opened."
                                                         : "Preferences not writeable");
       }},
      {"OPIE settings",
       {OPIE::settingsPath()},
       [&] {
         QPointer<prefWin> w = openPreferences();
         ASSERT_TRUE(w);
         click(w->PushButton1);  // OPIE
         OPIESetup* setup = nullptr;
         for (QWidget* top : QApplication::topLevelWidgets())
           if (auto* s = dynamic_cast<OPIESetup*>(top); s && s->isVisible()) setup = s;
         ASSERT_NE(setup, nullptr);
         click(setup->PushButton3());  // Save
         if (w) click(w->cancelbtn);
       },
       [](Refusal) { return std::string("The file could not be opened."); }},
      {"Print to File",
       {pdf},
       [&] {
         frontTrial();
         pick("FilePrint");
       },
       [](Refusal) {
         return std::string("Unable to print the report to the file; it keeps what it held before.");
       },
       4096},
      {"Save to OPIE", opieSet,
       [&] {
         frontTrial();
         ui_.saveAnswers = {patient + "/V.PVB"};
         ui_.buttonAnswers = {0};  // Replace the old set
         pick("FileSavetoOPIE");
       },
       [](Refusal) {
         return std::string("Unable to save \"V_DATA.PVB\" to OPIE; none of the trial's files was changed.");
       }},
  };

  for (const Writer& writer : writers) {
    for (Refusal refusal :
         {Refusal::readOnlyFile, Refusal::linkToReadOnlyFile, Refusal::readOnlyFolder, Refusal::fullDisk}) {
      SCOPED_TRACE(std::string(writer.name) + " onto " + nameOf(refusal));
      const std::string& file = writer.files.front();
      const std::string folder = fs::path(file).parent_path().string();
      const std::string linked = elsewhere_ + "/" + fs::path(file).filename().string();
      for (const std::string& f : writer.files) ASSERT_TRUE(testsupport::writeFile(f, "old " + f));
      if (refusal == Refusal::linkToReadOnlyFile) {
        fs::remove(file);
        ASSERT_TRUE(testsupport::writeFile(linked, "old, linked"));
        fs::create_symlink(linked, file);
        ASSERT_EQ(::chmod(linked.c_str(), 0444), 0);
      }
      if (refusal == Refusal::readOnlyFile) {
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
      }
      if (refusal == Refusal::readOnlyFolder) {
        ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);
      }
      const auto before = listing(folder);
      const auto beforeElsewhere = listing(elsewhere_);
      ui_.events.clear();
      alerts_.shown.clear();
      {
        std::optional<testsupport::FileSizeLimit> full;
        if (refusal == Refusal::fullDisk) {
          full.emplace(writer.room);
          ASSERT_TRUE(full->ok());
        }
        writer.save();
      }
      ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);

      // Every file of the writer is named, each on a line of its own; files
      // of one cause share it.  Only a failed write blames the disk.
      const bool several =
          writer.files.size() > 1 && (refusal == Refusal::readOnlyFolder || refusal == Refusal::fullDisk);
      std::string expected = writer.text(refusal);
      for (const std::string& f : writer.files) {
        expected += "\n" + f;
        if (!several) break;
      }
      switch (refusal) {
        case Refusal::readOnlyFile:
          expected += "\nIt is marked read-only.";
          break;
        case Refusal::linkToReadOnlyFile:
          expected += "\nIt links to " + linked + ", which is marked read-only.";
          break;
        case Refusal::readOnlyFolder:
          expected += several ? "\nTheir folder is marked read-only." : "\nIts folder is marked read-only.";
          break;
        case Refusal::fullDisk:
          expected += several ? "\nThey could not be written; the disk may be full."
                              : "\nIt could not be written; the disk may be full.";
          break;
      }
      EXPECT_EQ(shown(), std::vector<std::string>{expected});
      EXPECT_EQ(listing(folder), before);
      EXPECT_EQ(listing(elsewhere_), beforeElsewhere);
      if (refusal == Refusal::linkToReadOnlyFile) {
        EXPECT_TRUE(fs::is_symlink(file));
      }

      for (const std::string& f : {file, linked}) {
        std::error_code ec;
        fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write, ec);
        fs::remove(f, ec);
      }
    }
  }
}

// Control > Record Continuously to Disk… chosen from the menu bar: its save
// dialog opens where every save of new work does, in the documents folder,
// not in the program's working folder (which may be the source checkout).
TEST_F(WritersInFrame, RecordContinuouslyProposesItsFileInTheDocumentsFolder) {
  ASSERT_NE(fs::current_path(), fs::path(docs_));
  panel_->setMasterLink(Globals::good, "linked");
  panel_->setSensorLink(Globals::good, "linked");
  openLiveWindow(pivora_.mdiArea());
  settle();
  ASSERT_NE(Globals::PivoraLiveWin, nullptr);

  pick("FileContinuousData");

  EXPECT_EQ(ui_.texts("save").size(), 1u);
  EXPECT_EQ(ui_.lastStartFolder, docs_);
  EXPECT_NE(Globals::datamode, Globals::continuous);  // cancelled
}

}  // namespace
}  // namespace pivora
