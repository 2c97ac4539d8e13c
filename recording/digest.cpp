/*
 * Wraps the SHA-256 context from the nettle library in a heap-held State, so the header needs no
 * nettle include. hex() finishes a copy of the context, so bytes can still be added after it.
 */
#include "recording/digest.h"

#include <nettle/sha2.h>

#include <cstdint>

struct Sha256::State {
  sha256_ctx ctx;
};

Sha256::Sha256() : s_(new State) { sha256_init(&s_->ctx); }

Sha256::~Sha256() { delete s_; }

void Sha256::update(const void* bytes, size_t n) { sha256_update(&s_->ctx, n, static_cast<const uint8_t*>(bytes)); }

std::string Sha256::hex() const {
  sha256_ctx copy = s_->ctx;
  uint8_t d[SHA256_DIGEST_SIZE];
  sha256_digest(&copy, sizeof d, d);
  static const char* const HEX = "0123456789abcdef";
  std::string out;
  for (uint8_t b : d) out += HEX[b >> 4], out += HEX[b & 15];
  return out;
}
