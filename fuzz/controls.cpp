// controls.ini: any bytes give keys where no key serves two actions and no fixed key (Space, Esc,
// Enter) is taken; written out they read back as the same keys without a problem, and are written
// again as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/controls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> problems;
  const Controls c = readControls(std::string(reinterpret_cast<const char*>(data), size), problems);
  bool taken[256] = {};
  for (const auto& keys : c.keys)
    for (int vk : keys) {
      if (vk <= 0 || vk >= 256 || taken[vk] || vk == 32 || vk == 27 || vk == 13) std::abort();
      taken[vk] = true;
    }
  const std::string text = controlsText(c);
  std::vector<std::string> again;
  const Controls back = readControls(text, again);
  if (!again.empty() || back.keys != c.keys || controlsText(back) != text) std::abort();
  return 0;
}
