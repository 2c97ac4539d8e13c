// The rules read and write their files' GBK with a table of their own: it must read and write
// every code exactly as the platform's converter does, or saves and screens would change.
#include <gtest/gtest.h>

#include <random>

#include "platform/encoding.h"
#include "rules/gbk.h"

TEST(GbkTable, EveryCodeConvertsAsTheSystemConverterDoes) {
  int characters = 0;
  for (int lead = 0x80; lead <= 0xFF; ++lead)
    for (int trail = 0x00; trail <= 0xFF; ++trail) {
      const std::string code{char(lead), char(trail)};
      const std::string utf8 = platform::gbkToUtf8(code);
      ASSERT_EQ(gbk::toUtf8(code), utf8) << std::hex << lead << " " << trail;
      if (utf8.find("\xEF\xBF\xBD") != std::string::npos) continue;
      ++characters;
      ASSERT_TRUE(gbk::valid(code));
      ASSERT_EQ(gbk::fromUtf8(utf8), code) << std::hex << lead << " " << trail;
    }
  EXPECT_GT(characters, 21000);
}

TEST(GbkTable, DamagedTextConvertsAsTheSystemConverterDoes) {
  std::mt19937 rng(19);
  for (int i = 0; i < 20000; ++i) {
    std::string bytes(rng() % 12, '\0');
    for (char& c : bytes) c = char(rng() % 4 == 0 ? rng() % 0x80 : 0x80 + rng() % 0x80);
    ASSERT_EQ(gbk::toUtf8(bytes), platform::gbkToUtf8(bytes));
    const std::string text = platform::gbkToUtf8(bytes);
    if (text.find("\xEF\xBF\xBD") == std::string::npos) ASSERT_EQ(gbk::fromUtf8(text), bytes);
    else EXPECT_FALSE(gbk::valid(bytes));
  }
  // Characters GBK has no code for become one '?' each.
  EXPECT_EQ(gbk::fromUtf8("a\xF0\x9F\x99\x82" "b\xC3"), "a?b?");
}
