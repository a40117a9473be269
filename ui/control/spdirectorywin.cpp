/*
 * Builds a modal, fixed-size white dialog that lists stored trials, with Read, Cancel and Erase
 * All buttons placed through an AnchoredLayout. The caller fills it with addRow, runs it, then
 * reads choice(). Every button handler ends in finish, which records the button and row, marks the
 * dialog finished and closes it. closeEvent uses finished_ to tell a button press apart from a
 * system close, and only a system close resets the choice to its default.
 */
#include "ui/control/spdirectorywin.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>

#include "app/localizationstrings.h"
#include "app/uiservices.h"
#include "ui/common/anchoredlayout.h"

namespace pivora {

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Rows separated by a thin dotted line.
class DottedRowDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Draws the standard item first, then the dotted line along the row's bottom edge. save and
  // restore keep the pen change from leaking into the view's later painting.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    painter->save();
    painter->setPen(QPen(QColor(160, 160, 160), 1, Qt::DotLine));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
  }
};

}  // namespace

cSPDirectoryWin::cSPDirectoryWin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint) {
  setWindowTitle(qs(LocalizationStrings::str3()));
  setModal(true);
  setFixedSize(429, 200);
  setAutoFillBackground(true);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, Qt::white);
  setPalette(palette);
  // The rectangles given to add below are measured against the 429 by 200 design size passed here,
  // the same size the window is fixed to.
  auto* layout = new AnchoredLayout(this, QSize(429, 200));

  list_ = layout->add(new QListWidget, 13, 14, 403, 143);
  list_->setObjectName("trialList");
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setFrameShape(QFrame::Box);
  list_->setItemDelegate(new DottedRowDelegate(list_));
  read_ = layout->add(new QPushButton(qs(LocalizationStrings::ReadStr())), 305, 169, 111, 20);
  read_->setObjectName("PushButton1");
  // Read is the default button, so Return presses it. The other two buttons turn autoDefault off
  // so that focusing them does not take Return over.
  read_->setDefault(true);
  cancel_ = layout->add(new QPushButton(qs(LocalizationStrings::Cancelstr())), 186, 169, 100, 20);
  cancel_->setObjectName("PushButton2");
  cancel_->setAutoDefault(false);
  erase_ = layout->add(new QPushButton(qs(LocalizationStrings::EraseAllStr())), 13, 169, 101, 20);
  erase_->setObjectName("PushButton3");
  erase_->setAutoDefault(false);
  // Sets the focus chain: list, Read, Cancel, Erase All.
  setTabOrder(list_, read_);
  setTabOrder(read_, cancel_);
  setTabOrder(cancel_, erase_);
  // Read reads the row the list outlines as current (the first row takes the
  // outline with the focus, unselected): none outlined, nothing to read.
  read_->setEnabled(false);
  // currentRowChanged sends -1 when the list loses its current row, and that turns Read back off.
  connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { read_->setEnabled(row >= 0); });
  connect(read_, &QPushButton::clicked, this, [this] { PushButton1_Action(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { PushButton2_Action(); });
  connect(erase_, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

  // Centres the dialog on the screen of the parent's top-level window, or on the primary screen
  // when there is no parent. With no screen at all, the window stays where Qt puts it.
  const QWidget* over = parent ? parent->window() : nullptr;
  QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
  if (screen) move(screen->availableGeometry().center() - rect().center());
}

void cSPDirectoryWin::addRow(const StoredTrialRow& row) {
  auto* item = new QListWidgetItem(qs(row.name), list_);
  // The tag is kept under Qt::UserRole beside the shown name.
  item->setData(Qt::UserRole, qs(row.tag));
}

void cSPDirectoryWin::finish(StoredTrialChoice::Button button, int row) {
  choice_ = {button, row};
  finished_ = true;
  // Only Read with a row returns Accepted. Erase All returns Rejected even though choice_ records
  // eraseAll, so callers must read choice() rather than the exec result.
  done(button == StoredTrialChoice::read && row >= 0 ? Accepted : Rejected);
}

void cSPDirectoryWin::PushButton1_Action() {
  const int row = list_->currentRow();
  // Guards direct calls, which bypass the disabled button.
  if (row < 0) return;  // nothing outlined: Read is off
  finish(StoredTrialChoice::read, row);
}

void cSPDirectoryWin::PushButton2_Action() { finish(StoredTrialChoice::cancel, -1); }

void cSPDirectoryWin::PushButton3_Action() {
  // Every stored trial goes at once and for good: one misplaced click must not do it.
  const int answer = ui().askWithDefault(
      kEraseAllQuestion, {LocalizationStrings::EraseAllStr(), LocalizationStrings::Cancelstr()}, 1);
  if (answer != 0) return;
  finish(StoredTrialChoice::eraseAll, -1);
}

// Escape presses Cancel.
void cSPDirectoryWin::reject() { PushButton2_Action(); }

// Only finish sets finished_, so a close that follows a button press keeps the recorded choice.
void cSPDirectoryWin::closeEvent(QCloseEvent* event) {
  // Closed by the system rather than a button: nothing chosen.
  if (!finished_) choice_ = {};
  QDialog::closeEvent(event);
}

}  // namespace pivora
