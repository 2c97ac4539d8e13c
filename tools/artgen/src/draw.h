// Small drawing kit for the procedural pictures: shapes, ramps with ordered dithering, hashed noise.
// Everything is integer or plain double arithmetic without randomness, so the output never changes.
#pragma once
#include <cstdint>
#include <vector>

#include "canvas.h"

namespace art {

// 4x4 ordered-dither threshold, 0..15.
int bayer4(int x, int y);
// Deterministic hash noise in [0, 1) for a cell and a seed.
double noise(int x, int y, uint32_t seed);
// Smooth value noise in [0, 1) with the given cell size.
double smoothNoise(double x, double y, double cell, uint32_t seed);

Rgb mix(Rgb a, Rgb b, double t);
Rgb darker(Rgb c, double f);
int luma(Rgb c);  // 0..255

// Picks a colour from a ramp for t in [0, 1], dithering between neighbours.
Rgb rampDither(const std::vector<Rgb>& ramp, double t, int x, int y);

void rect(Canvas& c, int x, int y, int w, int h, Rgb col);
void frameRect(Canvas& c, int x, int y, int w, int h, Rgb col);
void hline(Canvas& c, int x0, int x1, int y, Rgb col);
void vline(Canvas& c, int x, int y0, int y1, Rgb col);
void line(Canvas& c, int x0, int y0, int x1, int y1, Rgb col);
void disc(Canvas& c, double cx, double cy, double r, Rgb col);
void ring(Canvas& c, double cx, double cy, double r0, double r1, Rgb col);
void ellipse(Canvas& c, double cx, double cy, double rx, double ry, Rgb col);
// Fills a polygon given as x,y pairs (even-odd rule, pixel centres).
void polygon(Canvas& c, const std::vector<double>& pts, Rgb col);
// Clears (makes transparent) a rectangle.
void clearRect(Canvas& c, int x, int y, int w, int h);

}  // namespace art
