// Hazards of Pinch and Field monsters, the hazard numbers, and the monster listing of the manual.
#include <utility>
#include <vector>

#include "platform/window.h"
#include "world_fixture.h"

namespace {

constexpr int BISHOP = 9928, WITCH = 9926, GREAT_WITCH = 9927;

struct PinchCase {
  const char* what;
  int hp;
  std::vector<std::pair<int, int>> bishops;
  int dmg;  // at (5, 5)
};

TEST_F(WorldTest, PinchDamageByPairs) {
  const PinchCase cases[] = {
      {"one pair above and below", 1000, {{4, 5}, {6, 5}}, 500},
      {"one pair left and right", 1000, {{5, 4}, {5, 6}}, 500},
      {"a third bishop adds nothing", 1000, {{4, 5}, {6, 5}, {5, 4}}, 500},
      {"both pairs", 1000, {{4, 5}, {6, 5}, {5, 4}, {5, 6}}, 750},
      {"odd hit points truncate", 1001, {{4, 5}, {6, 5}}, 500},
      {"no pair, no damage", 1000, {{4, 5}, {5, 4}}, 0},
      {"huge hit points do not wrap", INT_MAX, {{4, 5}, {6, 5}, {5, 4}, {5, 6}}, int(INT_MAX * 3LL / 4)},
  };
  for (const PinchCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 13; i++)
      for (int j = 0; j < 13; j++) floor(2)->setBlock(&game, i, j, 0);
    for (auto [i, j] : c.bishops) place(2, i, j, BISHOP);
    hero->hp = c.hp;
    floor(2)->calcPinch(&game);
    EXPECT_EQ(cell(2, 5, 5)->dmg, c.dmg);
  }
}

TEST_F(WorldTest, FieldDamageOfWitches) {
  place(2, 5, 5, WITCH);
  floor(2)->calcPinch(&game);
  for (auto [i, j] : {std::pair{4, 5}, {6, 5}, {5, 4}, {5, 6}}) EXPECT_EQ(cell(2, i, j)->dmg, 100);
  for (auto [i, j] : {std::pair{4, 4}, {6, 6}, {4, 6}, {6, 4}, {5, 5}}) EXPECT_EQ(cell(2, i, j)->dmg, 0);

  place(2, 5, 5, GREAT_WITCH);
  place(2, 5, 7, WITCH);
  floor(2)->calcPinch(&game);
  for (auto [i, j] : {std::pair{4, 5}, {6, 5}, {5, 4}, {4, 4}, {6, 6}, {4, 6}, {6, 4}})
    EXPECT_EQ(cell(2, i, j)->dmg, 300) << i << "," << j;
  EXPECT_EQ(cell(2, 5, 6)->dmg, 400);
  EXPECT_EQ(cell(2, 5, 8)->dmg, 100);
}

TEST_F(WorldTest, MonstersOnTheOuterRingPutNoHazard) {
  hero->hp = 1000;
  // Pairs around (1, 5), (11, 5), (5, 1), (5, 11): one pincer of each stands on the ring.
  for (auto [i, j] : {std::pair{0, 5}, {2, 5}, {12, 5}, {10, 5}, {5, 0}, {5, 2}, {5, 12}, {5, 10}})
    place(2, i, j, BISHOP);
  place(2, 0, 0, WITCH);
  place(2, 12, 12, GREAT_WITCH);
  floor(2)->calcPinch(&game);
  for (int i = 0; i < 13; i++)
    for (int j = 0; j < 13; j++) EXPECT_EQ(cell(2, i, j)->dmg, 0) << i << "," << j;
  EXPECT_EQ(cell(2, 1, 5)->pinch, 1);  // only the inner bishop below counts
}

// Monsters that write down the manual slots they are asked to draw in.
class ListedMonster : public Monster {
 public:
  std::vector<std::pair<int, int>>* cards;
  ListedMonster(int x, int y, int idx, std::vector<std::pair<int, int>>* c)
      : Monster(x, y, 1, idx, MonAtk[idx], MonDef[idx], MonHp[idx], MonSpc[idx]), cards(c) {}
  void special(Game*, int arg) override { cards->push_back({idx, arg}); }
};

TEST_F(WorldTest, ManualListsKindsInOrderOfFirstAppearance) {
  std::vector<std::pair<int, int>> cards;
  floor(1)->put(0, 3, new ListedMonster(0, 3, 4, &cards));
  floor(1)->put(2, 1, new ListedMonster(2, 1, 4, &cards));
  floor(1)->put(2, 9, new ListedMonster(2, 9, 7, &cards));
  floor(1)->put(12, 0, new ListedMonster(12, 0, 2, &cards));
  game.mpage = 0;
  EXPECT_EQ(floor(1)->findMonster(&game, 0), 3);
  EXPECT_TRUE(cards.empty());
  EXPECT_EQ(floor(1)->findMonster(&game, 1), 3);
  EXPECT_EQ(cards, (std::vector<std::pair<int, int>>{{4, 1}, {7, 2}, {2, 3}}));
}

