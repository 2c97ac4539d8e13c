// Item icons, drawn at 32 x 32 (the sources double them to 64 x 64): scythes, trinkets, the pickaxe,
// the soul coin, metal ingots and the empty slot. Palette entries: 1-4 metal from dark to light,
// a A wood dark/light, g G gold dark/light, e E gem dark/light, w white glint.
#include <algorithm>
#include <cmath>

#include "compose.h"
#include "draw.h"
#include "generators.h"

namespace art {
namespace {

// The context is held by reference, so a P must not outlive its GenContext; p('g') returns that
// palette's entry.
struct P {
  const GenContext& g;
  std::string pal;
  Rgb operator()(char c) const { return g.pal(pal, c); }
};

void thickLine(Canvas& c, double x0, double y0, double x1, double y1, double w, Rgb col) {
  double len = std::hypot(x1 - x0, y1 - y0);
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x) {
      double px = x + 0.5, py = y + 0.5;
      // Projects each pixel centre onto the segment; clamping t to [0, 1] gives rounded ends.
      // Every call scans the whole canvas.
      double t = ((px - x0) * (x1 - x0) + (py - y0) * (y1 - y0)) / (len * len);
      t = std::clamp(t, 0.0, 1.0);
      double d = std::hypot(px - (x0 + t * (x1 - x0)), py - (y0 + t * (y1 - y0)));
      if (d <= w / 2) c.put(x, y, col);
    }
}

void handle(Canvas& c, const P& p, double x0, double y0, double x1, double y1) {
  thickLine(c, x0, y0, x1, y1, 2.6, p('a'));
  thickLine(c, x0 - 0.5, y0 - 0.5, x1 - 0.5, y1 - 0.5, 0.9, p('A'));
  // leather wraps
  for (double t = 0.55; t < 0.8; t += 0.08) {
    double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
    disc(c, x, y, 1.5, p('g'));
  }
}

// A crescent blade: inside circle A, outside circle B, left of xmax.
void blade(Canvas& c, const P& p, double ax, double ay, double ar, double bx, double by, double br, double xmax) {
  for (int y = 0; y < c.h(); ++y)
    for (int x = 0; x < c.w(); ++x) {
      double px = x + 0.5, py = y + 0.5;
      double da = std::hypot(px - ax, py - ay), db = std::hypot(px - bx, py - by);
      if (da <= ar && db > br && px <= xmax && py < ay + 1) {
        // The tests run in order, so a pixel near both edges takes '4'. In the plain blade the
        // column at x = 14 has centres 5.5 to 8.5 inside, shaded 1, 3, 4, 4 from top to bottom.
        char ch = (db - br < 1.2) ? '4' : (ar - da < 1.0) ? '1' : (db - br < 2.4) ? '3' : '2';
        c.put(x, y, p(ch));
      }
    }
}

void scythe(Canvas& c, const GenContext& g) {
  P p{g, g.str(0, "steel")};
  // Any kind other than great, unknown names included, draws the plain blade.
  std::string kind = g.str(1, "plain");
  if (kind == "great") {
    blade(c, p, 15, 17, 13.5, 15, 22, 14.5, 23.5);
  } else {
    blade(c, p, 14, 17, 12, 14, 21, 12.5, 22.5);
  }
  if (kind == "double") {
    // a second, smaller blade on the other side of the shaft
    // a second, smaller blade at the foot of the shaft, turned the other way
    Canvas b(32, 32);
    blade(b, p, 15, 17, 9, 15, 20, 9.5, 22);
    Canvas f = b.rotated(2);
    // Only opaque pixels are copied, shifted 3 left and 4 down, so the second blade's empty
    // surroundings leave the first blade intact.
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x)
        if (f.opaque(x, y)) c.put(x - 3, y + 4, f.get(x, y));
  }
  // Handle and boss are drawn after the blades so they cover the blades' roots.
  handle(c, p, 6.5, 28.5, 22.5, 6.5);
  disc(c, 22, 7, 2.2, p('g'));
  c.put(21, 6, p('G'));
  if (kind == "great") {
    disc(c, 22, 7, 2.6, p('e'));
    c.put(21, 6, p('E'));
    c.put(22, 6, p('w'));
  }
}

