// The alert window and the agreement window: layout, buttons and keys.
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "ui/app/alertwin.h"
#include "ui/app/eulawin.h"
#include "support/layoutcheck.h"
#include "support/screenshots.h"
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

TEST(AlertWindow, GrowsFromItsDesignedSizeUntilTheWholeMessageShows) {
  const std::string sentence = "None of the trial's files was changed. ";
  std::string many;
  for (int i = 0; i < 60; ++i) many += sentence;
  const std::string deepPath = "/srv/OPIE/Prosthesis_check_after_socket_change/second_visit_of_the_week.pdf";
  struct Case {
    const char* what;
    std::string message;
    bool designedSize;
  };
  const Case cases[] = {
      {"short", "The file could not be opened.", true},
      {"several lines", sentence + sentence + sentence + sentence + sentence + sentence + sentence + sentence, false},
      {"a long path", "Unable to print the report to the file " + deepPath + ". No file was made.", false},
      {"a page of text", many, false},
  };
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    alertWin window;
    window.setMessage(c.message);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(window.size() == QSize(300, 150), c.designedSize) << window.width() << "x" << window.height();
    EXPECT_GE(window.width(), 300);
    EXPECT_GE(window.height(), 150);
    EXPECT_LE(window.width(), screen.width());
    EXPECT_LE(window.height(), screen.height());
    // The whole text in its label, each word on a line of its own width.
    QLabel* text = window.alertfld;
    EXPECT_LE(text->heightForWidth(text->width()), text->height());
    const QFontMetrics metrics(text->font());
    for (const QString& word : text->text().split(' ', Qt::SkipEmptyParts))
      EXPECT_LE(metrics.horizontalAdvance(word), text->width()) << word.toStdString();
    // The picture, the text and OK keep their places from the corners.
    EXPECT_EQ(text->geometry().topLeft(), QPoint(112, 14));
    EXPECT_EQ(window.PushButton1->geometry(),
              QRect(window.width() - 123, window.height() - 33, 110, 20));
    EXPECT_LE(text->geometry().bottom(), window.PushButton1->geometry().top());
    EXPECT_TRUE(testsupport::saveScreenshot(&window, QString("alert-%1.png").arg(c.what).replace(' ', '_')));
  }
}

// A file name of 200 characters without a blank is one word wider than any
// screen: the alert wraps it inside the screen instead of cutting it at the
// edge, and every character of the message still shows.
TEST(AlertWindow, ALongUnbreakableNameWrapsInsideTheScreen) {
  QString name;
  while (name.size() < 200) name += QString::fromUtf8("Überprüfung_nach_Schaftwechsel_");
  name.truncate(196);
  name += ".PVB";
  const QString message = "The file /srv/patients/" + name + " could not be written.";
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  alertWin window;
  window.setMessage(message.toStdString());
  window.show();
  QApplication::processEvents();
  EXPECT_LE(window.width(), screen.width());
  EXPECT_LE(window.height(), screen.height());
  QLabel* text = window.alertfld;
  EXPECT_LE(text->geometry().right(), window.width());
  EXPECT_LE(text->heightForWidth(text->width()), text->height());
  // Nothing of the text is left out or changed that a reader would see.
  EXPECT_EQ(QString(text->text()).remove(QChar(0x200B)), message);
  const std::vector<std::string> problems = testsupport::checkLayout(&window);
  EXPECT_TRUE(problems.empty()) << problems.front();
  EXPECT_TRUE(testsupport::saveScreenshot(&window, "alert-a_long_unbreakable_name.png"));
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
}

// Keys as a user types them, to whatever has the focus: Tab from the text to
// the buttons, Return, Enter or Space on a focused button presses that
// button; Return in the text and Escape anywhere press neither.
TEST(AgreementWindow, KeysPressOnlyTheFocusedButton) {
  struct Case {
    const char* what;
    int tabs;  // from the text: 1 "I Do Not Accept", 2 "I Accept"
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool accepted;
  };
  const Case cases[] = {
      {"Return on I Accept", 2, Qt::Key_Return, Qt::NoModifier, true},
      {"Enter on I Accept", 2, Qt::Key_Enter, Qt::KeypadModifier, true},
      {"Space on I Accept", 2, Qt::Key_Space, Qt::NoModifier, true},
      {"Return on I Do Not Accept", 1, Qt::Key_Return, Qt::NoModifier, false},
      {"Space on I Do Not Accept", 1, Qt::Key_Space, Qt::NoModifier, false},
  };
  auto focusIn = [](EULAWin& w) {
    return QTest::qWaitFor([&] { return QApplication::focusWidget() && w.isAncestorOf(QApplication::focusWidget()); });
  };
  auto type = [](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QApplication::processEvents();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bool reached = false;
    bool stillOpen = false;
    bool answered = false;
    const bool accepted = answer([&](EULAWin& w) {
      if (!focusIn(w)) {
        w.close();
        return;
      }
      // Return in the text and Escape press nothing and leave the window open.
      type(Qt::Key_Return);
      type(Qt::Key_Escape);
      stillOpen = w.isVisible();
      for (int n = 0; n < c.tabs; ++n) type(Qt::Key_Tab);
      reached = QApplication::focusWidget() == (c.tabs == 2 ? w.PushButton2 : w.PushButton1);
      type(Qt::Key_Escape);
      stillOpen = stillOpen && w.isVisible();
      type(c.key, c.modifiers);
      answered = !w.isVisible();
      if (!answered) w.close();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(reached);
    EXPECT_TRUE(answered) << "the key pressed no button";
    EXPECT_EQ(accepted, c.accepted);
  }
}

}  // namespace
}  // namespace pivora
