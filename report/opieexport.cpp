/*
 * Exports a trial to the OPIE database: a binary data file plus six pictures kept in a patient
 * folder named by prescription ID. SaveToOpie checks the configured folder, makes the patient
 * folder, asks for a name and derives the data and picture names from it. It asks before replacing
 * anything, then writes all seven files through SaveFile. Every file is finished before any is
 * committed. Failures are gathered as FailedFile entries and reported in one alert built by
 * withFailures.
 */
#include "report/opieexport.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <system_error>
#include <vector>

#include "app/alerts.h"
#include "app/filetypes.h"
#include "app/localizationstrings.h"
#include "app/opie.h"
#include "app/prefs.h"
#include "app/uiservices.h"
#include "graphs/textplacement.h"
#include "platform/files.h"
#include "trial/cdata.h"

namespace pivora::OPIE {

namespace LS = LocalizationStrings;

namespace {

// Position of the first `needle` in `text`, ASCII letter case ignored.
std::size_t findNoCase(std::string_view text, std::string_view needle) {
  // ASCII letters compare through toupper on unsigned char values; an empty needle matches at 0.
  const auto it = std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b));
  });
  return it == text.end() ? std::string_view::npos : static_cast<std::size_t>(it - text.begin());
}

std::filesystem::path fsPath(const std::string& utf8) {
  // The bytes are taken as UTF-8 unchanged, so no narrow locale conversion touches the name.
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8(const std::filesystem::path& path) {
  const std::u8string s = path.u8string();
  return std::string(s.begin(), s.end());
}

// axialLoad, and any value not listed, both get the axial load drawer.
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
  // Only one level is made: create_directory fails when the database folder itself is missing.
  if (!std::filesystem::is_directory(folder, ec)) {
    ec.clear();
    std::filesystem::create_directory(folder, ec);
    // Checked again because create_directory makes nothing when the name is already taken, for
    // example by a plain file.
    if (ec || !std::filesystem::is_directory(folder, ec)) {
      Globals::alert(1, "Unable to create the OPIE patient folder: " + utf8(folder));
      return false;
    }
  }
  return true;
}

// "a", "a and b", "a, b and c".
// The failed files under `text`: each on a line of its own, the files of one
// cause together and that cause after them.
std::string withFailures(std::string text, const std::vector<FailedFile>& failed) {
  // Files that could not be drawn get fixed text; the others get saveProblemText for their
  // problem.
  const auto causeOf = [](const FailedFile& f, bool several) {
    if (!f.drawn) return std::string(several ? "They could not be drawn." : "It could not be drawn.");
    return saveProblemText(f.problem, f.file, several);
  };
  // Files group by equal singular cause text, and the text is plural only for a group of more than
  // one. Failures A (write), B (not drawn), C (write) give A, C, the plural write cause, B, then
  // "It could not be drawn.".
  std::vector<bool> told(failed.size(), false);
  for (std::size_t i = 0; i < failed.size(); ++i) {
    if (told[i]) continue;
    const std::string cause = causeOf(failed[i], false);
    std::size_t count = 0;
    for (std::size_t j = i; j < failed.size(); ++j) {
      if (told[j] || causeOf(failed[j], false) != cause) continue;
      told[j] = true;
      ++count;
      const std::u8string shown = failed[j].file.u8string();
      text += "\n" + std::string(shown.begin(), shown.end());
    }
    text += "\n" + causeOf(failed[i], count > 1);
  }
  return text;
}

}  // namespace

const std::array<ExportPicture, 6>& exportPictures() {
  // Width and height are in the order the encoder takes them.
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

// 1 gives newton-metres; any other value gives foot-pounds.
std::string momentUnits(std::int64_t pUnits) { return pUnits == 1 ? " (Nm)" : " (ft.lb.)"; }

// The load line and axial load pictures carry no caption.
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
  // A name that already holds "_DATA" anywhere is kept. Otherwise the first ".PVB" becomes
  // "_DATA.PVB": "Walk1.pvb" gives "Walk1_DATA.PVB". A name without ".PVB" is unchanged.
  if (findNoCase(name, "_DATA") != std::string::npos) return name;
  if (const auto at = findNoCase(name, ".PVB"); at != std::string::npos) name.replace(at, 4, "_DATA.PVB");
  return name;
}

