#pragma once
// The trial-storage prompt of the running program: the name dialog and the
// stored-trial list.  In a non-interactive run (PIVORA_NONINTERACTIVE) it
// answers without a window, noting each answer on standard error: the name
// dialog OK with its preset, the list Read on row 0.
#include "device/trialstorage.h"

class QWidget;

namespace pivora {

class TrialStorageWindowPrompt final : public TrialStoragePrompt {
 public:
  explicit TrialStorageWindowPrompt(QWidget* frame = nullptr) : frame_(frame) {}
  std::string askTrialName(const std::string& preset) override;
  StoredTrialChoice pickStoredTrial(const std::vector<StoredTrialRow>& rows) override;

 private:
  QWidget* frame_;
};

}  // namespace pivora
