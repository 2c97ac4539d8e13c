// Floor and wall tiles: stone textures drawn from a five-step colour ramp given as a palette with
// the entries '0' (mortar, darkest) to '4' (highlight).
#include <algorithm>
#include <cmath>

#include "compose.h"
#include "draw.h"
#include "generators.h"

namespace art {
namespace {

// Value noise that repeats every 32 pixels, so that tiles meet without seams.
double tileNoise(int x, int y, double cell, uint32_t seed) {
  double a = smoothNoise(x, y, cell, seed), b = smoothNoise(x + 32, y, cell, seed);
  double c = smoothNoise(x, y + 32, cell, seed), d = smoothNoise(x + 32, y + 32, cell, seed);
  double u = x / 32.0, v = y / 32.0;
  return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
}

struct Ramp {
  Rgb c[5];
  explicit Ramp(const GenContext& g, const std::string& pal) {
    for (int i = 0; i < 5; ++i) c[i] = g.pal(pal, char('0' + i));
  }
  // t in [0, 4], dithered between neighbouring steps.
  Rgb at(double t, int x, int y) const {
    t = std::clamp(t, 0.0, 4.0);
    int i = std::min(int(t), 3);
    return ((t - i) * 16.0 > bayer4(x, y) + 0.5) ? c[i + 1] : c[i];
  }
};

// Flagstones in two courses of 16 pixels; the joints lie on the tile's top and left edges so that
// neighbouring tiles meet in single joints.
void floorTile(Canvas& c, const GenContext& g) {
  Ramp r(g, g.str(0, "floor"));
  uint32_t seed = uint32_t(g.num(1, 7));
  auto split = [](int y) { return (y / 16) % 2 == 0 ? 0 : 8; };
  auto joint = [&](int x, int y) {
    x = (x + 32) % 32;
    y = (y + 32) % 32;
    return y % 16 == 0 || (x - split(y)) % 16 == 0;
  };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      if (joint(x, y)) {
        c.put(x, y, r.c[0]);
        continue;
      }
      int stone = (y / 16) * 4 + ((x - split(y) + 32) % 32) / 16;
      double t = 1.55 + (noise(stone, 3, seed) - 0.5) * 0.5 + (smoothNoise(x, y, 5, seed + 1) - 0.5) * 0.7;
      if (joint(x, y - 1) || joint(x - 1, y)) t += 0.75;
      if (joint(x, y + 1) || joint(x + 1, y)) t -= 0.6;
      if (noise(x, y, seed + 9) > 0.96) t -= 0.8;
      c.put(x, y, r.at(t, x, y));
    }
}

void brickTile(Canvas& c, const Ramp& r, uint32_t seed, int courseH, int brickW) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int course = y / courseH, yy = y % courseH;
      int off = (course % 2) ? brickW / 2 : 0;
      int xx = (x + off) % brickW;
      int brick = course * 8 + ((x + off) / brickW);
      if (yy == courseH - 1 || xx == brickW - 1) {
        c.put(x, y, r.c[0]);
        continue;
      }
      double t = 2.0 + (noise(brick, 11, seed) - 0.5) * 0.9 + (smoothNoise(x, y, 3, seed) - 0.5) * 0.6;
      if (yy == 0) t += 1.2;
      else if (xx == 0) t += 0.7;
      if (yy == courseH - 2) t -= 0.9;
      else if (xx == brickW - 2) t -= 0.5;
      if (noise(x, y, seed + 5) > 0.95) t -= 0.9;
      c.put(x, y, r.at(t, x, y));
    }
}

// Big carved blocks with a bevel and a sunken centre.
void blockTile(Canvas& c, const Ramp& r, uint32_t seed) {
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int bx = x % 16, by = y % 16;
      int id = (y / 16) * 2 + x / 16;
      if (bx == 15 || by == 15) {
        c.put(x, y, r.c[0]);
        continue;
      }
      double t = 2.0 + (noise(id, 2, seed) - 0.5) * 0.6 + (smoothNoise(x, y, 4, seed) - 0.5) * 0.5;
      if (bx == 0 || by == 0) t = 3.6;
      else if (bx == 14 || by == 14) t = 0.9;
      else if (bx >= 4 && bx <= 10 && by >= 4 && by <= 10) {
        // a sunken square: shadowed on its top and left, lit on its bottom and right
        if (bx == 4 || by == 4) t = 1.1;
        else if (bx == 10 || by == 10) t = 3.0;
        else t -= 0.35;
      }
      c.put(x, y, r.at(t, x, y));
    }
}

