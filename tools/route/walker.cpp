// The route walker: plays the real game headless from a plan of target cells and writes the
// key presses of the route it walked.
//
//   walker <run folder> <plan> <route out>
//
// The tower simulator (tools/towercheck) plays the same climb on the game's own rules, so the two
// cannot disagree; the route test replays what the walker wrote.
//
// A plan line is either one command:
//   to X Y        walk to cell (X, Y) of the floor on screen by a shortest safe path (plain
//                 floor and buttons without hazards), then step into it until the hero stands
//                 there or is carried to another floor (fights, opens doors, picks up, climbs)
//   bump X Y      walk next to (X, Y) and step into it once (talking to a person)
//   keys A B ...  route actions, as a route file writes them (Space*3, Ctrl+S, 1, wait 100)
//   floor F       checks that the hero is on floor F
//   expect ...    copied into the route's expect line
// or a list of climb words, the ones the tower simulator reads (tests/tower/climb.plan):
//   @F            checks that the hero is on floor F
//   X,Y           walk next to (X, Y) by a shortest safe path and step into it once
//   !X,Y          the same, and the game must refuse the fight there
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

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <fstream>
#include <iostream>
#include <mutex>
#include <queue>
#include <sstream>
#include <thread>

#include "game/game.h"
#include "launcher/gameloop.h"
#include "platform/window.h"
#include "tools/route/route.h"

namespace {

const int DX[4] = {0, -1, 0, 1}, DY[4] = {-1, 0, 1, 0};
const char LETTER[4] = {'A', 'W', 'D', 'S'};
const char* const REFUSED = "You can not defeat it.";

// The keyboard of the game thread: it waits for the walker whenever the script runs out.
class WalkerInput : public platform::ScriptedInput {
 public:
  std::mutex m;
  std::condition_variable cv;
  bool idle = false;
  bool stop = false;

 protected:
  void onExhausted() override {
    std::unique_lock<std::mutex> l(m);
    idle = true;
    cv.notify_all();
    cv.wait(l, [&] { return !idle || stop; });
    if (stop) throw platform::ScriptEnd{};
  }
};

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

struct Stay {
  int floor;
  std::string arrive, leave;
};

struct Walker {
  Game* game = nullptr;
  WalkerInput in;
  route::Route out;
  std::unique_lock<std::mutex> lock{in.m, std::defer_lock};
  bool wantEnd = false;
  std::string note;  // written beside the next action: the plan word it belongs to

  Player* hero() { return game->player; }
  Floor* floor() { return game->mapnow.floors[game->mapnow.floor]; }
  int kind(int x, int y) { return floor()->block[x][y]->getid() / 100; }

  // Plays actions and waits until the game has used them up. Called with the lock held.
  void play(std::vector<route::Action> actions) {
    // A pause inside the game (a door swinging open) may have carried the clock past the end
    // of the keys played so far, through the release of the last key: the game then still
    // waits for that release. A wait of the lost time and a release keeps the next key whole.
    uint64_t end = 0;
    for (auto& s : in.steps()) end += s.ms;
    if (in.nowMs() >= end + 10)
      actions.insert(actions.begin(), route::Action{{}, 1, uint32_t(in.nowMs() - end + route::GAP_MS), {}});
    if (!note.empty() && !actions.empty()) {
      actions.front().note = note;
      note.clear();
    }
    route::Route r;
    r.actions = actions;
    for (auto& s : route::steps(r)) in.add(s.keys, s.ms);
    for (auto& a : actions) out.actions.push_back(a);
    in.idle = false;
    in.cv.notify_all();
    in.cv.wait(lock, [&] { return in.idle; });
  }
  void tap(int vk, int times = 1) {
    if (times > 0) play({{{vk}, times, 0, {}}});
  }

  bool shopOffer() {
    return game->dialog.visible && game->dialog.character == YUNA && game->dialog.text.en.rfind("Cost", 0) == 0;
  }
  // Dismisses scenes with Space. False when the hero has fallen.
  bool settle() {
    for (int guard = 0; guard < 500 && game->dialog.visible && !shopOffer(); ++guard) {
      if (game->dialog.text.en.rfind("You Lose", 0) == 0) return false;
      tap(platform::VK_SPACE);
    }
    return true;
  }

