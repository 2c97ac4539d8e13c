/*
 * Plays a text plan against a game world that newGame builds from the tower. run reads the plan
 * token by token: coordinates go to walkTo, which finds a breadth-first path over safe cells and
 * sends one Move per step, and other words become single game commands. Each command goes through
 * command, which steps the world, records the events through note and plays any started scene to
 * its end. The first failure is kept in error, and run stops after the token that set it. Stays
 * record the hero line on arriving at and leaving each floor.
 */
#include "sim.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "rules/files.h"
#include "rules/tower.h"
#include "rules/monsters.h"

namespace tower {

namespace {
// Index 0 moves y down by one, 1 moves x down, 2 moves y up, 3 moves x up. walkTo sends these
// indices as Move directions, and the pickaxe word compares them with the hero's dir, so that
// order is taken as the game's direction numbering.
const int DX[] = {0, -1, 0, 1}, DY[] = {-1, 0, 1, 0};
}  // namespace

// Returns the tower data's floors vector by value.
std::vector<Floor> floorsOf(const Tower& t) { return t.data->floors; }

Sim::Sim(const Tower& t, const std::string& textDir) : world(newGame(t.data, 0)), textDir_(textDir) {}

std::optional<int> Sim::cost(int idx) const {
  // Builds a monster tile for index idx so calcDamage can rate the fight. An empty result shows as
  // "?" in the refused note.
  Tile t{T_MONSTER, int16_t(idx), false};
  return calcDamage(world.hero, foeOf(world, t));
}

std::string Sim::heroLine() const {
  const Player& h = world.hero;
  char buf[256];
  // Always prints the fixed fields. The buffer is 256 bytes, and snprintf truncates anything
  // longer.
  std::snprintf(buf, sizeof buf, "hp %d  A/D/M %d/%d/%d (base %d/%d/%d)  keys Y%d B%d R%d G%d  soul %d", h.hp,
                h.calcAtk(), h.calcDef(), h.calcMag(), h.atk, h.def, h.mag, h.ykey, h.bkey, h.rkey, h.gkey, h.soul);
  std::string s = buf;
  // Holy water, materials, the pickaxe and status effects are appended only when they are nonzero.
  if (h.saint) s += "  holy " + std::to_string(h.saint);
  if (h.metal || h.crystal) s += "  metal " + std::to_string(h.metal) + " crystal " + std::to_string(h.crystal);
  if (h.pickaxe) s += "  pickaxe " + std::to_string(h.pickaxe);
  if (h.poison || h.fragile || h.weakness)
    s += std::string("  status") + (h.poison ? " poison" : "") + (h.fragile ? " fragile" : "") + (h.weakness ? " weak" : "");
  return s;
}

void Sim::note(const Events& ev) {
  for (const Event& e : ev) {
    switch (e.kind) {
      case Ev::Fought: notes_.push_back(std::string(world.tower->monster(e.a).name.en) + " -" + std::to_string(e.b)); break;
      case Ev::Refused: {
        std::optional<int> c = cost(e.a);
        notes_.push_back("cannot defeat " + world.tower->monster(e.a).name.en + " (cost " + (c ? std::to_string(*c) : "?") + ")");
        // Refused and Defeated set error only while it is empty, so the first failure of a token
        // survives.
        if (error.empty()) error = "refused fight with " + world.tower->monster(e.a).name.en;
        break;
      }
      case Ev::PickedUp: notes_.push_back("took " + describe(e.a)); break;
      case Ev::DoorOpened: notes_.push_back("door opened"); break;
      case Ev::Hurt: notes_.push_back("hazard -" + std::to_string(e.a)); break;
      // Keeps the text after the last '/'. When there is no '/', rfind gives npos and npos plus
      // one wraps to 0, so the whole text is kept.
      case Ev::Scene: notes_.push_back("story " + e.text.substr(e.text.rfind('/') + 1)); break;
      case Ev::Defeated:
        if (error.empty()) error = "defeated by a hazard";
        break;
      default: break;
    }
  }
}

bool Sim::command(const Command& c) {
  // A command the rules disallow returns false without stepping or noting anything.
  if (!allowed(world, c)) return false;
  Events ev = step(world, c);
  note(ev);
  // Scenes play to their end: every line's cue, then the end (which may start the next scene).
  for (int guard = 0; !world.scene.empty() && guard < 64; ++guard) {
    // Sends at least 7 line cues. It sends more when the scene's text file can be read and holds
    // more lines, so short scenes without a file still reach their end.
    int lines = 7;
    std::string bytes;
    if (!textDir_.empty() && readFile(textDir_ + "/" + world.scene + ".txt", bytes))
      lines = std::max(lines, int(readScene(bytes).lines.size()));
    for (int i = 1; i <= lines; ++i) note(step(world, Command{Cmd::SceneLine, i}));
    note(step(world, Command{Cmd::SceneEnd}));
  }
  // Reports failure only for negative hp; callers mostly check error instead.
  return world.hero.hp >= 0;
}

bool Sim::walkTo(int tx, int ty) {
  if (!onBoard(tx, ty)) {
    error = "target outside the floor";
    return false;
  }
  const int f = world.floor;
  const Player& h = world.hero;
  const HazardGrid dmg = calcHazards(world, f);
  // Link stairs are kept out of the path, so a walk never changes floors partway.
  bool linkCell[SIZE][SIZE] = {};
  for (const Rule* r : world.tower->rulesOf(f))
    if (r->kind == RuleKind::Link) linkCell[r->at[0].x][r->at[0].y] = true;
  auto walkable = [&](const Tile& t) {
    return t.kind == T_FLOOR || t.kind == T_STAIR || t.kind == T_BUTTON || t.kind == T_ARROW;
  };
  // Breadth-first search over safe cells; the target itself may be anything.
  int from[SIZE][SIZE];
  // from holds the direction each cell was entered by: -1 for unvisited and 4 for the start. Path
  // rebuilding stops at the start cell, so its 4 is never used as an index.
  for (auto& row : from) std::fill(std::begin(row), std::end(row), -1);
  std::vector<RuleCell> q{{h.nowx, h.nowy}};
  from[h.nowx][h.nowy] = 4;
  // When the hero already stands on the target, the path is empty and the walk succeeds without a
  // move.
  bool found = h.nowx == tx && h.nowy == ty;
  for (size_t i = 0; i < q.size() && !found; ++i)
    for (int d = 0; d < 4 && !found; ++d) {
      const int nx = q[i].x + DX[d], ny = q[i].y + DY[d];
      if (!onBoard(nx, ny) || from[nx][ny] != -1) continue;
      // The target is accepted whatever it holds, so the last step may fight, pick up or open a
      // door.
      if (nx == tx && ny == ty) {
        from[nx][ny] = d;
        found = true;
        break;
      }
      // Cells in between must be one of the four walkable kinds, not a link stair and free of
      // hazard damage.
      if (!walkable(world.at(f, nx, ny)) || linkCell[nx][ny] || dmg[nx][ny] > 0) continue;
      from[nx][ny] = d;
      q.push_back({nx, ny});
    }
  if (!found) {
    error = "no safe path to (" + std::to_string(tx) + "," + std::to_string(ty) + ") on floor " + std::to_string(f);
    return false;
  }
  std::vector<int> path;
  // Walks back from the target, subtracting each recorded step, until it reaches the hero's cell.
  for (int x = tx, y = ty; !(x == h.nowx && y == h.nowy);) {
    const int d = from[x][y];
    path.push_back(d);
    x -= DX[d], y -= DY[d];
  }
  std::reverse(path.begin(), path.end());
  for (size_t i = 0; i < path.size(); ++i) {
    const int ex = h.nowx + DX[path[i]], ey = h.nowy + DY[path[i]];
    // The result of command is ignored; failures come through error, which note fills from events.
    command(Command{Cmd::Move, path[i]});
    if (!error.empty()) return false;
    // h refers to the live hero. Before the last step, the hero must be exactly where the step
    // led, and any other position means an event moved him. The last step may leave him in place,
    // for example after a fight.
    if (i + 1 < path.size() && (h.nowf != f || h.nowx != ex || h.nowy != ey)) {
      error = "walk to (" + std::to_string(tx) + "," + std::to_string(ty) + ") was interrupted at (" +
              std::to_string(h.nowx) + "," + std::to_string(h.nowy) + ")";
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
  Player& h = world.hero;
  std::vector<Stay> stays{{h.nowf, heroLine(), ""}};
  int lastFloor = h.nowf;
  // Keeps the first failure only, so a walk error is not replaced by a later, vaguer message.
  auto fail = [&](const std::string& why) {
    if (error.empty()) error = why;
  };
  // A command the rules refuse stops the plan.
  auto must = [&](const Command& c, const std::string& what) {
    if (!allowed(world, c)) fail("cannot " + what);
    else command(c);
  };
  while (std::getline(in, line)) {
    ++lineNo;
    // A '#' starts a comment that runs to the end of the line.
    if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream ls(line);
    std::string tok;
    while (ls >> tok) {
      // Notes are per token, and before is the hero line from before this token, used when it
      // changes floors.
      notes_.clear();
      const std::string before = heroLine();
      int a = 0, b = 0;
      char comma = 0;
      std::istringstream ts(tok[0] == '!' ? tok.substr(1) : tok);
      // A coordinate needs digits, a comma, then digits; "12,3" gives a=12 and b=3. With a leading
      // '!', the walk must end in a refused fight, and that error is cleared. Any other outcome
      // fails, but an earlier walk error stays in place.
      if ((std::isdigit((unsigned char)tok[0]) || tok[0] == '!') && (ts >> a >> comma >> b) && comma == ',') {
        const bool refuse = tok[0] == '!';
        if (refuse) {
          walkTo(a, b);
          if (error.rfind("refused fight", 0) == 0) error.clear();
          else fail("the fight at " + tok.substr(1) + " was not refused");
        } else {
          walkTo(a, b);
        }
      } else if (tok[0] == '@') {
        // An "@n" token only asserts the current floor.
        if (std::stoi(tok.substr(1)) != h.nowf) fail("expected to be on floor " + tok.substr(1));
      } else if (tok.rfind("buy", 0) == 0) {
        const int k = std::stoi(tok.substr(3));
        if (!shopOpen(world)) fail("the shop is not open yet");
        else if (world.shopCost > h.soul)
          fail("not enough souls: need " + std::to_string(world.shopCost) + ", have " + std::to_string(h.soul));
        else {
          // Checks the shop is open and the souls cover shopCost before calling the merchant, then
          // buys item k.
          must(Command{Cmd::CallMerchant}, "call the merchant");
          must(Command{Cmd::Buy, k}, "buy " + std::to_string(k));
          notes_.push_back("bought " + std::to_string(k));
        }
      } else if (tok[0] == 'Q' || tok[0] == 'E') {
        const bool weapon = tok[0] == 'Q';
        const auto& bag = weapon ? h.wBag : h.aBag;
        const int id = std::stoi(tok.substr(1));
        int found = -1;
        // Finds the bag slot of the last carried piece with that id, because Wear takes a slot,
        // not an id.
        for (size_t i = 0; i < bag.size(); ++i)
          if (bag[i].id == id) found = int(i);
        if (found < 0) fail("not carried: " + tok);
        else must(Command{Cmd::Wear, weapon ? 0 : 1, found}, "wear " + tok);
      } else if (tok == "holy") {
        must(Command{Cmd::HolyWater}, "use Holy Water");
      } else if (tok == "cure") {
        must(Command{Cmd::Potion}, "use a Great Potion");
      } else if (tok == "metal" || tok == "crystal") {
        const bool w = tok == "metal";
        const Equip& g = w ? h.worn() : h.wornAccessory();
        // Upgrades only while the worn piece has id 5 and its lvl is below 5.
        if (g.id != 5 || g.lvl >= 5) fail("cannot upgrade with " + tok);
        else must(Command{w ? Cmd::Metal : Cmd::Crystal}, "use " + tok);
      } else if (tok[0] == 'G') {
        must(Command{Cmd::Teleport, std::stoi(tok.substr(1))}, "teleport to floor " + tok.substr(1));
      } else if (tok[0] == 'P') {
        std::istringstream ps(tok.substr(1));
        ps >> a >> comma >> b;
        int d = -1;
        for (int k = 0; k < 4; ++k)
          if (h.nowx + DX[k] == a && h.nowy + DY[k] == b) d = k;
        const bool wall = onBoard(a, b) && world.at(world.floor, a, b).kind == T_WALL;
        // Breaks only an adjacent T_WALL cell, and only with a pickaxe left.
        if (d < 0 || !wall || h.pickaxe == 0) {
          fail("cannot break " + tok);
        } else {
          // Turns at most four times, which covers every facing.
          for (int turns = 0; h.dir != d && turns < 4; ++turns) command(Command{Cmd::Turn});
          const int picks = h.pickaxe;
          command(Command{Cmd::Pickaxe});
          // The break counts as done only when the pickaxe count drops.
          if (h.pickaxe == picks) fail("the pickaxe does not break " + tok);
        }
      } else if (tok == "show") {
      } else if (tok == "end") {
        wantEnd = true;
      } else {
        fail("unknown plan word '" + tok + "'");
      }
      std::string msg;
      for (auto& n : notes_) msg += (msg.empty() ? "" : ", ") + n;
      log << "F" << h.nowf << " (" << h.nowx << "," << h.nowy << ") " << tok << ": " << msg << "\n    " << heroLine()
          << "\n";
      // On a floor change, the old stay ends with the hero as he was before this token, and the
      // new stay starts as he is after it.
      if (h.nowf != lastFloor) {
        stays.back().leave = before;
        stays.push_back({h.nowf, heroLine(), ""});
        lastFloor = h.nowf;
      }
      // Stops after logging the token that failed, so the log shows the state at the failure.
      if (!error.empty()) {
        log << "plan line " << lineNo << ": " << error << "\n";
        return false;
      }
    }
  }
  stays.back().leave = heroLine();
  log << "\nStays, in route order: the hero on arrival and on leaving\n";
  for (auto& s : stays) log << "F" << s.floor << "\n  in:  " << s.arrive << "\n  out: " << s.leave << "\n";
  // An "end" token asks that the game has ended and that the tower's last-fight flag holds 2;
  // otherwise the plan fails.
  if (wantEnd && !(world.gameEnd && world.flags[size_t(world.tower->lastFightFlag)] == 2)) {
    error = "the plan ended before the ending";
    log << error << "\n";
    return false;
  }
  log << (world.gameEnd ? "ENDING REACHED, hp " + std::to_string(h.hp) : std::string("plan finished")) << "\n";
  return true;
}

}  // namespace tower
