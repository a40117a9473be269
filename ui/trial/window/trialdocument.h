#pragma once
// What a trial window holds, without the window: the trial, whether it changed
// since it was last written to its file, and the Setup page's form as the
// user left it (the prosthesis setup form model, shared with the prosthesis
// Setup window).  Every command that writes or uses the trial first takes
// the page in through takeInPage, so what the page shows is what is written,
// printed, stored or analysed.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "trial/setupform.h"

namespace pivora {

class cData;

using SetupPageValues = SetupFormValues;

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
  // What the page's controls hold once filled: the form as filled, so that
  // a text a control cannot show byte for byte counts as unedited.
  void pageShownAs(const SetupPageValues& shown) { form_.filledAs(shown); }
  // What the page shows now, told by the window on every change the user
  // makes.  The identifier, level and side reach the trial at once.
  void pageChanged(const SetupPageValues& shown);
  const SetupPageValues& page() const { return form_.values(); }
  // The page's label beside the weight.
  std::string weightLabel(std::int64_t units) const { return form_.weightLabel(units); }
  // The page as it stands counts as filled (a window before its first trial).
  void resetPage(const SetupPageValues& values) { form_.reset(values); }
  // The page holds something else than it was filled with.
  bool pagePending() const { return form_.pending(); }
  // The units changed while the page was filled: a typed number is written
  // again in the new units with its new label, keeping its value; the others
  // are filled again from the trial.
  const SetupPageValues& showInUnits(std::int64_t units) { return form_.showInUnits(units); }
  // Number fields whose text the trial cannot take get back what they were
  // filled with; returns whether there were any (the page is then shown again).
  bool refusePage() { return !form_.refuseUnreadable().empty(); }

  // Takes the page's values into the trial, as the page's Save does: a
  // number field is read only when the user changed it, the detail record is
  // rebuilt only when the page shows other details than it was filled with.
  // Returns whether the trial changed.
  bool takeInPage();

  // The trial was written to its file, or read from it: what it holds now is
  // what its file holds.  The first filling of the page counts as the read.
  void markWritten();
  // Something would be lost by closing: the trial differs from what was last
  // written or read (an edit undone is no change), a page edit not taken in,
  // or a trial that has no file yet.
  bool changedSinceWritten() const;

 private:
  std::shared_ptr<cData> trial_;
  SetupFormModel form_{SetupFormModel::trialPage};
  // The bytes of the trial as last written or read; none before the page was
  // first filled (a window not yet given its trial has nothing to lose).
  std::optional<std::string> written_;
};

}  // namespace pivora
