// The command line. Messages are for the terminal, in UTF-8 (u8 literals).
#include "launcher/cmdline.h"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "launcher/launcher.h"

#ifndef GLOAMREACH_VERSION
#define GLOAMREACH_VERSION "0.0.0"
#endif

namespace {

std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A whole string as a number within [lo, hi].
bool parseNumber(std::string_view s, int lo, int hi, int& out) {
  int v = 0;
  auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || err != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

std::string sizeName(int row) {
  return std::to_string(RESOLUTIONS[row][1]) + "x" + std::to_string(RESOLUTIONS[row][0]);
}

std::string sizeList() {
  std::string s;
  for (int r = 0; r < RESOLUTION_MAX; ++r) s += (r ? ", " : "") + sizeName(r);
  return s;
}

// --size: a row of RESOLUTIONS by its index or as WIDTHxHEIGHT.
bool parseSize(const std::string& v, int& row) {
  if (parseNumber(v, 0, RESOLUTION_MAX - 1, row)) return true;
  for (int r = 0; r < RESOLUTION_MAX; ++r)
    if (v == sizeName(r)) {
      row = r;
      return true;
    }
  return false;
}

// --load: "quick" or 0 for the quick save, 1 and up for the numbered saves.
bool parseSlot(const std::string& v, int& slot) {
  if (v == "quick") {
    slot = 0;
    return true;
  }
  return parseNumber(v, 0, 999999999, slot);
}

bool set(const char* s) { return s && *s; }

}  // namespace

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine r;
  CommandLine& o = r.options;
  auto fail = [&](std::string message) {
    r.error = std::move(message);
    return r;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i], value;
    bool inlineValue = false;
    if (name.rfind("--", 0) == 0) {
      if (size_t eq = name.find('='); eq != std::string::npos) {
        value = name.substr(eq + 1);
        name.resize(eq);
        inlineValue = true;
      }
    }
    // The option's value: after '=' or the next argument.
    auto takeValue = [&]() {
      if (inlineValue) return true;
      if (i + 1 >= args.size()) return false;
      value = args[++i];
      return true;
    };
    if (name == "--help" || name == "-h") {
      o.help = true;
    } else if (name == "--version") {
      o.version = true;
    } else if (name == "--new") {
      o.newGame = true;
    } else if (name == "--data") {
      if (!takeValue() || value.empty()) return fail("--data needs a folder");
      o.dataDir = value;
    } else if (name == "--tower") {
      if (!takeValue() || value.empty()) return fail("--tower needs a tower folder");
      o.towerDir = value;
    } else if (name == "--lang") {
      if (!takeValue()) return fail("--lang needs a language: en or zh");
      if (value == "en") o.language = 0;
      else if (value == "zh") o.language = 1;
      else return fail("--lang: unknown language '" + value + "' (use en or zh)");
    } else if (name == "--size") {
      if (!takeValue()) return fail("--size needs a window size: 0 to " + std::to_string(RESOLUTION_MAX - 1) + " or one of " + sizeList());
      if (!parseSize(value, o.resolution))
        return fail("--size: unknown window size '" + value + "' (use 0 to " + std::to_string(RESOLUTION_MAX - 1) +
                    " or one of " + sizeList() + ")");
    } else if (name == "--load") {
      if (!takeValue()) return fail("--load needs a save slot: quick or a number");
      if (!parseSlot(value, o.loadSlot)) return fail("--load: unknown save slot '" + value + "' (use quick or a number)");
    } else if (name == "--from-new-game") {
      o.fromNewGame = true;
    } else if (name == "--replay" || name == "--verify") {
      if (!takeValue() || value.empty()) return fail(name + " needs a recording file");
      (name == "--replay" ? o.replayPath : o.verifyPath) = value;
    } else if (inlineValue || name.rfind("-", 0) == 0) {
      return fail("unknown option '" + name + "'");
    } else {
      return fail("unexpected argument '" + name + "'");
    }
    if (inlineValue && (name == "--help" || name == "-h" || name == "--version" || name == "--new" || name == "--from-new-game"))
      return fail(name + " takes no value");
  }
  if (o.newGame && o.loadSlot >= 0) return fail("--new and --load cannot be used together");
  if (!o.replayPath.empty() && (o.newGame || o.loadSlot >= 0))
    return fail("--replay starts from its recording: it cannot be used with --new or --load");
  if (!o.replayPath.empty() && !o.verifyPath.empty()) return fail("--replay and --verify cannot be used together");
  if (o.fromNewGame && o.verifyPath.empty()) return fail("--from-new-game goes with --verify");
  return r;
}

int helpLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* in = set(lcAll) ? lcAll : set(lcMessages) ? lcMessages : set(lang) ? lang : "";
  return std::string_view(in).substr(0, 2) == "zh" ? 1 : 0;
}

