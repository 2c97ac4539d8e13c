// Mouse, gamepad, the player's keys and the settings screen: more ways to give the same commands.
#include "app/controls.h"
#include "rules/monsters.h"
#include "tests/menus/play_fixture.h"
#include "tests/support/catalogs.h"
#include "tests/support/tower.h"

namespace menus_test {
namespace {

using platform::InputEvent;

// ---- controls.ini ----

TEST(Controls, TheFileWrittenAtFirstStartReadsBackAsTheDefaults) {
  std::vector<std::string> problems;
  const Controls c = readControls(controlsText(defaultControls()), problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(c.keys, defaultControls().keys);
}

TEST(Controls, BadLinesAreReportedOnceAndKeepTheirDefaults) {
  struct Case {
    const char* line;
    const char* problem;  // part of the report, or "" when the line is fine
  };
  const Case cases[] = {
      {"manual = K", ""},
      {"manual K", "is not \"action = keys\""},
      {"jump = J", "no action is called \"jump\""},
      {"manual = Banana", "no key is called \"Banana\""},
      {"manual = Space", "Space cannot be changed"},
      {"manual = shift + k", ""},
      {"manual = Ctrl+S", "Ctrl+S cannot be changed"},
      {"manual = Alt+K", "no key is called \"Alt+K\""},
      {"[keys]", ""},
      {"# a comment", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> problems;
    const Controls got = readControls(std::string("up = I, Up\n") + c.line + "\n", problems);
    EXPECT_EQ(got.keys[int(Action::Up)], (KeyList{'I', 38})) << c.line;
    if (*c.problem == 0) {
      EXPECT_TRUE(problems.empty()) << c.line << ": " << (problems.empty() ? "" : problems[0]);
      continue;
    }
    ASSERT_EQ(problems.size(), 1u) << c.line;
    EXPECT_NE(problems[0].find("line 2"), std::string::npos) << problems[0];
    EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    EXPECT_EQ(got.keys[int(Action::Manual)], KeyList{'X'}) << c.line;
  }
}

TEST(Controls, AKeyMovedToAnotherActionLeavesItsOldOne) {
  std::vector<std::string> problems;
  // W now opens the manual: walking up keeps only the arrow; X no longer does anything.
  const Controls c = readControls("manual = W\n", problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_EQ(c.keys[int(Action::Up)], KeyList{38});
  EXPECT_EQ(c.translate('W'), 'X');
  EXPECT_EQ(c.translate('X'), 0);
  EXPECT_EQ(c.translate(38), 38);
  EXPECT_EQ(c.translate('D'), 39);  // the letters walk as the arrows do
  EXPECT_EQ(c.translate('P'), 'P');  // keys no action names pass through
  // An action may be left without keys; the file the game writes then says so and reads back.
  problems.clear();
  const Controls none = readControls("manual =\n", problems);
  EXPECT_TRUE(problems.empty());
  EXPECT_TRUE(none.keys[int(Action::Manual)].empty());
  EXPECT_EQ(none.translate('X'), 0);
  EXPECT_EQ(readControls(controlsText(none), problems).keys, none.keys);
  EXPECT_TRUE(problems.empty());
}

using InputTest = PlayTest;

TEST_F(InputTest, ThePlayersKeysDriveTheGame) {
  std::ofstream("controls.ini") << "manual = K\nleft = J\n";
  start();
  place(0, 5, 6);
  tap({'J'});
  play();
  EXPECT_EQ(hero().nowy, 5);
  tap({'K'});
  play();
  EXPECT_EQ(mode(), Mode::Manual);
  EXPECT_EQ(said(), "Monster manual: K, Esc or Space closes it.");  // the player's key is named
  tap({'K'});  // the manual's own key closes it too
  play();
  EXPECT_EQ(mode(), Mode::Walk);
  tap({'X'});  // X no longer opens the manual
  tap({'A'});  // nor does A walk
  play();
  EXPECT_EQ(mode(), Mode::Walk);
  EXPECT_EQ(hero().nowy, 5);
}

// Keys held with Shift or Ctrl are keys of their own in controls.ini: written, read back, and
// named as the player wrote them.
TEST(Controls, KeysHeldWithShiftOrCtrlAreKeysOfTheirOwn) {
  std::vector<std::string> problems;
  const Controls c = readControls("redo = ctrl+r, Shift+Tab\nmanual = K\n", problems);
  EXPECT_TRUE(problems.empty()) << problems[0];
  EXPECT_EQ(c.keys[int(Action::Redo)], (KeyList{KEY_CTRL | 'R', KEY_SHIFT | 9}));
  EXPECT_EQ(keysText(c, Action::Redo), "Ctrl+R / Shift+Tab");
  EXPECT_EQ(c.translate(KEY_CTRL | 'R'), VK_REDO);
  EXPECT_EQ(c.translate('R'), 'R') << "R alone is no key of redo";
  const Controls back = readControls(controlsText(c), problems);
  EXPECT_EQ(back.keys, c.keys);
  // By default redo is Shift+Backspace and Ctrl+Y.
  EXPECT_EQ(defaultControls().translate(KEY_SHIFT | 8), VK_REDO);
  EXPECT_EQ(defaultControls().translate(KEY_CTRL | 'Y'), VK_REDO);
}

// ---- the mouse ----

// Mouse events at page pixel (px, py), at the end of the script.
void clickAt(play::TestGame& t, int px, int py, int button = 1) {
  InputEvent e;
  e.type = InputEvent::MouseDown, e.x = px, e.y = py, e.button = button;
  const uint64_t at = std::max(t.input.end(), t.input.now());
  t.input.push(e, at);
  e.type = InputEvent::MouseUp;
  t.input.push(e, at + 30);
  t.input.pause(30);
}
// The centre of board cell (x, y) in page pixels at 640 x 480.
int cellCol(int y) { return 170 + 32 * y + 16; }
int cellRow(int x) { return 20 + 32 * x + 16; }

TEST_F(InputTest, AClickWalksTheFreeWayAndEntersTheCell) {
  start();
  place(0, 9, 6);
  put(0, 9, 8, 9902);  // a slime in the straight way
  put(0, 7, 9, 400);   // a key to pick up at the end
  clickAt(t, cellCol(9), cellRow(7));
  play();
  // Around the slime (not through it), and the key is taken by the last step.
  EXPECT_EQ(hero().nowx, 7);
  EXPECT_EQ(hero().nowy, 9);
  EXPECT_EQ(hero().ykey, 1);
  EXPECT_EQ(world().at(0, 9, 8).kind, T_MONSTER);
}

TEST_F(InputTest, AKeyStopsAWalkAtOnce) {
  start();
  place(0, 10, 1);
  clickAt(t, cellCol(11), cellRow(10));
  t.input.pause(200);  // the first step at once, one more at 150 ms
  tap({'Z'});
  play();
  EXPECT_EQ(hero().nowx, 10);
  EXPECT_LT(hero().nowy, 5);
  EXPECT_GT(hero().nowy, 1);
}

TEST_F(InputTest, AClickWhereNoFreeWayLeadsSaysSo) {
  start();
  place(0, 9, 6);
  for (int y = 1; y <= 11; ++y) put(0, 5, y, 9902);  // a row of slimes cuts the room in two
  clickAt(t, cellCol(6), cellRow(2));
  play();
  EXPECT_EQ(hero().nowx, 9);
  EXPECT_EQ(said(), "You can't walk there from here");
}

TEST_F(InputTest, RightClickOpensTheManualAndTheWheelTurnsItsPages) {
  start();
  place(0, 9, 6);
  for (int v = 0; v < 8; ++v) put(0, 2, 1 + v, 9900 + v);  // eight kinds: two pages
  clickAt(t, 300, 300, 3);
  play();
  ASSERT_EQ(mode(), Mode::Manual);
  InputEvent w;
  w.type = InputEvent::Wheel, w.wheel = -1;
  t.input.push(w, std::max(t.input.end(), t.input.now()) + 10);
  play();
  EXPECT_EQ(ui().page, 1);
  clickAt(t, 300, 300, 3);
  play();
  EXPECT_EQ(mode(), Mode::Walk);
}

TEST_F(InputTest, HoveringAMonsterTellsItsCost) {
  start();
  place(0, 9, 6);
  put(0, 3, 3, 9902);
  InputEvent m;
  m.type = InputEvent::MouseMove, m.x = cellCol(3), m.y = cellRow(3);
  t.input.push(m, t.input.end() + 10);
  play();
  EXPECT_EQ(said().rfind(monsterKind(2).name.en + ": costs", 0), 0u) << ui().info;
  m.x = cellCol(8);
  t.input.push(m, t.input.end() + 10);
  play();
  EXPECT_EQ(said(), "");
}

TEST_F(InputTest, AClickOnAMenuEntryChoosesIt) {
  start();
  place(0, 9, 6);
  hero().pickaxe = 1, hero().saint = 1, hero().metal = 1;
  tap({'T'});
  play();
  ASSERT_EQ(mode(), Mode::Menu);
  clickAt(t, 400, 48 + 76 * 2 + 30);
  play();
  EXPECT_EQ(ui().sel, 2);
}

// ---- the gamepad ----

void padTap(play::TestGame& t, int button) {
  InputEvent e;
  e.type = InputEvent::PadDown, e.button = button;
  const uint64_t at = std::max(t.input.end(), t.input.now());
  t.input.push(e, at);
  e.type = InputEvent::PadUp;
  t.input.push(e, at + 40);
  t.input.pause(30);
}

TEST_F(InputTest, GamepadButtonsGiveTheCommandsOfTheirKeys) {
  struct Case {
    int button;
    Mode mode;  // the mode the button leads to from walking
  };
  const Case cases[] = {
      {platform::PAD_X, Mode::Manual}, {platform::PAD_Y, Mode::Menu},  {platform::PAD_LB, Mode::Menu},
      {platform::PAD_RB, Mode::Menu},  {platform::PAD_START, Mode::Pause}, {platform::PAD_BACK, Mode::Slots},
      {platform::PAD_GUIDE, Mode::Settings},
  };
  start();
  place(0, 9, 6);
  hero().pickaxe = 1;
  for (const Case& c : cases) {
    padTap(t, c.button);
    play();
    EXPECT_EQ(mode(), c.mode) << c.button;
    // B leaves every one of them but the pause, which Start ends.
    padTap(t, c.button == platform::PAD_START ? platform::PAD_START : platform::PAD_B);
    play();
    EXPECT_EQ(mode(), Mode::Walk) << c.button;
  }
  // The d-pad walks, and a held direction repeats as a held key does.
  InputEvent e;
  e.type = InputEvent::PadDown, e.button = platform::PAD_LEFT;
  t.input.push(e, t.input.end());
  e.type = InputEvent::PadUp;
  t.input.push(e, t.input.end() + 320);
  play();
  EXPECT_EQ(hero().nowy, 4);  // at once, and again after the first delay (300 ms)
  EXPECT_TRUE(ui().pad);
  // The keyboard takes over: the gamepad's legend goes.
  tap({'Z'});
  play();
  EXPECT_FALSE(ui().pad);
}

TEST_F(InputTest, TheGamepadBuysFromTheMerchantByTheMessageLine) {
  start();
  place(11, 3, 8);
  world().flags[F_SHOP_OPEN] = world().flags[F_MERCHANT_MET] = world().flags[F_MERCHANT_BUILT] = 1;
  put(11, 3, 7, 9704);
  hero().soul = 100;
  const int atk = hero().atk;
  tap({VK_LEFT});  // talk to her
  play();
  ASSERT_EQ(mode(), Mode::Shop);
  padTap(t, platform::PAD_A);  // the highlighted offer at first: 3 attack
  play();
  EXPECT_EQ(hero().atk, atk + 3);
}

// ---- the settings screen ----

TEST_F(InputTest, SettingsChangeAtOnceAndAreRemembered) {
  std::vector<std::tuple<int, int, bool>> remembered;
  t.config.sizes = {{640, 480}, {800, 600}};
  t.config.rememberSettings = [&](int language, int size, bool debug) {
    remembered.emplace_back(language, size, debug);
    return true;
  };
  start();
  tap({'M'});  // a message on the line, in English
  play();
  EXPECT_EQ(said(), "Sound off (M turns it back on).");
  tap({112});  // F1
  play();
  ASSERT_EQ(mode(), Mode::Settings);
  EXPECT_EQ(said(ui().settings.rows[0].second), "English");
  EXPECT_EQ(said(ui().settings.rows[6].first), "Scenes advance by themselves");
  tap({VK_RIGHT});  // the language
  tap({VK_DOWN});
  tap({VK_RIGHT});  // the window size
  play();
  EXPECT_EQ(ui().language, 1);
  EXPECT_EQ(said(ui().settings.rows[0].first), "语言");
  EXPECT_EQ(said(ui().settings.rows[1].second), "800 x 600");
  EXPECT_EQ(said(), "已静音（按 M 恢复）") << "the message line speaks the new language at once";
  const std::vector<std::tuple<int, int, bool>> expected{{1, 0, true}, {1, 1, true}};
  EXPECT_EQ(remembered, expected);
  tap({VK_ESCAPE});
  play();
  EXPECT_EQ(mode(), Mode::Walk);
  EXPECT_FALSE(ui().settings.open);
}

TEST_F(InputTest, EveryLanguageFoundIsChosenInTurnAndRemembered) {
  // A third catalogue beside the game's two: the language row goes round all three.
  text::library().add("eo", testcatalogs::pseudoCatalogue("Esperanto"));
  std::vector<int> remembered;
  t.config.rememberSettings = [&](int language, int, bool) {
    remembered.push_back(language);
    return true;
  };
  start();
  tap({112});  // F1
  const struct {
    int key;
    int language;
    const char* name;
    const char* row;  // the first row's name in that language
  } turns[] = {{VK_RIGHT, 1, "简体中文", "语言"},
               {VK_RIGHT, 2, "Esperanto", nullptr},
               {VK_RIGHT, 0, "English", "Language"},
               {VK_LEFT, 2, "Esperanto", nullptr}};
  for (const auto& turn : turns) {
    tap({turn.key});
    play();
    EXPECT_EQ(ui().language, turn.language);
    EXPECT_EQ(said(ui().settings.rows[0].second), turn.name);
    EXPECT_EQ(said(ui().settings.rows[0].first), turn.row ? turn.row : text::pseudo("Language"));
  }
  EXPECT_EQ(remembered, (std::vector<int>{1, 2, 0, 2}));
  // The world's names stay in the tower's English: a recording keeps its language 0.
  EXPECT_EQ(t.app->session().world().language, 0);
}

TEST_F(InputTest, TheTowerRowChoosesTheTowerForTheNextStart) {
  std::vector<std::string> remembered;
  t.config.towerDir = "";
  t.config.findTowers = [] {
    return std::vector<TowerChoice>{{"", dstring("Gloamreach", "暮色高塔")},
                                    {"/towers/hollow", dstring("The Hollow Spire", "空心尖塔")}};
  };
  t.config.rememberTower = [&](const std::string& dir) {
    remembered.push_back(dir);
    return true;
  };
  start();
  tap({112});  // F1
  for (int k = 0; k < 8; ++k) tap({VK_DOWN});
  play();
  const auto& rows = ui().settings.rows;
  ASSERT_EQ(said(rows[8].first), "Tower");
  EXPECT_EQ(said(rows[8].second), "Gloamreach");
  EXPECT_EQ(said(ui().settings.about), said(text::msg("settings.about.tower")));
  tap({VK_RIGHT});
  play();
  EXPECT_EQ(said(ui().settings.rows[8].second), "The Hollow Spire");
  EXPECT_EQ(said(ui().settings.about), "The Hollow Spire is played from the next start of the game.");
  EXPECT_EQ(t.app->session().world().tower->name.en, "Gloamreach") << "the game in play goes on";
  tap({VK_RIGHT});  // round to the game's own: nothing more to say
  play();
  EXPECT_EQ(said(ui().settings.rows[8].second), "Gloamreach");
  EXPECT_EQ(said(ui().settings.about), said(text::msg("settings.about.tower")));
  EXPECT_EQ(remembered, (std::vector<std::string>{"/towers/hollow", ""}));
  // In Chinese, the row and the line speak it.
  tap({VK_RIGHT});
  for (int k = 0; k < 8; ++k) tap({VK_UP});
  tap({VK_RIGHT});
  play();
  EXPECT_EQ(said(ui().settings.rows[8].first), "塔");
  EXPECT_EQ(said(ui().settings.rows[8].second), "空心尖塔");
  EXPECT_EQ(said(ui().settings.about), said(text::msg("settings.about.language")));
}

}  // namespace
}  // namespace menus_test
