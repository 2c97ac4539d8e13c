// One command at a time: the hero's steps and encounters, items, the merchant, teleport, the
// floor rules and the scenes' own effects.
#include "rules/step.h"

#include <string>

#include "rules/monsters.h"
#include "rules/tower.h"

namespace {

const int DX[4] = {0, -1, 0, 1};
const int DY[4] = {-1, 0, 1, 0};

void message(Events& ev, dstring m) {
  Event e(Ev::Message);
  e.msg = std::move(m);
  ev.push_back(e);
}

// One of the game's own texts on the message line, by its catalogue id.
void say(Events& ev, std::string id, std::vector<Word> args = {}) {
  Event e(Ev::Message);
  e.say = std::move(id);
  e.args = std::move(args);
  ev.push_back(e);
}

Event at(Ev kind, int f, int x, int y, int a = 0, int b = 0) {
  Event e{kind};
  e.f = f, e.x = x, e.y = y, e.a = a, e.b = b;
  return e;
}

void scene(World& w, Events& ev, const std::string& stem) {
  w.scene = stem;
  Event e{Ev::Scene};
  e.text = w.tower->dir + "/text/" + stem + ".txt";
  ev.push_back(e);
}

void setFloor(World& w, int f, int x, int y) { w.at(f, x, y) = Tile{}; }

void setCode(World& w, int f, int x, int y, int code) {
  Tile t;
  if (f >= 0 && f < int(w.floors.size()) && onBoard(x, y) && tileOf(code, t, w.tower->monsterCount()))
    w.at(f, x, y) = t;
}

// The entry of a table for a variant: variants past the end take the last entry.
template <class T>
const T& entry(const std::vector<T>& table, int variant) {
  return table[size_t(variant >= 0 && variant < int(table.size()) ? variant : int(table.size()) - 1)];
}

// The hero gains x levels, each worth what the tower says.
void lvlup(const Tower& tw, Player& p, int x) {
  p.lvl = addSat(p.lvl, x);
  p.atk = addSat(p.atk, (long long)tw.levelAtk * x);
  p.def = addSat(p.def, (long long)tw.levelDef * x);
  p.hp = addSat(p.hp, (long long)tw.levelHp * x);
}

void gain(const Tower& tw, Player& p, const Gain& g, Events& ev) {
  switch (g.stat) {
    case Stat::Hp: p.hp = addSat(p.hp, g.amount); break;
    case Stat::Attack: p.atk = addSat(p.atk, g.amount); break;
    case Stat::Defence: p.def = addSat(p.def, g.amount); break;
    case Stat::MagicDefence: p.mag = addSat(p.mag, g.amount); break;
    case Stat::Level:
      lvlup(tw, p, g.amount);
      ev.push_back(Event{Ev::LevelUp});
      break;
  }
}

// ---- encounters: what walking into a tile does; true lets the hero step in ----

bool pickGem(World& w, Tile& t, Events& ev) {
  if (w.tower->gems.empty()) return true;  // a tower the reader did not check: the gem is only taken
  const Pickup& g = entry(w.tower->gems, t.variant);
  // The message comes first, as the hero reads it while the sidebar changes.
  Events gained;
  gain(*w.tower, w.hero, g.gain, gained);
  message(ev, g.message);
  ev.insert(ev.end(), gained.begin(), gained.end());
  return true;
}

bool pickPotion(World& w, Tile& t, Events& ev) {
  if (w.tower->potions.empty()) return true;
  const Pickup& g = entry(w.tower->potions, t.variant);
  gain(*w.tower, w.hero, g.gain, ev);
  message(ev, g.message);
  return true;
}

int* keyOf(Player& p, KeyColour c) {
  switch (c) {
    case KeyColour::Yellow: return &p.ykey;
    case KeyColour::Blue: return &p.bkey;
    case KeyColour::Red: return &p.rkey;
    default: return &p.gkey;
  }
}

bool pickKey(World& w, Tile& t, Events& ev) {
  if (w.tower->keys.empty()) return true;
  const KeyKind& k = entry(w.tower->keys, t.variant);
  int* key = keyOf(w.hero, k.colour);
  *key = addSat(*key, 1);
  message(ev, k.message);
  return true;
}

// A coloured door opens with a key of its colour; the hero stays where he is this turn.
void openDoor(World& w, int f, int x, int y, Events& ev) {
  Player& p = w.hero;
  Tile& t = w.at(f, x, y);
  if (t.kind < T_DOOR_YELLOW || t.kind > T_DOOR_GREEN) {  // gates that only the floor rules open
    ev.push_back(at(Ev::Bumped, f, x, y));
    return;
  }
  const int colour = t.kind - T_DOOR_YELLOW;
  int* key = keyOf(p, KeyColour(colour));
  if (*key < 1) {  // no key: the door stays shut, silently
    ev.push_back(at(Ev::Bumped, f, x, y));
    return;
  }
  *key -= 1;
  ev.push_back(at(Ev::DoorOpened, f, x, y, t.kind, 1));
  t = Tile{};
  message(ev, w.tower->doorMessages[size_t(colour)]);
}

// "{name}" in a message stands for a name.
std::string withName(std::string text, const std::string& name) {
  const size_t at = text.find("{name}");
  if (at != std::string::npos) text.replace(at, 6, name);
  return text;
}

bool pickItem(World& w, Tile& t, Events& ev) {
  Player& p = w.hero;
  const Tower& tw = *w.tower;
  if (t.variant < 0 || t.variant >= int(tw.items.size())) return true;  // unknown items only leave floor behind
  const ItemDef& item = tw.items[size_t(t.variant)];
  switch (item.kind) {
    case ItemKind::Weapon:
    case ItemKind::Accessory: {
      const bool weapon = item.kind == ItemKind::Weapon;
      const EquipDef& e = (weapon ? tw.weapons : tw.accessories)[size_t(item.n - 1)];
      // The name is fixed in the language of the moment, like every name the hero carries.
      (weapon ? p.wBag : p.aBag).push_back(Equip{item.n, e.name.in(w.language), e.atk, e.def, e.mag, 0});
      message(ev, dstring(withName(item.message.en, e.name.en), withName(item.message.cn, e.name.cn)));
      return true;
    }
    case ItemKind::HolyWater: p.saint = addSat(p.saint, 1); break;
    case ItemKind::Pickaxe: p.pickaxe = addSat(p.pickaxe, 1); break;
    case ItemKind::SoulCoin: p.gold = 1; break;
    case ItemKind::MagicMetal: p.metal = addSat(p.metal, 1); break;
    case ItemKind::MagicCrystal: p.crystal = addSat(p.crystal, 1); break;
    case ItemKind::GreatPotion: p.potion = addSat(p.potion, 1); break;
    case ItemKind::EarthNecklace: p.immune = 1; break;
    case ItemKind::Nothing: return true;
  }
  message(ev, item.message);
  return true;
}

bool fight(World& w, int f, int x, int y, Events& ev) {
  Player& p = w.hero;
  Tile& t = w.at(f, x, y);
  const Tower& tw = *w.tower;
  const std::optional<int> cost = calcDamage(p, foeOf(w, t));
  if (!cost || *cost >= p.hp) {
    say(ev, "line.cannot_defeat");
    ev.push_back(at(Ev::Refused, f, x, y, t.variant));
    return false;
  }
  p.hp -= *cost;
  ev.push_back(at(Ev::Fought, f, x, y, t.variant, *cost));
  // The first fight of a game, and the last fight, may be finished by the story.
  if (tw.firstFightFlag >= 0 && w.flags[size_t(tw.firstFightFlag)] == 0) {
    t.beaten = true;
    w.flags[size_t(tw.firstFightFlag)] = 1;
    return false;
  }
  if (t.variant == tw.lastFightMonster && w.flags[size_t(tw.lastFightFlag)] == 0) {
    t.beaten = true;
    w.flags[size_t(tw.lastFightFlag)] = 1;
    return false;
  }
  const MonsterKind& kind = tw.monster(t.variant);
  const dstring& nm = kind.name;
  say(ev, "line.defeated", {nm, Word::plain(*cost)});
  const int spc = kind.spc;
  if (spc & A_WEAKENING) p.weakness = 1;
  if (spc & A_FRAILTY) p.fragile = 1;
  if (spc & A_POISON) p.poison = 1;
  // Souls are only found above a floor of the tower's choosing; the Soul Coin doubles them.
  if (f > tw.soulsAboveFloor) p.soul = addSat(p.soul, ((long long)p.gold + 1) * kind.souls);
  t = Tile{};
  return true;
}

// The merchant: her first meetings are scenes, then she trades.
void meetMerchant(World& w, Events& ev) {
  for (const auto& [flag, stem] : w.tower->merchant.meetings)
    if (w.flags[size_t(flag)] == 0) {
      w.flags[size_t(flag)] = 1;
      scene(w, ev, stem);
      return;
    }
  ev.push_back(Event{Ev::Shop, w.shopCost > w.hero.soul ? 1 : 0});
}

// The hero walks into cell (x, y) of the floor on view; true when he may step in.
bool encounter(World& w, int x, int y, Events& ev) {
  const int f = w.floor;
  Tile& t = w.at(f, x, y);
  bool in = false;
  switch (t.kind) {
    case T_FLOOR: case T_STAIR: case T_ARROW: return true;
    case T_BUTTON: say(ev, "line.button"); return true;
    case T_WALL: ev.push_back(at(Ev::Bumped, f, x, y)); return false;
    case T_GEM: in = pickGem(w, t, ev); break;
    case T_POTION: in = pickPotion(w, t, ev); break;
    case T_KEY: in = pickKey(w, t, ev); break;
    case T_ITEM: in = pickItem(w, t, ev); break;
    case T_MONSTER: return fight(w, f, x, y, ev);
    case T_PERSON:
      // Other persons only stand in the way; what they say belongs to the floor rules.
      if (t.variant == w.tower->merchant.person) meetMerchant(w, ev);
      else ev.push_back(at(Ev::Bumped, f, x, y));
      return false;
    default: openDoor(w, f, x, y, ev); return false;
  }
  ev.push_back(at(Ev::PickedUp, f, x, y, t.code()));
  t = Tile{};
  return in;
}

bool hasDefeat(const Events& ev) {
  for (const Event& e : ev)
    if (e.kind == Ev::Defeated) return true;
  return false;
}

void move(World& w, int d, Events& ev) {
  Player& p = w.hero;
  // On an arrow tile only the arrow's own direction is accepted.
  if (onBoard(p.nowx, p.nowy)) {
    const Tile& under = w.here().cell[p.nowx][p.nowy];
    if (under.kind == T_ARROW && under.variant != d) return;
  }
  const int tx = p.nowx + DX[d], ty = p.nowy + DY[d];
  if (onBoard(tx, ty) && encounter(w, tx, ty, ev)) {
    p.nowx = tx, p.nowy = ty;
    ev.push_back(at(Ev::Moved, w.floor, tx, ty));
    long long dmg = calcHazards(w, w.floor)[tx][ty];
    if (p.poison != 0) dmg += w.tower->poisonDamage;
    if (p.immune != 0) dmg = (long long)(dmg * 0.1);
    p.hp = addSat(p.hp, -dmg);
    if (dmg != 0) {
      say(ev, "line.hurt", {Word::plain(dmg)});
      ev.push_back(Event{Ev::Hurt, int(dmg)});
    }
    if (p.hp < 0) {
      ev.push_back(Event{Ev::Defeated});
      return;
    }
  } else if (!onBoard(tx, ty)) {
    ev.push_back(at(Ev::Bumped, w.floor, tx, ty));
  }
  p.dir = d;
  ev.push_back(Event{Ev::Turned, d});
}

void pickaxe(World& w, Events& ev) {
  Player& p = w.hero;
  const int d = p.dir >= 0 && p.dir <= 3 ? p.dir : 1;
  const int x = p.nowx + DX[d], y = p.nowy + DY[d];
  // Only the breakable walls give way; keys, doors and monsters of any variant stand.
  if (!onBoard(x, y) || !breakableWall(w.here().cell[x][y])) {
    say(ev, "line.pickaxe_no_wall");
    return;
  }
  p.pickaxe -= 1;
  w.here().cell[x][y] = Tile{};
  say(ev, "line.pickaxe_broke");
  ev.push_back(Event{Ev::ItemUsed, 1});
}

void upgrade(World& w, bool weapon, Events& ev) {
  Player& p = w.hero;
  const Tower& tw = *w.tower;
  Equip& item = weapon ? p.wBag[p.weapon] : p.aBag[p.accessory];
  int& stock = weapon ? p.metal : p.crystal;
  const int final = weapon ? tw.finalWeapon : tw.finalAccessory;
  const std::vector<Stats>& table = weapon ? tw.weaponUpgrades : tw.accessoryUpgrades;
  const dstring& name = (weapon ? tw.weapons : tw.accessories)[size_t(final - 1)].name;
  if (item.id != final) {
    say(ev, weapon ? "line.metal_needs_final" : "line.crystal_needs_final", {name});
  } else if (item.lvl >= int(table.size()) - 1 || item.lvl < 0) {
    // The level table has ended: nothing is spent.
    say(ev, weapon ? "line.weapon_at_top" : "line.accessory_at_top");
  } else {
    stock -= 1;
    item.lvl += 1;
    const Stats& st = table[size_t(item.lvl)];
    item.atk = st.atk, item.def = st.def, item.mag = st.mag;
    say(ev, weapon ? "line.weapon_upgraded" : "line.accessory_upgraded");
    ev.push_back(Event{Ev::ItemUsed, weapon ? 2 : 3});
  }
}

// Where the merchant can be called from afar, and whether she stands there.
bool merchantThere(const World& w) {
  const Merchant& m = w.tower->merchant;
  const MerchantStand* s = nullptr;
  for (const MerchantStand& st : m.stands)
    if (st.afterFlag < 0 || w.flags[size_t(st.afterFlag)] != 0) s = &st;
  if (!s) return false;
  const Tile& t = w.at(s->f, s->x, s->y);
  return t.kind == T_PERSON && t.variant == m.person;
}

// ---- the floor rules ----

bool on(const World& w, int f, const std::vector<RuleCell>& cells) {
  const Player& p = w.hero;
  for (const RuleCell& c : cells)
    if (p.nowf == f && p.nowx == c.x && p.nowy == c.y) return true;
  return false;
}

// A cell is empty for the rules when its tile's kind number is 0 (plain floor, person 0, item 0).
bool empty(const World& w, int f, RuleCell c) { return w.at(f, c.x, c.y).id() == 0; }

void carry(World& w, int f, int x, int y, int dir, Events& ev) {
  Player& p = w.hero;
  w.floor = f;
  p.nowf = f, p.nowx = x, p.nowy = y, p.dir = dir;
  w.here().explored = true;
  ev.push_back(at(Ev::Linked, f, x, y));
}

// What a rule or a scene does, in the order written.
void act(World& w, const std::vector<RuleAction>& actions, Events& ev) {
  Player& p = w.hero;
  for (const RuleAction& a : actions) {
    switch (a.kind) {
      case RuleAction::Clear: setFloor(w, a.f, a.x, a.y); break;
      case RuleAction::Put: setCode(w, a.f, a.x, a.y, a.code); break;
      case RuleAction::Open: {
        const Tile t = w.at(a.f, a.x, a.y);
        if (t.isDoor()) ev.push_back(at(Ev::DoorOpened, a.f, a.x, a.y, t.kind));
        setFloor(w, a.f, a.x, a.y);
        break;
      }
      case RuleAction::HideBoard: ev.push_back(Event{Ev::HideBoard}); break;
      case RuleAction::ClearBags: p.clearBags(); break;
      case RuleAction::Hero:
        for (const Gain& g : a.set) {
          switch (g.stat) {
            case Stat::Hp: p.hp = g.amount; break;
            case Stat::Attack: p.atk = g.amount; break;
            case Stat::Defence: p.def = g.amount; break;
            case Stat::MagicDefence: p.mag = g.amount; break;
            case Stat::Level: p.lvl = g.amount; break;
          }
        }
        break;
      case RuleAction::Carry: carry(w, a.f, a.x, a.y, p.dir, ev); break;
      case RuleAction::RemovePerson:
        for (auto& row : w.here().cell)
          for (Tile& t : row)
            if (t.kind == T_PERSON && t.variant == a.code) t = Tile{};
        break;
      case RuleAction::EndGame: w.gameEnd = true; break;
      case RuleAction::ScoreCard: ev.push_back(Event{Ev::ScoreCard}); break;
      case RuleAction::SetFlag: w.flags[size_t(a.code)] = 1; break;
      case RuleAction::OpenShop: w.shopCost = w.tower->merchant.priceStart; break;
    }
  }
}

// One pass over the rules of floor f; true when any rule fired.
bool pass(World& w, int f, Events& ev) {
  bool fired = false;
  auto claim = [&](int flag) {
    if (w.flags[size_t(flag)] != 0) return false;
    w.flags[size_t(flag)] = 1;
    fired = true;
    return true;
  };
  auto flag = [&](int n) { return w.flags[size_t(n)]; };
  for (const Rule* r : w.tower->rulesOf(f)) {
    if (!w.scene.empty()) break;  // the rest waits until the scene is over
    switch (r->kind) {
      case RuleKind::Link:
        if (on(w, f, r->at)) {
          act(w, r->actions, ev);
          carry(w, r->tf, r->tx, r->ty, r->dir, ev);
          fired = true;
        }
        break;
      case RuleKind::Story:
        if (flag(r->flag) == 0 && on(w, f, r->at) && claim(r->flag)) {
          if (r->dir >= 0) w.hero.dir = r->dir;
          act(w, r->actions, ev);
          if (!r->story.empty()) scene(w, ev, r->story);
        }
        break;
      case RuleKind::OpeningSeen:
        if (flag(r->needs) == 1 && flag(r->flag) == 0 && on(w, f, r->at)) claim(r->flag);
        break;
      case RuleKind::Prologue:
      case RuleKind::Ending:
        if (flag(r->flag) == 1) {
          w.flags[size_t(r->flag)] = 2;
          fired = true;
          scene(w, ev, r->story);
        }
        break;
      case RuleKind::Gate:
      case RuleKind::GateEach: {
        if (flag(r->flag) != 0) break;
        bool clear = true;
        for (RuleCell c : r->guards) clear = clear && empty(w, f, c);
        if (!clear || !claim(r->flag)) break;
        for (RuleCell c : r->opens) {
          const Tile t = w.at(f, c.x, c.y);
          if (t.isDoor()) ev.push_back(at(Ev::DoorOpened, f, c.x, c.y, t.kind, r->kind == RuleKind::GateEach ? 1 : 0));
        }
        for (RuleCell c : r->opens) setFloor(w, f, c.x, c.y);
        break;
      }
      case RuleKind::Seal:
        if (flag(r->flag) == 0 && on(w, f, r->at) && claim(r->flag)) {
          w.at(f, r->opens[0].x, r->opens[0].y) = Tile{T_RUNE_DOOR, 0, false};
          ev.push_back(at(Ev::DoorClosed, f, r->opens[0].x, r->opens[0].y, T_RUNE_DOOR));
        }
        break;
      case RuleKind::Button:
        if (flag(r->flag) == 0 && on(w, f, r->at) && claim(r->flag)) {
          Tile& b = w.at(f, r->at[0].x, r->at[0].y);
          if (b.kind == T_BUTTON && b.variant == 0) b.variant = 1;
          ev.push_back(at(Ev::Button, f, r->at[0].x, r->at[0].y));
          if (!r->story.empty()) scene(w, ev, r->story);  // the scene's own effects open what it opens
          else if (r->tf >= 0) setFloor(w, r->tf, r->tx, r->ty);
        }
        break;
      case RuleKind::Place: {
        if (flag(r->flag) != 0) break;
        bool ok = true;
        for (RuleCell c : r->guards) ok = ok && empty(w, f, c);
        for (RuleCell c : r->full) ok = ok && !empty(w, f, c);
        if (ok && claim(r->flag)) setCode(w, f, r->placeCell.x, r->placeCell.y, r->placeCode);
        break;
      }
    }
  }
  return fired;
}

// What a scene does to the world before a line is shown (line >= 1) or once it is over (0).
void sceneEffects(World& w, const std::string& stem, int line, Events& ev) {
  for (const SceneEffect& e : w.tower->sceneEffects)
    if (e.line == line && e.scene == stem) act(w, e.actions, ev);
}

void sceneLine(World& w, int line, Events& ev) {
  if (line >= 1) sceneEffects(w, w.scene, line, ev);
}

void sceneEnd(World& w, Events& ev) {
  const std::string s = w.scene;
  w.scene.clear();
  ev.push_back(Event{Ev::HideBoard, 0, 1});
  sceneEffects(w, s, 0, ev);
}

}  // namespace

