// Picture files: 24-bit uncompressed BMP and 8-bit RGB PNG, both written byte-for-byte reproducibly.
#pragma once
#include <string>
#include <vector>

#include "canvas.h"

namespace art {

// Pixel rows of an opaque picture, top row first.
struct RgbImage {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  Rgb at(int x, int y) const { return px[size_t(y) * w + x]; }
};

std::vector<unsigned char> encodeBmp(const RgbImage& img);
std::vector<unsigned char> encodePng(const RgbImage& img);  // throws std::runtime_error
// 8-bit RGBA PNG: transparent pixels keep alpha 0 (and colour 0). Throws std::runtime_error.
std::vector<unsigned char> encodePngAlpha(const Canvas& c);
// Writes the bytes to path through a temporary file in the same folder, so a failed run never
// leaves a half-written picture behind. Throws std::runtime_error.
void writeFileAtomic(const std::string& path, const std::vector<unsigned char>& bytes);

}  // namespace art
