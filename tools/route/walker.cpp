// The route walker: plays the real game headless from a plan of target cells and writes the
// key presses of the route it walked.
//
//   walker <run folder> <plan> <route out>
//
// Plan lines:
//   to X Y        walk to cell (X, Y) of the floor on screen by a shortest safe path (plain
//                 floor and buttons without hazards), then step into it until the hero stands
//                 there or is carried to another floor (fights, opens doors, picks up, climbs)
//   bump X Y      walk next to (X, Y) and step into it once (talking to a person)
//   keys A B ...  route actions, as a route file writes them (Space*3, Ctrl+S, 1, wait 100)
//   floor F       checks that the hero is on floor F
//   expect ...    copied into the route
// Scenes that open on the way are dismissed with Space; the merchant's offer is left to the plan.
// After every line the hero's state is printed; a refused step stops the walk.
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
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

struct Walker {
  Game* game = nullptr;
  WalkerInput in;
  route::Route out;
  std::unique_lock<std::mutex> lock{in.m, std::defer_lock};

  Player* hero() { return game->player; }
  Floor* floor() { return game->mapnow.floors[game->mapnow.floor]; }

  // Plays actions and waits until the game has used them up. Called with the lock held.
  void play(const std::vector<route::Action>& actions) {
    route::Route r;
    r.actions = actions;
    for (auto& s : route::steps(r)) in.add(s.keys, s.ms);
    for (auto& a : actions) out.actions.push_back(a);
    in.idle = false;
    in.cv.notify_all();
    in.cv.wait(lock, [&] { return in.idle; });
  }
  void tap(int vk, int times = 1) { play({{{vk}, times, 0}}); }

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

  std::string state() {
    Player* p = hero();
    std::ostringstream s;
    s << "floor " << p->nowf << " (" << p->nowx << "," << p->nowy << ") hp " << p->hp << " atk " << p->calcAtk()
      << " def " << p->calcDef() << " mag " << p->calcMag() << " lvl " << p->lvl << " keys " << p->ykey << "/"
      << p->bkey << "/" << p->rkey << "/" << p->gkey << " soul " << p->soul;
    if (!game->info.empty()) s << " | " << game->info;
    return s.str();
  }

  // A cell the hero may cross on the way: plain floor or a button, with no hazard on it.
  bool safe(int x, int y) {
    Block* b = floor()->block[x][y];
    if (b->id != 0 && b->id != 12 && b->id != 13) return false;
    floor()->calcPinch(game);
    long long d = b->dmg;
    if (hero()->immune) d = (long long)(d * 0.1);
    return d == 0;
  }

  // Directions from the hero to a cell next to the target (or the target itself when adjacent).
  // Returns the path as direction indices, and the last direction into the target.
  bool path(int tx, int ty, std::vector<int>& dirs) {
    static const int DX[4] = {0, -1, 0, 1}, DY[4] = {-1, 0, 1, 0};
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

  // Walks to (tx, ty) and steps into it; with `once`, only one step into it.
  bool go(int tx, int ty, bool once, std::string& err) {
    static const char LETTER[4] = {'A', 'W', 'D', 'S'};
    std::vector<int> dirs;
    if (!path(tx, ty, dirs)) {
      err = "no safe path";
      return false;
    }
    const int startFloor = hero()->nowf;
    for (size_t i = 0; i + 1 < dirs.size(); ++i) {
      tap(LETTER[dirs[i]]);
      if (!settle()) {
        err = "the hero fell";
        return false;
      }
      if (hero()->nowf != startFloor) {
        err = "carried off the floor on the way";
        return false;
      }
    }
    const int last = dirs.back();
    for (int tries = 0; tries < 4; ++tries) {
      int before = floor()->block[tx][ty]->getid();
      tap(LETTER[last]);
      if (!settle()) {
        err = "the hero fell";
        return false;
      }
      if (once || hero()->nowf != startFloor || (hero()->nowx == tx && hero()->nowy == ty)) return true;
      if (game->mapnow.floor != startFloor) return true;
      if (floor()->block[tx][ty]->getid() == before) {
        err = "refused";
        return false;
      }
    }
    err = "could not enter";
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

  int status = 0;
  std::string line;
  int n = 0;
  while (std::getline(plan, line)) {
    ++n;
    if (size_t h = line.find('#'); h != std::string::npos) line.resize(h);
    std::istringstream words(line);
    std::string cmd;
    if (!(words >> cmd)) continue;
    std::string err;
    bool ok = true;
    if (cmd == "to" || cmd == "bump") {
      int x, y;
      if (!(words >> x >> y)) err = "to wants a row and a column", ok = false;
      else ok = w.settle() && w.go(x, y, cmd == "bump", err);
    } else if (cmd == "keys") {
      std::string rest;
      std::getline(words, rest);
      std::istringstream r(rest);
      std::string a, text;
      while (r >> a) text += a + "\n";
      std::istringstream ts(text);
      route::Route part;
      if (!route::parse(ts, part, err)) ok = false;
      else w.play(part.actions);
    } else if (cmd == "floor") {
      int f;
      words >> f;
      if (w.hero()->nowf != f) err = "expected floor " + std::to_string(f), ok = false;
    } else if (cmd == "expect") {
      std::string rest;
      std::getline(words, rest);
      std::istringstream ts("expect " + rest);
      route::Route part;
      if (!route::parse(ts, part, err)) ok = false;
      for (auto& kv : part.expect) w.out.expect[kv.first] = kv.second;
    } else {
      err = "unknown plan command " + cmd, ok = false;
    }
    std::cout << n << ": " << line << "\n    " << w.state() << "\n";
    if (!ok) {
      std::cout << "    STOPPED: " << err << "\n";
      status = 1;
      break;
    }
  }
  std::cout << "game end " << w.game->gameEnd << ", flag 55 = " << w.game->trig.p[55] << "\n";
  {
    std::ofstream o(routeOut);
    o << "# Written by the route walker from a plan; replayed by the route test.\n";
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
