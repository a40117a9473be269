#pragma once
// A socket put where a file is expected: it exists and cannot be opened for
// reading, even by root (who reads a file whatever its mode says).
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace pivora::testsupport {

inline bool placeUnreadableFile(const std::string& path) {
  // A socket's own name must be short; it is made in /tmp and moved in place.
  const std::string shortName = "/tmp/pivora-unreadable-" + std::to_string(::getpid());
  ::unlink(shortName.c_str());
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", shortName.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  if (!bound) return false;
  std::error_code ec;
  std::filesystem::rename(shortName, path, ec);
  if (ec) ::unlink(shortName.c_str());
  return !ec;
}

}  // namespace pivora::testsupport
