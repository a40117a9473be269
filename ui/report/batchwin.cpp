#include "ui/report/batchwin.h"

#include <QMdiSubWindow>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>

#include "app/alerts.h"
#include "app/controlpanel.h"
#include "app/globals.h"
#include "app/localizationstrings.h"
#include "app/localizationstrings_batch.h"
#include "app/uiservices.h"
#include "platform/knownfolders.h"
#include "report/batch.h"
#include "ui/common/anchoredlayout.h"
#include "trial/cdata.h"
#include "ui/common/catchboundary.h"
#include "ui/common/qtuiservices.h"
#include "ui/trial/window/cwin.h"
#include "ui/trial/window/trialopeners.h"
#include "ui/common/keyboard.h"

namespace pivora {

namespace LS = LocalizationStrings;

namespace {

QString qs(const std::string& text) { return QString::fromStdString(text); }

// Design sizes are screen points of the original 72-per-inch screens: pixels here.
QFont sized(const QWidget* widget, int points) {
  QFont font = widget->font();
  font.setPixelSize(points);
  return font;
}

// The bevel buttons: text only, centred; Tab reaches them and Return or
// Space presses them, a click leaves the focus where it was.
QToolButton* bevelButton(QWidget* parent, const std::string& caption) {
  auto* button = new QToolButton(parent);
  button->setText(qs(caption));
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setFocusPolicy(Qt::TabFocus);
  button->setFont(sized(button, 12));
  return button;
}

// Push buttons none of which is the default: Return presses only the focused one.
QPushButton* pushButton(QWidget* parent, const std::string& caption) {
  auto* button = new QPushButton(qs(caption), parent);
  button->setAutoDefault(false);
  button->setDefault(false);
  return button;
}

}  // namespace

// ---------------------------------------------------------------------------

BatchProgressBar::BatchProgressBar(QWidget* parent) : QProgressBar(parent) {
  setTextVisible(false);
  apply();
}

void BatchProgressBar::setMax(int maximum) {
  max_ = maximum;
  apply();
}

void BatchProgressBar::setPosition(int value) {
  position_ = value;
  apply();
}

void BatchProgressBar::apply() {
  if (max_ <= 0) {
    setRange(0, 1);
    setValue(0);
    return;
  }
  setRange(0, max_);
  if (position_ < 0) {
    reset();
  } else {
    setValue(position_ > max_ ? max_ : position_);
  }
}

// ---------------------------------------------------------------------------

Batch::Batch(QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(qs(LS::BatchWinTitleStr()));
  setFixedSize(kWidth, kHeight);
  fileList.resize(1);

  auto* layout = new AnchoredLayout(this, QSize(kWidth, kHeight));

  StaticText1_ = layout->add(new QLabel(qs(LS::BatchFolderLabelStr()), this), 9, 14, 78, 43);
  StaticText1_->setWordWrap(true);
  StaticText1_->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  folderpathfld_ = layout->add(new QPlainTextEdit(qs(LS::BatchNoFolderStr()), this), 100, 14, 295, 80);
  folderpathfld_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  folderpathfld_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A long path breaks anywhere rather than scrolling sideways.
  folderpathfld_->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  folderpathfld_->setFont(sized(folderpathfld_, 10));
  QPalette white = folderpathfld_->palette();
  white.setColor(QPalette::Base, Qt::white);
  white.setColor(QPalette::Text, Qt::black);
  folderpathfld_->setPalette(white);

  reviewbtn_ = layout->add(pushButton(this, LS::BatchReviewStr()), 99, 106, 152, 20);
  prevbtn_ = layout->add(bevelButton(this, LS::BatchPreviousStr()), 263, 106, 60, 22);
  nextbtn_ = layout->add(bevelButton(this, LS::BatchNextStr()), 335, 106, 60, 22);
  for (QWidget* w : {static_cast<QWidget*>(reviewbtn_), static_cast<QWidget*>(prevbtn_),
                     static_cast<QWidget*>(nextbtn_)})
    w->setEnabled(false);

  statusfld_ = layout->add(new QLabel(qs(LS::BatchChooseStr()), this), 9, 140, 394, 34);
  statusfld_->setWordWrap(true);
  statusfld_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QPalette red = statusfld_->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  statusfld_->setPalette(red);

  ProgressBar1_ = layout->add(new BatchProgressBar(this), 54, 179, 296, 20);

  Separator2_ = layout->add(new QFrame(this), 66, 211, 273, 9);
  Separator2_->setFrameShape(QFrame::HLine);
  Separator2_->setFrameShadow(QFrame::Sunken);

  cancelbtn_ = layout->add(pushButton(this, LS::BatchCancelStr()), 19, 232, 80, 20);
  runbtn_ = layout->add(pushButton(this, LS::BatchExportStr()), 270, 232, 125, 20);
  runbtn_->setEnabled(false);

  setTabOrder(runbtn_, cancelbtn_);
  setTabOrder(cancelbtn_, folderpathfld_);
  setTabOrder(folderpathfld_, reviewbtn_);
  setTabOrder(reviewbtn_, prevbtn_);
  setTabOrder(prevbtn_, nextbtn_);
  folderpathfld_->setTabChangesFocus(true);  // Tab goes on past the folder

  connect(runbtn_, &QPushButton::clicked, this, [this] { guarded([this] { runbtn_Action(); }); });
  connect(cancelbtn_, &QPushButton::clicked, this, [this] { guarded([this] { cancelbtn_Action(); }); });
  connect(reviewbtn_, &QPushButton::clicked, this, [this] { guarded([this] { reviewbtn_Action(); }); });
  connect(prevbtn_, &QToolButton::clicked, this, [this] { guarded([this] { prevbtn_Action(); }); });
  connect(nextbtn_, &QToolButton::clicked, this, [this] { guarded([this] { nextbtn_Action(); }); });

  show();
}

Batch::~Batch() = default;

Batch* Batch::openForFolder(QWidget* parent) {
  std::error_code ec;
  std::string start = lastFolder;
  if (start.empty() || !std::filesystem::is_directory(start, ec)) start = platform::sharedDocumentsFolder();
  std::string folder = ui().selectFolder(LS::BatchSelectFolderStr(), start);
  if (folder.empty()) return nullptr;
  const std::filesystem::path absolute = std::filesystem::absolute(folder, ec);
  if (!ec) folder = absolute.string();
  lastFolder = folder;
  QPointer<Batch> batch = new Batch(parent);
  batch->placeBesidePanel();
  const report::BatchFolder scan = report::scanBatchFolder(folder);
  if (scan.entries < 1) {
    ui().messageBox(LS::BatchEmptyFolderStr());
    if (batch) batch->close();
    return nullptr;
  }
  batch->showFolder(folder);
  for (const auto& file : scan.files) batch->fileList.push_back(file);
  batch->fileCount = static_cast<std::int64_t>(batch->fileList.size()) - 1;
  batch->showReady();
  // The folder is chosen: the user came to export (the folder's text is
  // only shown).
  takeFocusOnOpen(batch, batch->runbtn_);
  return batch;
}

void Batch::placeBesidePanel() {
  int panelWidth = 0;
  if (auto* panel = dynamic_cast<QWidget*>(Globals::ControlWin)) panelWidth = panel->width();
  QRect content = geometry();
  content.moveLeft(panelWidth + 10);
  // Only the left edge is given; the title bar the window manager puts above
  // the window must stay on the screen, or the window cannot be dragged.
  if (QScreen* display = screen()) {
    const int title = std::max(geometry().top() - frameGeometry().top(),
                               style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this));
    content.moveTop(std::max(content.top(), display->availableGeometry().top() + title));
  }
  setGeometry(content);
}

