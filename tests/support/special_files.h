#pragma once
// Stand-ins for what is not a regular file: a pipe and a socket, made in the
// test's own temporary folder, so that no test reaches the machine's devices.
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <string>

namespace pivora::testsupport {

// A named pipe at `path`.  Opening it for reading waits for a writer.
inline bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// A Unix socket at `path` (the socket itself is closed at once: the name
// stays).  It exists and cannot be opened as a file, even by root.  False
// when something is at `path` already.
inline bool makeSocket(const std::string& path) {
  // A socket's name must fit in 108 bytes, and a temporary folder (TMPDIR on
  // a CI machine) can be deeper than that.  The socket is bound at a short
  // name in its own folder, reached through the folder's descriptor under
  // /proc, and renamed into place: the rename never leaves that folder, so
  // never its file system, and nothing is made outside it.
  const std::filesystem::path target(path);
  const std::string folder = target.has_parent_path() ? target.parent_path().string() : ".";
  const std::string name = target.filename().string();
  if (name.empty()) return false;
  const int dir = ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return false;
  static std::atomic<unsigned> made{0};
  const std::string shortName = ".socket-" + std::to_string(::getpid()) + "-" + std::to_string(made++);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const int length =
      std::snprintf(address.sun_path, sizeof address.sun_path, "/proc/self/fd/%d/%s", dir, shortName.c_str());
  bool placed = false;
  const int fd = length > 0 && static_cast<std::size_t>(length) < sizeof address.sun_path
                     ? ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)
                     : -1;
  if (fd >= 0) {
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (bound) {
      placed = ::renameat2(dir, shortName.c_str(), dir, name.c_str(), RENAME_NOREPLACE) == 0;
      if (!placed) ::unlinkat(dir, shortName.c_str(), 0);
    }
  }
  ::close(dir);
  return placed;
}

}  // namespace pivora::testsupport
