/*
 * Implements draw.h: noise hashes a cell and seed, smoothNoise blends four such hashes, and
 * rampDither thresholds a ramp position against bayer4, so each colour depends only on its inputs.
 * Shapes write through Canvas::put, and round shapes and polygon test pixel centres at x + 0.5, y
 * + 0.5.
 */
#include "draw.h"

#include <algorithm>
#include <cmath>

namespace art {

// The double modulo maps negative coordinates into 0..3: x = -1 gives 3.
int bayer4(int x, int y) {
  static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return m[((y % 4) + 4) % 4][((x % 4) + 4) % 4];
}

// Keeps the low 24 bits and divides by 2^24, so the result is always below 1.
double noise(int x, int y, uint32_t seed) {
  uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return (h & 0xFFFFFF) / double(0x1000000);
}

// Smoothstep-weighted blend of the hashes at the four lattice corners; x = 15, cell = 10 gives ix
// = 1, tx = 0.5. floor keeps negative coordinates in the right cell.
double smoothNoise(double x, double y, double cell, uint32_t seed) {
  double fx = x / cell, fy = y / cell;
  int ix = int(std::floor(fx)), iy = int(std::floor(fy));
  double tx = fx - ix, ty = fy - iy;
  tx = tx * tx * (3 - 2 * tx);
  ty = ty * ty * (3 - 2 * ty);
  double a = noise(ix, iy, seed), b = noise(ix + 1, iy, seed);
  double c = noise(ix, iy + 1, seed), d = noise(ix + 1, iy + 1, seed);
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

Rgb mix(Rgb a, Rgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  // q - p is computed as int, so falling values work; mixing 0 and 255 at 0.5 rounds to 128.
  auto m = [t](uint8_t p, uint8_t q) { return uint8_t(std::lround(p + (q - p) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b)};
}

Rgb darker(Rgb c, double f) { return mix(c, Rgb{0, 0, 0}, f); }

int luma(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

Rgb rampDither(const std::vector<Rgb>& ramp, double t, int x, int y) {
  if (ramp.empty()) return {};
  if (ramp.size() == 1) return ramp[0];
  t = std::clamp(t, 0.0, 1.0) * double(ramp.size() - 1);
  // Capping i at size - 2 lets t = 1 give f = 1. Three entries, t = 0.6: t = 1.2, i = 1, f = 0.2;
  // 3.2 beats thresholds 0-2, so 3 of every 16 pixels take ramp[2].
  int i = std::min(int(t), int(ramp.size()) - 2);
  double f = t - i;
  return (f * 16.0 > bayer4(x, y) + 0.5) ? ramp[i + 1] : ramp[i];
}

// Fills the half-open area [x, x + w) by [y, y + h); zero width or height draws nothing.
void rect(Canvas& c, int x, int y, int w, int h, Rgb col) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) c.put(i, j, col);
}

void frameRect(Canvas& c, int x, int y, int w, int h, Rgb col) {
  hline(c, x, x + w - 1, y, col);
  hline(c, x, x + w - 1, y + h - 1, col);
  vline(c, x, y, y + h - 1, col);
  vline(c, x + w - 1, y, y + h - 1, col);
}

void hline(Canvas& c, int x0, int x1, int y, Rgb col) {
  if (x0 > x1) std::swap(x0, x1);
  for (int x = x0; x <= x1; ++x) c.put(x, y, col);
}

void vline(Canvas& c, int x, int y0, int y1, Rgb col) {
  if (y0 > y1) std::swap(y0, y1);
  for (int y = y0; y <= y1; ++y) c.put(x, y, col);
}

// Bresenham with dy kept negative, both endpoints included; (0,0) to (3,1) puts (0,0), (1,0),
// (2,1), (3,1).
void line(Canvas& c, int x0, int y0, int x1, int y1, Rgb col) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    c.put(x0, y0, col);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) { err += dy; x0 += sx; }
    if (e2 <= dx) { err += dx; y0 += sy; }
  }
}

void disc(Canvas& c, double cx, double cy, double r, Rgb col) { ellipse(c, cx, cy, r, r, col); }

void ring(Canvas& c, double cx, double cy, double r0, double r1, Rgb col) {
  for (int y = int(cy - r1 - 1); y <= int(cy + r1 + 1); ++y)
    for (int x = int(cx - r1 - 1); x <= int(cx + r1 + 1); ++x) {
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      if (d >= r0 && d <= r1) c.put(x, y, col);
    }
}

void ellipse(Canvas& c, double cx, double cy, double rx, double ry, Rgb col) {
  for (int y = int(cy - ry - 1); y <= int(cy + ry + 1); ++y)
    for (int x = int(cx - rx - 1); x <= int(cx + rx + 1); ++x) {
      double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
      if (u * u + v * v <= 1.0) c.put(x, y, col);
    }
}

void polygon(Canvas& c, const std::vector<double>& pts, Rgb col) {
  size_t n = pts.size() / 2;
  if (n < 3) return;
  double ymin = pts[1], ymax = pts[1];
  for (size_t i = 0; i < n; ++i) {
    ymin = std::min(ymin, pts[2 * i + 1]);
    ymax = std::max(ymax, pts[2 * i + 1]);
  }
  for (int y = int(std::floor(ymin)); y <= int(std::ceil(ymax)); ++y) {
    double py = y + 0.5;
    std::vector<double> xs;
    for (size_t i = 0; i < n; ++i) {
      double x0 = pts[2 * i], y0 = pts[2 * i + 1];
      double x1 = pts[(2 * i + 2) % (2 * n)], y1 = pts[(2 * i + 3) % (2 * n)];
      // The half-open test counts a shared vertex once and skips horizontal edges; the modulo
      // wraps the last edge back to the first vertex.
      if ((y0 <= py && y1 > py) || (y1 <= py && y0 > py)) xs.push_back(x0 + (py - y0) / (y1 - y0) * (x1 - x0));
    }
    std::sort(xs.begin(), xs.end());
    for (size_t k = 0; k + 1 < xs.size(); k += 2)
      for (int x = int(std::ceil(xs[k] - 0.5)); x <= int(std::floor(xs[k + 1] - 0.5)); ++x) c.put(x, y, col);
  }
}

void clearRect(Canvas& c, int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) c.clear(i, j);
}

}  // namespace art
