// Walking by the mouse: the way chosen costs nothing until the clicked cell itself.
#include "rules/path.h"

#include "fixture.h"

namespace {

// A floor drawn as 13 rows of 13 characters: '#' wall, '.' floor, 'H' the hero, 'T' the clicked
// cell on plain floor, 'M' a slime (the clicked cell when it is the only one), 'F' a monster whose
// field hurts its neighbours, 'D' a yellow door, 'k' a yellow key, 'p' a potion.
struct PathCase {
  const char* what;
  const char* rows[13];
  int length;  // steps to the clicked cell (its own step included), -1 unreachable
};

// Worked lengths from the hero at (6, 6): to (6, 10) is 4 steps; around the wall in column 8 is
// one right, three up to row 3, two right, three down, 9 in all; below the key and potion is one
// down, three right, one up, one right, 6.
const PathCase kPaths[] = {
    {"open room, straight line",
     {"#############", "#...........#", "#...........#", "#...........#", "#...........#", "#...........#",
      "#.....H...T.#", "#...........#", "#...........#", "#...........#", "#...........#", "#...........#",
      "#############"},
     4},
    {"around a wall",
     {"#############", "#...........#", "#...........#", "#...........#", "#.......#...#", "#.......#...#",
      "#.....H.#T..#", "#.......#...#", "#.......#...#", "#.......#...#", "#.......#...#", "#############",
      "#############"},
     9},
    {"not through a door although the hero has its key",
     {"#############", "#...........#", "#...........#", "#...........#", "#...........#", "#############",
      "#.....H.D.T.#", "#############", "#...........#", "#...........#", "#...........#", "#...........#",
      "#############"},
     -1},
    {"not through a monster",
     {"#############", "#...........#", "#...........#", "#...........#", "#...........#", "#############",
      "#.....H.M.T.#", "#############", "#...........#", "#...........#", "#...........#", "#...........#",
      "#############"},
     -1},
    {"around an item rather than over it",
     {"#############", "#...........#", "#...........#", "#...........#", "#...........#", "#......#....#",
      "#.....Hkp.T.#", "#...........#", "#...........#", "#...........#", "#...........#", "#...........#",
      "#############"},
     6},
    {"around a field's hurt cells",
     {"#############", "#...........#", "#...........#", "#...........#", "#...........#", "#.......F...#",
      "#.....H...T.#", "#...........#", "#...........#", "#...........#", "#...........#", "#...........#",
      "#############"},
     6},
    {"a monster beside the way is fought by the last step",
     {"#############", "#...........#", "#...........#", "#...........#", "#...........#", "#...........#",
      "#.....H...M.#", "#...........#", "#...........#", "#...........#", "#...........#", "#...........#",
      "#############"},
     4},
    {"walled in",
     {"#############", "#...........#", "#...........#", "#...........#", "#........###", "#........#T#",
      "#.....H..###", "#...........#", "#...........#", "#...........#", "#...........#", "#...........#",
      "#############"},
     -1},
};

class Path : public ::testing::TestWithParam<PathCase> {};

TEST_P(Path, TheWayCostsNothingUntilTheClickedCell) {
  const PathCase& c = GetParam();
  World w = roomWorld();
  int tx = -1, ty = -1, mx = -1, my = -1;
  for (int i = 0; i < 13; ++i)
    for (int j = 0; j < 13; ++j) {
      // Rows shorter than 13 are padded with wall, which closes the east side of "walled in".
      const char ch = j < int(std::string(c.rows[i]).size()) ? c.rows[i][j] : '#';
      Tile& t = w.here().cell[i][j];
      // Every cell is cleared first, so nothing of roomWorld() stays and the H and T cells are
      // plain floor.
      t = Tile{};
      switch (ch) {
        case '#': t = code(102); break;
        // Rows map to nowx and columns to nowy, the same order as cell[i][j].
        case 'H': w.hero.nowx = i, w.hero.nowy = j; break;
        case 'T': tx = i, ty = j; break;
        case 'M': t = code(9902), mx = i, my = j; break;
        case 'F': t = code(9926); break;
        case 'D': t = code(500); break;
        case 'k': t = code(400); break;
        case 'p': t = code(300); break;
      }
    }
  // With no 'T', the slime itself is the target.
  if (tx < 0) tx = mx, ty = my;
  // One yellow key, so refusing the door shows that ways avoid doors, not that a key is lacking.
  w.hero.ykey = 1;
  const auto way = walkTo(w, tx, ty);
  if (c.length < 0) {
    EXPECT_FALSE(way.has_value());
    return;
  }
  ASSERT_TRUE(way.has_value());
  // The way holds one direction per step, each fed to step() as a Move.
  ASSERT_EQ(int(way->size()), c.length);
  // Every step but the last changes nothing but where the hero stands.
  const Player before = w.hero;
  // Every step but the last must give no fight, pick-up, hurt or opened door.
  for (size_t i = 0; i + 1 < way->size(); ++i) {
    const Events ev = step(w, Command{Cmd::Move, (*way)[i]});
    EXPECT_FALSE(has(ev, Ev::Fought) || has(ev, Ev::PickedUp) || has(ev, Ev::Hurt) || has(ev, Ev::DoorOpened));
  }
  EXPECT_EQ(w.hero.hp, before.hp);
  EXPECT_EQ(w.hero.ykey, before.ykey);
  const Events last = step(w, Command{Cmd::Move, way->back()});
  // When the target is the monster the last step fights it; otherwise it ends on the target cell.
  if (mx >= 0 && tx == mx) {
    EXPECT_TRUE(has(last, Ev::Fought));
  } else {
    EXPECT_EQ(w.hero.nowx, tx);
    EXPECT_EQ(w.hero.nowy, ty);
  }
}

INSTANTIATE_TEST_SUITE_P(Floors, Path, ::testing::ValuesIn(kPaths), [](const auto& info) {
  std::string n = info.param.what;
  for (char& ch : n)
    if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return n;
});

TEST(Path, NoWayWhileAScenePlaysOrFromTheCellItself) {
  World w = roomWorld();
  // A way from the hero's own cell is present but empty; (13, 2) lies off the board and has none.
  EXPECT_EQ(walkTo(w, w.hero.nowx, w.hero.nowy), std::vector<int>{});
  EXPECT_FALSE(walkTo(w, 13, 2).has_value());
  w.scene = "event2";
  EXPECT_FALSE(walkTo(w, 6, 8).has_value());
}

}  // namespace