void runFloorRules(World& w, Events& ev) {
  // A link carries the hero on, and the floor he lands on has rules of its own: run until quiet.
  for (int round = 0; round < 64 && w.scene.empty() && !w.gameEnd; ++round)
    if (!pass(w, w.floor, ev)) break;
}

const dstring& difficultyOf(const Tower& t, const Player& p) {
  for (const Difficulty& d : t.difficulty)
    if (d.greenKeys < 0 || d.greenKeys == p.gkey) return d.name;
  static const dstring none;
  return none;
}

bool shopOpen(const World& w) {
  const int f = w.tower->merchant.shopFlag;
  return f >= 0 && w.flags[size_t(f)] != 0;
}

bool allowed(const World& w, const Command& c) {
  const Player& p = w.hero;
  const bool scene = !w.scene.empty();
  if (c.kind == Cmd::SceneLine || c.kind == Cmd::SceneEnd) return scene;
  if (scene || w.gameEnd || p.hp < 0) return false;
  switch (c.kind) {
    case Cmd::Move: return c.a >= 0 && c.a <= 3;
    case Cmd::Turn: return true;
    // Items are used while the hero holds one.
    case Cmd::Pickaxe: return p.pickaxe > 0;
    case Cmd::Metal: return p.metal > 0;
    case Cmd::Crystal: return p.crystal > 0;
    case Cmd::Potion: return p.potion > 0;
    case Cmd::HolyWater: return p.saint > 0;
    case Cmd::CallMerchant: return shopOpen(w) && merchantThere(w);
    case Cmd::Buy:
      return c.a >= 1 && c.a <= int(w.tower->merchant.wares.size()) && shopOpen(w) && w.shopCost <= p.soul;
    case Cmd::Wear: return (c.a == 0 || c.a == 1) && c.b >= 0 && c.b < int((c.a == 0 ? p.wBag : p.aBag).size());
    case Cmd::Teleport:
      return c.a >= 0 && c.a < int(w.floors.size()) && w.tower->floorInfo[size_t(w.floor)].canTele &&
             w.tower->floorInfo[size_t(c.a)].canTele && w.floors[size_t(c.a)].explored && canUseTele(w);
    default: return false;
  }
}