// Dark crystal: angular facets, each flat-shaded by its slant, with bright edges and glints.
void crystalTile(Canvas& c, const Ramp& r, uint32_t seed, Rgb glint) {
  struct Site {
    double x, y, shade;
  };
  std::vector<Site> sites;
  for (int i = 0; i < 9; ++i)
    sites.push_back({noise(i, 1, seed) * 32, noise(i, 2, seed) * 32, noise(i, 3, seed)});
  auto nearest = [&](int x, int y, double* second) {
    double best = 1e9, next = 1e9;
    int id = 0;
    for (size_t i = 0; i < sites.size(); ++i)
      for (int oy = -32; oy <= 32; oy += 32)
        for (int ox = -32; ox <= 32; ox += 32) {
          double d = std::hypot(x + 0.5 - sites[i].x - ox, y + 0.5 - sites[i].y - oy);
          if (d < best) {
            next = best;
            best = d;
            id = int(i);
          } else if (d < next) {
            next = d;
          }
        }
    *second = next - best;
    return id;
  };
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double gap;
      int id = nearest(x, y, &gap);
      double t = 0.9 + sites[id].shade * 2.4;
      if (gap < 1.0) t = 0.1;
      else if (gap < 2.0) t += 0.8;  // a lit rim along each facet's edge
      c.put(x, y, r.at(t, x, y));
      if (gap >= 2.0 && noise(x, y, seed + 17) > 0.985) c.put(x, y, glint);
    }
}

void wallTile(Canvas& c, const GenContext& g) {
  std::string kind = g.str(0, "brick");
  std::string pal = g.str(1, "wall_stone");
  Ramp r(g, pal);
  uint32_t seed = uint32_t(g.num(2, 3));
  if (kind == "brick") {
    brickTile(c, r, seed, 8, 16);
  } else if (kind == "mossbrick") {
    brickTile(c, r, seed, 8, 16);
    Rgb m1 = g.pal(pal, 'm'), m2 = g.pal(pal, 'n');
    // moss gathers in the joints and creeps a little onto the bricks below them
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        int yy = y % 8, off = (y / 8) % 2 ? 8 : 0, xx = (x + off) % 16;
        double n = tileNoise(x, y, 5, seed + 40);
        double near = (yy == 7 || xx == 15) ? 0.25 : (yy == 0 ? 0.15 : (yy == 1 ? 0.05 : -0.2));
        if (n + near > 0.64) c.put(x, y, (n + near > 0.76 && bayer4(x, y) < 7) ? m2 : m1);
      }
  } else if (kind == "block") {
    blockTile(c, r, seed);
  } else if (kind == "crystal") {
    crystalTile(c, r, seed, g.pal(pal, 'g'));
  } else {
    throw SourceError(g.where.str() + ": unknown wall kind " + kind);
  }
}

// key PALETTE: a key lying diagonally, bow at the upper left; palette entries 1-4 dark to light.
void keyIcon(Canvas& c, const GenContext& g) {
  std::string pal = g.str(0, "key_yellow");
  Rgb d = g.pal(pal, '1'), m = g.pal(pal, '2'), l = g.pal(pal, '3'), h = g.pal(pal, '4');
  auto thick = [&](int x0, int y0, int x1, int y1, Rgb col, Rgb top) {
    line(c, x0, y0 + 1, x1, y1 + 1, col);
    line(c, x0 + 1, y0, x1 + 1, y1, col);
    line(c, x0, y0, x1, y1, top);
  };
  // shaft and teeth
  thick(13, 13, 24, 24, m, l);
  thick(19, 19, 16, 22, d, m);
  thick(22, 22, 19, 25, d, m);
  line(c, 24, 25, 25, 24, d);
  // bow: a ring with a hole
  ring(c, 10, 10, 2.2, 6.2, m);
  ring(c, 10, 10, 4.2, 6.2, d);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double dx = x + 0.5 - 10, dy = y + 0.5 - 10, r = std::hypot(dx, dy);
      if (r >= 2.2 && r <= 5.6 && dx + dy < -2.5) c.put(x, y, l);
      if (r >= 3.2 && r <= 4.4 && dx + dy < -5.5) c.put(x, y, h);
    }
  disc(c, 10, 10, 2.2, d);
  clearRect(c, 9, 9, 2, 2);
}

// seal PALETTE DISSOLVE: a glowing magic barrier filling the cell, with a rune circle; DISSOLVE
// (0-16) thins it out for the opening frames.
void seal(Canvas& c, const GenContext& g) {
  std::string pal = g.str(0, "seal");
  int dis = g.num(1, 0);
  std::vector<Rgb> ramp{g.pal(pal, '1'), g.pal(pal, '2'), g.pal(pal, '3')};
  Rgb rune = g.pal(pal, '4'), edge = g.pal(pal, 'a');
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double n = smoothNoise(x, y, 6, 71) * 0.6 + smoothNoise(x, y, 2.5, 72) * 0.4;
      double r = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
      Rgb col = rampDither(ramp, n * 0.9 + (r < 11 ? 0.15 : 0.0), x, y);
      if (std::abs(r - 11) < 0.8 || std::abs(r - 7) < 0.6) col = rune;
      if (x == 0 || y == 0 || x == 31 || y == 31) col = edge;
      c.put(x, y, col);
    }
  // a four-pointed star in the circle
  for (int k = -6; k <= 6; ++k) {
    c.put(16 + k, 16, rune);
    c.put(15, 16 + k, rune);
  }
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (bayer4(x, y) < dis) c.clear(x, y);
}

}  // namespace

void registerTileGenerators() {
  generators()["key"] = keyIcon;
  generators()["seal"] = seal;
  generators()["floor"] = floorTile;
  generators()["wall"] = wallTile;
}

}  // namespace art
