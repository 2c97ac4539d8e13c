// A climb told floor by floor, for the tower's designer.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>

#include "rules/files.h"
#include "rules/monsters.h"
#include "rules/tower.h"
#include "solver/solver.h"

namespace solver {

namespace {

// Indexed by a coloured door's kind minus T_DOOR_YELLOW (yellow 5 to green 8 give 0 to 3) and by a
// key's colour masked to two bits, so its order must follow the door kinds.
const char* const KEY_COLOUR[4] = {"yellow", "blue", "red", "green"};

// What a gem or a purchase raises, as the report says it.
const char* statWords(Stat s) {
  // A Stat value outside the five named falls out of the switch and is reported as hit points.
  switch (s) {
    case Stat::Hp: return "hit points";
    case Stat::Attack: return "attack";
    case Stat::Defence: return "defence";
    case Stat::MagicDefence: return "magic defence";
    case Stat::Level: return "level";
  }
  return "hit points";
}

// An item tile by what the tower makes it give: its equipment by name, else its kind.
std::string itemName(const Tower& t, int variant) {
  // A variant outside the tower's items names no item; the report still shows the cell rather than
  // failing.
  if (variant < 0 || variant >= int(t.items.size())) return "an empty item";
  const ItemDef& it = t.items[size_t(variant)];
  // The list is picked before the kind is known; only the weapon and accessory cases read it, with
  // n counting from 1 (n 2 names list[1]).
  const auto& list = it.kind == ItemKind::Weapon ? t.weapons : t.accessories;
  switch (it.kind) {
    case ItemKind::Weapon:
    case ItemKind::Accessory:
      return it.n >= 1 && it.n <= int(list.size()) ? "the " + list[size_t(it.n - 1)].name.en : "an empty item";
    case ItemKind::HolyWater: return "a Holy Water";
    case ItemKind::Pickaxe: return "the Pickaxe";
    case ItemKind::SoulCoin: return "the Soul Coin";
    case ItemKind::MagicMetal: return "a Magic Metal";
    case ItemKind::MagicCrystal: return "a Magic Crystal";
    case ItemKind::GreatPotion: return "a Great Potion";
    case ItemKind::EarthNecklace: return "the Earth Necklace";
    case ItemKind::Nothing: break;
  }
  return "an empty item";
}

// The sign is written apart and commas go before each digit with a multiple of three digits after
// it: 1234567 puts commas before indexes 1 and 4, giving 1,234,567.
std::string num(long long v) {
  // Thousands apart with commas, as the route notes write them.
  const std::string digits = std::to_string(v < 0 ? -v : v);
  std::string s = v < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) s += ',';
    s += digits[i];
  }
  return s;
}

// Attack, defence and magic defence as fights use them: equipment added, and weakness or frailty
// already applied by calcAtk and calcDef.
std::string adm(const Player& p) {
  return std::to_string(p.calcAtk()) + "/" + std::to_string(p.calcDef()) + "/" + std::to_string(p.calcMag());
}

// Always in the order yellow/blue/red/green, the order the table headers promise.
std::string keys(const Player& p) {
  return std::to_string(p.ykey) + "/" + std::to_string(p.bkey) + "/" + std::to_string(p.rkey) + "/" +
         std::to_string(p.gkey);
}

// Everything the climb did on one floor, over all its visits.
struct FloorStay {
  // False until the replay first reaches the floor; report lists only floors that were reached.
  bool seen = false;
  int visits = 0;
  // arrive is set once, while leave is overwritten after every command the hero starts on the
  // floor, so it ends as the last state there.
  Player arrive, leave;  // on first arriving, on leaving for the last time
  // Starts at the hit points on first arriving and only falls, through commands that keep the hero
  // on the floor.
  int lowest = 0;
  int fights = 0;
  long long fightCost = 0;
  // Stays -1 while no fight here cost a hit point; the table then prints a dash.
  int tightest = -1;  // hit points left after the floor's tightest fight that cost anything
  std::string tightestFoe;
};

// One fight of the replay: its floor and cell, the monster index, the hit points it cost and those
// left after its command.
struct Fight {
  int f, x, y, foe, cost, left;
};

}  // namespace


