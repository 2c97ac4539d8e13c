// Writing a tower's files from its values. Every line is written as the reader wants it; texts
// lose only what a quoted text cannot hold (a double quote or a line break).
#include "rules/tower_write.h"

#include <algorithm>

#include "rules/gbk.h"

namespace {

// Indexed by a direction number, so the order left, up, right, down must match the hero's and
// rules' dir values; COLOURS below follows the KeyColour order and the door order of doorMessages.
const char* const DIRECTIONS[4] = {"left", "up", "right", "down"};
const char* const COLOURS[4] = {"yellow", "blue", "red", "green"};

// Keeps every text one quoted token on one line: a double quote becomes a single quote and each CR
// or LF becomes a space, so say "hi" is written as "say 'hi'".
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) out += c == '"' ? '\'' : c == '\n' || c == '\r' ? ' ' : c;
  return out + "\"";
}

// English first, then Chinese, each quoted and separated by one space.
std::string both(const dstring& d) { return quoted(d.en) + " " + quoted(d.cn); }

std::string cell(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }
std::string cell(const RuleCell& c) { return cell(c.x, c.y); }

// Each cell carries its own leading space, so {(1,2),(3,4)} gives " 1,2 3,4" and an empty list
// gives nothing, letting callers append it straight after a keyword.
std::string cells(const std::vector<RuleCell>& cs) {
  std::string out;
  for (const RuleCell& c : cs) out += " " + cell(c);
  return out;
}

// Any value outside 0..3, such as the unset -1, is written as "up".
std::string direction(int d) { return d >= 0 && d < 4 ? DIRECTIONS[d] : "up"; }

// The fallback after the switch covers values outside the enum, which are written as "hp".
std::string statName(Stat s) {
  switch (s) {
    case Stat::Hp: return "hp";
    case Stat::Attack: return "attack";
    case Stat::Defence: return "defence";
    case Stat::MagicDefence: return "magic-defence";
    case Stat::Level: return "level";
  }
  return "hp";
}

// The place prefix is built for every kind but used only by clear, put, open and carry; for
// example Put with f 3, x 4, y 5 gives "put 3 4,5" followed by the tile's name.
std::string actionText(const RuleAction& a) {
  const std::string place = " " + std::to_string(a.f) + " " + cell(a.x, a.y);
  switch (a.kind) {
    case RuleAction::Clear: return "clear" + place;
    case RuleAction::Put: return "put" + place + " " + tileCodeName(a.code);
    case RuleAction::Open: return "open" + place;
    case RuleAction::Carry: return "carry" + place;
    case RuleAction::HideBoard: return "hide-board";
    case RuleAction::ClearBags: return "clear-bags";
    case RuleAction::EndGame: return "end-game";
    case RuleAction::ScoreCard: return "score-card";
    case RuleAction::OpenShop: return "open-shop";
    case RuleAction::SetFlag: return "set-flag " + std::to_string(a.code);
    case RuleAction::RemovePerson: return "remove-person " + std::to_string(a.code);
    case RuleAction::Hero: {
      std::string s = "hero";
      // Each set statistic becomes a name and amount pair, so {Hp 1000, Attack 10} gives "hero hp
      // 1000 attack 10".
      for (const Gain& g : a.set) s += " " + statName(g.stat) + " " + std::to_string(g.amount);
      return s;
    }
  }
  return "";
}

std::string actionsText(const std::vector<RuleAction>& as) {
  std::string out;
  // The separator goes only between actions, so a single action has no " ; " around it and an
  // empty list gives an empty string.
  for (const RuleAction& a : as) out += (out.empty() ? "" : " ; ") + actionText(a);
  return out;
}

