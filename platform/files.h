#pragma once
// File-system questions, the one read of a whole file and the one safe save
// every writer of a whole file uses (trial files, the transfer file,
// preferences, settings, port names, exports, pictures, the batch
// spreadsheet).  Only the continuous-data spool file is written otherwise: it
// is an append stream.
#include <filesystem>
#include <string>
#include <string_view>

namespace pivora::platform {

// An existing folder whose permissions and the process's rights allow
// creating files in it.
bool isWritableFolder(const std::string& path);
// An existing file counts as writeable when it is not marked read-only (no
// write permission for anyone, also for the superuser, like the read-only
// attribute elsewhere) and the process may write it; a file that does not
// exist yet counts as writeable when its folder does.  Through a symbolic
// link the file it points to is asked about.
bool isWritableFile(const std::string& path);

// Makes the folder, and the folders above it, where they are missing: the
// program makes every folder it keeps its own files in.  True when `path` is
// a folder afterwards.
bool makeFolder(const std::string& path);

// Reads the whole of a regular file (through its links); false when there is
// none at `file` (nothing, a folder, a pipe, a socket, a device), it cannot
// be opened or read, or it holds more than maxBytes.  Never waits: a pipe or
// device is not opened for reading at all, so no writer at its other end is
// awaited.
bool readRegularFile(const std::filesystem::path& file, std::string& out,
                     std::size_t maxBytes = static_cast<std::size_t>(-1));

// The file a save to `target` writes: a symbolic link (or a chain of them) is
// followed to the file it names, which need not exist yet, so the link stays
// a link and whoever reads the file it points to sees the save.  A relative
// link counts from the link's folder.  Empty for a chain of links that does
// not end (a loop) or cannot be read.
std::filesystem::path savedPlace(const std::filesystem::path& target);
// Whether a save may put a file at `target`: the file it names through its
// links is a regular file or does not exist yet.  A folder, a device, a pipe
// or a socket is never replaced by a file.
bool isSaveableTarget(const std::filesystem::path& target);

// What stands against a save, as the save rule finds it before anything is
// made (and again just before the rename), or what went wrong during it.
enum class SaveProblem {
  none,
  notAFile,              // a folder, a device, a pipe, a socket, a loop of links
  fileMarkedReadOnly,    // no write permission for anyone, also for the superuser
  fileNotPermitted,      // the process may not write it
  folderMissing,         // its folder is not there, or is no folder
  folderMarkedReadOnly,  // the folder has no write permission for anyone
  folderNotPermitted,    // the process may not make files in the folder
  writeFailed,           // making, writing or flushing the new file failed (a full disk)
  replaceFailed,         // the new file could not be renamed over the target
};

// The save rule's finding for a save to `target` (through its links):
// SaveProblem::none when a save may go ahead.
SaveProblem saveProblem(const std::filesystem::path& target);

// A file written whole, never half: the bytes go to a new temporary file in
// the target's folder, which is flushed to disk and renamed over the target
// by commit().  Until then, and after any failure, whatever was at the
// target stays as it was, and the temporary file is removed (also when the
// object goes without a commit).  The replaced file's permissions carry
// over; a new file gets the ordinary permissions of a new file.
//
// A save the user may not make is refused alike for every writer, before
// anything is made and again just before the rename: a file marked
// read-only or one the process may not write (isWritableFile), and a file in
// a folder marked read-only or one the process may not write in (where the
// rename would replace it).
//
// A target reached through a symbolic link is the file the link points to
// (savedPlace): the temporary file lies beside that file and replaces it, and
// the link stays.  A target that is not a regular file (isSaveableTarget) is
// refused, and nothing is made or replaced.
//
// The temporary name is "." + the target's name + "." + six random
// characters + ".tmp", with the target's name cut short (at a character
// boundary) where the whole would not fit the file system's name limit, so
// any name the folder takes can be saved, new or over an existing file.
class SaveFile {
 public:
  explicit SaveFile(std::filesystem::path target);
  ~SaveFile();
  SaveFile(const SaveFile&) = delete;
  SaveFile& operator=(const SaveFile&) = delete;

  // Makes the temporary file.  False when the target is not a regular file
  // (a folder, a device, a pipe), is marked read-only, or its folder is
  // missing, marked read-only or takes no new file.
  bool open();
  // Appends bytes; they reach the operating system before it returns.  False
  // (and every later call false) once anything failed.
  bool write(std::string_view bytes);
  // Flushes the written bytes to disk and closes the temporary file, ready
  // for commit(); false when anything failed.  Files saved as a set finish
  // every one before any is committed, so a full disk stops the set before
  // it replaces anything.
  bool finish();
  // Puts the written bytes in place of the target (finishing first when
  // that was not done).  False when anything failed; the target is then as
  // it was.
  bool commit();
  // Gives up: the temporary file goes, the target stays as it was.
  void discard();

  const std::filesystem::path& target() const { return target_; }
  // Why the save failed: the save rule's finding, or the step that failed;
  // SaveProblem::none while nothing has.
  SaveProblem problem() const { return problem_; }

 private:
  bool fail(SaveProblem why);

  std::filesystem::path target_;
  std::filesystem::path place_;  // target_ with its links followed
  std::filesystem::path temp_;
#ifdef _WIN32
  void* handle_ = nullptr;
#else
  int fd_ = -1;
#endif
  bool failed_ = false;
  bool finished_ = false;
  SaveProblem problem_ = SaveProblem::none;
};

// The whole of `contents` saved to `path` through a SaveFile; on failure
// `problem`, when given, says why.
bool writeFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         SaveProblem* problem = nullptr);
// The same for a path held as UTF-8 text.
bool writeFileAtomically(const std::string& utf8Path, std::string_view contents,
                         SaveProblem* problem = nullptr);

}  // namespace pivora::platform
