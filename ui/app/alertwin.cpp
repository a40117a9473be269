#include "ui/app/alertwin.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cstdio>

#include "app/localizationstrings.h"
#include "ui/common/anchoredlayout.h"
#include "ui/common/qtuiservices.h"
#include "ui/common/resources.h"

namespace pivora {

namespace {
// The designed window and the message's place in it.
constexpr QSize kLeast(300, 150);
constexpr QRect kMessage(112, 14, 182, 99);
}  // namespace

alertWin::alertWin(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Pivora");  // the program's name, not the executable's
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(kLeast);
  auto* layout = new AnchoredLayout(this, kLeast);

  alerticon = layout->add(new QLabel, 0, 0, 100, 150);
  alerticon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  alerticon->setFocusPolicy(Qt::NoFocus);
  alerticon->setAttribute(Qt::WA_TranslucentBackground);
  setPicture("smallclock1");

  PushButton1 = layout->add(new QPushButton(QString::fromStdString(LocalizationStrings::OKStr())), 177, 117, 110, 20,
                            LockRight | LockBottom);
  PushButton1->setDefault(true);
  connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

  alertfld = layout->add(new QLabel, kMessage.left(), kMessage.top(), kMessage.width(), kMessage.height(),
                         LockLeft | LockTop | LockRight | LockBottom);
  alertfld->setWordWrap(true);
  alertfld->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  alertfld->setTextFormat(Qt::PlainText);
  alertfld->setTextInteractionFlags(Qt::NoTextInteraction);
  QPalette palette = alertfld->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  alertfld->setPalette(palette);
}

void alertWin::setPicture(const std::string& pictureName) {
  if (const QImage* image = pictureByName(pictureName)) alerticon->setPixmap(QPixmap::fromImage(*image));
}

void alertWin::setMessage(const std::string& message) {
  alertfld->setText(QString::fromStdString(message));
  fitMessage();
}

namespace {

// A line of text may break anywhere inside it where this character stands;
// it shows nothing.
constexpr char16_t kBreakHere = u'\u200B';

// The text with every word wider than `width` given a place to break after
// each of its characters (a letter and the marks on it stay together), so
// the label wraps it inside its width rather than cutting it at the edge.
// Words that fit keep breaking only between words.
QString breakableWithin(const QString& text, const QFontMetrics& metrics, int width) {
  QString out;
  out.reserve(text.size());
  qsizetype start = 0;
  while (start < text.size()) {
    qsizetype end = start;
    while (end < text.size() && !text.at(end).isSpace()) ++end;
    const QString word = text.mid(start, end - start);
    if (!word.isEmpty() && metrics.horizontalAdvance(word) > width) {
      QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, word);
      qsizetype from = 0;
      for (qsizetype to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
        out += word.mid(from, to - from);
        if (to < word.size()) out += QChar(kBreakHere);
        from = to;
      }
    } else {
      out += word;
    }
    while (end < text.size() && text.at(end).isSpace()) out += text.at(end++);
    start = end;
  }
  return out;
}

}  // namespace

void alertWin::fitMessage() {
  // The designed box is the least size: a longer message widens the window
  // until its longest word fits and the text is no taller than the window is
  // wide, then makes it taller, never past the screen (its frame and title
  // bar left room).
  const QWidget* over = parentWidget() ? parentWidget() : this;
  const QRect screen = over->screen() ? over->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  const int aroundWidth = kLeast.width() - kMessage.width();
  const int aroundHeight = kLeast.height() - kMessage.height();
  const int widest = std::max(kMessage.width(), screen.width() - 40 - aroundWidth);
  const int tallest = std::max(kMessage.height(), screen.height() - 80 - aroundHeight);
  int longestWord = 0;
  const QFontMetrics metrics(alertfld->font());
  for (const QString& word : alertfld->text().split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
    longestWord = std::max(longestWord, metrics.horizontalAdvance(word) + 2);
  int width = std::clamp(longestWord, kMessage.width(), widest);
  // A word longer than the screen is wide (a long file name) wraps inside it.
  if (longestWord > widest) alertfld->setText(breakableWithin(alertfld->text(), metrics, width));
  int height = alertfld->heightForWidth(width);
  while (width < widest && height + aroundHeight > (width + aroundWidth) * 3 / 4) {
    width = std::min(widest, width + 40);
    height = alertfld->heightForWidth(width);
  }
  height = std::clamp(height, kMessage.height(), tallest);
  setFixedSize(width + aroundWidth, height + aroundHeight);
}

void alertWin::PushButton1_Action() { close(); }

void AlertWindowView::showAlert(const std::string& picture, const std::string& message, bool modal) {
  auto* window = new alertWin(frame_);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setPicture(picture);
  window->setMessage(message);
  if (nonInteractiveRun()) std::fprintf(stderr, "alert: %s\n", message.c_str());
  if (modal && !nonInteractiveRun()) {
    window->exec();
    return;
  }
  window->show();
  window->repaint();
}

}  // namespace pivora
