#pragma once
// A fresh temporary folder for one test, removed afterwards (never following
// a link out of it), and an environment variable set or removed for the
// lifetime of a scope.
#include <optional>
#include <string>

namespace pivora::testsupport {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string file(const std::string& name) const;

 private:
  std::string path_;
};

class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// An environment variable removed for the lifetime of a scope.
class ScopedUnsetEnv {
 public:
  explicit ScopedUnsetEnv(std::string name);
  ~ScopedUnsetEnv();
  ScopedUnsetEnv(const ScopedUnsetEnv&) = delete;
  ScopedUnsetEnv& operator=(const ScopedUnsetEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> previous_;
};

// The whole contents of a file; empty when it cannot be read.
std::string readFile(const std::string& path);
// Writes a file whole; false on failure.
bool writeFile(const std::string& path, const std::string& contents);

}  // namespace pivora::testsupport
