// Tile codes both ways, and how a floor keeps and replaces its tiles.
#include "world_fixture.h"

namespace {

// Each case gives the code put in, and the id, tp, getid() and transp the built tile must show.
struct CodeCase {
  int code;
  int id, tp, getid;
  bool transp;
};

// Codes of 0 and below build plain floor. 599 builds id 5, tp 0 and stores as 500. Codes of 9700
// and above take id from their last two digits, except that 99xx keeps id 99 with the last two
// digits as tp.
const CodeCase kCodes[] = {
    {0, 0, 0, 0, false},         {-1, 0, 0, 0, false},      {-99, 0, 0, 0, false},
    {105, 1, 5, 105, false},     {207, 2, 7, 207, true},    {303, 3, 3, 303, true},
    {599, 5, 0, 500, true},      {1000, 10, 0, 1000, true}, {1102, 11, 2, 1102, true},
    {1201, 12, 1, 1201, true},   {1303, 13, 3, 1303, true}, {9704, 4, 0, 9704, true},
    {9817, 17, 0, 9817, true},   {9905, 99, 5, 9905, true}, {9937, 99, 37, 9937, true},
};

TEST_F(WorldTest, TileCodesBuildTheirKinds) {
  for (const CodeCase& c : kCodes) {
    SCOPED_TRACE(c.code);
    Block* b = place(3, 4, 7, c.code);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->id, c.id);
    EXPECT_EQ(b->tp, c.tp);
    EXPECT_EQ(b->getid(), c.getid);
    EXPECT_EQ(b->transp, c.transp);
    EXPECT_EQ(b->xpos, 4);
    EXPECT_EQ(b->ypos, 7);
    EXPECT_EQ(b->fpos, 3);
    // A fresh tile carries no hazard and no pinch count.
    EXPECT_EQ(b->dmg, 0);
    EXPECT_EQ(b->pinch, 0);
  }
}

TEST_F(WorldTest, TileKindsCarryTheirOwnFields) {
  auto* gem = dynamic_cast<BlockGem*>(place(1, 0, 0, 207));
  ASSERT_NE(gem, nullptr);
  EXPECT_EQ(gem->col, 2);
  EXPECT_EQ(gem->lvl, 1);
  auto* door = dynamic_cast<BlockDoor*>(place(1, 0, 1, 599));
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->frame, 0);
  EXPECT_NE(dynamic_cast<BlockNPC*>(place(1, 0, 2, 9704)), nullptr);
  EXPECT_NE(dynamic_cast<BlockArrow*>(place(1, 0, 3, 1303)), nullptr);
  EXPECT_NE(dynamic_cast<BlockButton*>(place(1, 0, 4, 1201)), nullptr);
  auto* mon = dynamic_cast<Monster*>(place(1, 0, 5, 9905));
  ASSERT_NE(mon, nullptr);
  EXPECT_EQ(mon->atk, 45);
  EXPECT_EQ(mon->def, 17);
  EXPECT_EQ(mon->hp, 400);
  EXPECT_EQ(mon->spc, 0);
  // The monster's idx equals the tp of its code, 5 for 9905.
  EXPECT_EQ(mon->idx, 5);
  EXPECT_EQ(mon->frame, 0);
  // The plain encounter answers crossable: a wall stops, a stair lets through.
  EXPECT_EQ(place(1, 1, 0, 100)->encounter(&game), 0);
  EXPECT_EQ(place(1, 1, 1, 1100)->encounter(&game), 1);
}

TEST_F(WorldTest, CodesOutsideTheTableLeaveTheCell) {
  Block* before = place(2, 6, 6, 105);
  for (int code : {1400, 9600, -100, -1, 9938, 9999, 10000, INT_MAX, INT_MIN}) {
    // -1 is a valid floor code in the table, so it would succeed.
    if (code == -1) continue;  // -1 is plain floor, checked above
    EXPECT_FALSE(floor(2)->setBlock(&game, 6, 6, code)) << code;
    EXPECT_EQ(cell(2, 6, 6), before) << code;
  }
  // Coordinates off the 13 by 13 grid are refused as well.
  EXPECT_FALSE(floor(2)->setBlock(&game, 13, 0, 0));
  EXPECT_FALSE(floor(2)->setBlock(&game, 0, -1, 0));
}

// A save stores getid() of every cell and a load rebuilds it with setBlock: the pair must agree.
TEST_F(WorldTest, GetidIsTheInverseOfTheTileCodeTable) {
  // Codes refused by setBlock are skipped, so only codes in the table are checked.
  for (int code = -150; code <= 10050; code++) {
    if (!floor(1)->setBlock(&game, 2, 2, code)) continue;
    int stored = cell(1, 2, 2)->getid();
    ASSERT_TRUE(floor(1)->setBlock(&game, 3, 3, stored)) << code;
    ASSERT_EQ(cell(1, 3, 3)->getid(), stored) << code;
    // The stored code keeps the hundreds of the code placed, for example 599 stored as 500.
    ASSERT_EQ(stored / 100, code / 100 == 0 ? 0 : code / 100) << code;
  }
  // Frees the tiles retired by the thousands of replacements above.
  game.mapnow.collect();
}

TEST_F(WorldTest, ReplacedTilesLiveUntilCollected) {
  Block* old = cell(1, 4, 4);
  auto* wall = new BlockWall(4, 4, 1, 0);
  // The old tile goes to retired rather than being deleted, so pointers to it stay usable until
  // collect.
  floor(1)->put(4, 4, wall);
  EXPECT_EQ(cell(1, 4, 4), wall);
  ASSERT_EQ(floor(1)->retired.size(), 1u);
  EXPECT_EQ(floor(1)->retired[0].get(), old);
  floor(1)->put(4, 4, wall);  // storing the same tile again retires nothing
  EXPECT_EQ(floor(1)->retired.size(), 1u);
  game.mapnow.collect();
  EXPECT_TRUE(floor(1)->retired.empty());
  EXPECT_EQ(cell(1, 4, 4), wall);
}

}  // namespace
