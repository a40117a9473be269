#pragma once
// The simulated device behind a pseudo-terminal: the program opens the
// terminal's path as its serial port.  The terminal is in raw mode (no
// echo, no line editing, CR and LF untranslated, every byte value passes).
// Opening the port sends the banner, as powering a real unit would; the
// device runs on the steady clock.
#include <functional>
#include <string>

#include "devicesim/devicesim.h"

namespace pivora::devicesim {

class PtyServer {
 public:
  explicit PtyServer(Config config = {});
  ~PtyServer();
  PtyServer(const PtyServer&) = delete;
  PtyServer& operator=(const PtyServer&) = delete;

  // Creates the pseudo-terminal; false with a reason when it cannot.
  bool create(std::string& error);
  // The path the program opens (/dev/pts/N).
  const std::string& path() const { return path_; }
  int masterFd() const { return master_; }

  // Switches the unit on before anyone opens the terminal: its banner waits
  // there for the first opener, and again for each opener after a close, so
  // a program that reads the banner once right after opening finds it
  // however late this process is scheduled.  Without it the banner is sent
  // once the opening is noticed.
  void switchOn();

  // Serves until `input` (when not -1) reaches its end or closes, or the link
  // drops (the disconnect fault); each line read from `input` presses the
  // device's button for half a second.  Returns the process exit code.
  int serve(int input = -1);

  Device& device() { return device_; }

 private:
  void putBanner();

  Device device_;
  bool switchedOn_ = false;
  bool bannerWaiting_ = false;
  int master_ = -1;
  std::string path_;
};

}  // namespace pivora::devicesim
