/*
 * Holds the preferences record's file logic and the agreement-prompt hook. The prompt is found
 * through a pointer that ScopedAgreementPrompt swaps and restores, with a static prompt that
 * always declines as the fallback. readPrefs checks the folder and file, feeds the file line by
 * line to parseline and then repairs values with checkprefsinited; with no file it runs checkEULA,
 * which writes the defaults through writeprefs. Writing builds the whole text in fileText and
 * hands it to the platform's atomic write, and a file found unreadable at start blocks every later
 * write.
 */
#include "app/prefs.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/alerts.h"
#include "app/helpers.h"
#include "app/localizationstrings.h"
#include "app/uiservices.h"
#include "platform/files.h"
#include "platform/knownfolders.h"
#include "trial/fileio.h"

namespace pivora {

namespace {

// A plain AgreementPrompt whose askAgreement returns false, used whenever none is installed.
AgreementPrompt& declinedPrompt() {
  static AgreementPrompt instance;
  return instance;
}
// Not owned; whoever installs a prompt keeps it alive while it is current.
AgreementPrompt* currentPrompt = nullptr;

constexpr const char* kFileName = "Pivora Prefs";

std::string intText(std::int64_t value) { return std::to_string(value); }

// Shortest text that reads back to the same double; zero (also a negative
// zero) as "0", whole numbers without a point and below 1e15 in plain digits.
std::string doubleText(double value) {
  // The == test also matches -0.0, so neither zero is ever written with a sign.
  if (value == 0) return "0";
  std::string text;
  if (std::isfinite(value)) {
    fileio::appendShortest(text, value);
    return text;
  }
  // Only infinities and NaN reach to_chars here; their texts are short, so 64 bytes is ample.
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string boolText(bool value) { return value ? "1" : "0"; }

std::filesystem::path fsPath(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Reports a failure of the three kinds with the routine's words; anything
// else is swallowed without a message, as the file routines always did.
void reportCaught(const std::exception& error, std::string_view words) {
  Globals::FailureKind kind;
  if (Globals::classifyFailure(error, kind)) Globals::reportFailure(kind, words);
}

std::string unreadableText(const std::string& path) {
  return "Unable to read the preferences file " + path +
         ". Pivora uses the default preferences and does not write over the file.";
}

}  // namespace

// Resolved on every call, so a prompt installed later is the one the next checkEULA uses.
AgreementPrompt& agreementPrompt() { return currentPrompt ? *currentPrompt : declinedPrompt(); }

void setAgreementPrompt(AgreementPrompt* prompt) { currentPrompt = prompt; }

// Saves whatever was current, null included, and the destructor restores it, so nested scopes
// unwind in reverse order.
ScopedAgreementPrompt::ScopedAgreementPrompt(AgreementPrompt& prompt) : previous_(currentPrompt) {
  currentPrompt = &prompt;
}

ScopedAgreementPrompt::~ScopedAgreementPrompt() { currentPrompt = previous_; }

// Both bounds are inclusive; any code outside them, a negative one included, reads as rate100.
std::int64_t cPrefs::sampleRateCode() const {
  return pSampleRate >= Globals::rate1 && pSampleRate <= Globals::rate150 ? pSampleRate : Globals::rate100;
}

std::int64_t cPrefs::unitsCode() const {
  return pUnits == Globals::us || pUnits == Globals::metric ? pUnits : Globals::us;
}

std::int64_t cPrefs::batteryCode() const {
  return pBattType == Globals::nimh || pBattType == Globals::alkaline ? pBattType : Globals::nimh;
}

std::string cPrefs::folderPath() { return platform::sharedDocumentsFolder(); }

std::string cPrefs::filePath() { return folderPath() + "/" + kFileName; }

bool cPrefs::checkEULA() {
  // Cleared first so that, if askAgreement throws, licensed cannot keep an earlier true.
  licensed = false;
  licensed = agreementPrompt().askAgreement();
  if (!licensed) return false;
  // Acceptance stands even when the write fails: true is still returned, and only the message box
  // reports the failure.
  if (!writeprefs()) ui().messageBox("Error registering software.");
  return true;
}

void cPrefs::checkprefsinited() {
  // Only code 0 is repaired here; other out-of-range codes stay in the record, and sampleRateCode
  // maps them when used.
  if (pCadence < 0.1) pCadence = 0.9;
  if (pSampleRate == 0) pSampleRate = Globals::rate100;
}

// A line without "#" gives an empty value. For "Cadence#1.2#x", the key is "Cadence" and the value
// is "1.2"; text after a second "#" is ignored, for Portname too.
void cPrefs::parseline(const std::string& line) {
  // An exception from a conversion leaves that member as it was, is passed to reportCaught, and
  // the read goes on with the next line.
  try {
    const std::string_view text(line);
    const auto firstHash = text.find('#');
    const std::string_view key = text.substr(0, firstHash);
    std::string_view value;
    if (firstHash != std::string_view::npos) {
      value = text.substr(firstHash + 1);
      value = value.substr(0, value.find('#'));
    }
    using Globals::sameText;
    if (sameText(key, "Metric")) {
      // Codes are stored as read, out-of-range values included; the *Code accessors clamp them on
      // use.
      pUnits = Globals::intval(value);
    } else if (sameText(key, "Portname")) {
      pPortname = std::string(value);
    } else if (sameText(key, "SampleRate")) {
      pSampleRate = Globals::intval(value);
    } else if (sameText(key, "Cadence")) {
      pCadence = Globals::val(value);
    } else if (sameText(key, "BattType")) {
      pBattType = Globals::intval(value);
    } else if (sameText(key, "AutoConnect")) {
      // Flags are true for any value that val reads as non-zero, so "2" also counts as true.
      pAutoConnect = Globals::val(value) != 0;
    } else if (sameText(key, "AutoRotate")) {
      pAutoRotate = Globals::val(value) != 0;
    } else if (sameText(key, "Filter")) {
      pFilter = Globals::val(value) != 0;
    } else if (sameText(key, "AntBias")) {
      pAntBias = Globals::val(value);
    } else if (sameText(key, "LatBias")) {
      pLatBias = Globals::val(value);
    } else if (sameText(key, "AutoZero")) {
      pAutoZero = Globals::val(value) != 0;
    } else if (sameText(key, "UseEnglish")) {
      pUseEnglish = Globals::val(value) != 0;
    } else if (sameText(key, "EnableAnalyze")) {
      pEnableAnalyze = Globals::val(value) != 0;
    }
  } catch (const std::exception& error) {
    reportCaught(error, "parse prefs");
  }
}

bool cPrefs::readPrefs() {
  try {
    const std::string folder = folderPath();
    // A folder that cannot be written stops the read with false before the file is looked at.
    if (!platform::isWritableFolder(folder)) {
      ui().messageBox("Shared Documents directory not found or not writeable.");
      return false;
    }
    const std::string path = filePath();
    if (!platform::isWritableFile(path)) {
      Globals::alert(1, "Preferences file not writeable");
      return false;
    }
    std::error_code ec;
    if (std::filesystem::exists(fsPath(path), ec)) {
      std::string contents;
      if (!platform::readRegularFile(fsPath(path), contents)) {
        // The user's settings are still in there: never replace them with
        // defaults, in this run's writes either.
        *this = cPrefs();
        unreadableFile = true;
        ui().messageBox(unreadableText(path));
        checkprefsinited();
        return true;
      }
      // Lines end in CR LF, LF or CR.
      std::size_t start = 0;
      // "A#1\r\nB#2" yields the lines "A#1" and "B#2". A lone CR or LF also ends a line, an empty
      // line between two breaks reaches parseline and matches no key, and a trailing break adds no
      // line.
      while (start < contents.size()) {
        const auto end = contents.find_first_of("\r\n", start);
        if (end == std::string::npos) {
          parseline(contents.substr(start));
          break;
        }
        parseline(contents.substr(start, end - start));
        start = end + 1;
        // CR LF counts as one break rather than producing an empty line.
        if (contents[end] == '\r' && start < contents.size() && contents[start] == '\n') ++start;
      }
      checkprefsinited();
      return true;
    }
    // No file means a first run: a decline returns false with nothing written, while an acceptance
    // has already written the file inside checkEULA, and the write after checkprefsinited decides
    // the result.
    if (!checkEULA()) return false;
    checkprefsinited();
    if (writeprefs()) return true;
    Globals::alert(1, LocalizationStrings::str1());
    return false;
  } catch (const std::exception& error) {
    reportCaught(error, "read prefs");
    return false;
  }
}

std::string cPrefs::unreadableMessage() { return unreadableText(filePath()); }

// Every line of fileText is made here; the CR LF ending is what readPrefs's splitter treats as one
// break.
void cPrefs::writeprefstring(std::string& stream, const std::string& key, const std::string& value) {
  stream += key;
  stream += '#';
  stream += value;
  stream += "\r\n";
}

// One line per stored member, in declaration order, under the keys parseline knows; licensed and
// unreadableFile are never written.
std::string cPrefs::fileText() const {
  std::string text;
  // The raw members are written rather than the clamped *Code values, so an out-of-range code
  // survives a round trip.
  writeprefstring(text, "Metric", intText(pUnits));
  // A line break in the port name would split its line in two.
  std::string port = pPortname;
  for (char& c : port) {
    // For example, a port name "COM3\r" is written as "COM3 ".
    if (c == '\r' || c == '\n') c = ' ';
  }
  writeprefstring(text, "Portname", port);
  writeprefstring(text, "SampleRate", intText(pSampleRate));
  // Doubles get the shortest text that reads back equal, so 0.9 is written as "0.9".
  writeprefstring(text, "Cadence", doubleText(pCadence));
  writeprefstring(text, "BattType", intText(pBattType));
  writeprefstring(text, "AutoConnect", boolText(pAutoConnect));
  writeprefstring(text, "AutoRotate", boolText(pAutoRotate));
  writeprefstring(text, "Filter", boolText(pFilter));
  writeprefstring(text, "AntBias", doubleText(pAntBias));
  writeprefstring(text, "LatBias", doubleText(pLatBias));
  writeprefstring(text, "AutoZero", boolText(pAutoZero));
  writeprefstring(text, "UseEnglish", boolText(pUseEnglish));
  writeprefstring(text, "EnableAnalyze", boolText(pEnableAnalyze));
  return text;
}

bool cPrefs::writeprefs() {
  try {
    // Refused without a word: the read said so with the file's place, and
    // that the run writes nothing over it (one failure, one message; a save
    // the user asked for says it again).
    if (unreadableFile) return false;
    // The result is not checked; a folder that could not be made shows up as the save rule's
    // missing-folder problem.
    platform::makeFolder(folderPath());
    const std::string path = filePath();
    // The one save rule decides; a folder that takes no file keeps its own
    // words, anything else about the file is "not writeable".
    platform::SaveProblem problem = platform::SaveProblem::none;
    if (!platform::writeFileAtomically(path, fileText(), &problem)) {
      // The three folder problems keep the open-file words; every other problem, including one
      // with the file itself, is reported as not writeable.
      const bool folder = problem == platform::SaveProblem::folderMissing ||
                          problem == platform::SaveProblem::folderMarkedReadOnly ||
                          problem == platform::SaveProblem::folderNotPermitted;
      Globals::alert(
          1, saveFailureText(folder ? LocalizationStrings::filenotopenstr() : "Preferences not writeable",
                             fsPath(path), problem));
      return false;
    }
    // Shown after every successful write, first-run writes included.
    ui().messageBox("Preferences updated.");
    return true;
  } catch (const std::exception& error) {
    reportCaught(error, "write prefs");
    return false;
  }
}

}  // namespace pivora
