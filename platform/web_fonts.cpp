// Font files in the browser page: no fontconfig there, the page brings its own three files (a Latin
// face in two weights for the faces the game names in Latin, and a Chinese face cut down to the
// characters the game writes, which covers everything else).
#include <cctype>

#include "platform/fonts.h"

namespace platform {

FontFile resolveFont(const std::string& faceUtf8, bool bold, bool wantChinese) {
  std::string face;
  for (char c : faceUtf8) face += char(std::tolower(static_cast<unsigned char>(c)));
  FontFile out;
  const bool latin = face == "arial" || face == "liberation sans" || face == "helvetica" || face == "sans-serif";
  if (latin && !wantChinese) {
    out.path = bold ? "/fonts/latin-bold.ttf" : "/fonts/latin.ttf";
    out.bold = bold;
    return out;
  }
  out.path = "/fonts/chinese.ttf";
  out.chinese = true;
  return out;
}

}  // namespace platform
