// The launcher screen and the settings file.
#include "launcher/launcher.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "console/console.h"
#include "launcher/cmdline.h"
#include "platform/console.h"
#include "platform/encoding.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "platform/settings_folder.h"
#include "rules/printable.h"
#include "text/message.h"

int HEIGHT = RESOLUTIONS[0][0];
int WIDTH = RESOLUTIONS[0][1];

namespace {

const char* const FONT_HEITI = "黑体";
const char* const FONT_SONGTI = "宋体";

// A whole token as an integer within [lo, hi].
bool parseIndex(const std::string& token, int lo, int hi, int& out) {
  int v = 0;
  auto [end, err] = std::from_chars(token.data(), token.data() + token.size(), v);
  if (err != std::errc() || end != token.data() + token.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// A catalogue's code as setting.ini may name a language: "de", "pt_BR", "sr@latin".
bool languageCodeWord(const std::string& w) {
  return !w.empty() && w.size() <= 32 && std::isalpha((unsigned char)w[0]) &&
         std::all_of(w.begin(), w.end(),
                     [](char c) { return std::isalnum((unsigned char)c) || c == '_' || c == '@' || c == '-'; });
}

// A font name as setting.ini stores it: one word of at most CUSTOM_FONT_MAX bytes of GBK, without
// control bytes.
bool validStoredFontName(const std::string& gbk) {
  if (gbk.empty() || gbk.size() > CUSTOM_FONT_MAX) return false;
  for (unsigned char c : gbk)
    if (c < 0x20 || c == 0x7F) return false;
  // Bytes that are no GBK text would not be written back as they were read.
  return platform::utf8ToGbk(platform::gbkToUtf8(gbk)) == gbk;
}

// A font name (UTF-8) that setting.ini can store as it is.
bool validFontName(const std::string& name) { return validStoredFontName(platform::utf8ToGbk(name)); }

int clampIndex(int v, int count) {
  if (v < 0) return 0;
  if (v >= count) return count - 1;
  return v;
}

// The font face for a font choice; a new custom font that was not typed falls back to the saved one.
std::string fontFor(const LaunchSettings& s) {
  switch (s.font) {
    case 1: return FONT_SONGTI;
    case 2:
    case 3: return s.customFont != noCustomFont() ? s.customFont : FONT_HEITI;
    default: return FONT_HEITI;
  }
}

// A catalogue text as console text: its code characters shown as themselves.
std::string plain(const std::string& words) {
  std::string out;
  for (char c : words) {
    if (c == '/' || c == '&' || c == '#' || c == '%') out += '/';
    out += c;
  }
  return out;
}

// The launcher's words in one language, with their colours; the language list switches between
// them at once.
struct Words {
  std::string windowTitle, heading, resolution, font, newCustom, myCustom, debug, language, newGame, loadGame,
      editTower, start, help, fontPrompt;
  // The two built-in faces, 12 columns each as the other font names, named in the language.
  std::string heiti, songti;
  std::string tower;  // the heading of the towers' list
};

Words wordsFor(int language) {
  const text::Voice say = text::Voice::of(language);
  auto w = [&](const char* id) { return plain(say(id)); };
  return {say("launcher.window_title"),
          "&e" + w("launcher.heading"),
          "&e" + w("launcher.resolution"),
          "&e" + w("launcher.font"),
          w("launcher.new_custom"),
          w("launcher.my_custom"),
          "&f" + w("launcher.debug"),
          "&e" + w("launcher.language"),
          w("launcher.new_game"),
          w("launcher.load_game"),
          w("launcher.edit_tower"),
          "&f" + w("launcher.start"),
          "&7" + w("launcher.help"),
          "&e" + w("launcher.font_prompt") + "/n",
          w("launcher.heiti"),
          w("launcher.songti"),
          "&e" + w("launcher.tower")};
}

// Whether fontconfig knows the face: it answers every name, and a name it does not know gets the
// same file as a name nobody has; the default face itself is known by its file's name.
bool fontInstalled(const std::string& face) {
  const std::string file = platform::resolvedFontFile(face, 400);
  if (file.empty()) return false;
  if (file != platform::resolvedFontFile("gloamreach-no-such-face", 400)) return true;
  auto squeeze = [](const std::string& s) {
    std::string out;
    for (unsigned char c : s)
      if (std::isalnum(c)) out += char(std::tolower(c));
    return out;
  };
  const std::string name = squeeze(face);
  const std::string base = squeeze(file.substr(file.find_last_of('/') + 1));
  return !name.empty() && base.compare(0, name.size(), name) == 0;
}

void setWindowFrom(int resolution) {
  int r = clampIndex(resolution, RESOLUTION_MAX);
  HEIGHT = RESOLUTIONS[r][0];
  WIDTH = RESOLUTIONS[r][1];
}

// A name as a list entry of a given width in columns, cut short if longer: after one blank, or in
// the middle. A character takes the columns the terminal gives it (two for a Chinese one).
std::string listLabel(const std::string& name, int width, bool centre) {
  std::string body;
  int columns = 0;
  for (size_t i = 0; i < name.size();) {
    const unsigned char c = (unsigned char)name[i];
    const size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    const int wide = len == 1 ? 1 : platform::textColumns(name.substr(i, len));
    if (columns + wide > width - 2 || i + len > name.size()) break;
    // The launcher's texts give '/', '&', '#' and '%' a meaning; '/' before one shows it as written.
    if (c == '/' || c == '&' || c == '#' || c == '%') body += '/';
    body.append(name, i, len);
    columns += wide;
    i += len;
  }
  const int before = centre ? (width - columns) / 2 : 1;
  return std::string(size_t(before), ' ') + body + std::string(size_t(width - columns - before), ' ');
}

// A tower's name as a list entry: 20 columns.
std::string towerLabel(const std::string& name) { return listLabel(name, 20, false); }

// The languages as list entries: each by its own name, 11 columns.
std::vector<RawText> languageItems() {
  std::vector<RawText> items;
  for (const std::string& code : text::library().codes())
    items.push_back(toRaw(listLabel(text::Voice(code)("language.name"), 11, true)));
  return items;
}

// Adds a line to the notice told after the launcher.
void addNotice(LaunchChoice& choice, const std::string& line) {
  if (line.empty()) return;
  choice.notice += (choice.notice.empty() ? "" : "\ngloamreach: ") + line;
}

// The notice for a language setting.ini names that is not installed here.
std::string missingLanguageNotice(const LaunchSettings& s) {
  return s.missingLanguage.empty() ? "" : text::Voice::of(0)(text::msg("launcher.language_missing", s.missingLanguage));
}

// Moves a list's choice by step, keeping it on the list and its page in view.
void stepList(List& list, int step) {
  int count = list.items ? int(list.items->size()) : 0;
  if (count == 0) return;
  int now = list.isChosen < 0 ? 0 : clampIndex(list.isChosen + step, count);
  list.isChosen = now;
  list.nowPage = now / (list.perPage > 0 ? list.perPage : 1) + 1;
  list.print();
}

// The keyboard focus: a marker left of the chosen entry of the focused list.
class FocusMarker {
 public:
  explicit FocusMarker(std::vector<List*> lists) : lists_(std::move(lists)) {}
  List& focused() { return *lists_[size_t(focus_)]; }
  // The screen was cleared: the marker is drawn again at the next update.
  void forget() { drawn_ = {0, 0}; }
  void move(int step) {
    int n = int(lists_.size());
    focus_ = ((focus_ + step) % n + n) % n;
  }
  // Redraws the marker when the focus or the focused list's choice changed.
  void update() {
    auto cell = cellOf(focused());
    if (cell == drawn_) return;
    if (drawn_.first > 0) {
      gotoxy(drawn_.first, drawn_.second);
      tellraw(" ");
    }
    gotoxy(cell.first, cell.second);
    tellraw(toRaw("&b>"));
    drawn_ = cell;
  }

 private:
  static std::pair<int, int> cellOf(const List& l) {
    int per = l.perPage > 0 ? l.perPage : 1;
    int index = l.isChosen < 0 ? 0 : l.isChosen;
    return {l.xpos + 1 + index - (l.nowPage - 1) * per, l.ypos - 1};
  }
  std::vector<List*> lists_;
  int focus_ = 0;
  std::pair<int, int> drawn_{0, 0};
};

}  // namespace

const std::string& noCustomFont() {
  static const std::string name = FONT_HEITI;
  return name;
}

LaunchSettings defaultSettings() {
  LaunchSettings s;
  s.customFont = noCustomFont();
  // A first start speaks the player's language, as the locale for messages names it.
  s.language = helpLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
  return s;
}

LaunchSettings readSettings(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return defaultSettings();
  // The values are the first words; nothing sensible is longer than a few hundred bytes.
  std::string bytes(4096, '\0');
  file.read(bytes.data(), std::streamsize(bytes.size()));
  bytes.resize(size_t(file.gcount()));
  return parseSettings(bytes);
}

LaunchSettings parseSettings(const std::string& bytes) {
  LaunchSettings s = defaultSettings();
  std::vector<std::string> words;
  std::string word;
  constexpr size_t VALUES = 6;
  for (size_t read = 0; words.size() < VALUES && read < bytes.size() && read < 4096; ++read) {
    const char c = bytes[read];
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\v' || c == '\f') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty() && words.size() < VALUES) words.push_back(word);
  words.resize(VALUES);
  parseIndex(words[0], 0, RESOLUTION_MAX - 1, s.resolution);
  parseIndex(words[1], 0, 3, s.font);
  if (validStoredFontName(words[2])) s.customFont = platform::gbkToUtf8(words[2]);
  int flag = 0;
  if (parseIndex(words[3], 0, 1, flag)) s.debug = flag == 1;
  // The language: 0 English and 1 Chinese as ever; another by its catalogue's code, English (with a
  // notice) where this game has no such catalogue.
  if (!parseIndex(words[4], 0, 1, s.language) && languageCodeWord(words[4])) {
    const int n = text::languageNumber(words[4]);
    s.language = n >= 0 ? n : 0;
    if (n < 0) s.missingLanguage = words[4];
  }
  // The sixth value came later: a file without it keeps the default delay.
  parseIndex(words[5], 150, 1000, s.repeatDelay);
  // The saved custom font is offered only when there is one.
  if (s.font == 3 && s.customFont == noCustomFont()) s.font = 0;
  // The tower chosen last came later still: the seventh line, a whole folder path (it may hold
  // blanks). Only an absolute path of printable bytes is taken.
  size_t at = 0;
  for (int line = 0; line < 6 && at != std::string::npos; ++line) {
    at = bytes.find('\n', at);
    if (at != std::string::npos) ++at;
  }
  if (at != std::string::npos && at < bytes.size()) {
    std::string tower = bytes.substr(at, std::min(bytes.find('\n', at), bytes.size()) - at);
    if (!tower.empty() && tower.back() == '\r') tower.pop_back();
    const bool printable =
        std::all_of(tower.begin(), tower.end(), [](char c) { return (unsigned char)c >= 0x20 && c != 0x7f; });
    if (tower.size() > 1 && tower.size() <= 4096 && tower[0] == '/' && printable) s.tower = tower;
  }
  return s;
}

std::string settingsText(const LaunchSettings& s) {
  const std::string name = platform::utf8ToGbk(validFontName(s.customFont) ? s.customFont : noCustomFont());
  return std::to_string(s.resolution) + "\n" + std::to_string(s.font) + "\n" + name + "\n" + (s.debug ? "1" : "0") +
         "\n" + (s.language == 0 || s.language == 1 ? std::to_string(s.language) : text::languageCode(s.language)) +
         "\n" + std::to_string(s.repeatDelay) + "\n" + (s.tower.empty() ? "" : s.tower + "\n");
}

bool writeSettings(const std::string& path, const LaunchSettings& s) {
  errno = 0;
  const bool ok = platform::writeFileAtomic(path, settingsText(s));
  if (!ok)
    std::fprintf(stderr, "gloamreach: could not write %s: %s\n", shownPath(path).c_str(), std::strerror(errno ? errno : EIO));
  return ok;
}

LaunchChoice showLauncher(LaunchSettings& chosen) {
  LaunchSettings saved = readSettings(platform::settingsFile(SETTING_FILE));
  int shown = clampIndex(saved.language, text::languageCount());
  Words words = wordsFor(shown);
  const Words* w = &words;
  setWindowSize(w->windowTitle, 90, 35);
  hideCursor();

  Form mainForm(1, 1, 45, 90, nullptr, 0);
  Label infoLabel(toRaw("&fGloamreach"), 2, 20, &mainForm);
  // The version right after the game's name, on its line.
  Label versionLabel(toRaw(version), 2, 31, &mainForm);
  Label titleLabel(toRaw(w->heading), 4, 20, &mainForm);

  Form setResolution(5, 5, 14, 20, &mainForm, 0);
  std::vector<RawText> resolutionItems;
  for (const std::string& name : RESOLUTION_NAME) resolutionItems.push_back(toRaw(name));
  List resolution(toRaw(w->resolution), 2, 3, 15, &setResolution, &resolutionItems, 6, 9, "");
  resolution.isChosen = saved.resolution;
  resolution.print();

  Form setFont(7, 22, 14, 37, &mainForm, 0);
  std::vector<RawText> fontItems = {toRaw(w->heiti), toRaw(w->songti), toRaw(w->newCustom)};
  List fontList(toRaw(w->font), 2, 3, 10, &setFont, &fontItems, 4, 9, "");
  fontList.isChosen = saved.font;
  if (saved.customFont != noCustomFont()) fontItems.push_back(toRaw(w->myCustom));
  fontList.print();

  Form submitForm(16, 35, 2, 10, &mainForm, 0);
  Button start(toRaw(w->start), 1, 1, &submitForm, 2, 10);

  Form isDebugForm(6, 24, 1, 20, &mainForm, 0);
  CheckBox isDebug(toRaw(w->debug), 1, 1, &isDebugForm, 10, 'O', "[]");
  isDebug.chosen = saved.debug;

  Form languageForm(5, 40, 8, 55, &mainForm, 0);
  std::vector<RawText> languageNames = languageItems();
  // Three to a page: the rows above the game's list; more are reached with the arrow keys.
  List languageList(toRaw(w->language), 2, 3, 10, &languageForm, &languageNames, 3, 9, "");
  languageList.nowPage = shown / 3 + 1;
  languageList.isChosen = shown;
  languageList.print();

  // From row 10, clear of the languages' third row.
  Form saveForm(10, 40, 13, 55, &mainForm, 0);
  std::vector<RawText> saveItems = {toRaw(w->newGame), toRaw(w->loadGame), toRaw(w->editTower)};
  List saveList(toRaw(""), 1, 3, 10, &saveForm, &saveItems, 3, 9, "");
  saveList.isChosen = 0;
  saveList.print();

  // The towers to play, when there is more than the game's own: each by its name.
  const std::vector<TowerEntry> towers = findTowers(towerPlaces());
  auto towerItems = [&](int language) {
    std::vector<RawText> items;
    for (const TowerEntry& t : towers) items.push_back(toRaw(towerLabel(t.name.in(language))));
    return items;
  };
  std::vector<RawText> towerNames = towerItems(shown);
  Form towerForm(5, 60, 14, 86, &mainForm, 0);
  List towerList(toRaw(w->tower), 2, 3, 20, &towerForm, &towerNames, 6, 9, "");
  // The tower chosen last, while it is still offered; else the game's own.
  towerList.isChosen = 0;
  for (size_t i = 1; i < towers.size(); ++i)
    if (!saved.tower.empty() && sameFolder(towers[i].dir, saved.tower)) towerList.isChosen = int(i);
  const bool choosingTower = towers.size() > 1;
  if (choosingTower) towerList.print();

  // Terminals without mouse reports still reach every setting from the keyboard.
  Label helpLabel(toRaw(w->help), 24, 3, &mainForm);
  std::vector<List*> focusable{&resolution, &fontList, &languageList, &saveList};
  if (choosingTower) focusable.push_back(&towerList);
  FocusMarker marker(focusable);
  marker.update();

  // Choosing a language speaks it at once: every text is replaced and the screen drawn anew.
  auto speak = [&](int language) {
    shown = language;
    words = wordsFor(language);
    titleLabel.text = toRaw(w->heading);
    resolution.text = toRaw(w->resolution);
    fontList.text = toRaw(w->font);
    fontItems[0] = toRaw(w->heiti);
    fontItems[1] = toRaw(w->songti);
    fontItems[2] = toRaw(w->newCustom);
    if (fontItems.size() > 3) fontItems[3] = toRaw(w->myCustom);
    start.text = toRaw(w->start);
    isDebug.text = toRaw(w->debug);
    languageList.text = toRaw(w->language);
    saveItems = {toRaw(w->newGame), toRaw(w->loadGame), toRaw(w->editTower)};
    helpLabel.text = toRaw(w->help);
    towerList.text = toRaw(w->tower);
    towerNames = towerItems(language);
    setWindowSize(w->windowTitle, 90, 35);
    hideCursor();
    mainForm.print();
    marker.forget();
    marker.update();
  };

  for (;;) {
    resolution.preserve();
    fontList.preserve();
    languageList.preserve();
    isDebug.preserve();
    saveList.preserve();
    if (choosingTower) towerList.preserve();
    for (int key; (key = platform::consoleNextKey()) != -1;) {
      switch (key) {
        case platform::VK_TAB:
        case platform::VK_RIGHT: marker.move(1); break;
        case platform::CONSOLE_BACKTAB:
        case platform::VK_LEFT: marker.move(-1); break;
        case platform::VK_UP: stepList(marker.focused(), -1); break;
        case platform::VK_DOWN: stepList(marker.focused(), 1); break;
        case 'D': isDebug.set(-1); break;
        default: break;
      }
    }
    const int language = clampIndex(languageList.isChosen, text::languageCount());
    if (language != shown) speak(language);
    marker.update();
    if (start.preserve() == 2) break;
    if (press(platform::VK_RETURN) || press(platform::VK_SPACE)) break;
  }

  // Hand-over.
  chosen = saved;
  chosen.resolution = clampIndex(resolution.isChosen, RESOLUTION_MAX);
  setWindowFrom(chosen.resolution);
  clrscr();
  chosen.font = clampIndex(fontList.isChosen, int(fontItems.size()));
  chosen.debug = isDebug.chosen;
  chosen.language = clampIndex(languageList.isChosen, text::languageCount());
  chosen.missingLanguage.clear();
  LaunchChoice choice;
  if (chosen.font == 2) {
    tellraw(toRaw(w->fontPrompt));
    showCursor();
    std::string name = platform::consoleReadWord(CUSTOM_FONT_MAX);
    if (validFontName(name)) chosen.customFont = name;
  }
  choice.font = fontFor(chosen);
  choice.language = chosen.language;
  choice.debug = chosen.debug;
  choice.loadGame = saveList.isChosen == 1;
  choice.edit = saveList.isChosen == 2;
  if (choosingTower) choice.towerDir = towers[size_t(clampIndex(towerList.isChosen, int(towers.size())))].dir;
  chosen.tower = choice.towerDir;
  choice.repeatDelay = chosen.repeatDelay;
  if (chosen.font >= 2) addNotice(choice, unknownFontNotice(choice.font, choice.language));
  // A language setting.ini named but this game lacks: said unless another was chosen instead.
  if (chosen.language == 0) addNotice(choice, missingLanguageNotice(saved));
  return choice;
}

std::string unknownFontNotice(const std::string& face, int language) {
  if (face == FONT_HEITI || face == FONT_SONGTI || fontInstalled(face)) return "";
  return text::Voice::of(language)(text::msg("launcher.font_missing", face));
}

LaunchChoice launchWithSettings(const LaunchSettings& saved) {
  setWindowFrom(saved.resolution);
  LaunchChoice choice;
  choice.font = fontFor(saved);
  choice.language = clampIndex(saved.language, text::languageCount());
  choice.debug = saved.debug;
  choice.loadGame = false;
  choice.repeatDelay = saved.repeatDelay;
  // The tower chosen last, while its folder still holds a tower; else the game's own.
  std::error_code ec;
  if (!saved.tower.empty() && std::filesystem::is_regular_file(std::filesystem::path(saved.tower) / "tower.txt", ec))
    choice.towerDir = saved.tower;
  addNotice(choice, missingLanguageNotice(saved));
  if (saved.font >= 2) addNotice(choice, unknownFontNotice(choice.font, choice.language));
  return choice;
}

LaunchChoice runLauncher() {
  LaunchSettings chosen;
  LaunchChoice choice;
  if (platform::consoleBegin()) {
    platform::setKeySource(&platform::consoleKeySource());
    choice = showLauncher(chosen);
    platform::consoleEnd();
    platform::setKeySource(nullptr);
  } else {
    // Started without a terminal (from a desktop menu, or with output redirected).
    chosen = readSettings(platform::settingsFile(SETTING_FILE));
    choice = launchWithSettings(chosen);
    choice.noTerminal = true;
  }
  writeSettings(platform::settingsFile(SETTING_FILE), chosen);
  // Said once, after the terminal is back as it was, so it stays in view.
  if (!choice.notice.empty()) std::fprintf(stderr, "gloamreach: %s\n", choice.notice.c_str());
  return choice;
}
