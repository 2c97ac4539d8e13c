#pragma once
// The listing page: one line per rendered file with its length, peak, RMS and loudness.
#include <string>
#include <vector>

#include "synth.h"

namespace sfx {

std::string listingText(const std::vector<Rendered>& all);

}  // namespace sfx
