// The route walker: plays the game headless from a plan of target cells and writes the key
// presses of the route it walked.
//
//   walker <run folder> <plan> <route out>
//
// The game is the real one: App, its frame loop and its modes, fed by a script of key events on a
// virtual clock. The walker adds the keys of one action to the script, lets the game play them
// out, and reads the outcome from the world and the mode the game is in. The tower simulator
// (tools/towercheck) plays the same climb on the same rules; the route test replays what the
// walker wrote, all of it scripted at once, and so does the walker before it writes the file.
//
// A plan line is either one command:
//   to X Y        walk to cell (X, Y) of the floor on screen by a shortest safe path (plain
//                 floor, stairs, buttons and arrows with no hazard and no floor link), then step
//                 into it until the hero stands there or is carried to another floor (fights,
//                 opens doors, picks up, climbs)
//   bump X Y      walk next to (X, Y) and step into it once (talking to a person)
//   keys A B ...  route actions, as a route file writes them (Space*3, Ctrl+S, 1, wait 100)
//   floor F       checks that the hero is on floor F
//   expect ...    copied into the route's expect line
// or a list of climb words, the ones the tower simulator reads (tests/tower/climb.plan):
//   @F            checks that the hero is on floor F
//   X,Y           walk next to (X, Y) by a shortest safe path and step into it once
//   !X,Y          the same, and the rules must refuse the fight there
//   Q<id> E<id>   wear the weapon or accessory with that id (through the Q or E menu)
//   buy1 buy2 buy3  the merchant from afar (V): attack, defence or hit points
//   holy cure metal crystal   keys 5, 4, 2 and 3: Holy Water, Great Potion, Magic Metal, Magic Crystal
//   G<F>          teleport to floor F (G, W/S through the list of visited floors, Space)
//   P<X>,<Y>      turn to the wall at (X, Y) and break it with the pickaxe (key 1)
//   state         the hero's present state becomes the route's expect line
//   end           the plan must reach the score card; the final state becomes the expect line
//   show          nothing (the simulator prints its state; so does the walker, after every word)
// Scenes that open on the way are dismissed with Space; the merchant's offer is left to the plan.
// After every line or word the hero's state is printed, and at the end the stays per floor
// (arriving and leaving) as a table. A refused step stops the walk; the route walked so far is
// written all the same.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>

#include "app/app.h"
#include "platform/files.h"
#include "platform/window.h"
#include "recording/recording.h"
#include "rules/floor_rules.h"
#include "rules/monsters.h"
#include "rules/step.h"
#include "rules/tower.h"
#include "tools/route/route.h"

namespace {

const int DX[4] = {0, -1, 0, 1}, DY[4] = {-1, 0, 1, 0};
const char LETTER[4] = {'A', 'W', 'D', 'S'};

// Parses "X,Y" (both numbers, nothing else).
bool cellWord(const std::string& s, int& x, int& y) {
  std::istringstream in(s);
  char comma = 0;
  std::string rest;
  return bool(in >> x >> comma >> y) && comma == ',' && !(in >> rest);
}

bool numberWord(const std::string& s, int& v) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  v = std::stoi(s);
  return true;
}

bool has(const Events& ev, Ev kind) {
  return std::any_of(ev.begin(), ev.end(), [&](const Event& e) { return e.kind == kind; });
}

// A game at 640 x 480, headless, in English, with scenes waiting for Space as a player sees them.
std::unique_ptr<App> newApp(platform::EventSource& events) {
  initgraph(640, 480);
  BeginBatchDraw();
  AppConfig config;
  config.font = "黑体";
  auto app = std::make_unique<App>(config, events);
  app->start();
  return app;
}

struct Stay {
  int floor;
  std::string arrive, leave;
};

struct Walker {
  platform::ScriptedEvents in;
  std::unique_ptr<App> app = newApp(in);
  route::Route out;
  bool wantEnd = false;
  std::string note;  // written beside the next action: the plan word it belongs to

