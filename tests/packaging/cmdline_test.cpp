// The command line: every option's accepted and refused values, the help's language, and how the
// options override the launcher's hand-over.
#include "launcher/cmdline.h"

#include <gtest/gtest.h>

#include "launcher/launcher.h"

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
    EXPECT_EQ(p.options.resolution, t.want.resolution);
    EXPECT_EQ(p.options.newGame, t.want.newGame);
    EXPECT_EQ(p.options.loadSlot, t.want.loadSlot);
  }
}

TEST(CommandLine, RefusesBadValuesNamingTheOption) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{"--lang", "fr"}, "--lang"},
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

TEST(CommandLine, OnlyPlayOptionsSkipTheLauncher) {
  EXPECT_FALSE(parseCommandLine({}).options.skipsLauncher());
  EXPECT_FALSE(parseCommandLine({"--data", "d"}).options.skipsLauncher());
  for (auto args : {std::vector<std::string>{"--new"}, {"--load", "quick"}, {"--lang", "en"}, {"--size", "1"}})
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

TEST(CommandLine, OptionsOverrideTheLaunchersHandOver) {
  const LaunchChoice launcher{"font", 0, true, true, ""};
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

}  // namespace
