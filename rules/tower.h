#pragma once
// A tower as values: everything that makes one tower differ from another (its floors as built,
// its monsters, what its pick-ups give, its equipment, its merchant, its floor rules and what its
// scenes do). The engine knows the kinds of things a tower may hold; the tower's own files say
// which ones it holds and with what numbers. A tower is read once and never changes in play.
#include <array>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "rules/text.h"
#include "rules/world.h"

// The largest tower the engine plays and the most monster kinds a tile code can name.
constexpr int MAX_FLOORS = 99;
constexpr int MAX_MONSTERS = 100;

// Monster abilities, as bits of MonsterKind::spc. Their names are the engine's vocabulary.
enum Ability : int {
  A_STURDY = 1,          // every strike of the hero takes off at most one hit point
  A_MAGIC = 2,           // strikes through defence
  A_DOUBLE = 4,          // strikes twice a turn
  A_QUAD = 8,            // strikes four times a turn
  A_PINCER = 16,         // two on opposite sides of a cell take half (or three quarters) of the hit points
  A_FIELD = 32,          // hurts the hero on its neighbouring cells (MonsterKind::field)
  A_WEAKENING = 64,      // leaves the hero weakened
  A_FRAILTY = 128,       // leaves the hero frail
  A_POISON = 256,        // leaves the hero poisoned
  A_SELF_DESTRUCT = 512, // costs everything but one hit point
};
constexpr int ABILITY_COUNT = 10;
// The ability names a tower's monster file uses, in bit order.
extern const char* const ABILITY_NAMES[ABILITY_COUNT];

struct MonsterKind {
  dstring name;
  int hp = 1, atk = 0, def = 0;
  int spc = 0;            // ability bits
  int field = 0;          // what a field does to each neighbouring cell
  bool fieldCorners = false;  // the field reaches the diagonal neighbours too
  int souls = 1;          // souls the fight gives (where souls count)
  std::string picture;    // the picture's name in enemy/ (enemy/<picture>.bmp)
  std::string mask;       // its mask's name, when not <picture>_x
  int line = 0;           // where it is written in the monster file
};

// A hero's statistic that a pick-up, a purchase or a scene changes.
enum class Stat { Hp, Attack, Defence, MagicDefence, Level };

struct Gain {
  Stat stat = Stat::Hp;
  int amount = 0;
};

// A gem or a potion: what it gives and what the message line says.
struct Pickup {
  Gain gain;
  dstring message;
};

enum class KeyColour { Yellow, Blue, Red, Green };

struct KeyKind {
  KeyColour colour = KeyColour::Yellow;
  dstring message;
};

// What an item tile does when picked up.
enum class ItemKind {
  Nothing,        // only leaves floor behind
  Weapon,         // n: the weapon's number
  Accessory,      // n: the accessory's number
  HolyWater,      // one more Holy Water (doubles hit points when used)
  Pickaxe,        // one more pickaxe (breaks a cracked wall)
  SoulCoin,       // souls count double from now on
  MagicMetal,     // one more Magic Metal (upgrades the final weapon)
  MagicCrystal,   // one more Magic Crystal (upgrades the final accessory)
  GreatPotion,    // one more Great Potion (cures weakness, frailty and poison)
  EarthNecklace,  // hazards and self-destructs cost a tenth
};
constexpr int ITEM_KIND_COUNT = 10;
extern const char* const ITEM_KIND_NAMES[ITEM_KIND_COUNT];

struct ItemDef {
  ItemKind kind = ItemKind::Nothing;
  int n = 0;
  dstring message;  // "{name}" stands for the equipment's name
  int line = 0;     // where it is written in the pick-up file
};

struct EquipDef {
  dstring name;
  int atk = 0, def = 0, mag = 0;
  std::string picture;  // its icon in item/ (item/<picture>.bmp); empty: weaponN or accessoryN
  std::string mask;     // its icon's mask, when not <picture>_x
  int line = 0;         // where it is written in the equipment file
};

struct Stats {
  int atk = 0, def = 0, mag = 0;
};

// One thing a rule or a scene does to the world.
struct RuleAction {
  enum Kind {
    Clear,      // (f, x, y) becomes plain floor
    Put,        // tile code at (f, x, y)
    Open,       // the door at (f, x, y) swings open, then the cell is plain floor
    HideBoard,  // the story hides the board
    ClearBags,  // the hero loses every weapon and accessory
    Hero,       // the hero's statistics are set (stats: which of hp, atk, def, mag, lvl)
    Carry,      // the hero is carried to (f, x, y), facing as he was
    RemovePerson,  // person `code` leaves the floor on view
    EndGame,    // the game is over: the board stays hidden
    ScoreCard,  // the score card shows
    SetFlag,    // flag `code` is set to 1
    OpenShop,   // the merchant's prices start again from the first
  } kind = Clear;
  int f = 0, x = 0, y = 0;
  int code = 0;
  std::vector<Gain> set;  // Hero: the statistics set
};

struct RuleCell {
  int x = 0, y = 0;
  bool operator==(const RuleCell& o) const = default;
};

