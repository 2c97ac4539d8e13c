// The launcher: setting.ini, the screen as the player sees it, mouse and keyboard, hand-over.
#include "launcher/launcher.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "console/console.h"
#include "console_fixture.h"
#include "platform/console.h"
#include "platform/encoding.h"
#include "tests/support/catalogs.h"
#include "tests/support/files.h"
#include "text/message.h"

namespace fs = std::filesystem;

namespace {

using testfiles::slurp;
using testfiles::spit;

// setting.ini keeps the font name in GBK.
std::string gbk(const std::string& text) { return platform::utf8ToGbk(text); }

// Runs the tests inside a fresh working directory, as the game runs in its data folder.
using testfiles::InTempDir;

}  // namespace

// ---- setting.ini ----

// The locale for messages, set for one test and put back after it.
class Locale {
 public:
  explicit Locale(const char* lang) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* v = std::getenv(name);
      saved_.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
      unsetenv(name);
    }
    if (lang) setenv("LANG", lang, 1);
  }
  ~Locale() {
    for (const auto& [name, value] : saved_) value ? (void)setenv(name, value->c_str(), 1) : (void)unsetenv(name);
  }

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class Settings : public ::testing::Test {
 protected:
  InTempDir dir;
  Locale english{"C.UTF-8"};
};

TEST_F(Settings, ReadFallsBackPerValue) {
  struct Case {
    const char* name;
    bool present;
    std::string file;
    int resolution, font;
    std::string custom;
    bool debug;
    int language;
  };
  const Case cases[] = {
      {"missing file", false, "", 0, 0, "黑体", false, 0},
      {"empty file", true, "", 0, 0, "黑体", false, 0},
      {"all values", true, gbk("2\n0\n黑体\n0\n1\n"), 2, 0, "黑体", false, 1},
      {"any whitespace", true, "  5 3\tArial\r\n1   1", 5, 3, "Arial", true, 1},
      {"out of range", true, gbk("9\n-1\n黑体\n7\n5\n"), 0, 0, "黑体", false, 0},
      {"saved font without a name", true, gbk("1 3 黑体 1 1"), 1, 0, "黑体", true, 1},
      {"short file", true, "2 1", 2, 1, "黑体", false, 0},
      {"not numbers", true, gbk("abc 1x 宋体 yes 1.0"), 0, 0, "宋体", false, 0},
      {"name that is no GBK", true, "0 3 \xFF\xFE 0 1", 0, 0, "黑体", false, 1},
      {"name too long", true, "3 3 " + std::string(100, 'n') + " 0 1", 3, 0, "黑体", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(SETTING_FILE);
    if (c.present) spit(SETTING_FILE, c.file);
    LaunchSettings s = readSettings(SETTING_FILE);
    EXPECT_EQ(s.resolution, c.resolution);
    EXPECT_EQ(s.font, c.font);
    EXPECT_EQ(s.customFont, c.custom);
    EXPECT_EQ(s.debug, c.debug);
    EXPECT_EQ(s.language, c.language);
  }
}

// The delay before a held key repeats came after the five first values: files without it, or
// with a value out of its range, keep the default; the hand-over carries it to the game.
TEST_F(Settings, TheRepeatDelayIsTheSixthValue) {
  const std::pair<std::string, int> cases[] = {
      {"2 0 x 0 1", 300},     {"2 0 x 0 1 450", 450},  {"2 0 x 0 1 150\n", 150}, {"2 0 x 0 1 1000", 1000},
      {"2 0 x 0 1 100", 300}, {"2 0 x 0 1 1001", 300}, {"2 0 x 0 1 fast", 300},  {"", 300},
  };
  for (const auto& [file, delay] : cases) {
    SCOPED_TRACE(file);
    spit(SETTING_FILE, file);
    EXPECT_EQ(readSettings(SETTING_FILE).repeatDelay, delay);
    EXPECT_EQ(launchWithSettings(readSettings(SETTING_FILE)).repeatDelay, delay);
  }
}

// With no setting.ini yet, the game starts in the locale's language; a saved choice wins.
TEST_F(Settings, FirstStartSpeaksTheLocalesLanguage) {
  struct Case {
    const char* lang;
    const char* file;  // null: no setting.ini
    int language;
  };
  const Case cases[] = {
      {"zh_CN.UTF-8", nullptr, 1}, {"zh_TW", nullptr, 1}, {"en_GB.UTF-8", nullptr, 0},
      {nullptr, nullptr, 0},       {"zh_CN.UTF-8", "0 0 x 0 0", 0}, {"en_US.UTF-8", "0 0 x 0 1", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lang ? c.lang : "no LANG") + (c.file ? " with a file" : ""));
    Locale locale(c.lang);
    fs::remove(SETTING_FILE);
    if (c.file) spit(SETTING_FILE, c.file);
    EXPECT_EQ(readSettings(SETTING_FILE).language, c.language);
    EXPECT_EQ(launchWithSettings(readSettings(SETTING_FILE)).language, c.language);
  }
}

