/*
 * File system checks and atomic saving. The checks test writability both by permission bits and,
 * on POSIX, by asking the process, and savedPlace follows symbolic links to the file a save really
 * changes. SaveFile writes into a temporary file beside that place, flushes it to disk, checks the
 * save rule again and renames it over the target. On any failure or on destruction it deletes the
 * temporary file. Calls go open, then write as often as needed, then commit; writeFileAtomically
 * runs that sequence for one whole buffer.
 */
#include "platform/files.h"

#include <filesystem>
#include <system_error>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>

#ifdef _WIN32
#include <random>
#include <windows.h>
#else
#include <fcntl.h>
#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <cstdio>

namespace pivora::platform {

namespace fs = std::filesystem;

namespace {

// The string's bytes are read as UTF-8 through u8string, not in the native narrow encoding.
fs::path pathOf(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

bool hasWritePermission(const fs::path& path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec) return false;
  // Any one of the owner, group or other write bits counts, and a status that cannot be read
  // counts as not writable.
  const auto anyWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  return (status.permissions() & anyWrite) != fs::perms::none;
}

bool processMayWrite(const fs::path& path) {
#ifdef _WIN32
  (void)path;
  // On Windows only the permission bits are consulted.
  return true;
#else
  // access tests against the process's real user and group.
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

namespace {

bool writableFileAt(const fs::path& target) {
  // Links are followed first, and a link loop gives an empty place, which is not writable.
  const fs::path file = savedPlace(target);
  if (file.empty()) return false;
  std::error_code ec;
  if (!fs::exists(file, ec)) {
    // A file that is not there yet is writable when its folder is.
    const fs::path parent = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // The parent is turned back into UTF-8 text so that isWritableFolder can be reused.
    return isWritableFolder(reinterpret_cast<const char*>(parent.u8string().c_str()));
  }
  if (fs::is_directory(file, ec)) return false;
  return hasWritePermission(file) && processMayWrite(file);
}

}  // namespace

bool isWritableFile(const std::string& path) { return writableFileAt(pathOf(path)); }

bool makeFolder(const std::string& path) {
  if (path.empty()) return false;
  const fs::path folder = pathOf(path);
  std::error_code ec;
  // Missing parent folders are made too. The result is whether a folder is there afterwards, so an
  // existing folder succeeds and an existing file fails.
  if (!fs::exists(folder, ec)) fs::create_directories(folder, ec);
  return fs::is_directory(folder, ec);
}

bool readRegularFile(const fs::path& file, std::string& out, std::size_t maxBytes) {
  out.clear();
  if (file.empty()) return false;
#ifdef _WIN32
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return false;
  std::FILE* in = _wfopen(file.c_str(), L"rb");
  if (!in) return false;
#else
  // Opened without waiting (a pipe's open waits for a writer), then looked at
  // through the descriptor itself: only a regular file is read, whatever
  // replaced the name meanwhile.
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return false;
  }
  std::FILE* in = ::fdopen(fd, "rb");
  if (!in) {
    ::close(fd);
    return false;
  }
#endif
  // One read of the size the file has; the loop only runs again when the
  // file grew meanwhile.
  std::error_code sizeError;
  // The size is read by name. When it cannot be read, reading starts with 4096-byte chunks.
  const std::uintmax_t expected = fs::file_size(file, sizeError);
  if (!sizeError && expected > maxBytes) {
    std::fclose(in);
    return false;
  }
  // One more than the size, so the first pass already ends with a short read and needs no second
  // read to find the end.
  std::size_t chunk = sizeError ? 4096 : static_cast<std::size_t>(expected) + 1;
  bool ok = true;
  for (;;) {
    const std::size_t before = out.size();
    out.resize(before + chunk);
    const std::size_t got = std::fread(out.data() + before, 1, chunk, in);
    out.resize(before + got);
    // This also refuses a file that grew past maxBytes while it was read; out then holds what was
    // read so far.
    if (out.size() > maxBytes) {
      ok = false;
      break;
    }
    if (got < chunk) {
      // A short read is the end of the file unless the stream reports an error.
      ok = std::ferror(in) == 0;
      break;
    }
    chunk = 65536;
  }
  std::fclose(in);
  return ok;
}

namespace {

// What the temporary name adds to the target's: "." before it, then "." +
// six random characters + ".tmp".
constexpr std::string_view kTempEnd = ".XXXXXX.tmp";
// The leading dot plus kTempEnd, 12 units in all.
constexpr std::size_t kTempExtra = 1 + kTempEnd.size();

// Whether a code unit continues a character rather than starting one
// (UTF-8 continuation byte, or the second half of a UTF-16 pair).
bool continuesCharacter(fs::path::value_type unit) {
  // The unit is made unsigned first, so a byte above 0x7F is not sign-extended.
  const auto u = static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<fs::path::value_type>>(unit));
  if constexpr (sizeof(fs::path::value_type) == 1) return (u & 0xC0) == 0x80;
  return u >= 0xDC00 && u <= 0xDFFF;
}

// The temporary name beside a target called `name`, with "XXXXXX" where the
// random characters go; at most `nameMax` units however long the name is.
fs::path::string_type temporaryNameTemplate(const fs::path::string_type& name, std::size_t nameMax) {
  // With nameMax 255 at most 243 units of the name are kept, and a nameMax of 12 or less keeps
  // none. The cut then backs off so it never splits a multi-unit character.
  std::size_t keep = nameMax > kTempExtra ? std::min(name.size(), nameMax - kTempExtra) : 0;
  while (keep > 0 && keep < name.size() && continuesCharacter(name[keep])) --keep;
  fs::path::string_type out;
  out.push_back(static_cast<fs::path::value_type>('.'));
  out.append(name, 0, keep);
  for (char c : kTempEnd) out.push_back(static_cast<fs::path::value_type>(c));
  return out;
}

fs::path folderOf(const fs::path& target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

// As many links in a row as the system itself follows before it gives up.
constexpr int kMostLinks = 40;

}  // namespace

fs::path savedPlace(const fs::path& target) {
  fs::path place = target;
  // At most kMostLinks links are followed; a longer chain, or a link that cannot be read, gives an
  // empty path.
  for (int links = 0; links < kMostLinks; ++links) {
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(place, ec);
    // A name that is missing or is not a link ends the walk with the path reached so far.
    if (ec || !fs::is_symlink(status)) return place;
    const fs::path to = fs::read_symlink(place, ec);
    if (ec || to.empty()) return {};
    // A relative link names its file from the link's own folder.
    place = to.is_absolute() ? to : folderOf(place) / to;
  }
  return {};
}

namespace {

// The save rule every writer shares (`place` has its links followed): a
// regular file or none, not marked read-only and writable by the process, in
// a folder the process may make and rename files in.
SaveProblem problemAt(const fs::path& place) {
  // Refuses anything at the place that is neither a regular file nor absent, such as a folder,
  // device or pipe.
  if (!isSaveableTarget(place)) return SaveProblem::notAFile;
  std::error_code ec;
  if (fs::exists(place, ec)) {
    if (!hasWritePermission(place)) return SaveProblem::fileMarkedReadOnly;
    if (!processMayWrite(place)) return SaveProblem::fileNotPermitted;
  }
  const fs::path folder = folderOf(place);
  // The folder is checked even for a new file, because the temporary file and the rename both
  // happen there.
  if (!fs::is_directory(folder, ec)) return SaveProblem::folderMissing;
  if (!hasWritePermission(folder)) return SaveProblem::folderMarkedReadOnly;
  if (!processMayWrite(folder)) return SaveProblem::folderNotPermitted;
  return SaveProblem::none;
}

}  // namespace

SaveProblem saveProblem(const fs::path& target) { return problemAt(savedPlace(target)); }

bool isSaveableTarget(const fs::path& target) {
  if (target.empty() || !target.has_filename()) return false;
  const fs::path place = savedPlace(target);
  if (place.empty() || !place.has_filename()) return false;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(place, ec);
  // A status error still allows the save when the status reports the name as absent.
  if (ec) return status.type() == fs::file_type::not_found;
  return status.type() == fs::file_type::not_found || fs::is_regular_file(status);
}

SaveFile::SaveFile(fs::path target) : target_(std::move(target)) {}

SaveFile::~SaveFile() { discard(); }

// Only the first problem is kept; later failures still mark the object failed and drop the
// temporary file.
bool SaveFile::fail(SaveProblem why) {
  discard();
  failed_ = true;
  if (problem_ == SaveProblem::none) problem_ = why;
  return false;
}

bool writeFileAtomically(const fs::path& path, std::string_view contents, SaveProblem* problem) {
  SaveFile file(path);
  // Each step runs only if the one before it succeeded; the destructor removes the temporary file
  // when any step fails.
  const bool saved = file.open() && file.write(contents) && file.commit();
  if (problem) *problem = file.problem();
  return saved;
}

bool writeFileAtomically(const std::string& utf8Path, std::string_view contents, SaveProblem* problem) {
  return writeFileAtomically(pathOf(utf8Path), contents, problem);
}

#ifdef _WIN32

bool SaveFile::open() {
  // An object opens only once: a second open, or an open after a failure, is refused.
  if (handle_ || failed_) return false;
  place_ = savedPlace(target_);
  if (const SaveProblem refused = problemAt(place_); refused != SaveProblem::none) return fail(refused);
  const fs::path folder = folderOf(place_);
  const std::wstring pattern = temporaryNameTemplate(place_.filename().native(), 255);
  // The index of the first X: the pattern ends in kTempEnd, whose X's start one unit after its
  // dot.
  const std::size_t x = pattern.size() - kTempEnd.size() + 1;
  static const wchar_t kLetters[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  // CREATE_NEW fails on a name that exists, so a clash retries with new letters, up to 100 times;
  // any other error stops at once.
  for (int attempt = 0; attempt < 100 && !handle_; ++attempt) {
    std::wstring name = pattern;
    for (std::size_t i = 0; i < 6; ++i) name[x + i] = kLetters[random() % 36];
    const fs::path candidate = folder / name;
    HANDLE h = CreateFileW(candidate.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      handle_ = h;
      temp_ = candidate;
    } else if (GetLastError() != ERROR_FILE_EXISTS) {
      break;
    }
  }
  return handle_ ? true : fail(SaveProblem::writeFailed);
}

bool SaveFile::write(std::string_view bytes) {
  if (!handle_ || failed_) return false;
  while (!bytes.empty()) {
    // WriteFile takes a DWORD count, so a large buffer goes out in chunks of at most 2^30 bytes.
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(static_cast<HANDLE>(handle_), bytes.data(), chunk, &written, nullptr))
      return fail(SaveProblem::writeFailed);
    // After a partial write the loop carries on with the bytes not yet written.
    bytes.remove_prefix(written);
  }
  return true;
}

bool SaveFile::finish() {
  if (finished_) return true;
  if (!handle_ || failed_) return false;
  // Flushed before closing, so the data is on disk before the rename makes it the target; the
  // handle is cleared either way.
  const bool flushed = FlushFileBuffers(static_cast<HANDLE>(handle_)) != 0;
  const bool closed = CloseHandle(static_cast<HANDLE>(handle_)) != 0;
  handle_ = nullptr;
  if (!flushed || !closed) return fail(SaveProblem::writeFailed);
  finished_ = true;
  return true;
}

bool SaveFile::commit() {
  if (!finish()) return false;
  // The save rule is checked again right before replacing, because the target or its folder may
  // have changed since open.
  if (const SaveProblem refused = problemAt(place_); refused != SaveProblem::none) return fail(refused);
  if (!MoveFileExW(temp_.c_str(), place_.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail(SaveProblem::replaceFailed);
  // Cleared so the destructor's discard does not delete the file that now has the target's name.
  temp_.clear();
  return true;
}

void SaveFile::discard() {
  if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
  handle_ = nullptr;
  if (!temp_.empty()) DeleteFileW(temp_.c_str());
  temp_.clear();
  // With finished_ reset and no handle, a commit after discard fails; failed_ stays as it was.
  finished_ = false;
}

#else

bool SaveFile::open() {
  if (fd_ >= 0 || failed_) return false;
  place_ = savedPlace(target_);
  if (const SaveProblem refused = problemAt(place_); refused != SaveProblem::none) return fail(refused);
  const fs::path folder = folderOf(place_);
  // pathconf gives -1 when there is no limit or on error, and NAME_MAX is used then.
  const long nameMax = ::pathconf(folder.c_str(), _PC_NAME_MAX);
  std::string temp =
      (folder / temporaryNameTemplate(place_.filename().native(), nameMax > 0 ? static_cast<std::size_t>(nameMax)
                                                                               : std::size_t{NAME_MAX}))
          .native();
  // The last 4 characters, ".tmp", stay as they are; mkstemps fills in the six X's and creates the
  // file exclusively.
  const int fd = ::mkstemps(temp.data(), 4);
  if (fd < 0) return fail(SaveProblem::writeFailed);
  fd_ = fd;
  temp_ = temp;
  // mkstemps makes the file private; give it the old file's mode, or the
  // ordinary mode of a new file.
  struct stat old {};
  mode_t mode;
  if (::stat(place_.c_str(), &old) == 0) {
    // The old file's permission and special mode bits are carried over to the new one.
    mode = old.st_mode & 07777;
  } else {
    // umask can only be read by setting it, so it is set to 0 and put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd_, mode) != 0) return fail(SaveProblem::writeFailed);
  return true;
}

bool SaveFile::write(std::string_view bytes) {
  if (fd_ < 0 || failed_) return false;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    // An interrupted write is retried; a write of zero bytes or a failed write ends the save.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return fail(SaveProblem::writeFailed);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool SaveFile::finish() {
  if (finished_) return true;
  if (fd_ < 0 || failed_) return false;
  // Synced before the rename, so the new contents are on disk before they replace the old file;
  // the close runs even when the sync failed.
  const bool synced = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  if (!synced || !closed) return fail(SaveProblem::writeFailed);
  finished_ = true;
  return true;
}

bool SaveFile::commit() {
  if (!finish()) return false;
  // Looked at again just before: a device or pipe put there meanwhile, or a
  // file or folder marked read-only meanwhile, is never replaced by the file.
  if (const SaveProblem refused = problemAt(place_); refused != SaveProblem::none) return fail(refused);
  // rename swaps the target in one step, so anyone reading sees either the old file or the new
  // one.
  if (::rename(temp_.c_str(), place_.c_str()) != 0) return fail(SaveProblem::replaceFailed);
  temp_.clear();
  return true;
}

void SaveFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  // Removes the temporary file of a failed or unfinished save; after a commit temp_ is empty and
  // nothing is removed.
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
  finished_ = false;
}

#endif

}  // namespace pivora::platform
