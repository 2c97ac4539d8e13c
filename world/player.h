#pragma once
// The hero and the equipment he carries.
#include <string>
#include <vector>

class Game;

class Weapon {
 public:
  int id;            // 0 none, 1 Scythe, 2 Gold Scythe, 3 Diamond Scythe, 4 Soul Scythe, 5 Unchained
  std::string name;  // in the language current when the weapon was made
  int atk;
  int def;
  int mag;
  int lvl;  // upgrade level 0-5 (the final weapon only)
  Weapon(int _id, int _atk, int _def, int _mag, std::string _name, int _lvl);
  // Sets atk, def and mag from the level table row lvl; a level outside 0-5 changes nothing.
  void calc();
  // Draws the icon (tp != 1) or the full card (tp == 1) at layout position (xpos, ypos).
  void drawWeapon(Game* game, int xpos, int ypos, int tp);
};

class Accessory {
 public:
  int id;  // 0 none, 1 Obsidian Necklace, 2 Necklace of Desire, 3 Frost Flower Ring, 4 Earring of Worship, 5 Ice Queen Ring
  std::string name;
  int atk;
  int def;
  int mag;
  int lvl;
  Accessory(int _id, int _atk, int _def, int _mag, std::string _name, int _lvl);
  void calc();
  void drawAccessory(Game* game, int xpos, int ypos, int tp);
};

class Player {
 public:
  int hp;
  int atk;
  int def;
  int mag;
  int lvl;
  int star;
  int nowf;
  int nowx;
  int nowy;
  int ykey;
  int bkey;
  int rkey;
  int gkey;
  int metal;
  int crystal;
  int upgrade;
  int dir;
  int soul;
  Weapon* weapon;
  std::vector<Weapon*> wBag;
  Accessory* accessory;
  std::vector<Accessory*> aBag;
  int pickaxe;
  int gold;
  int saint;
  int potion;
  int immune;
  int poison;
  int fragile;
  int weakness;

  Player(int _nowf, int _nowx, int _nowy, int _hp, int _atk, int _def, int _mag);
  ~Player();
  Player(const Player&) = delete;
  Player& operator=(const Player&) = delete;
  int calcAtk();
  int calcDef();
  int calcMag();
  void lvlup(int x);
  void drawPlayer(Game* game);
  // Empties both bags and wears new empty items (used by the prologue and by loading).
  void clearBags();
};

// Adds to a hit-point or statistic value without passing the 32-bit range.
int addSat(int a, long long b);
