// A picture being composed: every pixel is either transparent or an opaque colour.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace art {

// Only the colour; whether a pixel is drawn is kept apart in the canvas's alpha bytes.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kBlack{0, 0, 0};

class Canvas {
public:
  Canvas() = default;
  // Every pixel starts transparent, with a black colour behind it.
  Canvas(int w, int h) : w_(w), h_(h), c_(size_t(w) * h), a_(size_t(w) * h, 0) {}

  int w() const { return w_; }
  int h() const { return h_; }
  bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
  bool opaque(int x, int y) const { return inside(x, y) && a_[idx(x, y)] != 0; }
  // Outside the canvas gives black; inside, the stored colour is returned even for a transparent
  // pixel, so callers check opaque() first.
  Rgb get(int x, int y) const { return inside(x, y) ? c_[idx(x, y)] : Rgb{}; }
  // Sets an opaque pixel; positions outside the canvas are ignored.
  void put(int x, int y, Rgb c) {
    if (!inside(x, y)) return;
    c_[idx(x, y)] = c;
    a_[idx(x, y)] = 1;
  }
  // Only the alpha is dropped; the old colour stays stored behind it.
  void clear(int x, int y) {
    if (inside(x, y)) a_[idx(x, y)] = 0;
  }
  void fill(Rgb c) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) put(x, y, c);
  }
  // Copies the opaque pixels of src with its top-left corner at (dx, dy).
  void blit(const Canvas& src, int dx, int dy) {
    // Transparent source pixels leave the destination as it was, and those landing outside it are
    // dropped by put.
    for (int y = 0; y < src.h(); ++y)
      for (int x = 0; x < src.w(); ++x)
        if (src.opaque(x, y)) put(dx + x, dy + y, src.get(x, y));
  }
  // Parts of the region outside this canvas stay transparent in the result.
  Canvas crop(int x0, int y0, int w, int h) const {
    Canvas out(w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (opaque(x0 + x, y0 + y)) out.put(x, y, get(x0 + x, y0 + y));
    return out;
  }
  // Each pixel becomes a k by k block: with k = 3, output pixel (4, 5) reads source pixel (1, 1).
  Canvas scaled(int k) const {
    Canvas out(w_ * k, h_ * k);
    for (int y = 0; y < out.h(); ++y)
      for (int x = 0; x < out.w(); ++x)
        if (opaque(x / k, y / k)) out.put(x, y, get(x / k, y / k));
    return out;
  }
  Canvas flippedH() const {
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (opaque(x, y)) out.put(w_ - 1 - x, y, get(x, y));
    return out;
  }
  Canvas flippedV() const {
    Canvas out(w_, h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (opaque(x, y)) out.put(x, h_ - 1 - y, get(x, y));
    return out;
  }
  // Quarter turns clockwise.
  Canvas rotated(int turns) const {
    // Brings any count into 0..3, so -1 turns three times clockwise.
    turns = ((turns % 4) + 4) % 4;
    Canvas cur = *this;
    for (int t = 0; t < turns; ++t) {
      Canvas out(cur.h(), cur.w());
      for (int y = 0; y < cur.h(); ++y)
        for (int x = 0; x < cur.w(); ++x)
          if (cur.opaque(x, y)) out.put(cur.h() - 1 - y, x, cur.get(x, y));
      cur = out;
    }
    return cur;
  }
  // Compares silhouettes only; colours are ignored.
  bool sameAlpha(const Canvas& o) const { return w_ == o.w_ && h_ == o.h_ && a_ == o.a_; }
  bool allOpaque() const {
    for (auto a : a_)
      if (!a) return false;
    return true;
  }

private:
  // Row-major: the row times the width, plus the column.
  size_t idx(int x, int y) const { return size_t(y) * w_ + x; }
  int w_ = 0, h_ = 0;
  std::vector<Rgb> c_;
  std::vector<uint8_t> a_;
};

}  // namespace art
