// The board: tiles on the floor picture, doors mid-swing, the monsters' frames, the hazard numbers
// and the damage tags.
#include <algorithm>
#include <utility>

#include "page.h"

namespace {

constexpr int BISHOP = 9928, WITCH = 9926, GREAT_WITCH = 9927;
const COLORREF FLOOR_COLOUR = RGB(1, 2, 3);

int count(const Pixels& p, COLORREF c) { return int(std::count(p.begin(), p.end(), c)); }

TEST_F(Page, TilesOtherThanWallsStandOnTheFloorPicture) {
  run.solidPicture("tier/floor.bmp", 32, 32, FLOOR_COLOUR);
  const struct {
    int code;
    bool floorShows;
  } cases[] = {{0, true},    {101, false}, {207, true},  {303, true},  {402, true},  {1100, true},
               {1200, true}, {1301, true}, {9704, true}, {9812, true}, {9902, true}, {9937, true}};
  for (const auto& c : cases) {
    w.here().cell[4][4] = code(c.code);
    compose(w, ui);
    const int shows = count(cell(4, 4), FLOOR_COLOUR);
    EXPECT_EQ(shows > 0, c.floorShows) << c.code << ": " << shows << " floor pixels";
    EXPECT_LT(shows, c.code == 0 ? 32 * 32 + 1 : 32 * 32) << c.code << " is drawn over the floor";
  }
}

// The rules open a door at once; the view draws it swinging, frame by frame, over plain floor.
TEST_F(Page, ADoorMidSwingShowsItsFrame) {
  w.here().cell[5][6] = code(500);
  w.hero.nowx = 10;
  compose(w, ui);
  const Pixels shut = cell(5, 6);
  w.here().cell[5][6] = Tile{};
  compose(w, ui);
  const Pixels open = cell(5, 6);
  std::vector<Pixels> frames;
  for (int k = 0; k < 4; ++k) {
    Ui swinging = ui;
    swinging.doors = {DoorFrame{w.floor, 5, 6, T_DOOR_YELLOW, k}};
    compose(w, swinging);
    frames.push_back(cell(5, 6));
  }
  EXPECT_EQ(frames[0], shut) << "frame 0 is the shut door";
  for (int a = 0; a < 4; ++a)
    for (int b = a + 1; b < 4; ++b) EXPECT_NE(frames[a], frames[b]) << a << " and " << b;
  EXPECT_NE(frames[3], open) << "the last frame is the open door, not the floor";
  // A door of another floor is not drawn here.
  Ui elsewhere = ui;
  elsewhere.doors = {DoorFrame{w.floor + 1, 5, 6, T_DOOR_YELLOW, 1}};
  compose(w, elsewhere);
  EXPECT_EQ(cell(5, 6), open);
}

TEST_F(Page, MonstersShowTheFrameOfTheMoment) {
  w.here().cell[2][2] = code(9902);
  w.here().cell[10][10] = code(9937);
  std::vector<Pixels> at[2];
  for (int f : {0, 1, 0}) {
    ui.frame = f;
    compose(w, ui);
    at[0].push_back(cell(2, 2));
    at[1].push_back(cell(10, 10));
  }
  for (auto& m : at) {
    EXPECT_NE(m[0], m[1]);
    EXPECT_EQ(m[0], m[2]);
  }
}

// ---- hazard numbers ----

class Hazards : public Page {
 protected:
  // Cell (i, j) as drawn for w, and as drawn for quiet (the same cell without the hazard) with the
  // number s drawn over it by hand.
  void expectNumber(const World& quiet, int i, int j, const std::string& s, COLORREF colour) {
    compose(quiet, ui);
    const Pixels bare = cell(i, j);
    setStyle(12, "Arial", 900);
    const int row = int(i * 32 + 36 - textheight(s) / 2.0), col = int(j * 32 + 186 - textwidth(s) / 2.0);
    text(row, col, s, 12, "Arial", 900, colour);
    const Pixels want = cell(i, j);
    compose(w, ui);
    EXPECT_NE(want, bare) << "the number shows";
    EXPECT_EQ(cell(i, j), want) << s;
  }
};

TEST_F(Hazards, TheColourFollowsTheShareOfHitPoints) {
  World quiet = w;
  w.here().cell[5][5] = code(WITCH);  // 100 on (4, 5)
  const struct {
    int hp;
    COLORREF colour;
  } cases[] = {{100, RGB(200, 0, 0)}, {200, RGB(181, 125, 38)}, {500, RGB(255, 255, 85)}, {505, WHITE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hp);
    w.hero.hp = quiet.hero.hp = c.hp;
    expectNumber(quiet, 4, 5, "100", c.colour);
  }
}

TEST_F(Hazards, TheEarthNecklaceShowsATenth) {
  // (5, 6): 300 from the great witch at its corner, 5 from the bishops above and below (hp 10 / 2).
  w.hero.nowx = w.hero.nowy = 10;
  w.hero.hp = 10, w.hero.immune = 1;
  World quiet = w;
  w.here().cell[6][7] = code(GREAT_WITCH);
  w.here().cell[4][6] = code(BISHOP);
  w.here().cell[6][6] = code(BISHOP);
  ASSERT_EQ(calcHazards(w, w.floor)[5][6], 305);
  expectNumber(quiet, 5, 6, "30", RGB(200, 0, 0));
}

TEST_F(Hazards, AFloorWithoutHazardsShowsNoNumber) {
  World quiet = w;
  Floor& f = w.here();
  for (auto [i, j] : {std::pair{0, 5}, {2, 5}, {12, 5}, {10, 5}, {5, 0}, {5, 2}, {5, 12}, {5, 10}})
    f.cell[i][j] = code(BISHOP);
  f.cell[0][0] = code(WITCH);
  f.cell[12][12] = code(GREAT_WITCH);
  compose(quiet, ui);
  std::vector<Pixels> want;
  for (int i = 0; i < 13; i++)
    for (int j = 0; j < 13; j++) want.push_back(cell(i, j));
  compose(w, ui);
  for (int i = 0; i < 13; i++)
    for (int j = 0; j < 13; j++)
      if (f.cell[i][j].kind != T_MONSTER) {
        EXPECT_EQ(cell(i, j), want[i * 13 + j]) << i << "," << j;
      }
}

// ---- damage tags ----

TEST_F(Page, DamageTagsShowTheCostAndTheNextAttack) {
  const struct {
    const char* what;
    int atk, def, hp, monster;
    const char* cost;
    COLORREF colour;
    const char* next;
  } cases[] = {
      {"cheap", 10, 10, 1000, 9902, "38", WHITE, "1"},
      {"a fifth", 10, 10, 190, 9902, "38", RGB(255, 255, 85), "1"},
      {"half", 10, 10, 76, 9902, "38", RGB(255, 128, 0), "1"},
      {"all", 10, 10, 38, 9902, "38", RGB(255, 85, 85), "1"},
      {"free", 10, 12, 1000, 9902, "0", RGB(85, 255, 85), "0"},
      {"cannot win", 6, 10, 1000, 9902, "?", RGB(255, 85, 85), "1"},
      {"no attack lowers it", 100, 20, 1000, 9913, "418", RGB(255, 255, 85), "?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    w.hero.atk = c.atk, w.hero.def = c.def, w.hero.hp = c.hp;
    w.here().cell[4][4] = code(c.monster);
    ui.showTag = false;
    compose(w, ui);
    // At 640 x 480 the tags are drawn at 10 pixels, each outlined in black, on the cell's lower
    // right corner: the cost last, the extra attack a line above it.
    auto tag = [&](int row, int col, const char* t, COLORREF colour) {
      for (const auto& [dr, dc] : {std::pair{0, -1}, {0, 1}, {-1, 0}, {1, 0}})
        text(row + dr, col + dc, t, 10, "Arial", 900, RGB(16, 10, 20));
      text(row, col, t, 10, "Arial", 900, colour);
    };
    setStyle(10, "Arial", 900);
    const int h = textheight(c.cost), wd = textwidth(c.cost);
    tag(5 * 32 + 20 - h, 5 * 32 + 170 - wd - 1, c.cost, c.colour);
    setStyle(10, "Arial", 900);
    const int h2 = textheight(c.next), wd2 = textwidth(c.next);
    tag(5 * 32 + 20 - 2 * h2, 5 * 32 + 170 - wd2 - 1, c.next, WHITE);
    const Pixels want = cell(4, 4);
    ui.showTag = true;
    compose(w, ui);
    EXPECT_EQ(cell(4, 4), want);
  }
}

}  // namespace
