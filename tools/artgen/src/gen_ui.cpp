// Interface pieces: the dialog bar, the portrait frame, the book page, the sidebar, the score card
// and the selection boxes. They share one bevelled-panel routine: a shape, a border scheme by depth
// from the shape's edge (lit where the edge lies above or to the left), and an interior fill.
// Colours come from a palette of the sources with these entries:
//   k ink  G gold light  g gold  d bronze  b bronze dark
//   P p q r parchment from light to shaded   1 2 3 4 dark panel from darkest
//   e E gem light/dark   a A glow light/dark
#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>

#include "compose.h"
#include "draw.h"
#include "generators.h"

namespace art {
namespace {

using Inside = std::function<bool(int, int)>;

// Chessboard distance from each inside pixel to the nearest outside pixel. Beyond the canvas the
// sides listed in openSides ("l", "r", "t", "b") count as inside (the shape goes on there).
std::vector<int> depthMap(int w, int h, const Inside& inside, const std::string& openSides) {
  std::vector<int> d(size_t(w) * h, -1);
  std::deque<std::pair<int, int>> q;
  auto outsideAt = [&](int x, int y) {
    if (x < 0) return openSides.find('l') == std::string::npos;
    if (x >= w) return openSides.find('r') == std::string::npos;
    if (y < 0) return openSides.find('t') == std::string::npos;
    if (y >= h) return openSides.find('b') == std::string::npos;
    return !inside(x, y);
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!inside(x, y)) {
        d[size_t(y) * w + x] = 0;
        continue;
      }
      bool edge = false;
      for (int dy = -1; dy <= 1 && !edge; ++dy)
        for (int dx = -1; dx <= 1 && !edge; ++dx)
          if ((dx || dy) && outsideAt(x + dx, y + dy)) edge = true;
      if (edge) {
        d[size_t(y) * w + x] = 1;
        q.push_back({x, y});
      }
    }
  while (!q.empty()) {
    auto [x, y] = q.front();
    q.pop_front();
    int v = d[size_t(y) * w + x];
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int nx = x + dx, ny = y + dy;
        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
        int& n = d[size_t(ny) * w + nx];
        if (n == -1) {
          n = v + 1;
          q.push_back({nx, ny});
        }
      }
  }
  return d;
}

struct Ui {
  const GenContext& g;
  std::string pal;
  Rgb operator()(char c) const { return g.pal(pal, c); }
};

// Border scheme: for depth 1..n a pair of palette entries (lit, shaded).
void panel(Canvas& c, const Ui& ui, const Inside& inside, const std::string& open, const std::string& scheme,
           const std::function<Rgb(int, int, int)>& interior) {
  int w = c.w(), h = c.h();
  auto d = depthMap(w, h, inside, open);
  int n = int(scheme.size()) / 2;
  auto depth = [&](int x, int y) {
    if (x < 0 || y < 0 || x >= w || y >= h) return 1000;
    return d[size_t(y) * w + x];
  };
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int v = depth(x, y);
      if (v <= 0) continue;
      if (v > n) {
        c.put(x, y, interior(x, y, v));
        continue;
      }
      // lit when the edge is above or to the left of this pixel
      bool lit = depth(x, y - 1) < v || depth(x - 1, y) < v;
      bool shade = depth(x, y + 1) < v || depth(x + 1, y) < v;
      char ch = scheme[2 * (v - 1) + ((lit && !shade) || (lit && shade && y < h / 2) ? 0 : 1)];
      c.put(x, y, ui(ch));
    }
}

bool roundRect(int x, int y, int x0, int y0, int x1, int y1, int r) {
  if (x < x0 || x > x1 || y < y0 || y > y1) return false;
  auto corner = [&](int cx, int cy) {
    double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
    return dx * dx + dy * dy <= double(r) * r;
  };
  if (x < x0 + r && y < y0 + r) return corner(x0 + r, y0 + r);
  if (x > x1 - r && y < y0 + r) return corner(x1 + 1 - r, y0 + r);
  if (x < x0 + r && y > y1 - r) return corner(x0 + r, y1 + 1 - r);
  if (x > x1 - r && y > y1 - r) return corner(x1 + 1 - r, y1 + 1 - r);
  return true;
}

