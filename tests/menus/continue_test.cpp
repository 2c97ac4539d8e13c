// Started from the desktop, the game offers the last game first; a new game only when asked.
#include "app/saves.h"
#include "tests/menus/play_fixture.h"

namespace menus_test {
namespace {

namespace fs = std::filesystem;

class ContinueTest : public PlayTest {
 protected:
  // The earlier games' autosaves set aside so far.
  int setAside() {
    int n = 0;
    for (const auto& e : fs::directory_iterator("./save"))
      if (e.path().filename().string().rfind("autosave-", 0) == 0 && e.path().extension() == ".sav") ++n;
    return n;
  }
  // The game started again as the desktop starts it.
  void startFromDesktop() {
    t.config.continueGame = true;
    t.begin(false, true);
    t.play();
  }
};

TEST_F(ContinueTest, FromTheDesktopTheLastGameComesFirst) {
  start();
  hero().hp = 321;
  ASSERT_TRUE(app().save(QUICK_PATH));
  const int before = setAside();
  // Space and Esc both go on with the last game; nothing is set aside, however often.
  for (int key : {VK_SPACE, VK_ESCAPE, VK_SPACE}) {
    SCOPED_TRACE(key);
    startFromDesktop();
    ASSERT_EQ(mode(), Mode::Slots);
    ASSERT_FALSE(ui().slots.empty());
    EXPECT_EQ(said(ui().slots[0].label), "Continue the last game");
    EXPECT_EQ(ui().sel, 0);
    EXPECT_NE(said().find("N: new game"), std::string::npos) << ui().info;
    tap({key});
    play();
    EXPECT_EQ(mode(), Mode::Walk);
    EXPECT_EQ(hero().hp, 321);
    EXPECT_EQ(setAside(), before);
  }
  // N starts a new game, and only then is the last game's autosave set aside.
  startFromDesktop();
  tap({'N'});
  play();
  EXPECT_EQ(mode(), Mode::Walk);
  EXPECT_NE(hero().hp, 321);
  EXPECT_EQ(setAside(), before + 1);
}

// A controls.ini the game cannot wholly use is told once the Continue menu's own words are gone.
TEST_F(ContinueTest, TheKeysNoticeWaitsForTheMenuToClose) {
  start();
  ASSERT_TRUE(app().save(QUICK_PATH));
  writeFile("controls.ini", "jump = J\n");
  startFromDesktop();
  ASSERT_EQ(mode(), Mode::Slots);
  EXPECT_NE(said().find("N: new game"), std::string::npos) << ui().info;
  tap({VK_SPACE});
  play();
  EXPECT_NE(said().find("controls.ini has lines"), std::string::npos) << ui().info;
}

TEST_F(ContinueTest, WithNoLastGameTheNewGameBegins) {
  start();
  fs::remove(QUICK_PATH);
  const int before = setAside();
  startFromDesktop();
  EXPECT_EQ(mode(), Mode::Walk);
  EXPECT_FALSE(ui().slotMenu);
  EXPECT_EQ(setAside(), before);
}

}  // namespace
}  // namespace menus_test
