#include "rules/gbk.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace gbk {
namespace {

// Two-byte codes: lead 0x81-0xFE, trail 0x40-0xFE (0x7F never a trail).
const uint16_t kTable[] = {
#include "rules/gbk_table.inc"
};
constexpr int kTrails = 0xFE - 0x40 + 1;
static_assert(sizeof kTable / sizeof kTable[0] == (0xFE - 0x81 + 1) * kTrails);
// The one single-byte code above ASCII.
constexpr unsigned char kEuroByte = 0x80;
constexpr char32_t kEuro = 0x20AC;

// The character of the two-byte code (lead, trail), or 0.
char32_t pair(unsigned char lead, unsigned char trail) {
  if (lead < 0x81 || lead > 0xFE || trail < 0x40 || trail > 0xFE) return 0;
  return kTable[(lead - 0x81) * kTrails + (trail - 0x40)];
}

// The character starting at s[i] and its length in bytes; length 0 when no GBK character starts there.
std::pair<char32_t, size_t> next(std::string_view s, size_t i) {
  const unsigned char b = s[i];
  if (b < 0x80) return {b, 1};
  if (b == kEuroByte) return {kEuro, 1};
  if (i + 1 < s.size())
    if (char32_t c = pair(b, s[i + 1])) return {c, 2};
  return {0, 0};
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// Every character GBK holds (all in the Basic Multilingual Plane) and its code, by character.
const std::vector<std::pair<char16_t, uint16_t>>& byCharacter() {
  static const auto* list = [] {
    auto* l = new std::vector<std::pair<char16_t, uint16_t>>;
    for (size_t k = 0; k < sizeof kTable / sizeof kTable[0]; ++k)
      if (kTable[k]) l->emplace_back(char16_t(kTable[k]), uint16_t((0x81 + k / kTrails) << 8 | (0x40 + k % kTrails)));
    l->emplace_back(char16_t(kEuro), uint16_t(kEuroByte));
    std::sort(l->begin(), l->end());
    return l;
  }();
  return *list;
}

}  // namespace

std::string toUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  for (size_t i = 0; i < bytes.size();) {
    auto [c, len] = next(bytes, i);
    if (len == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    appendUtf8(out, c);
    i += len;
  }
  return out;
}

std::string fromUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const unsigned char b = text[i];
    if (b < 0x80) {
      out += char(b);
      ++i;
      continue;
    }
    // The length a lead byte announces, and its payload bits.
    size_t len = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    char32_t c = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
    for (size_t k = 1; k < len; ++k) {
      const unsigned char t = i + k < text.size() ? text[i + k] : 0;
      if ((t & 0xC0) != 0x80) {
        len = 0;
        break;
      }
      c = c << 6 | (t & 0x3F);
    }
    if (len == 0) {
      out += '?';
      ++i;
      continue;
    }
    i += len;
    const auto& list = byCharacter();
    auto it = c > 0xFFFF ? list.end()
                         : std::lower_bound(list.begin(), list.end(), std::make_pair(char16_t(c), uint16_t(0)));
    if (it == list.end() || it->first != c) {
      out += '?';
    } else if (it->second < 0x100) {
      out += char(it->second);
    } else {
      out += char(it->second >> 8);
      out += char(it->second & 0xFF);
    }
  }
  return out;
}

bool valid(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size();) {
    const size_t len = next(bytes, i).second;
    if (len == 0) return false;
    i += len;
  }
  return true;
}

}  // namespace gbk
