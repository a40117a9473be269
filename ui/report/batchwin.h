#pragma once
// The batch window: a folder's binary trial files, reviewed one at a time in
// a trial window or written as one analysis spreadsheet.  A floating tool
// window over the frame, like the control panel; one per use of the batch
// command, deleted when it closes.
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace pivora {

class cData;
class cWin;

// A progress bar whose maximum may be 0 and whose value may be -1: both draw
// an empty bar (Qt would draw a moving busy bar for a range of 0..0).  The
// designed maximum and value are kept as set.
class BatchProgressBar : public QProgressBar {
  Q_OBJECT
 public:
  explicit BatchProgressBar(QWidget* parent = nullptr);
  void setMax(int maximum);
  void setPosition(int value);
  int max() const { return max_; }
  int position() const { return position_; }

 private:
  void apply();
  int max_ = 100;
  int position_ = -1;
};

class Batch : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 415;
  static constexpr int kHeight = 264;

  // Built with its design texts, shown at once.
  explicit Batch(QWidget* parent = nullptr);
  ~Batch() override;

  // The batch command: asks for a folder, opens a window beside the control
  // panel and fills it.  nullptr when the chooser was cancelled or the folder
  // lists nothing (the window is then closed again).
  static Batch* openForFolder(QWidget* parent);
  // The folder last chosen for a batch in this run, where the next batch
  // command's chooser starts (the documents folder before the first one):
  // not wherever the system's dialogs were last, which may be a patient's
  // OPIE folder.
  static inline std::string lastFolder;

  // Element 0 holds no file; the batch's files sit at 1 to fileCount.
  std::vector<std::filesystem::path> fileList;
  std::int64_t fileCount = 0;
  // The position under review, from 1; 0 until a review starts.
  std::int64_t currFIle = 0;

  BatchProgressBar* ProgressBar1() const { return ProgressBar1_; }
  QPushButton* runbtn() const { return runbtn_; }
  QPushButton* cancelbtn() const { return cancelbtn_; }
  QPlainTextEdit* folderpathfld() const { return folderpathfld_; }
  QLabel* StaticText1() const { return StaticText1_; }
  QLabel* statusfld() const { return statusfld_; }
  QFrame* Separator2() const { return Separator2_; }
  QPushButton* reviewbtn() const { return reviewbtn_; }
  QToolButton* prevbtn() const { return prevbtn_; }
  QToolButton* nextbtn() const { return nextbtn_; }

  void runbtn_Action();
  void cancelbtn_Action();
  void reviewbtn_Action();
  void prevbtn_Action();
  void nextbtn_Action();
  // Export Analysis: asks for the spreadsheet, writes it, closes the window.
  void WriteAnalysis();

  // The review's trial window, while one is kept and open.
  cWin* reviewWindow() const;

  // The reviewed file as the review read it, to tell a later save elsewhere.
  struct DiskStamp {
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    friend bool operator==(const DiskStamp&, const DiskStamp&) = default;
  };

 private:
  // The set-up's steps after the window is shown.
  void placeBesidePanel();
  void showFolder(const std::string& folder);
  void showReady();
  // The review: the Setup page taken in, the kept trial written back into
  // its file and its window closed.  A failed write is told once; changes
  // of the user's that did not reach the file are asked about as the
  // window's close asks.  False keeps the window and the position: the user
  // cancelled replacing a file changed on disk since the review read it, or
  // chose to stay with changes not written.  Then the file at currFIle
  // opened into a new kept window (false when it could not be read: then no
  // window is kept and nothing will be written).
  bool closeReviewFile();
  bool openReviewFile();

  BatchProgressBar* ProgressBar1_ = nullptr;
  QPushButton* runbtn_ = nullptr;
  QPushButton* cancelbtn_ = nullptr;
  QPlainTextEdit* folderpathfld_ = nullptr;
  QLabel* StaticText1_ = nullptr;
  QLabel* statusfld_ = nullptr;
  QFrame* Separator2_ = nullptr;
  QPushButton* reviewbtn_ = nullptr;
  QToolButton* prevbtn_ = nullptr;
  QToolButton* nextbtn_ = nullptr;

  // The chosen folder, where the analysis spreadsheet is proposed.
  std::string folder_;

  // The kept trial window and its trial, shared so that a window the user
  // closed still has its trial written back; the trial is kept only when it
  // was read from the file at keptPosition_.
  QPointer<cWin> kept_;
  std::shared_ptr<cData> keptTrial_;
  std::int64_t keptPosition_ = 0;
  DiskStamp keptStamp_;
};

// The question asked before the review writes over a file saved elsewhere
// since the review read it.
std::string reviewedFileChangedQuestion(const std::string& name);

}  // namespace pivora
