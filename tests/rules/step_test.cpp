// One command at a time: encounters, items, the floor rules and the scenes' own effects.
#include <climits>

#include "fixture.h"
#include "tests/support/tower.h"

namespace {

// Direction 1 lowers nowx (one row up), 2 raises nowy and 3 raises nowx, as the tests below use
// them.
Command move(int d) { return Command{Cmd::Move, d}; }
constexpr int UP = 1;

// One tile placed in the cell above the hero, and what walking into it must do.
struct EncounterCase {
  const char* what;
  int code;
  bool stepsIn;
  const char* message;
  // Checked as the hero's value after minus before; nullptr skips the check.
  int Player::*stat;  // a statistic that changes, or nullptr
  int change;
};

// The slime costs 38, as the combat formula gives for a 10/10 hero; every potion code from 303 up
// gives 3000; the refused Chief changes no hit points.
const EncounterCase kEncounters[] = {
    {"wall", 100, false, "", nullptr, 0},
    {"small potion", 300, true, "Life Crystal: HP restored!", &Player::hp, 200},
    {"potion", 301, true, "Life Crystal: HP restored!", &Player::hp, 500},
    {"large potion", 302, true, "Life Crystal: HP restored!", &Player::hp, 1500},
    {"big potion", 303, true, "Life Crystal: HP restored!", &Player::hp, 3000},
    {"potion of any higher size", 399, true, "Life Crystal: HP restored!", &Player::hp, 3000},
    {"yellow key", 400, true, "You got a yellow key.", &Player::ykey, 1},
    {"blue key", 401, true, "You got a blue key.", &Player::bkey, 1},
    {"red key", 402, true, "You got a red key.", &Player::rkey, 1},
    {"green key", 403, true, "You got a green key.", &Player::gkey, 1},
    {"key of any higher variant is green", 409, true, "You got a green key.", &Player::gkey, 1},
    {"yellow door without a key", 500, false, "", &Player::ykey, 0},
    {"rune door", 900, false, "", nullptr, 0},
    {"stair", 1101, true, "", nullptr, 0},
    {"button", 1200, true, "You stepped on a button.", nullptr, 0},
    {"a person", 9701, false, "", nullptr, 0},
    {"pickaxe", 9812, true, "You got a pickaxe.", &Player::pickaxe, 1},
    {"slime", 9902, true, "You defeated the Blue Ghost Slime and lost 38 HP.", &Player::hp, -38},
    {"the Chief refuses", 9901, false, "You can't defeat this one yet.", &Player::hp, 0},
};

class Encounter : public ::testing::TestWithParam<EncounterCase> {};

TEST_P(Encounter, WalkingIntoTheTile) {
  const EncounterCase& c = GetParam();
  World w = roomWorld();
  // roomWorld() puts the hero at (6, 6), so moving up meets (5, 6).
  w.here().cell[5][6] = code(c.code);
  const Player before = w.hero;
  Events ev = step(w, move(UP));
  // Row 5 when the hero entered the cell, row 6 when blocked.
  EXPECT_EQ(w.hero.nowx, c.stepsIn ? 5 : 6);
  EXPECT_EQ(messageOf(ev), c.message);
  if (c.stat) {
    EXPECT_EQ(w.hero.*c.stat - before.*c.stat, c.change);
  }
  // The hero turns to face the way even when the move is refused.
  EXPECT_EQ(w.hero.dir, UP);
  // Stairs (11xx) and buttons (12xx) stay under the hero; anything else entered is taken off the
  // floor.
  if (c.stepsIn && c.code / 100 != 11 && c.code / 100 != 12) {
    EXPECT_EQ(w.here().cell[5][6], Tile{}) << "taken";
  }
}

INSTANTIATE_TEST_SUITE_P(Tiles, Encounter, ::testing::ValuesIn(kEncounters), [](const auto& info) {
  std::string s = info.param.what;
  for (char& ch : s)
    if (!isalnum((unsigned char)ch)) ch = '_';
  return s;
});

struct GemCase {
  int code;
  // Added to roomWorld()'s 10 attack, 10 defence, 0 magic defence, level 1 and 1000 hit points.
  int atk, def, mag, lvl, hp;  // gains
  const char* message;
};

// 202 gives 5 attack where 200 gives 1; 214 and 220 give the same gains.
const GemCase kGems[] = {
    {200, 1, 0, 0, 0, 0, "Attack Awakening Stone: attack up!"},
    {202, 5, 0, 0, 0, 0, "Attack Awakening Stone: attack up!"},
    {204, 0, 3, 0, 0, 0, "Defence Awakening Stone: defence up!"},
    {208, 0, 0, 25, 0, 0, "Life Awakening Stone: magic defence up!"},
    {209, 3, 3, 0, 1, 500, "Dream Awakening Stone: level up!"},
    {210, 6, 6, 0, 2, 1000, "Dream Awakening Stone: level up!"},
    {214, 15, 15, 0, 5, 2500, "Legendary Awakening Stone: big level up!"},
    {220, 15, 15, 0, 5, 2500, "Legendary Awakening Stone: big level up!"},
};

TEST(Step, GemsRaiseStatisticsAndVanish) {
  for (const GemCase& c : kGems) {
    SCOPED_TRACE(c.code);
    World w = roomWorld();
    w.here().cell[5][6] = code(c.code);
    Events ev = step(w, move(UP));
    const Player& p = w.hero;
    EXPECT_EQ(p.atk, 10 + c.atk);
    EXPECT_EQ(p.def, 10 + c.def);
    EXPECT_EQ(p.mag, c.mag);
    EXPECT_EQ(p.lvl, 1 + c.lvl);
    EXPECT_EQ(p.hp, 1000 + c.hp);
    // LevelUp comes only with gems that raise the level.
    EXPECT_EQ(has(ev, Ev::LevelUp), c.lvl > 0);
    EXPECT_EQ(messageOf(ev), c.message);
    EXPECT_EQ(w.here().cell[5][6], Tile{});
    EXPECT_EQ(p.nowx, 5);
  }
}

TEST(Step, PickUpsSaturateAtTheTopOfTheRange) {
  World w = roomWorld();
  // 100 below the top; a big potion adds 3000, which clamps at STAT_MAX instead of going past it.
  w.hero.hp = STAT_MAX - 100;
  w.here().cell[5][6] = code(303);
  step(w, move(UP));
  EXPECT_EQ(w.hero.hp, STAT_MAX);
}

// The message line in Chinese: the text is the game's own GBK.
TEST(Step, MessagesComeInBothLanguages) {
  // Language 1 picks the Chinese words through messageOf.
  auto chinese = [](const Events& ev) { return messageOf(ev, 1); };
  World w = roomWorld();
  w.here().cell[5][6] = code(9902);
  EXPECT_EQ(chinese(step(w, move(UP))), "你击败了蓝色幽灵史莱姆，失去38生命值。");
  // After the fight the hero stands at (5, 6), so the next cell up is (4, 6).
  w.here().cell[4][6] = code(214);
  EXPECT_EQ(chinese(step(w, move(UP))), "获得了传说觉醒石，等级大幅度提升！");
}

TEST(Step, EachDoorTakesAKeyOfItsOwnColourAndTheHeroStaysThisTurn) {
  const struct {
    int code;
    int Player::*key;
    const char* message;
  } doors[] = {{500, &Player::ykey, "You opened a yellow door."},
               {600, &Player::bkey, "You opened a blue door."},
               {700, &Player::rkey, "You opened a red door."},
               {800, &Player::gkey, "You opened a green door."}};
  for (const auto& d : doors) {
    SCOPED_TRACE(d.code);
    World w = roomWorld();
    Player& p = w.hero;
    // Five of each key except the door's own colour, which has none.
    p.ykey = p.bkey = p.rkey = p.gkey = 5;
    p.*d.key = 0;
    w.here().cell[5][6] = code(d.code);
    // Keys of the other colours do not fit: the door stays shut, silently.
    Events ev = step(w, move(UP));
    EXPECT_TRUE(has(ev, Ev::Bumped));
    EXPECT_FALSE(has(ev, Ev::DoorOpened));
    EXPECT_EQ(messageOf(ev), "");
    EXPECT_EQ(w.here().cell[5][6], code(d.code));
    // Three colours at five each: no key of another colour was spent.
    EXPECT_EQ(p.ykey + p.bkey + p.rkey + p.gkey, 15);

    // With two keys one is spent; the door opens but the hero stays on row 6 this turn and enters
    // only on the next move.
    p.*d.key = 2;
    ev = step(w, move(UP));
    EXPECT_TRUE(has(ev, Ev::DoorOpened));
    EXPECT_EQ(p.*d.key, 1);
    EXPECT_EQ(messageOf(ev), d.message);
    EXPECT_EQ(p.nowx, 6);
    EXPECT_EQ(w.here().cell[5][6], Tile{});
    step(w, move(UP));
    EXPECT_EQ(p.nowx, 5);
  }
}

TEST(Step, GatesNeverOpenByHand) {
  // Codes 900 and 1000 open with no key: all twelve keys stay and the hero does not move.
  for (int gate : {900, 1000}) {
    World w = roomWorld();
    Player& p = w.hero;
    p.ykey = p.bkey = p.rkey = p.gkey = 3;
    w.here().cell[5][6] = code(gate);
    Events ev = step(w, move(UP));
    EXPECT_FALSE(has(ev, Ev::DoorOpened)) << gate;
    EXPECT_EQ(w.here().cell[5][6], code(gate));
    EXPECT_EQ(p.ykey + p.bkey + p.rkey + p.gkey, 12);
    EXPECT_EQ(p.nowx, 6);
  }
}

TEST(Step, AnArrowLetsTheHeroLeaveOnlyItsWay) {
  World w = roomWorld();
  // The arrow lies under the hero: a move against it gives no events at all, not even a bump.
  w.here().cell[6][6] = code(1302);  // right
  EXPECT_TRUE(step(w, move(UP)).empty());
  EXPECT_EQ(w.hero.nowx, 6);
  // Moving the arrow's own way, direction 2, goes through to column 7.
  step(w, move(2));
  EXPECT_EQ(w.hero.nowy, 7);
}

TEST(Step, PoisonOnAStepBelowZeroDefeatsTheHeroAndNothingMoreHappens) {
  World w = roomWorld();
  w.hero.hp = 5, w.hero.poison = 1;
  // The hero has stepped to row 5; by the shown numbers the step's poison takes 10, from 5 to -5,
  // and defeat follows.
  Events ev = step(w, move(UP));
  EXPECT_TRUE(has(ev, Ev::Defeated));
  EXPECT_EQ(w.hero.hp, -5);
  // A fallen hero takes no more commands: the game goes back to the quick save.
  EXPECT_TRUE(step(w, move(UP)).empty());
  // The ignored command also leaves the hero on row 5, where the fatal step put it.
  EXPECT_EQ(w.hero.nowx, 5);
}

TEST(Step, ThePickaxeBreaksOnlyTheBreakableWalls) {
  for (int variant = 0; variant < 6; ++variant) {
    World w = roomWorld();
    w.hero.pickaxe = 1;
    // Wall variants 0 to 5 ahead; only variants 0 and 3 turn to floor and use up the pickaxe, the
    // rest leave wall and pickaxe as they were.
    w.here().cell[5][6] = Tile{T_WALL, int16_t(variant)};
    step(w, Command{Cmd::Pickaxe});
    const bool broke = variant == 0 || variant == 3;
    EXPECT_EQ(w.here().cell[5][6].kind, broke ? T_FLOOR : T_WALL) << variant;
    EXPECT_EQ(w.hero.pickaxe, broke ? 0 : 1) << variant;
  }
}

TEST(Step, CommandsTheHeroCannotGiveChangeNothing) {
  World w = roomWorld();
  // roomWorld() gives no items, no open shop, no scene and only floor 3 visited, so none of these
  // can act.
  const World before = w;
  for (Cmd c : {Cmd::Pickaxe, Cmd::Metal, Cmd::Crystal, Cmd::Potion, Cmd::HolyWater, Cmd::CallMerchant, Cmd::SceneEnd})
    EXPECT_TRUE(step(w, Command{c}).empty());
  EXPECT_TRUE(step(w, Command{Cmd::Buy, 1}).empty());
  // Wear of an index past the bag, a Buy with no shop, a Teleport to a floor never visited.
  EXPECT_TRUE(step(w, Command{Cmd::Wear, 0, 3}).empty());
  EXPECT_TRUE(step(w, Command{Cmd::Teleport, 5}).empty()) << "floor 5 was never visited";
  EXPECT_EQ(w, before);
}

// An item is used only while the hero has one: a count below zero (which no save may bring, but a
// world value can hold) is never used, never counts further down and never wraps round.
TEST(Step, AnItemCountBelowZeroIsNeverUsed) {
  const struct {
    Cmd command;
    int Player::*count;
  } items[] = {{Cmd::Pickaxe, &Player::pickaxe}, {Cmd::Metal, &Player::metal}, {Cmd::Crystal, &Player::crystal},
               {Cmd::Potion, &Player::potion},   {Cmd::HolyWater, &Player::saint}};
  for (const auto& item : items)
    for (int count : {-1, INT_MIN}) {
      World w = roomWorld();
      // Everything else that using the item needs is there.
      w.here().cell[5][6] = Tile{T_WALL, 0};
      w.hero.wBag.push_back(Equip{5, "Unchained", 160, 40, 250, 0});
      w.hero.weapon = 1;
      w.hero.aBag.push_back(Equip{5, "Chained", 0, 40, 250, 0});
      w.hero.accessory = int(w.hero.aBag.size()) - 1;
      w.hero.poison = 1;
      w.hero.*item.count = count;
      // INT_MIN is checked too: using the item there would have to count below the lowest int.
      const World before = w;
      EXPECT_TRUE(step(w, Command{item.command}).empty()) << int(item.command) << " at " << count;
      EXPECT_EQ(w, before) << int(item.command) << " at " << count;
    }
}

TEST(Step, TheFinalGearIsUpgradedToLevelFiveAndNoFurther) {
  World w = roomWorld();
  w.hero.wBag.push_back(Equip{5, "Unchained", 160, 40, 250, 0});
  w.hero.weapon = 1;
  // Seven metals and seven commands: five are spent, raising attack from 160 to 280, and the last
  // two spend nothing.
  w.hero.metal = 7;
  for (int i = 0; i < 7; ++i) step(w, Command{Cmd::Metal});
  EXPECT_EQ(w.hero.worn().lvl, 5);
  EXPECT_EQ(w.hero.worn().atk, 280);
  EXPECT_EQ(w.hero.metal, 2) << "nothing is spent at the top level";
}

// ---- fights ----

Events fightAhead(World& w, int monster) {
  // Places the monster in the cell above the hero and moves into it.
  w.here().cell[w.hero.nowx - 1][w.hero.nowy] = code(monster);
  return step(w, move(UP));
}

TEST(Fight, AFightIsFoughtOnlyWhenTheHeroSurvivesIt) {
  World w = roomWorld();
  // Equal hit points are not enough: the hero must keep at least one, so 38 is refused and 39 wins
  // with 1 left.
  w.hero.hp = 38;  // the slime costs 38
  Events ev = fightAhead(w, 9902);
  EXPECT_TRUE(has(ev, Ev::Refused));
  EXPECT_EQ(messageOf(ev), "You can't defeat this one yet.");
  EXPECT_EQ(w.hero.hp, 38);
  EXPECT_EQ(w.hero.nowx, 6);
  // A refused fight leaves hit points, position and the monster unchanged.
  EXPECT_EQ(w.here().cell[5][6], code(9902));

  w.hero.hp = 39;
  ev = step(w, move(UP));
  EXPECT_TRUE(has(ev, Ev::Fought));
  EXPECT_EQ(w.hero.hp, 1);
  EXPECT_EQ(messageOf(ev), "You defeated the Blue Ghost Slime and lost 38 HP.");
  EXPECT_EQ(w.here().cell[5][6], Tile{});
  EXPECT_EQ(w.hero.nowx, 5);
}

TEST(Fight, TowersLeaveTheirStatusEffects) {
  World w = roomWorld();
  // Each tower is fought in turn from wherever the last win left the hero.
  w.hero.atk = 400;  // still above the towers' defence once weakened
  const struct {
    int code;
    int Player::*status;
  } towers[] = {{9933, &Player::weakness}, {9934, &Player::fragile}, {9935, &Player::poison}};
  for (const auto& t : towers) {
    EXPECT_EQ(w.hero.*t.status, 0) << t.code;
    EXPECT_TRUE(has(fightAhead(w, t.code), Ev::Fought)) << t.code;
    EXPECT_EQ(w.hero.*t.status, 1) << t.code;
  }
  // With the three statuses set, an attack of 11 works out as 7.
  w.hero.atk = 11;
  EXPECT_EQ(w.hero.calcAtk(), 7);
}

TEST(Fight, SoulsAreFoundOnlyAboveTheTenthFloor) {
  World w = roomWorld();
  w.hero.atk = w.hero.def = 100;
  const struct {
    int floor, gold, souls;
  } cases[] = {{10, 0, 0}, {11, 0, 1}, {31, 1, 3}};  // the Soul Coin doubles them
  for (const auto& c : cases) {
    // Position is reset each case because each won fight moves the hero up a row.
    w.floor = w.hero.nowf = c.floor;
    w.hero.nowx = w.hero.nowy = 6;
    w.hero.gold = c.gold;
    EXPECT_TRUE(has(fightAhead(w, 9902), Ev::Fought)) << c.floor;
    EXPECT_EQ(w.hero.soul, c.souls) << c.floor;
  }
}

// The first fight of a game is paid for, but the monster stays on its cell beaten: the story
// (the prologue) takes it away.
TEST(Fight, TheFirstFightIsHandedToTheStory) {
  World w = roomWorld();
  // 0 marks the first fight as not yet fought; roomWorld() set it to 2.
  w.flags[F_FIRST_FIGHT] = 0;
  Events ev = fightAhead(w, 9902);
  EXPECT_TRUE(has(ev, Ev::Fought));
  EXPECT_FALSE(has(ev, Ev::Message));
  EXPECT_EQ(w.hero.hp, 1000 - 38);
  // The flag goes from 0 to 1 and the monster stays on its cell with its variant, marked beaten;
  // no souls, no message.
  EXPECT_EQ(w.flags[F_FIRST_FIGHT], 1);
  EXPECT_TRUE(w.here().cell[5][6].beaten);
  EXPECT_EQ(w.here().cell[5][6].variant, 2);
  EXPECT_EQ(w.hero.nowx, 6);
  EXPECT_EQ(w.hero.soul, 0);
  // Now it costs nothing and falls like any other.
  EXPECT_EQ(calcDamage(w.hero, foeOf(w.here().cell[5][6])), 0);
  ev = step(w, move(UP));
  EXPECT_TRUE(has(ev, Ev::Fought));
  EXPECT_EQ(w.here().cell[5][6], Tile{});
  EXPECT_EQ(w.hero.nowx, 5);
}

TEST(Fight, TheFightWithTheChiefIsHandedToTheEnding) {
  World w = roomWorld();
  w.floor = w.hero.nowf = 31;
  // Stats large enough that the fight with 9900 on floor 31 is won.
  w.hero.atk = w.hero.def = 100000;
  Events ev = fightAhead(w, 9900);
  EXPECT_TRUE(has(ev, Ev::Fought));
  EXPECT_FALSE(has(ev, Ev::Message));
  // As with the first fight: flag set, monster beaten in place, hero does not move.
  EXPECT_EQ(w.flags[F_LAST_FIGHT], 1);
  EXPECT_TRUE(w.here().cell[5][6].beaten);
  EXPECT_EQ(w.hero.nowx, 6);
  // The second District Chief (index 1) is an ordinary fight.
  w.here().cell[5][6] = code(9901);
  ev = step(w, move(UP));
  EXPECT_EQ(messageOf(ev), "You defeated the District Chief and lost 0 HP.");
  EXPECT_EQ(w.hero.nowx, 5);
}

// ---- the floor rules ----

TEST(FloorRules, ALinkCarriesTheHeroAndAsksForTheQuickSave) {
  World w = roomWorld();
  // Beside the east wall, so the link at (6, 12) is one step right.
  w.hero.nowx = 6, w.hero.nowy = 11;
  w.here().cell[6][12] = code(1101);
  Events ev = step(w, move(2));
  ASSERT_TRUE(has(ev, Ev::Linked));
  // The hero lands on floor 1 at column 1 of the same row, and floor 1 is marked explored.
  EXPECT_EQ(w.floor, 1);
  EXPECT_EQ(w.hero.nowf, 1);
  EXPECT_EQ(w.hero.nowx, 6);
  EXPECT_EQ(w.hero.nowy, 1);
  EXPECT_TRUE(w.floors[1].explored);
}

TEST(FloorRules, AGateOpensOnceBothGuardsAreGone) {
  World w = roomWorld();
  w.floor = w.hero.nowf = 5;
  Floor& f = w.floors[5];
  // Two slimes guard the gate at (2, 10); the hero fights each from the cell below it.
  f.cell[3][9] = code(9902), f.cell[3][11] = code(9902), f.cell[2][10] = code(900);
  w.hero.nowx = 4, w.hero.nowy = 9;
  step(w, move(UP));
  // After only one win the gate stays shut.
  EXPECT_EQ(f.cell[2][10].kind, T_RUNE_DOOR) << "one guard still stands";
  w.hero.nowx = 4, w.hero.nowy = 11;
  Events ev = step(w, move(UP));
  EXPECT_TRUE(has(ev, Ev::DoorOpened));
  EXPECT_EQ(f.cell[2][10], Tile{});
  // Flag 10 records that the gate opened.
  EXPECT_EQ(w.flags[10], 1);
}

TEST(FloorRules, ASealedRoomShutsAndForbidsTeleportUntilItsGuardsFall) {
  World w = roomWorld();
  w.floor = w.hero.nowf = 2;
  w.floors[2].explored = w.floors[1].explored = true;
  // Setting flag 5 skips the room's scene, so its closing rule runs on the first step.
  w.flags[5] = 1;  // its scene has played
  Floor& f = w.floors[2];
  f.cell[3][5] = code(9902), f.cell[3][7] = code(9902);
  w.hero.nowx = 5, w.hero.nowy = 6;
  Events ev = step(w, move(UP));
  EXPECT_TRUE(has(ev, Ev::DoorClosed));
  // The cell the hero just left becomes a rune door.
  EXPECT_EQ(f.cell[5][6].kind, T_RUNE_DOOR);
  EXPECT_FALSE(canUseTele(w));
  // A refused teleport gives no events, and permit gives the reason id shown to the player.
  EXPECT_TRUE(step(w, Command{Cmd::Teleport, 1}).empty());
  const Permit here = permit(w, Command{Cmd::Teleport, 1});
  EXPECT_FALSE(here.ok);
  EXPECT_EQ(here.id, "line.no_teleport_now");
}

TEST(Step, ATeleportIsAnEventOfItsOwn) {
  World w = roomWorld();
  w.floors[1].explored = true;
  ASSERT_TRUE(permit(w, Command{Cmd::Teleport, 1}).ok);
  const Events ev = step(w, Command{Cmd::Teleport, 1});
  ASSERT_TRUE(has(ev, Ev::Teleported)) << "a replay plays its sound from the events alone";
  EXPECT_EQ(w.floor, 1);
}

// What the player is told when a command cannot be given: one answer for the keys, the menus and
// the teleporter.
TEST(Step, ACommandRefusedSaysWhyOrNothingForAnArrow) {
  World w = roomWorld();
  const struct {
    Command c;
    const char* why;  // the reason's message id; nullptr: allowed
  } CASES[] = {
      {Command{Cmd::Pickaxe}, "line.no_pickaxe"},
      {Command{Cmd::HolyWater}, "line.no_holy_water"},
      {Command{Cmd::CallMerchant}, "line.no_merchant"},
      {Command{Cmd::Move, UP}, nullptr},
      {Command{Cmd::Turn}, nullptr},
  };
  for (const auto& k : CASES) {
    const Permit p = permit(w, k.c);
    // permit and allowed must agree for every command.
    EXPECT_EQ(p.ok, k.why == nullptr) << int(k.c.kind);
    EXPECT_EQ(p.id, k.why ? k.why : "") << int(k.c.kind);
    EXPECT_EQ(p.ok, allowed(w, k.c)) << "the rules take what the player may give";
  }
  w.here().cell[6][6] = code(1302);  // an arrow to the right under the hero
  const Permit against = permit(w, Command{Cmd::Move, UP});
  EXPECT_FALSE(against.ok);
  // Against an arrow the refusal carries no message id.
  EXPECT_TRUE(against.id.empty()) << "a step against an arrow is refused without a word";
  EXPECT_TRUE(permit(w, Command{Cmd::Move, 2}).ok);
}

TEST(FloorRules, AButtonIsWalkedOnAndStaysPressedByItsRule) {
  // On floor 3 no rule watches the button: it is walked on and stays as it is.
  World w = roomWorld();
  // Floor 3 has no rule for this button.
  w.here().cell[5][6] = code(1200);
  Events ev = step(w, move(UP));
  EXPECT_FALSE(has(ev, Ev::Button));
  EXPECT_EQ(w.here().cell[5][6], code(1200));
  // On floor 2 the button at (1, 2) is pressed for good, and opens a cell on floor 1.
  w = roomWorld();
  w.floor = w.hero.nowf = 2;
  // The button at (1, 2) on floor 2 and a wall at (6, 1) on floor 1 that its rule clears.
  w.floors[2].cell[1][2] = code(1200);
  w.floors[1].cell[6][1] = code(100);
  w.hero.nowx = 2, w.hero.nowy = 2;
  ev = step(w, move(UP));
  EXPECT_TRUE(has(ev, Ev::Button));
  EXPECT_EQ(messageOf(ev), "You stepped on a button.");
  EXPECT_EQ(w.floors[2].cell[1][2], code(1201));
  EXPECT_EQ(w.floors[1].cell[6][1], Tile{});
  // Down and up again walks onto the pressed button a second time.
  step(w, move(3));
  ev = step(w, move(UP));
  EXPECT_FALSE(has(ev, Ev::Button)) << "pressed once only";
  EXPECT_EQ(messageOf(ev), "You stepped on a button.");
  // The pressed code 1201 stays, with the message but no second Button event.
  EXPECT_EQ(w.floors[2].cell[1][2], code(1201));
}

TEST(FloorRules, AScenePausesPlayUntilItEnds) {
  World w = roomWorld();
  w.floor = w.hero.nowf = 1;
  // One step up from (11, 6) reaches row 10 and starts scene event2.
  w.hero.nowx = 11, w.hero.nowy = 6;
  Events ev = step(w, move(UP));
  ASSERT_TRUE(has(ev, Ev::Scene));
  EXPECT_EQ(w.scene, "event2");
  EXPECT_TRUE(step(w, move(UP)).empty()) << "no walking during a scene";
  finishScene(w);
  EXPECT_TRUE(w.scene.empty());
  step(w, move(UP));
  // The first move had reached row 10 before the scene; once it ends the next move reaches row 9.
  EXPECT_EQ(w.hero.nowx, 9);
}

TEST(FloorRules, ThePrologueTakesEverythingAndWakesHanaOnTheFirstFloor) {
  World w = roomWorld();
  w.flags[F_FIRST_FIGHT] = 0;
  w.floor = w.hero.nowf = 0, w.hero.nowx = 4, w.hero.nowy = 6;
  w.hero.wBag.push_back(Equip{5, "Unchained", 160, 40, 250, 0});
  w.hero.weapon = 1, w.hero.atk = 824;
  w.floors[0].cell[3][6] = code(9905);  // the guard of the first fight
  // The prologue scene takes the extra weapon, sets 1000 hit points and moves the hero to floor 1.
  Events ev = step(w, move(UP));
  EXPECT_TRUE(w.floors[0].cell[3][6].beaten) << "the story finishes the first fight";
  EXPECT_EQ(w.scene, "event1");
  ev = finishScene(w);
  // Once the scene ends the guard is gone, the Chief stands beside its cell and floor 1's scene
  // starts.
  EXPECT_EQ(w.floors[0].cell[3][6], Tile{});
  EXPECT_EQ(w.floors[0].cell[3][7], code(9901)) << "the Chief rises";
  EXPECT_EQ(w.hero.wBag.size(), 1u);
  EXPECT_EQ(w.hero.nowf, 1);
  EXPECT_EQ(w.hero.hp, 1000);
  EXPECT_TRUE(has(ev, Ev::Linked));
  EXPECT_EQ(w.scene, "event2") << "the first floor's own scene follows";
}

TEST(FloorRules, TheMerchantOpensHerWayAfterHerSceneAndTradesOnTheThirdMeeting) {
  World w = roomWorld();
  w.floor = w.hero.nowf = 6;
  // The hero stands above the merchant at (4, 4); moving down meets her and starts scene event8.
  w.hero.nowx = 3, w.hero.nowy = 4;
  w.floors[6].cell[2][4] = code(900);
  w.floors[6].cell[4][4] = code(9704);
  step(w, move(3));
  EXPECT_EQ(w.scene, "event8");
  EXPECT_EQ(w.floors[6].cell[2][4].kind, T_RUNE_DOOR) << "the door opens after the scene";
  Events ev = finishScene(w);
  EXPECT_TRUE(has(ev, Ev::DoorOpened));
  EXPECT_EQ(w.floors[6].cell[2][4], Tile{});
  // The second meeting moves her to (3, 7) on floor 11 and puts code 1105 at (12, 6) on floor 1.
  step(w, move(3));
  finishScene(w);
  EXPECT_EQ(w.floors[6].cell[4][4], Tile{}) << "she moved to floor 11";
  EXPECT_EQ(w.floors[11].cell[3][7], code(9704));
  EXPECT_EQ(w.floors[1].cell[12][6], code(1105));
  // Trading needs the shop flag; with 3 souls one Buy of item 1 adds 3 attack for the price of 1
  // soul and raises the price to 2.
  w.flags[F_SHOP_OPEN] = 1;
  w.hero.soul = 3;
  ev = step(w, Command{Cmd::CallMerchant});
  ASSERT_TRUE(has(ev, Ev::Shop));
  step(w, Command{Cmd::Buy, 1});
  EXPECT_EQ(w.hero.atk, 13);
  EXPECT_EQ(w.hero.soul, 2);
  EXPECT_EQ(w.shopCost, 2);
}

}  // namespace
