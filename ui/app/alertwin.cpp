#include "ui/app/alertwin.h"

#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <cstdio>

#include "app/localizationstrings.h"
#include "ui/common/anchoredlayout.h"
#include "ui/common/qtuiservices.h"
#include "ui/common/resources.h"

namespace pivora {

alertWin::alertWin(QWidget* parent) : QDialog(parent) {
  setWindowTitle("Pivora");  // the program's name, not the executable's
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setFixedSize(300, 150);
  auto* layout = new AnchoredLayout(this, QSize(300, 150));

  alerticon = layout->add(new QLabel, 0, 0, 100, 150);
  alerticon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  alerticon->setFocusPolicy(Qt::NoFocus);
  alerticon->setAttribute(Qt::WA_TranslucentBackground);
  setPicture("smallclock1");

  PushButton1 = layout->add(new QPushButton(QString::fromStdString(LocalizationStrings::OKStr())), 177, 117, 110, 20);
  PushButton1->setDefault(true);
  connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

  alertfld = layout->add(new QLabel, 112, 14, 182, 99);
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

void alertWin::setMessage(const std::string& message) { alertfld->setText(QString::fromStdString(message)); }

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
