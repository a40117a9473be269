#pragma once
// The progress window of a long sensor-memory transfer, as the link sees it:
// a caption, a bar from 0 to 100 and a Cancel request.  The window exists from
// construction to destruction.  The windows install a factory that makes the
// real window; without one a transfer runs without a window and cannot be
// cancelled by the user (its inactivity time-out still ends it).
#include <functional>
#include <memory>
#include <string>

namespace pivora {

class TransferProgress {
 public:
  virtual ~TransferProgress() = default;
  // The label under the bar ("120 / 300 bytes.").
  virtual void setCaption(const std::string& /*text*/) {}
  // The bar's value, 0 to 100, shown at once.
  virtual void setValue(int /*percent*/) {}
  // A wait that moves no bytes (a single exchange, a group of them): no byte
  // count and no percentage, the bar only says that the program works.  A
  // later setValue shows the bar's figure again, a later setCaption its
  // caption.
  virtual void showNoFigures() {}
  // True once the user has pressed Cancel or Escape.  Asked on every pass of
  // the transfer's wait; the window serves its own events here.
  virtual bool cancelRequested() { return false; }
};

using TransferProgressFactory = std::function<std::unique_ptr<TransferProgress>()>;

// Installs the factory (empty: no window).  Returns the previous one.
TransferProgressFactory setTransferProgressFactory(TransferProgressFactory factory);
// A new progress window, or a do-nothing one when no factory is installed.
std::unique_ptr<TransferProgress> makeTransferProgress();

}  // namespace pivora