void Batch::showFolder(const std::string& folder) {
  folder_ = folder;
  folderpathfld_->setPlainText(qs(folder));
  folderpathfld_->repaint();
}

void Batch::showReady() {
  statusfld_->setText(QString::number(fileCount) + qs(LS::BatchReadyCountStr()));
  statusfld_->repaint();
  reviewbtn_->setEnabled(true);
  runbtn_->setEnabled(true);
}

// ---------------------------------------------------------------------------

void Batch::runbtn_Action() { WriteAnalysis(); }

void Batch::cancelbtn_Action() { close(); }

void Batch::WriteAnalysis() {
  ProgressBar1_->setMax(static_cast<int>(fileCount + 1));
  ProgressBar1_->setPosition(0);
  ProgressBar1_->repaint();
  reviewbtn_->setEnabled(false);
  ProgressBar1_->setPosition(1);
  ProgressBar1_->repaint();

  const std::string output = ui().saveFile(LS::BatchExportStr(), LS::BatchOutputNameStr(),
                                           {FileFilter{LS::BatchOutputTypeStr(), {"XLS"}}}, folder_);
  if (output.empty()) return;

  std::vector<std::filesystem::path> files;
  for (std::int64_t i = 1; i <= fileCount && i < static_cast<std::int64_t>(fileList.size()); ++i)
    files.push_back(fileList[static_cast<std::size_t>(i)]);
  // The reader's message box runs its own event loop; the window is only
  // touched again while it exists.
  QPointer<Batch> self(this);
  const report::BatchOutcome outcome =
      report::runBatchAnalysis(files, output, std::time(nullptr), [self](std::size_t done, std::size_t) {
        if (!self) return;
        self->ProgressBar1_->setPosition(static_cast<int>(done) + 1);
        self->ProgressBar1_->repaint();
        self->statusfld_->repaint();
      });
  if (self && outcome == report::BatchOutcome::written) self->close();
}

