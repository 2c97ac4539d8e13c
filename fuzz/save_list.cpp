// The slot list (./save/savelist.ini): whatever its bytes, every path it gives is one of the
// game's own save names inside ./save/ (no other folder, nothing above it), the quick save first
// and none twice; and the list written for those paths reads back as the same, intact.
// The first byte says which saves are there (a bit per length of name), the rest is the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "playerfiles/playerfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const unsigned there = data[0];
  const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const auto list = playerfiles::parseSaveList(bytes, [&](const std::string& p) { return (there >> (p.size() % 8)) & 1; });
  if (list.paths.empty() || list.paths[0] != playerfiles::QUICK_SAVE) std::abort();
  for (size_t i = 0; i < list.paths.size(); ++i) {
    const std::string& p = list.paths[i];
    if (!playerfiles::isSavePath(p)) std::abort();
    if (p.compare(0, 7, "./save/") != 0 || p.find('/', 7) != std::string::npos || p.find("..") != std::string::npos ||
        p.find('\0') != std::string::npos)
      std::abort();
    for (size_t j = 0; j < i; ++j)
      if (list.paths[j] == p) std::abort();
  }
  const auto again = playerfiles::parseSaveList(playerfiles::saveListText(list.paths), [](const std::string&) { return true; });
  if (!again.intact || again.paths != list.paths) std::abort();
  return 0;
}