  // The hero's statistics, as the tables of the progression notes show them.
  std::string stats() {
    Player* p = hero();
    std::ostringstream s;
    s << p->hp << " | " << p->calcAtk() << "/" << p->calcDef() << "/" << p->calcMag() << " | " << p->ykey << "/"
      << p->bkey << "/" << p->rkey << "/" << p->gkey << " | " << p->soul;
    return s.str();
  }

  std::string state() {
    Player* p = hero();
    std::ostringstream s;
    s << "floor " << p->nowf << " (" << p->nowx << "," << p->nowy << ") hp " << p->hp << " atk " << p->calcAtk()
      << " def " << p->calcDef() << " mag " << p->calcMag() << " lvl " << p->lvl << " keys " << p->ykey << "/"
      << p->bkey << "/" << p->rkey << "/" << p->gkey << " soul " << p->soul;
    if (p->saint) s << " holy " << p->saint;
    if (p->metal || p->crystal) s << " metal " << p->metal << " crystal " << p->crystal;
    if (p->pickaxe) s << " pickaxe " << p->pickaxe;
    if (p->potion) s << " potion " << p->potion;
    if (p->poison || p->fragile || p->weakness)
      s << " status" << (p->poison ? " poison" : "") << (p->fragile ? " fragile" : "") << (p->weakness ? " weak" : "");
    if (!game->info.empty()) s << " | " << game->info;
    return s.str();
  }

  // The state a route's expect line holds.
  void recordState() {
    Player* p = hero();
    auto& e = out.expect;
    e["floor"] = p->nowf, e["x"] = p->nowx, e["y"] = p->nowy;
    e["hp"] = p->hp, e["atk"] = p->calcAtk(), e["def"] = p->calcDef(), e["mag"] = p->calcMag(), e["lvl"] = p->lvl;
    e["ykey"] = p->ykey, e["bkey"] = p->bkey, e["rkey"] = p->rkey, e["gkey"] = p->gkey, e["soul"] = p->soul;
    e["gameEnd"] = game->gameEnd, e["flag55"] = game->trig.p[55];
  }

  // A cell the hero may cross on the way: plain floor, a button or an arrow, with no hazard on it
  // (the floor's hazards as calcPinch last computed them).
  bool safe(int x, int y) {
    int k = kind(x, y);
    if (k != 0 && k != 12 && k != 13) return false;
    long long d = floor()->block[x][y]->dmg;
    if (hero()->immune) d = (long long)(d * 0.1);
    return d == 0;
  }

  // Directions from the hero to the target cell: a shortest path over safe cells.
  bool path(int tx, int ty, std::vector<int>& dirs) {
    floor()->calcPinch(game);
    int sx = hero()->nowx, sy = hero()->nowy;
    int prev[13][13];
    for (auto& r : prev)
      for (int& v : r) v = -2;
    std::queue<std::pair<int, int>> q;
    prev[sx][sy] = -1;
    q.push({sx, sy});
    while (!q.empty()) {
      auto [x, y] = q.front();
      q.pop();
      Block* here = floor()->block[x][y];
      for (int d = 0; d < 4; ++d) {
        if (here->id == 13 && here->tp != d) continue;
        int nx = x + DX[d], ny = y + DY[d];
        if (nx < 0 || nx > 12 || ny < 0 || ny > 12 || prev[nx][ny] != -2) continue;
        if (!(nx == tx && ny == ty) && !safe(nx, ny)) continue;
        prev[nx][ny] = d;
        if (nx == tx && ny == ty) {
          dirs.clear();
          for (int cx = tx, cy = ty; prev[cx][cy] != -1;) {
            int pd = prev[cx][cy];
            dirs.insert(dirs.begin(), pd);
            cx -= DX[pd], cy -= DY[pd];
          }
          return true;
        }
        q.push({nx, ny});
      }
    }
    return false;
  }

