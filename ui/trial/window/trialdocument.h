#pragma once
// What a trial window holds, without the window: the trial, whether it changed
// since it was last written to its file, and the Setup page's values as the
// user left them (typed numbers with the units they were typed in).  Every
// command that writes or uses the trial first takes the page in through
// takeInPage, so what the page shows is what is written, printed, stored or
// analysed.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "trial/prosthesisrecord.h"

namespace pivora {

class cData;

// The Setup page's input controls.  Weight and angle are shown, never typed.
// A popup showing no row holds -1.
struct SetupPageValues {
  std::string id;
  std::string weight;
  std::string angle;
  std::string height;
  std::string apOffset;
  std::string lrOffset;
  std::int64_t level = -1;
  std::int64_t side = -1;
  bool pointsDown = true;
  ProsthesisForm details;
  // The units the numbers are written in: metric, US, or another code (then
  // the number fields are neither filled nor read).
  std::int64_t units = -1;
  friend bool operator==(const SetupPageValues&, const SetupPageValues&) = default;
};

// The unit labels beside the number fields.
std::string lengthUnitLabel(std::int64_t units);
std::string weightUnitLabel(std::int64_t units);

class TrialDocument {
 public:
  TrialDocument();

  cData& trial() { return *trial_; }
  const cData& trial() const { return *trial_; }
  std::shared_ptr<cData> shared() const { return trial_; }

  // The page filled from the trial in `units`, from `current` (the details
  // of a trial that does not include them keep what the page showed).
  // Nothing is pending afterwards.
  const SetupPageValues& fillPage(std::int64_t units, const SetupPageValues& current);
  // What the page shows now, told by the window on every change the user
  // makes.  The identifier, level and side reach the trial at once.
  void pageChanged(const SetupPageValues& shown);
  const SetupPageValues& page() const { return page_; }
  // The page as it stands counts as filled (a window before its first trial).
  void resetPage(const SetupPageValues& values) { page_ = filled_ = values; }
  // The page holds something else than it was filled with.
  bool pagePending() const { return page_ != filled_; }
  // The units changed while the page was filled: a typed number is written
  // again in the new units with its new label, keeping its value; the others
  // are filled again from the trial.
  const SetupPageValues& showInUnits(std::int64_t units);

  // Takes the page's values into the trial, as the page's Save does: a
  // number field is read only when the user changed it, the detail record is
  // rebuilt only when the page shows other details than the trial holds.
  void takeInPage();

  // A change the user made to the trial itself (notes, step marks) or a new
  // trial that was never written.
  void markChanged() { changed_ = true; }
  // The trial was written to its file.
  void markWritten() { changed_ = false; }
  // Something would be lost by closing: a change since the last write, a
  // page edit not taken in, or a trial that has no file yet.
  bool changedSinceWritten() const;

 private:
  std::shared_ptr<cData> trial_;
  SetupPageValues page_;
  SetupPageValues filled_;
  // A number the user typed and the page then showed converted to other
  // units: the converted text stands for the typed value exactly
  // (centimetres), so a switch back and forth does not round it away.
  struct Converted {
    std::string text;
    double value = 0;
  };
  std::array<std::optional<Converted>, 3> converted_;
  // What the trial held for the fields the page puts in at once when the
  // page was filled.
  struct Immediate {
    std::string id;
    std::int64_t level = 0;
    std::int64_t side = 0;
  };
  Immediate atFill_;
  bool changed_ = false;
};

}  // namespace pivora
