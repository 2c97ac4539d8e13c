// The monster tables and the speaker names (stubs).
#include "game/game.h"

const int MonAtk[MonNum] = {};
const int MonDef[MonNum] = {};
const int MonHp[MonNum] = {};
const int MonSpc[MonNum] = {};
const dstring MonName[MonNum] = {};
const dstring MonSpcName[10] = {};
const dstring characterName[3] = {};
