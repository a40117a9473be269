/*
 * checkLayout runs a Checker over a shown widget tree. For each visible widget inside the root's
 * window, the Checker works out, from the widget's own style, where that kind of control lays out
 * its text. It reports text cut off by its room or its ancestors, text under an opaque widget,
 * texts that overlap or touch, controls whose centre a click cannot reach, and title bars off the
 * screen or outside the MDI area. checkDrawnTexts applies similar rules to texts and pictures
 * recorded by RecordingGraphics. Both drop any finding that names an allowed widget, and any
 * repeat of an earlier finding.
 */
#include "support/layoutcheck.h"

#include "support/recording_graphics.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QTransform>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <sstream>
#include <typeinfo>
#include <stdexcept>

namespace pivora::testsupport {

namespace {

// Formats a rect as WxH+X+Y, so a 40 by 12 rect at (5,7) gives "40x12+5+7".
std::string str(const QRect& r) {
  std::ostringstream s;
  s << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
  return s.str();
}

// Stops at the first window boundary, so a widget in a dialog parented under root is not inside
// root.
bool inside(const QWidget* widget, const QWidget* root) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (w == root) return true;
    if (w->isWindow()) return false;
  }
  return false;
}

// Unlike inside(), this crosses window boundaries, and a widget counts as its own descendant.
bool isSameOrDescendant(const QWidget* widget, const QWidget* ancestor) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (w == ancestor) return true;
  }
  return false;
}

// The part of a widget its ancestors up to root let be seen, in root's coordinates.
QRect clipInRoot(const QWidget* widget, const QWidget* root) {
  // Intersects the widget's rect with each ancestor's up to and including root; a 100-wide widget
  // at x 80 in a 150-wide parent keeps 70.
  QRect r(widget->mapTo(root, QPoint(0, 0)), widget->size());
  for (const QWidget* a = widget->parentWidget(); a != nullptr && isSameOrDescendant(a, root); a = a->parentWidget()) {
    r &= QRect(a->mapTo(root, QPoint(0, 0)), a->size());
    if (a == root) break;
  }
  return r;
}

// The deepest visible widget painted at a point of root, whatever its mouse
// attributes (what the eye sees there, unlike childAt).
QWidget* paintedAt(QWidget* root, QPoint p) {
  // Descends one level at a time, moving the point into each hit child's coordinates, and returns
  // the last widget hit, which is root itself when no child holds the point.
  QWidget* current = root;
  QPoint local = p;
  for (;;) {
    QWidget* hit = nullptr;
    const QObjectList& kids = current->children();
    // Children are tried last to first because a later sibling is stacked above an earlier one.
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
      auto* w = qobject_cast<QWidget*>(*it);
      if (w == nullptr || w->isWindow() || !w->isVisible()) continue;
      if (w->geometry().contains(local)) {
        hit = w;
        break;
      }
    }
    if (hit == nullptr) return current;
    local -= hit->pos();
    current = hit;
  }
}

// Widgets that paint over what lies beneath them (a transparent label or a
// plain container lets a text below show through).
bool hidesWhatIsBelow(const QWidget* w) {
  if (w->autoFillBackground() || w->testAttribute(Qt::WA_OpaquePaintEvent)) return true;
  if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
      qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w) ||
      qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTabBar*>(w)) {
    return true;
  }
  if (qobject_cast<const QLabel*>(w) || qobject_cast<const QGroupBox*>(w)) return false;
  // A plain container lets what lies below show through. The dynamic type is
  // asked, not the meta-object: a canvas of the program's own without Q_OBJECT
  // reports QWidget's meta-object but paints its picture over its siblings.
  if (typeid(*w) == typeid(QWidget) || typeid(*w) == typeid(QFrame)) return false;
  if (w->inherits("QStackedWidget") || w->inherits("QAbstractScrollArea")) return false;
  // A widget of the program's own that paints itself (a canvas, a gauge).
  return true;
}

// Drops each ampersand that has a following character and keeps that character, so "&Save" shows
// as "Save", "&&" as "&", and a trailing "&" stays.
QString shownText(const QString& text, bool mnemonic) {
  if (!mnemonic) return text;
  QString out;
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
    }
    out += text[i];
  }
  return out;
}

