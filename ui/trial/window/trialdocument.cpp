/*
 * Pairs the shared trial with the Setup form model and the trial's bytes as last written or read;
 * the first fillPage records those bytes, and changedSinceWritten compares the trial's current
 * bytes with them.
 */
#include "ui/trial/window/trialdocument.h"

#include "trial/cdata.h"

namespace pivora {

TrialDocument::TrialDocument() : trial_(std::make_shared<cData>()) {}

const SetupPageValues& TrialDocument::fillPage(std::int64_t units, const SetupPageValues& current) {
  const SetupPageValues& page = form_.fill(*trial_, units, current);
  if (!written_) markWritten();
  return page;
}

void TrialDocument::pageChanged(const SetupPageValues& shown) {
  form_.edited(shown);
  // An edit the user undoes gives the trial back what it held.
  cData& t = *trial_;
  t.id = form_.trialIdentifier();
  t.amplevel = form_.trialLevel();
  t.ampside = form_.trialSide();
}

bool TrialDocument::takeInPage() { return form_.takeIn(*trial_); }

void TrialDocument::markWritten() { written_ = trial_->binaryImage(); }

bool TrialDocument::changedSinceWritten() const {
  const cData& t = *trial_;
  // A trial with no file counts as unsaved once it has an identifier or any complete stance.
  const bool neverWritten = t.myFile.empty() && (t.trialident != 0 || t.StanceComplete > 0);
  return pagePending() || neverWritten || (written_ && t.binaryImage() != *written_);
}

}  // namespace pivora
