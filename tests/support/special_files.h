#pragma once
// Stand-ins for what is not a regular file: a pipe and a socket, made in the
// test's own temporary folder, so that no test reaches the machine's devices.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace pivora::testsupport {

// A named pipe at `path`.  Opening it for reading waits for a writer.
inline bool makeFifo(const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }

// A Unix socket bound at `path` (the socket itself is closed at once: the
// name stays).  It exists and cannot be opened as a file, even by root.
// False when the path is longer than a socket's name may be.
inline bool makeSocket(const std::string& path) {
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return bound;
}

}  // namespace pivora::testsupport