// The counts live behind a shared pointer that the returned function captures, so they outlive
// this call; a stem with no file gives 0.
SceneLengths sceneFiles(const std::string& dir) {
  auto lengths = std::make_shared<std::map<std::string, int>>();
  // Every scene file of the tower's text folder, whatever the tower names its scenes.
  std::error_code ec;
  // The error_code form stops the listing at the first error instead of throwing, so an unreadable
  // folder yields fewer or no scenes.
  for (std::filesystem::directory_iterator it(dir + "/text", ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".txt") (*lengths)[it->path().stem().string()] = 0;
  for (auto& [stem, n] : *lengths) {
    std::string bytes;
    // A scene file that cannot be read keeps its count of 0.
    if (readFile(dir + "/text/" + stem + ".txt", bytes)) n = int(readScene(bytes).lines.size());
  }
  return [lengths](const std::string& stem) {
    auto it = lengths->find(stem);
    return it == lengths->end() ? 0 : it->second;
  };
}

std::string tileName(const World& w, const Tile& t) {
  switch (t.kind) {
    case T_MONSTER: return "the " + w.tower->monster(t.variant).name.en;
    case T_GEM: {
      // A gem past the tower's last acts as the last.
      const std::vector<Pickup>& gems = w.tower->gems;
      if (gems.empty()) return "a gem";
      // The variant is clamped into the tower's gems: variant 7 with five gems names gems[4], and
      // a negative one names gems[0].
      const Gain& g = gems[size_t(std::clamp(int(t.variant), 0, int(gems.size()) - 1))].gain;
      const std::string stat = statWords(g.stat);
      // Picks the article by the stat's first letter: an attack gain of 3 reads "an attack gem
      // (+3)".
      return std::string(stat[0] == 'a' ? "an " : "a ") + stat + " gem (+" + num(g.amount) + ")";
    }
    case T_POTION: return "a potion";
    case T_KEY: {
      const std::vector<KeyKind>& keys = w.tower->keys;
      const int colour =
          keys.empty() ? 0 : int(keys[size_t(std::clamp(int(t.variant), 0, int(keys.size()) - 1))].colour);
      return std::string("a ") + KEY_COLOUR[colour & 3] + " key";
    }
    case T_DOOR_YELLOW: case T_DOOR_BLUE: case T_DOOR_RED: case T_DOOR_GREEN:
      return std::string("the ") + KEY_COLOUR[t.kind - T_DOOR_YELLOW] + " door";
    case T_ITEM: return itemName(*w.tower, t.variant);
    // Only the person whose variant is the tower's merchant is named; everyone else is "a person".
    case T_PERSON: return t.variant == w.tower->merchant.person ? "the merchant" : "a person";
    // Every wall tile gets this name, whatever its picture.
    case T_WALL: return "the cracked wall";
    case T_BUTTON: return "the button";
    case T_STAIR: return "the stair";
    default: return "the cell";
  }
}

// A count with its noun: "1 fight", "3 fights".
std::string counted(long long n, const char* one, const char* many) {
  // Only exactly 1 takes the singular: 0 reads "0 fights".
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Builds a Markdown report; for a won climb it replays r.commands from start through step to see
// each floor, then reads what is left from r.end.
std::string report(const World& start, const Result& r) {
  std::ostringstream out;
  const char* verdict = r.verdict == Result::Verdict::Won            ? "finishable"
                        : r.verdict == Result::Verdict::Unfinishable ? "unfinishable"
                                                                     : "not solved within the budget";
  out << "# The solver's climb\n\n";
  out << "Verdict: **" << verdict << "**";
  if (r.verdict == Result::Verdict::Won)
    out << (r.proved ? " (proved best among the solver's moves)" : " (the budget stopped the search: a better climb may exist)");
  else if (r.verdict == Result::Verdict::Unfinishable)
    out << " (proved: the search ran out of states)";
  out << ".\n\n";
  // A width of 0 means no beam of the search ran to its end.
  out << "Search: " << counted(static_cast<long long>(r.expanded), "state", "states") << " expanded, "
      << counted(static_cast<long long>(r.generated), "successor", "successors") << ", "
      << (r.width > 0 ? "widest complete beam " + std::to_string(r.width) : std::string("no beam ran to its end"))
      << ", " << std::fixed;
  // Fixed notation with one decimal affects only the seconds; every other number is an integer or
  // goes through num.
  out.precision(1);
  out << r.seconds << " s" << (r.stopped.empty() ? "" : ", stopped by " + r.stopped) << ".\n\n";
  // Without a climb there is nothing to replay, so only the stuck description follows the search
  // line.
  if (r.verdict != Result::Verdict::Won) {
    out << "Where the search got stuck: " << r.stuck << "\n";
    return out.str();
  }
  out << "Final hit points **" << num(r.finalHp) << "** in " << counted(static_cast<long long>(r.moves), "move", "moves") << " ("
      << counted(static_cast<long long>(r.steps.size()), "thing", "things") << " taken).\n\n";

  // Replay the climb to follow the hero floor by floor.
  World w = start;
  // Indexed by floor number, sized by the start's floors, which step is assumed to keep.
  std::vector<FloorStay> floors(start.floors.size());
  std::vector<int> order;  // floors in the order first reached
  std::vector<Fight> fights;
  int drunk = 0, drunkLast = 0;  // Holy Water drunk, and of those in the hall of the last fight
  // The floors whose fights the story finishes (the prologue's and the last fight's): the hero's
  // strength there is the story's, not the climb's. The last fight's hall holds the ending rule.
  std::vector<bool> storyFloor(start.floors.size(), false), lastHall(start.floors.size(), false);
  // Rules whose floor lies outside the tower are ignored, so the indexes below stay in range.
  for (const Rule& rule : start.tower->rules)
    if ((rule.kind == RuleKind::Prologue || rule.kind == RuleKind::Ending) && rule.floor >= 0 &&
        rule.floor < int(start.floors.size())) {
      storyFloor[size_t(rule.floor)] = true;
      if (rule.kind == RuleKind::Ending) lastHall[size_t(rule.floor)] = true;
    }
  // Each arrival counts a visit and refreshes leave; only the first records arrive and lowest and
  // appends to order.
  auto arrive = [&](const World& now) {
    FloorStay& s = floors[now.floor];
    if (!s.seen) {
      s.seen = true;
      s.arrive = now.hero;
      s.lowest = now.hero.hp;
      order.push_back(now.floor);
    }
    ++s.visits;
    s.leave = now.hero;
  };
  // The starting floor counts as the first visit before any command is played.
  arrive(w);
  for (const Command& c : r.commands) {
    // Stays are charged to the floor the command began on, even when the command takes the hero
    // elsewhere.
    const int before = w.floor;
    const Events ev = step(w, c);
    FloorStay& s = floors[before];
    for (const Event& e : ev)
      if (e.kind == Ev::ItemUsed && e.a == 5) ++drunk, drunkLast += lastHall[size_t(w.floor)];
    for (const Event& e : ev)
      if (e.kind == Ev::Fought) {
        // left is the hit points after the whole command, so a command holding several fights
        // gives each the same value.
        fights.push_back(Fight{e.f, e.x, e.y, e.a, e.b, w.hero.hp});
        FloorStay& at = floors[e.f];
        ++at.fights;
        at.fightCost += e.b;
        // Only costly fights compete, and a tie keeps the earlier one, because the comparison is
        // strict.
        if (e.b > 0 && (at.tightest < 0 || w.hero.hp < at.tightest)) {
          at.tightest = w.hero.hp;
          at.tightestFoe = start.tower->monster(e.a).name.en + " (" + std::to_string(e.x) + "," + std::to_string(e.y) + ")";
        }
      }
    // A command that ends the game while changing floor is not an arrival: its result is booked as
    // leaving the floor it started on.
    if (w.floor != before && !w.gameEnd) {
      arrive(w);
    } else {
      s.leave = w.hero;
      s.lowest = std::min(s.lowest, w.hero.hp);
    }
  }

  // The floors in the tower's order, from the hall of the last fight up.
  std::sort(order.begin(), order.end());
  out << "## The hero floor by floor\n\n";
  out << "Floors in the tower's order: the hero on first arriving and on leaving for the last "
         "time (A/D/M is attack, defence and magic defence with equipment; keys yellow/blue/red/green), the visits, "
         "the lowest hit points there, the fights and their cost, and the tightest fight (hit points left after it).\n\n";
  out << "| Floor | Arrive hp | A/D/M | keys | souls | Leave hp | A/D/M | keys | souls | visits | lowest hp | fights (cost) "
         "| tightest fight |\n";
  out << "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n";
  for (int f : order) {
    const FloorStay& s = floors[f];
    out << "| " << f << " | " << num(s.arrive.hp) << " | " << adm(s.arrive) << " | " << keys(s.arrive) << " | "
        << s.arrive.soul << " | " << num(s.leave.hp) << " | " << adm(s.leave) << " | " << keys(s.leave) << " | "
        << s.leave.soul << " | " << s.visits << " | " << num(s.lowest) << " | " << s.fights << " (" << num(s.fightCost)
        << ") | " << (s.tightest >= 0 ? s.tightestFoe + ": " + num(s.tightest) + " left" : std::string("-")) << " |\n";
  }

  out << "\n## The tightest fights\n\n";
  std::vector<Fight> costly;
  for (const Fight& f : fights)
    if (f.cost > 0) costly.push_back(f);
  // Fewest hit points left first; only the first eight are printed.
  std::sort(costly.begin(), costly.end(), [](const Fight& a, const Fight& b) { return a.left < b.left; });
  if (costly.empty()) out << "No fight cost a hit point.\n";
  for (size_t i = 0; i < costly.size() && i < 8; ++i) {
    const Fight& f = costly[i];
    out << "- " << start.tower->monster(f.foe).name.en << " on floor " << f.f << " (" << f.x << "," << f.y << "): costs "
        << num(f.cost) << ", leaves " << num(f.left) << " hp\n";
  }

  // What the climb left in the tower or carried to the end.
  out << "\n## Resources never needed\n\n";
  const World& end = r.end;
  std::map<std::string, std::vector<std::string>> left;
  for (int f = 0; f < int(end.floors.size()); ++f)
    for (int x = 0; x < 13; ++x)
      for (int y = 0; y < 13; ++y) {
        const Tile& t = end.at(f, x, y);
        // Item variant 0 is left out; places are grouped by their printed name, and std::map sorts
        // those names alphabetically.
        if (t.kind == T_GEM || t.kind == T_POTION || t.kind == T_KEY || (t.kind == T_ITEM && t.variant != 0))
          left[tileName(end, t)].push_back(std::to_string(f) + " (" + std::to_string(x) + "," + std::to_string(y) + ")");
      }
  if (left.empty()) out << "- Every gem, potion, key and item of the tower was taken.\n";
  for (const auto& [name, where] : left) {
    // At most six places are listed per name, then "...".
    out << "- Left in the tower: " << where.size() << " x " << name << (where.size() == 1 ? " (floor" : " (floors");
    for (size_t i = 0; i < where.size() && i < 6; ++i) out << (i ? ", " : " ") << where[i];
    out << (where.size() > 6 ? ", ..." : "") << ")\n";
  }
  const Player& h = end.hero;
  out << "- Carried to the end unused: keys " << keys(h) << " (yellow/blue/red/green), "
      << counted(h.saint, "Holy Water", "Holy Waters") << ", " << counted(h.pickaxe, "pickaxe", "pickaxes") << ", "
      << counted(h.potion, "Great Potion", "Great Potions") << ", " << counted(h.metal, "Magic Metal", "Magic Metals")
      << ", " << counted(h.crystal, "Magic Crystal", "Magic Crystals") << ", " << counted(h.soul, "soul", "souls")
      << ".\n";
  // Counts only the four coloured door kinds; rune doors are not included.
  int doors[4] = {};
  for (int f = 0; f < int(end.floors.size()); ++f)
    for (int x = 0; x < 13; ++x)
      for (int y = 0; y < 13; ++y) {
        const Tile& t = end.at(f, x, y);
        if (t.kind >= T_DOOR_YELLOW && t.kind <= T_DOOR_GREEN) ++doors[t.kind - T_DOOR_YELLOW];
      }
  out << "- Doors never opened: " << doors[0] << " yellow, " << doors[1] << " blue, " << doors[2] << " red, "
      << doors[3] << " green.\n";

  // The designer's summary: where the climb is tight and where it is a walk.
  out << "\n## Summary for the designer\n\n";
  std::vector<std::string> hard, easy;
  for (int f : order) {
    const FloorStay& s = floors[f];
    // Story floors are skipped since their strength is the story's; floors without fights say
    // nothing either way.
    if (storyFloor[size_t(f)] || s.fights == 0) continue;
    // Tight when the tightest fight leaves under max(200, arrival hp / 10): arriving with 5000
    // sets 500, with 1000 sets 200. Otherwise easy when the fights' total cost times 50 is below
    // the arrival hp: 199 of 10000 is easy (9950 < 10000), 200 is not.
    if (s.tightest >= 0 && s.tightest < std::max(200, s.arrive.hp / 10))
      hard.push_back("floor " + std::to_string(f) + " (" + s.tightestFoe + " leaves " + num(s.tightest) + " hp)");
    else if (s.fightCost * 50 < s.arrive.hp)
      easy.push_back("floor " + std::to_string(f) + " (" + counted(s.fights, "fight", "fights") + " cost " +
                     num(s.fightCost) + " of " + num(s.arrive.hp) + " hp)");
  }
  // "none" is written only when the list is empty; the loop then adds nothing.
  out << "- Tight (a fight leaves under a tenth of the hit points the hero arrived with, or under 200): "
      << (hard.empty() ? "none" : "") ;
  for (size_t i = 0; i < hard.size(); ++i) out << (i ? "; " : "") << hard[i];
  out << ".\n- Easy (all the floor's fights together cost under 2% of the hit points the hero arrived with): "
      << (easy.empty() ? "none" : "");
  for (size_t i = 0; i < easy.size(); ++i) out << (i ? "; " : "") << easy[i];
  out << ".\n";
  out << "- Holy Water drunk: " << drunk << ", of which " << drunkLast
      << " just before the last fight, where each one doubles the hit points the climb ends with.\n";
  // Upgrades unused are the Magic Metal and Magic Crystal still carried, added together.
  out << "- Final hit points " << num(r.finalHp) << "; unused at the end: "
      << counted(h.saint, "Holy Water", "Holy Waters") << ", " << counted(h.metal + h.crystal, "upgrade", "upgrades")
      << ", " << counted(h.soul, "soul", "souls") << ".\n";
  return out.str();
}

}  // namespace solver
