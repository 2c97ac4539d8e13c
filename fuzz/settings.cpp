// setting.ini: any bytes give settings within their ranges and a font name the file can hold;
// written out they read back as the same settings, and are written again as the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "launcher/launcher.h"

namespace {

bool same(const LaunchSettings& a, const LaunchSettings& b) {
  return a.resolution == b.resolution && a.font == b.font && a.customFont == b.customFont && a.debug == b.debug &&
         a.language == b.language;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const LaunchSettings s = parseSettings(std::string(reinterpret_cast<const char*>(data), size));
  if (s.resolution < 0 || s.resolution >= RESOLUTION_MAX || s.font < 0 || s.font > 3 || s.language < 0 ||
      s.language > 1 || s.customFont.empty())
    std::abort();
  const std::string text = settingsText(s);
  const LaunchSettings back = parseSettings(text);
  if (!same(s, back) || settingsText(back) != text) std::abort();
  return 0;
}