Rgb parchment(const Ui& ui, int x, int y, int h, uint32_t seed) {
  double t = double(y) / h;  // lighter at the top
  std::vector<Rgb> ramp{ui('P'), ui('p'), ui('q')};
  double n = (smoothNoise(x, y, 9, seed) - 0.5) * 0.12;
  Rgb c = rampDither(ramp, t * 0.6 + 0.05 + n, x, y);
  if (noise(x, y, seed + 4) > 0.997) c = ui('q');
  return c;
}

Rgb darkPanel(const Ui& ui, int x, int y, uint32_t seed) {
  std::vector<Rgb> ramp{ui('1'), ui('2'), ui('3')};
  double n = smoothNoise(x, y, 9, seed) * 0.6 + smoothNoise(x, y, 3, seed + 2) * 0.4;
  return rampDither(ramp, 0.15 + n * 0.5, x, y);
}

void diamond(Canvas& c, const Ui& ui, int cx, int cy, int r, char fill, char hi) {
  for (int y = -r - 1; y <= r + 1; ++y)
    for (int x = -r - 1; x <= r + 1; ++x) {
      int m = std::abs(x) + std::abs(y);
      if (m == r + 1) c.put(cx + x, cy + y, ui('k'));
      else if (m <= r) c.put(cx + x, cy + y, (x + y < 0 && m >= r - 1) ? ui(hi) : ui(fill));
    }
}

void gem(Canvas& c, const Ui& ui, int cx, int cy) {
  diamond(c, ui, cx, cy, 3, 'E', 'e');
  c.put(cx - 1, cy - 1, ui('P'));
}

// Dialog bar pieces: L (left end with a tail toward the speaker), N (left end, nobody speaks),
// M (middle), R (right end). 64 pixels tall; the body is opaque from row 0 to row 63.
void dialogPiece(Canvas& c, const GenContext& g) {
  Ui ui{g, g.str(1, "ui")};
  std::string piece = g.str(0, "M");
  int w = c.w(), h = c.h();
  const std::string scheme = "kkGdgbkk";
  auto fill = [&](int x, int y, int) {
    int gx = x + (piece == "M" ? 32 : piece == "R" ? 48 : 0);
    return parchment(ui, gx, y, h, 21);
  };
  if (piece == "M") {
    panel(c, ui, [&](int, int) { return true; }, "lr", scheme, fill);
  } else if (piece == "R") {
    panel(c, ui, [&](int x, int y) { return roundRect(x, y, -20, 0, w - 3, h - 1, 10); }, "l", scheme, fill);
    diamond(c, ui, w - 4, h / 2, 2, 'g', 'G');
  } else if (piece == "N") {
    panel(c, ui, [&](int x, int y) { return roundRect(x, y, 2, 0, w + 20, h - 1, 10); }, "r", scheme, fill);
    diamond(c, ui, 3, h / 2, 2, 'g', 'G');
  } else if (piece == "L") {
    auto inside = [&](int x, int y) {
      if (roundRect(x, y, 9, 0, w + 20, h - 1, 10)) return true;
      // the tail: a wedge pointing left toward the portrait
      int dy = std::abs(y * 2 + 1 - 2 * 32);
      return x >= 0 && x < 11 && dy <= (x + 1) * 2 - 2;
    };
    panel(c, ui, inside, "r", scheme, fill);
    gem(c, ui, 13, 14);
  } else {
    throw SourceError(g.where.str() + ": unknown dialog piece " + piece);
  }
}

