// The command line. Messages are for the terminal, in UTF-8, in the language of the locale; they
// come from the catalogues compiled with the game, since the game's own folder is not known yet.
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
#include "text/message.h"

#ifndef GLOAMREACH_VERSION
#define GLOAMREACH_VERSION "0.0.0"
#endif
#ifndef GLOAMREACH_DATA_FOLDERS
#define GLOAMREACH_DATA_FOLDERS "map,text"
#endif

namespace {

using text::msg;

// A message of the command line in words, in a language (0 English, 1 Chinese).
std::string words(int language, const text::Message& m) {
  return text::Voice(language == 1 ? "zh_CN" : "en", language, nullptr, false, &text::builtinLibrary())(m);
}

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
// A message of the command line in the locale's language.
std::string said(const text::Message& m) { return words(messageLanguage(), m); }

// A catalogue's code as lang/ names its files: "eo", "pt_BR", "sr@latin".
bool isLanguageCode(const std::string& s) {
  return !s.empty() && s.size() <= 32 && std::isalpha((unsigned char)s[0]) &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '@'; });
}

// A folder the game can play in: it holds the tower's maps and story.
bool isDataFolder(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "map", ec) && fs::is_directory(dir / "text", ec);
}

// Moves into dir, saying why not.
bool enter(const fs::path& dir) {
  if (chdir(dir.c_str()) == 0) return true;
  say(said(msg("cmdline.cannot_enter", printable(dir.string()), std::strerror(errno))));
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
    error = said(msg("cmdline.cannot_make_settings", printable(folder), ec.message()));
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
      error = said(msg("cmdline.cannot_move", printable(from.string()), printable(to.string()), ec.message()));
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
      error = said(msg("cmdline.cannot_make_player", printable((dir / sub).string()), ec.message()));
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
      error = said(msg("cmdline.cannot_link", printable(link.string()), ec.message()));
      return false;
    }
  }
  return true;
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args, int language) {
  ParsedCommandLine r;
  CommandLine& o = r.options;
  auto in = [language](const text::Message& m) { return words(language, m); };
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
      if (!takeValue() || value.empty()) return fail(in(msg("cmdline.data_needs")));
      o.dataDir = value;
    } else if (name == "--tower") {
      if (!takeValue() || value.empty()) return fail(in(msg("cmdline.tower_needs")));
      o.towerDir = value;
    } else if (name == "--from-new-game") {
      o.fromNewGame = true;
    } else if (name == "--edit") {
      // The folder is optional: the next argument is it unless it is another option.
      o.edit = true;
      if (inlineValue && value.empty()) return fail(in(msg("cmdline.edit_needs")));
      if (inlineValue) {
        o.editDir = value;
      } else if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) {
        o.editDir = args[++i];
      }
    } else if (name == "--lang") {
      if (!takeValue()) return fail(in(msg("cmdline.lang_needs")));
      if (value == "en") o.language = 0;
      else if (value == "zh") o.language = 1;
      // The pseudo-language, for checking layouts: English accented and longer.
      else if (value == "pseudo")
        o.language = 0, o.speak = value;
      // Another catalogue's code, as its file in lang/ is named: looked up once the data is found.
      else if (isLanguageCode(value))
        o.langCode = value;
      else
        return fail(in(msg("cmdline.lang_unknown", value, "en, zh")));
    } else if (name == "--size") {
      if (!takeValue()) return fail(in(msg("cmdline.size_needs", sizes)));
      if (!parseSize(value, o.resolution)) return fail(in(msg("cmdline.size_unknown", value, sizes)));
    } else if (name == "--load") {
      if (!takeValue()) return fail(in(msg("cmdline.load_needs")));
      if (!parseSlot(value, o.loadSlot)) return fail(in(msg("cmdline.load_unknown", value)));
    } else if (name == "--replay" || name == "--verify") {
      if (!takeValue() || value.empty()) return fail(in(msg("cmdline.needs_recording", name)));
      (name == "--replay" ? o.replayPath : o.verifyPath) = value;
    } else if (inlineValue || name.rfind("-", 0) == 0) {
      return fail(in(msg("cmdline.unknown_option", name)));
    } else {
      return fail(in(msg("cmdline.unexpected", name)));
    }
    if (inlineValue && (name == "--help" || name == "-h" || name == "--version" || name == "--new" ||
                        name == "--from-new-game"))
      return fail(in(msg("cmdline.takes_no_value", name)));
  }
  if (o.newGame && o.loadSlot >= 0) return fail(in(msg("cmdline.new_and_load")));
  if (!o.replayPath.empty() && (o.newGame || o.loadSlot >= 0)) return fail(in(msg("cmdline.replay_alone")));
  if (!o.replayPath.empty() && !o.verifyPath.empty()) return fail(in(msg("cmdline.replay_and_verify")));
  if (o.fromNewGame && o.verifyPath.empty()) return fail(in(msg("cmdline.from_new_game_alone")));
  return r;
}