std::string ruleText(const Rule& r) {
  // Indexed by the RuleKind value, so this list must keep the enum's order; Gate and GateEach both
  // write "gate", and GateEach is told apart by the trailing " each" added below.
  static const char* const names[] = {"link",   "story", "gate",     "gate",   "seal",
                                      "button", "place", "prologue", "ending", "opening-seen"};
  std::string s = names[int(r.kind)];
  // Each optional part is written only when set, so the -1 and empty defaults leave no word
  // behind.
  if (r.flag >= 0) s += " flag " + std::to_string(r.flag);
  if (r.needs >= 0) s += " needs " + std::to_string(r.needs);
  if (!r.at.empty()) s += " at" + cells(r.at);
  // The same field takes a kind-dependent keyword: Place writes its guard cells as "empty", the
  // other kinds as "guards"; Seal writes opens as "shuts".
  if (!r.guards.empty()) s += std::string(r.kind == RuleKind::Place ? " empty" : " guards") + cells(r.guards);
  if (!r.full.empty()) s += " full" + cells(r.full);
  if (!r.opens.empty()) s += std::string(r.kind == RuleKind::Seal ? " shuts" : " opens") + cells(r.opens);
  // A Button's target cell is written as "opens f x,y" and any other kind's as "to f x,y".
  if (r.tf >= 0)
    s += std::string(r.kind == RuleKind::Button ? " opens " : " to ") + std::to_string(r.tf) + " " + cell(r.tx, r.ty);
  if (r.dir >= 0) s += " facing " + direction(r.dir);
  if (r.kind == RuleKind::GateEach) s += " each";
  if (r.until >= 0) s += " locks-teleport-until " + std::to_string(r.until);
  if (r.placeCode >= 0) s += " put " + cell(r.placeCell) + " " + tileCodeName(r.placeCode);
  if (!r.story.empty()) s += " scene " + r.story;
  if (!r.actions.empty()) s += " do " + actionsText(r.actions);
  return s;
}

std::string towerText(const Tower& t) {
  const Player& h = t.hero;
  // Lines are written in a fixed order, with the hero's starting counts on one "hero" line of name
  // and value pairs.
  std::string s = "# The tower as a whole (written by the tower editor).\n";
  s += "name " + both(t.name) + "\n";
  // The count written is the number of built floors, not floorCount.
  s += "floors " + std::to_string(t.floors.size()) + "\n";
  s += "start " + std::to_string(h.nowf) + " " + cell(h.nowx, h.nowy) + " " + direction(h.dir) + "\n";
  s += "opening " + t.opening + "\n";
  const std::pair<const char*, int> fields[] = {{"hp", h.hp},
                                                {"attack", h.atk},
                                                {"defence", h.def},
                                                {"magic-defence", h.mag},
                                                {"level", h.lvl},
                                                {"yellow-keys", h.ykey},
                                                {"blue-keys", h.bkey},
                                                {"red-keys", h.rkey},
                                                {"green-keys", h.gkey},
                                                {"pickaxes", h.pickaxe},
                                                {"holy-water", h.saint},
                                                {"magic-metal", h.metal},
                                                {"magic-crystal", h.crystal},
                                                {"great-potions", h.potion},
                                                {"souls", h.soul}};
  s += "hero";
  for (const auto& [name, v] : fields) s += std::string(" ") + name + " " + std::to_string(v);
  s += "\n";
  // The worn weapon and accessory are indexes into the hero's bags; what is written is the id of
  // that bag entry, or 0 when the index does not point into the bag.
  const int weapon = h.weapon >= 0 && h.weapon < int(h.wBag.size()) ? h.wBag[size_t(h.weapon)].id : 0;
  const int accessory = h.accessory >= 0 && h.accessory < int(h.aBag.size()) ? h.aBag[size_t(h.accessory)].id : 0;
  s += "hero-wears weapon " + std::to_string(weapon) + " accessory " + std::to_string(accessory) + "\n";
  s += "level-up attack " + std::to_string(t.levelAtk) + " defence " + std::to_string(t.levelDef) + " hp " +
       std::to_string(t.levelHp) + "\n";
  s += "souls-above-floor " + std::to_string(t.soulsAboveFloor) + "\n";
  s += "poison-damage " + std::to_string(t.poisonDamage) + "\n";
  if (t.firstFightFlag >= 0) s += "first-fight flag " + std::to_string(t.firstFightFlag) + "\n";
  // The line appears when either value is set, so one of the two may be written as -1.
  if (t.lastFightMonster >= 0 || t.lastFightFlag >= 0)
    s += "last-fight monster " + std::to_string(t.lastFightMonster) + " flag " + std::to_string(t.lastFightFlag) + "\n";
  // Characters and portraits are written with their index as their number, because scene files
  // name portraits by number.
  for (size_t i = 0; i < t.characters.size(); ++i)
    s += "character " + std::to_string(i) + " " + both(t.characters[i]) + "\n";
  for (size_t i = 0; i < t.portraits.size(); ++i) {
    const Portrait& p = t.portraits[i];
    s += "portrait " + std::to_string(i) + " character " + std::to_string(p.character) + " mood " + p.mood +
         " picture " + p.picture + "\n";
  }
  for (const Person& p : t.persons) s += "person " + std::to_string(p.n) + " figure " + p.figure + "\n";
  for (const Difficulty& d : t.difficulty)
    s += "difficulty " + (d.greenKeys >= 0 ? "green-keys " + std::to_string(d.greenKeys) : std::string("otherwise")) +
         " " + both(d.name) + "\n";
  s += "ending " + both(t.ending) + "\n";
  // The zone is copied so clamping it leaves the tower untouched; with floorCount 10, zone 8-12 is
  // written "music 8-9", zone 12-14 is dropped, and 5-5 is written as just "5".
  for (MusicZone z : t.music) {
    // A zone keeps the floors the tower still has (the top ones may have been removed).
    if (z.from >= t.floorCount) continue;
    z.to = std::min(z.to, t.floorCount - 1);
    s += "music " + std::to_string(z.from) + (z.to != z.from ? "-" + std::to_string(z.to) : "") + " " + z.track;
    if (z.afterFlag >= 0) s += " after-flag " + std::to_string(z.afterFlag);
    if (z.afterPrologue) s += " after-prologue";
    s += "\n";
  }
  if (!t.saveTag.empty()) s += "save-tag " + t.saveTag + "\n";
  return s;
}

