// The command line. Messages are for the terminal, in UTF-8 (u8 literals).
#include "launcher/cmdline.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "launcher/launcher.h"
#include "rules/printable.h"

#ifndef GLOAMREACH_VERSION
#define GLOAMREACH_VERSION "0.0.0"
#endif
#ifndef GLOAMREACH_DATA_FOLDERS
#define GLOAMREACH_DATA_FOLDERS "map,text"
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

namespace fs = std::filesystem;

// Prints one message line, "gloamreach: " first.
void say(const std::string& line) { std::fprintf(stderr, "gloamreach: %s\n", line.c_str()); }

// The language of the command line's messages: the locale's, as for --help.
int messageLanguage() { return helpLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")); }
std::string in(std::string english, std::string chinese) { return messageLanguage() == 1 ? chinese : english; }
std::string notData() {
  return in(": not a game data folder (it needs map/ and text/)", utf8(u8"：不是游戏数据目录（需要 map/ 和 text/）"));
}

// A folder the game can play in: it holds the tower's maps and story.
bool isDataFolder(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "map", ec) && fs::is_directory(dir / "text", ec);
}

// Moves into dir, saying why not.
bool enter(const fs::path& dir) {
  if (chdir(dir.c_str()) == 0) return true;
  say(printable(dir.string()) + in(": cannot be entered: ", utf8(u8"：无法进入：")) + std::strerror(errno));
  return false;
}

// The folder the start command named, or empty.
std::string installedData() {
  const char* d = std::getenv(DATA_DIR_VARIABLE);
  return set(d) ? d : "";
}

}  // namespace

std::vector<std::string> dataFolders() {
  std::vector<std::string> out;
  std::string_view all = GLOAMREACH_DATA_FOLDERS;
  while (!all.empty()) {
    const size_t semi = std::min(all.find(','), all.size());
    if (semi) out.emplace_back(all.substr(0, semi));
    all.remove_prefix(std::min(semi + 1, all.size()));
  }
  return out;
}

std::string playerFolder(const char* xdgDataHome, const char* home) {
  if (set(xdgDataHome) && xdgDataHome[0] == '/') return std::string(xdgDataHome) + "/gloamreach";
  if (set(home)) return std::string(home) + "/.local/share/gloamreach";
  return "";
}

