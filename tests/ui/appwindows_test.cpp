// The alert window and the agreement window: layout, buttons and keys.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/app/alertwin.h"
#include "ui/app/eulawin.h"
#include "ui/common/resources.h"

namespace pivora {
namespace {

void pressKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
}

TEST(AlertWindow, LayoutPictureAndOk) {
  ResourceFiles::resetCache();
  ResourceFiles::setFolder(PIVORA_SOURCE_DIR "/resources");
  alertWin window;
  EXPECT_EQ(window.windowTitle(), "Pivora");
  EXPECT_EQ(window.size(), QSize(300, 150));
  EXPECT_EQ(window.alerticon->geometry(), QRect(0, 0, 100, 150));
  EXPECT_EQ(window.alertfld->geometry(), QRect(112, 14, 182, 99));
  EXPECT_EQ(window.PushButton1->geometry(), QRect(177, 117, 110, 20));
  EXPECT_EQ(window.PushButton1->text(), "OK");
  EXPECT_TRUE(window.PushButton1->isDefault());
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
  EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

  const QImage clock = window.alerticon->pixmap().toImage();
  EXPECT_EQ(clock.size(), smallclock1()->size());
  window.setPicture("nosuchpicture");  // keeps the picture it has
  EXPECT_EQ(window.alerticon->pixmap().toImage(), clock);
  window.setPicture("cone");
  EXPECT_EQ(window.alerticon->pixmap().toImage(), cone()->convertToFormat(window.alerticon->pixmap().toImage().format()));

  window.setMessage("");
  EXPECT_EQ(window.alertfld->text(), "");
  window.show();
  ASSERT_TRUE(window.isVisible());
  pressKey(window.PushButton1, Qt::Key_Return);  // Return presses OK
  EXPECT_FALSE(window.isVisible());
  ResourceFiles::setFolder({});
  ResourceFiles::resetCache();
}

TEST(AgreementWindow, LayoutStaysPutOnResize) {
  EULAWin window;
  EXPECT_EQ(window.windowTitle(), "License Agreement");
  EXPECT_EQ(window.size(), QSize(600, 400));
  EXPECT_EQ(window.PushButton1->text(), "I Do Not Accept");
  EXPECT_EQ(window.PushButton2->text(), "I Accept");
  EXPECT_FALSE(window.PushButton1->isDefault() || window.PushButton1->autoDefault());
  EXPECT_FALSE(window.PushButton2->isDefault() || window.PushButton2->autoDefault());
  EXPECT_TRUE(window.EditField1->toPlainText().contains("example.com"));
  window.show();
  window.resize(900, 700);
  QApplication::processEvents();
  EXPECT_EQ(window.EditField1->geometry(), QRect(20, 14, 560, 341));
  EXPECT_EQ(window.PushButton1->geometry(), QRect(268, 367, 150, 20));
  EXPECT_EQ(window.PushButton2->geometry(), QRect(430, 367, 150, 20));
}

// Runs the window modally while `act` does what the user would.
bool answer(const std::function<void(EULAWin&)>& act) {
  EULAWin window;
  QTimer::singleShot(0, &window, [&] { act(window); });
  return window.ask();
}

TEST(AgreementWindow, OnlyIAcceptAccepts) {
  EXPECT_TRUE(answer([](EULAWin& w) { w.PushButton2->click(); }));
  EXPECT_FALSE(answer([](EULAWin& w) { w.PushButton1->click(); }));
  EXPECT_FALSE(answer([](EULAWin& w) { w.close(); }));  // the close box declines
  // Return and Escape press neither button and leave the window open.
  bool stillOpen = false;
  EXPECT_TRUE(answer([&](EULAWin& w) {
    pressKey(&w, Qt::Key_Escape);
    pressKey(w.PushButton1, Qt::Key_Return);
    pressKey(&w, Qt::Key_Return);
    stillOpen = w.isVisible();
    w.PushButton2->click();
  }));
  EXPECT_TRUE(stillOpen);
}

}  // namespace
}  // namespace pivora
