// The page never verifies a recording (the desktop game's --verify does, and names it by its
// SHA-256): the page's reader keeps no digest.
#include "recording/digest.h"

struct Sha256::State {};

Sha256::Sha256() : s_(nullptr) {}

Sha256::~Sha256() = default;

void Sha256::update(const void*, size_t) {}

std::string Sha256::hex() const { return ""; }