TEST_F(Settings, WriteRoundTripsAndReplacesWhole) {
  spit(SETTING_FILE, std::string(5000, 'x'));
  LaunchSettings s = defaultSettings();
  s.resolution = 4;
  s.font = 3;
  s.customFont = "思源黑体";
  s.debug = true;
  s.language = 1;
  s.repeatDelay = 450;
  ASSERT_TRUE(writeSettings(SETTING_FILE, s));
  EXPECT_EQ(slurp(SETTING_FILE), gbk("4\n3\n思源黑体\n1\n1\n450\n"));
  EXPECT_FALSE(fs::exists(SETTING_FILE + ".tmp"));
  LaunchSettings back = readSettings(SETTING_FILE);
  EXPECT_EQ(back.customFont, "思源黑体");
  EXPECT_EQ(back.repeatDelay, 450);
  EXPECT_EQ(back.font, 3);
  // A folder in the way: reported, nothing half-written left behind.
  EXPECT_FALSE(writeSettings("no-such-dir/setting.ini", s));
}

// The tower chosen last is a line of its own after the six values: an older file has none, a
// file with no tower chosen is written as before, and a tower whose folder is gone is not played.
TEST_F(Settings, TheTowerChosenLastIsTheSeventhLine) {
  const fs::path kept = fs::absolute("my towers/spire");
  fs::create_directories(kept);
  spit((kept / "tower.txt").string(), "name \"S\" \"S\"\n");
  const std::string gone = fs::absolute("gone").string();
  const std::pair<std::string, std::string> cases[] = {
      {"0\n0\nx\n0\n0\n300\n", ""},
      {"0\n0\nx\n0\n0\n300\n" + kept.string() + "\n", kept.string()},
      {"0\n0\nx\n0\n0\n300\n" + kept.string() + "\r\n", kept.string()},
      {"0\n0\nx\n0\n0\n300\n" + gone + "\n", gone},
      {"0\n0\nx\n0\n0\n300\nrelative/spire\n", ""},
      {"0\n0\nx\n0\n0\n300\n/a\x1b[2Jb\n", ""},
      {"0 0 x 0 0 300\n/not/the/seventh/line\n", ""},
  };
  for (const auto& [file, tower] : cases) {
    SCOPED_TRACE(file);
    spit(SETTING_FILE, file);
    const LaunchSettings s = readSettings(SETTING_FILE);
    EXPECT_EQ(s.tower, tower);
    EXPECT_EQ(launchWithSettings(s).towerDir, tower == gone ? "" : tower) << "a gone tower gives the game's own";
  }
  LaunchSettings s = defaultSettings();
  ASSERT_TRUE(writeSettings(SETTING_FILE, s));
  EXPECT_EQ(slurp(SETTING_FILE), "0\n0\n" + gbk("黑体") + "\n0\n0\n300\n") << "no tower: the file as it always was";
  s.tower = kept.string();
  ASSERT_TRUE(writeSettings(SETTING_FILE, s));
  EXPECT_EQ(readSettings(SETTING_FILE).tower, kept.string());
}

