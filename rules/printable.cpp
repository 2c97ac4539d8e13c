/*
 * Makes bytes fit for one terminal line: printable copies ASCII and each complete, well-formed
 * UTF-8 sequence unchanged, and writes control bytes and every other byte as \xNN; shownPath makes
 * a path absolute and normalised, keeping it as given if that fails, then passes it through
 * printable.
 */
#include "rules/printable.h"

#include <filesystem>

std::string printable(const std::string& text) {
  std::string out;
  const auto* b = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  auto escape = [&](unsigned char c) {
    static const char hex[] = "0123456789abcdef";
    out += "\\x";
    out += hex[c >> 4];
    out += hex[c & 15];
  };
  for (size_t i = 0; i < n;) {
    const unsigned char c = b[i];
    if (c < 0x20 || c == 0x7f) {
      escape(c);
      ++i;
      continue;
    }
    if (c < 0x80) {
      out += char(c);
      ++i;
      continue;
    }
    // A whole UTF-8 sequence is kept; a broken one is escaped byte by byte.
    const size_t len = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
    // A sequence cut off by the end stays broken: "\xe4\xb8" as the last bytes gives len 3 but
    // only 2 left, so both are escaped.
    bool whole = len && i + len <= n;
    for (size_t k = 1; whole && k < len; ++k) whole = (b[i + k] & 0xc0) == 0x80;
    // Refuses overlong three-byte forms (E0 then below A0) and surrogates (ED then A0 or above).
    if (whole && len == 3) whole = !(c == 0xe0 && b[i + 1] < 0xa0) && !(c == 0xed && b[i + 1] >= 0xa0);
    // Refuses overlong four-byte forms (F0 then below 90) and code points above U+10FFFF (F4 then
    // 90 or above).
    if (whole && len == 4) whole = !(c == 0xf0 && b[i + 1] < 0x90) && !(c == 0xf4 && b[i + 1] >= 0x90);
    if (!whole) {
      escape(c);
      ++i;
      continue;
    }
    out.append(text, i, len);
    i += len;
  }
  return out;
}

std::string shownPath(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path full = std::filesystem::absolute(path, ec);
  return printable((ec ? std::filesystem::path(path) : full.lexically_normal()).string());
}