// ---------------------------------------------------------------------------
// Review

namespace {

// The review writes its trial back itself: the window asks nothing.
void closeWithoutQuestion(cWin* window) {
  if (window) window->closeWithoutAsking();
}

// When a file was last written, and how long it is: another workstation's
// save changes one or both.
Batch::DiskStamp stampOf(const std::filesystem::path& file) {
  std::error_code ec;
  Batch::DiskStamp stamp;
  stamp.time = std::filesystem::last_write_time(file, ec);
  if (ec) return {};
  stamp.size = std::filesystem::file_size(file, ec);
  if (ec) return {};
  return stamp;
}

enum Overwrite { replaceFile = 0, keepFile = 1, cancelReplace = 2 };

// Every alert shown as the window that waits for its OK.
class WaitingAlertView final : public AlertView {
 public:
  explicit WaitingAlertView(AlertView& next) : next_(next) {}
  void showAlert(const std::string& picture, const std::string& message, bool) override {
    next_.showAlert(picture, message, true);
  }

 private:
  AlertView& next_;
};

}  // namespace

std::string reviewedFileChangedQuestion(const std::string& name) {
  return "\"" + name + "\" was changed on disk after the review opened it. Replace it with the trial on screen?";
}

void Batch::reviewbtn_Action() {
  if (reviewbtn_->text() == qs(LS::BatchReviewStr())) {
    // Nothing to show: the button only sounds.
    if (fileCount < 1) {
      ui().beep();
      return;
    }
    ProgressBar1_->setMax(static_cast<int>(fileCount));
    runbtn_->setEnabled(false);
    reviewbtn_->setText(qs(LS::BatchProceedStr()));
    prevbtn_->setEnabled(true);
    nextbtn_->setEnabled(true);
    currFIle = 1;
    // Whatever trial window was kept before is closed without being written:
    // nothing is written back for it, so a trial it would lose is asked about.
    keptTrial_.reset();
    if (auto* kept = dynamic_cast<cWin*>(Globals::PivoraWin)) kept->_fileclose_Action();
    openReviewFile();
    return;
  }
  // A trial that could not be written back stays on screen, under review.
  if (!closeReviewFile()) return;
  reviewbtn_->setText(qs(LS::BatchReviewStr()));
  runbtn_->setEnabled(true);
  prevbtn_->setEnabled(false);
  nextbtn_->setEnabled(false);
  statusfld_->setText(qs(LS::BatchReadyStr()));
  ProgressBar1_->setMax(0);
}

void Batch::prevbtn_Action() {
  if (currFIle <= 1) {
    ui().beep();
    return;
  }
  if (!closeReviewFile()) return;
  --currFIle;
  if (!openReviewFile()) {
    ui().messageBox(LS::BatchUnreadableStr() + fileList[static_cast<std::size_t>(currFIle)].filename().string() +
                    LS::BatchReviewUnreadableEndStr());
  }
}

