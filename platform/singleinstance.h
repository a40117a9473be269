#pragma once
// Keeps a second copy of the program out.  POSIX: an exclusive flock on the
// file "PivoraMutex" in the runtime folder, held until released or until the
// process ends (the system drops it with the process, also after a crash).
// Windows: the named mutex "PivoraMutex".
#include <string>

namespace pivora::platform {

class SingleInstanceLock {
 public:
  // folder: where the lock file lives (POSIX only); empty means the runtime folder.
  explicit SingleInstanceLock(std::string folder = {});
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock&) = delete;
  SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

  // Tries to take the lock once; later calls give the first answer again, so
  // a second start event in a running program never finds its own lock.
  // True when another process holds it.  A lock that cannot be set up at all
  // (no runtime folder) does not keep the program from starting.
  bool anotherInstanceRunning();
  void release();
  bool held() const;

 private:
  std::string folder_;
  bool tested_ = false;
  bool another_ = false;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
};

// The program's own guard, tested once per process.
SingleInstanceLock& processInstanceLock();

}  // namespace pivora::platform
