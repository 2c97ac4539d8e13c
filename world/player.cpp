// The hero, his equipment and the equipment cards.
#include "world/player.h"

#include <climits>

#include "game/game.h"

// A b beyond plus or minus (INT_MAX - INT_MIN) would push any int past the range anyway, so
// clamping b keeps the result unchanged while the 64-bit sum stays exact. For example, a = INT_MIN
// with b = LLONG_MAX clamps b to 4294967295, and the sum lands exactly on INT_MAX.
int addSat(int a, long long b) {
  long long s = (long long)a;
  // b may be any 64-bit value: clamp it first so the sum itself cannot overflow.
  if (b > (long long)INT_MAX - INT_MIN) b = (long long)INT_MAX - INT_MIN;
  // The mirror bound works the same way: a = INT_MAX with a huge negative b ends exactly at
  // INT_MIN.
  if (b < (long long)INT_MIN - INT_MAX) b = (long long)INT_MIN - INT_MAX;
  s += b;
  if (s > INT_MAX) return INT_MAX;
  if (s < INT_MIN) return INT_MIN;
  return int(s);
}

namespace {

// A double truncated toward zero and kept inside the int range.
int truncSat(double v) {
  // Values at or past either bound clamp, so 3.0e9 becomes INT_MAX, while the cast truncates
  // toward zero, so -2.7 becomes -2.
  if (v >= (double)INT_MAX) return INT_MAX;
  if (v <= (double)INT_MIN) return INT_MIN;
  return int(v);
}

// Statistics of the final weapon and the final accessory by upgrade level.
const int WEAPON_ATK[6] = {160, 180, 200, 220, 240, 280};
const int WEAPON_DEF[6] = {40, 45, 50, 55, 60, 70};
// The magic-defence row is shared by Weapon::calc and Accessory::calc. The accessory rows are the
// weapon rows with attack and defence swapped.
const int ITEM_MAG[6] = {250, 280, 320, 370, 430, 500};
const int ACCESSORY_ATK[6] = {40, 45, 50, 55, 60, 70};
const int ACCESSORY_DEF[6] = {160, 180, 200, 220, 240, 280};

// The card of a weapon or an accessory: its picture, name with upgrade level, and statistics.
void drawCard(Game* game, Game::ImageList& list, bool worn, int id, const std::string& name, int lvl, int atk,
              int def, int mag, int xpos, int ypos, int tp) {
  // Any tp other than 1 draws only the picture; tp 1 draws the whole card.
  if (tp != 1) {
    list.draw(id, xpos, ypos, -1, true);
    return;
  }
  // The worn marker is drawn first, so the item picture lies on top of it.
  if (worn) game->uiList.draw(7, xpos, ypos, -1, false);
  list.draw(id, xpos, ypos, -1, true);

  setStyle(px(game, 16), game->font, 0);
  settextcolor(WHITE);
  setbkmode(TRANSPARENT);
  // h, the height of one text line in this style, is the step between the card's text columns.
  int h = textheight("攻击");
  std::string title = name;
  // A level of 0 shows the bare name; level 2 shows "Name +2".
  if (lvl > 0) title += " +" + std::to_string(lvl);
  game->drawText(xpos + 2 * h, ypos + 110, title);
  game->drawText(xpos, ypos + 110, game->ds(dstring("Atk", "攻击")));
  game->drawText(xpos + h, ypos + 110, game->ds(dstring("Def", "防御")));
  game->drawText(xpos + h, ypos + 220, game->ds(dstring("Mag", "魔防")));

  setStyle(px(game, 14), "Arial", 900);
  settextcolor(RGB(255, 85, 85));
  game->drawText(xpos, ypos + 155, std::to_string(atk));
  settextcolor(RGB(145, 199, 215));
  game->drawText(xpos + h, ypos + 155, std::to_string(def));
  settextcolor(RGB(85, 255, 85));
  game->drawText(xpos + h, ypos + 265, std::to_string(mag));
  setWeight(0);
}

}  // namespace

Weapon::Weapon(int _id, int _atk, int _def, int _mag, std::string _name, int _lvl)
    : id(_id), name(std::move(_name)), atk(_atk), def(_def), mag(_mag), lvl(_lvl) {}