std::string settingsFolder(const char* xdgConfigHome, const char* home) {
  if (set(xdgConfigHome) && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/gloamreach";
  if (set(home)) return std::string(home) + "/.config/gloamreach";
  return "";
}

bool prepareSettingsFolder(const std::string& folder, const std::string& playerFolder, std::string& error) {
  std::error_code ec;
  if (fs::create_directories(folder, ec); ec) {
    error = "cannot make the settings folder " + printable(folder) + ": " + ec.message();
    return false;
  }
  for (const char* name : SETTINGS_FILES) {
    const fs::path from = fs::path(playerFolder) / name, to = fs::path(folder) / name;
    if (!fs::is_regular_file(from, ec) || fs::exists(fs::symlink_status(to, ec))) continue;
    // A rename within one file system; across two, a copy that replaces nothing, then the removal.
    fs::rename(from, to, ec);
    if (ec) {
      fs::copy_file(from, to, fs::copy_options::none, ec);
      if (!ec) fs::remove(from, ec);
    }
    if (ec) {
      error = "cannot move " + printable(from.string()) + " to " + printable(to.string()) + ": " + ec.message();
      return false;
    }
  }
  return true;
}

bool sameFolder(const std::string& a, const std::string& b) {
  std::error_code ec;
  return fs::equivalent(a, b, ec);
}

std::string towerGamesFolder(const std::string& towerDir) {
  // The folder's own name, kept to letters, digits, '-' and '_', and a short check of its full
  // path, so that two towers of the same name never share their saves.
  std::error_code ec;
  fs::path dir = fs::weakly_canonical(fs::absolute(towerDir, ec), ec);
  if (dir.filename().empty()) dir = dir.parent_path();
  std::string name;
  for (unsigned char c : dir.filename().string())
    if (std::isalnum(c) || c == '-' || c == '_') name += char(c);
  if (name.size() > 40) name.resize(40);
  uint32_t h = 2166136261u;
  for (unsigned char c : dir.string()) h = (h ^ c) * 16777619u;
  char check[9];
  std::snprintf(check, sizeof check, "%08x", h);
  return "towers-played/" + (name.empty() ? std::string("tower") : name) + "-" + check;
}

bool preparePlayerFolder(const std::string& folder, const std::string& dataDir, std::string& error) {
  std::error_code ec;
  const fs::path dir = folder;
  for (const char* sub : {"save", "screenshot"}) {
    if (fs::create_directories(dir / sub, ec); ec) {
      error = "cannot make the player's folder " + printable((dir / sub).string()) + ": " + ec.message();
      return false;
    }
  }
  std::vector<std::string> links = dataFolders();
  links.push_back("manifest.sha256");
  links.push_back("demo");  // the shipped climbs: --replay shows them, the hint follows them
  for (const std::string& name : links) {
    const fs::path link = dir / name, target = fs::path(dataDir) / name;
    const fs::file_status st = fs::symlink_status(link, ec);
    // A real file or folder of that name is the player's own copy: it is left as it is.
    if (fs::exists(st) && !fs::is_symlink(st)) continue;
    if (fs::is_symlink(st) && fs::read_symlink(link, ec) == target) continue;
    fs::remove(link, ec);
    if (fs::create_symlink(target, link, ec); ec) {
      error = "cannot link " + printable(link.string()) + " to the game's data: " + ec.message();
      return false;
    }
  }
  return true;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, int language) {
  ParsedCommandLine r;
  CommandLine& o = r.options;
  auto in = [language](std::string english, std::string chinese) { return language == 1 ? chinese : english; };
  const std::string sizes = "0 - " + std::to_string(RESOLUTION_MAX - 1) + ", " + sizeList();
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
      if (!takeValue() || value.empty()) return fail(in("--data needs a folder", utf8(u8"--data 需要一个目录")));
      o.dataDir = value;
    } else if (name == "--tower") {
      if (!takeValue() || value.empty()) return fail(in("--tower needs a tower folder", utf8(u8"--tower 需要一个塔的目录")));
      o.towerDir = value;
    } else if (name == "--from-new-game") {
      o.fromNewGame = true;
    } else if (name == "--edit") {
      // The folder is optional: the next argument is it unless it is another option.
      o.edit = true;
      if (inlineValue && value.empty())
        return fail(in("--edit= needs a tower folder", utf8(u8"--edit= 需要一个塔的目录")));
      if (inlineValue) {
        o.editDir = value;
      } else if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) {
        o.editDir = args[++i];
      }
    } else if (name == "--lang") {
      if (!takeValue()) return fail(in("--lang needs a language: en or zh", utf8(u8"--lang 需要语言：en 或 zh")));
      if (value == "en") o.language = 0;
      else if (value == "zh") o.language = 1;
      // The pseudo-language, for checking layouts: English accented and longer.
      else if (value == "pseudo")
        o.language = 0, o.speak = value;
      else return fail(in("--lang: unknown language '" + value + "' (use en or zh)",
                             utf8(u8"--lang：未知语言“") + value + utf8(u8"”（请用 en 或 zh）")));
    } else if (name == "--size") {
      if (!takeValue())
        return fail(in("--size needs a window size: one of " + sizes, utf8(u8"--size 需要窗口大小：") + sizes));
      if (!parseSize(value, o.resolution))
        return fail(in("--size: unknown window size '" + value + "' (use one of " + sizes + ")",
                       utf8(u8"--size：未知窗口大小“") + value + utf8(u8"”（可用 ") + sizes + utf8(u8"）")));
    } else if (name == "--load") {
      if (!takeValue()) return fail(in("--load needs a save slot: quick or a number", utf8(u8"--load 需要存档位：quick 或数字")));
      if (!parseSlot(value, o.loadSlot))
        return fail(in("--load: unknown save slot '" + value + "' (use quick or a number)",
                       utf8(u8"--load：未知存档位“") + value + utf8(u8"”（请用 quick 或数字）")));
    } else if (name == "--replay" || name == "--verify") {
      if (!takeValue() || value.empty()) return fail(in(name + " needs a recording file", name + utf8(u8" 需要一个录像文件")));
      (name == "--replay" ? o.replayPath : o.verifyPath) = value;
    } else if (inlineValue || name.rfind("-", 0) == 0) {
      return fail(in("unknown option '" + name + "'", utf8(u8"未知选项“") + name + utf8(u8"”")));
    } else {
      return fail(in("unexpected argument '" + name + "'", utf8(u8"多余的参数“") + name + utf8(u8"”")));
    }
    if (inlineValue && (name == "--help" || name == "-h" || name == "--version" || name == "--new" ||
                        name == "--from-new-game"))
      return fail(in(name + " takes no value", name + utf8(u8" 不带参数值")));
  }
  if (o.newGame && o.loadSlot >= 0) return fail(in("--new and --load cannot be used together", utf8(u8"--new 和 --load 不能同时使用")));
  if (!o.replayPath.empty() && (o.newGame || o.loadSlot >= 0))
    return fail(in("--replay starts from its recording: it cannot be used with --new or --load",
                   utf8(u8"--replay 从录像开始，不能与 --new 或 --load 同时使用")));
  if (!o.replayPath.empty() && !o.verifyPath.empty()) return fail(in("--replay and --verify cannot be used together", utf8(u8"--replay 和 --verify 不能同时使用")));
  if (o.fromNewGame && o.verifyPath.empty())
    return fail(in("--from-new-game goes with --verify", utf8(u8"--from-new-game 须与 --verify 一起使用")));
  return r;
}

int helpLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* in = set(lcAll) ? lcAll : set(lcMessages) ? lcMessages : set(lang) ? lang : "";
  return std::string_view(in).substr(0, 2) == "zh" ? 1 : 0;
}

std::string helpText(int language) {
  std::string sizes;
  for (int r = 0; r < RESOLUTION_MAX; ++r) sizes += "  " + std::to_string(r) + "  " + sizeName(r) + "\n";
  // clang-format off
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
                u8"  --verify 文件    不开窗口回放录像并报告它证明了什么；退出码 0 有效，\n"
                u8"                   1 某步无法重现，2 不是录像，3 另一座塔的录像，\n"
                u8"                   4 配合 --from-new-game 时录像从存档开始\n"
                u8"  --from-new-game  配合 --verify：只接受从新游戏开始的录像（用于排名）\n"
                u8"  --tower 目录     玩另一座塔（其目录中的塔文件）；图片和声音仍用游戏的\n"
                u8"  --edit [目录]    打开塔编辑器，编辑目录中的塔（没有塔时从模板新建）\n\n"
                u8"--lang、--size、--new 和 --load 会跳过启动器，以保存的设置立即开始；\n"
                u8"这些选项不会写入设置文件。\n\n"
                u8"窗口大小：\n") +
           sizes;
  return "Usage: gloamreach [OPTION]...\n"
         "A tile-based role-playing game in a tower at dusk. Without options the launcher\n"
         "opens in the terminal first.\n\n"
         "  --help           show this help and exit\n"
         "  --version        show the version and exit\n"
         "  --data DIR       play from another data folder (for tower designers); saves\n"
         "                   and settings are kept there too\n"
         "  --lang en|zh     the game's language: English or Simplified Chinese\n"
         "  --size N         the window size: its number or WIDTHxHEIGHT (table below)\n"
         "  --new            start a new game\n"
         "  --load SLOT      load a save: quick for the quick save, or the save's number\n"
         "  --replay FILE    play a recording in the window (Space pauses, Right steps,\n"
         "                   + and - change the speed, Enter hands over to you)\n"
         "  --verify FILE    replay a recording without a window, say what it proves;\n"
         "                   exit status 0 valid, 1 a step fails, 2 not a recording,\n"
         "                   3 another tower's, 4 from a save with --from-new-game\n"
         "  --from-new-game  with --verify: take only recordings that start from New Game\n"
         "                   (for ranking games)\n"
         "  --tower DIR      play the tower in DIR (its tower files, maps and scenes); the\n"
         "                   game's own pictures and sounds stay\n"
         "  --edit [DIR]     open the tower editor on the tower in DIR (a new tower from\n"
         "                   the template where DIR holds none; the played tower without)\n\n"
         "--lang, --size, --new and --load skip the launcher and start at once with the\n"
         "saved settings; they are not written to the settings file.\n\n"
         "Window sizes:\n" +
         sizes;
  // clang-format on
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

RememberedSettings::RememberedSettings(const CommandLine& options, int language, int size)
    : languageKept_(options.language >= 0), sizeKept_(options.resolution >= 0), language_(language), size_(size) {}

void RememberedSettings::apply(LaunchSettings& saved, int language, int size, bool debug) {
  languageKept_ = languageKept_ && language == language_;
  sizeKept_ = sizeKept_ && size == size_;
  if (!languageKept_) saved.language = language;
  if (!sizeKept_) saved.resolution = size;
  saved.debug = debug;
}

