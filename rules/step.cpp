// One command at a time: the hero's steps and encounters, items, the merchant, teleport, the
// floor rules and the scenes' own effects.
#include "rules/step.h"

#include <string>

#include "rules/floor_rules.h"
#include "rules/monsters.h"

namespace {

const int DX[4] = {0, -1, 0, 1};
const int DY[4] = {-1, 0, 1, 0};

void message(Events& ev, dstring m) {
  Event e(Ev::Message);
  e.msg = std::move(m);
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
  e.text = "./text/" + stem + ".txt";
  ev.push_back(e);
}

void setFloor(World& w, int f, int x, int y) { w.at(f, x, y) = Tile{}; }

void setCode(World& w, int f, int x, int y, int code) {
  Tile t;
  if (onBoard(x, y) && tileOf(code, t)) w.at(f, x, y) = t;
}

// ---- encounters: what walking into a tile does; true lets the hero step in ----

bool pickGem(World& w, Tile& t, Events& ev) {
  Player& p = w.hero;
  static const int small[3] = {1, 3, 5};
  static const int magic[3] = {5, 15, 25};
  const int col = t.variant / 3, size = t.variant % 3;
  switch (col) {
    case 0:
      p.atk = addSat(p.atk, small[size]);
      message(ev, dstring("Attack Awakening Stone: attack up!", "获得了攻击觉醒石，攻击提升！"));
      break;
    case 1:
      p.def = addSat(p.def, small[size]);
      message(ev, dstring("Defence Awakening Stone: defence up!", "获得了防御觉醒石，防御提升！"));
      break;
    case 2:
      p.mag = addSat(p.mag, magic[size]);
      message(ev, dstring("Life Awakening Stone: magic defence up!", "获得了生命觉醒石，魔防提升！"));
      break;
    case 3:
      p.lvlup(size + 1);
      message(ev, dstring("Dream Awakening Stone: level up!", "获得了梦幻觉醒石，等级提升！"));
      ev.push_back(Event{Ev::LevelUp});
      break;
    default:
      p.lvlup(5);
      message(ev, dstring("Legendary Awakening Stone: big level up!", "获得了传说觉醒石，等级大幅度提升！"));
      ev.push_back(Event{Ev::LevelUp});
      break;
  }
  return true;
}

bool pickPotion(World& w, Tile& t, Events& ev) {
  const int gain = t.variant == 0 ? 200 : t.variant == 1 ? 500 : t.variant == 2 ? 1500 : 3000;
  w.hero.hp = addSat(w.hero.hp, gain);
  message(ev, dstring("Life Crystal: HP restored!", "获得了生命结晶，回复生命！"));
  return true;
}

bool pickKey(World& w, Tile& t, Events& ev) {
  Player& p = w.hero;
  switch (t.variant) {
    case 0: p.ykey = addSat(p.ykey, 1), message(ev, dstring("You got a yellow key.", "获得了黄钥匙")); break;
    case 1: p.bkey = addSat(p.bkey, 1), message(ev, dstring("You got a blue key.", "获得了蓝钥匙")); break;
    case 2: p.rkey = addSat(p.rkey, 1), message(ev, dstring("You got a red key.", "获得了红钥匙")); break;
    default: p.gkey = addSat(p.gkey, 1), message(ev, dstring("You got a green key.", "获得了绿钥匙")); break;
  }
  return true;
}

// A coloured door opens with a key of its colour; the hero stays where he is this turn.
void openDoor(World& w, int f, int x, int y, Events& ev) {
  Player& p = w.hero;
  Tile& t = w.at(f, x, y);
  int* key = nullptr;
  dstring msg;
  switch (t.kind) {
    case T_DOOR_YELLOW: key = &p.ykey, msg = dstring("You opened a yellow door.", "你打开了一扇黄门。"); break;
    case T_DOOR_BLUE: key = &p.bkey, msg = dstring("You opened a blue door.", "你打开了一扇蓝门。"); break;
    case T_DOOR_RED: key = &p.rkey, msg = dstring("You opened a red door.", "你打开了一扇红门。"); break;
    case T_DOOR_GREEN: key = &p.gkey, msg = dstring("You opened a green door.", "你打开了一扇绿门。"); break;
    default: ev.push_back(at(Ev::Bumped, f, x, y)); return;  // gates that only the floor rules open
  }
  if (*key < 1) {  // no key: the door stays shut, silently
    ev.push_back(at(Ev::Bumped, f, x, y));
    return;
  }
  *key -= 1;
  ev.push_back(at(Ev::DoorOpened, f, x, y, t.kind, 1));
  t = Tile{};
  message(ev, msg);
}

struct Equipment {
  int atk, def, mag;
  const char* en;
  const char* cn;
};
// Items 1-5 are weapons 1-5, items 6-10 accessories 1-5.
const Equipment WEAPONS[5] = {
    {10, 0, 0, "Scythe", "镰刀"},
    {20, 5, 0, "Gold Scythe", "黄金镰刀"},
    {40, 10, 0, "Diamond Scythe", "钻石镰刀"},
    {80, 20, 80, "Soul Scythe", "灵魂镰刀"},
    {160, 40, 250, "Unchained", "冲破禁锢"},
};
const Equipment ACCESSORIES[5] = {
    {0, 10, 0, "Obsidian Necklace", "黑曜石项链"},
    {5, 20, 0, "Necklace of Desire", "渴望项链"},
    {10, 40, 0, "Frost Flower Ring", "霜花指环"},
    {20, 80, 80, "Earring of Worship", "崇拜耳环"},
    {40, 160, 250, "Ice Queen Ring", "冰雪女王指环"},
};

bool pickItem(World& w, Tile& t, Events& ev) {
  Player& p = w.hero;
  const int id = t.variant;
  if (id >= 1 && id <= 5) {
    // The name is fixed in the language of the moment, like every name the hero carries.
    const Equipment& e = WEAPONS[id - 1];
    p.wBag.push_back(Equip{id, dstring(e.en, e.cn).in(w.language), e.atk, e.def, e.mag, 0});
    message(ev, dstring("New weapon: " + std::string(e.en) + ". Press Q to equip it.", "你获得了武器「" + std::string(e.cn) + "」，按 Q 键打开武器装备页面。"));
    return true;
  }
  if (id >= 6 && id <= 10) {
    const Equipment& e = ACCESSORIES[id - 6];
    p.aBag.push_back(Equip{id - 5, dstring(e.en, e.cn).in(w.language), e.atk, e.def, e.mag, 0});
    message(ev, dstring("New accessory: " + std::string(e.en) + ". Press E to wear it.", "你获得了饰品「" + std::string(e.cn) + "」，按 E 键打开饰品装备页面。"));
    return true;
  }
  switch (id) {
    case 11: p.saint = addSat(p.saint, 1), message(ev, dstring("You got Holy Water.", "你获得了圣水。")); break;
    case 12: p.pickaxe = addSat(p.pickaxe, 1), message(ev, dstring("You got a pickaxe.", "你获得了镐子。")); break;
    case 13:
      p.gold = 1;
      message(ev, dstring("You got the Soul Coin: souls count double from now on.", "你获得了灵魂金币，之后获得的灵魂翻倍。"));
      break;
    case 14: p.metal = addSat(p.metal, 1), message(ev, dstring("You got a piece of Magic Metal.", "你获得了一个魔法金属。")); break;
    case 15:
      p.crystal = addSat(p.crystal, 1), message(ev, dstring("You got a Magic Crystal.", "你获得了一个魔法水晶。"));
      break;
    case 16: p.potion = addSat(p.potion, 1), message(ev, dstring("You got a Great Potion.", "你获得了万能解药。")); break;
    case 17: p.immune = 1, message(ev, dstring("You got the Earth Necklace.", "你获得了大地项链。")); break;
    default: break;  // item 0 and unknown items only leave floor behind
  }
  return true;
}

bool fight(World& w, int f, int x, int y, Events& ev) {
  Player& p = w.hero;
  Tile& t = w.at(f, x, y);
  const std::optional<int> cost = calcDamage(p, foeOf(t));
  if (!cost || *cost >= p.hp) {
    message(ev, dstring("You can't defeat this one yet.", "你无法击败它。"));
    ev.push_back(at(Ev::Refused, f, x, y, t.variant));
    return false;
  }
  p.hp -= *cost;
  ev.push_back(at(Ev::Fought, f, x, y, t.variant, *cost));
  // The first fight of a game, and the fight with the District Chief, are finished by the story.
  if (w.flags[F_FIRST_FIGHT] == 0) {
    t.beaten = true;
    w.flags[F_FIRST_FIGHT] = 1;
    return false;
  }
  if (t.variant == 0 && w.flags[F_LAST_FIGHT] == 0) {
    t.beaten = true;
    w.flags[F_LAST_FIGHT] = 1;
    return false;
  }
  const dstring& nm = MonName[t.variant];
  message(ev, dstring("You defeated the " + nm.en + " and lost " + std::to_string(*cost) + " HP.",
                      "你击败了" + nm.cn + "，失去" + std::to_string(*cost) + "生命值。"));
  const int spc = MonSpc[t.variant];
  if (spc & 64) p.weakness = 1;
  if (spc & 128) p.fragile = 1;
  if (spc & 256) p.poison = 1;
  // Souls are only found above the tenth floor; the Soul Coin doubles them.
  if (f > 10) p.soul = addSat(p.soul, (long long)p.gold + 1);
  t = Tile{};
  return true;
}

// The merchant: the first two meetings are scenes, then she trades.
void meetMerchant(World& w, Events& ev) {
  if (w.flags[F_MERCHANT_MET] == 0) {
    w.flags[F_MERCHANT_MET] = 1;
    scene(w, ev, "event8");
    return;
  }
  if (w.flags[F_MERCHANT_BUILT] == 0) {
    w.flags[F_MERCHANT_BUILT] = 1;
    scene(w, ev, "event11");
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
    case T_BUTTON:
      message(ev, dstring("You stepped on a button.", "你踩到了一个按钮。"));
      return true;
    case T_WALL: ev.push_back(at(Ev::Bumped, f, x, y)); return false;
    case T_GEM: in = pickGem(w, t, ev); break;
    case T_POTION: in = pickPotion(w, t, ev); break;
    case T_KEY: in = pickKey(w, t, ev); break;
    case T_ITEM: in = pickItem(w, t, ev); break;
    case T_MONSTER: return fight(w, f, x, y, ev);
    case T_PERSON:
      // Other persons only stand in the way; what they say belongs to the floor rules.
      if (t.variant == MERCHANT) meetMerchant(w, ev);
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
    if (p.poison != 0) dmg += 10;
    if (p.immune != 0) dmg = (long long)(dmg * 0.1);
    p.hp = addSat(p.hp, -dmg);
    if (dmg != 0) {
      message(ev, dstring("You lost " + std::to_string(dmg) + " HP to a pincer, a field or poison.",
                          "你受到了夹击/领域/剧毒伤害" + std::to_string(dmg) + "点"));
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
    message(ev, dstring("Your pickaxe only breaks cracked walls: face one.", "面前没有镐子能破除的墙"));
    return;
  }
  p.pickaxe -= 1;
  w.here().cell[x][y] = Tile{};
  message(ev, dstring("You broke the wall with your pickaxe.", "你使用了镐子"));
  ev.push_back(Event{Ev::ItemUsed, 1});
}

void upgrade(World& w, bool weapon, Events& ev) {
  Player& p = w.hero;
  Equip& item = weapon ? p.wBag[p.weapon] : p.aBag[p.accessory];
  int& stock = weapon ? p.metal : p.crystal;
  if (item.id != 5) {
    message(ev, weapon ? dstring("Magic Metal only works on Unchained: equip it.", "请装备最终武器")
                       : dstring("A Magic Crystal only works on the Ice Queen Ring.", "请装备最终饰品"));
  } else if (item.lvl >= 5) {
    // The level table ends at 5: nothing is spent.
    message(ev, weapon ? dstring("Your weapon is already fully upgraded.", "你的武器已经强化到最高等级")
                       : dstring("Your accessory is already fully upgraded.", "你的饰品已经强化到最高等级"));
  } else {
    stock -= 1;
    item.lvl += 1;
    weapon ? calcWeapon(item) : calcAccessory(item);
    message(ev, weapon ? dstring("Your weapon has been upgraded.", "你的武器得到了强化")
                       : dstring("Your accessory has been upgraded.", "你的饰品得到了强化"));
    ev.push_back(Event{Ev::ItemUsed, weapon ? 2 : 3});
  }
}

// Where the merchant can be called from afar, and whether she stands there.
bool merchantThere(const World& w) {
  const Spot s = w.flags[F_MERCHANT_UP] != 0 ? MERCHANT_SHOP_UP : MERCHANT_SHOP;
  const Tile& t = w.at(s.f, s.x, s.y);
  return t.kind == T_PERSON && t.variant == MERCHANT;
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

// One pass over the rules of floor f; true when any rule fired.
bool pass(World& w, int f, Events& ev) {
  bool fired = false;
  auto claim = [&](int flag) {
    if (w.flags[flag] != 0) return false;
    w.flags[flag] = 1;
    fired = true;
    return true;
  };
  for (const Rule* r : rulesOf(f)) {
    if (!w.scene.empty()) break;  // the rest waits until the scene is over
    switch (r->kind) {
      case RuleKind::Link:
        if (on(w, f, r->at)) {
          carry(w, r->tf, r->tx, r->ty, r->dir, ev);
          fired = true;
        }
        break;
      case RuleKind::Return:
        if (on(w, f, r->at)) {
          setFloor(w, 0, 3, 7);
          setCode(w, 0, 3, 6, 9900);
          carry(w, r->tf, r->tx, r->ty, r->dir, ev);
          fired = true;
        }
        break;
      case RuleKind::Story:
        if (w.flags[r->flag] == 0 && on(w, f, r->at) && claim(r->flag)) {
          if (r->flag == F_OPENING) w.flags[F_OPENING_SEEN] = 1;
          if (r->dir >= 0) w.hero.dir = r->dir;
          if (r->openShop) w.shopCost = 1;
          scene(w, ev, r->story);
        }
        break;
      case RuleKind::OpeningSeen:
        if (w.flags[F_OPENING] == 1 && w.flags[r->flag] == 0 && on(w, f, r->at)) claim(r->flag);
        break;
      case RuleKind::Prologue:
      case RuleKind::Ending:
        if (w.flags[r->flag] == 1) {
          w.flags[r->flag] = 2;
          fired = true;
          scene(w, ev, r->story);
        }
        break;
      case RuleKind::MerchantUp:
        if (w.flags[r->flag] == 0 && on(w, f, r->at) && claim(r->flag)) {
          setCode(w, MERCHANT_SHOP_UP.f, MERCHANT_SHOP_UP.x, MERCHANT_SHOP_UP.y, 9700 + MERCHANT);
          setFloor(w, MERCHANT_SHOP.f, MERCHANT_SHOP.x, MERCHANT_SHOP.y);
          scene(w, ev, r->story);
        }
        break;
      case RuleKind::Gate:
      case RuleKind::GateEach: {
        if (w.flags[r->flag] != 0) break;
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
        if (w.flags[r->flag] == 0 && on(w, f, r->at) && claim(r->flag)) {
          w.at(f, r->opens[0].x, r->opens[0].y) = Tile{T_RUNE_DOOR, 0, false};
          ev.push_back(at(Ev::DoorClosed, f, r->opens[0].x, r->opens[0].y, T_RUNE_DOOR));
        }
        break;
      case RuleKind::Button:
        if (w.flags[r->flag] == 0 && on(w, f, r->at) && claim(r->flag)) {
          Tile& b = w.at(f, r->at[0].x, r->at[0].y);
          if (b.kind == T_BUTTON && b.variant == 0) b.variant = 1;
          ev.push_back(at(Ev::Button, f, r->at[0].x, r->at[0].y));
          if (!r->story.empty()) scene(w, ev, r->story);  // the cell below opens after the scene
          else if (r->tf >= 0) setFloor(w, r->tf, r->tx, r->ty);
        }
        break;
      case RuleKind::Place: {
        if (w.flags[r->flag] != 0) break;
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

// What a scene does to the world before a line is shown.
void sceneLine(World& w, int line, Events& ev) {
  if (w.scene == "event1") {
    if (line == 3) {
      // The Chief rises behind the defeated guard.
      setFloor(w, 0, 3, 6);
      setCode(w, 0, 3, 7, 9901);
    }
    if (line == 5) {
      ev.push_back(Event{Ev::HideBoard});
      w.hero.clearBags();
    }
  }
  if (w.scene == "end" && line == 7) {
    ev.push_back(Event{Ev::HideBoard});
    w.gameEnd = true;
  }
}

// What a scene does to the world once it is over.
void sceneEnd(World& w, Events& ev) {
  const std::string s = w.scene;
  w.scene.clear();
  ev.push_back(Event{Ev::HideBoard, 0, 1});
  if (s == "event1") {
    // The hero wakes on the first floor with nothing but herself.
    Player& p = w.hero;
    p.atk = 10, p.def = 10, p.lvl = 0, p.mag = 0, p.hp = 1000;
    carry(w, 1, 10, 6, p.dir, ev);
  } else if (s == "event8") {
    // The merchant opens the way on floor 6.
    const Tile t = w.at(MERCHANT_FIRST.f, MERCHANT_FIRST.x, MERCHANT_FIRST.y);
    if (t.isDoor())
      ev.push_back(at(Ev::DoorOpened, MERCHANT_FIRST.f, MERCHANT_FIRST.x, MERCHANT_FIRST.y, t.kind));
    setFloor(w, MERCHANT_FIRST.f, MERCHANT_FIRST.x, MERCHANT_FIRST.y);
  } else if (s == "event11") {
    // She builds the way down from floor 1 and moves to floor 11.
    setCode(w, 1, 11, 6, 700);
    setCode(w, 1, 12, 6, 1105);
    for (int x = 0; x < 13; ++x)
      for (int y = 0; y < 13; ++y) {
        Tile& t = w.here().cell[x][y];
        if (t.kind == T_PERSON && t.variant == MERCHANT) t = Tile{};
      }
    setCode(w, MERCHANT_SHOP.f, MERCHANT_SHOP.x, MERCHANT_SHOP.y, 9700 + MERCHANT);
  } else if (s == "event13") {
    setFloor(w, 10, 2, 6);
  } else if (s == "end") {
    ev.push_back(Event{Ev::ScoreCard});
    return;
  }
}

}  // namespace

void runFloorRules(World& w, Events& ev) {
  // A link carries the hero on, and the floor he lands on has rules of its own: run until quiet.
  for (int round = 0; round < 64 && w.scene.empty() && !w.gameEnd; ++round)
    if (!pass(w, w.floor, ev)) break;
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
    case Cmd::CallMerchant: return w.flags[F_SHOP_OPEN] != 0 && merchantThere(w);
    case Cmd::Buy: return c.a >= 1 && c.a <= 3 && w.flags[F_SHOP_OPEN] != 0 && w.shopCost <= p.soul;
    case Cmd::Wear: return (c.a == 0 || c.a == 1) && c.b >= 0 && c.b < int((c.a == 0 ? p.wBag : p.aBag).size());
    case Cmd::Teleport:
      return c.a >= 0 && c.a < FLOOR_COUNT && FLOOR_INFO[w.floor].canTele && FLOOR_INFO[c.a].canTele &&
             w.floors[c.a].explored && canUseTele(w);
    default: return false;
  }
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
      message(ev, dstring("The Great Potion cured every ailment.", "解除了所有负面效果"));
      ev.push_back(Event{Ev::ItemUsed, 4});
      break;
    case Cmd::HolyWater:
      p.saint -= 1;
      p.hp = addSat(p.hp, p.hp);
      message(ev, dstring("The Holy Water doubled your HP.", "你使用了圣水"));
      ev.push_back(Event{Ev::ItemUsed, 5});
      break;
    case Cmd::CallMerchant: meetMerchant(w, ev); break;
    case Cmd::Buy:
      // Statistics saturate instead of wrapping round, however much the hero buys.
      p.soul = addSat(p.soul, -(long long)w.shopCost);
      w.shopCost = addSat(w.shopCost, 1);
      if (c.a == 1) p.atk = addSat(p.atk, 3);
      if (c.a == 2) p.def = addSat(p.def, 3);
      if (c.a == 3) p.hp = addSat(p.hp, 1200);
      ev.push_back(Event{Ev::Bought, c.a});
      break;
    case Cmd::Wear: (c.a == 0 ? p.weapon : p.accessory) = c.b; break;
    case Cmd::Teleport:
      w.floor = c.a;
      p.nowf = c.a, p.nowx = FLOOR_INFO[c.a].spx, p.nowy = FLOOR_INFO[c.a].spy;
      break;
    case Cmd::SceneLine: sceneLine(w, c.a, ev); return ev;
    case Cmd::SceneEnd: sceneEnd(w, ev); break;
  }
  w.here().explored = true;
  runFloorRules(w, ev);
  return ev;
}
