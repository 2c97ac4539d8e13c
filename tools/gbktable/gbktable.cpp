// Writes rules/gbk_table.inc: the character of every two-byte GBK code, as the system's converter
// reads it, so that the rules can read and write their files' GBK text with the standard library
// alone. Run by hand when the table is to be made again:
//   build/tools/gbktable/gbktable > rules/gbk_table.inc
#include <cstdio>
#include <string>

#include "platform/encoding.h"

namespace {

// The code point of a UTF-8 character that fills s, or 0.
unsigned decode(const std::string& s) {
  const auto b = [&](size_t i) { return unsigned((unsigned char)s[i]); };
  if (s.size() == 2 && (b(0) & 0xE0) == 0xC0) return (b(0) & 0x1F) << 6 | (b(1) & 0x3F);
  if (s.size() == 3 && (b(0) & 0xF0) == 0xE0) return (b(0) & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  return 0;
}

}  // namespace

int main() {
  std::printf("// Made by tools/gbktable from the system's GBK converter; do not edit.\n");
  std::printf("// The character of the code (lead, trail) at (lead - 0x81) * 191 + (trail - 0x40); 0 for none.\n");
  int n = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead)
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      std::string code{char(lead), char(trail)};
      unsigned cp = trail == 0x7F ? 0 : decode(platform::gbkToUtf8(code));
      if (cp == 0xFFFD) cp = 0;
      std::printf("0x%04X,%s", cp, ++n % 12 == 0 ? "\n" : "");
    }
  std::printf("\n");
}
