// The tables as forms: the monsters, the pick-ups, the equipment, the merchant, the start hero
// and the story's rules, each a form of lines over the tower's values. Every change is one undo
// step and shows at once (the board's damage tags follow the monsters and the hero).
#include <algorithm>

#include "editor/editor.h"
#include "editor/words.h"
#include "rules/monsters.h"

namespace editor {

namespace {

using Row = Editor::Row;
using Kind = Editor::Row::Kind;

// lo and hi bound both the stepper buttons and a typed value. half lets rowPlaces pair this row
// with a neighbour on one line.
Row number(std::string label, Access<int> a, int lo, int hi, bool half = false) {
  Row r;
  r.kind = Kind::Number, r.label = std::move(label), r.number = std::move(a), r.lo = lo, r.hi = hi, r.half = half;
  return r;
}

// maxChars counts characters, as the field's length test does.
Row textRow(std::string label, Access<std::string> a, size_t maxChars = 40) {
  Row r;
  r.kind = Kind::Text, r.label = std::move(label), r.text = std::move(a), r.maxChars = maxChars;
  return r;
}

// The toggle reads and writes through an int access as 0 or 1.
Row toggle(std::string label, Access<int> a, bool half = false) {
  Row r;
  r.kind = Kind::Toggle, r.label = std::move(label), r.number = std::move(a), r.half = half;
  return r;
}

// lo and hi span the option indices. With no options hi is -1, and useRow does nothing for such a
// choice.
Row choice(std::string label, Access<int> a, std::vector<std::string> options) {
  Row r;
  r.kind = Kind::Choice, r.label = std::move(label), r.number = std::move(a), r.options = std::move(options);
  r.lo = 0, r.hi = int(r.options.size()) - 1;
  return r;
}

// Buttons are half width unless the caller asks for a full row.
Row button(std::string label, std::function<void(Editor&)> act, bool half = true) {
  Row r;
  r.kind = Kind::Button, r.label = std::move(label), r.act = std::move(act), r.half = half;
  return r;
}

// Only the label is set. drawTables and useRow give notes text and no action.
Row note(std::string label) {
  Row r;
  r.label = std::move(label);
  return r;
}

// A bit of a number, as a switch.
Access<int> bitOf(std::function<int&(Tower&)> find, int bit) {
  // The getter casts away const because find takes a mutable Tower. The setter sets or clears only
  // this bit. For example, with spc 5 and bit 4 the getter reads 1, and turning it off leaves 1.
  return {[find, bit](const Tower& t) { return (find(const_cast<Tower&>(t)) & bit) ? 1 : 0; },
          [find, bit](Tower& t, int on) { find(t) = on ? find(t) | bit : find(t) & ~bit; }};
}

// A statistic a pick-up or a ware gives, as a choice.
Access<int> statOf(std::function<Gain&(Tower&)> find) {
  // The stat is exposed as its int value, which is the option index of statNames.
  return {[find](const Tower& t) { return int(find(const_cast<Tower&>(t)).stat); },
          [find](Tower& t, int v) { find(t).stat = Stat(v); }};
}

// Gives the names of stats 0 to 4, in the order that statOf's indices use.
std::vector<std::string> statNames(int L) {
  std::vector<std::string> out;
  for (int i = 0; i < 5; ++i) out.push_back(statName(L, i));
  return out;
}

// Both languages of a text, a line each: the labels are the ids what + "_en" and what + "_cn".
void names(std::vector<Row>& rows, int L, const std::string& what, std::function<dstring&(Tower&)> find,
           size_t maxChars = 40) {
  // Both rows share find. Each opens a field on its own language of the same text.
  rows.push_back(
      textRow(say(L, what + "_en"), access([find](Tower& t) -> std::string& { return find(t).en; }), maxChars));
  rows.push_back(
      textRow(say(L, what + "_cn"), access([find](Tower& t) -> std::string& { return find(t).cn; }), maxChars));
}

// Where each entry of the pick-ups table is: gems, potions, keys, items, then the four doors.
struct PickupAt {
  enum { Gem, Potion, Key, Item, Door } kind;
  int i;
};
// Walks the sections, subtracting each size, until the record falls inside one. For example, with
// 2 gems and 3 potions, record 4 is potion 2. A record past all sections ends on door 3.
PickupAt pickupAt(const Tower& t, int record) {
  const int sizes[] = {int(t.gems.size()), int(t.potions.size()), int(t.keys.size()), int(t.items.size()), 4};
  for (int k = 0; k < 5; ++k) {
    if (record < sizes[k]) return {decltype(PickupAt::kind)(k), record};
    record -= sizes[k];
  }
  return {PickupAt::Door, 3};
}

// The equipment table: weapons, accessories, then the upgrade levels of the final weapon and of the
// final accessory.
struct EquipAt {
  bool weapon;
  bool upgrade;
  int i;
};
// Sections alternate weapon and accessory, so an even k means weapon and k of 2 or more means
// upgrade. For example, with 3 weapons, 2 accessories and 4 weapon levels, record 6 is weapon
// level 1. Past the end, i is -1.
EquipAt equipAt(const Tower& t, int record) {
  const int sizes[] = {int(t.weapons.size()), int(t.accessories.size()), int(t.weaponUpgrades.size()),
                       int(t.accessoryUpgrades.size())};
  for (int k = 0; k < 4; ++k) {
    if (record < sizes[k]) return {k % 2 == 0, k >= 2, record};
    record -= sizes[k];
  }
  return {true, false, -1};
}

// Whether anything of the tower names monster kind k (a map, a rule, an action, the last fight).
bool monsterUsed(const Tower& t, int k) {
  // Cells are compared with the monster's tile. Rule placements and Put actions are compared by
  // its code.
  const Tile m{T_MONSTER, int16_t(k)};
  for (const Floor& f : t.floors)
    for (const auto& row : f.cell)
      for (const Tile& c : row)
        if (c == m) return true;
  auto inActions = [&](const std::vector<RuleAction>& as) {
    return std::any_of(as.begin(), as.end(),
                       [&](const RuleAction& a) { return a.kind == RuleAction::Put && a.code == m.code(); });
  };
  for (const Rule& r : t.rules)
    if (r.placeCode == m.code() || inActions(r.actions)) return true;
  for (const SceneEffect& e : t.sceneEffects)
    if (inActions(e.actions)) return true;
  // The kind also counts as used when it is set as the last fight.
  return t.lastFightMonster == k;
}

// What the hero wears: equipment n (0: none) of his weapons or accessories, in his bag as the
// tower's reader puts it there.
void wear(Tower& t, bool weapon, int n) {
  // The bag always starts again with one empty slot at index 0. A valid n (1 to the list size)
  // adds that equipment at index 1 and wears it; any other n leaves the hero wearing slot 0. The
  // entry copies the English name.
  Player& h = t.hero;
  auto& bag = weapon ? h.wBag : h.aBag;
  const auto& list = weapon ? t.weapons : t.accessories;
  bag.assign(1, Equip{});
  if (n >= 1 && n <= int(list.size())) {
    const EquipDef& e = list[size_t(n - 1)];
    bag.push_back(Equip{n, e.name.en, e.atk, e.def, e.mag, 0});
  }
  (weapon ? h.weapon : h.accessory) = bag.size() > 1 ? 1 : 0;
}

// Returns the id of the worn entry, or 0 when the index is outside the bag. That matches wear's n,
// so option 0 of the choice is "nothing".
int worn(const Tower& t, bool weapon) {
  const Player& h = t.hero;
  const auto& bag = weapon ? h.wBag : h.aBag;
  const int at = weapon ? h.weapon : h.accessory;
  return at >= 0 && at < int(bag.size()) ? bag[size_t(at)].id : 0;
}

}  // namespace

// The snapshot comes before the change, so everything done in change is one undo step. The tower
// is then announced as changed.
void Editor::editTower(const std::function<void(Tower&)>& change) {
  snapshot();
  change(draft.tower);
  tablesChanged();
  changed();
}

// Pickups add 4 records for the doors. Merchant adds 1 for the prices record. Story has 4 fixed
// records (tower, prologue, ending, rule actions) followed by the scene effects.
int Editor::records() const {
  const Tower& t = draft.tower;
  switch (table) {
    case Table::Monsters: return t.monsterCount();
    case Table::Pickups: return int(t.gems.size() + t.potions.size() + t.keys.size() + t.items.size()) + 4;
    case Table::Equipment:
      return int(t.weapons.size() + t.accessories.size() + t.weaponUpgrades.size() + t.accessoryUpgrades.size());
    case Table::Merchant: return 1 + int(t.merchant.wares.size());
    case Table::Hero: return 1;
    case Table::Story: return 4 + int(t.sceneEffects.size());
    default: return 0;
  }
}

std::string Editor::recordTitle() const {
  const Tower& t = draft.tower;
  // record can be out of range after a removal, so it is clamped first. With no records, i is 0.
  const int L = config_.language, i = std::clamp(record, 0, std::max(0, records() - 1));
  switch (table) {
    case Table::Monsters:
      return t.hasMonster(i) ? say(L, "editor.record.monster", i, t.monsters[size_t(i)].name.in(L))
                             : say(L, "editor.record.no_monsters");
    case Table::Pickups: {
      const PickupAt p = pickupAt(t, i);
      switch (p.kind) {
        case PickupAt::Gem: return tileName(200 + p.i);
        case PickupAt::Potion: return tileName(300 + p.i);
        case PickupAt::Key: return say(L, "editor.record.key", p.i);
        case PickupAt::Item: return tileName(9800 + p.i);
        case PickupAt::Door: return tileName(500 + p.i);
      }
      return "";
    }
    case Table::Equipment: {
      const EquipAt e = equipAt(t, i);
      // i is negative only when the equipment table is empty.
      if (e.i < 0) return say(L, "editor.record.no_equipment");
      if (e.upgrade) return say(L, e.weapon ? "editor.record.weapon_level" : "editor.record.accessory_level", e.i);
      const EquipDef& d = (e.weapon ? t.weapons : t.accessories)[size_t(e.i)];
      // Weapons and accessories are numbered from 1 in the title.
      return say(L, e.weapon ? "editor.record.weapon" : "editor.record.accessory", e.i + 1, d.name.in(L));
    }
    case Table::Merchant: return i == 0 ? say(L, "editor.record.prices") : say(L, "editor.record.ware", i);
    case Table::Hero: return say(L, "editor.record.hero");
    case Table::Story:
      if (i == 0) return say(L, "editor.record.tower");
      if (i == 1) return say(L, "editor.record.prologue");
      if (i == 2) return say(L, "editor.record.ending");
      if (i == 3) return say(L, "editor.record.rule_actions");
      // Records from 4 on are scene effects, numbered from 1 in the title.
      return say(L, "editor.record.scene_effect", i - 3, t.sceneEffects[size_t(i - 4)].scene);
    default: return "";
  }
}

// Rows are rebuilt from the draft on every call. Their accessors capture indices, not references,
// so each reads and writes the Tower it is given at the time of use.
std::vector<Row> Editor::rows() const {
  const Tower& t = draft.tower;
  const int L = config_.language, i = std::clamp(record, 0, std::max(0, records() - 1));
  const std::string hp = say(L, "editor.half.hp"), atk = say(L, "editor.half.attack"),
                    def = say(L, "editor.half.defence"), mdef = say(L, "editor.half.mdef");
  std::vector<Row> out;
  switch (table) {
    case Table::Monsters: {
      if (!t.hasMonster(i)) break;
      const size_t k = size_t(i);
      // m captures the index, so every row follows monster k of whichever tower it is given.
      auto m = [k](Tower& x) -> MonsterKind& { return x.monsters[k]; };
      names(out, L, "editor.text.name", [m](Tower& x) -> dstring& { return m(x).name; });
      out.push_back(number(hp, access([m](Tower& x) -> int& { return m(x).hp; }), 1, STAT_MAX, true));
      out.push_back(number(atk, access([m](Tower& x) -> int& { return m(x).atk; }), 0, STAT_MAX, true));
      out.push_back(number(def, access([m](Tower& x) -> int& { return m(x).def; }), 0, STAT_MAX, true));
      out.push_back(
          number(say(L, "editor.half.souls"), access([m](Tower& x) -> int& { return m(x).souls; }), 0, STAT_MAX, true));
      out.push_back(
          number(say(L, "editor.half.field"), access([m](Tower& x) -> int& { return m(x).field; }), 0, STAT_MAX, true));
      out.push_back(toggle(say(L, "editor.toggle_half.corners"),
                           {[k](const Tower& x) { return x.monsters[k].fieldCorners ? 1 : 0; },
                            [k](Tower& x, int on) { x.monsters[k].fieldCorners = on != 0; }},
                           true));
      // Gives one toggle per ability, where ability b is bit b of spc.
      for (int b = 0; b < ABILITY_COUNT; ++b)
        out.push_back(toggle(ABILITY_NAMES[b], bitOf([m](Tower& x) -> int& { return m(x).spc; }, 1 << b), true));
      Row pic = textRow(say(L, "editor.text.picture"), access([m](Tower& x) -> std::string& { return m(x).picture; }));
      // Word limits the picture text to letters, digits, '-' and '_'.
      pic.chars = FieldTarget::Chars::Word;
      out.push_back(pic);
      // What the fight costs the start hero, as the board's tags say.
      World w = drawingWorld();
      Tile tile{T_MONSTER, int16_t(i)};
      const std::optional<int> cost = calcDamage(w.hero, foeOf(w, tile));
      out.push_back(note(cost ? say(L, "editor.note.loses", *cost) : say(L, "editor.note.cannot_win")));
      // The copy is refused at MAX_MONSTERS. Its names gain " 2", and the new last kind becomes
      // the selected record.
      out.push_back(button(say(L, "editor.button.monster_copy"), [k](Editor& ed) {
        if (ed.draft.tower.monsterCount() >= MAX_MONSTERS) return;
        ed.editTower([k](Tower& x) {
          MonsterKind copy = x.monsters[k];
          copy.name.en += " 2", copy.name.cn += " 2";
          x.monsters.push_back(copy);
        });
        ed.record = ed.draft.tower.monsterCount() - 1;
      }));
      out.push_back(button(say(L, "editor.button.remove_last"), [L](Editor& ed) {
        const Tower& x = ed.draft.tower;
        // Only the last kind can go, and only while at least two kinds remain and nothing in the
        // tower names it. So no tile or rule is left pointing past the list.
        if (x.monsterCount() <= 1 || monsterUsed(x, x.monsterCount() - 1)) {
          ed.message = say(L, "editor.line.last_kind_stays");
          return;
        }
        ed.editTower([](Tower& y) { y.monsters.pop_back(); });
      }));
      break;
    }
    case Table::Pickups: {
      const PickupAt p = pickupAt(t, i);
      const size_t n = size_t(p.i);
      if (p.kind == PickupAt::Gem || p.kind == PickupAt::Potion) {
        const bool gem = p.kind == PickupAt::Gem;
        // find picks the gem or potion list each time it is called, using the index n.
        auto find = [gem, n](Tower& x) -> Pickup& { return (gem ? x.gems : x.potions)[n]; };
        out.push_back(choice(say(L, "editor.label.gives"), statOf([find](Tower& x) -> Gain& { return find(x).gain; }),
                             statNames(L)));
        out.push_back(number(say(L, "editor.label.amount"),
                             access([find](Tower& x) -> int& { return find(x).gain.amount; }), 0, STAT_MAX));
        names(
            out, L, "editor.text.message", [find](Tower& x) -> dstring& { return find(x).message; }, 120);
        // Adding copies the current entry onto the end of its own list.
        out.push_back(button(say(L, gem ? "editor.button.add_gem" : "editor.button.add_potion"),
                             [gem, find](Editor& ed) {
                               ed.editTower([gem, find](Tower& x) {
                                 Pickup copy = find(x);
                                 (gem ? x.gems : x.potions).push_back(copy);
                               });
                             }));
        // Removal stops at one gem and one potion.
        out.push_back(button(say(L, "editor.button.remove_last"), [gem](Editor& ed) {
          if ((gem ? ed.draft.tower.gems : ed.draft.tower.potions).size() > 1)
            ed.editTower([gem](Tower& x) { (gem ? x.gems : x.potions).pop_back(); });
        }));
      } else if (p.kind == PickupAt::Key) {
        std::vector<std::string> colours;
        for (int c = 0; c < 4; ++c) colours.push_back(colourName(L, c));
        out.push_back(choice(say(L, "editor.label.colour"),
                             {[n](const Tower& x) { return int(x.keys[n].colour); },
                              [n](Tower& x, int v) { x.keys[n].colour = KeyColour(v); }},
                             colours));
        names(
            out, L, "editor.text.message", [n](Tower& x) -> dstring& { return x.keys[n].message; }, 120);
      } else if (p.kind == PickupAt::Item) {
        std::vector<std::string> kinds(ITEM_KIND_NAMES, ITEM_KIND_NAMES + ITEM_KIND_COUNT);
        // Switching an item to Weapon or Accessory raises n to at least 1, so it points at an
        // equipment entry from the first one.
        out.push_back(choice(say(L, "editor.label.does"),
                             {[n](const Tower& x) { return int(x.items[n].kind); },
                              [n](Tower& x, int v) {
                                x.items[n].kind = ItemKind(v);
                                if (x.items[n].kind == ItemKind::Weapon || x.items[n].kind == ItemKind::Accessory)
                                  x.items[n].n = std::max(1, x.items[n].n);
                              }},
                             kinds));
        // The equipment choice depends on the item's current kind and exists only while that list
        // is non-empty. Option v stands for equipment v+1.
        const ItemKind kind = t.items[n].kind;
        if (kind == ItemKind::Weapon || kind == ItemKind::Accessory) {
          const auto& list = kind == ItemKind::Weapon ? t.weapons : t.accessories;
          std::vector<std::string> equipment;
          for (const EquipDef& e : list) equipment.push_back(std::to_string(equipment.size() + 1) + " " + e.name.in(L));
          if (!equipment.empty())
            out.push_back(choice(say(L, "editor.label.gives"),
                                 {[n](const Tower& x) { return std::max(0, x.items[n].n - 1); },
                                  [n](Tower& x, int v) { x.items[n].n = v + 1; }},
                                 equipment));
        }
        names(
            out, L, "editor.text.message", [n](Tower& x) -> dstring& { return x.items[n].message; }, 120);
        out.push_back(note(say(L, "editor.note.name_in_message")));
        // Items are capped at 100. A new item gets a default message in both languages.
        out.push_back(button(say(L, "editor.button.add_item"), [](Editor& ed) {
          if (ed.draft.tower.items.size() < 100)
            ed.editTower([](Tower& x) {
              ItemDef d;
              d.message = dstring("You got an item.", "你获得了道具。");
              x.items.push_back(d);
            });
        }));
      } else {
        // Door records 0 to 3 edit doorMessages of the same index.
        names(
            out, L, "editor.text.message", [n](Tower& x) -> dstring& { return x.doorMessages[n]; }, 120);
      }
      break;
    }
    case Table::Equipment: {
      const EquipAt e = equipAt(t, i);
      if (e.i < 0) break;
      const bool weapon = e.weapon;
      const size_t n = size_t(e.i);
      // Upgrade records have only the three stats. Adding copies the last level. Removal keeps at
      // least one level.
      if (e.upgrade) {
        auto s = [weapon, n](Tower& x) -> Stats& { return (weapon ? x.weaponUpgrades : x.accessoryUpgrades)[n]; };
        out.push_back(number(atk, access([s](Tower& x) -> int& { return s(x).atk; }), 0, STAT_MAX));
        out.push_back(number(def, access([s](Tower& x) -> int& { return s(x).def; }), 0, STAT_MAX));
        out.push_back(number(mdef, access([s](Tower& x) -> int& { return s(x).mag; }), 0, STAT_MAX));
        out.push_back(button(say(L, "editor.button.add_level"), [weapon](Editor& ed) {
          ed.editTower([weapon](Tower& x) {
            auto& ups = weapon ? x.weaponUpgrades : x.accessoryUpgrades;
            ups.push_back(ups.back());
          });
        }));
        out.push_back(button(say(L, "editor.button.remove_level"), [weapon](Editor& ed) {
          if ((weapon ? ed.draft.tower.weaponUpgrades : ed.draft.tower.accessoryUpgrades).size() > 1)
            ed.editTower([weapon](Tower& x) { (weapon ? x.weaponUpgrades : x.accessoryUpgrades).pop_back(); });
        }));
        break;
      }
      auto d = [weapon, n](Tower& x) -> EquipDef& { return (weapon ? x.weapons : x.accessories)[n]; };
      names(out, L, "editor.text.name", [d](Tower& x) -> dstring& { return d(x).name; });
      out.push_back(number(atk, access([d](Tower& x) -> int& { return d(x).atk; }), 0, STAT_MAX));
      out.push_back(number(def, access([d](Tower& x) -> int& { return d(x).def; }), 0, STAT_MAX));
      out.push_back(number(mdef, access([d](Tower& x) -> int& { return d(x).mag; }), 0, STAT_MAX));
      // The final equipment is stored 1-based, so switching one entry on replaces the other.
      // Switching any entry off sets it to 0.
      out.push_back(toggle(
          say(L, "editor.toggle.final"),
          {[weapon, n](const Tower& x) { return (weapon ? x.finalWeapon : x.finalAccessory) == int(n) + 1 ? 1 : 0; },
           [weapon, n](Tower& x, int on) { (weapon ? x.finalWeapon : x.finalAccessory) = on ? int(n) + 1 : 0; }}));
      // Adding copies the current weapon or accessory to the end of its list.
      out.push_back(button(say(L, weapon ? "editor.button.add_weapon" : "editor.button.add_accessory"),
                           [weapon, d](Editor& ed) {
                             ed.editTower([weapon, d](Tower& x) {
                               EquipDef copy = d(x);
                               (weapon ? x.weapons : x.accessories).push_back(copy);
                             });
                           }));
      break;
    }
    case Table::Merchant: {
      // Record 0 holds the prices. person and shopFlag both allow -1.
      if (i == 0) {
        out.push_back(
            number(say(L, "editor.label.person"), access([](Tower& x) -> int& { return x.merchant.person; }), -1, 99));
        out.push_back(number(say(L, "editor.label.shop_flag"),
                             access([](Tower& x) -> int& { return x.merchant.shopFlag; }), -1, FLAG_COUNT - 1));
        out.push_back(number(say(L, "editor.label.first_price"),
                             access([](Tower& x) -> int& { return x.merchant.priceStart; }), 0, STAT_MAX));
        out.push_back(number(say(L, "editor.label.price_step"),
                             access([](Tower& x) -> int& { return x.merchant.priceStep; }), 0, STAT_MAX));
        out.push_back(note(say(L, "editor.note.price")));
      } else {
        // Record n+1 is ware n.
        const size_t n = size_t(i - 1);
        auto w = [n](Tower& x) -> Ware& { return x.merchant.wares[n]; };
        out.push_back(
            choice(say(L, "editor.label.gives"), statOf([w](Tower& x) -> Gain& { return w(x).gain; }), statNames(L)));
        out.push_back(number(say(L, "editor.label.amount"), access([w](Tower& x) -> int& { return w(x).gain.amount; }),
                             0, STAT_MAX));
        names(out, L, "editor.text.offer", [w](Tower& x) -> dstring& { return w(x).name; });
        // After removal the record moves back one, landing on the previous ware or, for the first
        // ware, on the prices record.
        out.push_back(button(say(L, "editor.button.remove_ware"), [n](Editor& ed) {
          ed.editTower([n](Tower& x) { x.merchant.wares.erase(x.merchant.wares.begin() + long(n)); });
          ed.record = std::max(0, ed.record - 1);
        }));
      }
      // Every merchant record has the add button. Wares are capped at 9. Since record 0 is the
      // prices, the new last ware is record wares.size().
      out.push_back(button(say(L, "editor.button.add_ware"), [L](Editor& ed) {
        if (ed.draft.tower.merchant.wares.size() >= 9) return;
        ed.editTower([L](Tower& x) {
          Ware w;
          w.gain = {Stat::Attack, 1};
          w.name = dstring("+1 Atk", "1攻击");
          (void)L;
          x.merchant.wares.push_back(w);
        });
        ed.record = int(ed.draft.tower.merchant.wares.size());
      }));
      break;
    }
    case Table::Hero: {
      auto h = [](Tower& x) -> Player& { return x.hero; };
      out.push_back(number(hp, access([h](Tower& x) -> int& { return h(x).hp; }), 1, STAT_MAX, true));
      out.push_back(number(atk, access([h](Tower& x) -> int& { return h(x).atk; }), 0, STAT_MAX, true));
      out.push_back(number(def, access([h](Tower& x) -> int& { return h(x).def; }), 0, STAT_MAX, true));
      out.push_back(number(mdef, access([h](Tower& x) -> int& { return h(x).mag; }), 0, STAT_MAX, true));
      out.push_back(
          number(say(L, "editor.half.level"), access([h](Tower& x) -> int& { return h(x).lvl; }), 1, STAT_MAX, true));
      out.push_back(
          number(say(L, "editor.half.souls"), access([h](Tower& x) -> int& { return h(x).soul; }), 0, STAT_MAX, true));
      // Key counts 0 to 3 map to ykey, bkey, rkey and gkey.
      for (int c = 0; c < 4; ++c)
        out.push_back(number(say(L, "editor.half.keys" + std::to_string(c)), access([c](Tower& x) -> int& {
                               Player& p = x.hero;
                               return c == 0 ? p.ykey : c == 1 ? p.bkey : c == 2 ? p.rkey : p.gkey;
                             }),
                             0, STAT_MAX, true));
      out.push_back(number(say(L, "editor.half.level_atk"), access([](Tower& x) -> int& { return x.levelAtk; }), 0,
                           STAT_MAX, true));
      out.push_back(number(say(L, "editor.half.level_def"), access([](Tower& x) -> int& { return x.levelDef; }), 0,
                           STAT_MAX, true));
      out.push_back(number(say(L, "editor.half.level_hp"), access([](Tower& x) -> int& { return x.levelHp; }), 0,
                           STAT_MAX, true));
      out.push_back(number(say(L, "editor.half.poison"), access([](Tower& x) -> int& { return x.poisonDamage; }), 0,
                           STAT_MAX, true));
      out.push_back(number(say(L, "editor.label.souls_above"),
                           access([](Tower& x) -> int& { return x.soulsAboveFloor; }), -1, MAX_FLOORS));
      // Option 0 is nothing and option j is equipment j, matching the 1-based values of worn and
      // wear.
      for (bool weapon : {true, false}) {
        std::vector<std::string> options{say(L, "editor.option.nothing")};
        for (const EquipDef& e : weapon ? t.weapons : t.accessories) options.push_back(e.name.in(L));
        out.push_back(choice(
            say(L, weapon ? "editor.label.wears_weapon" : "editor.label.wears_accessory"),
            {[weapon](const Tower& x) { return worn(x, weapon); }, [weapon](Tower& x, int v) { wear(x, weapon, v); }},
            options));
      }
      break;
    }
    case Table::Story: storyRows(out, i); break;
    default: break;
  }
  return out;
}

void Editor::showTableOf(int code) {
  const Tower& t = draft.tower;
  // The tile code is split into kind = code / 100 and index v = code % 100. For example, 1234
  // gives kind 12 and index 34.
  const int kind = code / 100, v = code % 100;
  // Each jump resets the scroll to the top.
  auto show = [&](Table tb, int r) { table = tb, record = r, tableScroll_ = 0; };
  if (kind == T_MONSTER && t.hasMonster(v)) return show(Table::Monsters, v);
  const int gems = int(t.gems.size()), potions = int(t.potions.size()), keys = int(t.keys.size());
  // Indices past the end of a list go to its last entry. Doors map to the four records after the
  // items.
  if (kind == T_GEM && gems) return show(Table::Pickups, std::min(v, gems - 1));
  if (kind == T_POTION && potions) return show(Table::Pickups, gems + std::min(v, potions - 1));
  if (kind == T_KEY && keys) return show(Table::Pickups, gems + potions + std::min(v, keys - 1));
  if (kind >= T_DOOR_YELLOW && kind <= T_DOOR_GREEN)
    return show(Table::Pickups, gems + potions + keys + int(t.items.size()) + kind - T_DOOR_YELLOW);
  if (kind == T_ITEM && v < int(t.items.size())) {
    const ItemDef& it = t.items[size_t(v)];
    // An item that gives valid equipment opens that equipment's record. Any other item opens its
    // own pickups record.
    if (it.kind == ItemKind::Weapon && it.n >= 1 && it.n <= int(t.weapons.size()))
      return show(Table::Equipment, it.n - 1);
    if (it.kind == ItemKind::Accessory && it.n >= 1 && it.n <= int(t.accessories.size()))
      return show(Table::Equipment, int(t.weapons.size()) + it.n - 1);
    return show(Table::Pickups, gems + potions + keys + v);
  }
  // Codes that match no case leave the table and record unchanged.
  if (kind == T_PERSON && v == t.merchant.person) return show(Table::Merchant, 0);
}

// how 0 opens a field, or runs a button. -1 and +1 step a number or a choice.
void Editor::useRow(size_t i, int how) {
  const std::vector<Row> rs = rows();
  if (i >= rs.size()) return;
  const Row& r = rs[i];
  dirty_ = true;
  switch (r.kind) {
    case Kind::Number:
      if (how == 0) {
        FieldTarget f;
        f.number = r.number, f.lo = r.lo, f.hi = r.hi;
        const std::vector<Place> at = rowPlaces(rs);
        // The number field covers the value column where drawTables prints the value.
        f.row = at[i].row, f.col = at[i].col + at[i].width / 2 - 6, f.width = at[i].width / 2 - 22;
        beginEdit(std::move(f));
      } else {
        const int v = r.number.get(draft.tower);
        // The step is a tenth of the value, at least 1, clamped to the row's range. For example,
        // 250 steps up to 275 and 5 to 6. An unchanged value makes no undo step.
        const int next = std::clamp(v + how * std::max(1, std::abs(v) / 10), r.lo, r.hi);
        if (next != v) editTower([&](Tower& x) { r.number.set(x, next); });
      }
      break;
    case Kind::Text: {
      FieldTarget f;
      f.text = r.text, f.chars = r.chars, f.maxChars = r.maxChars;
      const std::vector<Place> at = rowPlaces(rs);
      f.row = at[i].row, f.col = at[i].col + 70, f.width = at[i].width - 72;
      // Tab goes on to the next text of the form (a name's other language).
      for (size_t j = i + 1; j < rs.size(); ++j)
        if (rs[j].kind == Kind::Text) {
          f.next = [this, j] { useRow(j, 0); };
          break;
        }
      beginEdit(std::move(f));
      break;
    }
    case Kind::Toggle: editTower([&](Tower& x) { r.number.set(x, r.number.get(x) ? 0 : 1); }); break;
    case Kind::Choice: {
      const int n = int(r.options.size());
      if (n == 0) break;
      const int v = r.number.get(draft.tower);
      // Steps wrap around the options. With 3 options, +1 from 2 gives 0 and -1 from 0 gives 2. A
      // value of -1 (a scene not found) steps to 0.
      editTower([&](Tower& x) { r.number.set(x, ((v + (how < 0 ? -1 : 1)) % n + n) % n); });
      break;
    }
    case Kind::Button:
      if (r.act) r.act(*this);
      break;
    case Kind::Note: break;
  }
  // Buttons can remove records, so the record is clamped after every action.
  record = std::clamp(record, 0, std::max(0, records() - 1));
}

std::vector<Editor::Place> Editor::rowPlaces(const std::vector<Row>& rs) const {
  std::vector<Place> out;
  int line = -tableScroll_;
  bool halfOpen = false;  // a half row is waiting for its neighbour
  for (const Row& r : rs) {
    if (r.half && halfOpen) {
      out.push_back({TABLE_ROW + line * TLINE, PANEL_COL + 127, 125});
      halfOpen = false;
      ++line;
      continue;
    }
    if (halfOpen) ++line, halfOpen = false;
    if (r.half) {
      out.push_back({TABLE_ROW + line * TLINE, PANEL_COL, 125});
      halfOpen = true;
    } else {
      out.push_back({TABLE_ROW + line * TLINE, PANEL_COL, 252});
      ++line;
    }
  }
  return out;
}

void Editor::drawTables() {
  const int L = config_.language;
  // In the order of Table.
  static const char* const tabs[] = {"monsters", "pickups", "equipment", "merchant", "hero", "story"};
  for (int k = 0; k < int(Table::Count); ++k) {
    const int col = PANEL_COL + k * 42;
    if (k == int(table)) fill(TABLE_ROW - 36, col, 14, 41, HIGHLIGHT_COLOUR);
    frame(TABLE_ROW - 36, col, 14, 41, 0x6060a0);
    text(TABLE_ROW - 34, col + 2, say(L, std::string("editor.table.") + tabs[k]), 8, 0xffffff, 0, 38);
  }
  // The entry: < its name >.
  frame(TABLE_ROW - 19, PANEL_COL, 14, 14, 0x6060a0), text(TABLE_ROW - 18, PANEL_COL + 4, "<", 10);
  frame(TABLE_ROW - 19, PANEL_COL + 238, 14, 14, 0x6060a0), text(TABLE_ROW - 18, PANEL_COL + 242, ">", 10);
  text(TABLE_ROW - 18, PANEL_COL + 18,
       recordTitle() + "  (" + std::to_string(std::min(record + 1, records())) + "/" + std::to_string(records()) + ")",
       10, 0xffff80, 700, 218);
  const std::vector<Row> rs = rows();
  const std::vector<Place> at = rowPlaces(rs);
  const int bottom = TABLE_ROW + TABLE_LINES * TLINE;
  for (size_t i = 0; i < rs.size(); ++i) {
    const Row& r = rs[i];
    const Place& p = at[i];
    // Rows above the table or past its last line are not drawn.
    if (p.row < TABLE_ROW || p.row + TLINE > bottom) continue;
    const int valueCol = p.col + p.width / 2 - 6;
    switch (r.kind) {
      case Kind::Note: text(p.row, p.col + 2, r.label, 9, 0xc0c0ff, 0, p.width - 4); break;
      case Kind::Number:
      case Kind::Choice: {
        text(p.row, p.col + 2, r.label, 9, GREY_COLOUR, 0, p.width / 2 - 10);
        const int v = r.number.get(draft.tower);
        // A choice whose value has no option, such as -1, shows the number instead.
        const std::string shown = r.kind == Kind::Number                ? std::to_string(v)
                                  : v >= 0 && v < int(r.options.size()) ? r.options[size_t(v)]
                                                                        : std::to_string(v);
        text(p.row, valueCol, shown, 9, 0xffffff, 0, p.width / 2 - 22);
        // The '-' and '+' boxes sit 28 and 14 units from the row's right edge, where clickTables
        // looks for them.
        frame(p.row - 1, p.col + p.width - 28, 12, 12, 0x6060a0), text(p.row - 1, p.col + p.width - 25, "-", 9);
        frame(p.row - 1, p.col + p.width - 14, 12, 12, 0x6060a0), text(p.row - 1, p.col + p.width - 11, "+", 9);
        break;
      }
      case Kind::Text:
        text(p.row, p.col + 2, r.label, 9, GREY_COLOUR, 0, 66);
        text(p.row, p.col + 70, r.text.get(draft.tower), 9, 0xffffff, 0, p.width - 72);
        break;
      case Kind::Toggle:
        frame(p.row - 1, p.col + 2, 11, 11, 0x9090d0);
        if (r.number.get(draft.tower)) fill(p.row + 1, p.col + 4, 7, 7, 0x80ff80);
        text(p.row, p.col + 16, r.label, 9, 0xffffff, 0, p.width - 18);
        break;
      case Kind::Button:
        frame(p.row - 1, p.col + 1, 12, p.width - 3, 0x6060a0);
        text(p.row, p.col + 4, r.label, 9, 0xffffff, 0, p.width - 8);
        break;
    }
  }
  // "more" is shown while the last row lies below the bottom of the table.
  if (at.size() > 0 && at.back().row + TLINE > bottom)
    text(bottom, PANEL_COL + 180, say(L, "editor.more"), 8, GREY_COLOUR);
}

void Editor::clickTables(int row, int col) {
  // The band of tabs: each tab is 42 units wide from PANEL_COL.
  if (row >= TABLE_ROW - 36 && row < TABLE_ROW - 22) {
    const int k = (col - PANEL_COL) / 42;
    if (k >= 0 && k < int(Table::Count)) table = Table(k), record = 0, tableScroll_ = 0;
    return;
  }
  if (row >= TABLE_ROW - 20 && row < TABLE_ROW - 4) {
    const int n = records();
    // The arrows wrap, so going back from record 0 gives the last record.
    if (n > 0 && col < PANEL_COL + 16) record = (record + n - 1) % n, tableScroll_ = 0;
    if (n > 0 && col >= PANEL_COL + 236) record = (record + 1) % n, tableScroll_ = 0;
    return;
  }
  const std::vector<Row> rs = rows();
  const std::vector<Place> at = rowPlaces(rs);
  for (size_t i = 0; i < rs.size(); ++i) {
    const Place& p = at[i];
    if (row < p.row - 1 || row >= p.row - 1 + TLINE || col < p.col || col >= p.col + p.width) continue;
    // A click on a row that is out of view does nothing.
    if (p.row < TABLE_ROW || p.row + TLINE > TABLE_ROW + TABLE_LINES * TLINE) return;
    const bool stepper = rs[i].kind == Kind::Number || rs[i].kind == Kind::Choice;
    // The minus box takes the 13 units from 28 before the right edge. The plus box takes
    // everything from 14 before it.
    if (stepper && col >= p.col + p.width - 28 && col < p.col + p.width - 15) return useRow(i, -1);
    if (stepper && col >= p.col + p.width - 14) return useRow(i, 1);
    // A click on a choice's name steps it on as its + does.
    return useRow(i, rs[i].kind == Kind::Choice ? 1 : 0);
  }
}

void Editor::pickActionCell(ActionList list, RuleAction::Kind kind) {
  // The list and the kind are kept until a board cell is picked, and the message asks for that
  // cell.
  pendingList_ = std::move(list), pendingAction_ = kind;
  message = say(config_.language, "editor.line.pick_cell");
}

// What an action does, in a line.
std::string Editor::actionText(const RuleAction& a) const {
  const int L = config_.language;
  // The location is the floor number followed by the cell.
  const std::string where = std::to_string(a.f) + " " + cellText(a.x, a.y);
  switch (a.kind) {
    case RuleAction::Clear: return say(L, "editor.action.clear", where);
    case RuleAction::Put: return say(L, "editor.action.put", where, tileName(a.code));
    case RuleAction::Open: return say(L, "editor.action.open", where);
    case RuleAction::Carry: return say(L, "editor.action.carry", where);
    case RuleAction::HideBoard: return say(L, "editor.action.hide_board");
    case RuleAction::ClearBags: return say(L, "editor.action.clear_bags");
    case RuleAction::EndGame: return say(L, "editor.action.end_game");
    case RuleAction::ScoreCard: return say(L, "editor.action.score_card");
    case RuleAction::OpenShop: return say(L, "editor.action.open_shop");
    case RuleAction::SetFlag: return say(L, "editor.action.set_flag", a.code);
    case RuleAction::RemovePerson: return say(L, "editor.action.remove_person", a.code);
    case RuleAction::Hero: {
      std::string values;
      // A hero action lists each stat it sets, with its amount.
      for (const Gain& g : a.set) values += " " + statName(L, int(g.stat)) + " " + std::to_string(g.amount);
      return say(L, "editor.action.set_hero", values);
    }
  }
  return "";
}

// The actions of a list, a line each (a click takes one away; its numbers step), then the buttons
// that add one.
void Editor::actionRows(std::vector<Row>& out, const ActionList& list) const {
  const int L = config_.language;
  // const_cast is needed because list takes a mutable Tower. Here it is only read.
  const std::vector<RuleAction>& as = list(const_cast<Tower&>(draft.tower));
  for (size_t k = 0; k < as.size(); ++k) {
    out.push_back(button(
        "x  " + actionText(as[k]),
        [list, k](Editor& ed) { ed.editTower([list, k](Tower& x) { list(x).erase(list(x).begin() + long(k)); }); },
        false));
    auto code = [list, k](Tower& x) -> int& { return list(x)[k].code; };
    if (as[k].kind == RuleAction::SetFlag)
      out.push_back(number(say(L, "editor.label.its_flag"), access(code), 0, FLAG_COUNT - 1));
    if (as[k].kind == RuleAction::RemovePerson)
      out.push_back(number(say(L, "editor.label.its_person"), access(code), 0, 99));
    for (size_t g = 0; g < as[k].set.size(); ++g)
      out.push_back(number(say(L, "editor.label.stat", statName(L, int(as[k].set[g].stat))),
                           access([list, k, g](Tower& x) -> int& { return list(x)[k].set[g].amount; }), 0, STAT_MAX));
  }
  out.push_back(note(say(L, "editor.note.add_action")));
  // These kinds need a cell, so their buttons go through pickActionCell.
  const std::pair<RuleAction::Kind, std::string> cellKinds[] = {{RuleAction::Clear, say(L, "editor.button.clear")},
                                                                {RuleAction::Put, say(L, "editor.button.put")},
                                                                {RuleAction::Open, say(L, "editor.button.open")},
                                                                {RuleAction::Carry, say(L, "editor.button.carry")}};
  for (const auto& [cellKind, label] : cellKinds)
    out.push_back(button(label, [list, kind = cellKind](Editor& ed) { ed.pickActionCell(list, kind); }));
  const std::pair<RuleAction::Kind, std::string> plainKinds[] = {
      {RuleAction::SetFlag, say(L, "editor.button.set_flag")},
      {RuleAction::Hero, say(L, "editor.button.set_hero")},
      {RuleAction::OpenShop, say(L, "editor.button.open_shop")},
      {RuleAction::RemovePerson, say(L, "editor.button.remove_person")},
      {RuleAction::HideBoard, say(L, "editor.button.hide_board")},
      {RuleAction::ClearBags, say(L, "editor.button.clear_bags")},
      {RuleAction::EndGame, say(L, "editor.button.end_game")},
      {RuleAction::ScoreCard, say(L, "editor.button.score_card")}};
  // These kinds are added at once. SetFlag takes a free flag, and Hero starts by setting hp to the
  // start hero's hp.
  for (const auto& [plainKind, label] : plainKinds)
    out.push_back(button(label, [list, kind = plainKind](Editor& ed) {
      RuleAction a;
      a.kind = kind;
      if (kind == RuleAction::SetFlag) a.code = ed.freeFlag();
      if (kind == RuleAction::Hero) a.set = {{Stat::Hp, ed.draft.tower.hero.hp}};
      ed.editTower([list, a](Tower& x) { list(x).push_back(a); });
    }));
}

// The story's rules: the tower's name and opening, the prologue, the ending, the actions of the
// rule selected on the board, and what each scene does to the world.
void Editor::storyRows(std::vector<Row>& out, int i) const {
  const int L = config_.language;
  const Tower& t = draft.tower;
  std::vector<std::string> stems;
  // The stems follow the iteration order of draft.scenes, and a choice's index depends on that
  // order.
  for (const auto& [stem, bytes] : draft.scenes) stems.push_back(stem);
  // A scene, as a choice among the tower's scenes.
  auto sceneOf = [stems](std::function<std::string&(Tower&)> find) -> Access<int> {
    // A scene is stored by its name. An unknown name reads as -1, and the setter ignores indices
    // outside the stems.
    return {[stems, find](const Tower& x) {
              const auto it = std::find(stems.begin(), stems.end(), find(const_cast<Tower&>(x)));
              return it == stems.end() ? -1 : int(it - stems.begin());
            },
            [stems, find](Tower& x, int v) {
              if (v >= 0 && v < int(stems.size())) find(x) = stems[size_t(v)];
            }};
  };
  // The rule of a kind (the prologue's, the ending's) with its flag.
  auto ruleOf = [](RuleKind kind, int flag) {
    // Finds the rule by its kind and flag every time, so the rows follow that rule even after the
    // rules are reordered.
    return [kind, flag](Tower& x) -> Rule& {
      for (Rule& r : x.rules)
        if (r.kind == kind && r.flag == flag) return r;
      return x.rules.front();  // never: the row is shown only while the rule is there
    };
  };
  auto has = [&](RuleKind kind, int flag) {
    return std::any_of(t.rules.begin(), t.rules.end(), [&](const Rule& r) { return r.kind == kind && r.flag == flag; });
  };
  if (i == 0) {
    names(out, L, "editor.text.tower", [](Tower& x) -> dstring& { return x.name; });
    out.push_back(
        choice(say(L, "editor.label.opening"), sceneOf([](Tower& x) -> std::string& { return x.opening; }), stems));
    names(out, L, "editor.text.ending", [](Tower& x) -> dstring& { return x.ending; });
    Row tag = textRow(say(L, "editor.text.save_tag"), access([](Tower& x) -> std::string& { return x.saveTag; }));
    tag.chars = FieldTarget::Chars::Word;
    out.push_back(tag);
    out.push_back(note(say(L, "editor.note.save_tag")));
  } else if (i == 1 || i == 2) {
    const bool prologue = i == 1;
    const RuleKind kind = prologue ? RuleKind::Prologue : RuleKind::Ending;
    const int flag = prologue ? t.firstFightFlag : t.lastFightFlag;
    const int floorNow = floor;
    // Turned on, the fight gets a flag of its own and a rule, on the floor in view, that plays its
    // scene once the fight has set the flag; turned off, both go.
    auto turn = [kind, prologue, stems, floorNow](Tower& x, bool on) {
      int& f = prologue ? x.firstFightFlag : x.lastFightFlag;
      std::erase_if(x.rules, [&](const Rule& r) { return r.kind == kind && r.flag == f; });
      f = -1;
      if (!on) return;
      f = freeFlagIn(x);
      Rule r;
      r.kind = kind, r.flag = f, r.floor = floorNow;
      r.story = stems.empty() ? x.opening : prologue ? stems.front() : stems.back();
      x.rules.insert(std::find_if(x.rules.begin(), x.rules.end(), [&](const Rule& o) { return o.floor > floorNow; }),
                     r);
    };
    if (prologue) {
      out.push_back(
          toggle(say(L, "editor.toggle.first_fight"), {[](const Tower& x) { return x.firstFightFlag >= 0 ? 1 : 0; },
                                                       [turn](Tower& x, int on) { turn(x, on != 0); }}));
    } else {
      std::vector<std::string> monsters{say(L, "editor.option.none")};
      for (const MonsterKind& m : t.monsters) monsters.push_back(m.name.in(L));
      out.push_back(choice(say(L, "editor.label.last_fight"),
                           {[](const Tower& x) { return x.lastFightMonster + 1; },
                            [turn](Tower& x, int v) {
                              // turn runs only when the fight is switched on or off. Picking
                              // another monster keeps the flag and its rule, and option 0 stores
                              // -1.
                              if ((v > 0) != (x.lastFightMonster >= 0)) turn(x, v > 0);
                              x.lastFightMonster = v - 1;
                            }},
                           monsters));
    }
    // The scene and floor rows appear only while the flag is set and its rule exists.
    if (flag >= 0 && has(kind, flag)) {
      auto rule = ruleOf(kind, flag);
      out.push_back(choice(say(L, "editor.label.its_scene"),
                           sceneOf([rule](Tower& x) -> std::string& { return rule(x).story; }), stems));
      out.push_back(number(say(L, "editor.label.its_floor"), access([rule](Tower& x) -> int& { return rule(x).floor; }),
                           0, int(t.floors.size()) - 1));
      out.push_back(note(say(L, "editor.note.flag", flag)));
    }
  } else if (i == 3) {
    // With no valid rule selected on the board, only the hint is shown.
    if (selectedRule < 0 || selectedRule >= int(t.rules.size())) {
      out.push_back(note(say(L, "editor.note.select_rule")));
      return;
    }
    const Rule& r = t.rules[size_t(selectedRule)];
    out.push_back(note(say(L, "editor.note.rule_actions", RULE_KIND_NAMES[int(r.kind)])));
    const int k = selectedRule;
    // The list captures the rule's index, so its actions are read through the tower each time.
    actionRows(out, [k](Tower& x) -> std::vector<RuleAction>& { return x.rules[size_t(k)].actions; });
  } else {
    const size_t e = size_t(i - 4);
    // An effect index past the list gives no rows at all, not even the add button.
    if (e >= t.sceneEffects.size()) return;
    auto effect = [e](Tower& x) -> SceneEffect& { return x.sceneEffects[e]; };
    out.push_back(choice(say(L, "editor.label.scene"),
                         sceneOf([effect](Tower& x) -> std::string& { return effect(x).scene; }), stems));
    out.push_back(number(say(L, "editor.label.before_line"),
                         access([effect](Tower& x) -> int& { return effect(x).line; }), 0, 999));
    actionRows(out, [effect](Tower& x) -> std::vector<RuleAction>& { return effect(x).actions; });
    out.push_back(button(say(L, "editor.button.remove_effect"), [e](Editor& ed) {
      ed.editTower([e](Tower& x) { x.sceneEffects.erase(x.sceneEffects.begin() + long(e)); });
    }));
  }
  // Every story record has this button. The new effect plays the first scene, or the opening when
  // there are none, and the record moves to it as the last record.
  out.push_back(button(say(L, "editor.button.add_effect"), [stems](Editor& ed) {
    ed.editTower([stems](Tower& x) {
      SceneEffect e;
      e.scene = stems.empty() ? x.opening : stems.front();
      x.sceneEffects.push_back(e);
    });
    ed.record = ed.records() - 1;
  }));
}

}  // namespace editor
