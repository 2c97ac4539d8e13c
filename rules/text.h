#pragma once
// A text in both languages: English and Simplified Chinese (UTF-8, as all text inside the game).
#include <string>

class dstring {
 public:
  std::string en;
  std::string cn;
  dstring() = default;
  dstring(std::string _en, std::string _cn) : en(std::move(_en)), cn(std::move(_cn)) {}
  // The text of a language: 0 English, 1 Chinese.
  const std::string& in(int language) const { return language == 1 ? cn : en; }
  bool empty() const { return en.empty() && cn.empty(); }
  bool operator==(const dstring&) const = default;
};
