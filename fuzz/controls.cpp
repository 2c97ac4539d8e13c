// controls.ini: any bytes give keys where no key serves two actions and no fixed key (Space, Esc,
// Enter, alone or held with Shift or Ctrl) is taken; written out they read back as the same keys without a problem, and
// are written again as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/controls.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> problems;
  const Controls c = readControls(std::string(reinterpret_cast<const char*>(data), size), problems);
  // Keys held with Shift or Ctrl are keys of their own; the fixed keys stay fixed with them too.
  bool taken[KEY_CODES] = {};
  for (const auto& keys : c.keys)
    for (int vk : keys) {
      const int base = vk & 0xFF;
      if (vk <= 0 || vk >= KEY_CODES || taken[vk] || base == 32 || base == 27 || base == 13) std::abort();
      taken[vk] = true;
    }
  const std::string text = controlsText(c);
  std::vector<std::string> again;
  const Controls back = readControls(text, again);
  if (!again.empty() || back.keys != c.keys || controlsText(back) != text) std::abort();
  return 0;
}
