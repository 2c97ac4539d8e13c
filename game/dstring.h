#pragma once
#include <string>

// A text in both languages: English and Simplified Chinese (GBK bytes).
class dstring {
 public:
  std::string en;
  std::string cn;
  dstring() = default;
  dstring(std::string _en, std::string _cn) : en(std::move(_en)), cn(std::move(_cn)) {}
};
