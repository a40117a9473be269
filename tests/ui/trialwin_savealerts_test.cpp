// A save or export that fails on a damaged trial is told once: the writer's
// own message, not that and the general "Error saving data to file." after it.
#include "ui/trialwin_frame_fixture.h"

#include <filesystem>

#include "app/opie.h"
#include "ui/report/printreport.h"

namespace pivora {
namespace {

using trialwintest::TrialWindowInFrame;
namespace fs = std::filesystem;

class FailedSaveMessages : public TrialWindowInFrame {
 protected:
  void TearDown() override {
    cWin::printHook = nullptr;
    cWin::saveToOpieHook = nullptr;
    OPIE::OPIEEnabled = false;
    OPIE::OpieDir = savedOpieDir_;
  }
  std::string savedOpieDir_ = OPIE::OpieDir;
};

TEST_F(FailedSaveMessages, ADamagedTrialGivesOneMessagePerCommand) {
  installReportCommands();
  OPIE::OPIEEnabled = true;
  OPIE::OpieDir = folder_.file("db");
  fs::create_directory(OPIE::OpieDir);
  cWin* w = opened(trialFile("walk.PVB"));
  ASSERT_NE(w, nullptr);
  w->trialData().prescriptionID = 12;
  w->trialData().SWINGindex[2] = 100000;  // a step longer than a row holds
  const struct {
    const char* item;
    std::string file;
  } commands[] = {
      {"FileSaveRecord", folder_.file("again.PVB")},
      {"FileExport", folder_.file("again.XLS")},
      {"FileSavetoOPIE", folder_.file("db/12/visit.PVB")},
  };
  for (const auto& c : commands) {
    SCOPED_TRACE(c.item);
    alerts_.shown.clear();
    ui_.saveAnswers = {c.file};
    choose(c.item);
    EXPECT_EQ(ui_.saveAnswers.size(), 0u);  // the command ran its dialog
    EXPECT_EQ(alerts_.messages(), std::vector<std::string>{"Object out of bounds in save data."});
  }
  // A write the file system refuses is still told, once.
  w->trialData().SWINGindex[2] = 40;
  alerts_.shown.clear();
  ui_.saveAnswers = {folder_.file("no/such/folder/x.PVB")};
  choose("FileSaveRecord");
  EXPECT_EQ(alerts_.messages(),
            std::vector<std::string>{"Error saving data to file.\n" + folder_.file("no/such/folder/x.PVB")});
}

}  // namespace
}  // namespace pivora