  // Walks to (tx, ty) and steps into it: with `once`, exactly one step into it (the simulator's
  // way); otherwise until the hero stands there. With `refusal`, the game must refuse the fight.
  bool go(int tx, int ty, bool once, bool refusal, std::string& err) {
    if (tx < 0 || tx > 12 || ty < 0 || ty > 12) {
      err = "target outside the floor";
      return false;
    }
    std::vector<int> dirs;
    if (!path(tx, ty, dirs)) {
      err = "no safe path";
      return false;
    }
    const int startFloor = hero()->nowf;
    for (size_t i = 0; i + 1 < dirs.size(); ++i) {
      const int ex = hero()->nowx + DX[dirs[i]], ey = hero()->nowy + DY[dirs[i]];
      tap(LETTER[dirs[i]]);
      if (!settle()) {
        err = "the hero fell";
        return false;
      }
      if (hero()->nowf != startFloor) {
        err = "carried off the floor on the way";
        return false;
      }
      if (hero()->nowx != ex || hero()->nowy != ey) {
        err = "the walk was interrupted";
        return false;
      }
    }
    const int last = dirs.back();
    for (int tries = 0; tries < 4; ++tries) {
      const int before = floor()->block[tx][ty]->getid();
      const int k = before / 100;
      const int hx = hero()->nowx, hy = hero()->nowy;
      tap(LETTER[last]);
      if (!settle()) {
        err = "the hero fell";
        return false;
      }
      const bool moved = hero()->nowf != startFloor || hero()->nowx != hx || hero()->nowy != hy;
      if (refusal) {
        if (moved || game->info != REFUSED) {
          err = "the game did not refuse the fight";
          return false;
        }
        return true;
      }
      if (game->info == REFUSED) {
        err = "refused: the hero can not defeat it";
        return false;
      }
      if (!moved && game->mapnow.floor == startFloor && floor()->block[tx][ty]->getid() == before) {
        if (k >= 5 && k <= 8) err = "no key for the door";
        else if (k == 9 || k == 10) err = "a door that no key opens";
        else if (k == 1) err = "a wall";
        else if (k == 97 || k == 99 || k == 11) {
          if (once) return true;  // a person talks (or a scene ran); nothing else to check
          err = "could not enter";
        } else err = "refused";
        return false;
      }
      if (once || moved || game->mapnow.floor != startFloor) return true;
    }
    err = "could not enter";
    return false;
  }

