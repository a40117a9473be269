/*
 * Builds the modal connection dialog with fixed pixel positions, takes its texts from the
 * localization strings and its picture from the resources folder, and sends every way of closing
 * it through one of the two button actions. The confirm action writes the preferences, answers
 * true to the control panel and shows the panel; the cancel action answers false. Both set
 * answered_ before calling done. The done override therefore passes a finished answer straight to
 * QDialog::done and then shows the panel. A done call that arrives while answered_ is still false
 * is first turned into the matching button action, which comes back into done.
 */
#include "ui/control/connectdialog.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>

#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/prefs.h"
#include "ui/common/connectionlistpopup.h"

namespace pivora {

namespace {
QString qs(const std::string& s) { return QString::fromStdString(s); }

// Reads the file directly on each call, trying .png, then .jpg, then .bmp in "Resources" beside
// the program. The first one that exists wins. If none exists, the result is an empty pixmap and
// the label stays blank.
QPixmap namedPicture(const char* name) {
  QDir dir(QCoreApplication::applicationDirPath() + "/Resources");
  for (const char* ext : {".png", ".jpg", ".bmp"}) {
    QString path = dir.filePath(QString::fromLatin1(name) + QString::fromLatin1(ext));
    if (QFileInfo::exists(path)) return QPixmap(path);
  }
  return {};
}
}  // namespace

ConnectWin::ConnectWin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  // The window and its controls, in tab order.
  setWindowTitle(qs(LocalizationStrings::BluetoothMenustr()));
  setFixedSize(620, 294);
  setModal(true);
  // Centred on the screen of the window it opens over.
  const QWidget* over = parent ? parent : QApplication::activeWindow();
  // Centring uses the fixed 620x294 size set above: rect().center() is (309,146), so an
  // available-area centre of (960,520) puts the corner at (651,374). With no screen at all the
  // dialog keeps Qt's default position.
  if (QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  alerticon_ = new QLabel(this);
  alerticon_->setObjectName("alerticon");
  alerticon_->setGeometry(-3, -4, 216, 300);
  alerticon_->setAttribute(Qt::WA_TranslucentBackground);

  pushButton1_ = new QPushButton(qs(LocalizationStrings::ReadyStr()), this);
  pushButton1_->setObjectName("PushButton1");
  pushButton1_->setGeometry(325, 266, 287, 20);
  // Enter presses the confirm button.
  pushButton1_->setDefault(true);

  alertfld_ = new QLabel(this);
  alertfld_->setObjectName("alertfld");
  alertfld_->setGeometry(244, 14, 348, 175);
  alertfld_->setWordWrap(true);
  alertfld_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // The design's sizes are screen pixels (points at 72 per inch); at
  // Qt's 96-dpi points the two paragraphs would not fit the label.
  QFont font = alertfld_->font();
  font.setPixelSize(14);
  alertfld_->setFont(font);

  pushButton2_ = new QPushButton(qs(LocalizationStrings::Cancelstr()), this);
  pushButton2_->setObjectName("PushButton2");
  pushButton2_->setGeometry(219, 266, 100, 20);
  // Without this the Cancel button would become the default while it has focus, and Enter would
  // cancel.
  pushButton2_->setAutoDefault(false);

  portfld_ = new QLabel(this);
  portfld_->setObjectName("portfld");
  portfld_->setGeometry(325, 201, 284, 21);

  liveConnectionPop_ = new ConnectionListPopup(this);
  liveConnectionPop_->setObjectName("LiveConnectionPop");
  liveConnectionPop_->setGeometry(325, 227, 287, 27);

  connect(pushButton1_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
  connect(pushButton2_, &QPushButton::clicked, this, [this] { PushButton2_Action(); });

  alerticon_->setPixmap(namedPicture("pushthebtn"));
  alertfld_->setText(qs(LocalizationStrings::str6()) + "\n\n" + qs(LocalizationStrings::str7()));
  portfld_->setText(qs(LocalizationStrings::ConnectToStr()) + ": ");
  liveConnectionPop_->BuildMenu();
}

void ConnectWin::PushButton1_Action() {
  // A failed write has been reported by the preferences themselves; connecting goes on.
  if (Globals::prefs) Globals::prefs->writeprefs();
  if (Globals::ControlWin) {
    Globals::ControlWin->setDialogResult(true);
    Globals::ControlWin->showPanel();
  }
  // Set before done so that the override below takes the plain path instead of calling this action
  // again.
  answered_ = true;
  done(QDialog::Accepted);
}

void ConnectWin::PushButton2_Action() {
  if (Globals::ControlWin) Globals::ControlWin->setDialogResult(false);
  answered_ = true;
  done(QDialog::Rejected);
}

void ConnectWin::reject() {
  // Escape and the window manager's close both mean Cancel.
  PushButton2_Action();
}

// Button paths arrive here with answered_ already true. Any other caller gets its result turned
// into the matching action first, and that action re-enters here answered.
void ConnectWin::done(int result) {
  if (!answered_) {
    // Closed some other way: answer as Cancel does.
    if (result == QDialog::Accepted) {
      PushButton1_Action();
    } else {
      PushButton2_Action();
    }
    return;
  }
  QDialog::done(result);
  // Runs after the dialog has hidden, on both the accept and cancel paths.
  Event_Close();
}

void ConnectWin::Event_Close() {
  if (Globals::ControlWin) Globals::ControlWin->showPanel();
}

}  // namespace pivora