  World& world() { return app->session().world(); }
  Player& hero() { return app->session().world().hero; }
  const Floor& floor() { return app->session().world().here(); }
  int kind(int x, int y) { return floor().cell[x][y].kind; }

  // Scripts actions and lets the game play them out.
  void play(std::vector<route::Action> actions) {
    if (!note.empty() && !actions.empty()) {
      actions.front().note = note;
      note.clear();
    }
    route::Route r;
    r.actions = actions;
    route::script(r, in);
    app->runUntilIdle();
    for (auto& a : actions) out.actions.push_back(a);
  }
  void tap(int vk, int times = 1) {
    if (times > 0) play({{{vk}, times, 0, {}}});
  }

  // Dismisses scenes with Space. False when the hero has fallen.
  bool settle() {
    for (int guard = 0; guard < 500 && app->session().mode() == ModeKind::Scene; ++guard) tap(platform::VK_SPACE);
    return app->session().mode() != ModeKind::Defeat;
  }

  // The hero's statistics, as the tables of the progression notes show them.
  std::string stats() {
    const Player& p = hero();
    std::ostringstream s;
    s << p.hp << " | " << p.calcAtk() << "/" << p.calcDef() << "/" << p.calcMag() << " | " << p.ykey << "/" << p.bkey
      << "/" << p.rkey << "/" << p.gkey << " | " << p.soul;
    return s.str();
  }

  std::string state() {
    const Player& p = hero();
    std::ostringstream s;
    s << "floor " << p.nowf << " (" << p.nowx << "," << p.nowy << ") hp " << p.hp << " atk " << p.calcAtk() << " def "
      << p.calcDef() << " mag " << p.calcMag() << " lvl " << p.lvl << " keys " << p.ykey << "/" << p.bkey << "/"
      << p.rkey << "/" << p.gkey << " soul " << p.soul;
    if (p.saint) s << " holy " << p.saint;
    if (p.metal || p.crystal) s << " metal " << p.metal << " crystal " << p.crystal;
    if (p.pickaxe) s << " pickaxe " << p.pickaxe;
    if (p.potion) s << " potion " << p.potion;
    if (p.poison || p.fragile || p.weakness)
      s << " status" << (p.poison ? " poison" : "") << (p.fragile ? " fragile" : "") << (p.weakness ? " weak" : "");
    return s.str();
  }

  // The state a route's expect line holds.
  void recordState() {
    const Player& p = hero();
    auto& e = out.expect;
    e["floor"] = p.nowf, e["x"] = p.nowx, e["y"] = p.nowy;
    e["hp"] = p.hp, e["atk"] = p.calcAtk(), e["def"] = p.calcDef(), e["mag"] = p.calcMag(), e["lvl"] = p.lvl;
    e["ykey"] = p.ykey, e["bkey"] = p.bkey, e["rkey"] = p.rkey, e["gkey"] = p.gkey, e["soul"] = p.soul;
    e["gameEnd"] = world().gameEnd, e["flag55"] = world().flags[size_t(world().tower->lastFightFlag)];
  }

