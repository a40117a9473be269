/*
 * The three file types live in one static table, with a list of pointers into it that Initialize
 * fills once. The type accessors read only that list, so they give nullptr until Initialize has
 * run. typeNameOf and the trial-file checks scan the table directly and work at any time.
 */
#include "app/filetypes.h"

#include <array>

#include "app/globals.h"
#include "app/helpers.h"
#include "platform/knownfolders.h"

namespace pivora::PivoraFiles {

namespace {

const std::array<FileType, 3>& table() {
  static const std::array<FileType, 3> types = {{
      {"Text/Pivora", ".XLS", "PVRS", "QRNL", "", false, "public.text", "public.quarnell.pivora.data"},
      {"pivora/prefs", ".PVP", "PVRP", "QRNL", "", false, "public.text", "public.quarnell.pivora.preferences"},
      {"Binary/Pivora", ".PVB", "PVRB", "QRNL", "", false, "public.binary", "public.quarnell.pivora.binary"},
  }};
  return types;
}

std::vector<const FileType*>& registered() {
  static std::vector<const FileType*> list;
  return list;
}

// Answers only once the list holds all three pointers; before Initialize it gives nullptr instead
// of indexing an empty vector.
const FileType* entry(std::size_t index) {
  return registered().size() == table().size() ? registered()[index] : nullptr;
}

// Compares only the tail, case ignored; a name shorter than the ending never matches, so ".pvb"
// matches ".PVB" but "PVB" does not.
bool endsWithIgnoringCase(std::string_view text, std::string_view ending) {
  return text.size() >= ending.size() && Globals::sameText(text.substr(text.size() - ending.size()), ending);
}

}  // namespace

// Drops the leading point, so ".PVB" is offered as "PVB".
FileFilter FileType::filter() const { return FileFilter{name, {extension.substr(1)}}; }

void Initialize() {
  // The guard makes repeated calls harmless, and the static table keeps the stored pointers valid
  // for the whole run.
  if (!registered().empty()) return;
  for (const FileType& type : table()) registered().push_back(&type);
}

const FileType* textdatafile() { return entry(0); }
const FileType* prefsfile() { return entry(1); }
const FileType* binarydatafile() { return entry(2); }

const std::vector<const FileType*>& pAllFileTypes() { return registered(); }

// The first match in table order wins: "trial.pvb" gives "Binary/Pivora".
std::string typeNameOf(std::string_view fileName) {
  for (const FileType& type : table()) {
    if (endsWithIgnoringCase(fileName, type.extension)) return type.name;
  }
  return {};
}

bool isBinaryTrialFile(std::string_view fileName) { return Globals::sameText(typeNameOf(fileName), "Binary/Pivora"); }

bool isTextTrialFile(std::string_view fileName) { return Globals::sameText(typeNameOf(fileName), "Text/Pivora"); }

std::string folderForNewFile() {
  return Globals::lastDir.empty() ? platform::sharedDocumentsFolder() : Globals::lastDir;
}

}  // namespace pivora::PivoraFiles
