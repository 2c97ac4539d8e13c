// A held key's repeat, a key moved between actions in controls.ini, and the key page that gives
// an action a key by pressing it.
#include <filesystem>

#include "app/controls.h"
#include "tests/menus/play_fixture.h"

namespace menus_test {
namespace {

using platform::InputEvent;
constexpr int F1 = 112, DELETE = 46;

// ---- one tap, one step ----

using RepeatTest = PlayTest;

// A direction held by the keyboard or the d-pad steps at once, again only after the first delay
// (300 ms unless changed), then every 150 ms. A tap of 200 ms is one step.
TEST_F(RepeatTest, AHeldDirectionRepeatsOnlyAfterTheFirstDelay) {
  struct Case {
    bool pad;
    uint32_t held;
    int delay;  // 0: as the game starts
    int steps;
  };
  const Case cases[] = {
      {false, 100, 0, 1}, {false, 200, 0, 1}, {false, 290, 0, 1},   {false, 320, 0, 2},
      {false, 500, 0, 3}, {false, 620, 0, 4}, {true, 150, 0, 1},    {true, 200, 0, 1},
      {true, 320, 0, 2},  {true, 500, 0, 3},  {false, 500, 450, 2}, {false, 200, 150, 2},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pad ? "d-pad " : "key ") + std::to_string(c.held) + " ms, delay " +
                 std::to_string(c.delay));
    if (c.delay) {
      // The delay is one of the settings: F1, down to its row, Left or Right in steps of 50 ms.
      tap({F1});
      for (int k = 0; k < 5; ++k) tap({VK_DOWN});
      play();
      ASSERT_EQ(said(ui().settings.rows[5].second), "300 ms");
      const int step = c.delay > 300 ? VK_RIGHT : VK_LEFT;
      for (int k = 0; k < std::abs(c.delay - 300) / 50; ++k) tap({step});
      play();
      EXPECT_EQ(said(ui().settings.rows[5].second), std::to_string(c.delay) + " ms");
      tap({VK_ESCAPE});
      play();
    }
    place(0, 6, 1);
    if (c.pad) {
      InputEvent e;
      e.type = InputEvent::PadDown, e.button = platform::PAD_RIGHT;
      const uint64_t at = std::max(t.input.end(), t.input.now()) + 10;
      t.input.push(e, at);
      e.type = InputEvent::PadUp;
      t.input.push(e, at + c.held);
    } else {
      hold({VK_RIGHT}, c.held);
    }
    play();
    EXPECT_EQ(hero().nowy, 1 + c.steps);
    if (c.delay) {
      // Back to the start's delay for the cases after.
      tap({F1});
      for (int k = 0; k < 5; ++k) tap({VK_DOWN});
      const int step = c.delay > 300 ? VK_LEFT : VK_RIGHT;
      for (int k = 0; k < std::abs(c.delay - 300) / 50; ++k) tap({step});
      tap({VK_ESCAPE});
      play();
    }
  }
}

TEST_F(RepeatTest, TheDelayIsRememberedAndKeptInItsRange) {
  std::vector<int> remembered;
  t.config.rememberRepeatDelay = [&](int delay) {
    remembered.push_back(delay);
    return true;
  };
  t.config.repeatDelay = 200;
  start();
  tap({F1});
  for (int k = 0; k < 5; ++k) tap({VK_DOWN});
  tap({VK_LEFT}, 3);  // 150 is the shortest
  play();
  EXPECT_EQ(said(ui().settings.rows[5].second), "150 ms");
  EXPECT_EQ(remembered, (std::vector<int>{150, 150, 150}));
  tap({VK_RIGHT}, 20);  // 1000 the longest
  play();
  EXPECT_EQ(remembered.back(), 1000);
  EXPECT_EQ(said(ui().settings.rows[5].second), "1000 ms");
}

// ---- controls.ini ----