enum class RuleKind {
  Link,      // standing on at[0]: the actions, then the hero is carried to (tf, tx, ty) facing dir
  Story,     // the first time the hero stands on a cell of at: face dir (if set), the actions, the scene
  Gate,      // once every guard cell is empty: the gates open one after another, then all vanish
  GateEach,  // the same, but each gate vanishes as soon as it has opened
  Seal,      // the first time the hero stands on at[0]: a door no key opens shuts at opens[0]
  Button,    // the first time the hero stands on at[0]: the button stays pressed, then the scene
             // (if any) or the cell (tf, tx, ty) becomes plain floor
  Place,     // once the guard cells are empty and the full cells are not: placeCode at placeCell
  Prologue,  // the first fight is won (its flag is 1): the prologue's scene
  Ending,    // the last fight is won (its flag is 1): the ending's scene
  OpeningSeen,  // a game that saw the opening scene (flag `needs` is 1) without this flag: set it
};

struct Rule {
  RuleKind kind = RuleKind::Link;
  int floor = 0;
  int flag = -1;
  std::vector<RuleCell> at;
  std::vector<RuleCell> guards;
  std::vector<RuleCell> full;
  std::vector<RuleCell> opens;
  int tf = -1, tx = -1, ty = -1, dir = -1;
  int placeCode = -1;
  RuleCell placeCell{};
  std::string story;      // scene file stem ("event2"), if any
  int needs = -1;         // OpeningSeen: the flag that must be 1
  int until = -1;         // Seal: teleport is locked until this flag is set
  std::vector<RuleAction> actions;
  int line = 0;           // where the rule is written in the floor rule file
};

// What a scene does before one of its lines (line >= 1) or once it is over (line 0).
struct SceneEffect {
  std::string scene;
  int line = 0;
  std::vector<RuleAction> actions;
};

struct FloorInfo {
  int spx = 6, spy = 6;  // where teleport sets the hero down
  bool canTele = true;
};

struct MerchantStand {
  int f = 0, x = 0, y = 0;
  int afterFlag = -1;  // she stands here once this flag is set (-1: from the start)
};

struct Ware {
  Gain gain;
  dstring name;  // what the offer says, e.g. "+3 attack"
};

struct Merchant {
  int person = -1;             // the merchant's person number; -1: the tower has none
  int speaker = -1;            // the character she speaks as; -1: her words stand alone
  int offerPortrait = -1;      // her portrait as she makes her offer, and when the hero cannot pay
  int poorPortrait = -1;
  int shopFlag = -1;           // her shop is open once this flag is set
  std::vector<std::pair<int, std::string>> meetings;  // flag and scene of the meetings before she trades
  std::vector<MerchantStand> stands;  // where she can be called from afar
  int priceStart = 1, priceStep = 1;
  std::vector<Ware> wares;     // offers 1, 2, 3, ...
};

// The music of a stretch of floors; of the zones that hold a floor, the last whose condition holds
// plays there.
struct MusicZone {
  int from = 0, to = 0;        // the floors, both included
  std::string track;           // the stem of its file in sound/music
  int afterFlag = -1;          // only once this flag is set (-1: always)
  bool afterPrologue = false;  // only once the prologue has played (the first fight's flag is 2)
};

// A portrait shown beside a speaker's lines. Scene files name portraits by number.
struct Portrait {
  int character = 0;    // the speaker it belongs to
  std::string mood;     // the word a story source names it by ("angry")
  std::string picture;  // its picture in emotion/ (emotion/<picture>.png)
  int line = 0;         // where it is written in tower.txt
};

// A person who stands on the floors (the tile person:N) and the figure drawn for it.
struct Person {
  int n = 0;
  std::string figure;  // its picture in character/ (character/<figure>.bmp, masked by <figure>_x.bmp)
  int line = 0;        // where it is written in tower.txt
};

struct Difficulty {
  int greenKeys = -1;  // -1: every other count
  dstring name;
};

struct Tower {
  std::string dir;        // the folder it was read from
  std::string identity;   // a check of every file of the tower
  dstring name;
  std::string opening;    // the scene a new game opens with
  int floorCount = 0;
  std::vector<Floor> floors;  // as built
  std::vector<FloorInfo> floorInfo;

  // The start of a new game.
  Player hero;
  // Each level the hero gains adds these.
  int levelAtk = 0, levelDef = 0, levelHp = 0;
  int soulsAboveFloor = 0;     // fights on floors above this one give souls
  int poisonDamage = 0;        // what each step costs a poisoned hero
  int firstFightFlag = -1;     // the first fight of a game is finished by the story: flag set to 1
  int lastFightMonster = -1;   // the fight with this kind is finished by the story: lastFightFlag set
  int lastFightFlag = -1;
  std::vector<dstring> characters;  // the speakers of the scenes
  std::vector<Portrait> portraits;  // by number, as the scene files name them
  std::vector<Person> persons;      // in the order written
  std::vector<Difficulty> difficulty;
  dstring ending;
  std::vector<MusicZone> music;
  std::string saveTag;  // written at the end of every save of this tower (empty: none)

