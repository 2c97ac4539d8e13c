// The command line: every option's accepted and refused values, the help's language, and how the
// options override the launcher's hand-over.
#include "launcher/cmdline.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "launcher/launcher.h"
#include "platform/console.h"
#include "rules/printable.h"

namespace {

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    size_t j = line.find(' ', i);
    if (j == std::string::npos) j = line.size();
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

struct Accepted {
  const char* args;
  CommandLine want;
};

CommandLine with(void (*set)(CommandLine&)) {
  CommandLine c;
  set(c);
  return c;
}

TEST(CommandLine, AcceptsEveryOptionInBothForms) {
  const Accepted cases[] = {
      {"", CommandLine{}},
      {"--help", with([](CommandLine& c) { c.help = true; })},
      {"-h", with([](CommandLine& c) { c.help = true; })},
      {"--version", with([](CommandLine& c) { c.version = true; })},
      {"--data towers/mine", with([](CommandLine& c) { c.dataDir = "towers/mine"; })},
      {"--data=/abs/dir", with([](CommandLine& c) { c.dataDir = "/abs/dir"; })},
      {"--lang zh", with([](CommandLine& c) { c.language = 1; })},
      {"--lang=en", with([](CommandLine& c) { c.language = 0; })},
      {"--lang pseudo", with([](CommandLine& c) { c.language = 0, c.speak = "pseudo"; })},
      // Another catalogue's code: its number is known once the data folder is.
      {"--lang eo", with([](CommandLine& c) { c.langCode = "eo"; })},
      {"--lang=pt_BR", with([](CommandLine& c) { c.langCode = "pt_BR"; })},
      {"--size 0", with([](CommandLine& c) { c.resolution = 0; })},
      {"--size=5", with([](CommandLine& c) { c.resolution = 5; })},
      {"--size 1460x1080", with([](CommandLine& c) { c.resolution = 5; })},
      {"--size 800x600", with([](CommandLine& c) { c.resolution = 1; })},
      {"--new", with([](CommandLine& c) { c.newGame = true; })},
      {"--load quick", with([](CommandLine& c) { c.loadSlot = 0; })},
      {"--load=12", with([](CommandLine& c) { c.loadSlot = 12; })},
      {"--lang zh --lang en --size 2 --size 3", with([](CommandLine& c) {
         c.language = 0;
         c.resolution = 3;
       })},
  };
  for (const Accepted& t : cases) {
    SCOPED_TRACE(t.args);
    ParsedCommandLine p = parseCommandLine(words(t.args));
    ASSERT_EQ(p.error, "");
    EXPECT_EQ(p.options.help, t.want.help);
    EXPECT_EQ(p.options.version, t.want.version);
    EXPECT_EQ(p.options.dataDir, t.want.dataDir);
    EXPECT_EQ(p.options.language, t.want.language);
    EXPECT_EQ(p.options.speak, t.want.speak);
    EXPECT_EQ(p.options.langCode, t.want.langCode);
    EXPECT_EQ(p.options.resolution, t.want.resolution);
    EXPECT_EQ(p.options.newGame, t.want.newGame);
    EXPECT_EQ(p.options.loadSlot, t.want.loadSlot);
  }
}

TEST(CommandLine, RefusesBadValuesNamingTheOption) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--lang", "../fr"}, "--lang"},
      {{"--lang", "fr;ls"}, "--lang"},
      {{"--lang", ""}, "--lang"},
      {{"--lang"}, "--lang"},
      {{"--size", "6"}, "--size"},
      {{"--size", "-1"}, "--size"},
      {{"--size", "640x481"}, "--size"},
      {{"--size", "2x"}, "--size"},
      {{"--size"}, "--size"},
      {{"--load", "-1"}, "--load"},
      {{"--load", "two"}, "--load"},
      {{"--load", "1.5"}, "--load"},
      {{"--load"}, "--load"},
      {{"--data"}, "--data"},
      {{"--data="}, "--data"},
      {{"--data", ""}, "--data"},
      {{"--replay="}, "--replay"},
      {{"--verify", ""}, "--verify"},
      {{"--new=yes"}, "--new"},
      {{"--fullscreen"}, "--fullscreen"},
      {{"-x"}, "-x"},
      {{"save3"}, "save3"},
      {{"--new", "--load", "1"}, "--new and --load"},
  };
  for (const auto& [args, named] : cases) {
    SCOPED_TRACE(args.empty() ? "" : args[0] + (args.size() > 1 ? " " + args[1] : ""));
    ParsedCommandLine p = parseCommandLine(args);
    EXPECT_NE(p.error.find(named), std::string::npos) << p.error;
  }
}