// A key written on a second line goes where the player moved it, away from the action it has by
// default, whichever line comes first; between two of the player's own choices the later line
// wins and says so.
TEST(Controls, AKeyOnTwoLinesGoesWhereThePlayerMovedIt) {
  struct Case {
    const char* file;
    Action to, from;
    KeyList toKeys, fromKeys;
    bool told;
  };
  const Case cases[] = {
      {"weapons = Q\nmute = Q\n", Action::Mute, Action::Weapons, {'Q'}, {}, false},
      {"mute = Q\nweapons = Q\n", Action::Mute, Action::Weapons, {'Q'}, {}, false},
      {"manual = W\nup = Up, W\n", Action::Manual, Action::Up, {'W'}, {38}, false},
      {"up = Up, W\nmanual = W\n", Action::Manual, Action::Up, {'W'}, {38}, false},
      {"manual = K\ntools = K\n", Action::Tools, Action::Manual, {'K'}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> problems;
    const Controls got = readControls(c.file, problems);
    EXPECT_EQ(got.keys[int(c.to)], c.toKeys);
    EXPECT_EQ(got.keys[int(c.from)], c.fromKeys);
    ASSERT_EQ(problems.size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_NE(problems[0].find("line 2: K was also the key of manual"), std::string::npos) << problems[0];
    }
  }
  // The whole file as the game writes it, with one line changed as the README tells.
  std::string text = controlsText(defaultControls());
  text.replace(text.find("mute = M"), 8, "mute = Q");
  std::vector<std::string> problems;
  const Controls got = readControls(text, problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(got.translate('Q'), 'M');
  EXPECT_TRUE(got.keys[int(Action::Weapons)].empty());
}

using KeysTest = PlayTest;

// Lines the game cannot use are told on the message line at start and listed on the key page.
TEST_F(KeysTest, ProblemsInTheFileAreShownInTheGame) {
  std::ofstream("controls.ini") << "manual = Banana\njump = J\n";
  start();
  EXPECT_NE(said().find("controls.ini"), std::string::npos) << ui().info;
  tap({F1});
  for (int k = 0; k < 7; ++k) tap({VK_DOWN});
  tap({VK_SPACE});
  play();
  ASSERT_TRUE(ui().settings.keys);
  ASSERT_EQ(ui().settings.problems.size(), 2u);
  EXPECT_NE(ui().settings.problems[0].find("line 1: no key is called \"Banana\""), std::string::npos);
  EXPECT_NE(ui().settings.problems[1].find("line 2: no action is called \"jump\""), std::string::npos);
}

// On the key page, Space and then a key gives the highlighted action that key: it leaves the
// action that had it, the game follows at once, and controls.ini is written whole.
TEST_F(KeysTest, PressingAKeyOnTheKeyPageGivesItToTheAction) {
  start();
  place(0, 6, 6);
  tap({F1});
  for (int k = 0; k < 7; ++k) tap({VK_DOWN});
  tap({VK_SPACE});
  play();
  ASSERT_TRUE(ui().settings.keys);
  EXPECT_EQ(ui().settings.keySel, 0);  // walking left
  tap({VK_DOWN}, 4);                   // the manual
  tap({VK_SPACE});
  play();
  EXPECT_TRUE(ui().settings.capturing);
  tap({VK_SPACE});  // a fixed key is refused, and the page still waits
  play();
  EXPECT_TRUE(ui().settings.capturing);
  EXPECT_NE(said(ui().settings.about).find("Space"), std::string::npos) << ui().settings.about;
  tap({'Q'});  // the weapon menu's key
  play();
  EXPECT_FALSE(ui().settings.capturing);
  EXPECT_EQ(said(ui().settings.keyRows[4].second), "Q");
  EXPECT_EQ(said(ui().settings.keyRows[6].second), "-");
  EXPECT_NE(said(ui().settings.about).find("Q left Weapons"), std::string::npos) << ui().settings.about;
  std::vector<std::string> problems;
  const Controls written = readControls(fileText("controls.ini"), problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(written.translate('Q'), 'X');
  EXPECT_EQ(written.translate('X'), 0);
  EXPECT_FALSE(std::filesystem::exists("controls.ini.tmp"));
  // A walking action keeps its arrow beside the new key.
  tap({VK_UP}, 4);
  tap({VK_SPACE});
  tap({'J'});
  play();
  EXPECT_EQ(said(ui().settings.keyRows[0].second), "J / Left");
  tap({VK_ESCAPE}, 2);
  play();
  ASSERT_EQ(mode(), Mode::Walk);
  tap({'Q'});
  play();
  EXPECT_EQ(mode(), Mode::Manual);
  tap({VK_ESCAPE});
  tap({'J'});
  tap({'A'});  // no longer a walking key
  play();
  EXPECT_EQ(hero().nowy, 5);
  // Delete gives the highlighted action its defaults back.
  tap({F1});
  for (int k = 0; k < 7; ++k) tap({VK_DOWN});
  tap({VK_SPACE});
  tap({DELETE});
  play();
  EXPECT_EQ(said(ui().settings.keyRows[0].second), "Left / A");
  EXPECT_EQ(readControls(fileText("controls.ini"), problems).keys[0], (KeyList{37, 'A'}));
}

}  // namespace
}  // namespace menus_test