  std::vector<MonsterKind> monsters;
  std::vector<Pickup> gems;      // by variant; variants past the end take the last
  std::vector<Pickup> potions;   // the same
  std::vector<KeyKind> keys;     // the same
  std::array<dstring, 4> doorMessages;  // yellow, blue, red, green
  std::vector<ItemDef> items;    // by variant; unknown variants give nothing
  std::vector<EquipDef> weapons;      // weapon n is weapons[n - 1]
  std::vector<EquipDef> accessories;
  int finalWeapon = 0, finalAccessory = 0;  // the ones Magic Metal and Crystal upgrade
  std::vector<Stats> weaponUpgrades;     // by upgrade level, from 0
  std::vector<Stats> accessoryUpgrades;
  Merchant merchant;

  std::vector<Rule> rules;
  std::vector<std::vector<const Rule*>> byFloor;  // the rules of each floor, in order
  std::vector<SceneEffect> sceneEffects;
  std::vector<std::string> scenes;  // every scene the tower plays (stems)

  const std::vector<const Rule*>& rulesOf(int f) const;
  const MonsterKind& monster(int kind) const;
  const MonsterKind* monsterOr(int kind) const {
    return kind >= 0 && kind < int(monsters.size()) ? &monsters[size_t(kind)] : nullptr;
  }
  int monsterCount() const { return int(monsters.size()); }
  // The music of floor f with these flags: the last zone that holds it and whose condition holds;
  // empty when none does.
  std::string musicOf(int f, std::span<const int> flags) const;
  bool hasMonster(int kind) const { return kind >= 0 && kind < int(monsters.size()); }
  // Person n, or nullptr when the tower has none of that number.
  const Person* person(int n) const {
    for (const Person& p : persons)
      if (p.n == n) return &p;
    return nullptr;
  }
  // The portrait of character c with this mood, or -1.
  int portraitOf(int c, const std::string& mood) const {
    for (size_t i = 0; i < portraits.size(); ++i)
      if (portraits[i].character == c && portraits[i].mood == mood) return int(i);
    return -1;
  }
  // The tile code of the merchant, or -1.
  int merchantCode() const { return merchant.person >= 0 ? 9700 + merchant.person : -1; }
};

using TowerPtr = std::shared_ptr<const Tower>;

// One problem with a tower's files: where, and what is wrong as a catalogue id
// ("tower.problem.not_numbered") with its arguments, put into words only where it is shown. An
// argument is a number or a word of the file itself (shown as it is, Word::plain), or a word of the
// reader's own by its catalogue id ("tower.part.monsters"), said in the language of the sentence.
struct TowerProblem {
  std::string file;  // the file's path
  int line = 0;      // 0: the whole file
  std::string say;
  std::vector<Word> args;
  // "file:line", or the file alone for a problem of the whole file.
  std::string where() const { return line > 0 ? file + ":" + std::to_string(line) : file; }
};

// Reads and checks the tower in dir: its files tower.txt, monsters.txt, pickups.txt,
// equipment.txt, merchant.txt and rules.txt, its map files and its scene files. Monster pictures
// may be the tower's own or those of the game's data in assets. On any problem the result is
// empty and problems lists them all (up to a limit), each with its file and line.
TowerPtr readTower(const std::string& dir, std::vector<TowerProblem>& problems, const std::string& assets = "");

// The same from the files' text, for tests and fuzzing: files maps a file name (as "tower.txt",
// "map/3.map", "text/event2.txt") to its bytes; a name missing from it is a missing file.
TowerPtr readTowerFiles(const std::string& dir, const std::map<std::string, std::string>& files,
                        std::vector<TowerProblem>& problems);

// The tile code of a tile's name as a tower's files write it: floor, wall:N, gem:N, potion:N,
// key:COLOUR, door:COLOUR, sealed-door, rune-door, stair:N, button, arrow:DIRECTION, person:N, item:N
// or monster:N. False for a name that is none of these (whether the tower holds it is its own check).
bool tileCodeOf(const std::string& name, int& code);

// The folders of the pictures a tower's files name, and their files' ending: monsters (enemy/),
// portraits (emotion/) and the figures of persons (character/). A picture is the tower's own or
// the game's; readTowerFiles takes the names of these files as the pictures there are.
constexpr std::pair<const char*, const char*> TOWER_PICTURE_FOLDERS[] = {
    {"enemy", ".bmp"}, {"emotion", ".png"}, {"character", ".bmp"}};

// tower.txt alone, read and checked as readTowerFiles reads it: the tower as a whole, its speakers
// and their portraits (towergen finds a story's portraits by speaker and mood in it). Null on any
// problem; the other files' values are left empty.
TowerPtr readTowerCast(const std::string& dir, const std::string& towerTxt, std::vector<TowerProblem>& problems);

// The name and the save tag a tower's tower.txt gives (its bytes), read on their own and whatever
// else the file holds: enough to name the tower a save or a recording was made on. False when the
// file names no tower; saveTag is empty when it has none.
bool readTowerName(const std::string& towerTxt, dstring& name, std::string& saveTag);

// The most problems reported at once.
constexpr size_t MAX_TOWER_PROBLEMS = 50;
