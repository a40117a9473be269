#pragma once
// The program's one menu bar, built from the menu table: File, Control,
// Window, Help.  Every menu and every entry is a QAction whose objectName is
// the entry's name (a menu's QAction is its menuAction; the QMenu carries the
// same name).  The bar is the core's MenuBar: items are looked up by name,
// letter case ignored, and the Window menu's tail is replaced on every
// menu-enable pass.  The application creates it once and installs it in the
// frame and as Globals::menubar; it is never rebuilt.
#include <QAction>
#include <QMenuBar>
#include <QPointer>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/menubar.h"

class QMenu;
class QMdiSubWindow;

namespace pivora {

struct MenuDef;

// What a Window-menu entry needs from the frame: the window a tag names at
// the moment the menu is rebuilt, and bringing it forward later.
class WindowEntryTarget {
 public:
  virtual ~WindowEntryTarget() = default;
  virtual QMdiSubWindow* windowAt(int frontToBackIndex) = 0;
  // Shows and activates the window when it is still an open, visible document
  // window; false (and nothing done) otherwise.
  virtual bool bringForward(QMdiSubWindow* window) = 0;
};

class PivoraMenu : public QMenuBar, public MenuBar {
  Q_OBJECT
 public:
  explicit PivoraMenu(QWidget* parent = nullptr);
  ~PivoraMenu() override;

  // The QAction of a menu or entry by name (letter case ignored); null when absent.
  QAction* action(std::string_view name) const;
  // A top-level menu by name ("FileMenu", "ControlMenu", "WindowsMenu", "HelpMenu").
  QMenu* menu(std::string_view name) const;
  const std::vector<QMenu*>& menus() const { return menus_; }
  // Every command entry (not menus, separators or window entries), in table order.
  const std::vector<QAction*>& commandActions() const { return commands_; }

  MenuItem* findItem(std::string_view name) override;
  void setWindowEntries(const std::vector<WindowMenuEntry>& entries) override;
  void setWindowEntryTarget(WindowEntryTarget* target) { windowTarget_ = target; }

  // The Window-menu entries below the separator (for tests and screenshots).
  QList<QAction*> windowEntryActions() const;

 private:
  void buildMenu(const MenuDef& def);
  void forget(QAction* action);

  std::vector<QMenu*> menus_;
  std::vector<QAction*> commands_;
  std::map<std::string, QAction*> byName_;  // lower-case name -> action
  std::map<QAction*, std::unique_ptr<MenuItem>> items_;
  WindowEntryTarget* windowTarget_ = nullptr;
};

// The key sequence of a stored shortcut text ("Ctrl+Ctrl+Q" -> Ctrl+Q).
QKeySequence shortcutFor(std::string_view stored);

}  // namespace pivora