std::string monstersText(const Tower& t) {
  std::string s = "# Monster kinds, numbered from 0 (a map's tile 99NN is monster NN).\n";
  // A monster's number is its index; souls are written only when they differ from the default of
  // 1.
  for (size_t i = 0; i < t.monsters.size(); ++i) {
    const MonsterKind& m = t.monsters[i];
    s += "monster " + std::to_string(i) + " " + both(m.name) + " hp " + std::to_string(m.hp) + " attack " +
         std::to_string(m.atk) + " defence " + std::to_string(m.def);
    if (m.souls != 1) s += " souls " + std::to_string(m.souls);
    std::string abilities;
    // Abilities are listed in bit order and joined by commas: spc 6 (bits 1 and 2) writes
    // ABILITY_NAMES[1],ABILITY_NAMES[2].
    for (int b = 0; b < ABILITY_COUNT; ++b)
      if (m.spc & (1 << b)) abilities += (abilities.empty() ? "" : ",") + std::string(ABILITY_NAMES[b]);
    if (!abilities.empty()) s += " abilities " + abilities;
    if (m.field != 0) s += " field " + std::to_string(m.field);
    if (m.fieldCorners) s += " with-corners";
    // The picture is always written, even when empty; the mask only when set.
    s += " picture " + m.picture;
    if (!m.mask.empty()) s += " mask " + m.mask;
    s += "\n";
  }
  return s;
}

std::string pickupsText(const Tower& t) {
  std::string s = "# What gems, potions, keys, doors and items do.\n";
  for (size_t i = 0; i < t.gems.size(); ++i)
    s += "gem " + std::to_string(i) + " " + statName(t.gems[i].gain.stat) + " " +
         std::to_string(t.gems[i].gain.amount) + " " + both(t.gems[i].message) + "\n";
  for (size_t i = 0; i < t.potions.size(); ++i)
    s += "potion " + std::to_string(i) + " " + statName(t.potions[i].gain.stat) + " " +
         std::to_string(t.potions[i].gain.amount) + " " + both(t.potions[i].message) + "\n";
  for (size_t i = 0; i < t.keys.size(); ++i)
    s += "key " + std::to_string(i) + " " + COLOURS[int(t.keys[i].colour) & 3] + " " + both(t.keys[i].message) + "\n";
  for (int c = 0; c < 4; ++c) s += std::string("door ") + COLOURS[c] + " " + both(t.doorMessages[size_t(c)]) + "\n";
  for (size_t i = 0; i < t.items.size(); ++i) {
    const ItemDef& it = t.items[i];
    s += "item " + std::to_string(i) + " " + ITEM_KIND_NAMES[int(it.kind)];
    // Only weapon and accessory items carry a number, and a Nothing item carries no message.
    if (it.kind == ItemKind::Weapon || it.kind == ItemKind::Accessory) s += " " + std::to_string(it.n);
    if (it.kind != ItemKind::Nothing) s += " " + both(it.message);
    s += "\n";
  }
  return s;
}

