#pragma once
// The solver: finds a sequence of commands that climbs the tower to the score card with as many hit
// points as it can, by searching over world states. Every change of the world it considers is made
// by the game's own step(); the solver only decides what to try.
//
// A move of the search is "reach one thing and take it" (a monster, a door, an item, a gem, a key,
// a cell whose floor rule fires, a purchase from the merchant, a Holy Water or a Great Potion); the
// walking in between is collapsed by a flood fill over the floors, their links and teleport. Things
// that can only help (gems, potions, keys, items, fights that cost nothing) are taken at once. The
// states of each depth are kept on a beam, pruned by dominance: of two states with the same tiles,
// flags and area, the one with every resource no better goes.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "rules/step.h"
#include "rules/world.h"

namespace solver {

// How many lines a scene file has (by its stem, "event8"); the solver sends one line cue per line
// and one more, as the game does. Nothing known: a few lines.
using SceneLengths = std::function<int(const std::string& stem)>;
// The lengths of the game's scene files in dir/text, read once (a file that cannot be read has no
// lines, as the game plays it).
SceneLengths sceneFiles(const std::string& dir);

struct Budget {
  double seconds = 60;        // wall-clock time for the whole search
  size_t memoryBytes = sizeof(size_t) > 4 ? size_t(4) << 30 : size_t(1) << 30;  // 1 GB where 4 GB cannot be counted
  std::function<void()> tick;  // when set, called between the search's depths (a page draws and takes input)
  int threads = 0;            // 0: every core
  int width = 0;              // states kept per depth; 0: widen (1, 4, 16, ...) until time or memory ends
  int maxWidth = 1 << 16;     // when widening, never past this
  bool firstClimb = false;    // when widening, stop at the first width that finds a climb
  size_t maxStates = 0;       // expand at most this many states in all (0: no limit), for a quick look
};

// What one move of the climb did, and the hero after it.
struct Step {
  enum class Kind { Take, Fight, Door, Wall, Cell, Cross, Buy, Drink, Cure };
  Kind kind = Kind::Take;
  int f = -1, x = -1, y = -1;  // the cell taken (-1: none, a purchase or an item used)
  int code = 0;                // its tile code before
  int hpBefore = 0;            // hit points before the move
  int cost = 0;                // hit points the move cost (a fight, a hazard, the walk)
  bool decision = false;       // chosen by the search, not taken at once as a free thing
  size_t firstCommand = 0, endCommand = 0;  // its commands in Result::commands
  Player hero;                 // the hero after it
  int floor = 0;               // the floor on view after it
};

struct Result {
  enum class Verdict {
    Won,           // a climb to the score card was found
    Unfinishable,  // the search ran out of states with no climb: none exists (within the moves tried)
    NotFound,      // the budget ended before a climb was found
  };
  Verdict verdict = Verdict::NotFound;
  bool proved = false;  // Won: no better climb exists among the moves; Unfinishable: none exists
  std::vector<Command> commands;  // the whole climb, scene cues included
  std::vector<Step> steps;        // the same, one entry per thing taken
  World end;                      // the world after the commands
  int finalHp = 0;
  size_t moves = 0;               // commands other than scene cues

  // The search.
  double seconds = 0;
  size_t expanded = 0, generated = 0;  // states expanded; successors made by step()
  int width = 0;                 // the widest beam that completed
  int depth = 0;                 // moves of the deepest state
  size_t peakStates = 0;         // states held at once, at most
  size_t bytesPerState = 0;
  std::string stopped;           // why the search stopped early ("time", "memory", "cancelled"); empty if it ran out
  // Where the search got stuck (no climb): the furthest state and what barred its way.
  std::string stuck;
  World stuckWorld;
};

// Searches from a world (New Game, a save, the game in play). progress, when given, hears a line
// after each pass of the beam. cancel, when set, stops the search as soon as it can.
Result solve(const World& start, const Budget& budget, const SceneLengths& scenes,
             const std::function<void(const std::string&)>& progress = nullptr,
             const std::atomic<bool>* cancel = nullptr);

// One argument of words for the player: a text of the tower's in both languages (a monster's
// name; a number), or the game's own word of a catalogue id (a key's colour, Word::id("colour.1")).
using Word = ::Word;
// Words for the player, put into the language of the moment by the game: a catalogue id with its
// arguments ("hint.thing.monster" with the Ghost Bat's names).
struct Words {
  std::string id;
  std::vector<Word> args;
  bool operator==(const Words&) const = default;
};

// The next thing to take from the world in play, for a hint: the first climb found within the
// budget (widening from one state a depth) gives it.
struct Hint {
  bool known = false;        // a winning climb was found; f, x, y is its next thing to take
  bool lost = false;         // proved: this game can no longer be won
  int f = -1, x = -1, y = -1;
  Words what;                // the Ghost Bat, the yellow door, a purchase, ...
  int finalHp = 0;           // the climb's final hit points
  double seconds = 0;
};
// A climb known to win from its start: one that came with the tower (a recorded game that reached
// the score card), with the world's hash after each of its commands and a copy of the world every
// so often, so that a world along it is found without replaying it all.
struct KnownClimb {
  World start;
  std::vector<Command> commands;
  std::vector<Step> steps;         // one per thing taken, every one of them the climb's choice
  std::vector<uint32_t> hashes;    // hashWorld after each prefix: hashes[i] after i commands
  std::vector<World> checkpoints;  // checkpoints[k]: the world after k * CHECKPOINT_EVERY commands
  int finalHp = 0;
  static constexpr size_t CHECKPOINT_EVERY = 256;
};

// What an earlier hint found, kept by the caller between hints: a later hint from a world that lies
// on that climb (the player followed it) answers from the rest of it at once, without a search.
// The climbs that came with the tower answer the same way.
struct HintMemory {
  bool any = false;
  World start;
  std::vector<Command> commands;
  std::vector<Step> steps;
  int finalHp = 0;
  std::vector<KnownClimb> known;  // the tower's own climbs (see rememberClimb)
  bool knownLoaded = false;       // the caller has looked for them
};
// Replays commands from start on the rules and, when they reach the score card, keeps them in
// memory as a known climb; false (and nothing kept) when a command is refused, the hero falls or
// the end is never reached. checks, when given (one a command, as a recording holds them), are
// taken as the world's hashes along the way instead of working each out; a world is only ever
// matched to the climb by comparing it whole, so a wrong check can only hide a place, never lie.
bool rememberClimb(const World& start, const std::vector<Command>& commands, HintMemory& memory,
                   const std::vector<uint32_t>* checks = nullptr);
Hint hint(const World& w, const Budget& budget, const SceneLengths& scenes, const std::atomic<bool>* cancel = nullptr,
          HintMemory* memory = nullptr);

// The scene cues of one scene, as the game sends them: a cue per line and one more, then the end.
void playScene(World& w, const SceneLengths& scenes, std::vector<Command>* out);

// The name of a tile in the report's English ("the Ghost Bat", "a yellow key").
std::string tileName(const World& w, const Tile& t);
// The same thing in the player's words ("hint.thing.monster" with the Ghost Bat's names).
Words tileWords(const World& w, const Tile& t);
// The player's words for the merchant's offer (from 1), by the ware's own name in the tower.
Words wareWords(const Tower& t, int offer);

// A per-floor account of a climb for the tower's designer: the hero on leaving each floor, the
// tightest fights, the resources never needed, and a summary. Markdown.
std::string report(const World& start, const Result& r);

}  // namespace solver
