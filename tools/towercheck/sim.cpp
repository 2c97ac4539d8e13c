#include "sim.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

namespace tower {

namespace {
const int DX[] = {0, -1, 0, 1}, DY[] = {-1, 0, 1, 0};
const int LVL_W[3][6] = {{160, 180, 200, 220, 240, 280}, {40, 45, 50, 55, 60, 70}, {250, 280, 320, 370, 430, 500}};
const int LVL_A[3][6] = {{40, 45, 50, 55, 60, 70}, {160, 180, 200, 220, 240, 280}, {250, 280, 320, 370, 430, 500}};
const long long NO_WIN = 10000000;
bool inside(int x, int y) { return x >= 0 && x < SIZE && y >= 0 && y < SIZE; }
}  // namespace

int Hero::calcAtk() const {
  double a = atk + wBag[weapon].atk + aBag[accessory].atk;
  return static_cast<int>(a * (weakness ? 0.7 : 1.0));
}
int Hero::calcDef() const {
  double d = def + wBag[weapon].def + aBag[accessory].def;
  return static_cast<int>(d * (fragile ? 0.7 : 1.0));
}
int Hero::calcMag() const { return mag + wBag[weapon].mag + aBag[accessory].mag; }

std::string Hero::str() const {
  char buf[256];
  std::snprintf(buf, sizeof buf, "hp %lld  A/D/M %d/%d/%d (base %d/%d/%d)  keys Y%d B%d R%d G%d  soul %d", hp, calcAtk(),
                calcDef(), calcMag(), atk, def, mag, ykey, bkey, rkey, gkey, soul);
  std::string s = buf;
  if (saint) s += "  holy " + std::to_string(saint);
  if (metal || crystal) s += "  metal " + std::to_string(metal) + " crystal " + std::to_string(crystal);
  if (pickaxe) s += "  pickaxe " + std::to_string(pickaxe);
  if (poison || fragile || weakness) s += "  status" + std::string(poison ? " poison" : "") + (fragile ? " fragile" : "") + (weakness ? " weak" : "");
  return s;
}

Sim::Sim(const Tower& t) {
  for (int f = 0; f < FLOORS; ++f) floors[f] = t.floors[f];
  hero.hp = 65536;
  hero.atk = 824, hero.def = 824, hero.mag = 3596;
  hero.f = 0, hero.x = 9, hero.y = 6;
  hero.wBag = {Gear{}, Gear{5, 160, 40, 250, 0}};
  hero.aBag = {Gear{}, Gear{5, 40, 160, 250, 0}};
  hero.weapon = 1, hero.accessory = 1;
}

long long Sim::cost(int idx, int mhp) const {
  const MonsterStats& m = MONSTER[idx];
  if (mhp < 0) mhp = m.hp;
  if (m.spc & 512) return static_cast<long long>((hero.immune ? 0.1 : 1.0) * static_cast<double>(hero.hp - 1));
  long long d = hero.calcAtk() - m.def;
  if (d > 1 && (m.spc & 1)) d = 1;
  if (d <= 0) return NO_WIN;
  long long e = m.atk - hero.calcDef();
  if (m.spc & 2) e = m.atk;
  if (e <= 0) return 0;
  long long turn = (mhp - 1) / d;
  if (m.spc & 4) turn *= 2;
  if (m.spc & 8) turn *= 4;
  long long dmg = turn * e - hero.calcMag();
  return dmg < 0 ? 0 : dmg;
}

std::array<std::array<long long, SIZE>, SIZE> Sim::pinchDmg(int f) const {
  std::array<std::array<long long, SIZE>, SIZE> dmg{};
  std::array<std::array<int, SIZE>, SIZE> pinch{};
  for (int i = 1; i < SIZE - 1; ++i)
    for (int j = 1; j < SIZE - 1; ++j) {
      int c = floors[f].code[i][j];
      if (!isMonster(c)) continue;
      int idx = variantOf(c), s = MONSTER[idx].spc;
      if (s & 16) pinch[i - 1][j] += 1, pinch[i + 1][j] += 2, pinch[i][j - 1] += 4, pinch[i][j + 1] += 8;
      if (s & 32) {
        int v = idx == 26 ? 100 : idx == 27 ? 300 : 0;
        dmg[i - 1][j] += v, dmg[i + 1][j] += v, dmg[i][j - 1] += v, dmg[i][j + 1] += v;
        if (idx == 27) dmg[i - 1][j - 1] += v, dmg[i + 1][j - 1] += v, dmg[i - 1][j + 1] += v, dmg[i + 1][j + 1] += v;
      }
    }
  for (int i = 0; i < SIZE; ++i)
    for (int j = 0; j < SIZE; ++j) {
      int c = ((pinch[i][j] & 3) == 3) + ((pinch[i][j] & 12) == 12);
      if (c == 1) dmg[i][j] += hero.hp / 2;
      if (c == 2) dmg[i][j] += hero.hp * 3 / 4;
    }
  return dmg;
}

void Sim::hazard() {
  long long d = pinchDmg(hero.f)[hero.x][hero.y];
  if (hero.poison) d += 10;
  if (hero.immune) d = static_cast<long long>(d * 0.1);
  if (d) {
    hero.hp -= d;
    notes.push_back("hazard -" + std::to_string(d));
  }
  if (hero.hp < 0 && error.empty()) error = "defeated by a hazard";
}

int Sim::encounter(int f, int x, int y) {
  int& c = at(f, x, y);
  if (c < 0) return 1;
  int k = kindOf(c), v = variantOf(c);
  switch (k) {
    case 0: case 11: case 12: case 13: return 1;
    case 1: return 0;
    case 2: {
      int col = v / 3, lvl = v % 3;
      const int plus[] = {1, 3, 5}, magPlus[] = {5, 15, 25};
      auto up = [&](int n) { hero.lvl += n, hero.atk += 3 * n, hero.def += 3 * n, hero.hp += 500 * n; };
      if (col == 0) hero.atk += plus[lvl];
      else if (col == 1) hero.def += plus[lvl];
      else if (col == 2) hero.mag += magPlus[lvl];
      else if (col == 3) up(lvl + 1);
      else up(5);
      notes.push_back("gem " + std::to_string(c));
      c = 0;
      return 1;
    }
    case 3: {
      const int heal[] = {200, 500, 1500, 3000};
      hero.hp += heal[std::min(v, 3)];
      notes.push_back("potion +" + std::to_string(heal[std::min(v, 3)]));
      c = 0;
      return 1;
    }
    case 4:
      (v == 0 ? hero.ykey : v == 1 ? hero.bkey : v == 2 ? hero.rkey : hero.gkey) += 1;
      notes.push_back("key " + std::to_string(v));
      c = 0;
      return 1;
    case 5: case 6: case 7: case 8: {
      int& key = k == 5 ? hero.ykey : k == 6 ? hero.bkey : k == 7 ? hero.rkey : hero.gkey;
      if (key > 0) {
        --key;
        c = 0;
        work();
        notes.push_back("door opened");
      } else {
        notes.push_back("door stays shut (no key)");
        if (error.empty()) error = "no key for the door";
      }
      return 0;
    }
    case 9: case 10:
      notes.push_back("door does not open");
      if (error.empty()) error = "walked into a door that no key opens";
      return 0;
    case 97:
      if (v != 4) return 0;
      if (flag[18] == 0) {
        flag[18] = 1;
        article("event8");
        at(6, 2, 4) = 0;
        work();
      } else if (flag[31] == 0) {
        flag[31] = 1;
        article("event11");
        at(1, 11, 6) = 700;
        at(1, 12, 6) = 1105;
        c = 0;
        at(11, 3, 7) = 9704;
      } else {
        notes.push_back("shop (no purchase)");
      }
      return 0;
    case 98: {
      static const Gear items[] = {{}, {1, 10, 0, 0}, {2, 20, 5, 0}, {3, 40, 10, 0}, {4, 80, 20, 80}, {5, 160, 40, 250},
                                   {1, 0, 10, 0}, {2, 5, 20, 0}, {3, 10, 40, 0}, {4, 20, 80, 80}, {5, 40, 160, 250}};
      if (v >= 1 && v <= 5) hero.wBag.push_back(items[v]);
      else if (v >= 6 && v <= 10) hero.aBag.push_back(items[v]);
      else if (v == 11) ++hero.saint;
      else if (v == 12) ++hero.pickaxe;
      else if (v == 13) hero.gold = 1;
      else if (v == 14) ++hero.metal;
      else if (v == 15) ++hero.crystal;
      else if (v == 16) ++hero.potion;
      else if (v == 17) hero.immune = 1;
      notes.push_back("item " + std::to_string(v));
      c = 0;
      return 1;
    }
    case 99: {
      int mhp = hpZero[f][x][y] ? 0 : MONSTER[v].hp;
      long long dmg = cost(v, mhp);
      if (dmg >= hero.hp) {
        notes.push_back(std::string("cannot defeat ") + MONSTER[v].en + " (cost " + (dmg >= NO_WIN ? std::string("?") : std::to_string(dmg)) + ")");
        if (error.empty()) error = std::string("refused fight with ") + MONSTER[v].en;
        return 0;
      }
      hero.hp -= dmg;
      if (flag[1] == 0) {
        hpZero[f][x][y] = true;
        flag[1] = 1;
        notes.push_back("first battle");
        return 0;
      }
      if (v == 0 && flag[55] == 0) {
        hpZero[f][x][y] = true;
        flag[55] = 1;
        notes.push_back(std::string("final battle -") + std::to_string(dmg));
        return 0;
      }
      notes.push_back(std::string(MONSTER[v].en) + " -" + std::to_string(dmg));
      int s = MONSTER[v].spc;
      if (s & 64) hero.weakness = 1;
      if (s & 128) hero.fragile = 1;
      if (s & 256) hero.poison = 1;
      if (f > 10) hero.soul += hero.gold + 1;
      hpZero[f][x][y] = false;
      c = 0;
      return 1;
    }
    default: return 0;
  }
}

void Sim::step(int d) {
  int nx = hero.x + DX[d], ny = hero.y + DY[d];
  if (inside(nx, ny)) {
    int f = hero.f;
    if (encounter(f, nx, ny) == 1) {
      hero.x = nx, hero.y = ny;
      hazard();
    }
  }
  hero.dir = d;
  work();
}

void Sim::teleport(int f, int x, int y, int dir) {
  hero.f = f, hero.x = x, hero.y = y, hero.dir = dir;
  work();
}

void Sim::article(const std::string& name) {
  notes.push_back("story " + name);
  if (name == "event1") {
    at(0, 3, 6) = 0;
    at(0, 3, 7) = 9901;
    hero.wBag = {Gear{}};
    hero.aBag = {Gear{}};
    hero.weapon = hero.accessory = 0;
    work();
    hero.f = 1, hero.x = 10, hero.y = 6;
    hero.atk = 10, hero.def = 10, hero.lvl = 0, hero.mag = 0, hero.hp = 1000;
    work();
  } else if (name == "end") {
    gameEnd = true;
  } else {
    work();
  }
}

void Sim::work() {
  if (++depth < 64) workFloor(hero.f);
  --depth;
}

void Sim::workFloor(int f) {
  auto on = [&](const std::vector<Cell>& cells) {
    for (Cell c : cells)
      if (hero.f == f && hero.x == c.x && hero.y == c.y) return true;
    return false;
  };
  for (const Rule* r : rulesOf(f)) {
    switch (r->kind) {
      case RuleKind::Link:
        if (on(r->at)) teleport(r->tf, r->tx, r->ty, r->dir);
        break;
      case RuleKind::Return:
        if (on(r->at)) {
          at(0, 3, 7) = 0;
          at(0, 3, 6) = 9900;
          hpZero[0][3][6] = false;
          teleport(0, 9, 6, 1);
        }
        break;
      case RuleKind::Story:
        if (flag[r->flag] == 0 && on(r->at) && (r->flag != 54 || flag[0] == 1)) {
          flag[r->flag] = 1;
          if (r->flag == 17 || r->flag == 32) hero.dir = 2;
          if (r->flag == 32) shopCost = 1;
          if (r->flag == 44) {
            at(22, 10, 7) = 9704;
            at(11, 3, 7) = 0;
            work();
          }
          article(r->story);
        }
        break;
      case RuleKind::Prologue:
        if (flag[1] == 1) {
          flag[1] = 2;
          article("event1");
        }
        break;
      case RuleKind::Ending:
        if (flag[55] == 1) {
          flag[55] = 2;
          article("end");
        }
        break;
      case RuleKind::Gate: {
        if (flag[r->flag] != 0) break;
        bool clear = true;
        for (Cell c : r->guards) clear = clear && empty(f, c);
        if (!clear) break;
        flag[r->flag] = 1;
        for (Cell c : r->opens) {
          work();
          at(f, c.x, c.y) = 0;
        }
        break;
      }
      case RuleKind::Seal:
        if (flag[r->flag] == 0 && on(r->at)) {
          flag[r->flag] = 1;
          at(f, r->opens[0].x, r->opens[0].y) = 900;
          work();
        }
        break;
      case RuleKind::Button:
        if (flag[r->flag] == 0 && on(r->at)) {
          flag[r->flag] = 1;
          int& b = at(f, hero.x, hero.y);
          if (kindOf(b) == 12) b = 1201;
          if (!r->story.empty()) article(r->story);
          if (r->tf >= 0) at(r->tf, r->tx, r->ty) = 0;
        }
        break;
      case RuleKind::Place: {
        if (flag[r->flag] != 0) break;
        bool ok = true;
        for (Cell c : r->guards) ok = ok && empty(f, c);
        for (Cell c : r->full) ok = ok && !empty(f, c);
        if (!ok) break;
        flag[r->flag] = 1;
        at(f, r->placeCell.x, r->placeCell.y) = r->placeCode;
        break;
      }
    }
  }
}

bool Sim::walkTo(int tx, int ty) {
  if (!inside(tx, ty)) {
    error = "target outside the floor";
    return false;
  }
  int f = hero.f;
  auto dmg = pinchDmg(f);
  std::vector<std::vector<bool>> linkCell(SIZE, std::vector<bool>(SIZE, false));
  for (const Rule* r : rulesOf(f))
    if (r->kind == RuleKind::Link || r->kind == RuleKind::Return) linkCell[r->at[0].x][r->at[0].y] = true;
  // Breadth-first search over safe cells; the target itself may be anything.
  std::vector<std::vector<int>> from(SIZE, std::vector<int>(SIZE, -1));
  std::vector<Cell> q{{hero.x, hero.y}};
  from[hero.x][hero.y] = 4;
  bool found = hero.x == tx && hero.y == ty;
  for (size_t i = 0; i < q.size() && !found; ++i)
    for (int d = 0; d < 4 && !found; ++d) {
      int nx = q[i].x + DX[d], ny = q[i].y + DY[d];
      if (!inside(nx, ny) || from[nx][ny] != -1) continue;
      if (nx == tx && ny == ty) {
        from[nx][ny] = d;
        found = true;
        break;
      }
      int c = floors[f].code[nx][ny];
      if (!walkable(c) || linkCell[nx][ny] || dmg[nx][ny] > 0) continue;
      from[nx][ny] = d;
      q.push_back({nx, ny});
    }
  if (!found) {
    error = "no safe path to (" + std::to_string(tx) + "," + std::to_string(ty) + ") on floor " + std::to_string(f);
    return false;
  }
  std::vector<int> path;
  for (int x = tx, y = ty; !(x == hero.x && y == hero.y);) {
    int d = from[x][y];
    path.push_back(d);
    x -= DX[d], y -= DY[d];
  }
  std::reverse(path.begin(), path.end());
  for (size_t i = 0; i < path.size(); ++i) {
    int ex = hero.x + DX[path[i]], ey = hero.y + DY[path[i]];
    step(path[i]);
    if (!error.empty()) return false;
    if (i + 1 < path.size() && (hero.f != f || hero.x != ex || hero.y != ey)) {
      error = "walk to (" + std::to_string(tx) + "," + std::to_string(ty) + ") was interrupted at (" + std::to_string(hero.x) +
              "," + std::to_string(hero.y) + ")";
      return false;
    }
  }
  return true;
}

bool Sim::run(const std::string& planText, std::ostream& log) {
  std::istringstream in(planText);
  std::string line;
  bool wantEnd = false;
  int lineNo = 0;
  struct Stay {
    int floor;
    std::string arrive, leave;
  };
  std::vector<Stay> stays{{hero.f, hero.str(), ""}};
  std::vector<bool> visited(FLOORS, false);
  visited[hero.f] = true;
  int lastFloor = hero.f;
  while (std::getline(in, line)) {
    ++lineNo;
    if (auto h = line.find('#'); h != std::string::npos) line.erase(h);
    std::istringstream ls(line);
    std::string tok;
    while (ls >> tok) {
      notes.clear();
      std::string before = hero.str();
      int a = 0, b = 0;
      char comma = 0;
      std::istringstream ts(tok);
      auto fail = [&](const std::string& why) {
        if (error.empty()) error = why;
      };
      if (tok[0] >= '0' && tok[0] <= '9' && (ts >> a >> comma >> b) && comma == ',') {
        walkTo(a, b);
      } else if (tok[0] == '@') {
        if (std::stoi(tok.substr(1)) != hero.f) fail("expected to be on floor " + tok.substr(1));
      } else if (tok.rfind("buy", 0) == 0) {
        int k = std::stoi(tok.substr(3));
        if (!flag[32]) fail("the shop is not open yet");
        else if (shopCost > hero.soul) fail("not enough souls: need " + std::to_string(shopCost) + ", have " + std::to_string(hero.soul));
        else {
          hero.soul -= shopCost++;
          if (k == 1) hero.atk += 3;
          else if (k == 2) hero.def += 3;
          else hero.hp += 1200;
          notes.push_back("bought " + std::to_string(k));
        }
      } else if (tok[0] == 'Q' || tok[0] == 'E') {
        auto& bag = tok[0] == 'Q' ? hero.wBag : hero.aBag;
        int id = std::stoi(tok.substr(1));
        int found = -1;
        for (size_t i = 0; i < bag.size(); ++i)
          if (bag[i].id == id) found = static_cast<int>(i);
        if (found < 0) fail("not carried: " + tok);
        else (tok[0] == 'Q' ? hero.weapon : hero.accessory) = found;
      } else if (tok == "holy") {
        if (!hero.saint) fail("no Holy Water");
        else --hero.saint, hero.hp *= 2;
      } else if (tok == "cure") {
        if (!hero.potion) fail("no Great Potion");
        else --hero.potion, hero.poison = hero.fragile = hero.weakness = 0;
      } else if (tok == "metal" || tok == "crystal") {
        bool w = tok == "metal";
        int& n = w ? hero.metal : hero.crystal;
        Gear& g = w ? hero.wBag[hero.weapon] : hero.aBag[hero.accessory];
        if (!n) fail("no " + tok);
        else if (g.id != 5 || g.lvl >= 5) fail("cannot upgrade with " + tok);
        else {
          --n, ++g.lvl;
          const int(*t)[6] = w ? LVL_W : LVL_A;
          g.atk = t[0][g.lvl], g.def = t[1][g.lvl], g.mag = t[2][g.lvl];
        }
      } else if (tok[0] == 'G') {
        int to = std::stoi(tok.substr(1));
        bool sealed = (flag[6] == 1 && flag[7] == 0) || (flag[35] == 1 && flag[36] == 0) || (flag[40] == 1 && flag[41] == 0);
        if (!FLOOR_INFO[hero.f].canTele || !FLOOR_INFO[to].canTele || sealed || !visited[to]) fail("cannot teleport to floor " + std::to_string(to));
        else {
          hero.f = to, hero.x = FLOOR_INFO[to].spx, hero.y = FLOOR_INFO[to].spy;
          work();
        }
      } else if (tok[0] == 'P') {
        std::istringstream ps(tok.substr(1));
        ps >> a >> comma >> b;
        int c = inside(a, b) ? at(hero.f, a, b) : -1;
        if (!hero.pickaxe || std::abs(a - hero.x) + std::abs(b - hero.y) != 1 || kindOf(c) != 1 || variantOf(c) % 3 != 0)
          fail("cannot break " + tok);
        else --hero.pickaxe, at(hero.f, a, b) = 0, work();
      } else if (tok == "show") {
      } else if (tok == "end") {
        wantEnd = true;
      } else {
        fail("unknown plan word '" + tok + "'");
      }
      std::string msg;
      for (auto& n : notes) msg += (msg.empty() ? "" : ", ") + n;
      log << "F" << hero.f << " (" << hero.x << "," << hero.y << ") " << tok << ": " << msg << "\n    " << hero.str() << "\n";
      if (hero.f != lastFloor) {
        stays.back().leave = before;
        stays.push_back({hero.f, hero.str(), ""});
        visited[hero.f] = true;
        lastFloor = hero.f;
      }
      if (!error.empty()) {
        log << "plan line " << lineNo << ": " << error << "\n";
        return false;
      }
    }
  }
  stays.back().leave = hero.str();
  log << "\nStays, in route order: the hero on arrival and on leaving\n";
  for (auto& s : stays) log << "F" << s.floor << "\n  in:  " << s.arrive << "\n  out: " << s.leave << "\n";
  if (wantEnd && !(gameEnd && flag[55] == 2)) {
    error = "the plan ended before the ending";
    log << error << "\n";
    return false;
  }
  log << (gameEnd ? "ENDING REACHED, hp " + std::to_string(hero.hp) : std::string("plan finished")) << "\n";
  return true;
}

}  // namespace tower