std::string equipmentText(const Tower& t) {
  std::string s = "# Weapons and accessories, numbered from 1, and the upgrade tables of the final ones.\n";
  // Equipment is numbered from 1, so weapons[0] is weapon 1; " final" marks the one whose number
  // equals finalWeapon or finalAccessory, and 0 marks none.
  auto list = [&](const char* kind, const std::vector<EquipDef>& l, int final) {
    for (size_t i = 0; i < l.size(); ++i)
      s += std::string(kind) + " " + std::to_string(i + 1) + " " + both(l[i].name) + " attack " +
           std::to_string(l[i].atk) + " defence " + std::to_string(l[i].def) + " magic-defence " +
           std::to_string(l[i].mag) + (int(i) + 1 == final ? " final" : "") +
           (l[i].picture.empty() ? "" : " picture " + l[i].picture) + (l[i].mask.empty() ? "" : " mask " + l[i].mask) +
           "\n";
  };
  list("weapon", t.weapons, t.finalWeapon);
  list("accessory", t.accessories, t.finalAccessory);
  // Upgrade tables are numbered from 0, by upgrade level.
  auto upgrades = [&](const char* kind, const std::vector<Stats>& l) {
    for (size_t i = 0; i < l.size(); ++i)
      s += std::string("upgrade ") + kind + " " + std::to_string(i) + " attack " + std::to_string(l[i].atk) +
           " defence " + std::to_string(l[i].def) + " magic-defence " + std::to_string(l[i].mag) + "\n";
  };
  upgrades("weapon", t.weaponUpgrades);
  upgrades("accessory", t.accessoryUpgrades);
  return s;
}

std::string merchantText(const Tower& t) {
  const Merchant& m = t.merchant;
  std::string s = "# The merchant: who she is, when she trades, her wares and prices.\n";
  if (m.person >= 0) s += "person " + std::to_string(m.person) + "\n";
  // Her portraits are written by their mood word rather than their number; a portrait outside the
  // table yields an empty mood, and that part is left out.
  if (m.speaker >= 0) {
    // Her portraits by their mood among the speaker's own.
    auto mood = [&](int portrait) {
      return portrait >= 0 && portrait < int(t.portraits.size()) ? t.portraits[size_t(portrait)].mood : std::string();
    };
    s += "speaker " + std::to_string(m.speaker);
    if (!mood(m.offerPortrait).empty()) s += " offer " + mood(m.offerPortrait);
    if (!mood(m.poorPortrait).empty()) s += " poor " + mood(m.poorPortrait);
    s += "\n";
  }
  if (m.shopFlag >= 0) s += "shop-flag " + std::to_string(m.shopFlag) + "\n";
  for (const auto& [flag, scene] : m.meetings) s += "meeting flag " + std::to_string(flag) + " scene " + scene + "\n";
  for (const MerchantStand& st : m.stands)
    s += "stand " + std::to_string(st.f) + " " + cell(st.x, st.y) +
         (st.afterFlag >= 0 ? " after-flag " + std::to_string(st.afterFlag) : "") + "\n";
  // The price line and the wares are always written; wares are numbered from 1, matching the offer
  // order.
  s += "price start " + std::to_string(m.priceStart) + " step " + std::to_string(m.priceStep) + "\n";
  for (size_t i = 0; i < m.wares.size(); ++i)
    s += "ware " + std::to_string(i + 1) + " " + statName(m.wares[i].gain.stat) + " " +
         std::to_string(m.wares[i].gain.amount) + " " + both(m.wares[i].name) + "\n";
  return s;
}

