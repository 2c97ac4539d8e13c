#pragma once
// Plays the real game headless: a temporary run folder, a script of timed key events on a virtual
// clock, and the game's own frame loop and modes.
#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/events.h"
#include "platform/graphics.h"

namespace play {

// A temporary run folder that the game works in (it becomes the working directory).
// Pictures come from the built run folder; maps and scenes are written by the test or copied
// from the shipped tower.
class RunFolder {
 public:
  RunFolder();
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::string& path() const { return dir_; }
  // Writes floor n's map file: both names (the Chinese one in GBK) and 13 rows of 13 tile codes.
  void writeMap(int n, const std::vector<std::vector<int>>& rows, const std::string& en = "Test Floor",
                const std::string& cn = "测试层");
  // Writes every floor not written yet as a plain floor with walls around it.
  void fillMissingMaps();
  // Writes a scene file from text, in GBK as scene files hold it.
  void writeText(const std::string& name, const std::string& content);
  // Writes a scene of n narration lines.
  void writeScene(const std::string& name, int n);
  // Writes every scene the game may play that is not written yet, one narration line each
  // (the prologue with 5 lines and the ending with 7, so their effects run).
  void fillMissingScenes();
  // Uses the shipped tower's maps and scenes (copied, so play never changes them).
  void useShippedTower();
  // Makes one picture file a solid colour of the given size (for pixel probes).
  void solidPicture(const std::string& file, int w, int h, COLORREF c);

 private:
  std::string dir_;
  std::string oldCwd_;
  bool written_[32] = {};
};

// A game at a given scale and language, played by a script of key events.
class TestGame {
 public:
  explicit TestGame(double rate = 1.0, int language = 0);
  bool sound = false;  // play sound (with SDL's disk or dummy driver in tests)
  AppConfig config;    // what begin() starts from, besides the scale, language and the above
  platform::ScriptedEvents input;
  std::unique_ptr<App> app;
  // Starts play headless: the opening scene (played at once in debug mode) or the load menu.
  void begin(bool loadGame = false, bool debug = true);
  // Plays until the script is used up and nothing is under way.
  void play();
  // Holds keys for ms of virtual time, then releases them for 30 ms, times times.
  void press(std::vector<int> keys, int times = 1, uint32_t ms = 40);
  // A key by its route name ("W", "Up", "Space", "Ctrl", ...), tapped times times.
  void key(const std::string& name, int times = 1);
  // Keys held together by their names ({"Ctrl", "S"}).
  void chord(const std::vector<std::string>& names);
  // Nothing for ms of virtual time.
  void wait(uint32_t ms) { input.pause(ms); }
  // Lets ms of virtual time pass even with nothing after it in the script (the monsters animate).
  void idle(uint32_t ms);
  // Draws the page anew from the world and the interface state as the test left them.
  void redraw();
  // The game in play.
  Session& session() { return app->session(); }
  World& world() { return app->session().world(); }
  Player& hero() { return app->session().world().hero; }
  Ui& ui() { return app->session().ui(); }
  // The message line in words, as the page says it now (its language, the player's keys).
  std::string said() { return View::voice(ui())(ui().info); }
  Tile& cell(int x, int y) { return app->session().world().here().cell[x][y]; }
  // The page pixel at layout position (row, column).
  COLORREF pixel(double row, double col);

 private:
  double rate_;
  int language_;
};

// A row of 13 cells all holding code c.
std::vector<int> row(int c);
// A 13 x 13 grid: walls (100) around, floor inside.
std::vector<std::vector<int>> walledRoom();

}  // namespace play
