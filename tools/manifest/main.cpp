// Writes the data folder's manifest: `datamanifest DIR FOLDER...` lists every file under the
// folders of DIR in DIR/manifest.sha256, rewriting it only when it changed.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "datacheck/manifest.h"
#include "platform/files.h"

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
  if (!platform::writeFileAtomic(path, text)) {
    std::fprintf(stderr, "datamanifest: cannot write %s\n", path.c_str());
    return 1;
  }
  return 0;
}
