#pragma once
// The ways a trial reaches a new trial window: a binary or text trial file
// (asked for with the open dialog when no path is given), and the live
// recording through the transfer file.  Each returns the new window, shown
// and filled, or none when nothing was opened (cancelled, or the file could
// not be read: the reader has said why, and no window is left behind).
#include <string>

namespace pivora {

class cWin;

cWin* openBinaryTrial(const std::string& path);
cWin* openTextTrial(const std::string& path);
// The same for the user's File > Open: a file that is open already brings
// its window to the front instead of a second copy.
cWin* showOrOpenBinaryTrial(const std::string& path);
cWin* showOrOpenTextTrial(const std::string& path);

// The Process Steps button: the live recording, stamped with the time of
// processing and the device's corrections, written to the transfer file and
// read back into an "Unsaved <id>-<n>" window.  Step recording starts over.
cWin* processLiveRecording();

}  // namespace pivora
