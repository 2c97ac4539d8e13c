#pragma once
// 16-bit mono PCM WAV files: the format every sound of the game is shipped in.
#include <cstdint>
#include <string>
#include <vector>

namespace sfx {

std::string encodeWav(const std::vector<int16_t>& samples, int rate);
// Reads a file written by encodeWav (or any 16-bit mono PCM WAV); false when it is not one.
bool decodeWav(const std::string& bytes, std::vector<int16_t>& samples, int& rate);

}  // namespace sfx
