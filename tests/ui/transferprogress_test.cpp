// The transfer progress window: texts, bar bounds, and Cancel by button or Escape.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QApplication>

#include "ui/control/transferprogresswin.h"

namespace pivora {
namespace {

TEST(TransferProgressWindow, ShowsProgressAndCancels) {
  TransferProgressWindow progress;
  auto& win = progress.window();
  EXPECT_TRUE(win.isVisible());
  EXPECT_EQ(win.windowTitle(), "Tolvek Data");
  EXPECT_EQ(win.StaticText1()->text(), "Please Wait...");
  EXPECT_EQ(win.ProgressBar1()->maximum(), 100);
  progress.setCaption("120 / 300 bytes.");
  progress.setValue(140);
  EXPECT_EQ(win.bytes()->text(), "120 / 300 bytes.");
  EXPECT_EQ(win.ProgressBar1()->value(), 100);
  progress.setValue(-3);
  EXPECT_EQ(win.ProgressBar1()->value(), 0);
  EXPECT_FALSE(progress.cancelRequested());
  win.cancelButton()->click();
  EXPECT_TRUE(progress.cancelRequested());
}

TEST(TransferProgressWindow, EscapeCancelsAndTheFactoryMakesWindows) {
  installTransferProgressWindow();
  auto progress = makeTransferProgress();
  // makeTransferProgress hands back an owning pointer to the progress interface. Once
  // installTransferProgressWindow has run, the object behind it is a TransferProgressWindow, which
  // the cast checks.
  auto* window = dynamic_cast<TransferProgressWindow*>(progress.get());
  ASSERT_NE(window, nullptr);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&window->window(), &escape);
  EXPECT_TRUE(progress->cancelRequested());
  progress.reset();
  // The factory is global state, so it is cleared after the progress object is released and does
  // not reach later tests.
  setTransferProgressFactory(nullptr);
}

}  // namespace
}  // namespace pivora
