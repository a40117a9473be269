#pragma once
// Save to OPIE: a trial goes into the outside program's database as a binary
// trial file and six JPEG pictures of its graphs.  The patient folder is the
// prescription number directly under the database folder; the data file goes
// where the save dialog chose (it opens in the patient folder), the pictures
// always into the patient folder, named after the data file:
//   Visit2.PVB -> Visit2_DATA.PVB, Visit2_APST.JPG ... Visit2_WTDB.JPG
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <string_view>

#include "app/graphics.h"
#include "platform/files.h"
#include "report/trialgraphdrawers.h"

namespace pivora {
class cData;
}

namespace pivora::OPIE {

enum class ExportGraph { sagittalStance, sagittalSwing, coronalStance, coronalSwing, loadLine, axialLoad };

struct ExportPicture {
  ExportGraph graph;
  const char* ending;  // after the picture base name: "APST.JPG"
  int width;
  int height;
};

// The six pictures in the order they are built and written.
const std::array<ExportPicture, 6>& exportPictures();

// " (Nm)" for metric units (1), " (ft.lb.)" for any other value.
std::string momentUnits(std::int64_t pUnits);
// The caption a picture carries: label + units for the four moment pictures,
// empty for the load line and the axial load.
std::string exportCaption(ExportGraph graph, std::int64_t pUnits);

// The data file's name for the name chosen in the save dialog: kept when it
// holds "_DATA" anywhere, else its first ".PVB" becomes "_DATA.PVB" (letter
// case ignored in both searches); a name without ".PVB" is kept.
std::string dataFileName(std::string_view chosen);
// The data file's name with its first "_DATA.PVB" taken out, then "_".
std::string pictureBaseName(std::string_view dataFile);
// The prescription number's folder directly under the database folder.
std::filesystem::path patientFolder(const std::string& databaseFolder, std::int64_t prescriptionID);

// One export picture: the graph drawn over the whole context, then the
// caption of a moment picture near its top-left corner.
void drawExportPicture(Graphics& g, const ExportPicture& picture, const report::TrialGraphDrawers& graphs,
                       std::int64_t pUnits);

// Makes the bytes of a JPEG file of a white w x h picture drawn by `draw`;
// false when it could not be made.
using PictureEncoder =
    std::function<bool(int w, int h, const std::function<void(Graphics&)>& draw, std::string& bytes)>;

// The question asked before an export replaces files of the data file's name
// or its pictures' names.
std::string replaceQuestion(const std::string& dataFile, bool dataFileExists);

// A file of the set that failed, and why: what the save rule found or the
// step that failed, or a picture that could not be drawn.
struct FailedFile {
  std::filesystem::path file;
  platform::SaveProblem problem = platform::SaveProblem::none;
  bool drawn = true;
};

// The warnings of a set that failed: files that could not be written (none
// was put in place), or files that could not be put in place after all were
// written.  Each file is named on a line of its own, followed by its cause;
// files of one cause share it.
std::string setNotWrittenMessage(const std::string& dataFile, const std::vector<FailedFile>& failed);
std::string setNotPlacedMessage(const std::string& dataFile, const std::vector<FailedFile>& failed);

// The whole command for the trial of one trial window and that window's
// graphs.  Every end sounds one beep; a failure that stops the export says so
// in a warning alert (whose beep is the one).  When any of the seven files
// exists the user is asked first (Cancel, the default, keeps them all).  The
// seven are written as a set: every one into a temporary file beside its
// place, and only when all are on disk are they put in place; on a failure
// none is, and the alert names the files that could not be written and why.
void SaveToOpie(cData& trial, const report::TrialGraphDrawers& graphs, const PictureEncoder& encodePicture);

}  // namespace pivora::OPIE