// A language other than the game's two is kept by its catalogue's code on the fifth line; the
// files written for English and Chinese stay as they were; a code this game has no catalogue for
// speaks English and says so. What is no code (another number, a path) gives the locale's default.
TEST_F(Settings, AThirdLanguageIsKeptByItsCode) {
  text::library().add("eo", testcatalogs::pseudoCatalogue("Esperanto"));
  const struct {
    std::string file;
    int language;
    const char* missing;
  } cases[] = {
      {"0\n0\nx\n0\n0\n300\n", 0, ""},    {"0\n0\nx\n0\n1\n300\n", 1, ""}, {"0\n0\nx\n0\neo\n300\n", 2, ""},
      {"0\n0\nx\n0\nde\n300\n", 0, "de"}, {"0\n0\nx\n0\n2\n300\n", 0, ""}, {"0\n0\nx\n0\n../../x\n300\n", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    spit(SETTING_FILE, c.file);
    const LaunchSettings s = readSettings(SETTING_FILE);
    EXPECT_EQ(s.language, c.language);
    EXPECT_EQ(s.missingLanguage, c.missing);
    const LaunchChoice choice = launchWithSettings(s);
    EXPECT_EQ(choice.language, c.language);
    EXPECT_EQ(choice.notice.find("\"de\", which is not installed") != std::string::npos, *c.missing != 0)
        << choice.notice;
  }
  LaunchSettings s = defaultSettings();
  for (int language : {0, 1, 2}) {
    s.language = language;
    ASSERT_TRUE(writeSettings(SETTING_FILE, s));
    EXPECT_EQ(slurp(SETTING_FILE),
              gbk("0\n0\n黑体\n0\n") + (language == 2 ? "eo" : std::to_string(language)) + "\n300\n");
    EXPECT_EQ(readSettings(SETTING_FILE).language, language);
  }
}

TEST_F(Settings, WithoutATerminalTheSavedChoicesAreUsed) {
  spit(SETTING_FILE, gbk("4 1 黑体 1 1"));
  LaunchChoice c = launchWithSettings(readSettings(SETTING_FILE));
  EXPECT_EQ(HEIGHT, 960);
  EXPECT_EQ(WIDTH, 1280);
  EXPECT_EQ(c.font, "宋体");
  EXPECT_TRUE(c.debug);
  EXPECT_EQ(c.language, 1);
  EXPECT_FALSE(c.loadGame);
  // A new custom font cannot be asked for: the saved one is used, or 黑体.
  spit(SETTING_FILE, "0 2 Noto 0 0");
  EXPECT_EQ(launchWithSettings(readSettings(SETTING_FILE)).font, "Noto");
  spit(SETTING_FILE, gbk("0 2 黑体 0 0"));
  EXPECT_EQ(launchWithSettings(readSettings(SETTING_FILE)).font, "黑体");
}

TEST_F(Settings, RunWithoutATerminalSkipsTheScreen) {
  spit(SETTING_FILE, "5 9 Noto 1 1");
  int devnull = open("/dev/null", O_RDWR);
  ASSERT_GE(devnull, 0);
  platform::setConsoleFds(devnull, devnull);
  LaunchChoice c = runLauncher();
  platform::consoleReset();
  close(devnull);
  EXPECT_EQ(HEIGHT, 1080);
  EXPECT_EQ(WIDTH, 1460);
  EXPECT_EQ(c.font, "黑体");
  EXPECT_TRUE(c.debug);
  EXPECT_EQ(c.language, 1);
  EXPECT_TRUE(c.noTerminal);                                  // started from the desktop: the game offers Continue
  EXPECT_EQ(slurp(SETTING_FILE), "5\n0\nNoto\n1\n1\n300\n");  // the bad font index mended
}

// ---- the launcher screen ----

class Launcher : public ConsoleFixture {
 protected:
  // Runs the launcher to its hand-over and writes setting.ini as runLauncher does.
  LaunchChoice run() {
    LaunchSettings chosen;
    LaunchChoice c = showLauncher(chosen);
    sync();
    writeSettings(SETTING_FILE, chosen);
    return c;
  }
  // Runs the launcher, keeping a copy of the screen as it was when the player started.
  LaunchChoice runAndLook(ScreenModel& seen) {
    platform::setConsoleOutput([this, &seen](const std::string& s) {
      bytes += s;
      screen.feed(s);
      if (s.find("\x1b[2J") == std::string::npos || screen.clears < 2) seen = screen;
    });
    return run();
  }
  bool highlighted(int row, int col) { return (screen.attr(row, col) >> 4) == 9; }
  InTempDir dir;
  Locale english{"C.UTF-8"};
};

TEST_F(Launcher, ScreenFollowsTheSavedSettingsAndRoundTrips) {
  spit(SETTING_FILE, gbk("2\n0\n黑体\n0\n0\n"));
  typeAt(clock.now + 50, "\r");
  ScreenModel seen;
  LaunchChoice c = runAndLook(seen);
  std::swap(screen, seen);

  EXPECT_EQ(screen.title, "Game Launcher");
  EXPECT_EQ(screen.askedCols, 90);
  EXPECT_EQ(screen.askedLines, 35);
  EXPECT_FALSE(screen.cursorVisible);
  EXPECT_EQ(screen.text(2, 20, 10), "Gloamreach");
  EXPECT_EQ(screen.attr(2, 20), 0x0F);
  EXPECT_EQ(screen.text(2, 31, 7), std::string("v") + GAME_VERSION + " ");  // the build's version, after the name
  EXPECT_EQ(screen.attr(2, 31), 0x07);
  EXPECT_EQ(screen.text(4, 20, 26), "  Game Launcher - Settings");
  EXPECT_EQ(screen.attr(4, 22), 0x0E);
  EXPECT_EQ(screen.text(6, 7, 15), " Set Resolution");
  EXPECT_EQ(screen.attr(6, 8), 0x0E);
  for (int i = 0; i < RESOLUTION_MAX; ++i) {
    EXPECT_EQ(screen.text(7 + i, 7, 15), RESOLUTION_NAME[i]);
    EXPECT_EQ(highlighted(7 + i, 7), i == 2) << i;
  }
  EXPECT_EQ(screen.text(8, 24, 11), "  Set Font ");
  EXPECT_EQ(screen.text(9, 24, 12), " Heiti sans ");  // the built-in faces, named in English
  EXPECT_TRUE(highlighted(9, 24));
  EXPECT_EQ(screen.text(10, 24, 12), "Songti serif");
  EXPECT_EQ(screen.text(11, 24, 12), " New Custom ");
  EXPECT_EQ(screen.text(12, 24, 12), std::string(12, ' '));  // no saved custom font
  EXPECT_EQ(screen.text(6, 24, 13), "[ ]Debug Mode");
  EXPECT_EQ(screen.text(6, 42, 12), "Set Language");
  EXPECT_EQ(screen.text(7, 42, 11), "  English  ");
  EXPECT_EQ(screen.text(8, 42, 11), " 简体中文  ");         // each language by its own name
  EXPECT_EQ(screen.text(9, 42, 11), std::string(11, ' '));  // no third catalogue here
  EXPECT_TRUE(highlighted(7, 42));
  EXPECT_FALSE(highlighted(8, 42));
  EXPECT_EQ(screen.text(11, 42, 11), " New  Game ");
  EXPECT_EQ(screen.text(12, 42, 11), " Load Game ");
  EXPECT_TRUE(highlighted(11, 42));
  EXPECT_EQ(screen.text(16, 35, 9), "  Start  ");
  EXPECT_EQ(screen.attr(16, 37), 0x2F);
  EXPECT_NE(screen.line(24).find("Tab"), std::string::npos);
  EXPECT_EQ(screen.outside, 0);

  EXPECT_EQ(HEIGHT, 720);
  EXPECT_EQ(WIDTH, 960);
  EXPECT_EQ(c.font, "黑体");
  EXPECT_EQ(c.language, 0);
  EXPECT_FALSE(c.debug);
  EXPECT_FALSE(c.loadGame);
  EXPECT_EQ(c.notice, "");
  EXPECT_EQ(slurp(SETTING_FILE), gbk("2\n0\n黑体\n0\n0\n300\n"));
}

// The launcher speaks the chosen language, and choosing the other one switches every text at once.
TEST_F(Launcher, LanguageListSwitchesTheLauncher) {
  spit(SETTING_FILE, "0 3 Arial 0 1");
  std::vector<ScreenModel> seen;  // the screen as it was before each clear
  platform::setConsoleOutput([this, &seen](const std::string& s) {
    bytes += s;
    size_t from = 0;
    for (size_t at; (at = s.find("\x1b[2J", from + 1)) != std::string::npos; from = at) {
      screen.feed(s.substr(from, at - from));
      seen.push_back(screen);
    }
    screen.feed(s.substr(from));
  });
  uint64_t t = clock.now;
  typeAt(t + 50, clickAt(7, 45));   // English
  typeAt(t + 400, clickAt(8, 45));  // 简体中文, and the title follows
  typeAt(t + 800, "\r");
  LaunchSettings chosen;
  LaunchChoice c = showLauncher(chosen);
  sync();
  struct Row {
    int row, col;
    std::string en, cn;
  };
  const Row rows[] = {
      {4, 20, "  Game Launcher - Settings", "  游戏启动器 - 设置"},
      {6, 7, " Set Resolution", " 分辨率"},
      {8, 24, "  Set Font ", "  字体"},
      {9, 24, " Heiti sans ", "    黑体    "},
      {10, 24, "Songti serif", "    宋体    "},
      {11, 24, " New Custom ", "  新自定义  "},
      {12, 24, " My  Custom ", "  我的字体  "},
      {6, 24, "[ ]Debug Mode", "[ ]调试模式"},
      {6, 42, "Set Language", "语言"},
      {11, 42, " New  Game ", "   新游戏  "},
      {12, 42, " Load Game ", "  读取存档 "},
      {16, 35, "  Start  ", "  开始   "},
  };
  // Before the first switch, after it, and after switching back.
  ASSERT_GE(seen.size(), 4u);
  const std::pair<const ScreenModel*, bool> looks[] = {{&seen[1], true}, {&seen[2], false}, {&seen[3], true}};
  for (auto [look, chinese] : looks) {
    SCOPED_TRACE(chinese ? "Chinese" : "English");
    for (const Row& r : rows) {
      const std::string& want = chinese ? r.cn : r.en;
      EXPECT_EQ(look->text(r.row, r.col, ScreenModel::columns(want)), want);
    }
    EXPECT_EQ(look->text(7, 7, 15), "   640 * 480   ");  // width first, in both
    EXPECT_NE(look->line(24).find(chinese ? "切换列表" : "next list"), std::string::npos);
  }
  EXPECT_EQ(screen.title, "游戏启动器");
  EXPECT_EQ(c.language, 1);
  EXPECT_EQ(chosen.language, 1);
  EXPECT_EQ(c.font, "Arial");
}

TEST_F(Launcher, EnterOrSpaceStartsAtOnce) {
  for (const char* key : {"\r", " "}) {
    SCOPED_TRACE(key[0] == ' ' ? "Space" : "Enter");
    fs::remove(SETTING_FILE);
    uint64_t before = clock.now;
    typeAt(clock.now + 30, key);
    LaunchChoice c = run();
    EXPECT_LT(clock.now - before, 400u);
    EXPECT_EQ(HEIGHT, 480);
    EXPECT_EQ(WIDTH, 640);
    EXPECT_EQ(c.font, "黑体");
    EXPECT_EQ(slurp(SETTING_FILE), gbk("0\n0\n黑体\n0\n0\n300\n"));  // a missing file is written whole
  }
}

TEST_F(Launcher, MouseChoosesEverySetting) {
  spit(SETTING_FILE, gbk("0 0 黑体 0 0"));
  uint64_t t = clock.now;
  typeAt(t + 20, clickAt(10, 12));   // 840 * 1120
  typeAt(t + 200, clickAt(10, 30));  // 宋体
  typeAt(t + 400, clickAt(8, 45));   // 简体中文
  typeAt(t + 600, clickAt(6, 30));   // Debug Mode
  typeAt(t + 800, clickAt(12, 45));  // Load Game
  typeAt(t + 1000, moveTo(16, 38));
  typeAt(t + 1200, clickAt(16, 38));  // Start
  LaunchChoice c = run();
  EXPECT_EQ(HEIGHT, 840);
  EXPECT_EQ(WIDTH, 1120);
  EXPECT_EQ(c.font, "宋体");
  EXPECT_EQ(c.language, 1);
  EXPECT_TRUE(c.debug);
  EXPECT_TRUE(c.loadGame);
  EXPECT_EQ(slurp(SETTING_FILE), gbk("3\n1\n黑体\n1\n1\n300\n"));
}

TEST_F(Launcher, AThirdLanguageIsListedByItsOwnNameAndChosen) {
  text::library().add("eo", testcatalogs::pseudoCatalogue("Esperanto"));
  uint64_t t = clock.now;
  typeAt(t + 50, clickAt(9, 45));  // the third row of the languages
  typeAt(t + 400, "\r");
  ScreenModel seen;
  LaunchChoice c = runAndLook(seen);
  EXPECT_EQ(seen.text(9, 42, 11), " Esperanto ");
  EXPECT_EQ(c.language, 2);
  EXPECT_EQ(slurp(SETTING_FILE), gbk("0\n0\n黑体\n0\neo\n300\n"));
}

TEST_F(Launcher, KeyboardChoosesEverySetting) {
  uint64_t t = clock.now;
  // Down twice in the resolution list, then Tab to fonts, Tab to languages, Down, Right to
  // New/Load Game, Down, and D for Debug Mode.
  const char* keys[] = {"\x1b[B", "\x1b[B", "\t", "\x1b[B", "\t", "\x1b[B", "\x1b[C", "\x1b[B", "d"};
  for (const char* k : keys) typeAt(t += 30, k);
  typeAt(t + 200, "\r");
  ScreenModel seen;
  LaunchChoice c = runAndLook(seen);
  EXPECT_EQ(HEIGHT, 720);
  EXPECT_EQ(c.font, "宋体");
  EXPECT_EQ(c.language, 1);
  EXPECT_TRUE(c.loadGame);
  EXPECT_TRUE(c.debug);
  EXPECT_EQ(seen.text(12, 41, 1), ">");  // the focus marker beside Load Game
  EXPECT_EQ(seen.text(6, 24, 3), "[O]");
}

TEST_F(Launcher, NewCustomFontThenMyCustom) {
  struct Case {
    int language;
    std::string prompt;
    std::string notice;  // the start of the line said after the launcher
  };
  const Case cases[] = {{0, "Enter the name of your font:", "The font \"思源黑体\" is not installed"},
                        {1, "请输入自定义字体名称：", "未找到字体“思源黑体”"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.language);
    spit(SETTING_FILE, gbk("0 2 黑体 0 " + std::to_string(k.language)));
    screen = ScreenModel();
    typeAt(clock.now + 30, "\r");
    typeAt(clock.now + 500, "  \xE6\x80\x9D\xE6\xBA\x90\xE9\xBB\x91\xE4\xBD\x93 Bold\n");  // 思源黑体 Bold
    LaunchChoice c = run();
    EXPECT_EQ(screen.text(1, 1, ScreenModel::columns(k.prompt)), k.prompt);
    EXPECT_EQ(screen.attr(1, 1), 0x0E);
    EXPECT_TRUE(screen.cursorVisible);
    EXPECT_EQ(c.font, "思源黑体");  // the first word only
    EXPECT_EQ(c.notice.substr(0, k.notice.size()), k.notice);
    EXPECT_EQ(slurp(SETTING_FILE), gbk("0\n2\n思源黑体\n0\n" + std::to_string(k.language) + "\n300\n"));
  }

  // Next time the saved font is offered as My Custom; choosing it asks nothing.
  screen = ScreenModel();
  uint64_t t = clock.now;
  typeAt(t + 20, clickAt(12, 28));
  typeAt(t + 300, "\r");
  LaunchChoice c = run();
  EXPECT_EQ(screen.text(1, 1, 22), std::string(22, ' '));
  EXPECT_EQ(c.font, "思源黑体");
  EXPECT_EQ(slurp(SETTING_FILE), gbk("0\n3\n思源黑体\n0\n1\n300\n"));
}

// A font name that no installed font answers to is said once; the built-in and installed faces are not.
TEST(FontNotice, OnlyForFontsThatAreNotInstalled) {
  struct Case {
    const char* face;
    int language;
    bool said;
  };
  const Case cases[] = {
      {"黑体", 0, false},           {"宋体", 1, false},
      {"DejaVu Sans", 0, false},    // the fallback face itself, by its own name
      {"Liberation Mono", 0, false}, {"NoSuchFontAnywhere", 0, true},
      {"NoSuchFontAnywhere", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.face) + " " + std::to_string(c.language));
    const std::string notice = unknownFontNotice(c.face, c.language);
    EXPECT_EQ(!notice.empty(), c.said) << notice;
    if (c.said) {
      EXPECT_NE(notice.find(c.face), std::string::npos);
      EXPECT_EQ(notice.find("not installed") != std::string::npos, c.language == 0);
    }
  }
  // Without a terminal, the saved custom font is checked the same way.
  InTempDir dir;
  spit(SETTING_FILE, "0 3 NoSuchFontAnywhere 0 0");
  EXPECT_NE(launchWithSettings(readSettings(SETTING_FILE)).notice.find("NoSuchFontAnywhere"), std::string::npos);
  spit(SETTING_FILE, "0 1 NoSuchFontAnywhere 0 0");
  EXPECT_EQ(launchWithSettings(readSettings(SETTING_FILE)).notice, "");
}