// Trinkets: ring, amulet, bracer, clasp, star.
void trinket(Canvas& c, const GenContext& g) {
  P p{g, g.str(0, "silver")};
  std::string kind = g.str(1, "ring");
  // A gem lit from the upper left: a dark disc, a lighter disc shifted that way, and one white
  // glint.
  auto gem = [&](double x, double y, double r) {
    disc(c, x, y, r, p('e'));
    disc(c, x - r * 0.3, y - r * 0.3, r * 0.55, p('E'));
    c.put(int(x - r * 0.4), int(y - r * 0.5), p('w'));
  };
  if (kind == "ring") {
    ring(c, 16, 19, 6.5, 9.5, p('2'));
    // Overdraws the outer 1.2 pixels of the band in the darkest entry; the loop below then lights
    // the band's upper-left quarter.
    ring(c, 16, 19, 8.3, 9.5, p('1'));
    for (int y = 0; y < 32; ++y)
      for (int x = 0; x < 32; ++x) {
        double d = std::hypot(x + 0.5 - 16, y + 0.5 - 19);
        if (d >= 6.5 && d <= 8.0 && x < 15 && y < 19) c.put(x, y, p('3'));
      }
    disc(c, 16, 9.5, 4.5, p('1'));
    gem(16, 9.5, 3.6);
  } else if (kind == "amulet") {
    for (int k = 0; k < 12; ++k) {  // chain of small links
      // Twelve segments on an arc from 0.08 pi to 0.92 pi; the sine is subtracted because rows
      // grow downward, so the chain arches above the pendant.
      double a0 = M_PI * (0.08 + 0.84 * k / 12.0), a1 = M_PI * (0.08 + 0.84 * (k + 1) / 12.0);
      line(c, int(16 + 11 * std::cos(a0)), int(14 - 10 * std::sin(a0)), int(16 + 11 * std::cos(a1)),
           int(14 - 10 * std::sin(a1)), (k % 2) ? p('3') : p('2'));
    }
    disc(c, 16, 20, 7.5, p('1'));
    disc(c, 16, 20, 6.5, p('g'));
    disc(c, 15.5, 19.5, 5.0, p('G'));
    gem(16, 20, 4.2);
  } else if (kind == "bracer") {
    for (int y = 8; y < 26; ++y)
      for (int x = 7; x < 25; ++x) {
        double bulge = std::abs(x + 0.5 - 16) / 9.0;
        // Rows are trimmed by bulge squared: at x = 7, int(0.944^2 * 3) = 2 cuts rows 8-9 and
        // 24-25, while the centre columns keep all 18 rows.
        if (y < 8 + int(bulge * bulge * 3) || y > 25 - int(bulge * bulge * 3)) continue;
        char ch = x < 10 ? '1' : x < 13 ? '2' : x < 16 ? '3' : x < 21 ? '2' : '1';
        if (y == 11 || y == 22) ch = 'g';
        c.put(x, y, p(ch));
      }
    gem(16, 16.5, 3.2);
  } else if (kind == "clasp") {
    // a feather pinned by a gem
    for (int k = 0; k < 22; ++k) {
      double t = k / 21.0;
      double x = 8 + t * 16, y = 26 - t * 20;
      // Half-width grows from 0.8 at the ends to about 4.3 mid-shaft; offsets run along (0.8,
      // 0.6), roughly across the shaft.
      double w = 3.5 * std::sin(t * M_PI) + 0.8;
      for (double o = -w; o <= w; o += 0.5) {
        int px = int(x + o * 0.8), py = int(y + o * 0.6);
        c.put(px, py, o < 0 ? p('2') : p('3'));
      }
      c.put(int(x), int(y), p('1'));
    }
    disc(c, 12, 22, 4.2, p('g'));
    gem(12, 22, 3.0);
  } else if (kind == "star") {
    std::vector<double> pts;
    for (int k = 0; k < 10; ++k) {
      // Ten vertices, alternating outer radius 13.5 and inner radius 5.5, start straight up and
      // step pi/5 around (16, 17).
      double a = -M_PI / 2 + k * M_PI / 5, r = (k % 2) ? 5.5 : 13.5;
      pts.push_back(16 + r * std::cos(a));
      pts.push_back(17 + r * std::sin(a));
    }
    polygon(c, pts, p('g'));
    // Together with the next line, every vertex is scaled by 0.7 about (16, 16) and then raised by
    // 0.3, so the centre (16, 17) moves to (16, 16.4).
    for (auto& v : pts) v = 16 + (v - 16) * 0.7;
    for (size_t k = 1; k < pts.size(); k += 2) pts[k] = 17 + (pts[k] - 16 - 1) * 1.0 - 0.3;
    polygon(c, pts, p('G'));
    gem(16, 17, 3.5);
  } else {
    throw SourceError(g.where.str() + ": unknown trinket " + kind);
  }
}