Permit permit(const World& w, const Command& c) {
  const Player& p = w.hero;
  auto no = [](const char* id) { return Permit{false, id}; };
  switch (c.kind) {
    case Cmd::Move:
      // On an arrow tile only the arrow's own direction is taken; any other changes nothing.
      if (onBoard(p.nowx, p.nowy)) {
        const Tile& under = w.here().cell[p.nowx][p.nowy];
        if (under.kind == T_ARROW && under.variant != c.a) return Permit{false, {}};
      }
      break;
    case Cmd::Pickaxe:
      if (p.pickaxe <= 0) return no("line.no_pickaxe");
      break;
    case Cmd::Metal:
      if (p.metal <= 0) return no("line.no_metal");
      break;
    case Cmd::Crystal:
      if (p.crystal <= 0) return no("line.no_crystal");
      break;
    case Cmd::Potion:
      if (p.potion <= 0) return no("line.no_potion");
      break;
    case Cmd::HolyWater:
      if (p.saint <= 0) return no("line.no_holy_water");
      break;
    case Cmd::CallMerchant:
      if (!shopOpen(w)) return no("line.no_merchant");
      if (!merchantThere(w)) return no("line.merchant_away");
      break;
    case Cmd::Teleport:
      if (!w.tower->floorInfo[size_t(w.floor)].canTele)
        return no("line.no_teleport_here");
      if (!canUseTele(w)) return no("line.no_teleport_now");
      break;
    default: break;
  }
  if (!allowed(w, c)) return Permit{false, {}};
  return Permit{};
}

