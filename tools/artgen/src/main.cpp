// artgen: renders every picture of the game from the readable sources under content/art/.
//
//   artgen --src content/art --out <run folder> [--sheet <contact-sheet.png>]
//
// Writes asset/, emotion/, character/, tier/, enemy/, item/ and cg/ inside the run folder. The same
// sources always give the same bytes. Exit status 0 on success, 1 on a source or write error,
// 2 on bad arguments.
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "compose.h"
#include "generators.h"
#include "sheet.h"
#include "source.h"
#include "writers.h"

namespace {

void usage() { std::fprintf(stderr, "usage: artgen --src <art source folder> --out <run folder> [--sheet <png>]\n"); }

}  // namespace

int main(int argc, char** argv) {
  std::string src, out, sheet;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& dst) {
      if (i + 1 >= argc) return false;
      dst = argv[++i];
      return true;
    };
    if (a == "--src" && value(src)) continue;
    if (a == "--out" && value(out)) continue;
    if (a == "--sheet" && value(sheet)) continue;
    if (a == "--help" || a == "-h") {
      usage();
      return 0;
    }
    std::fprintf(stderr, "artgen: unknown or incomplete argument: %s\n", a.c_str());
    usage();
    return 2;
  }
  if (src.empty() || out.empty()) {
    usage();
    return 2;
  }
  try {
    art::registerGenerators();
    art::Source source;
    source.loadFolder(src);
    art::Output result = art::renderAll(source);
    // Everything is rendered and encoded before the first file is written.
    for (auto& [path, bytes] : result.files) art::writeFileAtomic(out + "/" + path, bytes);
    if (!sheet.empty()) art::writeFileAtomic(sheet, art::encodePng(art::contactSheet(result)));
    std::printf("artgen: wrote %zu files to %s\n", result.files.size(), out.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "artgen: error: %s\n", e.what());
    return 1;
  }
  return 0;
}
