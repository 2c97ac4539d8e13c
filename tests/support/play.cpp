/*
 * Sets up a throwaway run folder and drives the real game against it without a window. RunFolder
 * builds a folder under the system temp directory, copies in the built tower's text files and
 * pictures, and makes it the working directory until it is destroyed. Tests then write maps,
 * scenes and pictures into it before play begins. TestGame starts an App on a virtual-time script
 * of key events, lets it run until the script is used up, and reads back state or page pixels.
 */
#include "tests/support/play.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/input.h"
#include "rules/gbk.h"
#include "platform/window.h"

namespace fs = std::filesystem;

namespace play {

namespace {
const char* const PICTURE_DIRS[] = {"asset", "emotion", "character", "tier", "enemy", "item", "cg"};
const char* const SCENES[] = {"start",   "event0",  "event1",  "event2",  "event3",  "event4",
                              "event5",  "event6",  "event7",  "event8",  "event9",  "event10",
                              "event11", "event12", "event13", "event14", "end"};
}  // namespace

RunFolder::RunFolder() {
  std::random_device rd;
  // The process id plus a random number keeps test programs running side by side from sharing one
  // folder.
  dir_ = (fs::temp_directory_path() / ("gloam_run_" + std::to_string(getpid()) + "_" + std::to_string(rd()))).string();
  fs::create_directories(dir_ + "/map");
  fs::create_directories(dir_ + "/text");
  fs::create_directories(dir_ + "/save");
  // The tower's own files: its monsters, pick-ups, equipment, merchant and floor rules.
  for (const char* f : {"tower.txt", "monsters.txt", "pickups.txt", "equipment.txt", "merchant.txt", "rules.txt"})
    fs::copy_file(fs::path(GLOAMREACH_RUN_DIR) / f, fs::path(dir_) / f);
  // A picture folder missing from the built run folder is made empty, so the game finds every
  // folder it looks in.
  for (const char* d : PICTURE_DIRS) {
    fs::path src = fs::path(GLOAMREACH_RUN_DIR) / d;
    if (fs::exists(src)) fs::copy(src, fs::path(dir_) / d, fs::copy_options::recursive);
    else fs::create_directories(fs::path(dir_) / d);
  }
  // The old working directory is saved first so that the destructor can go back to it.
  oldCwd_ = fs::current_path().string();
  fs::current_path(dir_);
}

RunFolder::~RunFolder() {
  std::error_code ec;
  // Leaving the folder comes before deleting it, and errors are swallowed so the destructor never
  // throws.
  fs::current_path(oldCwd_, ec);
  fs::remove_all(dir_, ec);
}

void RunFolder::writeMap(int n, const std::vector<std::vector<int>>& rows, const std::string& en, const std::string& cn) {
  // The floor number names the file, for example floor 4 is map/4.map. Lines end in CRLF and each
  // tile code is followed by a space.
  std::ofstream out(dir_ + "/map/" + std::to_string(n) + ".map", std::ios::binary);
  out << gbk::fromUtf8(cn) << "\r\n" << en << "\r\n";
  for (const auto& r : rows) {
    for (int c : r) out << c << " ";
    out << "\r\n";
  }
  // Marks the floor so fillMissingMaps leaves it alone.
  written_[n] = true;
}

void RunFolder::fillMissingMaps() {
  // Covers floors 0 to 31 and skips any map already on disk, including one a test copied in by
  // hand.
  for (int n = 0; n < 32; ++n)
    if (!written_[n] && !fs::exists(dir_ + "/map/" + std::to_string(n) + ".map")) writeMap(n, walledRoom());
}

void RunFolder::writeText(const std::string& name, const std::string& content) {
  std::ofstream out(dir_ + "/text/" + name, std::ios::binary);
  out << gbk::fromUtf8(content);
}

void RunFolder::writeScene(const std::string& name, int n) {
  std::string s = std::to_string(n) + "\n";
  // The file starts with the line count. Each narration line then takes three text lines: -1, the
  // Chinese line and the English line. With n = 2 that is 7 lines.
  for (int i = 1; i <= n; ++i) s += "-1\n第" + std::to_string(i) + "行\nLine " + std::to_string(i) + "\n";
  writeText(name, s);
}

void RunFolder::fillMissingScenes() {
  for (const char* s : SCENES) {
    std::string name = std::string(s) + ".txt";
    if (fs::exists(dir_ + "/text/" + name)) continue;
    writeScene(name, name == "event1.txt" ? 5 : name == "end.txt" ? 7 : 1);
  }
}

void RunFolder::useShippedTower() {
  for (const char* d : {"map", "text"}) {
    fs::path src = fs::path(GLOAMREACH_RUN_DIR) / d;
    // overwrite_existing lets shipped files replace maps or scenes a test wrote earlier.
    if (fs::exists(src)) fs::copy(src, fs::path(dir_) / d, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  // Marking every floor as written makes a later fillMissingMaps do nothing.
  for (bool& w : written_) w = true;
}

void RunFolder::solidPicture(const std::string& file, int w, int h, COLORREF c) {
  IMAGE img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.putpixel(x, y, c);
  fs::create_directories(fs::path(dir_) / fs::path(file).parent_path());
  std::string target = (fs::path(dir_) / file).string();
  // A name ending in .png is saved through the graphics library. Any other name gets a hand-built
  // BMP.
  if (target.size() > 4 && target.substr(target.size() - 4) == ".png") {
    saveimage(target, &img);
  } else {
    // A 24-bit BMP, written by hand.
    const int rowBytes = (w * 3 + 3) & ~3;
    // 54 is the 14-byte file header plus the 40-byte info header. For w = 5 and h = 2 the size is
    // 54 + 32 = 86.
    const uint32_t size = 54 + rowBytes * h;
    std::ofstream out(target, std::ios::binary);
    auto u16 = [&](uint16_t v) { out.put(char(v & 0xFF)).put(char(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    out.put('B').put('M');
    u32(size); u32(0); u32(54); u32(40); u32(w); u32(h); u16(1); u16(24); u32(0); u32(rowBytes * h);
    u32(2835); u32(2835); u32(0); u32(0);
    // A positive height means rows are stored bottom row first, and each pixel is written as blue,
    // green, red.
    for (int y = h - 1; y >= 0; --y) {
      for (int x = 0; x < w; ++x) out.put(char(GetBValue(c))).put(char(GetGValue(c))).put(char(GetRValue(c)));
      for (int k = w * 3; k < rowBytes; ++k) out.put(0);
    }
  }
}

TestGame::TestGame(double rate, int language) : rate_(rate), language_(language) {
  // Headless mode is switched on here so that it is already in force when begin() calls initgraph.
  platform::window::setHeadless(true);
}

void TestGame::begin(bool loadGame, bool debug) {
  // The page is 640 by 480 scaled by rate_, except at a height of 1080. For example rate 2.25
  // gives 1460 by 1080 instead of 1440 by 1080.
  const int h = int(480 * rate_), w = h == 1080 ? 1460 : int(640 * rate_);
  initgraph(w, h);
  BeginBatchDraw();
  // The public config is copied, so the fields set below never change what the test left in
  // config.
  AppConfig config = this->config;
  config.rate = rate_;
  config.font = "黑体";
  config.language = language_;
  config.debug = debug;
  config.loadGame = loadGame;
  config.sound = sound;
  app = std::make_unique<App>(config, input);
  app->start();
}

void TestGame::play() { app->runUntilIdle(); }

void TestGame::press(std::vector<int> keys, int times, uint32_t ms) {
  for (int i = 0; i < times; ++i) input.press(keys, ms, 30);
}

void TestGame::key(const std::string& name, int times) { press({platform::keyFromName(name)}, times); }

void TestGame::chord(const std::vector<std::string>& names) {
  std::vector<int> keys;
  for (const std::string& n : names) keys.push_back(platform::keyFromName(n));
  press(keys);
}

void TestGame::idle(uint32_t ms) {
  input.pause(ms);
  platform::InputEvent nothing;  // an event the game ignores, so the clock reaches the end
  input.push(nothing, input.end());
}

void TestGame::redraw() {
  // Composes the page straight from the session's world and interface, then flushes batch drawing
  // so the working image holds the result.
  app->session().view().compose(app->session().world(), app->session().ui());
  FlushBatchDraw();
}

COLORREF TestGame::pixel(double row, double col) {
  // getpixel takes x before y, so the column comes first. At rate 1.5, row 100 and column 200 read
  // pixel (300, 150).
  return GetWorkingImage()->getpixel(int(col * rate_), int(row * rate_));
}

std::vector<int> row(int c) { return std::vector<int>(13, c); }

std::vector<std::vector<int>> walledRoom() {
  std::vector<std::vector<int>> g(13, row(0));
  // Row 0, row 12, column 0 and column 12 are set to 100, which leaves an 11 by 11 interior of
  // code 0.
  for (int i = 0; i < 13; ++i) g[0][i] = g[12][i] = g[i][0] = g[i][12] = 100;
  return g;
}

}  // namespace play