TEST(CommandLine, RefusalsSpeakTheLocalesLanguage) {
  EXPECT_NE(parseCommandLine({"--lang", "f r"}, 1).error.find(u8s(u8"未知语言")), std::string::npos);
  EXPECT_NE(parseCommandLine({"--size"}, 1).error.find("--size"), std::string::npos);
  EXPECT_NE(parseCommandLine({"--lang", "f r"}, 0).error.find("unknown language"), std::string::npos);
}

TEST(CommandLine, OnlyPlayOptionsSkipTheLauncher) {
  EXPECT_FALSE(parseCommandLine({}).options.skipsLauncher());
  EXPECT_FALSE(parseCommandLine({"--data", "d"}).options.skipsLauncher());
  for (auto args :
       {std::vector<std::string>{"--new"}, {"--load", "quick"}, {"--lang", "en"}, {"--lang", "eo"}, {"--size", "1"}})
    EXPECT_TRUE(parseCommandLine(args).options.skipsLauncher()) << args[0];
}

TEST(CommandLine, HelpLanguageFollowsTheLocaleForMessages) {
  struct Case {
    const char *all, *messages, *lang;
    int want;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 0},
      {nullptr, nullptr, "zh_CN.UTF-8", 1},
      {nullptr, "zh_TW.UTF-8", "en_US.UTF-8", 1},
      {nullptr, "en_GB.UTF-8", "zh_CN.UTF-8", 0},
      {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", 0},
      {"zh_CN.UTF-8", nullptr, "en_US.UTF-8", 1},
      {"", "", "zh_SG", 1},  // empty counts as unset
  };
  for (const Case& c : cases)
    EXPECT_EQ(helpLanguage(c.all, c.messages, c.lang), c.want)
        << (c.all ? c.all : "-") << " " << (c.messages ? c.messages : "-") << " " << (c.lang ? c.lang : "-");
}

TEST(CommandLine, HelpInBothLanguagesListsEveryOptionAndSize) {
  for (int language : {0, 1}) {
    const std::string help = helpText(language);
    for (const char* option : {"--help", "--version", "--data", "--lang", "--size", "--new", "--load"})
      EXPECT_NE(help.find(option), std::string::npos) << option << " in language " << language;
    for (int r = 0; r < RESOLUTION_MAX; ++r)
      EXPECT_NE(help.find(std::to_string(RESOLUTIONS[r][1]) + "x" + std::to_string(RESOLUTIONS[r][0])), std::string::npos);
  }
  // The Chinese help is UTF-8 for the terminal, not the game's GBK: "用法" is E7 94 A8 E6 B3 95.
  EXPECT_EQ(helpText(1).rfind("\xE7\x94\xA8\xE6\xB3\x95", 0), 0u);
}

// Terminal columns of a UTF-8 line: Chinese characters and full-width punctuation take two.
int columns(const std::string& line) { return platform::textColumns(line); }

