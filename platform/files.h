#pragma once
// File-system questions and the safe save every writer of ours uses.
#include <string>
#include <string_view>

namespace pivora::platform {

// An existing folder whose permissions and the process's rights allow
// creating files in it.
bool isWritableFolder(const std::string& path);
// An existing file counts as writeable when it is not marked read-only (no
// write permission for anyone, also for the superuser, like the read-only
// attribute elsewhere) and the process may write it; a file that does not
// exist yet counts as writeable when its folder does.
bool isWritableFile(const std::string& path);

// Writes `contents` to a temporary file beside `path`, flushes it to disk and
// renames it over `path`.  On any failure the temporary file is removed and
// whatever was at `path` stays as it was.  An existing file keeps its
// permissions.
bool writeFileAtomically(const std::string& path, std::string_view contents);

}  // namespace pivora::platform
