/*
 * Guards against a second running copy. Windows uses a named mutex; POSIX uses a non-blocking
 * exclusive flock. anotherInstanceRunning probes only once and caches the answer in tested_ and
 * another_. A lock that was taken stays in handle_ or fd_ until release(), which the destructor
 * also calls. processInstanceLock hands the whole process one shared lock object.
 */
#include "platform/singleinstance.h"

#include "platform/knownfolders.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace pivora::platform {

namespace {
constexpr const char* kLockName = "PivoraMutex";
}

SingleInstanceLock::SingleInstanceLock(std::string folder) : folder_(std::move(folder)) {}

SingleInstanceLock::~SingleInstanceLock() { release(); }

#ifdef _WIN32

bool SingleInstanceLock::anotherInstanceRunning() {
  if (tested_) return another_;
  tested_ = true;
  // The mutex is requested already owned. If the call returns a null handle, the null is stored,
  // so held() is false and another_ stays false: the program starts.
  HANDLE handle = CreateMutexA(nullptr, TRUE, kLockName);
  const DWORD error = GetLastError();
  if (handle && error == ERROR_ALREADY_EXISTS) {
    CloseHandle(handle);
    another_ = true;
  } else {
    handle_ = handle;
  }
  return another_;
}

void SingleInstanceLock::release() {
  if (handle_) {
    ReleaseMutex(static_cast<HANDLE>(handle_));
    CloseHandle(static_cast<HANDLE>(handle_));
    handle_ = nullptr;
  }
}

bool SingleInstanceLock::held() const { return handle_ != nullptr; }

#else

bool SingleInstanceLock::anotherInstanceRunning() {
  if (tested_) return another_;
  tested_ = true;
  const std::string folder = folder_.empty() ? runtimeFolder() : folder_;
  const std::string path = folder + "/" + kLockName;
  // If the lock file cannot be opened, another_ stays false, so an unusable runtime folder never
  // blocks a start.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return another_;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    fd_ = fd;
  } else {
    // Only EWOULDBLOCK counts as another holder; any other flock error lets the program start.
    // errno is read before close() can change it.
    another_ = errno == EWOULDBLOCK;
    ::close(fd);
  }
  return another_;
}

void SingleInstanceLock::release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

bool SingleInstanceLock::held() const { return fd_ >= 0; }

#endif

SingleInstanceLock& processInstanceLock() {
  // Built on first call with the default folder, which means the runtime folder.
  static SingleInstanceLock lock;
  return lock;
}

}  // namespace pivora::platform
