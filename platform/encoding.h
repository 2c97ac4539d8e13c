#pragma once
// Text encoding at the edges of the game: the game keeps Chinese text as GBK bytes,
// the terminal, fontconfig and the font renderer want UTF-8.
#include <string>

namespace platform {
// GBK bytes to UTF-8; bytes that are not valid GBK become U+FFFD.
std::string gbkToUtf8(const std::string& gbk);
// UTF-8 to GBK bytes; characters GBK cannot hold become '?'.
std::string utf8ToGbk(const std::string& utf8);
}  // namespace platform