void pickaxe(Canvas& c, const GenContext& g) {
  P p{g, g.str(0, "steel")};
  handle(c, p, 7, 28, 20, 9);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double d = std::hypot(x + 0.5 - 17, y + 0.5 - 20);
      double along = (x + 0.5 - 20) - (y + 0.5 - 9);  // across the handle
      // The head is the upper part of a band 11 to 15 from (17, 20), lightest on its inner edge.
      if (d > 11 && d < 15 && y < 15 && std::abs(along) < 22) {
        char ch = d < 12 ? '4' : d < 13.3 ? '3' : '2';
        c.put(x, y, p(ch));
      }
    }
  disc(c, 19.5, 9.5, 2.2, p('1'));
}

void coin(Canvas& c, const GenContext& g) {
  P p{g, g.str(0, "gold")};
  // Alternating dark, mid, light and mid discs, with the mid ones offset up-left, leave a raised
  // rim and a light inner ring.
  disc(c, 16, 16, 11.5, p('1'));
  disc(c, 15.5, 15.5, 10.5, p('2'));
  disc(c, 16, 16, 8.5, p('3'));
  disc(c, 15.5, 15.5, 7.5, p('2'));
  // a soul flame stamped in the middle
  std::vector<double> flame{16, 9, 19.5, 14, 19, 19, 16, 22, 13, 19, 12.5, 15, 14.5, 13, 15, 16};
  polygon(c, flame, p('e'));
  std::vector<double> inner{16, 14, 17.5, 17, 16, 20, 14.5, 17};
  polygon(c, inner, p('E'));
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
      if (d > 9 && d < 11 && x + y < 25) c.put(x, y, p('4'));
    }
  c.put(10, 9, p('w'));
}

void ingot(Canvas& c, const GenContext& g) {
  P p{g, g.str(0, "metal_red")};
  // a trapezoid bar seen from above and the front
  polygon(c, {5, 24, 27, 24, 23, 14, 9, 14}, p('2'));
  polygon(c, {9, 14, 23, 14, 21, 10, 11, 10}, p('4'));
  polygon(c, {5, 24, 27, 24, 27, 26, 5, 26}, p('1'));
  line(c, 9, 14, 23, 14, p('3'));
  line(c, 8, 17, 12, 17, p('4'));
  c.put(12, 11, p('w'));
}

void emptySlot(Canvas& c, const GenContext& g) {
  P p{g, g.str(0, "slot")};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      double d = std::hypot(x + 0.5 - 16, y + 0.5 - 16);
      double a = std::atan2(y + 0.5 - 16, x + 0.5 - 16);
      // Adding 4 pi makes the atan2 angle positive before fmod; each of the 12 periods of pi/6 is
      // lit for pi/10, giving 12 dashes. An angle of pi/8 falls in a gap.
      if (d > 9.5 && d < 11 && std::fmod(a + 4 * M_PI, M_PI / 6) < M_PI / 10) c.put(x, y, p('2'));
    }
  disc(c, 16, 16, 1.5, p('1'));
}

}  // namespace

void registerItemGenerators() {
  // These names are the keys used to look up each routine in the shared map; assigning again
  // replaces an earlier routine of the same name.
  generators()["scythe"] = scythe;
  generators()["trinket"] = trinket;
  generators()["pickaxe"] = pickaxe;
  generators()["coin"] = coin;
  generators()["ingot"] = ingot;
  generators()["empty_slot"] = emptySlot;
}

}  // namespace art