  // Directions from the hero to the target cell: a shortest path over safe cells (no hazard, no
  // floor link, nothing that stops the hero), leaving arrows only their own way.
  bool path(int tx, int ty, std::vector<int>& dirs) {
    const World& w = world();
    const int f = w.floor;
    const HazardGrid dmg = calcHazards(w, f);
    bool linkCell[13][13] = {};
    for (const Rule* r : w.tower->rulesOf(f))
      if (r->kind == RuleKind::Link) linkCell[r->at[0].x][r->at[0].y] = true;
    auto safe = [&](int x, int y) {
      const Tile& t = w.at(f, x, y);
      const bool walkable = t.kind == T_FLOOR || t.kind == T_STAIR || t.kind == T_BUTTON || t.kind == T_ARROW;
      return walkable && !linkCell[x][y] && dmg[x][y] == 0;
    };
    int from[13][13];
    for (auto& row : from) std::fill(std::begin(row), std::end(row), -1);
    const int sx = hero().nowx, sy = hero().nowy;
    std::vector<std::pair<int, int>> q{{sx, sy}};
    from[sx][sy] = 4;
    for (size_t i = 0; i < q.size(); ++i) {
      const auto [x, y] = q[i];
      const Tile& here = w.at(f, x, y);
      for (int d = 0; d < 4; ++d) {
        if (here.kind == T_ARROW && here.variant != d) continue;
        const int nx = x + DX[d], ny = y + DY[d];
        if (!onBoard(nx, ny) || from[nx][ny] != -1) continue;
        if (nx == tx && ny == ty) {
          from[nx][ny] = d;
          dirs.clear();
          for (int cx = tx, cy = ty; !(cx == sx && cy == sy);) {
            const int pd = from[cx][cy];
            dirs.insert(dirs.begin(), pd);
            cx -= DX[pd], cy -= DY[pd];
          }
          return true;
        }
        if (!safe(nx, ny)) continue;
        from[nx][ny] = d;
        q.push_back({nx, ny});
      }
    }
    return false;
  }

  // What the rules say a step that way does now (played on a copy of the world).
  Events foresee(int d) {
    World copy = world();
    return step(copy, Command{Cmd::Move, d});
  }

  // Walks to (tx, ty) and steps into it: with `once`, exactly one step into it (the simulator's
  // way); otherwise until the hero stands there. With `refusal`, the rules must refuse the fight.
  bool go(int tx, int ty, bool once, bool refusal, std::string& err) {
    if (!onBoard(tx, ty)) {
      err = "target outside the floor";
      return false;
    }
    std::vector<int> dirs;
    if (!path(tx, ty, dirs)) {
      err = "no safe path";
      return false;
    }
    const int startFloor = hero().nowf;
    for (size_t i = 0; i + 1 < dirs.size(); ++i) {
      const int ex = hero().nowx + DX[dirs[i]], ey = hero().nowy + DY[dirs[i]];
      tap(LETTER[dirs[i]]);
      if (!settle()) {
        err = "the hero fell";
        return false;
      }
      if (hero().nowf != startFloor) {
        err = "carried off the floor on the way";
        return false;
      }
      if (hero().nowx != ex || hero().nowy != ey) {
        err = "the walk was interrupted";
        return false;
      }
    }
    const int last = dirs.back();
    for (int tries = 0; tries < 4; ++tries) {
      const Tile before = floor().cell[tx][ty];
      const int hx = hero().nowx, hy = hero().nowy;
      const Events ahead = foresee(last);
      const bool refused = has(ahead, Ev::Refused);
      tap(LETTER[last]);
      if (!settle()) {
        err = "the hero fell";
        return false;
      }
      const bool moved = hero().nowf != startFloor || hero().nowx != hx || hero().nowy != hy;
      if (refusal) {
        if (!refused || moved) {
          err = "the fight was not refused";
          return false;
        }
        return true;
      }
      if (refused) {
        err = "refused: the hero can not defeat it";
        return false;
      }
      if (!moved && world().floor == startFloor && floor().cell[tx][ty] == before) {
        const int k = before.kind;
        if (k >= T_DOOR_YELLOW && k <= T_DOOR_GREEN) err = "no key for the door";
        else if (k == T_RUNE_DOOR || k == T_RUNE_DOOR2) err = "a door that no key opens";
        else if (k == T_WALL) err = "a wall";
        else if (k == T_PERSON || k == T_MONSTER || k == T_STAIR) {
          if (once) return true;  // a person talks (or a scene ran); nothing else to check
          err = "could not enter";
        } else err = "refused";
        return false;
      }
      if (once || moved || world().floor != startFloor) return true;
    }
    err = "could not enter";
    return false;
  }

