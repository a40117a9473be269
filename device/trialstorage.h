#pragma once
// Trials kept in the sensor's own memory: storing a trial window's trial as
// its device text, fetching one back through the transfer file, and the two
// modal choices the user makes on the way (the trial's name, the stored trial
// to fetch).
//
// Whatever fails part-way, the calibration bytes are never written and the
// directory is either as before or holds exactly one more complete entry: the
// trial's bytes go first, past the last stored trial, and the directory entry
// and count only after the sensor has confirmed the whole body.
#include <cstdint>
#include <string>
#include <vector>

namespace pivora {

class cData;

// One row of the stored-trial list.
struct StoredTrialRow {
  std::string name;  // the second line of the stored text
  std::string tag;   // "start,length", both decimal
};

// What the user did in the stored-trial list.
struct StoredTrialChoice {
  enum Button { read, cancel, eraseAll };
  Button button = cancel;
  int row = -1;  // the selected row when Read was pressed; -1 for none
};

// The two modal choices, shown by the windows (the name dialog and the
// stored-trial list) and scripted in tests.  Without one installed both count
// as cancelled.
class TrialStoragePrompt {
 public:
  virtual ~TrialStoragePrompt() = default;
  // The name dialog, preset with `preset`: the typed name, five blanks and
  // today's short date on OK; "" on Cancel.
  virtual std::string askTrialName(const std::string& preset) {
    (void)preset;
    return {};
  }
  // The stored-trial list with these rows, in directory order.
  virtual StoredTrialChoice pickStoredTrial(const std::vector<StoredTrialRow>& rows) {
    (void)rows;
    return {};
  }
};

TrialStoragePrompt& trialStoragePrompt();
// Installs the prompt (not owned); nullptr removes it.
void setTrialStoragePrompt(TrialStoragePrompt* prompt);

class ScopedTrialStoragePrompt {
 public:
  explicit ScopedTrialStoragePrompt(TrialStoragePrompt& prompt);
  ~ScopedTrialStoragePrompt();
  ScopedTrialStoragePrompt(const ScopedTrialStoragePrompt&) = delete;
  ScopedTrialStoragePrompt& operator=(const ScopedTrialStoragePrompt&) = delete;

 private:
  TrialStoragePrompt* previous_;
};

// Stores the trial on the sensor under a name the user gives.  Leaves
// acquisition paused.  True when the trial is stored and listed; every
// failure has shown its message.
bool StoreOnSP(cData& trial);

// Fetches `size` bytes from `start` (a directory entry) into the transfer
// file and reads them as a text trial into `trial`.  False when nothing was
// fetched or the reader refused the text.
bool RetrieveFromSp(cData& trial, std::int64_t start, std::int64_t size);

namespace trialstorage {
// The sensor answers storage commands only from these versions on.
inline constexpr std::int64_t kStorageVersion = 2;
// The block-write header of a trial body: "L", six hexadecimal digits of
// the start, the length - 1 and the fixed marker ("L0003E8 FFF 5A").
std::string bodyHeader(std::int64_t start, std::int64_t length);
}  // namespace trialstorage

}  // namespace pivora
