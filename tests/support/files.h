#pragma once
// Files for tests: read a file whole, write one, and a fresh temporary folder removed afterwards.
// Header only, so any test program can use it whatever it links.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace testfiles {

// The file's bytes; empty when it cannot be read.
inline std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Writes bytes to path, making its folder first.
inline void spit(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh folder under the system's temporary folder ("<prefix>XXXXXX"), removed with all it holds.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "gloam-test-") {
    std::string tmpl = (std::filesystem::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("cannot make a temporary folder from " + tmpl);
    path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A temporary folder that is the working directory while it lives (the game works in its folder).
class InTempDir : public TempDir {
 public:
  explicit InTempDir(const std::string& prefix = "gloam-test-")
      : TempDir(prefix), old_(std::filesystem::current_path()) {
    std::filesystem::current_path(path());
  }
  ~InTempDir() {
    std::error_code ec;
    std::filesystem::current_path(old_, ec);
  }

 private:
  std::filesystem::path old_;
};

}  // namespace testfiles