TEST(CommandLine, HelpFitsEightyColumnsAndNamesEveryOption) {
  for (int language : {0, 1}) {
    const std::string help = helpText(language);
    size_t start = 0;
    for (size_t end; (end = help.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(columns(help.substr(start, end - start)), 80) << help.substr(start, end - start);
    for (const char* option : {"--replay", "--verify"}) EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

TEST(CommandLine, OptionsOverrideTheLaunchersHandOver) {
  const LaunchChoice launcher{"font", 0, true, true, "", "", 300, false};
  struct Case {
    std::vector<std::string> args;
    int language, width, height;
    bool loadGame;
    std::string savePath;
  };
  const Case cases[] = {
      {{}, 0, 640, 480, true, ""},
      {{"--lang", "zh", "--size", "960x720"}, 1, 960, 720, true, ""},
      {{"--new"}, 0, 640, 480, false, ""},
      {{"--load", "quick"}, 0, 640, 480, false, "./save/quicksave.sav"},
      {{"--load", "3", "--size", "5"}, 0, 1460, 1080, false, "./save/save3.sav"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? "none" : c.args[0]);
    LaunchChoice choice = launcher;
    int width = 640, height = 480;
    std::string savePath = "stale";
    applyCommandLine(parseCommandLine(c.args).options, choice, width, height, savePath);
    EXPECT_EQ(choice.language, c.language);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(choice.loadGame, c.loadGame);
    EXPECT_EQ(savePath, c.savePath);
    EXPECT_EQ(choice.font, "font");
    EXPECT_TRUE(choice.debug);
  }
}

// The settings screen's changes reach setting.ini; --lang and --size, said to hold for one run,
// reach it only once the player changes that value on the screen.
TEST(CommandLine, LangAndSizeReachTheSettingsFileOnlyWhenThePlayerChangesThem) {
  struct Change {
    int language, size;
    bool debug;
    int savedLanguage, savedSize;  // in setting.ini after the change
    bool savedDebug;
  };
  struct Case {
    const char* args;
    int language, size;  // in force at start
    std::vector<Change> changes;
  };
  // setting.ini holds English, size 2, Debug Mode off before each case.
  const Case cases[] = {
      {"--lang zh --size 4", 1, 4, {{1, 4, true, 0, 2, true}}},        // only Debug Mode was changed
      {"--lang zh", 1, 2, {{0, 2, false, 0, 2, false}, {1, 2, false, 1, 2, false}}},  // changed, then back
      {"--size 5", 0, 5, {{0, 3, false, 0, 3, false}, {0, 5, false, 0, 5, false}}},
      {"", 0, 2, {{1, 2, false, 1, 2, false}, {1, 0, false, 1, 0, false}}},       // no options: as shown
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    RememberedSettings remembered(parseCommandLine(words(c.args)).options, c.language, c.size);
    LaunchSettings saved;
    saved.language = 0;
    saved.resolution = 2;
    saved.debug = false;
    for (const Change& ch : c.changes) {
      remembered.apply(saved, ch.language, ch.size, ch.debug);
      EXPECT_EQ(saved.language, ch.savedLanguage);
      EXPECT_EQ(saved.resolution, ch.savedSize);
      EXPECT_EQ(saved.debug, ch.savedDebug);
    }
  }
}

TEST(CommandLine, MessagesEscapeWhatTheTerminalWouldObey) {
  const std::pair<std::string, std::string> cases[] = {
      {"save3.sav", "save3.sav"},
      {"塔/第一层.map", "塔/第一层.map"},           // whole UTF-8 characters stay
      {"red\x1b[31m.rec", "red\\x1b[31m.rec"},  // an escape sequence is shown, not obeyed
      {"two\nlines", "two\\x0alines"},
      {"del\x7f", "del\\x7f"},
      {"gbk \xb5\xda", "gbk \\xb5\\xda"},  // GBK bytes are not UTF-8
      {"cut \xe5\xa1", "cut \\xe5\\xa1"},  // a character cut short
      {"over \xed\xa0\x80", "over \\xed\\xa0\\x80"},  // a UTF-16 surrogate
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(printable(in), want);
}

TEST(PlayerFolder, FollowsXdgDataHomeThenHome) {
  EXPECT_EQ(playerFolder("/x/data", "/home/p"), "/x/data/gloamreach");
  EXPECT_EQ(playerFolder(nullptr, "/home/p"), "/home/p/.local/share/gloamreach");
  EXPECT_EQ(playerFolder("", "/home/p"), "/home/p/.local/share/gloamreach");
  EXPECT_EQ(playerFolder("relative", "/home/p"), "/home/p/.local/share/gloamreach");  // not absolute: ignored
  EXPECT_EQ(playerFolder(nullptr, nullptr), "");
}

TEST(PlayerFolder, SettingsFollowXdgConfigHomeThenHome) {
  EXPECT_EQ(settingsFolder("/x/config", "/home/p"), "/x/config/gloamreach");
  EXPECT_EQ(settingsFolder("", "/home/p"), "/home/p/.config/gloamreach");
  EXPECT_EQ(settingsFolder("relative", "/home/p"), "/home/p/.config/gloamreach");
  EXPECT_EQ(settingsFolder(nullptr, nullptr), "");
}

namespace fs = std::filesystem;

// The player's folders in a scratch folder of each test's own, made empty for it and removed after
// it, with the working folder put back however the test ends.
class PlayerFolderOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::temp_directory_path() / ("gloamreach-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override {
    fs::current_path(before);
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  // The data's folders (map, text, the pictures...) in each of the folders given.
  static void makeDataFolders(std::initializer_list<fs::path> dataDirs) {
    for (const fs::path& dir : dataDirs)
      for (const std::string& d : dataFolders()) fs::create_directories(dir / d);
  }
  static void spit(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
  static std::string slurp(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }

  fs::path root;
  const fs::path before = fs::current_path();
};

// An older game kept its settings in the player's folder: they move to the settings folder once,
// and a file already there is never overwritten.
TEST_F(PlayerFolderOnDisk, OldSettingsMoveOnceToTheSettingsFolder) {
  const fs::path player = root / "data/gloamreach", config = root / "config/gloamreach";
  fs::create_directories(player);
  spit(player / "setting.ini", "old settings");
  spit(player / "controls.ini", "old keys");
  std::string error;
  ASSERT_TRUE(prepareSettingsFolder(config.string(), player.string(), error)) << error;
  EXPECT_EQ(slurp(config / "setting.ini"), "old settings");
  EXPECT_EQ(slurp(config / "controls.ini"), "old keys");
  EXPECT_FALSE(fs::exists(player / "setting.ini"));
  EXPECT_FALSE(fs::exists(config / "sound.ini"));  // none to move, none made
  // A stray older file after the move does not replace the player's current one.
  spit(config / "sound.ini", "current volumes");
  spit(player / "sound.ini", "stray volumes");
  ASSERT_TRUE(prepareSettingsFolder(config.string(), player.string(), error)) << error;
  EXPECT_EQ(slurp(config / "sound.ini"), "current volumes");
  EXPECT_EQ(slurp(player / "sound.ini"), "stray volumes");
}

TEST_F(PlayerFolderOnDisk, LinksTheDataAndKeepsThePlayersOwnCopies) {
  const fs::path oldData = root / "old", data = root / "data", folder = root / "home/gloamreach";
  makeDataFolders({data, oldData});
  std::string error;
  ASSERT_TRUE(preparePlayerFolder(folder.string(), oldData.string(), error)) << error;
  EXPECT_TRUE(fs::is_directory(folder / "save"));
  EXPECT_TRUE(fs::is_directory(folder / "screenshot"));
  EXPECT_EQ(fs::read_symlink(folder / "map"), oldData / "map");
  // A new installation: the links follow it; the player's own map folder and saves stay.
  fs::remove(folder / "text");
  fs::create_directory(folder / "text");
  spit(folder / "save/save1.sav", "mine");
  ASSERT_TRUE(preparePlayerFolder(folder.string(), data.string(), error)) << error;
  EXPECT_EQ(fs::read_symlink(folder / "map"), data / "map");
  EXPECT_FALSE(fs::is_symlink(folder / "text"));
  EXPECT_TRUE(fs::exists(folder / "save/save1.sav"));
  // A home that cannot be written: one line naming the folder.
  if (geteuid() != 0) {
    fs::create_directories(root / "locked");
    chmod((root / "locked").c_str(), 0555);
    EXPECT_FALSE(preparePlayerFolder((root / "locked/gloamreach").string(), data.string(), error));
    EXPECT_NE(error.find((root / "locked/gloamreach/save").string()), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
    chmod((root / "locked").c_str(), 0755);
  }
}

// Another tower's player files live in a folder of their own inside the play folder, which links
// the same data; the game's own tower stays where it always was.
TEST_F(PlayerFolderOnDisk, AnotherTowerKeepsItsFilesApart) {
  const fs::path play = root / "play", mine = root / "mine/hollow", theirs = root / "theirs/hollow";
  makeDataFolders({play});
  fs::create_directories(play / "save");
  fs::create_directories(mine);
  fs::create_directories(theirs);
  // Two towers of one folder name never share a folder; one tower always gets the same one.
  const std::string a = towerGamesFolder(mine.string()), b = towerGamesFolder(theirs.string());
  EXPECT_NE(a, b);
  EXPECT_EQ(a, towerGamesFolder((root / "mine/../mine/hollow/").string()));
  EXPECT_EQ(a.rfind("towers-played/hollow-", 0), 0u) << a;
  EXPECT_EQ(towerGamesFolder((root / "a b;$(x)").string()).find_first_of(" ;$()"), std::string::npos);

  fs::current_path(play);
  std::string settings;
  // The tower of the play folder itself is the game's own: nothing moves.
  EXPECT_EQ(enterTowerFolder(".", settings), -1);
  EXPECT_TRUE(fs::equivalent(fs::current_path(), play));
  EXPECT_EQ(enterTowerFolder(mine.string(), settings), -1);
  EXPECT_TRUE(fs::equivalent(fs::current_path(), play / a));
  EXPECT_TRUE(fs::is_directory("save"));
  EXPECT_TRUE(fs::is_directory("screenshot"));
  EXPECT_TRUE(fs::equivalent("map", play / "map")) << "the data is the play folder's";
  EXPECT_TRUE(fs::equivalent(settings, play)) << "the settings stay shared";
}

}  // namespace