void tell(const text::Message& m) { say(said(m)); }

int resolveLanguage(CommandLine& options) {
  if (options.langCode.empty()) return -1;
  // "zh_CN" is the Chinese catalogue's own code; "zh" is the short one --lang also takes.
  const int n = text::languageNumber(options.langCode);
  if (n >= 0) {
    options.language = n;
    return -1;
  }
  std::string codes = "en, zh";
  for (const std::string& code : text::library().codes())
    if (code != "en" && code != "zh_CN") codes += ", " + code;
  say(said(msg("cmdline.refused", msg("cmdline.lang_unknown", printable(options.langCode), codes))));
  return 2;
}

int helpLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* in = set(lcAll) ? lcAll : set(lcMessages) ? lcMessages : set(lang) ? lang : "";
  return std::string_view(in).substr(0, 2) == "zh" ? 1 : 0;
}

std::string helpText(int language) {
  std::string sizes;
  for (int r = 0; r < RESOLUTION_MAX; ++r) sizes += "  " + std::to_string(r) + "  " + sizeName(r) + "\n";
  return words(language, msg("cmdline.help", sizes));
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
    say(said(msg("cmdline.refused", printable(parsed.error))));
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
    say(said(msg("cmdline.data_not_data", printable(fs::absolute(options.dataDir, ec).lexically_normal().string()))));
    return 2;
  }
  // A recording to verify is replayed on the data alone, without a window or the player's files.
  if (!options.verifyPath.empty()) {
    const std::string data = !options.dataDir.empty() ? options.dataDir : installedData();
    if (!data.empty()) return enter(data) ? -1 : 2;
    if (!isDataFolder(".")) {
      say(said(msg("cmdline.verify_not_data", printable(fs::current_path(ec).string()))));
      return 2;
    }
    return -1;
  }
  if (!set(std::getenv("DISPLAY")) && !set(std::getenv("WAYLAND_DISPLAY"))) {
    say(said(msg("cmdline.no_display")));
    return 1;
  }
  return -1;
}

int enterPlayFolder(const CommandLine& options, std::string& settingsDir, std::string* playFolder) {
  std::error_code ec;
  settingsDir.clear();
  if (!options.dataDir.empty()) {
    if (!enter(options.dataDir)) return 2;
  } else if (const std::string data = installedData(); !data.empty()) {
    const std::string folder = playerFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (folder.empty()) {
      say(said(msg("cmdline.no_home")));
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
    say(said(msg("cmdline.here_not_data", printable(fs::current_path(ec).string()))));
    return 2;
  }
  if (playFolder) *playFolder = fs::current_path(ec).string();
  if (int status = enterTowerFolder(options.towerDir, settingsDir); status >= 0) return status;
  if (options.loadSlot >= 0) {
    const std::string path = savePathOfSlot(options.loadSlot);
    if (!fs::is_regular_file(path, ec)) {
      const std::string slot = options.loadSlot == 0 ? std::string("quick") : std::to_string(options.loadSlot);
      const std::string file = printable((fs::current_path(ec) / path.substr(2)).string());
      say(said(msg("cmdline.no_save", slot, file)));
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
