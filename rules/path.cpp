#include "rules/path.h"

#include <array>
#include <deque>

#include "rules/step.h"

namespace {

constexpr int DX[4] = {0, -1, 0, 1}, DY[4] = {-1, 0, 1, 0};

bool onGrid(int x, int y) { return x >= 0 && x < 13 && y >= 0 && y < 13; }

// True when a step in direction d from (x, y) only moves the hero: the rules themselves decide,
// on a copy of the world, so that no hazard, floor rule or arrow is missed.
bool freeStep(const World& w, int x, int y, int d) {
  World t = w;
  t.hero.nowx = x, t.hero.nowy = y;
  const Events ev = step(t, Command{Cmd::Move, d});
  if (t.hero.nowx != x + DX[d] || t.hero.nowy != y + DY[d] || t.floor != w.floor) return false;
  for (const Event& e : ev)
    if (e.kind != Ev::Moved && e.kind != Ev::Turned) return false;
  // Nothing else changed: the hero's own values but where he stands and faces, every cell, flag
  // and counter. (Walking on a floor marks it explored: that is no cost.)
  Player p = t.hero;
  p.nowx = w.hero.nowx, p.nowy = w.hero.nowy, p.dir = w.hero.dir;
  if (!(p == w.hero) || t.flags != w.flags || t.scene != w.scene || t.shopCost != w.shopCost || t.gameEnd != w.gameEnd)
    return false;
  for (size_t f = 0; f < w.floors.size(); ++f)
    if (t.floors[f].cell != w.floors[f].cell) return false;
  return true;
}

}  // namespace

std::optional<std::vector<int>> walkTo(const World& w, int x, int y) {
  const int hx = w.hero.nowx, hy = w.hero.nowy;
  if (!onGrid(x, y) || !onGrid(hx, hy) || !w.scene.empty() || w.gameEnd) return std::nullopt;
  if (hx == x && hy == y) return std::vector<int>{};
  // Breadth first over free steps: from[c] is the direction that first reached cell c.
  std::array<int, 169> from;
  from.fill(-1);
  std::deque<int> todo{hx * 13 + hy};
  from[hx * 13 + hy] = 4;
  auto path = [&](int c) {
    std::vector<int> dirs;
    while (from[c] != 4) {
      const int d = from[c];
      dirs.insert(dirs.begin(), d);
      c = (c / 13 - DX[d]) * 13 + (c % 13 - DY[d]);
    }
    return dirs;
  };
  while (!todo.empty()) {
    const int c = todo.front();
    todo.pop_front();
    const int cx = c / 13, cy = c % 13;
    for (int d = 0; d < 4; ++d) {
      const int nx = cx + DX[d], ny = cy + DY[d];
      if (!onGrid(nx, ny)) continue;
      const int n = nx * 13 + ny;
      if (from[n] != -1) continue;
      if (nx == x && ny == y) {
        // The clicked cell, entered from here as an ordinary step: cells are taken nearest first,
        // so no way to it is shorter.
        std::vector<int> dirs = path(c);
        dirs.push_back(d);
        return dirs;
      }
      if (!freeStep(w, cx, cy, d)) continue;
      from[n] = d;
      todo.push_back(n);
    }
  }
  return std::nullopt;
}
