#pragma once
// A socket put where a file is expected: it exists and cannot be opened for
// reading, even by root (who reads a file whatever its mode says).
#include <string>

#include "support/special_files.h"

namespace pivora::testsupport {

inline bool placeUnreadableFile(const std::string& path) { return makeSocket(path); }

}  // namespace pivora::testsupport