ShopOffer shopOffer(const World& w) {
  ShopOffer o;
  o.cost = w.shopCost;
  o.canPay = w.shopCost <= w.hero.soul;
  for (const Ware& ware : w.tower->merchant.wares) o.wares.push_back(ware.name);
  return o;
}

Events step(World& w, const Command& c) {
  Events ev;
  if (!allowed(w, c)) return ev;
  Player& p = w.hero;
  switch (c.kind) {
    case Cmd::Move:
      move(w, c.a, ev);
      if (hasDefeat(ev)) return ev;  // a fallen hero sets off nothing more
      break;
    case Cmd::Turn:
      p.dir = ((p.dir + 1) % 4 + 4) % 4;
      ev.push_back(Event{Ev::Turned, p.dir});
      break;
    case Cmd::Pickaxe: pickaxe(w, ev); break;
    case Cmd::Metal: upgrade(w, true, ev); break;
    case Cmd::Crystal: upgrade(w, false, ev); break;
    case Cmd::Potion:
      p.poison = p.fragile = p.weakness = 0;
      p.potion -= 1;
      say(ev, "line.potion");
      ev.push_back(Event{Ev::ItemUsed, 4});
      break;
    case Cmd::HolyWater:
      p.saint -= 1;
      p.hp = addSat(p.hp, p.hp);
      say(ev, "line.holy_water");
      ev.push_back(Event{Ev::ItemUsed, 5});
      break;
    case Cmd::CallMerchant: meetMerchant(w, ev); break;
    case Cmd::Buy:
      // Statistics saturate instead of wrapping round, however much the hero buys.
      p.soul = addSat(p.soul, -(long long)w.shopCost);
      w.shopCost = addSat(w.shopCost, w.tower->merchant.priceStep);
      {
        Events gained;
        gain(*w.tower, p, w.tower->merchant.wares[size_t(c.a - 1)].gain, gained);
      }
      ev.push_back(Event{Ev::Bought, c.a});
      break;
    case Cmd::Wear: (c.a == 0 ? p.weapon : p.accessory) = c.b; break;
    case Cmd::Teleport:
      w.floor = c.a;
      p.nowf = c.a, p.nowx = w.tower->floorInfo[size_t(c.a)].spx, p.nowy = w.tower->floorInfo[size_t(c.a)].spy;
      ev.push_back(Event{Ev::Teleported, c.a});
      break;
    case Cmd::SceneLine: sceneLine(w, c.a, ev); return ev;
    case Cmd::SceneEnd: sceneEnd(w, ev); break;
  }
  w.here().explored = true;
  runFloorRules(w, ev);
  return ev;
}
