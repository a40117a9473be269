/*
 * Each folder function returns an environment variable's value when it is set and not empty,
 * otherwise the folder the platform reports: the Windows known-folder API, or Qt's standard
 * locations on other systems. Every result passes through stripTrailingSeparator, so callers can
 * join names with "/". applicationsFolder has no variable, and runtimeFolder falls back to Qt's
 * temporary folder. rebuildCommandLine is separate from the folders: it rejoins argv into one
 * line.
 */
#include "platform/knownfolders.h"

#include <QDir>
#include <QStandardPaths>
#include <cstdlib>

#ifdef _WIN32
#include <knownfolders.h>
#include <shlobj.h>
#include <windows.h>
#ifdef _MSC_VER
#pragma comment(lib, "shell32.lib")
#pragma comment(lib, "ole32.lib")
#endif
#endif

namespace pivora::platform {

namespace {

std::string fromEnv(const char* name) {
  // A variable that is unset and one set to an empty string both give an empty string, so
  // overridden falls through to the system folder in either case.
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string stripTrailingSeparator(std::string path) {
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  return path;
}

// `system` is called only when the variable is empty, and the result is stripped either way, so
// "/tmp/x/" from the environment comes back as "/tmp/x".
std::string overridden(const char* variable, std::string (*system)()) {
  std::string path = fromEnv(variable);
  if (path.empty()) path = system();
  return stripTrailingSeparator(path);
}

#ifdef _WIN32
std::string knownFolder(REFKNOWNFOLDERID id) {
  PWSTR wide = nullptr;
  std::string result;
  // When the call fails the result stays empty, and callers then see no folder.
  if (SUCCEEDED(SHGetKnownFolderPath(id, 0, nullptr, &wide))) {
    result = QDir::fromNativeSeparators(QString::fromWCharArray(wide)).toStdString();
  }
  // Freed on both paths; CoTaskMemFree ignores a null pointer.
  CoTaskMemFree(wide);
  return result;
}
std::string systemSharedDocuments() { return knownFolder(FOLDERID_PublicDocuments); }
std::string systemPreferences() { return knownFolder(FOLDERID_RoamingAppData); }
std::string systemSharedPreferences() { return knownFolder(FOLDERID_ProgramData); }
std::string systemApplications() { return knownFolder(FOLDERID_ProgramFiles); }
#else
std::string standardPath(QStandardPaths::StandardLocation location) {
  return QStandardPaths::writableLocation(location).toStdString();
}
std::string systemSharedDocuments() { return standardPath(QStandardPaths::DocumentsLocation); }
std::string systemPreferences() { return standardPath(QStandardPaths::GenericConfigLocation); }
// On POSIX both preference folders are the same location; only their environment variables can
// tell them apart.
std::string systemSharedPreferences() { return standardPath(QStandardPaths::GenericConfigLocation); }
std::string systemApplications() { return "/usr/local/bin"; }
#endif

std::string noOverride() { return {}; }

}  // namespace

std::string sharedDocumentsFolder() { return overridden("PIVORA_SHARED_DOCUMENTS", systemSharedDocuments); }
std::string preferencesFolder() { return overridden("PIVORA_PREFERENCES", systemPreferences); }
std::string sharedPreferencesFolder() {
  return overridden("PIVORA_SHARED_PREFERENCES", systemSharedPreferences);
}
std::string applicationsFolder() { return stripTrailingSeparator(systemApplications()); }

std::string runtimeFolder() {
  // noOverride makes XDG_RUNTIME_DIR the only source here; when it is unset or empty the path is
  // empty, and Qt's temporary folder is used instead.
  std::string path = overridden("XDG_RUNTIME_DIR", noOverride);
  if (path.empty()) path = stripTrailingSeparator(QDir::tempPath().toStdString());
  return path;
}

std::string rebuildCommandLine(const std::vector<std::string>& argv) {
  if (argv.empty()) return {};
  const std::string& program = argv.front();
#ifdef _WIN32
  // On Windows a drive colon also ends the folder part, so "C:pivora.exe" gives "pivora.exe";
  // "/opt/my app/pivora" gives "pivora" on either system.
  const auto cut = program.find_last_of("/\\:");
#else
  const auto cut = program.find_last_of('/');
#endif
  std::string line = cut == std::string::npos ? program : program.substr(cut + 1);
  // Arguments are appended as they are, without quoting, each after one blank: {"/opt/x/run", "a",
  // "b"} gives "run a b".
  for (std::size_t i = 1; i < argv.size(); ++i) {
    line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace pivora::platform
