// The monster tables and the speaker names. Row i of every monster table is monster index i,
// which is also the monster's picture in the enemy list.
#include "game/game.h"

// Attack for each monster index. Every monster table here has 38 initializers, so a MonNum below
// 38 would not compile, and a larger one would leave zeros at the end.
const int MonAtk[MonNum] = {2048, 20480, 12,  14,  18,  45,  28,  35,  55,  22,  40,  52,  48,
                            42,   62,    38,  205, 55,  190, 115, 185, 235, 135, 105, 190, 220,
                            200,  220,   250, 375, 330, 420, 1,   0,   0,   0,   99999, 1};
// Defence for each monster index. The four towers at indices 33 to 36 all have 250; indices 33, 34
// and 35 carry the flags 64, 128 and 256, which match their Weakness, Fragile and Poison names.
const int MonDef[MonNum] = {512, 5120, 6,   8,   10,  17,  18,  5,   12,  15,  25,  35,  38,
                            65,  45,   25,  132, 52,  50,  90,  105, 80,  106, 120, 150, 150,
                            140, 150,  170, 262, 160, 280, 1,   250, 250, 250, 250, 1};
// Hit points for each monster index. The MonSpc flags below add up: index 23 holds 6, Magic plus
// Double, and index 27 holds 34, Field plus Magic.
const int MonHp[MonNum] = {32768, 327680, 80,  160, 100, 400,  180, 60,  120,  90,  320, 280, 260,
                           20,    380,    220, 650, 640, 2700, 520, 330, 375,  440, 440, 550, 380,
                           650,   700,    800, 2000, 550, 2000, 1,  500, 500,  500, 150, 1};
// 1 Firm, 2 Magic, 4 Double, 8 Quad, 16 Pinch, 32 Field, 64 Weakness, 128 Fragile, 256 Poison, 512 Explode.
const int MonSpc[MonNum] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  0,  0,  0,  1,   0,   2,   0,   0, 0,
                            0, 8, 0, 4, 6, 0, 0, 32, 34, 16, 0, 8, 0, 0, 64, 128, 256, 2, 512};

// Indices 0 and 1 share the name District Chief and differ only in their stats. MonSpcName entry k
// labels the MonSpc flag whose value is 2 to the power k.
const dstring MonName[MonNum] = {
    dstring("District Chief", "区长"),
    dstring("District Chief", "区长"),
    dstring("Blue Ghost Slime", "蓝色幽灵史莱姆"),
    dstring("Purple Ghost Slime", "紫色幽灵史莱姆"),
    dstring("Ghost Skeleton", "幽灵骷髅"),
    dstring("Ghost Guard", "幽灵守卫"),
    dstring("Ghost Armored Skeleton", "幽灵骷髅卫兵"),
    dstring("Ghost Bat", "幽灵蝙蝠"),
    dstring("Ghost Big Bat", "幽灵大蝙蝠"),
    dstring("Ghost Mage", "幽灵法师"),
    dstring("Magenta Ghost Slime", "品红幽灵史莱姆"),
    dstring("Ghost Zombie", "幽灵兽人"),
    dstring("Ghost Captain Skeleton", "幽灵骷髅队长"),
    dstring("Ghost Stone", "幽灵巨石"),
    dstring("Ghost Armored Zombie", "幽灵兽人武士"),
    dstring("Ghost Grand Mage", "幽灵大法师"),
    dstring("Ghost Advanced Guard", "幽灵进阶守卫"),
    dstring("Ghost Slimeman", "幽灵史莱姆人"),
    dstring("Ghost Vampire", "幽灵吸血鬼"),
    dstring("Ghost Ultimate Skeleton", "幽灵终极骷髅"),
    dstring("Ghost Swordsman", "幽灵剑士"),
    dstring("Ghost Warrior", "幽灵狂战士"),
    dstring("Ghost Knight", "幽灵骑士"),
    dstring("Ghost Advanced Knight", "幽灵高阶骑士"),
    dstring("Ghost Slime King", "幽灵史莱姆王"),
    dstring("Ghost Blood Bat", "幽灵血蝙蝠"),
    dstring("Ghost Witch", "幽灵巫师"),
    dstring("Ghost Great Witch", "幽灵大巫师"),
    dstring("Ghost Bishop", "幽灵主教"),
    dstring("Ghost Great Bishop", "幽灵大主教"),
    dstring("Ghost Ultimate Knight", "幽灵终极骑士"),
    dstring("Ghost Ultimate Guard", "幽灵终极守卫"),
    dstring("Ghost ArchMage", "幽灵终极法师"),
    dstring("Tower of Weakness", "虚弱之塔"),
    dstring("Tower of Fragile", "脆弱之塔"),
    dstring("Tower of Poisonous", "剧毒之塔"),
    dstring("Tower of Thunder", "雷电之塔"),
    dstring("Stella Ghost Slime", "星光幽灵史莱姆"),
};

// Chinese labels carry their own trailing blank; the English ones are joined without one.
const dstring MonSpcName[10] = {
    dstring("Firm", "坚固 "),       dstring("Magic", "魔攻 "),     dstring("Double", "二连击 "),
    dstring("Quad", "四连击 "),     dstring("Pinch", "夹击 "),     dstring("Field", "领域 "),
    dstring("Weakness", "虚弱 "),   dstring("Fragile", "脆弱 "),   dstring("Poison", "剧毒 "),
    dstring("Explode", "自爆 "),
};

// Speaker names, picked by index; index 1 uses the same Chinese name as monsters 0 and 1.
const dstring characterName[3] = {
    dstring("Hana", "哈娜"),
    dstring("Chief", "区长"),
    dstring("Yuna", "瑜娜"),
};
