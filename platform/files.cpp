#include "platform/files.h"

#include <filesystem>
#include <system_error>

#ifdef _WIN32
#include <cstdio>
#include <fstream>
#include <windows.h>
#else
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace pivora::platform {

namespace fs = std::filesystem;

namespace {

fs::path pathOf(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

bool hasWritePermission(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec) return false;
  const auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (status.permissions() & anyWrite) != fs::perms::none;
}

bool processMayWrite(const fs::path& path) {
#ifdef _WIN32
  (void)path;
  return true;
#else
  return ::access(path.c_str(), W_OK) == 0;
#endif
}

}  // namespace

bool isWritableFolder(const std::string& path) {
  if (path.empty()) return false;
  const fs::path folder = pathOf(path);
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return false;
  return hasWritePermission(folder) && processMayWrite(folder);
}

bool isWritableFile(const std::string& path) {
  const fs::path file = pathOf(path);
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
    return isWritableFolder(reinterpret_cast<const char*>(parent.u8string().c_str()));
  }
  if (fs::is_directory(file, ec)) return false;
  return hasWritePermission(file) && processMayWrite(file);
}

#ifdef _WIN32

bool writeFileAtomically(const std::string& path, std::string_view contents) {
  const fs::path target = pathOf(path);
  fs::path temp = target;
  temp += L".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.flush();
    if (!out) {
      out.close();
      std::error_code ec;
      fs::remove(temp, ec);
      return false;
    }
  }
  if (!MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    std::error_code ec;
    fs::remove(temp, ec);
    return false;
  }
  return true;
}

#else

bool writeFileAtomically(const std::string& path, std::string_view contents) {
  std::string temp = path + ".XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  auto fail = [&]() {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };

  // mkstemp makes the file private; give it the old file's mode, or the
  // ordinary mode of a new file.
  struct stat old {};
  mode_t mode;
  if (::stat(path.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0) return fail();

  const char* data = contents.data();
  std::size_t left = contents.size();
  while (left > 0) {
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR) continue;
      return fail();
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  if (::fsync(fd) != 0) return fail();
  if (::close(fd) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  return true;
}

#endif

}  // namespace pivora::platform