  // Teleport to floor f: G, then W or S through the list of visited floors, then Space.
  bool teleport(int f, std::string& err) {
    if (!floor()->canTele || !game->canUseTele()) {
      err = "no teleport from here now";
      return false;
    }
    std::vector<int> list;
    for (size_t i = 0; i < game->mapnow.floors.size(); ++i)
      if (game->mapnow.floors[i]->canTele && game->mapnow.floors[i]->explored) list.push_back(int(i));
    int now = 0, to = -1;
    for (size_t i = 0; i < list.size(); ++i) {
      if (list[i] == game->mapnow.floor) now = int(i);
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
    if (hero()->nowf != f) {
      err = "the teleport did not arrive";
      return false;
    }
    return true;
  }

  // Wears the weapon (Q) or accessory (E) with the given id through its menu.
  template <typename Item>
  bool wear(char key, std::vector<Item*>& bag, Item*& worn, int id, std::string& err) {
    int want = -1, cur = 0;
    for (size_t i = 0; i < bag.size(); ++i) {
      if (bag[i]->id == id) want = int(i);
      if (bag[i] == worn) cur = int(i);
    }
    if (want < 0) {
      err = std::string("not carried: ") + key + std::to_string(id);
      return false;
    }
    tap(key);
    if (want < cur) tap('W', cur - want);
    else tap('S', want - cur);
    tap(key);
    if (worn != bag[want]) {
      err = "the menu did not wear it";
      return false;
    }
    return true;
  }

  // The merchant from afar: V, then the key of the offer.
  bool buy(int k, std::string& err) {
    if (game->trig.p[32] == 0) {
      err = "the shop is not open yet";
      return false;
    }
    const int soul = hero()->soul;
    tap('V');
    if (!shopOffer()) {
      if (game->dialog.visible) tap(platform::VK_SPACE);
      err = "no offer: not enough souls (price " + std::to_string(game->shopCost) + ")";
      return false;
    }
    tap('0' + k);
    if (hero()->soul >= soul) {
      err = "nothing bought";
      return false;
    }
    return true;
  }

  // A tool key; `done` is the message the game answers with.
  bool tool(char key, int count, const std::string& done, std::string& err) {
    if (count == 0) {
      err = std::string("no tool for key ") + key;
      return false;
    }
    tap(key);
    if (game->info != done) {
      err = "the tool answered: " + game->info;
      return false;
    }
    return settle();
  }

  // Turns to the wall at (x, y) next to the hero and breaks it.
  bool pickaxe(int x, int y, std::string& err) {
    int d = -1;
    for (int k = 0; k < 4; ++k)
      if (hero()->nowx + DX[k] == x && hero()->nowy + DY[k] == y) d = k;
    if (d < 0 || kind(x, y) != 1 || hero()->pickaxe == 0) {
      err = "cannot break the wall there";
      return false;
    }
    tap(LETTER[d]);  // the wall stops the step; the hero turns to face it
    if (hero()->dir != d) {
      err = "the hero did not turn to the wall";
      return false;
    }
    tap('1');
    if (kind(x, y) != 0) {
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
      if (hero()->nowf != v) err = "expected floor " + w.substr(1);
      return err.empty();
    }
    if ((w[0] == 'Q' || w[0] == 'E') && numberWord(w.substr(1), v))
      return w[0] == 'Q' ? wear('Q', hero()->wBag, hero()->weapon, v, err)
                         : wear('E', hero()->aBag, hero()->accessory, v, err);
    if (w.rfind("buy", 0) == 0 && numberWord(w.substr(3), v) && v >= 1 && v <= 3) return buy(v, err);
    if (w[0] == 'G' && numberWord(w.substr(1), v)) return teleport(v, err);
    if (w[0] == 'P' && cellWord(w.substr(1), x, y)) return pickaxe(x, y, err);
    if (w == "holy") return tool('5', hero()->saint, "You used the Holy Water", err);
    if (w == "cure") return tool('4', hero()->potion, "Removed all negative affect", err);
    if (w == "metal") return tool('2', hero()->metal, "Your weapon get upgrated", err);
    if (w == "crystal") return tool('3', hero()->crystal, "Your accessory get upgrated", err);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: walker <run folder> <plan> <route out>\n";
    return 2;
  }
  std::ifstream plan(argv[2]);
  if (!plan) {
    std::cerr << "cannot read " << argv[2] << "\n";
    return 2;
  }
  std::string routeOut = std::filesystem::absolute(argv[3]).string();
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
  w.game = new Game(1.0);
  w.game->font = "黑体";
  w.game->language = 0;
  platform::setKeySource(&w.in);
  platform::setClock(&w.in);
  w.lock.lock();
  std::thread gameThread([&] {
    try {
      unsigned long long st = beginPlay(w.game, 640, 480, false, false);
      for (;;) gamePass(w.game, st);
    } catch (const platform::ScriptEnd&) {
    }
  });
  w.in.cv.wait(w.lock, [&] { return w.in.idle; });

  std::vector<Stay> stays{{w.hero()->nowf, w.stats(), ""}};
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
    bool words = false;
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
        if (w.hero()->nowf != f) err = "expected floor " + std::to_string(f);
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
      words = true;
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
      if (w.hero()->nowf != beforeFloor) {
        stays.back().leave = before;
        stays.push_back({w.hero()->nowf, w.stats(), ""});
        w.out.actions.push_back({{}, 1, 0, "floor " + std::to_string(w.hero()->nowf) + ": hp " + std::to_string(w.hero()->hp) +
                                               ", A/D/M " + std::to_string(w.hero()->calcAtk()) + "/" +
                                               std::to_string(w.hero()->calcDef()) + "/" + std::to_string(w.hero()->calcMag())});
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
  const bool ended = w.game->gameEnd && w.game->trig.p[55] == 2;
  std::cout << "game end " << w.game->gameEnd << ", flag 55 = " << w.game->trig.p[55] << "\n";
  if (w.wantEnd && !stopped) {
    if (ended) {
      w.recordState();
    } else {
      std::cout << "STOPPED: the plan ended before the ending\n";
      status = 1;
    }
  }
  {
    std::ofstream o(routeOut);
    o << "# Written by the route walker from " << fs::path(argv[2]).filename().string()
      << "; replayed by the route test.\n"
      << "# Each action notes the plan word it belongs to; a line of its own marks each new floor;\n"
      << "# a wait lets a door finish swinging open before the next key.\n";
    route::write(o, w.out);
  }
  w.in.stop = true;
  w.in.cv.notify_all();
  w.lock.unlock();
  gameThread.join();
  std::error_code ec;
  fs::current_path(fs::temp_directory_path(), ec);
  fs::remove_all(work, ec);
  return status;
}