void Batch::nextbtn_Action() {
  if (currFIle >= fileCount) {
    ui().beep();
    return;
  }
  if (!closeReviewFile()) return;
  ++currFIle;
  openReviewFile();
}

cWin* Batch::reviewWindow() const { return kept_; }

bool Batch::closeReviewFile() {
  bool writtenBack = false;
  if (keptTrial_ && keptPosition_ == currFIle && currFIle >= 1 && currFIle <= fileCount) {
    const std::filesystem::path& file = fileList[static_cast<std::size_t>(currFIle)];
    // What the user typed on the Setup page is what is written.
    if (kept_) kept_->takeInSetup();
    bool write = true;
    // A file saved elsewhere since the review read it is not replaced
    // without a word (a file gone is simply written again).  Return keeps
    // the newer file.
    if (const DiskStamp now = stampOf(file); now != DiskStamp{} && now != keptStamp_) {
      const int answer = ui().askWithDefault(reviewedFileChangedQuestion(file.filename().string()),
                                             {"Replace", "Don't Replace", LS::Cancelstr()}, cancelReplace);
      // Unattended, or Escape: nothing is replaced and the trial stays on screen.
      if (answer != replaceFile && answer != keepFile) {
        if (nonInteractiveRun()) std::fprintf(stderr, "answer: %s\n", LS::Cancelstr().c_str());
        return false;
      }
      write = answer == replaceFile;
    }
    // A write that fails is told once; the review does not stop there.
    // When the window's close question follows, the failure is told first
    // and the question waits for its OK: two boxes at once leave the
    // failure's OK dead under the question.
    if (write) {
      const bool questionFollows = kept_ && kept_->isVisible() && kept_->needsSaving();
      WaitingAlertView waiting(alertView());
      std::optional<ScopedAlertView> scope;
      if (questionFollows) scope.emplace(waiting);
      writtenBack = writeTellingFailureOnce([&] { return keptTrial_->SaveBinary5(file); }, LS::errStr9(), file);
    }
  }
  // Changes of the user's that did not reach the file (not replaced, not
  // writable, or saved elsewhere before and changed again) are asked about as
  // the window's own close asks: saved elsewhere, discarded, or kept on
  // screen with the review staying where it is (Cancel, Escape).
  if (!writtenBack && kept_ && kept_->isVisible() && kept_->needsSaving()) {
    kept_->_fileclose_Action();
    if (kept_ && kept_->isVisible()) return false;
  }
  keptTrial_.reset();
  closeWithoutQuestion(kept_);
  kept_ = nullptr;
  return true;
}

bool Batch::openReviewFile() {
  const std::int64_t i = currFIle;
  if (i < 1 || i > fileCount) return false;
  const std::filesystem::path& file = fileList[static_cast<std::size_t>(i)];
  statusfld_->setText(QString::number(i) + qs(LS::BatchOfStr()) + QString::number(fileCount) +
                      qs(LS::BatchPositionSepStr()) + QString::fromStdString(file.filename().string()));
  ProgressBar1_->setPosition(static_cast<int>(i));
  ProgressBar1_->repaint();
  cWin* window = openBinaryTrial(file.string());
  if (!window) return false;
  kept_ = window;
  keptTrial_ = window->sharedTrialData();
  // The user closed the window and chose not to save: the move writes
  // nothing back, so the file keeps what the user did not want saved out.
  window->onChangesDiscarded = [batch = QPointer<Batch>(this), trial = keptTrial_.get()] {
    if (batch && batch->keptTrial_.get() == trial) batch->keptTrial_.reset();
  };
  // The user's own save into the reviewed file is no save from elsewhere;
  // saved under another name, the trial is the user's there and is no
  // longer written back into the reviewed file.
  window->onWritten = [batch = QPointer<Batch>(this), file, trial = keptTrial_.get()](
                          const std::filesystem::path& written) {
    if (!batch || batch->keptTrial_.get() != trial) return;
    std::error_code ec;
    if (std::filesystem::equivalent(written, file, ec))
      batch->keptStamp_ = stampOf(file);
    else
      batch->keptTrial_.reset();
  };
  keptPosition_ = i;
  keptStamp_ = stampOf(file);
  Globals::PivoraWin = window;
  return true;
}

}  // namespace pivora
