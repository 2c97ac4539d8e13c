// The full-window backdrops: the tower at dusk, the dawn of the ending and the night of a defeat. During play the board (rows 20-436, columns 170-586) and the
// sidebar (rows 20-436, columns 20-170) cover most of the picture, so what matters is the frame
// around them: the sky above, the right margin, and the bottom band where the message line is
// written in black. The left part shows in the story scenes and behind the save and load lists,
// where the speaker's name is written in white at row 372, column 88.
#include <algorithm>
#include <cmath>

#include "compose.h"
#include "draw.h"
#include "generators.h"

namespace art {
namespace {

struct Pal {
  const GenContext& g;
  std::string name;
  Rgb operator()(char c) const { return g.pal(name, c); }
};

double ridge(double x, double base, double amp, double cell, uint32_t seed) {
  return base - amp * (smoothNoise(x, 0, cell, seed) * 0.75 + smoothNoise(x, 0, cell / 3, seed + 1) * 0.25);
}

// A tower silhouette: tapering body, crenellated gallery, pointed roof.
struct Tower {
  double cx, top, bottom, halfBase, halfTop;
  double half(double y) const {
    double t = std::clamp((y - top) / (bottom - top), 0.0, 1.0);
    return halfTop + (halfBase - halfTop) * t;
  }
};

void drawTower(Canvas& c, const Pal& p, const Tower& t, char body, char lit, char win, char winHi, uint32_t seed,
               bool ruined) {
  // body
  for (int y = int(t.top); y < int(t.bottom); ++y) {
    double hw = t.half(y);
    for (int x = int(t.cx - hw); x <= int(t.cx + hw); ++x) {
      bool edge = x >= int(t.cx + hw) - 1;
      bool course = (y % 12 == 0) && noise(x / 9, y, seed) > 0.4;
      c.put(x, y, edge ? p(lit) : (course ? p(lit) : p(body)));
      if (course && !edge) c.put(x, y, p(body));
    }
  }
  // gallery with crenellations
  double gw = t.halfTop + 7;
  for (int y = int(t.top) - 10; y < int(t.top) + 2; ++y)
    for (int x = int(t.cx - gw); x <= int(t.cx + gw); ++x) {
      int rel = x - int(t.cx - gw);
      if (y < int(t.top) - 5 && (rel / 5) % 2 == 1) continue;
      if (ruined && y < int(t.top) - 5 && x > t.cx + 2) continue;
      c.put(x, y, x >= int(t.cx + gw) - 1 ? p(lit) : p(body));
    }
  // corbels under the gallery
  for (int x = int(t.cx - gw); x <= int(t.cx + gw); x += 4)
    for (int k = 0; k < 3; ++k) c.put(x, int(t.top) + 2 + k, p(body));
  if (!ruined) {
    // roof
    double rh = (t.halfTop + 4) * 2.6;
    for (int y = int(t.top - 10 - rh); y < int(t.top) - 9; ++y) {
      double f = (y - (t.top - 10 - rh)) / rh;
      double hw = (t.halfTop + 4) * f;
      for (int x = int(t.cx - hw); x <= int(t.cx + hw); ++x) c.put(x, y, x >= int(t.cx + hw) - 1 ? p(lit) : p(body));
    }
    // a thin spire with a pennant
    int sy = int(t.top - 10 - rh);
    vline(c, int(t.cx), sy - 10, sy, p(body));
    for (int k = 0; k < 4; ++k) hline(c, int(t.cx) + 1, int(t.cx) + 6 - k, sy - 10 + k, p(lit));
  }
  // windows: small arches, some lit
  int row = 0;
  for (double y = t.top + 22; y < t.bottom - 30; y += 34, ++row) {
    int n = (row % 2) ? 2 : 1;
    for (int k = 0; k < n; ++k) {
      double wx = n == 1 ? t.cx : t.cx + (k ? 10 : -10);
      bool on = noise(row, k, seed + 3) > 0.3;
      for (int j = 0; j < 9; ++j)
        for (int i = -2; i <= 2; ++i) {
          if (j == 0 && std::abs(i) == 2) continue;
          Rgb col = on ? (j > 2 && std::abs(i) < 2 ? p(winHi) : p(win)) : p(lit);
          c.put(int(wx) + i, int(y) + j, col);
        }
    }
  }
}

void birds(Canvas& c, const Pal& p, char col, const std::vector<std::pair<int, int>>& at) {
  for (auto [x, y] : at) {
    c.put(x, y, p(col));
    c.put(x - 1, y - 1, p(col));
    c.put(x - 2, y - 1, p(col));
    c.put(x + 1, y - 1, p(col));
    c.put(x + 2, y - 1, p(col));
    c.put(x - 3, y, p(col));
    c.put(x + 3, y, p(col));
  }
}

// The parapet in front: pale stone, where the message line is written in black.
void parapet(Canvas& c, const Pal& p) {
  int W = c.w(), H = c.h();
  for (int y = 428; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      bool merlon = y < 440 && ((x / 24) % 2 == 0);
      if (y < 440 && !merlon) continue;
      Rgb col;
      int yy = y < 440 ? y - 428 : y - 440;
      if (y < 440) {
        col = (yy == 0 || x % 24 == 0) ? p('P') : (x % 24 == 23 ? p('r') : p('p'));
      } else if (yy < 4) {
        col = yy == 0 ? p('P') : yy == 3 ? p('r') : p('p');
      } else {
        int course = (yy - 4) / 12, off = course % 2 ? 20 : 0;
        bool joint = (yy - 4) % 12 == 11 || (x + off) % 40 == 39;
        double n = smoothNoise(x, y, 5, 13);
        col = joint ? p('r') : (n > 0.62 && bayer4(x, y) < 6 ? p('p') : p('q'));
        if (!joint && (yy - 4) % 12 == 0) col = p('p');
      }
      c.put(x, y, col);
    }
  for (int x = 0; x < W; ++x) c.put(x, 427, (x / 24) % 2 == 0 ? p('k') : c.get(x, 427));
}

void cover(Canvas& c, const GenContext& g) {
  Pal p{g, g.str(0, "cover")};
  int W = c.w(), H = c.h();
  std::vector<Rgb> sky{p('1'), p('2'), p('3'), p('4'), p('5'), p('6'), p('7')};
  const double horizon = 410, sunX = 470;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double t = std::pow(std::clamp(y / horizon, 0.0, 1.0), 1.6);
      double glow = std::exp(-std::pow((x - sunX) / 260.0, 2)) * std::clamp((y - 180) / 230.0, 0.0, 1.0) * 0.18;
      double band = (smoothNoise(x * 0.25, y, 18, 5) - 0.5) * 0.06;
      c.put(x, y, rampDither(sky, t + glow + band, x, y));
    }
  // stars, fading toward the horizon
  for (int y = 0; y < 300; ++y)
    for (int x = 0; x < W; ++x) {
      double n = noise(x, y, 77);
      double limit = 0.9965 + y / 300.0 * 0.003;
      if (n > limit) c.put(x, y, n > 0.9993 ? p('S') : p('s'));
    }
  // long cloud streaks lit from below
  for (int y = 240; y < 380; ++y)
    for (int x = 0; x < W; ++x) {
      double n = smoothNoise(x * 0.12, y, 9, 91);
      double streak = std::sin((y - 240) / 140.0 * M_PI);
      if (n * streak > 0.55) {
        bool under = smoothNoise(x * 0.12, y + 2, 9, 91) * streak <= 0.55;
        c.put(x, y, under ? p('C') : p('c'));
      }
    }
  // crescent moon in the right margin
  for (int y = 40; y < 100; ++y)
    for (int x = 580; x < 640; ++x) {
      double d0 = std::hypot(x + 0.5 - 612, y + 0.5 - 66), d1 = std::hypot(x + 0.5 - 618, y + 0.5 - 61);
      if (d0 <= 15 && d1 > 13) c.put(x, y, d0 > 13.5 ? p('n') : p('m'));
      else if (d0 > 15 && d0 < 22 && d1 > 13 && bayer4(x, y) < int((22 - d0) * 1.2)) c.put(x, y, p('4'));
    }
  // mountains far and near
  for (int x = 0; x < W; ++x) {
    int f = int(ridge(x, 385, 70, 90, 11)), m = int(ridge(x, 415, 40, 55, 12));
    for (int y = f; y < H; ++y) c.put(x, y, y == f ? p('F') : p('f'));
    for (int y = m; y < H; ++y) c.put(x, y, p('g'));
  }
  // the tower, on the left
  drawTower(c, p, Tower{96, 96, 470, 50, 32}, 't', 'u', 'w', 'W', 5, false);
  // a distant second spire in the right margin
  drawTower(c, p, Tower{608, 300, 470, 10, 7}, 'h', 'f', 'w', 'W', 9, false);
  birds(c, p, 'h', {{540, 150}, {556, 160}, {600, 140}, {620, 182}, {30, 60}});
  parapet(c, p);
}

void finalScene(Canvas& c, const GenContext& g) {
  Pal p{g, g.str(0, "final")};
  int W = c.w(), H = c.h();
  std::vector<Rgb> sky{p('1'), p('2'), p('3'), p('4'), p('5')};
  const double horizon = 360, sunX = 600, sunY = 352;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double t = std::pow(std::clamp(y / horizon, 0.0, 1.0), 1.3);
      double glow = std::exp(-std::pow(std::hypot(x - sunX, (y - sunY) * 1.6) / 220.0, 2)) * 0.35;
      c.put(x, y, rampDither(sky, t + glow, x, y));
    }
  // soft clouds
  for (int y = 60; y < 300; ++y)
    for (int x = 0; x < W; ++x) {
      double n = smoothNoise(x * 0.3, y, 14, 23) * 0.7 + smoothNoise(x, y, 6, 24) * 0.3;
      double band = std::exp(-std::pow((y - 170) / 70.0, 2));
      if (n * band > 0.5) {
        bool lower = smoothNoise(x * 0.3, y + 3, 14, 23) * 0.7 + smoothNoise(x, y + 3, 6, 24) * 0.3;
        c.put(x, y, (n * band > 0.56 || !lower) ? p('c') : p('C'));
      }
    }
  // the rising sun at the right edge
  for (int y = 300; y < 400; ++y)
    for (int x = 540; x < W; ++x) {
      double d = std::hypot(x + 0.5 - sunX, y + 0.5 - sunY);
      if (d < 26) c.put(x, y, d < 22 ? p('o') : p('O'));
      else if (d < 40 && bayer4(x, y) < int((40 - d) / 2)) c.put(x, y, p('O'));
    }
  // far mountains, the tower far away, then the valley and the morning mist
  for (int x = 0; x < W; ++x) {
    int f = int(ridge(x, 368, 60, 100, 31));
    for (int y = f; y < H; ++y) c.put(x, y, y < f + 2 ? p('F') : p('f'));
  }
  drawTower(c, p, Tower{330, 250, 380, 16, 10}, 't', 'T', 'T', 'T', 3, true);
  for (int x = 0; x < W; ++x) {
    int m = int(ridge(x, 400, 30, 70, 32));
    for (int y = m; y < H; ++y) {
      double t = (y - m) / 80.0;
      std::vector<Rgb> v{p('V'), p('v'), p('m')};
      c.put(x, y, rampDither(v, std::clamp(t * 0.6 + (y > 430 ? 0.5 : 0.0), 0.0, 1.0), x, y));
    }
  }
  // mist in the bottom band, light enough for black writing
  for (int y = 436; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (bayer4(x, y) < std::min(16, (y - 430) / 2 + int(smoothNoise(x, y, 20, 41) * 6))) c.put(x, y, p('m'));
  // the dark cliff on the left, with the heroine looking at the sunrise
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < 260; ++x) {
      double top = 318 + smoothNoise(x, 0, 14, 51) * 10 + std::max(0.0, (x - 150) * 1.6);
      if (y >= top) c.put(x, y, (y < top + 2) ? p('l') : ((noise(x, y, 52) > 0.97) ? p('K') : p('k')));
    }
  // Hana: a small silhouette with her scythe over the shoulder
  int hx = 118, hy = 322 + 0;
  auto px = [&](int dx, int dy) { c.put(hx + dx, hy + dy, p('k')); };
  for (int dy = -22; dy <= 0; ++dy) {
    int half = dy < -17 ? 2 : dy < -14 ? 1 : dy < -6 ? 2 : 3 + (dy + 6) / -3;
    if (dy > -6) half = 2 + (dy + 6) / 2;
    for (int dx = -half; dx <= half; ++dx) px(dx, dy);
  }
  for (int k = 0; k < 5; ++k) px(-3 - k / 2, -18 + k);  // hair in the wind
  for (int k = 0; k < 26; ++k) px(4 - k / 3, -20 - k / 3 + k);
  for (int k = 0; k < 12; ++k) px(-6 + k, -30 + (k * k) / 14);
}


