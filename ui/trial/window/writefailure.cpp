#include "ui/trial/window/writefailure.h"

#include "app/alerts.h"

namespace pivora {

namespace {

// Counts what is shown on its way to the view that was there before.
class CountingAlertView final : public AlertView {
 public:
  explicit CountingAlertView(AlertView& next) : next_(next) {}
  void showAlert(const std::string& picture, const std::string& message, bool modal) override {
    ++shown;
    next_.showAlert(picture, message, modal);
  }
  int shown = 0;

 private:
  AlertView& next_;
};

}  // namespace

bool writeTellingFailureOnce(const std::function<bool()>& write, const std::string& failureText) {
  CountingAlertView counting(alertView());
  bool written = false;
  {
    const ScopedAlertView watch(counting);
    written = write();
  }
  if (!written && counting.shown == 0) Globals::alert(1, failureText);
  return written;
}

}  // namespace pivora
