#include "report/opieexport.h"

#include <algorithm>
#include <cctype>
#include <system_error>
#include <vector>

#include "app/alerts.h"
#include "app/filetypes.h"
#include "app/localizationstrings.h"
#include "app/opie.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "graphs/textplacement.h"
#include "trial/cdata.h"

namespace pivora::OPIE {

namespace LS = LocalizationStrings;

namespace {

// Position of the first `needle` in `text`, ASCII letter case ignored.
std::size_t findNoCase(std::string_view text, std::string_view needle) {
  const auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

std::filesystem::path fsPath(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

const report::GraphDrawer& drawerOf(const report::TrialGraphDrawers& graphs, ExportGraph graph) {
  switch (graph) {
    case ExportGraph::sagittalStance:
      return graphs.sagittalStance;
    case ExportGraph::sagittalSwing:
      return graphs.sagittalSwing;
    case ExportGraph::coronalStance:
      return graphs.coronalStance;
    case ExportGraph::coronalSwing:
      return graphs.coronalSwing;
    case ExportGraph::loadLine:
      return graphs.loadLine;
    case ExportGraph::axialLoad:
      break;
  }
  return graphs.axialLoad;
}

// The patient folder, made one level deep when missing; false (after the
// warning) when it is not there afterwards.
bool makePatientFolder(const std::filesystem::path& folder) {
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) {
    ec.clear();
    std::filesystem::create_directory(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec)) {
      Globals::alert(1, "Unable to create the OPIE patient folder: " + utf8(folder));
      return false;
    }
  }
  return true;
}

}  // namespace

const std::array<ExportPicture, 6>& exportPictures() {
  static const std::array<ExportPicture, 6> pictures{{
      {ExportGraph::sagittalStance, "APST.JPG", 1000, 400},
      {ExportGraph::sagittalSwing, "APSW.JPG", 1000, 400},
      {ExportGraph::coronalStance, "MLST.JPG", 1000, 400},
      {ExportGraph::coronalSwing, "MLSW.JPG", 1000, 400},
      {ExportGraph::loadLine, "WBAL.JPG", 1000, 1000},
      {ExportGraph::axialLoad, "WTDB.JPG", 400, 1000},
  }};
  return pictures;
}

std::string momentUnits(std::int64_t pUnits) { return pUnits == 1 ? " (Nm)" : " (ft.lb.)"; }

std::string exportCaption(ExportGraph graph, std::int64_t pUnits) {
  switch (graph) {
    case ExportGraph::sagittalStance:
    case ExportGraph::sagittalSwing:
      return LS::sagittalstr() + momentUnits(pUnits);
    case ExportGraph::coronalStance:
    case ExportGraph::coronalSwing:
      return LS::CoronalStr() + momentUnits(pUnits);
    case ExportGraph::loadLine:
    case ExportGraph::axialLoad:
      break;
  }
  return {};
}

std::string dataFileName(std::string_view chosen) {
  std::string name(chosen);
  if (findNoCase(name, "_DATA") != std::string::npos) return name;
  if (const auto at = findNoCase(name, ".PVB"); at != std::string::npos) name.replace(at, 4, "_DATA.PVB");
  return name;
}

std::string pictureBaseName(std::string_view dataFile) {
  std::string name(dataFile);
  if (const auto at = findNoCase(name, "_DATA.PVB"); at != std::string::npos) name.erase(at, 9);
  return name + "_";
}

std::filesystem::path patientFolder(const std::string& databaseFolder, std::int64_t prescriptionID) {
  return fsPath(databaseFolder) / std::to_string(prescriptionID);
}

void drawExportPicture(Graphics& g, const ExportPicture& picture, const report::TrialGraphDrawers& graphs,
                       std::int64_t pUnits) {
  graphs::drawCaptioned(g, drawerOf(graphs, picture.graph), exportCaption(picture.graph, pUnits), 75, 28, 10);
}

void SaveToOpie(cData& trial, const report::TrialGraphDrawers& graphs, const PictureWriter& writePicture) {
  if (!isUsableFolderPath(OpieDir)) {
    Globals::alert(1, "No OPIE database folder is set. Choose one in OPIE Integration Setup.");
    return;
  }
  const std::filesystem::path folder = patientFolder(OpieDir, trial.prescriptionID);
  if (!makePatientFolder(folder)) return;

  const PivoraFiles::FileType* binary = PivoraFiles::binarydatafile();
  std::vector<FileFilter> filters;
  if (binary) filters.push_back(binary->filter());
  const std::string chosen = ui().saveFile("Saving to OPIE Database...", "Trial Name", filters, utf8(folder),
                                           "Name The Pivora Trial");
  if (chosen.empty()) {
    ui().beep();
    return;
  }

  const std::filesystem::path chosenPath = fsPath(chosen);
  const std::string dataName = dataFileName(utf8(chosenPath.filename()));
  // The writer sets the trial's file only when it succeeds.
  writeTellingFailureOnce([&] { return trial.SaveBinary5(chosenPath.parent_path() / fsPath(dataName)); },
                          LS::errStr9());

  const std::string base = pictureBaseName(dataName);
  const std::int64_t pUnits = Globals::prefs ? Globals::prefs->pUnits : Globals::us;
  std::string firstFailed;
  for (const ExportPicture& picture : exportPictures()) {
    const std::string name = base + picture.ending;
    const bool written =
        writePicture &&
        writePicture(
            picture.width, picture.height,
            [&](Graphics& g) { drawExportPicture(g, picture, graphs, pUnits); }, folder / fsPath(name));
    if (!written && firstFailed.empty()) firstFailed = name;
  }
  if (!firstFailed.empty()) Globals::alert(1, "Unable to save the picture: " + firstFailed);
  ui().beep();
}

}  // namespace pivora::OPIE
