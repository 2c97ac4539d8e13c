#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// Converts with iconv, replacing what cannot be converted by `bad` and skipping one input byte.
std::string convert(const char* to, const char* from, const std::string& in, const std::string& bad) {
  iconv_t cd = iconv_open(to, from);
  if (cd == (iconv_t)-1) return in;
  std::string out;
  out.reserve(in.size() * 2);
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buf[256];
  while (srcLeft > 0) {
    char* dst = buf;
    size_t dstLeft = sizeof buf;
    size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buf, dst - buf);
    if (r == (size_t)-1) {
      if (errno == E2BIG) continue;
      // EILSEQ or EINVAL (a truncated sequence at the end): replace one byte and go on.
      out += bad;
      ++src;
      --srcLeft;
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return out;
}

bool isAscii(const std::string& s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

std::string gbkToUtf8(const std::string& gbk) {
  if (isAscii(gbk)) return gbk;
  return convert("UTF-8", "GBK", gbk, "\xEF\xBF\xBD");
}

std::string utf8ToGbk(const std::string& utf8) {
  if (isAscii(utf8)) return utf8;
  return convert("GBK", "UTF-8", utf8, "?");
}

}  // namespace platform
