#pragma once
// The user settings, kept in the text file "Pivora Prefs" in the shared
// documents folder: one line per setting, key "#" value, CR LF.  One record,
// Globals::prefs, lives for the whole run; windows and device code read and
// set its members directly and call writeprefs to keep them.
#include <cstdint>
#include <string>

#include "app/globals.h"

namespace pivora {

// The first-run agreement, shown modally by the window layer.  Without one
// installed the agreement counts as declined (and start-up then writes the
// default preferences itself).
class AgreementPrompt {
 public:
  virtual ~AgreementPrompt() = default;
  // True when the user pressed "I Accept"; the other button and the close
  // box decline.
  virtual bool askAgreement() { return false; }
};

AgreementPrompt& agreementPrompt();
// Installs the prompt (not owned); nullptr removes it.
void setAgreementPrompt(AgreementPrompt* prompt);

class ScopedAgreementPrompt {
 public:
  explicit ScopedAgreementPrompt(AgreementPrompt& prompt);
  ~ScopedAgreementPrompt();
  ScopedAgreementPrompt(const ScopedAgreementPrompt&) = delete;
  ScopedAgreementPrompt& operator=(const ScopedAgreementPrompt&) = delete;

 private:
  AgreementPrompt* previous_;
};

class cPrefs {
 public:
  std::int64_t pUnits = Globals::us;            // "Metric": 0 US, 1 metric
  std::string pPortname;                        // "Portname": system name of the master's port
  std::int64_t pSampleRate = Globals::rate100;  // "SampleRate": rate code 0..7
  double pCadence = 0.9;                        // "Cadence": expected stance time, seconds
  std::int64_t pBattType = Globals::nimh;       // "BattType": 0 NiMH, 1 alkaline
  bool pAutoConnect = false;                    // "AutoConnect"
  bool pAutoRotate = true;                      // "AutoRotate"
  bool pFilter = false;                         // "Filter"
  double pAntBias = 0;                          // "AntBias": anterior offset of the balance display
  double pLatBias = 0;                          // "LatBias": lateral offset of the balance display
  bool pAutoZero = true;                        // "AutoZero": zero the axial load in each swing
  bool pUseEnglish = false;                     // "UseEnglish"
  bool pEnableAnalyze = true;                   // "EnableAnalyze": offer alignment analysis

  // The agreement answer of this run; never stored.
  bool licensed = false;
  // The file was there but could not be read: this run works with the
  // defaults and never writes over the file.
  bool unreadableFile = false;

  // The settings as every user must take them: the file keeps whatever it
  // was given, but a code outside its range stands for the default, so no
  // caller divides by a missing sample time or sends an invalid command.
  std::int64_t sampleRateCode() const;  // 0..7, else 6
  std::int64_t unitsCode() const;       // 0 or 1, else 0 (US)
  std::int64_t batteryCode() const;     // 0 or 1, else 0 (NiMH)

  // First run: shows the agreement; on acceptance writes the file (with
  // "Error registering software." when that fails).  True when accepted.
  bool checkEULA();
  // Repairs after reading: a stance time below 0.1 s becomes 0.9, rate code 0 becomes 6.
  void checkprefsinited();
  // Applies one line of the file: key before the first "#" (any letter
  // case), value up to the second "#".  Unknown keys change nothing.
  void parseline(const std::string& line);
  // Reads the file, or on a first run runs the agreement and writes the
  // defaults.  True when the settings are in the record.  A file that exists
  // but cannot be read is said so with its place; the record then holds the
  // defaults, unreadableFile is set, and true is returned.
  bool readPrefs();
  // Writes all thirteen settings to a temporary file and renames it over the
  // old one, then shows "Preferences updated.".  True when written.  A save
  // the save rule refuses, or one that fails, is one type 1 alert naming the
  // file and the cause: "The file could not be opened." for a folder that
  // takes no file, "Preferences not writeable" otherwise.  Refused without a
  // message of its own when the file could not be read at the start (the
  // read told it: unreadableMessage()).
  bool writeprefs();
  // What the read said of a file that is there but cannot be read.
  static std::string unreadableMessage();
  // Appends one line: key "#" value CR LF.
  static void writeprefstring(std::string& stream, const std::string& key, const std::string& value);

  // The file's contents for the current settings.
  std::string fileText() const;
  // Where the file lives.
  static std::string folderPath();
  static std::string filePath();
};

}  // namespace pivora