// Where a text laid out in `layout` with `flags` shows.  One line is measured
// on its glyphs' ink top to bottom; several lines (or wrapping) on their boxes.
QRect inkRect(const QFontMetrics& fm, const QRect& layout, int flags, const QString& text) {
  const bool mnemonic = (flags & Qt::TextShowMnemonic) != 0;
  const QString shown = shownText(text, mnemonic);
  // boundingRect gets the raw text with the flags and handles mnemonics itself, while
  // tightBoundingRect gets the text as shown.
  const QRect box = fm.boundingRect(layout, flags, text);
  // Wrapped or multi-line text is measured by its laid-out box, not its ink.
  if ((flags & Qt::TextWordWrap) != 0 || shown.contains(u'\n')) return box;
  const QRect tight = fm.tightBoundingRect(shown);
  // Text without ink, such as spaces only, gives an empty rect, which textFits treats as nothing
  // to check.
  if (tight.isEmpty()) return {};
  // Across, the advance (a glyph's overhang of a pixel past it is no cut);
  // up and down, the glyphs' ink (so a descender cut off counts).
  const int baseline = box.top() + fm.ascent();
  // tight is relative to the baseline, so its top is negative above it: box top 3 and ascent 10
  // give baseline 13, and tight top -9 gives ink top 4.
  return QRect(QPoint(box.left(), baseline + tight.top()), QPoint(box.right(), baseline + tight.bottom()));
}

struct TextPiece {
  QWidget* widget;
  QRect ink;  // in root coordinates
};

class Checker {
 public:
  Checker(QWidget* root) : root_(root) {}

