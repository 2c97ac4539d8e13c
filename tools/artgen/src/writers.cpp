/*
 * Turns finished pictures into BMP or PNG bytes in memory and writes them to disk. encodeBmp
 * builds the file itself with little-endian header fields. The two PNG encoders lay pixels out as
 * top-down rows of 3 or 4 bytes and share encodeRows, which drives libpng through runPng while
 * pngWrite collects the output into a vector. A libpng error reaches pngError, which stores the
 * message and longjmps back to runPng's setjmp; encodeRows then frees the libpng structures and
 * throws.
 */
#include "writers.h"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/files.h"

namespace art {
namespace {

// Low byte first, the little-endian order of the BMP header fields.
void put16(std::vector<unsigned char>& v, unsigned x) {
  v.push_back(x & 0xFF);
  v.push_back((x >> 8) & 0xFF);
}
void put32(std::vector<unsigned char>& v, unsigned x) {
  put16(v, x & 0xFFFF);
  put16(v, x >> 16);
}

// The io pointer is the output vector that runPng passes to png_set_write_fn.
void pngWrite(png_structp png, png_bytep data, png_size_t len) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + len);
}
// Nothing is buffered, so there is nothing to flush.
void pngFlush(png_structp) {}
void pngError(png_structp png, png_const_charp msg) {
  // libpng wants this not to return; jump back to the setjmp in encodePng.
  auto* text = static_cast<std::string*>(png_get_error_ptr(png));
  if (text) *text = msg;
  png_longjmp(png, 1);
}
// Warnings are dropped; only errors stop the encoding.
void pngWarning(png_structp, png_const_charp) {}

}  // namespace

std::vector<unsigned char> encodeBmp(const RgbImage& img) {
  // Each row is padded to a multiple of 4 bytes: width 5 needs 15 bytes, padded to 16, while width
  // 4 needs exactly 12.
  const unsigned rowBytes = (unsigned(img.w) * 3 + 3) & ~3u;
  const unsigned dataSize = rowBytes * unsigned(img.h);
  std::vector<unsigned char> v;
  // 54 is the 14-byte file header plus the 40-byte info header.
  v.reserve(54 + dataSize);
  v.push_back('B');
  v.push_back('M');
  put32(v, 54 + dataSize);  // file size
  put32(v, 0);              // reserved
  put32(v, 54);             // pixel data offset
  put32(v, 40);             // BITMAPINFOHEADER
  put32(v, unsigned(img.w));
  put32(v, unsigned(img.h));  // positive: rows stored bottom-up
  put16(v, 1);                // planes
  put16(v, 24);               // bits per pixel
  put32(v, 0);                // BI_RGB, no compression
  put32(v, dataSize);
  put32(v, 2835);  // 72 dpi
  put32(v, 2835);
  put32(v, 0);  // colours used
  put32(v, 0);  // important colours
  // The bottom row is written first, with each pixel's bytes in blue, green, red order.
  for (int y = img.h - 1; y >= 0; --y) {
    for (int x = 0; x < img.w; ++x) {
      Rgb c = img.at(x, y);
      v.push_back(c.b);
      v.push_back(c.g);
      v.push_back(c.r);
    }
    for (unsigned p = unsigned(img.w) * 3; p < rowBytes; ++p) v.push_back(0);
  }
  return v;
}

namespace {

// Runs libpng over prepared rows. Kept free of C++ objects because libpng reports errors by
// longjmp back into this frame.
bool runPng(png_structp png, png_infop info, png_bytepp rows, int w, int h, int colourType, std::vector<unsigned char>* out) {
  // setjmp returns nonzero only when pngError jumps back, and the failure is then reported as
  // false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, out, pngWrite, pngFlush);
  // Fixed settings: no time or text chunks, fixed compression, so the bytes depend on the pixels only.
  png_set_compression_level(png, 9);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, colourType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  return true;
}

}  // namespace

namespace {

// Encodes rows of `channels` bytes a pixel (3 RGB, 4 RGBA).
std::vector<unsigned char> encodeRows(std::vector<unsigned char>& pixels, int w, int h, int channels) {
  std::vector<unsigned char> out;
  std::string err;
  std::vector<png_bytep> rows(h);
  // The row pointers point into pixels, which must stay alive until runPng returns.
  for (int y = 0; y < h; ++y) rows[y] = &pixels[size_t(y) * w * channels];
  // &err becomes the error pointer that pngError writes the message into.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, pngError, pngWarning);
  if (!png) throw std::runtime_error("libpng: out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("libpng: out of memory");
  }
  bool ok = runPng(png, info, rows.data(), w, h, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB, &out);
  // The structures are destroyed on both paths, before a failure is thrown.
  png_destroy_write_struct(&png, &info);
  if (!ok) throw std::runtime_error("libpng: " + err);
  return out;
}

}  // namespace

std::vector<unsigned char> encodePng(const RgbImage& img) {
  std::vector<unsigned char> pixels(size_t(img.w) * img.h * 3);
  for (int y = 0; y < img.h; ++y)
    for (int x = 0; x < img.w; ++x) {
      Rgb c = img.at(x, y);
      unsigned char* p = &pixels[(size_t(y) * img.w + x) * 3];
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
    }
  return encodeRows(pixels, img.w, img.h, 3);
}

std::vector<unsigned char> encodePngAlpha(const Canvas& c) {
  // Zero-filled, so every transparent pixel keeps colour and alpha 0.
  std::vector<unsigned char> pixels(size_t(c.w()) * c.h() * 4, 0);
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x) {
      if (!c.opaque(x, y)) continue;
      Rgb col = c.get(x, y);
      unsigned char* p = &pixels[(size_t(y) * c.w() + x) * 4];
      p[0] = col.r;
      p[1] = col.g;
      p[2] = col.b;
      p[3] = 255;
    }
  return encodeRows(pixels, c.w(), c.h(), 4);
}

void writeFileAtomic(const std::string& path, const std::vector<unsigned char>& bytes) {
  namespace fs = std::filesystem;
  fs::path p(path);
  std::error_code ec;
  // An existing folder is not an error; failures arrive in ec instead of as an exception.
  if (p.has_parent_path()) fs::create_directories(p.parent_path(), ec);
  if (ec) throw std::runtime_error("cannot create folder " + p.parent_path().string() + ": " + ec.message());
  if (!platform::writeFileAtomic(path, std::string(bytes.begin(), bytes.end())))
    throw std::runtime_error("cannot write " + path);
}

}  // namespace art
