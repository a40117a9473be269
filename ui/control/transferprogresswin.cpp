#include "ui/control/transferprogresswin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "app/localizationstrings.h"
#include "ui/common/resources.h"

namespace pivora {

namespace {
QString qs(const std::string& text) { return QString::fromStdString(text); }

qint64 nowMs() {
  static QElapsedTimer timer;
  if (!timer.isValid()) timer.start();
  return timer.elapsed();
}
}  // namespace

comProgressWin::comProgressWin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint) {
  setWindowTitle(qs(LocalizationStrings::SPDataStr()));
  setFixedSize(302, 158);
  setWindowModality(Qt::ApplicationModal);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);

  bar_ = new QProgressBar(this);
  bar_->setObjectName("ProgressBar1");
  bar_->setGeometry(95, 92, 187, 20);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  bytes_ = new QLabel("Bytes", this);
  bytes_->setObjectName("bytes");
  bytes_->setGeometry(95, 118, 193, 20);
  canvas_ = new QLabel(this);
  canvas_->setObjectName("Canvas1");
  canvas_->setGeometry(20, 72, 66, 60);
  // The named picture as it is, from the canvas's top left corner.
  canvas_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  if (const QImage* picture = sensorpyramid601(); picture && !picture->isNull()) {
    canvas_->setPixmap(QPixmap::fromImage(*picture));
  }
  text_ = new QLabel(qs(LocalizationStrings::PlzWaitStr()), this);
  text_->setObjectName("StaticText1");
  text_->setGeometry(20, 20, 262, 53);
  text_->setWordWrap(true);
  text_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  cancel_ = new QPushButton(qs(LocalizationStrings::Cancelstr()), this);
  cancel_->setObjectName("cancelbtn");
  cancel_->setGeometry(182, 134, 100, 20);
  connect(cancel_, &QPushButton::clicked, this, [this] { cancelled_ = true; });

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

void comProgressWin::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cancelled_ = true;
    return;
  }
  QDialog::keyPressEvent(event);
}

// The window closes only when its transfer ends; Escape asks to cancel.
void comProgressWin::reject() { cancelled_ = true; }

TransferProgressWindow::TransferProgressWindow() : window_(std::make_unique<comProgressWin>()) {
  // Painted when its wait first serves it, right after: by then a window
  // that moves no bytes has dropped its figures, so they never flash.
  window_->show();
}

TransferProgressWindow::~TransferProgressWindow() {
  window_->hide();
  window_.reset();
}

void TransferProgressWindow::setCaption(const std::string& text) {
  const QString caption = qs(text);
  if (window_->bytes()->text() != caption) window_->bytes()->setText(caption);
  window_->bytes()->show();
}

void TransferProgressWindow::setValue(int percent) {
  percent = std::clamp(percent, 0, 100);
  QProgressBar* bar = window_->ProgressBar1();
  if (bar->maximum() == 0) {
    bar->setRange(0, 100);
    bar->setTextVisible(true);
  }
  if (window_->ProgressBar1()->value() != percent) {
    window_->ProgressBar1()->setValue(percent);
    window_->ProgressBar1()->repaint();
  }
}

void TransferProgressWindow::showNoFigures() {
  window_->bytes()->hide();
  // A busy bar: it moves without a figure.
  window_->ProgressBar1()->setTextVisible(false);
  window_->ProgressBar1()->setRange(0, 0);
}

bool TransferProgressWindow::cancelRequested() {
  serveEvents();
  return window_->cancelled();
}

void TransferProgressWindow::serveEvents() {
  // Serving the window (and so repainting it) twenty times a second keeps the
  // bar moving and Cancel prompt while the transfer costs next to nothing.
  const qint64 now = nowMs();
  if (lastServed_ >= 0 && now - lastServed_ < 50) return;
  lastServed_ = now;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void installTransferProgressWindow() {
  setTransferProgressFactory([]() -> std::unique_ptr<TransferProgress> {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    return std::make_unique<TransferProgressWindow>();
  });
}

}  // namespace pivora
