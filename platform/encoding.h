#pragma once
// Text encoding at the edges of the game: the game keeps its text as UTF-8; the files the player
// keeps (setting.ini) and the launcher's layout count in GBK.
#include <string>

namespace platform {
// GBK bytes to UTF-8; bytes that are not valid GBK become U+FFFD.
std::string gbkToUtf8(const std::string& gbk);
// UTF-8 to GBK bytes; characters GBK cannot hold become '?'.
std::string utf8ToGbk(const std::string& utf8);
}  // namespace platform