// The constructor's atk, def and mag are overwritten by table row lvl, so level 3 gives 220, 55
// and 370.
void Weapon::calc() {
  if (lvl < 0 || lvl > 5) return;
  atk = WEAPON_ATK[lvl];
  def = WEAPON_DEF[lvl];
  mag = ITEM_MAG[lvl];
}

void Weapon::drawWeapon(Game* game, int xpos, int ypos, int tp) {
  // The test compares pointers, so only the very object the hero wears gets the marker.
  bool worn = game->player != nullptr && game->player->weapon == this;
  drawCard(game, game->weaponList, worn, id, name, lvl, atk, def, mag, xpos, ypos, tp);
}

Accessory::Accessory(int _id, int _atk, int _def, int _mag, std::string _name, int _lvl)
    : id(_id), name(std::move(_name)), atk(_atk), def(_def), mag(_mag), lvl(_lvl) {}

void Accessory::calc() {
  if (lvl < 0 || lvl > 5) return;
  atk = ACCESSORY_ATK[lvl];
  def = ACCESSORY_DEF[lvl];
  mag = ITEM_MAG[lvl];
}

void Accessory::drawAccessory(Game* game, int xpos, int ypos, int tp) {
  bool worn = game->player != nullptr && game->player->accessory == this;
  drawCard(game, game->accessoryList, worn, id, name, lvl, atk, def, mag, xpos, ypos, tp);
}

Player::Player(int _nowf, int _nowx, int _nowy, int _hp, int _atk, int _def, int _mag)
    : hp(_hp),
      atk(_atk),
      def(_def),
      mag(_mag),
      lvl(1),
      star(3),
      nowf(_nowf),
      nowx(_nowx),
      nowy(_nowy),
      ykey(0),
      bkey(0),
      rkey(0),
      gkey(0),
      metal(0),
      crystal(0),
      upgrade(0),
      dir(1),
      soul(0),
      weapon(nullptr),
      accessory(nullptr),
      pickaxe(0),
      gold(0),
      saint(0),
      potion(0),
      immune(0),
      poison(0),
      fragile(0),
      weakness(0) {
  // Starting with an empty item already worn and stored in its bag means weapon and accessory are
  // never null, which calcAtk, calcDef and calcMag depend on. The bag entry lets the destructor
  // free it.
  weapon = new Weapon(0, 0, 0, 0, "", 0);
  wBag.push_back(weapon);
  accessory = new Accessory(0, 0, 0, 0, "", 0);
  aBag.push_back(accessory);
}

// The bags own every item, worn ones included, so the pointers in weapon and accessory are never
// deleted separately.
Player::~Player() {
  for (Weapon* w : wBag) delete w;
  for (Accessory* a : aBag) delete a;
}

// The sums run in 64 bits: equipment and gems may push a statistic to the top of the int range.
int Player::calcAtk() {
  // For example, atk at INT_MAX plus a weapon's 160 fits in 64 bits and truncSat returns INT_MAX.
  // Under weakness a sum of 101 becomes 70.7 and then 70.
  long long sum = (long long)atk + weapon->atk + accessory->atk;
  return truncSat(double(sum) * (weakness ? 0.7 : 1.0));
}

int Player::calcDef() {
  long long sum = (long long)def + weapon->def + accessory->def;
  return truncSat(double(sum) * (fragile ? 0.7 : 1.0));
}

int Player::calcMag() {
  long long sum = (long long)mag + weapon->mag + accessory->mag;
  // No status effect scales magic defence; the sum is only clamped.
  return truncSat(double(sum));
}

// x levels add 3x Atk, 3x Def and 500x Hp, so lvlup(5) gives +15, +15 and +2500.
void Player::lvlup(int x) {
  lvl = addSat(lvl, x);
  atk = addSat(atk, 3LL * x);
  def = addSat(def, 3LL * x);
  hp = addSat(hp, 500LL * x);
}

void Player::drawPlayer(Game* game) { game->charList.drawBlock(dir, nowx, nowy, -1, false); }

void Player::clearBags() {
  for (Weapon* w : wBag) delete w;
  for (Accessory* a : aBag) delete a;
  wBag.clear();
  aBag.clear();
  // After the deletes, weapon and accessory point at freed objects, so fresh empty items must be
  // worn at once, before anything reads them.
  weapon = new Weapon(0, 0, 0, 0, "", 0);
  wBag.push_back(weapon);
  accessory = new Accessory(0, 0, 0, 0, "", 0);
  aBag.push_back(accessory);
}