std::string pictureBaseName(std::string_view dataFile) {
  std::string name(dataFile);
  // The first "_DATA.PVB" is cut: "Walk1_DATA.PVB" gives "Walk1_"; a name without it just gains
  // "_".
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

std::string replaceQuestion(const std::string& dataFile, bool dataFileExists) {
  if (dataFileExists)
    return "\"" + dataFile + "\" already exists in the OPIE database. Replace it and its six pictures with this trial?";
  return "Pictures of \"" + dataFile +
         "\" already exist in the OPIE database. Replace them with this trial's data file and pictures?";
}

void SaveToOpie(cData& trial, const report::TrialGraphDrawers& graphs, const PictureEncoder& encodePicture) {
  // Checked before any folder is made or any dialog is shown.
  if (!isUsableFolderPath(OpieDir)) {
    Globals::alert(1, "No OPIE database folder is set. Choose one in OPIE Integration Setup.");
    return;
  }
  const std::filesystem::path folder = patientFolder(OpieDir, trial.prescriptionID);
  if (!makePatientFolder(folder)) return;

  const PivoraFiles::FileType* binary = PivoraFiles::binarydatafile();
  std::vector<FileFilter> filters;
  if (binary) filters.push_back(binary->filter());
  // The dialog opens in the patient folder, but the user may choose another.
  const std::string chosen = ui().saveFile("Saving to OPIE Database...", "Trial Name", filters, utf8(folder),
                                           "Name The Pivora Trial");
  if (chosen.empty()) {
    ui().beep();
    return;
  }

  const std::filesystem::path chosenPath = fsPath(chosen);
  const std::string dataName = dataFileName(utf8(chosenPath.filename()));
  const std::string base = pictureBaseName(dataName);

  // The seven files of the set: the data file where the dialog chose, the
  // pictures in the patient folder.
  struct Member {
    std::filesystem::path path;
    const ExportPicture* picture;  // null: the data file
  };
  std::vector<Member> set;
  // The data file goes beside the chosen name, and the pictures always go in the patient folder.
  // The data file must stay first: the commit loop treats index 0 as the data file.
  set.push_back({chosenPath.parent_path() / fsPath(dataName), nullptr});
  for (const ExportPicture& picture : exportPictures())
    set.push_back({folder / fsPath(base + picture.ending), &picture});

  // The dialog only knows the name typed, not the seven this saves under.
  const auto exists = [](const std::filesystem::path& p) {
    std::error_code ec;
    // symlink_status counts a dangling link as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(p, ec));
  };
  const bool anyExists = std::any_of(set.begin(), set.end(), [&](const Member& m) { return exists(m.path); });
  if (anyExists) {
    const int answer = ui().askWithDefault(replaceQuestion(dataName, exists(set.front().path)),
                                           {"Replace", LS::Cancelstr()}, 1);
    if (answer != 0) {
      ui().beep();
      return;
    }
  }

  // A trial that does not fit a file has been told by the writer.
  std::string bytes;
  std::int64_t rowCount = 0;
  // These bytes are the data file's, which is written first, before the picture loop reuses the
  // buffer.
  if (!trial.binary5Bytes(bytes, rowCount)) {
    ui().beep();
    return;
  }

  // Without preferences, the moments are drawn in Globals::us.
  const std::int64_t pUnits = Globals::prefs ? Globals::prefs->pUnits : Globals::us;
  std::vector<std::unique_ptr<platform::SaveFile>> files;
  std::vector<FailedFile> failed;
  for (const Member& m : set) {
    auto file = std::make_unique<platform::SaveFile>(m.path);
    if (m.picture) {
      // One picture held at a time.
      bytes.clear();
      const ExportPicture& picture = *m.picture;
      // A missing or failing encoder leaves the buffer empty; the file is then recorded as not
      // drawn.
      if (!encodePicture ||
          !encodePicture(
              picture.width, picture.height,
              [&](Graphics& g) { drawExportPicture(g, picture, graphs, pUnits); }, bytes))
        bytes.clear();
    }
    // Empty bytes skip open, so the recorded problem stays none.
    const bool made = !bytes.empty() && file->open() && file->write(bytes) && file->finish();
    if (!made) failed.push_back({m.path, file->problem(), !bytes.empty()});
    files.push_back(std::move(file));
  }
  // Only a whole set replaces anything; the temporary files go with `files`.
  if (failed.empty()) {
    for (std::size_t i = 0; i < files.size(); ++i) {
      // A failed commit does not stop the others; the trial records its new data file only after
      // that file's own commit succeeds.
      if (!files[i]->commit()) {
        failed.push_back({set[i].path, files[i]->problem()});
      } else if (i == 0) {
        trial.savedAsBinary5(set.front().path, rowCount);
      }
    }
    if (failed.empty()) {
      // Success is signalled by a beep alone.
      ui().beep();
      return;
    }
    Globals::alert(1, setNotPlacedMessage(dataName, failed));
    return;
  }
  // No target was replaced; the SaveFile objects remove their temporary files when `files` goes.
  Globals::alert(1, setNotWrittenMessage(dataName, failed));
}

std::string setNotWrittenMessage(const std::string& dataFile, const std::vector<FailedFile>& failed) {
  return withFailures("Unable to save \"" + dataFile + "\" to OPIE; none of the trial's files was changed.",
                      failed);
}

std::string setNotPlacedMessage(const std::string& dataFile, const std::vector<FailedFile>& failed) {
  return withFailures("Unable to save \"" + dataFile + "\" to OPIE; the other files of the trial were saved.",
                      failed);
}

}  // namespace pivora::OPIE
