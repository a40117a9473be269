/*
 * The constructor copies the current value of each global listed as a member: pointers, the
 * lockout flag, the data mode, the directory, trial id and separator strings, the window position
 * list and the halt hook. The destructor writes each one back, so whatever a test assigns in
 * between is undone. Only pointers are restored, not the objects they point to, and the values
 * kept are the ones current at construction.
 */
#include "support/globals_scope.h"

namespace pivora::testsupport {

GlobalsScope::GlobalsScope()
    : master_(Globals::master),
      prefs_(Globals::prefs),
      sensor_(Globals::sensor),
      liveData_(Globals::LiveData),
      streamer_(Globals::streamer),
      flasher_(Globals::flasher),
      controlWin_(Globals::ControlWin),
      liveWin_(Globals::PivoraLiveWin),
      trialWin_(Globals::PivoraWin),
      prefWin_(Globals::myPrefWin),
      connectlockout_(Globals::connectlockout),
      datamode_(Globals::datamode),
      lastDir_(Globals::lastDir),
      trialID_(Globals::trialID),
      slash_(Globals::SLASHCHR),
      tab_(Globals::TAB),
      cr_(Globals::CR),
      windowposlist_(Globals::windowposlist),
      masterHaltHook_(Globals::masterHaltHook) {}

// Nested scopes restore correctly only when they end in the reverse order of their creation.
GlobalsScope::~GlobalsScope() {
  Globals::master = master_;
  Globals::prefs = prefs_;
  Globals::sensor = sensor_;
  Globals::LiveData = liveData_;
  Globals::streamer = streamer_;
  Globals::flasher = flasher_;
  Globals::ControlWin = controlWin_;
  Globals::PivoraLiveWin = liveWin_;
  Globals::PivoraWin = trialWin_;
  Globals::myPrefWin = prefWin_;
  Globals::connectlockout = connectlockout_;
  Globals::datamode = datamode_;
  Globals::lastDir = lastDir_;
  Globals::trialID = trialID_;
  Globals::SLASHCHR = slash_;
  Globals::TAB = tab_;
  Globals::CR = cr_;
  Globals::windowposlist = windowposlist_;
  Globals::masterHaltHook = masterHaltHook_;
}

}  // namespace pivora::testsupport
