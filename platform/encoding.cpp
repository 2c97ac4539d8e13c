#include "platform/encoding.h"

#include <iconv.h>

#include <cerrno>

namespace platform {
namespace {

// Converts with iconv, replacing what cannot be converted by `bad` and skipping one input byte.
// cd is a converter opened once (opening one costs far more than most conversions).
std::string convert(iconv_t cd, const std::string& in, const std::string& bad) {
  if (cd == (iconv_t)-1) return in;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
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
  thread_local const iconv_t cd = iconv_open("UTF-8", "GBK");  // kept for the thread's life
  return convert(cd, gbk, "\xEF\xBF\xBD");
}

std::string utf8ToGbk(const std::string& utf8) {
  if (isAscii(utf8)) return utf8;
  thread_local const iconv_t cd = iconv_open("GBK", "UTF-8");  // kept for the thread's life
  return convert(cd, utf8, "?");
}

}  // namespace platform
