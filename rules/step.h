#pragma once
// Play as commands and events: step(world, command) changes the world and says what happened.
#include <string>
#include <vector>

#include "rules/text.h"
#include "rules/world.h"

enum class Cmd {
  Move,          // a: direction 0 left, 1 up, 2 right, 3 down
  Turn,          // a quarter clockwise
  Pickaxe,       // break the wall faced
  Metal,         // upgrade the final weapon
  Crystal,       // upgrade the final accessory
  Potion,        // cure weakness, fragility and poison
  HolyWater,     // double the hit points
  CallMerchant,  // talk to the merchant from afar
  Buy,           // a: the merchant's offer, from 1 (while the shop is open)
  Wear,          // a: 0 weapon, 1 accessory; b: index in the bag
  Teleport,      // a: floor
  SceneLine,     // a: the line about to be shown (1-based) of the scene being played
  SceneEnd,      // the scene being played is over
};

struct Command {
  Cmd kind = Cmd::Move;
  int a = 0, b = 0;
  bool operator==(const Command& o) const = default;
};

enum class Ev {
  Moved,  // the hero stepped to (x, y)
  Turned,
  Bumped,      // walked into something that did not give way
  Refused,     // a fight the hero would not survive
  Fought,      // a: monster index, b: cost
  PickedUp,    // a: tile code taken
  DoorOpened,  // f, x, y: a door swings open (a: door kind); b 1: it vanishes at once after
  DoorClosed,  // f, x, y: a sealed door shuts (a: door kind)
  Button,      // the hero stepped on a button
  Linked,      // the hero was carried to floor f (x, y): the quick save is due
  Scene,       // text: the scene file to play ("./text/event2.txt")
  Shop,        // the merchant's shop opened (a: 1 when the hero cannot pay)
  Bought,      // a: 1-3
  ItemUsed,    // a: 1 pickaxe, 2 metal, 3 crystal, 4 potion, 5 holy water
  LevelUp,
  Hurt,  // a: hazard damage taken on arrival
  Defeated,
  HideBoard,   // the story hides the board (b: 1 shows it again)
  ScoreCard,   // the ending is over: the score card shows
  Teleported,  // a: the floor the teleporter carried the hero to
  Message,     // msg: the message line
};

struct Event {
  Event(Ev k, int _a = 0, int _b = 0) : kind(k), a(_a), b(_b) {}
  Ev kind;
  int a = 0, b = 0;
  int f = 0, x = 0, y = 0;
  // The message line: a text of the tower's own in both languages (msg), or one of the game's
  // texts, by its catalogue id (say) with its arguments (numbers, or the tower's names in both
  // languages, or the game's own words by id), which the game puts into words.
  dstring msg;
  std::string say;
  std::vector<Word> args;
  std::string text;
};
using Events = std::vector<Event>;

// Applies one command. A command the world does not allow (a move during a scene, a purchase with
// the shop closed, an item the hero lacks) changes nothing and returns no events but a refusal.
Events step(World& w, const Command& c);

// True when the command would be taken now (the hero carries the item, the shop is open, ...).
bool allowed(const World& w, const Command& c);

// Whether the player may give a command now, and if not why, for the message line. A step against
// an arrow is refused without a word (why is empty).
struct Permit {
  bool ok = true;
  // The game's name for the reason (its message id, said in the player's language by the app),
  // empty with no reason to give.
  std::string id;
};
Permit permit(const World& w, const Command& c);
// The merchant's offer as it stands: the price of a purchase, whether the hero can pay it, and
// the wares by name (bought as 1, 2, 3, ...).
struct ShopOffer {
  int cost = 0;
  bool canPay = false;
  std::vector<dstring> wares;
};
ShopOffer shopOffer(const World& w);
// What the score card says of how gently the tower treated the hero.
const dstring& difficultyOf(const Tower& t, const Player& p);

// True when the merchant's shop is open (souls count, she trades).
bool shopOpen(const World& w);

// Runs the floor rules of the floor on view until nothing more fires (links, gates, scenes, ...).
void runFloorRules(World& w, Events& ev);