// Defeat: the tower looms over a blood-red night; Hana's scythe stands alone in the ground and the
// souls she freed drift back up to the tower. The sky above row 260 stays dark for the title the
// game writes in pale letters; the parapet keeps the message line readable.
void defeatScene(Canvas& c, const GenContext& g) {
  Pal p{g, g.str(0, "defeat")};
  int W = c.w(), H = c.h();
  std::vector<Rgb> sky{p('1'), p('2'), p('3'), p('4'), p('5')};
  const double horizon = 420;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double t = std::pow(std::clamp(y / horizon, 0.0, 1.0), 2.2);
      double glow = std::exp(-std::pow((x - 320) / 300.0, 2)) * std::clamp((y - 250) / 170.0, 0.0, 1.0) * 0.2;
      double band = (smoothNoise(x * 0.25, y, 20, 61) - 0.5) * 0.05;
      c.put(x, y, rampDither(sky, t + glow + band, x, y));
    }
  // a few cold stars
  for (int y = 0; y < 220; ++y)
    for (int x = 0; x < W; ++x)
      if (noise(x, y, 63) > 0.9975) c.put(x, y, p('s'));
  // the ground, then the tower rising from it in the middle, windows burning red
  for (int x = 0; x < W; ++x) {
    int f = int(ridge(x, 405, 35, 80, 64));
    for (int y = f; y < H; ++y) c.put(x, y, y == f ? p('F') : p('f'));
  }
  drawTower(c, p, Tower{320, 150, 430, 70, 44}, 't', 'u', 'w', 'W', 7, false);
  // souls drifting up to the tower: pale wisps with a fading trail
  const int wisps[][2] = {{120, 330}, {190, 280}, {470, 300}, {540, 350}, {250, 230}, {400, 250}, {80, 250}, {580, 260}};
  for (auto [x, y] : wisps) {
    disc(c, x, y, 2.5, p('m'));
    c.put(x, y, p('M'));
    for (int k = 1; k < 14; ++k)
      if (bayer4(x, y + k) < 16 - k) c.put(x + int(std::sin(k * 0.6) * 2), y + 2 + k, p('n'));
  }
  // the scythe, thrust into the ground on the left, its ribbon stirring
  const int sx = 150, ground = 402;
  for (int y = ground - 120; y < ground + 6; ++y) {
    c.put(sx, y, p('a'));
    c.put(sx + 1, y, p('A'));
  }
  for (int k = 0; k < 46; ++k) {
    // the blade: a curve from the top of the shaft, broad near the shaft, fine at the point
    double t = k / 45.0;
    int bx = sx + 2 + int(k * 1.05), by = ground - 120 + int(std::pow(t, 1.8) * 34);
    int thick = int((1 - t) * 6) + 1;
    for (int j = 0; j < thick; ++j) c.put(bx, by + j, j == 0 ? p('B') : p('b'));
  }
  for (int k = 0; k < 3; ++k) hline(c, sx - 2, sx + 3, ground - 96 + k, p('x'));
  for (int k = 0; k < 9; ++k) {
    c.put(sx - 3 - k, ground - 96 + k / 2 + int(std::sin(k * 0.9)), p('x'));
    c.put(sx - 3 - k, ground - 95 + k / 2 + int(std::sin(k * 0.9)), p('X'));
  }
  parapet(c, p);
}

}  // namespace

void registerSceneGenerators() {
  generators()["cover"] = cover;
  generators()["final"] = finalScene;
  generators()["defeat"] = defeatScene;
}

}  // namespace art