  // Teleport to floor f: G, then W or S through the list of visited floors, then Space.
  bool teleport(int f, std::string& err) {
    if (!world().tower->floorInfo[size_t(world().floor)].canTele || !canUseTele(world())) {
      err = "no teleport from here now";
      return false;
    }
    std::vector<int> list;
    for (int i = 0; i < world().tower->floorCount; ++i)
      if (world().tower->floorInfo[size_t(i)].canTele && world().floors[size_t(i)].explored) list.push_back(i);
    int now = 0, to = -1;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == world().floor) now = int(i);
      if (list[i] == f) to = int(i);
    }
    if (to < 0) {
      err = "floor " + std::to_string(f) + " is not in the teleport list";
      return false;
    }
    tap('G');
    if (to > now) tap('W', to - now);
    else tap('S', now - to);
    tap(platform::VK_SPACE);
    if (!settle()) {
      err = "the hero fell";
      return false;
    }
    if (hero().nowf != f) {
      err = "the teleport did not arrive";
      return false;
    }
    return true;
  }

  // Wears the weapon (Q) or accessory (E) with the given id through its menu.
  bool wear(bool weapon, int id, std::string& err) {
    const char key = weapon ? 'Q' : 'E';
    const std::vector<Equip>& bag = weapon ? hero().wBag : hero().aBag;
    const int cur = weapon ? hero().weapon : hero().accessory;
    int want = -1;
    for (size_t i = 0; i < bag.size(); ++i)
      if (bag[i].id == id) want = int(i);
    if (want < 0) {
      err = std::string("not carried: ") + key + std::to_string(id);
      return false;
    }
    tap(key);
    if (want < cur) tap('W', cur - want);
    else tap('S', want - cur);
    tap(key);
    if ((weapon ? hero().weapon : hero().accessory) != want || app->session().mode() != ModeKind::Walk) {
      err = "the menu did not wear it";
      return false;
    }
    return true;
  }

  // The merchant from afar: V, then the key of the offer.
  bool buy(int k, std::string& err) {
    if (!shopOpen(world())) {
      err = "the shop is not open yet";
      return false;
    }
    if (world().shopCost > hero().soul) {
      err = "not enough souls (price " + std::to_string(world().shopCost) + ")";
      return false;
    }
    const int soul = hero().soul;
    tap('V');
    if (app->session().mode() != ModeKind::Shop) {
      err = "the merchant did not answer";
      return false;
    }
    tap('0' + k);
    if (hero().soul >= soul) {
      err = "nothing bought";
      return false;
    }
    return true;
  }

  // A tool key; it must use up one of the tool it names.
  bool tool(char key, int Player::*count, std::string& err) {
    const int before = hero().*count;
    if (before == 0) {
      err = std::string("no tool for key ") + key;
      return false;
    }
    tap(key);
    if (hero().*count != before - 1) {
      err = std::string("the tool of key ") + key + " was not used";
      return false;
    }
    return settle();
  }

  // Turns to the wall at (x, y) next to the hero and breaks it.
  bool pickaxe(int x, int y, std::string& err) {
    int d = -1;
    for (int k = 0; k < 4; ++k)
      if (hero().nowx + DX[k] == x && hero().nowy + DY[k] == y) d = k;
    if (d < 0 || kind(x, y) != T_WALL || hero().pickaxe == 0) {
      err = "cannot break the wall there";
      return false;
    }
    tap(LETTER[d]);  // the wall stops the step; the hero turns to face it
    if (hero().dir != d) {
      err = "the hero did not turn to the wall";
      return false;
    }
    tap('1');
    if (kind(x, y) != T_FLOOR) {
      err = "the wall stands";
      return false;
    }
    return true;
  }

  // One word of a climb plan.
  bool word(const std::string& w, std::string& err) {
    int x, y, v;
    if (!settle()) {
      err = "the hero fell";
      return false;
    }
    if (cellWord(w, x, y)) return go(x, y, true, false, err);
    if (w[0] == '!' && cellWord(w.substr(1), x, y)) return go(x, y, true, true, err);
    if (w[0] == '@' && numberWord(w.substr(1), v)) {
      if (hero().nowf != v) err = "expected floor " + w.substr(1);
      return err.empty();
    }
    if ((w[0] == 'Q' || w[0] == 'E') && numberWord(w.substr(1), v)) return wear(w[0] == 'Q', v, err);
    if (w.rfind("buy", 0) == 0 && numberWord(w.substr(3), v) && v >= 1 && v <= 3) return buy(v, err);
    if (w[0] == 'G' && numberWord(w.substr(1), v)) return teleport(v, err);
    if (w[0] == 'P' && cellWord(w.substr(1), x, y)) return pickaxe(x, y, err);
    if (w == "holy") return tool('5', &Player::saint, err);
    if (w == "cure") return tool('4', &Player::potion, err);
    if (w == "metal") return tool('2', &Player::metal, err);
    if (w == "crystal") return tool('3', &Player::crystal, err);
    if (w == "state") {
      recordState();
      return true;
    }
    if (w == "end") {
      wantEnd = true;
      return true;
    }
    if (w == "show") return true;
    err = "unknown plan word " + w;
    return false;
  }
};

