#pragma once
// The game's files keep their Chinese text as GBK (map names, scene lines, item names in saves);
// the program keeps every text as UTF-8. These convert between the two at the files' edge.
#include <string>
#include <string_view>

namespace gbk {

// GBK bytes to UTF-8; a byte that starts no GBK character becomes U+FFFD.
std::string toUtf8(std::string_view bytes);
// UTF-8 to GBK bytes; a character GBK cannot hold, or a byte that starts no UTF-8 character,
// becomes '?'.
std::string fromUtf8(std::string_view text);
// True when every byte belongs to a GBK character, so that toUtf8 and fromUtf8 give it back.
bool valid(std::string_view bytes);

}  // namespace gbk