// The frame around the speaker's portrait: 86 x 79 with a 64 x 64 hole at (12, 8).
void portraitFrame(Canvas& c, const GenContext& g) {
  Ui ui{g, g.str(0, "ui")};
  int w = c.w(), h = c.h();
  int hx = g.num(1, 12), hy = g.num(2, 8), hs = 64;
  auto inside = [&](int x, int y) {
    if (x >= hx && x < hx + hs && y >= hy && y < hy + hs) return false;
    return roundRect(x, y, 0, 0, w - 1, h - 1, 5);
  };
  panel(c, ui, inside, "", "kkGbgdgdddkk", [&](int x, int y, int) {
    return (noise(x, y, 5) > 0.8) ? ui('g') : ui('d');
  });
  // corner gems and a crest on top
  gem(c, ui, 5, 4);
  gem(c, ui, w - 6, 4);
  gem(c, ui, 5, h - 5);
  gem(c, ui, w - 6, h - 5);
  diamond(c, ui, hx + hs / 2, 3, 3, 'g', 'G');
  c.put(hx + hs / 2, 3, ui('e'));
}

void cornerFiligree(Canvas& c, const Ui& ui, int x, int y, int sx, int sy) {
  // an L-shaped scroll with a diamond, mirrored by sx/sy for each corner
  for (int i = 0; i < 14; ++i) {
    c.put(x + sx * i, y, ui(i % 4 == 3 ? 'd' : 'g'));
    c.put(x, y + sy * i, ui(i % 4 == 3 ? 'd' : 'g'));
  }
  for (int i = 2; i < 8; ++i) {
    c.put(x + sx * i, y + sy * 2, ui('d'));
    c.put(x + sx * 2, y + sy * i, ui('d'));
  }
  diamond(c, ui, x + sx * 5, y + sy * 5, 2, 'g', 'G');
}

void book(Canvas& c, const GenContext& g) {
  Ui ui{g, g.str(0, "ui")};
  int w = c.w(), h = c.h();
  panel(c, ui, [](int, int) { return true; }, "", "kkGbgdddkk44", [&](int x, int y, int) {
    Rgb base = darkPanel(ui, x, y, 31);
    // a faint magic circle watermark in the middle of the page
    double dx = x + 0.5 - w / 2.0, dy = y + 0.5 - h / 2.0, r = std::hypot(dx, dy);
    bool mark = std::abs(r - 150) < 1.0 || std::abs(r - 138) < 0.6;
    double a = std::atan2(dy, dx);
    for (int k = 0; k < 6 && !mark; ++k) {  // hexagram lines
      double a0 = k * M_PI / 3, a1 = a0 + 2 * M_PI / 3;
      double x0 = 138 * std::cos(a0), y0 = 138 * std::sin(a0), x1 = 138 * std::cos(a1), y1 = 138 * std::sin(a1);
      double len = std::hypot(x1 - x0, y1 - y0);
      double dist = std::abs((x1 - x0) * (y0 - dy) - (x0 - dx) * (y1 - y0)) / len;
      if (dist < 0.6) mark = true;
    }
    (void)a;
    if (mark && bayer4(x, y) < 8) return ui('4');
    return base;
  });
  cornerFiligree(c, ui, 8, 8, 1, 1);
  cornerFiligree(c, ui, w - 9, 8, -1, 1);
  cornerFiligree(c, ui, 8, h - 9, 1, -1);
  cornerFiligree(c, ui, w - 9, h - 9, -1, -1);
  for (int x = 30; x < w - 30; x += 2) {
    c.put(x, 8, ui('d'));
    c.put(x, h - 9, ui('d'));
  }
  for (int y = 30; y < h - 30; y += 2) {
    c.put(8, y, ui('d'));
    c.put(w - 9, y, ui('d'));
  }
}

void separator(Canvas& c, const Ui& ui, int y, int x0, int x1) {
  for (int x = x0; x <= x1; ++x) {
    c.put(x, y, ui('d'));
    c.put(x, y + 1, ui('k'));
  }
  diamond(c, ui, (x0 + x1) / 2, y, 2, 'g', 'G');
}

void slot(Canvas& c, const Ui& ui, int x, int y, int s) {
  // an inset square where an icon sits: shaded on the top and left, lit on the bottom and right
  for (int j = 0; j < s; ++j)
    for (int i = 0; i < s; ++i) {
      Rgb col = ui('1');
      if (i == 0 || j == 0) col = ui('k');
      else if (i == s - 1 || j == s - 1) col = ui('d');
      else if (i == 1 || j == 1) col = ui('k');
      else if ((i + j) % 2 == 0 && bayer4(i, j) < 3) col = ui('2');
      c.put(x + i, y + j, col);
    }
}

