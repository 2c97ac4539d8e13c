// Writes the data folder's manifest: `datamanifest DIR FOLDER...` lists every file under the
// folders of DIR in DIR/manifest.sha256, rewriting it only when it changed.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tools/manifest/manifest.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s DIR FOLDER...\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  std::vector<std::string> folders(argv + 2, argv + argc);
  std::string text, error;
  if (!manifest::build(dir, folders, text, error)) {
    std::fprintf(stderr, "datamanifest: %s\n", error.c_str());
    return 1;
  }
  const std::string path = dir + "/" + manifest::FILE_NAME;
  {
    std::ifstream old(path, std::ios::binary);
    std::ostringstream ss;
    ss << old.rdbuf();
    if (old && ss.str() == text) return 0;
  }
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
      std::fprintf(stderr, "datamanifest: cannot write %s\n", tmp.c_str());
      return 1;
    }
  }
  std::error_code ec;
  std::filesystem::rename(tmp, path, ec);
  if (ec) {
    std::fprintf(stderr, "datamanifest: cannot write %s: %s\n", path.c_str(), ec.message().c_str());
    return 1;
  }
  return 0;
}
