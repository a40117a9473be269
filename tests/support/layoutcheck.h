#pragma once
// A check of a shown window's layout as a user sees it on this system's fonts
// and style: texts that do not fit their control, controls that another widget
// covers where a user clicks them, and windows whose title bar is out of reach.
#include <string>
#include <vector>

class QWidget;

namespace pivora::testsupport {

class RecordingGraphics;

// A designed overlap or a known tight fit that the check lets through.  `who`
// is matched as a plain substring of a finding (a finding names each widget as
// Class 'objectName' "text"), so an objectName, a quoted text or a whole
// "'a' ... 'b'" pair can be given.  The reason is required: it says why the
// finding is by design.
struct LayoutAllowance {
  std::string who;
  std::string reason;
};

// Checks `root` (a shown window, or a shown widget inside one such as an MDI
// sub-window) and returns one readable line per finding, empty when the layout
// is clean:
//  - clipped text: a label, push button, check box, radio button, tab, combo
//    box or line edit whose text (with its font, word wrap, indent, margins,
//    icon and the style's own padding) does not fit the room it has, measured
//    on the glyphs' ink so a cut descender counts;
//  - covered text: a label's or button's text lying under a control or an
//    opaque widget stacked above it, two texts drawn over each other, and two
//    texts on one line less than two pixels apart (they read as one word);
//  - covered controls: childAt at the centre of each clickable part (button,
//    check box, field, combo box, each tab, each visible row of an item view)
//    that does not return that control or one of its children;
//  - off-screen: a top-level window the program placed itself (or an MDI
//    sub-window) whose title bar lies above the available area, or has no part
//    on it.  The title bar is taken as at least the style's title bar height
//    above the window's inside, as a window manager puts it (the offscreen
//    platform reports a thin frame or none).
// A finding that contains the `who` of an allowance is left out.
std::vector<std::string> checkLayout(QWidget* root, const std::vector<LayoutAllowance>& allowed = {});

// The same check for the texts a drawer painted: `g` recorded the drawing
// measuring on fonts (RecordingGraphics::measureOnFonts), so each text's ink
// is where the QPainter adapter puts it, wrapped and turned texts and the
// texts of offscreen pictures included.  One line per finding, each naming
// `drawing`:
//  - text off its canvas: ink that does not lie wholly inside the picture it
//    was drawn in and inside g's own width x height;
//  - texts overlap: two texts (or lines of two texts) whose ink shares pixels;
//  - texts touch: two texts on one line less than two units apart.
// Allowances work as for windows, matched against the finding's text.
std::vector<std::string> checkDrawnTexts(const std::string& drawing, const RecordingGraphics& g,
                                         const std::vector<LayoutAllowance>& allowed = {});

// Class 'objectName' "text" for findings and test messages.
std::string describeWidget(const QWidget* widget);

// All findings as one text, one per line, for a test's failure message.
std::string joinFindings(const std::vector<std::string>& findings);

}  // namespace pivora::testsupport