TEST_F(WorldTest, ManualSecondPageHoldsTheSeventhKind) {
  std::vector<std::pair<int, int>> cards;
  const int kinds[] = {2, 3, 4, 5, 6, 7, 8};
  for (int k = 0; k < 7; k++) floor(1)->put(3, k, new ListedMonster(3, k, kinds[k], &cards));
  floor(1)->put(4, 0, new ListedMonster(4, 0, 2, &cards));
  game.mpage = 1;
  EXPECT_EQ(floor(1)->findMonster(&game, 1), 7);
  EXPECT_EQ(cards, (std::vector<std::pair<int, int>>{{8, 1}}));
}

// The hazard numbers: the floor draws exactly the text we expect, in the expected colour.
class HazardNumbers : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    platform::window::setHeadless(true);
    initgraph(640, 480);
    setbkcolor(BLACK);
    game.showTag = false;
    // Tiles without pictures, so that only the numbers reach the page.
    for (int i = 0; i < 13; i++)
      for (int j = 0; j < 13; j++) floor(2)->put(i, j, new Block(i, j, 2, 0, 1));
  }
  std::vector<uint32_t> page() {
    IMAGE* p = GetWorkingImage();
    return std::vector<uint32_t>(p->pixels(), p->pixels() + p->getwidth() * p->getheight());
  }
  // One number centred in cell (i, j) in the given colour, drawn by hand.
  std::vector<uint32_t> expected(int i, int j, const std::string& s, COLORREF colour) {
    cleardevice();
    LOGFONT f;
    gettextstyle(&f);
    f.lfHeight = 12;
    f.lfFaceName = "Arial";
    f.lfWeight = 900;
    settextstyle(&f);
    settextcolor(colour);
    setbkmode(TRANSPARENT);
    game.drawText(int(i * 32 + 36 - textheight(s) / 2.0), int(j * 32 + 186 - textwidth(s) / 2.0), s);
    return page();
  }
  std::vector<uint32_t> drawn() {
    cleardevice();
    testing::internal::CaptureStderr();  // the empty picture lists complain
    floor(2)->draw(&game);
    testing::internal::GetCapturedStderr();
    return page();
  }
  // Differences inside the box of cell (i, j); ink counts the lit pixels expected there.
  static int diffInCell(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int i, int j, int* ink) {
    int d = 0;
    *ink = 0;
    for (int y = i * 32 + 20; y < i * 32 + 52; y++)
      for (int x = j * 32 + 170; x < j * 32 + 202; x++) {
        d += a[y * 640 + x] != b[y * 640 + x];
        *ink += b[y * 640 + x] != 0;
      }
    return d;
  }
};

TEST_F(HazardNumbers, EarthNecklaceShowsATenthInDangerRed) {
  // (5, 6): 300 from the great witch at its corner, 5 from the bishops above and below (hp 10 / 2).
  floor(2)->put(6, 7, new Monster(6, 7, 2, 27, 0, 0, 0, 0));
  floor(2)->put(4, 6, new Monster(4, 6, 2, 28, 0, 0, 0, 0));
  floor(2)->put(6, 6, new Monster(6, 6, 2, 28, 0, 0, 0, 0));
  hero->hp = 10;
  hero->immune = 1;
  std::vector<uint32_t> got = drawn();
  EXPECT_EQ(cell(2, 5, 6)->dmg, 305);
  int ink = 0;
  EXPECT_EQ(diffInCell(got, expected(5, 6, "30", RGB(200, 0, 0)), 5, 6, &ink), 0);
  EXPECT_GT(ink, 0);
}

TEST_F(HazardNumbers, ColourFollowsTheShareOfHitPoints) {
  place(2, 5, 5, WITCH);  // 100 on (4, 5)
  const struct { int hp; COLORREF colour; } cases[] = {
      {100, RGB(200, 0, 0)}, {200, RGB(181, 125, 38)}, {500, RGB(255, 255, 85)}, {505, WHITE}};
  for (auto& c : cases) {
    hero->hp = c.hp;
    std::vector<uint32_t> got = drawn();
    int ink = 0;
    EXPECT_EQ(diffInCell(got, expected(4, 5, "100", c.colour), 4, 5, &ink), 0) << c.hp;
    EXPECT_GT(ink, 0);
  }
}

TEST_F(HazardNumbers, QuietFloorDrawsNothing) {
  hero->hp = 1000;
  floor(2)->name = "";
  for (uint32_t p : drawn()) ASSERT_EQ(p, 0u);
}

}  // namespace
