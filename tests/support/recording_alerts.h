#pragma once
// An alert view that records what the alert routines show.
#include <string>
#include <vector>

#include "app/alerts.h"

namespace pivora::testsupport {

class RecordingAlertView : public AlertView {
 public:
  struct Shown {
    std::string picture;
    std::string message;
    bool modal = false;
    friend bool operator==(const Shown&, const Shown&) = default;
  };
  std::vector<Shown> shown;

  void showAlert(const std::string& picture, const std::string& message, bool modal) override {
    shown.push_back({picture, message, modal});
  }
  std::vector<std::string> messages() const {
    std::vector<std::string> result;
    for (const auto& s : shown) result.push_back(s.message);
    return result;
  }
};

// Installs a fresh RecordingAlertView for the lifetime of the object.
class RecordingAlertScope : public RecordingAlertView {
 public:
  RecordingAlertScope() : scope_(*this) {}

 private:
  ScopedAlertView scope_;
};

}  // namespace pivora::testsupport
