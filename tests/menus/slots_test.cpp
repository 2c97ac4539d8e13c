// The save and load menus over ./save/savelist.ini.
#include "tests/menus/play_fixture.h"

namespace menus_test {
namespace {

namespace fs = std::filesystem;

class SlotTest : public PlayTest {
 protected:
  // Writes a save whose hero has the given hit points, with its thumbnail.
  void makeSave(const std::string& path, int hp) {
    const int old = hero().hp;
    hero().hp = hp;
    ASSERT_TRUE(app().save(path));
    hero().hp = old;
  }
  void writeList(const std::vector<std::string>& paths) {
    std::string s = std::to_string(paths.size()) + "\n";
    for (const auto& p : paths) s += p + "\n";
    writeFile("./save/savelist.ini", s);
  }
  // Hit points stored in a save file (third line: atk def hp mag).
  int savedHp(const std::string& path) {
    std::istringstream in(fileText(path));
    std::string time;
    int version, atk, def, hp;
    in >> time >> version >> atk >> def >> hp;
    return hp;
  }
  // Opens a menu with Ctrl+key, plays the moves, chooses with Space.
  void choose(int key, const std::vector<int>& moves, int confirm = VK_SPACE) {
    tap({VK_CONTROL, key});
    for (int m : moves) tap({m});
    tap({confirm});
    play();
    EXPECT_EQ(mode(), Mode::Walk);
  }
};

TEST_F(SlotTest, NewSaveGoesRightAfterTheQuickSave) {
  start();
  makeSave("./save/quicksave.sav", 10);
  makeSave("./save/save2.sav", 20);
  makeSave("./save/save1.sav", 30);
  writeList({"./save/quicksave.sav", "./save/save2.sav", "./save/save1.sav"});
  hero().hp = 777;
  place(0, 5, 6);
  choose('S', {});
  EXPECT_EQ(fileText("./save/savelist.ini"),
            "4\n./save/quicksave.sav\n./save/save3.sav\n./save/save2.sav\n./save/save1.sav\n");
  EXPECT_EQ(savedHp("./save/save3.sav"), 777);
  EXPECT_TRUE(fs::exists("./save/save3.sav.png"));
  EXPECT_EQ(savedHp("./save/save1.sav"), 30);
  EXPECT_EQ(savedHp("./save/quicksave.sav"), 10);
  EXPECT_EQ(said(), "Game saved.");
  EXPECT_EQ(hero().nowx, 5);  // Ctrl+S never steps down
  EXPECT_FALSE(fs::exists("./save/savelist.ini.tmp"));
}

TEST_F(SlotTest, SavingOverASlotKeepsTheList) {
  start();
  makeSave("./save/save2.sav", 20);
  makeSave("./save/save1.sav", 30);
  const std::string list = "3\n./save/quicksave.sav\n./save/save2.sav\n./save/save1.sav\n";
  writeFile("./save/savelist.ini", list);
  hero().hp = 777;
  choose('S', {'S', VK_DOWN});
  EXPECT_EQ(fileText("./save/savelist.ini"), list);
  EXPECT_EQ(savedHp("./save/save1.sav"), 777);
  EXPECT_EQ(savedHp("./save/save2.sav"), 20);
  EXPECT_FALSE(fs::exists("./save/quicksave.sav"));
}

// The save and load menus put their own keys on the message line in place of the last message,
// and take them away when they close.
TEST_F(SlotTest, TheMenusSayTheirKeysAndTakeThemAway) {
  start();
  const struct {
    int key;
    const char* id;
    const char* words;
  } menus[] = {
      {'S', "line.slots_save", "W/S choose, A/D turn pages, Space saves here, Esc goes back."},
      {'L', "line.slots_load", "W/S choose, A/D turn pages, Space loads, Esc goes back."},
  };
  for (const auto& m : menus) {
    SCOPED_TRACE(m.id);
    ui().info = text::msg("line.saved");
    tap({VK_CONTROL, m.key});
    play();
    ASSERT_EQ(mode(), Mode::Slots);
    EXPECT_EQ(ui().info.id(), m.id);
    EXPECT_EQ(said(), m.words);
    tap({VK_ESCAPE});
    play();
    EXPECT_EQ(said(), "");
  }
}

TEST_F(SlotTest, EscapeSavesNothing) {
  start();
  writeList({"./save/quicksave.sav"});
  choose('S', {}, VK_ESCAPE);
  EXPECT_EQ(fileText("./save/savelist.ini"), "1\n./save/quicksave.sav\n");
  EXPECT_FALSE(fs::exists("./save/save1.sav"));
}

TEST_F(SlotTest, LoadMenuPagingPicksTheRightSlot) {
  struct Case {
    const char* name;
    std::vector<int> moves;
    int slot;
  };
  const Case cases[] = {
      {"down to the second page", {'S', 'S', 'S', 'S', 'S'}, 5},
      {"down past the last", {'S', 'S', 'S', 'S', 'S', 'S', VK_DOWN}, 5},
      {"right from the fourth", {'S', 'S', 'S', VK_RIGHT}, 5},
      {"back up to the first page", {'S', 'S', 'S', 'S', 'S', 'W'}, 4},
      {"right then left", {'D', 'A'}, 0},
      {"left on the first page", {VK_LEFT}, 0},
      {"up on the first slot", {VK_UP, 'S'}, 1},
  };
  start();
  // Slot i holds hit points 100 + i.
  std::vector<std::string> paths{"./save/quicksave.sav"};
  makeSave(paths[0], 100);
  for (int k = 5; k >= 1; --k) {
    paths.push_back("./save/save" + std::to_string(k) + ".sav");
    makeSave(paths.back(), 100 + int(paths.size()) - 1);
  }
  writeList(paths);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hero().hp = 1;
    choose('L', c.moves);
    EXPECT_EQ(hero().hp, 100 + c.slot);
    EXPECT_EQ(said(), "Game loaded.");
  }
}

TEST_F(SlotTest, EscapeBeforeSpaceLoadsNothing) {
  start();
  makeSave("./save/quicksave.sav", 100);
  writeList({"./save/quicksave.sav"});
  hero().hp = 1;
  tap({VK_CONTROL, 'L'});
  tap({VK_ESCAPE, VK_SPACE});
  play();
  EXPECT_EQ(hero().hp, 1);
  EXPECT_EQ(mode(), Mode::Walk);
}

TEST_F(SlotTest, TamperedListNeverReachesOtherFiles) {
  start();
  makeSave("./save/save1.sav", 101);
  // A well-formed save under a name the game never gives: it must not be loaded or overwritten.
  makeSave("./save/other.sav", 555);
  makeSave("./save/save2.sav", 102);
  writeFile("./save/savelist.ini",
            "7\n./save/other.sav\n../outside.sav\n./save/../save/save2.sav\n./save/save1.sav\r\n"
            "/tmp/save3.sav\n./save/save2.sav; rm -rf ~\n./save/quicksave.sav\n");
  hero().hp = 1;
  // Only the game's own saves are slots: the quick save, save1 (listed) and save2 (on disk but
  // left out of the list, so added after the listed ones). One Down stops on save1.
  choose('L', {'S'});
  EXPECT_EQ(hero().hp, 101);

  // A save rewrites the list with the usable entries only; the new save takes a fresh name.
  hero().hp = 777;
  choose('S', {});
  EXPECT_EQ(fileText("./save/savelist.ini"),
            "4\n./save/quicksave.sav\n./save/save3.sav\n./save/save1.sav\n./save/save2.sav\n");
  EXPECT_EQ(savedHp("./save/save3.sav"), 777);
  EXPECT_EQ(savedHp("./save/save2.sav"), 102);
  EXPECT_EQ(savedHp("./save/other.sav"), 555);
}

TEST_F(SlotTest, NewSaveNeverReplacesAnExistingFile) {
  start();
  // The list lost an entry and names a save that is gone: it is mended from the folder (save2
  // comes back, save5 goes), and the new save never takes a name that is still there.
  makeSave("./save/save2.sav", 102);
  writeList({"./save/quicksave.sav", "./save/save5.sav"});
  hero().hp = 777;
  choose('S', {});
  EXPECT_EQ(savedHp("./save/save2.sav"), 102);
  EXPECT_EQ(savedHp("./save/save3.sav"), 777);
  EXPECT_EQ(fileText("./save/savelist.ini"), "3\n./save/quicksave.sav\n./save/save3.sav\n./save/save2.sav\n");
}

// The load menu reads the list and never writes it: a missing or empty list stays as it is until a
// save writes one.
TEST_F(SlotTest, MissingListIsLeftAloneAndMissingSavesCannotBeLoaded) {
  start(1);
  fs::remove("./save/savelist.ini");
  hero().hp = 42;
  choose('L', {});
  EXPECT_FALSE(fs::exists("./save/savelist.ini"));
  EXPECT_EQ(hero().hp, 42);
  EXPECT_EQ(said(), "这个存档位没有存档");

  // An empty list is treated the same; a listed save that is gone shows an empty slot.
  writeFile("./save/savelist.ini", "");
  choose('L', {});
  EXPECT_EQ(fileText("./save/savelist.ini"), "");
  writeList({"./save/quicksave.sav", "./save/save1.sav"});
  choose('L', {'S'});
  EXPECT_EQ(hero().hp, 42);
  EXPECT_EQ(said(), "这个存档位没有存档");
}

TEST_F(SlotTest, SaveMenuShowsThumbnailsOfExistingSaves) {
  start();
  run.solidPicture("save/save1.sav.png", 412, 412, RGB(200, 10, 10));
  writeFile("./save/save1.sav", "2023/5/7-14:3:9\n9\n");
  writeList({"./save/quicksave.sav", "./save/save1.sav"});
  tap({VK_CONTROL, 'S'});
  play();
  ASSERT_EQ(mode(), Mode::Slots);
  // Slot 1's thumbnail at row 124 + 2, column 204; slot 0 (the new save) has none.
  EXPECT_EQ(t.pixel(124 + 30, 204 + 30), RGB(200, 10, 10));
  EXPECT_NE(t.pixel(48 + 30, 204 + 30), RGB(200, 10, 10));
}

// What each slot of the load menu is: the autosave, a save, an earlier game's autosave, a file
// that cannot be loaded (with why, instead of whatever its first bytes spell). Every good slot
// names the floor it stands on; choosing a damaged one says why on the message line.
TEST_F(SlotTest, TheLoadMenuLabelsEverySlot) {
  start();
  makeSave("./save/quicksave.sav", 10);
  makeSave("./save/save1.sav", 20);
  writeFile("./save/save2.sav", "\x01\x02garbage that is no save at all \xff\xfe");
  const std::string good = fileText("./save/save1.sav");
  size_t third = 0;
  for (int k = 0; k < 3; ++k) third = good.find('\n', third) + 1;
  writeFile("./save/save3.sav", good.substr(0, third));  // the first three lines
  makeSave("./save/autosave-2026-01-02-03-04-05.sav", 30);
  writeList({"./save/quicksave.sav", "./save/save1.sav", "./save/save2.sav", "./save/save3.sav"});
  tap({VK_CONTROL, 'L'});
  play();
  ASSERT_EQ(mode(), Mode::Slots);
  const std::vector<Ui::Slot>& slots = ui().slots;
  ASSERT_EQ(slots.size(), 5u);
  struct Want {
    bool damaged;
    std::string time, label;
    int hp;
  };
  const Want want[] = {
      {false, "", "Load autosave", 10},
      {false, "", "", 20},
      {true, "Damaged save", "damaged at line 1", 0},
      {true, "Damaged save", "cut short at line 3", 0},
      {false, "", "Earlier game's autosave", 30},
  };
  for (size_t k = 0; k < slots.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(slots[k].damaged, want[k].damaged);
    EXPECT_EQ(said(slots[k].label), want[k].label);
    if (want[k].damaged) {
      EXPECT_EQ(said(slots[k].time), want[k].time);
      EXPECT_EQ(said(slots[k].place), "");
    } else {
      EXPECT_EQ(said(slots[k].time).size(), 19u) << slots[k].time;  // 2026/12/13-01:17:05
      // Which is which: the number, the floor by number and name, the hero, the moves so far.
      EXPECT_EQ(slots[k].number, int(k));
      EXPECT_EQ(said(slots[k].place), "Floor " + std::to_string(world().floor) + ": " + world().here().en);
      const std::string stats = said(slots[k].stats);
      EXPECT_EQ(stats.rfind("HP " + std::to_string(want[k].hp) + "  Atk " + std::to_string(hero().calcAtk()) +
                                "  Def " + std::to_string(hero().calcDef()) + "  ",
                            0),
                0u)
          << stats;
      EXPECT_NE(stats.find(" moves"), std::string::npos) << stats;
    }
  }
  hero().hp = 42;
  tap({VK_DOWN}, 3);
  tap({VK_SPACE});
  play();
  EXPECT_EQ(hero().hp, 42);
  EXPECT_EQ(said(), "Couldn't load: cut short at line 3.");
  choose('L', {VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN});
  EXPECT_EQ(hero().hp, 30);
}

}  // namespace
}  // namespace menus_test
