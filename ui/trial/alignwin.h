#pragma once
// The alignment result window: a status line, three recommendations each
// beside an icon (adequate or adjust), and a Done button.  Each analysis run
// makes a new one, fills it and shows it application-modal without waiting;
// it deletes itself when closed.  Return presses Done; Escape closes it as
// the close box does.
//
// Rows on screen, top to bottom: the second recommendation, the first, the
// third (resultfld2, resultfld1, resultfld3), as the window was designed.
#include <QDialog>
#include <QWidget>
#include <string>

#include "ui/common/backdropcanvas.h"

class QImage;
class QLabel;
class QPushButton;

namespace pivora {

class cData;
class VidWin;

class alignWin : public QDialog {
 public:
  explicit alignWin(QWidget* parent = nullptr);

  QLabel* resultfld1() const { return resultfld1_; }
  QLabel* statusfld() const { return statusfld_; }
  QLabel* resultfld2() const { return resultfld2_; }
  BackdropCanvas* result1icon() const { return result1icon_; }
  BackdropCanvas* result2icon() const { return result2icon_; }
  QLabel* debug() const { return debug_; }
  QLabel* resultfld3() const { return resultfld3_; }
  BackdropCanvas* result3icon() const { return result3icon_; }
  QPushButton* okbtn() const { return okbtn_; }

  void okbtn_Action();
  // Opens a gait video window with the two (unnamed) gait movies.
  VidWin* LoadVideo();

  // A recommendation text as a label shows it: the line ends the models
  // write (CR LF) become plain line breaks.
  static QString displayText(const std::string& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Layout();
  void CreateControls();

  QLabel* resultfld1_ = nullptr;
  QLabel* statusfld_ = nullptr;
  QLabel* resultfld2_ = nullptr;
  BackdropCanvas* result1icon_ = nullptr;
  BackdropCanvas* result2icon_ = nullptr;
  QLabel* debug_ = nullptr;
  QLabel* resultfld3_ = nullptr;
  BackdropCanvas* result3icon_ = nullptr;
  QPushButton* okbtn_ = nullptr;
};

// Analyze Gait: runs the model for the trial's prosthesis level, reports a
// routine's failure, fills a new result window, beeps once and shows it over
// parent.  Returns the window (it deletes itself when closed).
alignWin* showAlignmentAnalysis(const cData& trial, QWidget* parent);

}  // namespace pivora
