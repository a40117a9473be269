/*
 * Shows the licence agreement in a wrapped, scrolling text field above two buttons and reports
 * which one was pressed. `ask()` clears `accepted_`, runs the dialog modally, and returns the flag
 * the button handlers set just before they close the window. Closing by the close box leaves the
 * flag false. `AgreementWindowPrompt::askAgreement` skips the window in a non-interactive run and
 * answers from an environment variable instead.
 */
#include "ui/app/eulawin.h"

#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstdlib>
#include <string>

#include "app/localizationstrings.h"
#include "ui/app/app.h"
#include "ui/common/anchoredlayout.h"
#include "ui/common/qtuiservices.h"

namespace pivora {

EULAWin::EULAWin(QWidget* parent) : QDialog(parent) {
  setWindowTitle("License Agreement");
  // `CustomizeWindowHint` drops the default decorations, so only the title, close and minimize
  // buttons listed here appear; there is no maximize button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  setSizeGripEnabled(true);
  // The controls keep their places: the window never gets smaller than they need.
  setMinimumSize(600, 400);
  setMaximumSize(32000, 32000);
  resize(600, 400);
  // Nothing follows the window's edges: resizing leaves every control in place.
  auto* layout = new AnchoredLayout(this, QSize(600, 400));

  // The field spans x 20 to 580 in the 600-wide layout, leaving 20 on each side, and y 14 to 355,
  // leaving 12 above the buttons at 367.
  EditField1 = layout->add(new QPlainTextEdit, 20, 14, 560, 341, 0);
  EditField1->setPlainText(agreementText());
  // Opens the view on the agreement's first line.
  EditField1->moveCursor(QTextCursor::Start);
  EditField1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  EditField1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  EditField1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Tab moves the focus instead of inserting a tab character; without this the tab order set below
  // could not leave the text field.
  EditField1->setTabChangesFocus(true);
  QPalette palette = EditField1->palette();
  palette.setColor(QPalette::Base, Qt::white);
  EditField1->setPalette(palette);

  // The buttons sit at 268 to 418 and 430 to 580, 12 apart. The right edge of the accept button
  // lines up with the text field's right edge at 580.
  PushButton1 = layout->add(new QPushButton(QString::fromStdString(LocalizationStrings::noAcceptText())), 268,
                            367, 150, 20, 0);
  PushButton2 = layout->add(new QPushButton(QString::fromStdString(LocalizationStrings::acceptText())), 430,
                            367, 150, 20, 0);
  // With `autoDefault` off, no button becomes the default when it takes the focus. A Return that
  // reaches the dialog is then left to `keyPressEvent`.
  for (QPushButton* button : {PushButton1, PushButton2}) {
    button->setAutoDefault(false);
    button->setDefault(false);
  }
  setTabOrder(EditField1, PushButton1);
  setTabOrder(PushButton1, PushButton2);
  // `this` is the connection context, so the connections end when the dialog is destroyed.
  connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
  connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
}

bool EULAWin::ask() {
  // Cleared on every call, so a close box or an earlier accepted `ask()` never carries a yes into
  // this one.
  accepted_ = false;
  // The result code of `exec()` is ignored: `close()` ends it the same way for both buttons, and
  // only `accepted_` tells them apart.
  exec();
  return accepted_;
}

void EULAWin::PushButton1_Action() {
  accepted_ = false;
  close();
}

void EULAWin::PushButton2_Action() {
  accepted_ = true;
  close();
}

void EULAWin::keyPressEvent(QKeyEvent* event) {
  // No default and no cancel button: Return and Escape that reach the window
  // press nothing.  (Return on a focused button presses that button before
  // the window sees the key, ui/common/keyboard.h.)
  if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Accepting and returning keeps the key from `QDialog::keyPressEvent`, which would reject the
    // dialog on Escape and press a default button on Return.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

QString EULAWin::agreementText() {
  const QString web = QString::fromUtf8(App::kWebSite);
  const QString mail = QString::fromUtf8(App::kSupportMail);
  // The multi-argument `arg` fills `%1` and `%2` in one pass, so a `%` inside the site or the
  // address is never taken as a marker.
  return QStringLiteral(
             "PIVORA SOFTWARE LICENSE AGREEMENT\n"
             "\n"
             "Please read this agreement carefully before using the Pivora software. By pressing "
             "\"I Accept\" you agree to be bound by its terms. If you do not agree, press \"I Do Not "
             "Accept\".\n"
             "\n"
             "1. Licence\n"
             "You may install and use one copy of the software on the computers of your practice, "
             "together with a Pivora sensor and master unit. The software remains the property of its "
             "maker; this agreement gives you a right of use, not ownership.\n"
             "\n"
             "2. Restrictions\n"
             "You may not rent, lease, sell or distribute the software, and you may not modify, "
             "translate or reverse engineer it except where the law expressly allows it.\n"
             "\n"
             "3. Intended use\n"
             "The software is a measuring aid for trained prosthetists. The alignment suggestions it "
             "shows support, but never replace, the professional judgement of the clinician. Always "
             "check the fit and the alignment of a prosthesis with the patient.\n"
             "\n"
             "4. Patient data\n"
             "Trials you record and save stay on your computers. You are responsible for keeping them "
             "as the privacy rules of your country require.\n"
             "\n"
             "5. Updates and support\n"
             "Updates and technical information are published at %1. Questions may be sent to %2.\n"
             "\n"
             "6. Warranty\n"
             "The software is provided \"as is\". To the extent the law allows, no warranty is given "
             "that it is free of errors or fit for a particular purpose.\n"
             "\n"
             "7. Limitation of liability\n"
             "To the extent the law allows, the maker is not liable for indirect or consequential "
             "damage arising from the use of the software, including loss of data.\n"
             "\n"
             "8. Termination\n"
             "This licence ends if you break any of its terms. You must then remove every copy of the "
             "software.\n"
             "\n"
             "9. General\n"
             "This agreement is the whole agreement between you and the maker about the software. If "
             "a part of it cannot be enforced, the rest stays in force.\n")
      .arg(web, mail);
}

bool AgreementWindowPrompt::askAgreement() {
  // Only the exact text "decline" declines; an unset variable or any other value, including
  // "Decline", accepts.
  if (nonInteractiveRun()) {
    const char* value = std::getenv("PIVORA_NONINTERACTIVE");
    return !(value && std::string(value) == "decline");
  }
  // The dialog lives on the stack and is destroyed on return. With a null `frame_` it opens
  // without a parent.
  EULAWin window(frame_);
  return window.ask();
}

}  // namespace pivora
