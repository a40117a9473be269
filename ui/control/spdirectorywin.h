#pragma once
// The stored-trial list (`cSPDirectoryWin`): the trials kept in the sensor's
// memory, one row each, with Read, Cancel and Erase All (asked again first).
// It has no close box; Return presses Read and Escape presses Cancel.  The
// window only reports what the user did (choice()); the listing acts on it.
#include <QDialog>
#include <vector>

#include "device/trialstorage.h"

class QListWidget;
class QPushButton;

namespace pivora {

class cSPDirectoryWin : public QDialog {
 public:
  // Erase All asks this first, with the buttons "Erase All" and "Cancel";
  // anything but Erase All leaves the list and the window as they were.
  static constexpr const char* kEraseAllQuestion =
      "Erase every trial stored in the sensor? They cannot be recovered.";

  explicit cSPDirectoryWin(QWidget* parent = nullptr);

  QListWidget* trialList() const { return list_; }
  QPushButton* PushButton1() const { return read_; }
  QPushButton* PushButton2() const { return cancel_; }
  QPushButton* PushButton3() const { return erase_; }

  // One row per stored trial, its tag ("start,length") kept with it.
  void addRow(const StoredTrialRow& row);
  StoredTrialChoice choice() const { return choice_; }

  void PushButton1_Action();  // Read
  void PushButton2_Action();  // Cancel
  void PushButton3_Action();  // Erase All

 protected:
  void reject() override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void finish(StoredTrialChoice::Button button, int row);
  QListWidget* list_;
  QPushButton* read_;
  QPushButton* cancel_;
  QPushButton* erase_;
  StoredTrialChoice choice_;
  bool finished_ = false;
};

}  // namespace pivora
