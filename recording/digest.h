#pragma once
// A running SHA-256 of a recording's bytes: the name of a run that --verify prints.
#include <cstddef>
#include <string>

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  void update(const void* bytes, size_t n);
  // The digest of every byte given so far, in lower-case hex (empty where none is made).
  std::string hex() const;

 private:
  struct State;
  State* s_;
};
