#include "ui/setup/enterfilenamewin.h"

#include <QDate>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScreen>

#include "app/localizationstrings.h"
#include "device/portlist.h"
#include "ui/common/anchoredlayout.h"

namespace pivora {

namespace {
QString qs(const std::string& text) { return QString::fromStdString(text); }
}  // namespace

EnterFileNameWin::EnterFileNameWin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMinimizeButtonHint) {
  setWindowTitle(qs(LocalizationStrings::StoreData()));
  setModal(true);
  // The controls keep their places: the window never gets smaller than they need.
  setMinimumSize(347, 131);
  setMaximumSize(32000, 32000);
  resize(347, 131);
  // Every control keeps its place and size when the dialog is resized.
  auto* layout = new AnchoredLayout(this, QSize(347, 131));

  ok_ = layout->add(new QPushButton(qs(LocalizationStrings::OKStr())), 207, 99, 123, 20);
  ok_->setObjectName("PushButton1");
  ok_->setDefault(true);
  cancel_ = layout->add(new QPushButton(qs(LocalizationStrings::Cancelstr())), 78, 99, 117, 20);
  cancel_->setObjectName("PushButton2");
  cancel_->setAutoDefault(false);
  field_ = layout->add(new QLineEdit(qs(LocalizationStrings::NameStr())), 20, 50, 310, 22);
  field_->setObjectName("filenamefld");
  field_->setPlaceholderText(qs(LocalizationStrings::NameStr()));
  label_ = layout->add(new QLabel(qs(LocalizationStrings::StoreData())), 20, 18, 310, 20);
  label_->setObjectName("StaticText1");
  label_->setTextInteractionFlags(Qt::NoTextInteraction);
  // The buttons and the field draw on the dialog's own background.
  for (QWidget* w : {static_cast<QWidget*>(ok_), static_cast<QWidget*>(cancel_), static_cast<QWidget*>(field_)}) {
    w->setAttribute(Qt::WA_TranslucentBackground);
  }
  setTabOrder(ok_, cancel_);
  setTabOrder(cancel_, field_);
  connect(ok_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

  const QWidget* over = parent ? parent->window() : nullptr;
  QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - rect().center());
}

std::string EnterFileNameWin::nameWithDate(const std::string& typed) {
  // The date of the moment OK is pressed, in the user's short form.
  const QDate date = today ? today() : QDate::currentDate();
  const QString shown = QLocale().toString(date, QLocale::ShortFormat);
  return typed + "     " + shown.toStdString();
}

void EnterFileNameWin::PushButton1_Action() {
  myName = okResult(field_->text().toStdString());
  hide();
  done(Accepted);
}

void EnterFileNameWin::PushButton2_Action() {
  myName.clear();
  hide();
  done(Rejected);
}

// Typing goes into the name at once: with the focus on a button, the first
// blank typed would press it and end the dialog with the preset name.
void EnterFileNameWin::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  field_->setFocus(Qt::OtherFocusReason);
}

// Escape and the close box end as Cancel does.
void EnterFileNameWin::reject() { PushButton2_Action(); }

UserEntry::UserEntry(QWidget* parent) : EnterFileNameWin(parent) {
  StaticText1()->setObjectName("prompt");
  for (QWidget* w : {static_cast<QWidget*>(PushButton1()), static_cast<QWidget*>(PushButton2()),
                     static_cast<QWidget*>(filenamefld())})
    w->setAttribute(Qt::WA_TranslucentBackground, false);
}

std::string askPortAlias(const std::string& prompt, const std::string& preset, QWidget* parent) {
  UserEntry dialog(parent);
  dialog.prompt()->setText(qs(prompt));
  dialog.filenamefld()->setText(qs(preset));
  dialog.filenamefld()->selectAll();
  dialog.exec();
  return portlist::cleanUserText(dialog.myName);
}

}  // namespace pivora
