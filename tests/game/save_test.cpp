// Save files: round trips, older versions, names, and broken files that must change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "story/save.h"
#include "tests/support/harness.h"

using namespace testing_support;

namespace {

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The file without its first line (the time of saving).
std::string body(const std::string& text) { return text.substr(text.find('\n') + 1); }

class Saves : public ::testing::Test {
 protected:
  RunFolder run;
  TestGame t;
  void SetUp() override {
    auto room = walledRoom();
    room[3][3] = 9905;  // a monster
    room[4][4] = 201;   // a gem
    room[5][5] = 500;   // a yellow door
    run.writeMap(1, room);
    run.fillMissingMaps();
    run.fillMissingScenes();
    t.begin();
  }
  // A game state that differs from the start in every field the file carries.
  void varyEverything() {
    Player* p = t.hero();
    p->atk = 11, p->def = 12, p->hp = 1313, p->mag = 14, p->lvl = 15, p->star = 2;
    p->nowf = 1, p->nowx = 6, p->nowy = 7, p->dir = 3;
    p->ykey = 1, p->bkey = 2, p->rkey = 3, p->gkey = 4, p->metal = 5, p->crystal = 6, p->upgrade = 7;
    p->soul = 8, p->gold = 1, p->pickaxe = 9, p->saint = 10, p->poison = 1, p->weakness = 1, p->fragile = 1;
    p->potion = 2, p->immune = 1;
    t.game->shopCost = 17;
    p->wBag.push_back(new Weapon(2, 20, 5, 0, "Gold Scythe", 0));
    p->wBag.push_back(new Weapon(1, 10, 0, 0, "", 0));
    p->aBag.push_back(new Accessory(3, 10, 40, 0, "Frost_Flower Ring", 2));
    p->weapon = p->wBag[1];
    p->accessory = p->aBag[2];
    t.game->mapnow.floor = 1;
    t.game->mapnow.floors[1]->explored = true;
    t.game->mapnow.floors[1]->put(4, 4, new BlockFloor(4, 4, 1));
    t.game->trig.p[32] = 1;
    t.game->trig.p[55] = 2;
  }
};

TEST_F(Saves, VersionNineRoundTripRestoresEveryField) {
  varyEverything();
  ASSERT_TRUE(t.game->save("./save/a.sav"));
  EXPECT_EQ(t.game->info, "Saved");
  EXPECT_TRUE(std::filesystem::exists("./save/a.sav.png"));
  std::string first = readFile("./save/a.sav");
  // Disturb the game, then load it back.
  t.hero()->hp = 1;
  t.hero()->wBag.push_back(new Weapon(4, 1, 1, 1, "x", 0));
  t.game->trig.p[32] = 0;
  ASSERT_EQ(t.game->load("./save/a.sav"), 1);
  EXPECT_EQ(t.game->info, "Load sucessfully");
  ASSERT_TRUE(t.game->save("./save/b.sav"));
  EXPECT_EQ(body(readFile("./save/b.sav")), body(first));
  // Names with blanks and underscores, and the empty name.
  EXPECT_EQ(t.hero()->wBag[3]->name, "");
  EXPECT_EQ(t.hero()->wBag[2]->name, "Gold Scythe");
  EXPECT_EQ(t.hero()->aBag[2]->name, "Frost Flower Ring");
  EXPECT_EQ(t.hero()->weapon, t.hero()->wBag[1]);
  EXPECT_EQ(t.game->mapnow.floors[1]->block[4][4]->id, 0);
  EXPECT_EQ(t.game->mapnow.floors[1]->block[3][3]->getid(), 9905);
}

TEST(SaveNames, BlanksAndEmptyNamesBecomeOneWord) {
  const std::pair<std::string, std::string> cases[] = {
      {"Gold Scythe", "Gold_Scythe"}, {"", "_"}, {"a b c", "a_b_c"}, {"x", "x"}};
  for (auto& [name, word] : cases) {
    EXPECT_EQ(getrar(name), word);
    EXPECT_EQ(derar(word), name);
  }
  EXPECT_EQ(derar("Ice_Queen_Ring"), "Ice Queen Ring");
}

TEST_F(Saves, VersionFourFileGetsDefaultsForTheLaterFields) {
  std::ostringstream f;
  f << "2023/5/7-14:3:9\n4\n10 10 1000 0\n0 3\n1 10 6 1\n1 0 0 0\n0 0 0\n";
  f << "1\n0 _ 0 0 0 0\n0\n1\n0 _ 0 0 0 0\n0\n32\n1\n";
  for (int fl = 0; fl < 32; ++fl) {
    f << "0\n";
    for (int k = 0; k < 169; ++k) f << 0 << " ";
    f << "\n";
  }
  f << "128\n";
  for (int k = 0; k < 128; ++k) f << 0 << " ";
  run.writeText("../save/old.sav", f.str());
  varyEverything();
  ASSERT_EQ(t.game->load("./save/old.sav"), 1);
  Player* p = t.hero();
  EXPECT_EQ(p->soul, 0);
  EXPECT_EQ(t.game->shopCost, 1);
  EXPECT_EQ(p->gold + p->pickaxe + p->saint + p->poison + p->weakness + p->fragile + p->potion + p->immune, 0);
  EXPECT_EQ(p->hp, 1000);
  EXPECT_EQ(p->ykey, 1);
  EXPECT_EQ(t.game->mapnow.floor, 1);
}

TEST_F(Saves, BrokenFilesLeaveTheGameExactlyAsItWas) {
  varyEverything();
  ASSERT_TRUE(t.game->save("./save/good.sav"));
  const std::string good = readFile("./save/good.sav");
  ASSERT_TRUE(t.game->save("./save/before.sav"));
  const std::string before = body(readFile("./save/before.sav"));

  auto replaceToken = [&](int index, const std::string& with) {
    std::istringstream in(good);
    std::ostringstream out;
    std::string tok;
    int k = 0;
    while (in >> tok) out << (k++ == index ? with : tok) << " ";
    return out.str();
  };
  const std::pair<const char*, std::string> cases[] = {
      {"empty", ""},
      {"truncated in the floors", good.substr(0, good.size() / 2)},
      {"truncated in the flags", good.substr(0, good.size() - 40)},
      {"unknown version", replaceToken(1, "12")},
      {"version too old", replaceToken(1, "3")},
      {"hero off the grid", replaceToken(9, "13")},
      {"hero on floor 40", replaceToken(8, "40")},
      {"letters for a number", replaceToken(2, "ten")},
      {"zero weapons", replaceToken(29, "0")},
  };
  for (auto& [what, text] : cases) {
    run.writeText("../save/bad.sav", text);
    t.game->info = "";
    testing::internal::CaptureStderr();
    EXPECT_EQ(t.game->load("./save/bad.sav"), 0) << what;
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("Load Failed"), std::string::npos) << what;
    EXPECT_EQ(t.game->info, "Load Failed") << what;
    ASSERT_TRUE(t.game->save("./save/after.sav"));
    EXPECT_EQ(body(readFile("./save/after.sav")), before) << what;
  }
  testing::internal::CaptureStderr();
  EXPECT_EQ(t.game->load("./save/missing.sav"), 0);
  testing::internal::GetCapturedStderr();
}

}  // namespace