void sidebar(Canvas& c, const GenContext& g) {
  Ui ui{g, g.str(0, "ui")};
  int w = c.w(), h = c.h();
  panel(c, ui, [](int, int) { return true; }, "", "kkGbgdkk", [&](int x, int y, int) { return darkPanel(ui, x, y, 41); });
  separator(c, ui, 126, 8, w - 9);
  separator(c, ui, 254, 8, w - 9);
  separator(c, ui, 372, 8, w - 9);
  slot(c, ui, 8, 288, 68);
  slot(c, ui, 78, 288, 68);
  cornerFiligree(c, ui, 5, 5, 1, 1);
  cornerFiligree(c, ui, w - 6, 5, -1, 1);
  cornerFiligree(c, ui, 5, h - 6, 1, -1);
  cornerFiligree(c, ui, w - 6, h - 6, -1, -1);
}

void scoreCard(Canvas& c, const GenContext& g) {
  Ui ui{g, g.str(0, "ui")};
  int w = c.w(), h = c.h();
  c.fill(ui('k'));
  panel(c, ui, [&](int x, int y) { return roundRect(x, y, 0, 0, w - 1, h - 1, 6); }, "", "kkGdgbddkkqq",
        [&](int x, int y, int) { return parchment(ui, x, y, h, 51); });
  cornerFiligree(c, ui, 10, 10, 1, 1);
  cornerFiligree(c, ui, w - 11, 10, -1, 1);
  cornerFiligree(c, ui, 10, h - 11, 1, -1);
  cornerFiligree(c, ui, w - 11, h - 11, -1, -1);
  // a wax seal in the lower right corner
  double sx = w - 48, sy = h - 44;
  disc(c, sx, sy, 17, ui('k'));
  disc(c, sx, sy, 16, ui('E'));
  disc(c, sx - 1, sy - 1, 13, ui('e'));
  disc(c, sx, sy, 11, ui('E'));
  for (int k = 0; k < 8; ++k) {  // a star pressed into the wax
    double a = k * M_PI / 4;
    int len = k % 2 ? 4 : 8;
    line(c, int(sx), int(sy), int(sx + len * std::cos(a)), int(sy + len * std::sin(a)), ui('e'));
  }
}

void chooseBox(Canvas& c, const GenContext& g) {
  Ui ui{g, g.str(1, "ui")};
  bool on = g.str(0, "on") == "on";
  int w = c.w(), h = c.h();
  if (on) {
    panel(c, ui, [](int, int) { return true; }, "", "GgGd", [&](int x, int y, int) {
      double r = std::hypot(x + 0.5 - w / 2.0, y + 0.5 - h / 2.0) / (w / 2.0);
      std::vector<Rgb> ramp{ui('a'), ui('A'), ui('2')};
      return rampDither(ramp, r * 0.9, x, y);
    });
  } else {
    panel(c, ui, [](int, int) { return true; }, "", "3k22", [&](int x, int y, int) {
      double t = double(y) / h;
      std::vector<Rgb> ramp{ui('2'), ui('1')};
      return rampDither(ramp, 0.3 + t * 0.6, x, y);
    });
  }
}

void portraitBackground(Canvas& c, const GenContext& g) {
  std::string pal = g.str(0, "portrait_hana");
  std::vector<Rgb> ramp{g.pal(pal, '1'), g.pal(pal, '2'), g.pal(pal, '3'), g.pal(pal, '4')};
  int w = c.w(), h = c.h();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double r = std::hypot((x + 0.5 - w * 0.5) / w, (y + 0.5 - h * 0.38) / h);
      c.put(x, y, rampDither(ramp, 1.0 - r * 1.5, x, y));
    }
}

}  // namespace

void registerUiGenerators() {
  generators()["dialog"] = dialogPiece;
  generators()["portrait_frame"] = portraitFrame;
  generators()["book"] = book;
  generators()["sidebar"] = sidebar;
  generators()["score"] = scoreCard;
  generators()["choose"] = chooseBox;
  generators()["portrait_bg"] = portraitBackground;
}

}  // namespace art