std::string rulesText(const Tower& t) {
  std::string s = "# The floor rules and what scenes do.\n";
  for (size_t f = 0; f < t.floors.size(); ++f) {
    // A floor without a FloorInfo entry is written with the defaults: arrival at 6,6, teleport
    // allowed.
    const FloorInfo info = f < t.floorInfo.size() ? t.floorInfo[f] : FloorInfo{};
    s += "\nfloor " + std::to_string(f) + " arrive " + cell(info.spx, info.spy) + (info.canTele ? "" : " no-teleport") +
         "\n";
    // Rules are grouped under their floor and keep their order in t.rules; a rule whose floor lies
    // outside the built floors is not written.
    for (const Rule& r : t.rules)
      if (r.floor == int(f)) s += "  " + ruleText(r) + "\n";
  }
  if (!t.sceneEffects.empty()) s += "\n";
  for (const SceneEffect& e : t.sceneEffects)
    s += "scene " + e.scene + (e.line > 0 ? " line " + std::to_string(e.line) : std::string(" end")) + " do " +
         actionsText(e.actions) + "\n";
  return s;
}

std::string mapText(const Floor& f) {
  // The Chinese name comes first, then the English, both converted from UTF-8 to GBK, followed by
  // one line of space-separated tile codes per row.
  std::string s = gbk::fromUtf8(f.cn) + "\n" + gbk::fromUtf8(f.en) + "\n";
  for (const auto& row : f.cell) {
    for (size_t j = 0; j < row.size(); ++j) s += (j ? " " : "") + std::to_string(row[j].code());
    s += "\n";
  }
  return s;
}

}  // namespace

std::string tileCodeName(int code) {
  // The hundreds give the tile kind and the last two digits the variant: code 1203 is kind 12,
  // variant 3.
  const int kind = code / 100, v = code % 100;
  switch (kind) {
    case T_FLOOR: return "floor";
    case T_WALL: return "wall:" + std::to_string(v);
    case T_GEM: return "gem:" + std::to_string(v);
    case T_POTION: return "potion:" + std::to_string(v);
    // The key variant is capped at 3 and the arrow variant clamped to 0..3 so both index their
    // tables; button variant 0 writes plain "button".
    case T_KEY: return std::string("key:") + COLOURS[std::min(v, 3)];
    case T_DOOR_YELLOW:
    case T_DOOR_BLUE:
    case T_DOOR_RED:
    case T_DOOR_GREEN: return std::string("door:") + COLOURS[kind - T_DOOR_YELLOW];
    case T_RUNE_DOOR: return "sealed-door";
    case T_RUNE_DOOR2: return "rune-door";
    case T_STAIR: return "stair:" + std::to_string(v);
    case T_BUTTON: return v ? "button:" + std::to_string(v) : "button";
    case T_ARROW: return std::string("arrow:") + DIRECTIONS[std::clamp(v, 0, 3)];
    case T_PERSON: return "person:" + std::to_string(v);
    case T_ITEM: return "item:" + std::to_string(v);
    case T_MONSTER: return "monster:" + std::to_string(v);
    // Kinds this switch does not know are written as floor.
    default: return "floor";
  }
}

// The keys are the file names readTowerFiles expects, with one map/N.map for each built floor N.
std::map<std::string, std::string> writeTowerFiles(const Tower& t) {
  std::map<std::string, std::string> files;
  files["tower.txt"] = towerText(t);
  files["monsters.txt"] = monstersText(t);
  files["pickups.txt"] = pickupsText(t);
  files["equipment.txt"] = equipmentText(t);
  files["merchant.txt"] = merchantText(t);
  files["rules.txt"] = rulesText(t);
  for (size_t n = 0; n < t.floors.size(); ++n) files["map/" + std::to_string(n) + ".map"] = mapText(t.floors[n]);
  return files;
}

// Takes the tower by value; floorCount and floorInfo are made to match the built floors, so
// missing floor entries get defaults and any extra entries are dropped.
TowerPtr shareTower(Tower t) {
  t.floorCount = int(t.floors.size());
  t.floorInfo.resize(t.floors.size());
  auto tower = std::make_shared<Tower>(std::move(t));
  // byFloor is rebuilt after the move and points at the rules inside the shared tower, so its
  // pointers live as long as that tower; assign discards any byFloor passed in, and rules on
  // floors outside range are left out.
  tower->byFloor.assign(tower->floors.size(), {});
  for (const Rule& r : tower->rules)
    if (r.floor >= 0 && r.floor < tower->floorCount) tower->byFloor[size_t(r.floor)].push_back(&r);
  return tower;
}
