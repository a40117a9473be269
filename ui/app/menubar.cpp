/*
 * Builds the menu bar from `menuTable()`, one `QMenu` per table entry in table order. Every menu
 * title and entry becomes a `QAction` that is stored twice: in `byName_` under its lower-cased
 * name, and in `items_`, where an `ActionItem` wraps it for the core's `MenuItem` interface.
 * `findItem` goes from name to action to item through both maps. `setWindowEntries` replaces the
 * Window menu's tail, and `forget` removes each old action from both maps before it is deleted, so
 * no lookup returns a dead action.
 */
#include "ui/app/menubar.h"

#include <QMdiSubWindow>
#include <QMenu>
#include <cctype>

#include "app/menutable.h"

namespace pivora {

namespace {

std::string lowerName(std::string_view s) {
  std::string out(s);
  // The cast to `unsigned char` keeps bytes above 127 from reaching `tolower` as negative values.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The size is passed explicitly because a `string_view` need not end in a null character.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// Adapts a `QAction` to `MenuItem`. The `QPointer` turns null once the action is destroyed, and
// every accessor then answers empty or false.
class ActionItem final : public MenuItem {
 public:
  ActionItem(QAction* action, MenuKind kind) : action_(action), kind_(kind) {}
  std::string name() const override { return action_ ? action_->objectName().toStdString() : std::string(); }
  MenuKind kind() const override { return kind_; }
  std::string caption() const override { return action_ ? action_->text().toStdString() : std::string(); }
  bool enabled() const override { return action_ && action_->isEnabled(); }
  void setEnabled(bool on) override {
    if (action_) action_->setEnabled(on);
  }
  bool checked() const override { return action_ && action_->isChecked(); }
  void setChecked(bool on) override {
    if (!action_) return;
    // `QAction` ignores `setChecked` on a non-checkable action, so checking makes it checkable
    // first; unchecking leaves checkability as it is.
    if (on) action_->setCheckable(true);
    action_->setChecked(on);
  }

 private:
  QPointer<QAction> action_;
  MenuKind kind_;
};

}  // namespace

QKeySequence shortcutFor(std::string_view stored) {
  const std::string text = normalizedShortcut(stored);
  // An empty normalized text yields an empty sequence, so the action gets no shortcut.
  // `PortableText` reads English modifier names on every platform.
  if (text.empty()) return {};
  return QKeySequence(QString::fromStdString(text), QKeySequence::PortableText);
}

PivoraMenu::PivoraMenu(QWidget* parent) : QMenuBar(parent) {
  setObjectName("PivoraMenu");
  // The four menus stay in the frame on every platform.
  setNativeMenuBar(false);
  for (const MenuDef& def : menuTable()) buildMenu(def);
}

PivoraMenu::~PivoraMenu() = default;

void PivoraMenu::buildMenu(const MenuDef& def) {
  QMenu* menu = addMenu(QString::fromStdString(def.menu.caption()));
  menu->setObjectName(qs(def.menu.name));
  menu->menuAction()->setObjectName(qs(def.menu.name));
  menus_.push_back(menu);
  // Assignment into the map means that of two names differing only in case, the one built last
  // wins the lookup.
  byName_[lowerName(def.menu.name)] = menu->menuAction();
  items_[menu->menuAction()] = std::make_unique<ActionItem>(menu->menuAction(), MenuKind::menu);

  for (const MenuEntryDef& entry : def.entries) {
    QAction* action = nullptr;
    if (entry.kind == MenuKind::separator) {
      // Separators get a name and an item too, but no shortcut and no role.
      action = menu->addSeparator();
    } else {
      action = menu->addAction(QString::fromStdString(entry.caption()));
      action->setShortcut(shortcutFor(entry.shortcut));
      switch (entry.kind) {
        case MenuKind::quit: action->setMenuRole(QAction::QuitRole); break;
        case MenuKind::about: action->setMenuRole(QAction::AboutRole); break;
        case MenuKind::preferences: action->setMenuRole(QAction::PreferencesRole); break;
        // Explicit `NoRole` keeps Qt from moving an entry by guessing its role from the caption
        // text.
        default: action->setMenuRole(QAction::NoRole); break;
      }
    }
    action->setObjectName(qs(entry.name));
    byName_[lowerName(entry.name)] = action;
    items_[action] = std::make_unique<ActionItem>(action, entry.kind);
    // Only entries for which `isCommand()` holds reach `commandActions()`, which are the ones the
    // dispatcher connects.
    if (entry.isCommand()) commands_.push_back(action);
  }
}

QAction* PivoraMenu::action(std::string_view name) const {
  auto it = byName_.find(lowerName(name));
  return it == byName_.end() ? nullptr : it->second;
}

QMenu* PivoraMenu::menu(std::string_view name) const {
  for (QMenu* m : menus_)
    if (sameName(m->objectName().toStdString(), name)) return m;
  return nullptr;
}

MenuItem* PivoraMenu::findItem(std::string_view name) {
  QAction* a = action(name);
  if (!a) return nullptr;
  auto it = items_.find(a);
  return it == items_.end() ? nullptr : it->second.get();
}

QList<QAction*> PivoraMenu::windowEntryActions() const {
  QList<QAction*> out;
  if (QMenu* windows = menu("WindowsMenu")) {
    const QList<QAction*> all = windows->actions();
    // Indices 0 and 1 are "Tile Windows" and the separator; with three actions or fewer the result
    // holds at most the one at index 2.
    for (qsizetype i = 2; i < all.size(); ++i) out.push_back(all[i]);
  }
  return out;
}

void PivoraMenu::forget(QAction* action) {
  items_.erase(action);
  // The whole map is scanned because the action is found by value, not by key; `erase` returns the
  // next iterator.
  for (auto it = byName_.begin(); it != byName_.end();) {
    if (it->second == action) {
      it = byName_.erase(it);
    } else {
      ++it;
    }
  }
}

void PivoraMenu::setWindowEntries(const std::vector<WindowMenuEntry>& entries) {
  QMenu* windows = menu("WindowsMenu");
  if (!windows) return;
  // Keep "Tile Windows" and the separator; everything after them goes.
  const QList<QAction*> all = windows->actions();
  // Works on a snapshot of the list, so removing actions does not shift the indices still to
  // visit; with 5 actions it removes 4, 3 and 2.
  for (qsizetype i = all.size() - 1; i >= 2; --i) {
    QAction* old = all[i];
    windows->removeAction(old);
    forget(old);
    // Later, not now: the entry may be the one whose trigger is running.
    old->deleteLater();
  }
  for (const WindowMenuEntry& entry : entries) {
    QString caption = QString::fromStdString(entry.caption);
    // A title is shown as it is: an "&" in it is no mnemonic.
    caption.replace("&", "&&");
    // Parented to the Window menu, which owns it until `deleteLater` runs on a later rebuild.
    auto* action = new QAction(caption, windows);
    action->setEnabled(entry.enabled);
    // Only a checked entry is made checkable, so the other entries show no check box.
    action->setCheckable(entry.checked);
    action->setChecked(entry.checked);
    // The entry holds the window it was built for, guarded: a window closed
    // or hidden since then is never shown, and a changed order never makes
    // the entry show another window.
    QPointer<QMdiSubWindow> window;
    // A negative tag or no target leaves the pointer null, and triggering the entry then does
    // nothing.
    if (entry.tag >= 0 && windowTarget_) window = windowTarget_->windowAt(entry.tag);
    connect(action, &QAction::triggered, this, [this, window] {
      if (windowTarget_ && window) windowTarget_->bringForward(window);
    });
    windows->addAction(action);
  }
}

}  // namespace pivora