int startFromCommandLine(int argc, char** argv, CommandLine& options) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ParsedCommandLine parsed = parseCommandLine(args, messageLanguage());
  if (!parsed.error.empty()) {
    say(printable(parsed.error) + in("; try 'gloamreach --help' for the options", utf8(u8"；选项见 gloamreach --help")));
    return 2;
  }
  options = parsed.options;
  if (options.help) {
    std::fputs(helpText(messageLanguage()).c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::fputs(versionText().c_str(), stdout);
    return 0;
  }
  // A recording is named from where the player is; play may happen in another folder.
  std::error_code ec;
  for (std::string* path : {&options.replayPath, &options.verifyPath, &options.towerDir, &options.editDir})
    if (!path->empty()) *path = fs::absolute(*path, ec).lexically_normal().string();
  if (!options.dataDir.empty() && !isDataFolder(options.dataDir)) {
    say("--data " + printable(fs::absolute(options.dataDir, ec).lexically_normal().string()) + notData());
    return 2;
  }
  // A recording to verify is replayed on the data alone, without a window or the player's files.
  if (!options.verifyPath.empty()) {
    const std::string data = !options.dataDir.empty() ? options.dataDir : installedData();
    if (!data.empty()) return enter(data) ? -1 : 2;
    if (!isDataFolder(".")) {
      say(printable(fs::current_path(ec).string()) + notData() + in("; give --data", utf8(u8"；请用 --data 指定")));
      return 2;
    }
    return -1;
  }
  if (!set(std::getenv("DISPLAY")) && !set(std::getenv("WAYLAND_DISPLAY"))) {
    say(in("no graphical display (neither DISPLAY nor WAYLAND_DISPLAY is set): start the game from a desktop session",
           utf8(u8"没有图形显示（DISPLAY 和 WAYLAND_DISPLAY 都未设置）：请在桌面会话中启动游戏")));
    return 1;
  }
  return -1;
}

int enterPlayFolder(const CommandLine& options, std::string& settingsDir) {
  std::error_code ec;
  settingsDir.clear();
  if (!options.dataDir.empty()) {
    if (!enter(options.dataDir)) return 2;
  } else if (const std::string data = installedData(); !data.empty()) {
    const std::string folder = playerFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (folder.empty()) {
      say(in("neither HOME nor XDG_DATA_HOME is set: no place for the player's files",
             utf8(u8"HOME 和 XDG_DATA_HOME 都未设置：没有存放玩家文件的地方")));
      return 1;
    }
    std::string error;
    if (!preparePlayerFolder(folder, data, error)) {
      say(error);
      return 1;
    }
    const std::string settings = settingsFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!settings.empty()) {
      if (!prepareSettingsFolder(settings, folder, error)) {
        say(error);
        return 1;
      }
      settingsDir = settings;
    }
    if (!enter(folder)) return 1;
  } else if (!isDataFolder(".")) {
    // Started by itself in a folder without the game's data: nothing is written here.
    say(printable(fs::current_path(ec).string()) + notData() +
        in("; start the game with the gloamreach command or give --data", utf8(u8"；请用 gloamreach 命令启动游戏，或用 --data 指定")));
    return 2;
  }
  if (int status = enterTowerFolder(options.towerDir, settingsDir); status >= 0) return status;
  if (options.loadSlot >= 0) {
    const std::string path = savePathOfSlot(options.loadSlot);
    if (!fs::is_regular_file(path, ec)) {
      const std::string slot = options.loadSlot == 0 ? std::string("quick") : std::to_string(options.loadSlot);
      const std::string file = printable((fs::current_path(ec) / path.substr(2)).string());
      say(in("--load: there is no save in slot " + slot + " (" + file + ")",
             utf8(u8"--load：存档位 ") + slot + utf8(u8" 没有存档（") + file + utf8(u8"）")));
      return 2;
    }
  }
  return -1;
}

int enterTowerFolder(const std::string& towerDir, std::string& settingsDir) {
  // Another tower's saves, slot list, recordings and screenshots are its own: play moves into its
  // folder among the player's files, which links the same data; the settings stay shared.
  if (towerDir.empty() || sameFolder(towerDir, ".")) return -1;
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  const std::string folder = (here / towerGamesFolder(towerDir)).string();
  std::string error;
  if (!preparePlayerFolder(folder, here.string(), error)) {
    say(error);
    return 1;
  }
  if (settingsDir.empty()) settingsDir = here.string();
  return enter(folder) ? -1 : 1;
}