  // The screen check comes first, then the per-widget text and click checks, which collect the
  // text pieces; overlaps are compared only once every piece is in.
  void run() {
    offScreen();
    // findChildren is recursive, so nested widgets are visited too, and inside() then drops those
    // that belong to other windows.
    const auto widgets = root_->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
      if (!w->isVisible() || !inside(w, root_)) continue;
      texts(w);
      clickable(w);
    }
    overlappingTexts();
  }

  std::vector<std::string> findings;

 private:
  QWidget* root_;
  std::vector<TextPiece> pieces_;

  std::string name(const QWidget* w) const { return describeWidget(w); }

  void add(const std::string& s) { findings.push_back(s); }

  // Text laid out in `layout` (widget coordinates) must leave its ink inside
  // `room` (widget coordinates) and inside what its parents let be seen.
  void textFits(QWidget* w, const QFont& font, const QRect& layout, int flags, const QString& text,
                const QRect& room, bool across = true) {
    // Blank text returns before any piece is recorded, so it never enters the overlap or cover
    // checks.
    if (text.trimmed().isEmpty()) return;
    const QFontMetrics fm(font);
    const QRect ink = inkRect(fm, layout, flags, text);
    if (ink.isEmpty()) return;
    const QPoint offset = w->mapTo(root_, QPoint(0, 0));
    // The room is intersected with what the ancestors show, so text that fits its widget but is
    // cut by a scrolled or smaller parent still counts as clipped.
    const QRect seen = room.translated(offset) & clipInRoot(w, root_);
    const QRect inkRoot = ink.translated(offset);
    // With across false, only the vertical extent is checked; editText measures the width on its
    // own.
    const bool fits = across ? seen.contains(inkRoot)
                             : !seen.isEmpty() && inkRoot.top() >= seen.top() && inkRoot.bottom() <= seen.bottom();
    if (!fits) {
      std::ostringstream s;
      s << "clipped text: " << name(w) << " needs " << str(inkRoot) << " for its text, sees only " << str(seen)
        << " (widget " << str(QRect(offset, w->size())) << ", font " << font.family().toStdString() << " "
        << font.pixelSize() << "px/" << font.pointSizeF() << "pt)";
      add(s.str());
    }
    // Only the visible part of the text is recorded, even when it is clipped, so the overlap and
    // cover checks look only at what shows.
    pieces_.push_back({w, inkRoot & seen});
    coveredText(w, inkRoot & seen);
  }

  // Points across the text's ink must show the widget, not a control or an
  // opaque widget stacked over it.
  void coveredText(QWidget* w, const QRect& ink) {
    if (ink.isEmpty()) return;
    // Samples nine points across at a quarter, half and three quarters of the height; for an
    // 80-wide ink at x 0 the columns are 0, 10, … 70 and 79, the last pulled in to stay inside.
    for (int fy : {1, 2, 3}) {
      for (int fx = 0; fx <= 8; ++fx) {
        const QPoint p(ink.left() + ink.width() * fx / 8 - (fx == 8 ? 1 : 0), ink.top() + ink.height() * fy / 4);
        QWidget* top = paintedAt(root_, p);
        // The text's own widget, its children and its ancestors never count as covering it.
        if (top == nullptr || isSameOrDescendant(top, w) || isSameOrDescendant(w, top)) continue;
        if (!hidesWhatIsBelow(top)) continue;
        std::ostringstream s;
        s << "covered text: " << name(w) << " lies under " << name(top) << " at " << p.x() << "," << p.y()
          << " (text " << str(ink) << ", cover " << str(QRect(top->mapTo(root_, QPoint(0, 0)), top->size()))
          << ")";
        add(s.str());
        // Reports at most one cover per text: the first covering point ends the search.
        return;
      }
    }
  }

  void overlappingTexts() {
    for (size_t i = 0; i < pieces_.size(); ++i) {
      for (size_t j = i + 1; j < pieces_.size(); ++j) {
        const auto& a = pieces_[i];
        const auto& b = pieces_[j];
        // Texts of one widget, or of widgets nested inside one another, are never compared.
        if (a.widget == b.widget || isSameOrDescendant(a.widget, b.widget) || isSameOrDescendant(b.widget, a.widget))
          continue;
        const QRect both = a.ink & b.ink;
        if (!both.isEmpty()) {
          std::ostringstream s;
          s << "texts overlap: " << name(a.widget) << " and " << name(b.widget) << " share " << str(both);
          add(s.str());
          continue;
        }
        // On one line, two texts closer than two pixels read as one word.
        const int shared = std::min(a.ink.bottom(), b.ink.bottom()) - std::max(a.ink.top(), b.ink.top()) + 1;
        const int gap = std::max(a.ink.left(), b.ink.left()) - std::min(a.ink.right(), b.ink.right()) - 1;
        // Sharing more than half of the shorter height means the texts sit on one line; texts
        // stacked one above another are never reported as touching.
        if (shared > std::min(a.ink.height(), b.ink.height()) / 2 && gap < 2) {
          std::ostringstream s;
          s << "texts touch: " << name(a.widget) << " and " << name(b.widget) << " are " << gap
            << " px apart (" << str(a.ink) << ", " << str(b.ink) << ")";
          add(s.str());
        }
      }
    }
  }

  // Each widget is measured by at most one routine; a class not listed here, such as a spin box,
  // gets no text check.
  void texts(QWidget* w) {
    if (auto* label = qobject_cast<QLabel*>(w)) return labelText(label);
    if (auto* box = qobject_cast<QCheckBox*>(w)) return checkText(box, QStyle::SE_CheckBoxContents);
    if (auto* radio = qobject_cast<QRadioButton*>(w)) return checkText(radio, QStyle::SE_RadioButtonContents);
    if (auto* button = qobject_cast<QPushButton*>(w)) return pushText(button);
    if (auto* tool = qobject_cast<QToolButton*>(w)) return toolText(tool);
    if (auto* tabs = qobject_cast<QTabBar*>(w)) return tabTexts(tabs);
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return editText(edit);
    if (auto* combo = qobject_cast<QComboBox*>(w)) return comboText(combo);
    if (auto* box = qobject_cast<QGroupBox*>(w)) return boxTitle(box);
  }

  // Rebuilds the option the group box paints with, so the style returns the same label rect; the
  // title has to fit the whole box.
  void boxTitle(QGroupBox* box) {
    if (box->title().isEmpty()) return;
    QStyleOptionGroupBox opt;
    opt.initFrom(box);
    opt.text = box->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = Qt::Alignment(box->alignment());
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (box->isCheckable()) opt.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (box->isFlat()) opt.features |= QStyleOptionFrame::Flat;
    const QRect label = box->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, box);
    textFits(box, box->font(), label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, box->title(),
             box->rect());
  }

  void labelText(QLabel* label) {
    if (label->text().isEmpty()) return;
    // The room QLabel lays its text out in: contents, margin, then indent.
    QRect cr = label->contentsRect();
    const int margin = label->margin();
    cr.adjust(margin, margin, -margin, -margin);
    const int align = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
    int indent = label->indent();
    // A negative indent on a framed label means half an "x" advance minus the margin, so an
    // advance of 8 with margin 1 gives 3.
    if (indent < 0 && label->frameWidth() != 0) indent = label->fontMetrics().horizontalAdvance(u'x') / 2 - margin;
    if (indent > 0) {
      if (align & Qt::AlignLeft) cr.setLeft(cr.left() + indent);
      if (align & Qt::AlignRight) cr.setRight(cr.right() - indent);
      if (align & Qt::AlignTop) cr.setTop(cr.top() + indent);
      if (align & Qt::AlignBottom) cr.setBottom(cr.bottom() - indent);
    }
    const bool rich = label->textFormat() == Qt::RichText ||
                      (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    // Rich text is measured on a text document against the content rect only and is never added to
    // pieces_, so it is left out of the overlap and cover checks.
    if (rich) {
      QTextDocument doc;
      doc.setDefaultFont(label->font());
      doc.setDocumentMargin(0);
      doc.setHtml(label->text());
      if (label->wordWrap()) doc.setTextWidth(cr.width());
      // With wrapping on, the ideal width for the set text width is compared; without it, the
      // document's full width is.
      const QSize need(qCeil(label->wordWrap() ? doc.idealWidth() : doc.size().width()), qCeil(doc.size().height()));
      if (need.width() > cr.width() || need.height() > cr.height()) {
        std::ostringstream s;
        s << "clipped text: " << name(label) << " needs " << need.width() << "x" << need.height() << " for its text, has "
          << cr.width() << "x" << cr.height();
        add(s.str());
      }
      return;
    }
    int flags = align;
    if (label->wordWrap()) flags |= Qt::TextWordWrap;
    // Ampersands are read as mnemonics only when the label has a buddy; otherwise they are
    // measured as text.
    if (label->buddy() != nullptr) flags |= Qt::TextShowMnemonic;
    textFits(label, label->font(), cr, flags, label->text(), label->rect());
  }

  // Copies the button state that changes how the style lays the button out, so subElementRect
  // matches the painted button.
  static QStyleOptionButton buttonOption(QAbstractButton* b) {
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    if (auto* push = qobject_cast<QPushButton*>(b)) {
      if (push->isFlat()) opt.features |= QStyleOptionButton::Flat;
      if (push->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
      if (push->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
      if (push->menu() != nullptr) opt.features |= QStyleOptionButton::HasMenu;
    }
    return opt;
  }

  void checkText(QAbstractButton* b, QStyle::SubElement contents) {
    const QStyleOptionButton opt = buttonOption(b);
    QRect textRect = b->style()->subElementRect(contents, &opt, b);
    // An icon moves the text right by its width plus four pixels.
    if (!opt.icon.isNull()) textRect.setLeft(textRect.left() + opt.iconSize.width() + 4);
    const int flags = QStyle::visualAlignment(b->layoutDirection(), Qt::AlignLeft | Qt::AlignVCenter) |
                      Qt::TextShowMnemonic;
    textFits(b, b->font(), textRect, flags, b->text(), b->rect());
  }

  void pushText(QPushButton* b) {
    const QStyleOptionButton opt = buttonOption(b);
    const QRect contents = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    QRect textRect = contents;
    if (!opt.icon.isNull() && !b->text().isEmpty()) {
      // Icon and text are centred together, four pixels apart.
      const QFontMetrics fm(b->font());
      const int textWidth = fm.horizontalAdvance(shownText(b->text(), true));
      const int whole = opt.iconSize.width() + 4 + textWidth;
      // With contents at x 0 and 100 wide, a 16-pixel icon and 40-pixel text make 60 in all, so
      // the text starts at 20 + 16 + 4 = 40.
      const int left = contents.left() + (contents.width() - whole) / 2 + opt.iconSize.width() + 4;
      // The rect runs to the right edge of the contents, or is at least as wide as the text.
      textRect = QRect(left, contents.top(), std::max(textWidth, contents.right() - left + 1), contents.height());
    }
    // The room is the style's contents rect, not the whole button.
    textFits(b, b->font(), textRect, Qt::AlignCenter | Qt::TextShowMnemonic, b->text(), contents);
  }

  void toolText(QToolButton* b) {
    // Icon only shows the text when there is no icon.
    if (b->text().isEmpty() || (b->toolButtonStyle() == Qt::ToolButtonIconOnly && !b->icon().isNull())) return;
    // A tool button parented by a tab bar is one of its scroll buttons and is skipped.
    if (b->parentWidget() != nullptr && qobject_cast<QTabBar*>(b->parentWidget())) return;
    // A subclass may paint icon and caption itself; only the style's own
    // arrangement is measured here.
    if (typeid(*b) != typeid(QToolButton)) return;
    const QFontMetrics fm(b->font());
    const int text = fm.horizontalAdvance(shownText(b->text(), true));
    const bool icon = !b->icon().isNull() && b->toolButtonStyle() != Qt::ToolButtonTextOnly &&
                      b->toolButtonStyle() != Qt::ToolButtonIconOnly;
    const QSize iconSize = icon ? b->iconSize() : QSize(0, 0);
    // Text alone needs its advance plus 4 by one line; with a 16 by 16 icon beside 50 pixels of
    // text in a 14-pixel font it needs 74 by 16.
    QSize need(text + 4, fm.height());
    if (icon && b->toolButtonStyle() == Qt::ToolButtonTextUnderIcon) {
      need = QSize(std::max(iconSize.width(), text) + 4, iconSize.height() + fm.height() + 4);
    } else if (icon) {
      need = QSize(iconSize.width() + 4 + text + 4, std::max(iconSize.height(), fm.height()));
    }
    if (b->width() < need.width() || b->height() < need.height()) {
      std::ostringstream s;
      s << "clipped text: " << name(b) << " needs " << need.width() << "x" << need.height()
        << " for its icon and text, has " << b->width() << "x" << b->height();
      add(s.str());
    }
  }

  void tabTexts(QTabBar* tabs) {
    // Only horizontal tab shapes are measured, since side tabs turn their text.
    if (tabs->shape() != QTabBar::RoundedNorth && tabs->shape() != QTabBar::RoundedSouth &&
        tabs->shape() != QTabBar::TriangularNorth && tabs->shape() != QTabBar::TriangularSouth) {
      return;
    }
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i)) continue;
      QStyleOptionTab opt;
      opt.initFrom(tabs);
      opt.rect = tabs->tabRect(i);
      opt.text = tabs->tabText(i);
      opt.icon = tabs->tabIcon(i);
      opt.iconSize = tabs->iconSize();
      opt.shape = tabs->shape();
      opt.documentMode = tabs->documentMode();
      if (i == tabs->currentIndex()) opt.state |= QStyle::State_Selected;
      const QRect textRect = tabs->style()->subElementRect(QStyle::SE_TabBarTabText, &opt, tabs);
      const QFontMetrics fm(tabs->font());
      const QString shown = shownText(opt.text, true);
      // Reports a tab whose shown text is wider than its text rect, naming the tab index; textFits
      // below still checks it against the whole tab and records the piece.
      if (fm.horizontalAdvance(shown) > textRect.width()) {
        std::ostringstream s;
        s << "clipped text: " << name(tabs) << " tab " << i << " \"" << shown.toStdString() << "\" needs "
          << fm.horizontalAdvance(shown) << " px wide, has " << textRect.width() << " (tab " << str(opt.rect) << ")";
        add(s.str());
      }
      textFits(tabs, tabs->font(), textRect, Qt::AlignCenter | Qt::TextShowMnemonic, opt.text, opt.rect);
    }
  }

  void editText(QLineEdit* edit) {
    // displayText is what shows, so a masked field is measured by its mask characters.
    const QString text = edit->displayText();
    if (text.isEmpty()) return;
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = edit->rect();
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    if (edit->isReadOnly()) opt.state |= QStyle::State_ReadOnly;
    opt.features = QStyleOptionFrame::None;
    QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    r = r.marginsRemoved(edit->textMargins());
    // QLineEdit keeps two pixels each side and a cursor's width free, or it
    // scrolls the text and cuts its start.
    const QFontMetrics fm(edit->font());
    // Contents 100 wide leave 96; text 90 wide plus 1 plus a cursor width of 1 needs 92, which
    // fits.
    const int lineWidth = r.width() - 4;
    const int needed = fm.horizontalAdvance(text) + 1 +
                       edit->style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, edit);
    if (needed > lineWidth) {
      std::ostringstream s;
      s << "clipped text: " << name(edit) << " needs " << needed << " px for its text, field has " << lineWidth
        << " (field " << str(QRect(edit->mapTo(root_, QPoint(0, 0)), edit->size())) << ")";
      add(s.str());
    }
    const int fmHeight = std::max(fm.boundingRect(text).height(), fm.height());
    // Centres the line vertically, rounding up, unless the alignment is top or bottom.
    int top = r.y() + (r.height() - fmHeight + 1) / 2;
    const Qt::Alignment va = edit->alignment() & Qt::AlignVertical_Mask;
    if (va == Qt::AlignTop) top = r.y() + 1;
    if (va == Qt::AlignBottom) top = r.y() + r.height() - fmHeight - 1;
    // The width was measured above; here the height, against the clip QLineEdit sets.
    const QRect line(r.x() + 2, top, std::max(lineWidth, fm.horizontalAdvance(text)), fmHeight);
    textFits(edit, edit->font(), line, Qt::AlignLeft | Qt::AlignTop, text, r, false);
  }

  void comboText(QComboBox* combo) {
    // An editable combo is skipped here; its line edit is a child and is checked by editText.
    if (combo->isEditable() || combo->currentText().isEmpty()) return;
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = false;
    opt.frame = combo->hasFrame();
    opt.currentText = combo->currentText();
    opt.currentIcon = combo->itemIcon(combo->currentIndex());
    opt.iconSize = combo->iconSize();
    opt.subControls = QStyle::SC_All;
    QRect edit = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
    QRect textRect = edit;
    if (!opt.currentIcon.isNull()) textRect.setLeft(textRect.left() + opt.iconSize.width() + 4);
    // One pixel is taken off each side of the text rect.
    textRect.adjust(1, 0, -1, 0);
    textFits(combo, combo->font(), textRect, Qt::AlignLeft | Qt::AlignVCenter, opt.currentText, edit);
  }

  // childAt follows mouse hit-testing, so the control is reachable when the point lands on it or
  // on one of its children.
  void reachable(QWidget* control, QPoint local, QWidget* within, const std::string& what) {
    const QPoint p = within->mapTo(root_, local);
    QWidget* hit = root_->childAt(p);
    if (hit != nullptr && isSameOrDescendant(hit, control)) return;
    std::ostringstream s;
    s << "covered control: " << name(control) << what << " at " << p.x() << "," << p.y() << " is under ";
    // No hit means the point lies on root itself or outside every child.
    if (hit == nullptr) {
      s << "nothing of the window (outside its parent)";
    } else {
      s << name(hit) << " " << str(QRect(hit->mapTo(root_, QPoint(0, 0)), hit->size()));
    }
    add(s.str());
  }

  void clickable(QWidget* w) {
    // Header views are never tested for reachability.
    if (qobject_cast<QHeaderView*>(w)) return;
    if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabVisible(i)) continue;
        reachable(tabs, tabs->tabRect(i).center(), tabs, " tab " + std::to_string(i) + " \"" +
                                                             shownText(tabs->tabText(i), true).toStdString() + "\"");
      }
      return;
    }
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
      QAbstractItemModel* model = view->model();
      if (model == nullptr) return;
      QWidget* port = view->viewport();
      for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
        // Each row is tested at the centre of its first column, clipped to the viewport, and rows
        // scrolled out of view are skipped.
        const QRect r = view->visualRect(model->index(row, 0, view->rootIndex())) & port->rect();
        if (r.isEmpty()) continue;
        reachable(view, r.center(), port, " row " + std::to_string(row));
      }
      return;
    }
    // Other controls are tested at the centre of their rect, except the tab bar's and sub-window's
    // own buttons.
    if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
        qobject_cast<QAbstractSpinBox*>(w)) {
      if (w->parentWidget() != nullptr && (qobject_cast<QTabBar*>(w->parentWidget()) ||
                                           qobject_cast<QMdiSubWindow*>(w->parentWidget()))) {
        return;  // the tab bar's own scroll buttons, the sub-window's system buttons
      }
      reachable(w, w->rect().center(), w, "");
    }
  }

  void offScreen() {
    QWidget* win = root_;
    if (!win->isWindow()) {
      // A sub-window of the frame's MDI area must keep its title bar in the area.
      auto* sub = qobject_cast<QMdiSubWindow*>(win);
      // Walks up to the nearest MDI sub-window, stopping at a window boundary; a root in no
      // sub-window gets no off-screen check.
      for (QWidget* w = win; sub == nullptr && w != nullptr && !w->isWindow(); w = w->parentWidget()) {
        sub = qobject_cast<QMdiSubWindow*>(w);
      }
      if (sub == nullptr || sub->mdiArea() == nullptr) return;
      const QRect area = sub->mdiArea()->viewport()->rect();
      const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, sub);
      const QRect bar(sub->geometry().topLeft(), QSize(sub->width(), title));
      // The title bar has to start at or below the top of the area and overlap it.
      if (bar.top() < area.top() || !area.intersects(bar)) {
        std::ostringstream s;
        s << "off-screen: " << name(sub) << " title bar " << str(bar) << " is out of its area " << str(area);
        add(s.str());
      }
      return;
    }
    // A window the program never placed, or a maximized one, is placed by
    // the window manager, which keeps its title bar on the screen.
    if (!win->testAttribute(Qt::WA_Moved) || (win->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
      return;
    }
    QScreen* screen = win->screen();
    if (screen == nullptr) return;
    const QRect avail = screen->availableGeometry();
    const QRect frame = win->frameGeometry();
    const QRect inner = win->geometry();
    int title = inner.top() - frame.top();
    if (!(win->windowFlags() & Qt::FramelessWindowHint)) {
      // A platform without real decorations (offscreen) reports a thin frame
      // or none; a window manager puts at least a style's title bar above the
      // inside of the window.
      title = std::max(title, win->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, win));
    }
    // The bar spans the frame's width and sits directly above the inside of the window.
    const QRect bar(QPoint(frame.left(), inner.top() - title), QSize(frame.width(), title));
    // A frameless window that reports no title height is never flagged.
    if (title > 0 && (bar.top() < avail.top() || !avail.intersects(bar))) {
      std::ostringstream s;
      s << "off-screen: " << name(win) << " title bar " << str(bar) << " lies outside the screen's available area "
        << str(avail);
      add(s.str());
    }
  }
};

}  // namespace

