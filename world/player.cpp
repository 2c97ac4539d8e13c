// The hero and his equipment (stubs).
#include "world/player.h"

#include "game/game.h"

Weapon::Weapon(int _id, int _atk, int _def, int _mag, std::string _name, int _lvl)
    : id(_id), name(std::move(_name)), atk(_atk), def(_def), mag(_mag), lvl(_lvl) {}
void Weapon::calc() {}
void Weapon::drawWeapon(Game* game, int xpos, int ypos, int tp) {}
Accessory::Accessory(int _id, int _atk, int _def, int _mag, std::string _name, int _lvl)
    : id(_id), name(std::move(_name)), atk(_atk), def(_def), mag(_mag), lvl(_lvl) {}
void Accessory::calc() {}
void Accessory::drawAccessory(Game* game, int xpos, int ypos, int tp) {}

Player::Player(int _nowf, int _nowx, int _nowy, int _hp, int _atk, int _def, int _mag) {}
Player::~Player() {}
int Player::calcAtk() { return 0; }
int Player::calcDef() { return 0; }
int Player::calcMag() { return 0; }
void Player::lvlup(int x) {}
void Player::drawPlayer(Game* game) {}
void Player::clearBags() {}
int addSat(int a, long long b) { return a; }
