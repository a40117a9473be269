#pragma once
// The technical support information window: a read-only snapshot of the
// master unit, the sensor and the last live readings, taken once when the
// window is made (nothing is sent to the device).  At most one exists; it is
// a document window of the frame and is discarded when closed.
#include <QWidget>

class QLabel;
class QLineEdit;
class QMdiArea;
class QMdiSubWindow;

namespace pivora {

class SupportWin : public QWidget {
 public:
  static constexpr int kControlCount = 67;

  // Builds the 67 controls with their start texts; fills nothing.
  explicit SupportWin(QWidget* parent = nullptr);

  // The one window: the existing one, or a new one in the MDI area, filled
  // and placed.  Its sub-window deletes itself (and the window) on close.
  static SupportWin* instance(QMdiArea* area);
  // The existing window, or nullptr.
  static SupportWin* existing();

  // The designed content size, which the sub-window opens at.
  QSize sizeHint() const override { return {690, 446}; }

  void Event_Open();
  void UpdateMaster();
  void UpdateSP();

  QMdiSubWindow* subWindow() const;
  // Controls by name: labels carry captions, value fields texts.
  QLabel* label(const char* name) const;
  QLineEdit* field(const char* name) const;
  // The shown text of a label or value field.
  QString text(const char* name) const;
};

}  // namespace pivora
