#pragma once
// The transfer progress window (`comProgressWin`): shown while a block of the
// sensor's memory is read or written, with a bar, a byte count and Cancel.
// It is application-modal but shown without a modal wait: the transfer's own
// loop keeps running and lets the window serve its events on every pass, so
// it repaints and its Cancel button and Escape work while no other window
// takes input.
#include <QDialog>
#include <memory>

#include "device/transferprogress.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace pivora {

class comProgressWin : public QDialog {
  Q_OBJECT
 public:
  explicit comProgressWin(QWidget* parent = nullptr);

  QProgressBar* ProgressBar1() const { return bar_; }
  QLabel* bytes() const { return bytes_; }
  QLabel* StaticText1() const { return text_; }
  QLabel* Canvas1() const { return canvas_; }
  QPushButton* cancelButton() const { return cancel_; }
  bool cancelled() const { return cancelled_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void reject() override;

 private:
  QProgressBar* bar_;
  QLabel* bytes_;
  QLabel* canvas_;
  QLabel* text_;
  QPushButton* cancel_;
  bool cancelled_ = false;
};

// The link's view of the window.
class TransferProgressWindow final : public TransferProgress {
 public:
  TransferProgressWindow();
  ~TransferProgressWindow() override;
  void setCaption(const std::string& text) override;
  void setValue(int percent) override;
  void showNoFigures() override;
  bool cancelRequested() override;
  comProgressWin& window() { return *window_; }

 private:
  void serveEvents();
  std::unique_ptr<comProgressWin> window_;
  qint64 lastServed_ = -1;
};

// Makes block transfers show the window; called once by the application.
void installTransferProgressWindow();

}  // namespace pivora