// Gives the class name, the object name in quotes and up to 60 characters of shown text, marked
// "..." when longer; allowances are matched against this description.
std::string describeWidget(const QWidget* widget) {
  if (widget == nullptr) return "(none)";
  std::ostringstream s;
  s << widget->metaObject()->className() << " '" << widget->objectName().toStdString() << "'";
  QString text;
  if (auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
  else if (auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
  else if (auto* edit = qobject_cast<const QLineEdit*>(widget)) text = edit->displayText();
  else if (auto* combo = qobject_cast<const QComboBox*>(widget)) text = combo->currentText();
  else if (auto* box = qobject_cast<const QGroupBox*>(widget)) text = box->title();
  else if (widget->isWindow() || qobject_cast<const QMdiSubWindow*>(widget)) text = widget->windowTitle();
  if (!text.isEmpty()) s << " \"" << text.left(60).toStdString() << (text.size() > 60 ? "..." : "") << "\"";
  return s.str();
}

// Puts each finding on its own line, indented by two spaces, for a test's failure message.
std::string joinFindings(const std::vector<std::string>& findings) {
  std::string out;
  for (const auto& f : findings) out += "  " + f + "\n";
  return out;
}

namespace {

// Throws std::invalid_argument before any check runs, so every allowance has to name a widget and
// give a reason.
void requireReasons(const std::vector<LayoutAllowance>& allowed) {
  for (const auto& a : allowed) {
    if (a.who.empty() || a.reason.empty()) throw std::invalid_argument("a layout allowance needs a widget and a reason");
  }
}

// Drops a finding that contains any allowance's who as a substring, anywhere in it, and keeps
// identical findings once, in their first order.
std::vector<std::string> withoutAllowed(std::vector<std::string> findings, const std::vector<LayoutAllowance>& allowed) {
  std::vector<std::string> out;
  for (auto& f : findings) {
    const bool excused = std::any_of(allowed.begin(), allowed.end(),
                                     [&](const LayoutAllowance& a) { return f.find(a.who) != std::string::npos; });
    if (!excused && std::find(out.begin(), out.end(), f) == out.end()) out.push_back(std::move(f));
  }
  return out;
}

// Floating-point rects are printed with one decimal, for example "10.0x20.5+3.0+4.0".
std::string str(const QRectF& r) {
  std::ostringstream s;
  s.precision(1);
  s << std::fixed << r.width() << "x" << r.height() << "+" << r.x() << "+" << r.y();
  return s.str();
}

// A line of a multi-line text also shows the whole text it came from, then its where label when
// one is set.
std::string describeText(const RecordingGraphics::DrawnText& t) {
  std::string s = "\"" + t.line + "\"";
  if (t.line != t.text) s += " (of \"" + t.text + "\")";
  if (!t.where.empty()) s += " " + t.where;
  return s;
}

// Rounding in the mapping of offscreen pictures is no overlap.
constexpr double kSlack = 0.01;

// Lets the inner rect stick out by up to kSlack on each side.
bool within(const QRectF& inner, const QRectF& outer) {
  return inner.left() >= outer.left() - kSlack && inner.top() >= outer.top() - kSlack &&
         inner.right() <= outer.right() + kSlack && inner.bottom() <= outer.bottom() + kSlack;
}

}  // namespace

std::vector<std::string> checkLayout(QWidget* root, const std::vector<LayoutAllowance>& allowed) {
  requireReasons(allowed);
  // A null root or a hidden root gives a single finding instead of a walk.
  if (root == nullptr) return {"no window to check"};
  if (!root->isVisible()) return {"not shown: " + describeWidget(root)};
  Checker checker(root);
  checker.run();
  return withoutAllowed(std::move(checker.findings), allowed);
}

std::vector<std::string> checkDrawnTexts(const std::string& drawing, const RecordingGraphics& g,
                                         const std::vector<LayoutAllowance>& allowed) {
  requireReasons(allowed);
  std::vector<std::string> findings;
  const QRectF whole(0, 0, g.width(), g.height());
  const auto& texts = g.drawnTexts();
  for (const auto& t : texts) {
    // A text has to lie inside both its own canvas and the whole drawing.
    if (within(t.ink, t.canvas) && within(t.ink, whole)) continue;
    findings.push_back("text off its canvas: " + drawing + " " + describeText(t) + " needs " + str(t.ink) +
                       ", its canvas is " + str(t.canvas & whole));
  }
  // A picture is a box no text may enter: under it a text is hidden, over it
  // a text reads against the drawing (the pictures of offscreen drawings are
  // in their own units and left out).
  int depth = 0;
  // depth counts nested offscreen drawings, and pictures inside any of them are skipped, as are
  // calls with fewer than five arguments.
  for (const auto& call : g.calls) {
    if (call.op == "drawOffscreen") ++depth;
    if (call.op == "endOffscreen") --depth;
    if (depth != 0 || call.op != "drawPicture" || call.args.size() < 5) continue;
    // The arguments are x, y, width, height and a rotation in degrees; a rotated picture is
    // replaced by the bounding box of its turn about its centre, so 20 by 10 turned 90 degrees
    // becomes 10 by 20.
    QRectF picture(call.args[0], call.args[1], call.args[2], call.args[3]);
    if (call.args[4] != 0) picture = QTransform()
                                          .translate(picture.center().x(), picture.center().y())
                                          .rotate(call.args[4])
                                          .translate(-picture.center().x(), -picture.center().y())
                                          .mapRect(picture);
    for (const auto& t : texts) {
      // Only texts without a where label are tested against pictures.
      if (!t.where.empty()) continue;
      const QRectF both = t.ink & picture;
      // An overlap counts only when it is wider and taller than kSlack.
      if (both.width() > kSlack && both.height() > kSlack)
        findings.push_back("text on a picture: " + drawing + " " + describeText(t) + " and the picture " + call.text +
                           " at " + str(picture) + " share " + str(both));
    }
  }
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const auto& a = texts[i];
      const auto& b = texts[j];
      // Lines of one text share a call and are never compared with each other.
      if (a.call == b.call) continue;  // lines of one text
      const QRectF both = a.ink & b.ink;
      if (both.width() > kSlack && both.height() > kSlack) {
        findings.push_back("texts overlap: " + drawing + " " + describeText(a) + " and " + describeText(b) +
                           " share " + str(both));
        continue;
      }
      // On one line, two texts closer than two units read as one.
      const double shared = std::min(a.ink.bottom(), b.ink.bottom()) - std::max(a.ink.top(), b.ink.top());
      const double gap = std::max(a.ink.left(), b.ink.left()) - std::min(a.ink.right(), b.ink.right());
      if (shared > std::min(a.ink.height(), b.ink.height()) / 2 && gap < 2) {
        std::ostringstream s;
        s.precision(1);
        s << std::fixed << "texts touch: " << drawing << " " << describeText(a) << " and " << describeText(b)
          << " are " << gap << " apart (" << str(a.ink) << ", " << str(b.ink) << ")";
        findings.push_back(s.str());
      }
    }
  }
  return withoutAllowed(std::move(findings), allowed);
}

}  // namespace pivora::testsupport