std::string helpText(int language) {
  std::string sizes;
  for (int r = 0; r < RESOLUTION_MAX; ++r) sizes += "  " + std::to_string(r) + "  " + sizeName(r) + "\n";
  if (language == 1)
    return utf8(u8"用法：gloamreach [选项]\n"
                u8"暮色高塔中的地图格子角色扮演游戏。不带选项时先在终端显示启动器。\n\n"
                u8"  --help           显示本帮助并退出\n"
                u8"  --version        显示版本并退出\n"
                u8"  --data 目录      在另一个数据目录中游戏（供地图设计者使用）；存档也保存在那里\n"
                u8"  --lang en|zh     游戏语言：英文或简体中文\n"
                u8"  --size N         窗口大小：序号或 宽x高，见下表\n"
                u8"  --new            开始新游戏\n"
                u8"  --load 存档位    读取存档：quick 为快速存档，数字为编号存档\n"
                u8"  --replay 文件    在窗口中回放一局录像（空格暂停，→ 单步，+/- 调速，回车接手）\n"
                u8"  --verify 文件    不开窗口回放录像并报告结果与证明的内容；退出码：0 有效，1 某一步无法回放，\n"
                u8"                   2 不是录像，3 录制于另一座塔，4 使用 --from-new-game 而录像始于存档\n"
                u8"  --from-new-game  与 --verify 同用：只接受从新游戏开始的录像（用于排名）\n\n"
                u8"--lang、--size、--new 和 --load 会跳过启动器，以保存的设置立即开始；\n"
                u8"这些选项不会写入设置文件。\n\n"
                u8"窗口大小：\n") +
           sizes;
  return "Usage: gloamreach [OPTION]...\n"
         "A tile-based role-playing game in a tower at dusk. Without options the launcher\n"
         "opens in the terminal first.\n\n"
         "  --help           show this help and exit\n"
         "  --version        show the version and exit\n"
         "  --data DIR       play from another data folder (for tower designers); saves are kept there too\n"
         "  --lang en|zh     the game's language: English or Simplified Chinese\n"
         "  --size N         the window size: its number or WIDTHxHEIGHT, from the table below\n"
         "  --new            start a new game\n"
         "  --load SLOT      load a save: quick for the quick save, or the save's number\n"
         "  --replay FILE    play a recording in the window (Space pauses, Right steps,\n"
         "                   + and - change the speed, Enter hands over to you)\n"
         "  --verify FILE    replay a recording without a window and report what it proves;\n"
         "                   exit status 0 valid, 1 a step does not replay, 2 not a recording,\n"
         "                   3 made on another tower, 4 from a save with --from-new-game\n"
         "  --from-new-game  with --verify: take only recordings that start from New Game\n"
         "                   (for ranking games)\n\n"
         "--lang, --size, --new and --load skip the launcher and start at once with the saved\n"
         "settings; they are not written to the settings file.\n\n"
         "Window sizes:\n" +
         sizes;
}

std::string versionText() { return std::string("Gloamreach ") + GLOAMREACH_VERSION + "\n"; }

std::string savePathOfSlot(int slot) {
  return slot == 0 ? "./save/quicksave.sav" : "./save/save" + std::to_string(slot) + ".sav";
}

void applyCommandLine(const CommandLine& o, LaunchChoice& choice, int& width, int& height, std::string& savePath) {
  if (o.language >= 0) choice.language = o.language;
  if (o.resolution >= 0) {
    height = RESOLUTIONS[o.resolution][0];
    width = RESOLUTIONS[o.resolution][1];
  }
  if (o.newGame) choice.loadGame = false;
  savePath = o.loadSlot >= 0 ? savePathOfSlot(o.loadSlot) : "";
  if (o.loadSlot >= 0) choice.loadGame = false;
}

int startFromCommandLine(int argc, char** argv, CommandLine& options) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ParsedCommandLine parsed = parseCommandLine(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "gloamreach: %s\nTry 'gloamreach --help' for the options.\n", parsed.error.c_str());
    return 2;
  }
  options = parsed.options;
  if (options.help) {
    std::fputs(helpText(helpLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"))).c_str(),
               stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(versionText().c_str(), stdout);
    return 0;
  }
  if (!options.dataDir.empty()) {
    std::error_code ec;
    const std::filesystem::path dir = options.dataDir;
    if (!std::filesystem::is_directory(dir / "map", ec) || !std::filesystem::is_directory(dir / "text", ec)) {
      std::fprintf(stderr, "gloamreach: --data %s: not a game data folder (it needs map/ and text/)\n",
                   options.dataDir.c_str());
      return 2;
    }
    if (chdir(options.dataDir.c_str()) != 0) {
      std::perror(("gloamreach: --data " + options.dataDir).c_str());
      return 2;
    }
  }
  if (options.loadSlot >= 0) {
    std::error_code ec;
    const std::string path = savePathOfSlot(options.loadSlot);
    if (!std::filesystem::is_regular_file(path, ec)) {
      std::fprintf(stderr, "gloamreach: --load: there is no save in slot %s (%s)\n",
                   options.loadSlot == 0 ? "quick" : std::to_string(options.loadSlot).c_str(), path.c_str() + 2);
      return 2;
    }
  }
  // A recording to verify is replayed without a window.
  if (!options.verifyPath.empty()) return -1;
  if (!set(std::getenv("DISPLAY")) && !set(std::getenv("WAYLAND_DISPLAY"))) {
    std::fprintf(stderr,
                 "gloamreach: no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set).\n"
                 "Start the game from a desktop session.\n");
    return 1;
  }
  return -1;
}