// ---- the towers offered ----

// The game's own tower comes first, then every tower folder found, by its name; a folder whose
// tower cannot be read, or that is the game's own again, is not offered.
TEST(Towers, TheGamesOwnFirstThenEachPlayableFolderByName) {
  const fs::path run = GLOAMREACH_RUN_DIR;
  const fs::path before = fs::current_path();
  const fs::path mine = fs::temp_directory_path() / ("gloamreach-towers-" + std::to_string(getpid()));
  fs::remove_all(mine);
  fs::create_directories(mine / "broken");
  spit((mine / "broken/tower.txt").string(), "floors lots\n");
  fs::create_directory_symlink(run, mine / "again");
  fs::current_path(run);
  const std::vector<TowerEntry> towers = findTowers({(run / "towers").string(), mine.string()});
  fs::current_path(before);
  fs::remove_all(mine);
  ASSERT_GE(towers.size(), 2u);
  EXPECT_EQ(towers[0].dir, "") << "the game's own tower is played where it is";
  EXPECT_EQ(towers[0].name.en, "Gloamreach");
  bool hollow = false;
  for (size_t i = 1; i < towers.size(); ++i) {
    EXPECT_TRUE(fs::path(towers[i].dir).is_absolute()) << towers[i].dir;
    EXPECT_EQ(towers[i].dir.find("broken"), std::string::npos);
    EXPECT_EQ(towers[i].dir.find("again"), std::string::npos);
    hollow =
        hollow || (towers[i].name.en == "The Hollow Spire" && fs::equivalent(towers[i].dir, run / "towers/hollow"));
  }
  EXPECT_TRUE(hollow);
}

// Every language's launcher texts fit their columns (a Chinese character takes two, an accented
// letter one).
TEST(LauncherTexts, FitTheirColumnsInEveryLanguage) {
  const auto columns = platform::textColumns;
  for (const std::string& code : text::library().codes())
    for (const LauncherText& t : LAUNCHER_TEXTS) {
      const std::string words = text::Voice(code)(t.id);
      if (t.exact)
        EXPECT_EQ(columns(words), t.columns) << code << " " << t.id << ": \"" << words << "\"";
      else
        EXPECT_LE(columns(words), t.columns) << code << " " << t.id << ": \"" << words << "\"";
    }
}