// Replays a route, scripted all at once as the route test does, and gives the world it ends in.
World replay(const route::Route& r) {
  platform::ScriptedEvents in;
  std::unique_ptr<App> app = newApp(in);
  route::script(r, in);
  app->runUntilIdle();
  return app->session().world();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4 && argc != 5) {
    std::cerr << "usage: walker <run folder> <plan> <route out> [<recording out>]\n";
    return 2;
  }
  std::ifstream plan(argv[2]);
  if (!plan) {
    std::cerr << "cannot read " << argv[2] << "\n";
    return 2;
  }
  std::string routeOut = std::filesystem::absolute(argv[3]).string();
  const std::string recordingOut = argc == 5 ? std::filesystem::absolute(argv[4]).string() : "";
  // Play on a copy of the data, so the shipped tower is never touched.
  namespace fs = std::filesystem;
  fs::path work = fs::temp_directory_path() / ("gloam_walker_" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::copy(argv[1], work, fs::copy_options::recursive);
  fs::remove_all(work / "save");
  fs::create_directories(work / "save");
  fs::current_path(work);

  platform::window::setHeadless(true);
  Walker w;

  std::vector<Stay> stays{{w.hero().nowf, w.stats(), ""}};
  int status = 0;
  std::string line;
  int n = 0;
  bool stopped = false;
  while (!stopped && std::getline(plan, line)) {
    ++n;
    if (size_t h = line.find('#'); h != std::string::npos) line.resize(h);
    std::istringstream first(line);
    std::string cmd;
    if (!(first >> cmd)) continue;
    // Each step of the line: (label, action). A command line is one step; a line of climb
    // words is one step per word.
    std::vector<std::string> labels;
    std::vector<std::function<bool(std::string&)>> acts;
    if (cmd == "to" || cmd == "bump") {
      int x = -1, y = -1;
      bool ok = bool(first >> x >> y);
      labels.push_back(line);
      acts.push_back([&w, ok, x, y, cmd](std::string& err) {
        if (!ok) {
          err = "to wants a row and a column";
          return false;
        }
        return w.settle() && w.go(x, y, cmd == "bump", false, err);
      });
    } else if (cmd == "keys") {
      std::string rest, a, text;
      std::getline(first, rest);
      std::istringstream r(rest);
      while (r >> a) text += a + "\n";
      labels.push_back(line);
      acts.push_back([&w, text](std::string& err) {
        std::istringstream ts(text);
        route::Route part;
        if (!route::parse(ts, part, err)) return false;
        w.play(part.actions);
        return true;
      });
    } else if (cmd == "floor") {
      int f = -1;
      first >> f;
      labels.push_back(line);
      acts.push_back([&w, f](std::string& err) {
        if (w.hero().nowf != f) err = "expected floor " + std::to_string(f);
        return err.empty();
      });
    } else if (cmd == "expect") {
      std::string rest;
      std::getline(first, rest);
      labels.push_back(line);
      acts.push_back([&w, rest](std::string& err) {
        std::istringstream ts("expect " + rest);
        route::Route part;
        if (!route::parse(ts, part, err)) return false;
        for (auto& kv : part.expect) w.out.expect[kv.first] = kv.second;
        return true;
      });
    } else {
      std::istringstream all(line);
      std::string word;
      while (all >> word) {
        labels.push_back(word);
        acts.push_back([&w, word](std::string& err) { return w.word(word, err); });
      }
    }
    for (size_t i = 0; i < acts.size(); ++i) {
      const std::string before = w.stats();
      const int beforeFloor = stays.back().floor;
      std::string err;
      w.note = labels[i];
      bool ok = acts[i](err);
      w.note.clear();
      std::cout << n << ": " << labels[i] << "\n    " << w.state() << "\n";
      if (w.hero().nowf != beforeFloor) {
        stays.back().leave = before;
        stays.push_back({w.hero().nowf, w.stats(), ""});
        const Player& p = w.hero();
        w.out.actions.push_back({{}, 1, 0, "floor " + std::to_string(p.nowf) + ": hp " + std::to_string(p.hp) +
                                               ", A/D/M " + std::to_string(p.calcAtk()) + "/" +
                                               std::to_string(p.calcDef()) + "/" + std::to_string(p.calcMag())});
      }
      if (!ok) {
        std::cout << "    STOPPED: " << err << "\n";
        status = 1;
        stopped = true;
        break;
      }
    }
  }
  if (!stopped) w.settle();
  stays.back().leave = w.stats();
  std::cout << "\nStays, in route order (hp | A/D/M | keys Y/B/R/G | souls)\n"
            << "| Floor | Arrive: hp | A/D/M | keys | souls | Leave: hp | A/D/M | keys | souls |\n"
            << "|---|---|---|---|---|---|---|---|---|\n";
  for (auto& s : stays) std::cout << "| " << s.floor << " | " << s.arrive << " | " << s.leave << " |\n";
  const bool ended = w.world().gameEnd && w.world().flags[size_t(w.world().tower->lastFightFlag)] == 2 &&
                     w.app->session().mode() == ModeKind::Score;
  std::cout << "game end " << w.world().gameEnd
            << ", flag 55 = " << w.world().flags[size_t(w.world().tower->lastFightFlag)]
            << (w.app->session().mode() == ModeKind::Score ? ", the score card shows" : "") << "\n";
  if (w.wantEnd && !stopped) {
    if (ended) {
      w.recordState();
    } else {
      std::cout << "STOPPED: the plan ended before the score card\n";
      status = 1;
    }
  }
  // The route as the test plays it, every key scripted before play starts, must end in the same
  // world as the walk that wrote it.
  if (!stopped && !(replay(w.out) == w.world())) {
    std::cout << "STOPPED: the route, replayed at once, ends in another world\n";
    status = 1;
  }
  {
    std::ofstream o(routeOut);
    o << "# Written by the route walker from " << fs::path(argv[2]).filename().string()
      << "; replayed by the route test.\n"
      << "# Each action notes the plan word it belongs to; a line of its own marks each new floor.\n";
    route::write(o, w.out);
  }
  // The game's own recording of the walk, once it reached the end: a climb the tower ships.
  if (!recordingOut.empty()) {
    if (status == 0 && w.wantEnd &&
        platform::writeFileAtomic(recordingOut, writeRecording(w.app->session().history().recording()))) {
      std::cout << "recording written to " << recordingOut << "\n";
    } else {
      std::cout << "STOPPED: no recording written to " << recordingOut << "\n";
      status = 1;
    }
  }
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(work, ec);
  return status;
}
