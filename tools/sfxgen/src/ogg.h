#pragma once
// Ogg Vorbis files: the format the game ships its sound in (a tenth of the WAV's size).
#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

// Mono 16-bit samples as Ogg Vorbis at the given quality (-0.1 .. 1.0). The stream's serial number
// comes from `name`, so the same samples always give the same bytes.
std::string encodeOgg(const std::vector<int16_t>& samples, int rate, float quality, const std::string& name);
// Reads a mono Ogg Vorbis file into 16-bit samples; false when it is not one.
bool decodeOgg(const std::string& bytes, std::vector<int16_t>& samples, int& rate);

}  // namespace sfx
