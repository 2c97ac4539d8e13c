// The things of the board as the hint names them to the player: catalogue ids with the tower's own
// names, which the game says in the player's language.
#include <algorithm>

#include "rules/tower.h"
#include "solver/solver.h"

namespace solver {

namespace {

// A number as the player reads it: thousands apart with commas in English, as the game's English
// texts write them, and plain in Chinese.
Word number(long long v) {
  const std::string digits = std::to_string(v < 0 ? -v : v);
  std::string en = v < 0 ? "-" : "";
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) en += ',';
    en += digits[i];
  }
  return dstring(en, std::to_string(v));
}

Word colour(int c) { return Word::id("colour." + std::to_string(c & 3)); }

// A gem by what it raises: a whole phrase a statistic, since its words (and in English its "a" or
// "an") follow the statistic.
const char* gemId(Stat s) {
  switch (s) {
    case Stat::Hp: return "hint.thing.gem_hp";
    case Stat::Attack: return "hint.thing.gem_attack";
    case Stat::Defence: return "hint.thing.gem_defence";
    case Stat::MagicDefence: return "hint.thing.gem_magic_defence";
    case Stat::Level: return "hint.thing.gem_level";
  }
  return "hint.thing.gem_hp";
}

// An item tile by what the tower makes it give: its equipment by the tower's name, else its kind.
Words itemWords(const Tower& t, int variant) {
  if (variant < 0 || variant >= int(t.items.size())) return {"hint.thing.item", {}};
  const ItemDef& it = t.items[size_t(variant)];
  const auto& list = it.kind == ItemKind::Weapon ? t.weapons : t.accessories;
  switch (it.kind) {
    case ItemKind::Weapon:
    case ItemKind::Accessory:
      if (it.n >= 1 && it.n <= int(list.size())) return {"hint.thing.equipment", {list[size_t(it.n - 1)].name}};
      return {"hint.thing.item", {}};
    case ItemKind::HolyWater: return {"hint.thing.holy_water", {}};
    case ItemKind::Pickaxe: return {"hint.thing.pickaxe", {}};
    case ItemKind::SoulCoin: return {"hint.thing.soul_coin", {}};
    case ItemKind::MagicMetal: return {"hint.thing.metal", {}};
    case ItemKind::MagicCrystal: return {"hint.thing.crystal", {}};
    case ItemKind::GreatPotion: return {"hint.thing.great_potion", {}};
    case ItemKind::EarthNecklace: return {"hint.thing.necklace", {}};
    case ItemKind::Nothing: break;
  }
  return {"hint.thing.item", {}};
}

}  // namespace

Words wareWords(const Tower& t, int offer) {
  if (offer < 1 || offer > int(t.merchant.wares.size())) return {"hint.thing.ware_unknown", {}};
  return {"hint.thing.ware", {t.merchant.wares[size_t(offer - 1)].name}};
}

Words tileWords(const World& w, const Tile& t) {
  const Tower& tower = *w.tower;
  switch (t.kind) {
    case T_MONSTER: return {"hint.thing.monster", {tower.monster(t.variant).name}};
    case T_GEM: {
      // A gem past the tower's last acts as the last.
      if (tower.gems.empty()) return {"hint.thing.gem", {}};
      const Gain& g = tower.gems[size_t(std::clamp(int(t.variant), 0, int(tower.gems.size()) - 1))].gain;
      return {gemId(g.stat), {number(g.amount)}};
    }
    case T_POTION: return {"hint.thing.potion", {}};
    case T_KEY: {
      const std::vector<KeyKind>& keys = tower.keys;
      const int c = keys.empty() ? 0 : int(keys[size_t(std::clamp(int(t.variant), 0, int(keys.size()) - 1))].colour);
      return {"hint.thing.key", {colour(c)}};
    }
    case T_DOOR_YELLOW:
    case T_DOOR_BLUE:
    case T_DOOR_RED:
    case T_DOOR_GREEN: return {"hint.thing.door", {colour(t.kind - T_DOOR_YELLOW)}};
    case T_ITEM: return itemWords(tower, t.variant);
    case T_PERSON: return {t.variant == tower.merchant.person ? "hint.thing.merchant" : "hint.thing.person", {}};
    case T_WALL: return {"hint.thing.wall", {}};
    case T_BUTTON: return {"hint.thing.button", {}};
    case T_STAIR: return {"hint.thing.stair", {}};
    default: return {"hint.thing.cell", {}};
  }
}

}  // namespace solver
