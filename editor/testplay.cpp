#include "editor/testplay.h"

#include <stdlib.h>

#include <filesystem>

#include "app/app.h"
#include "app/towers.h"
#include "platform/graphics.h"

namespace editor {

namespace fs = std::filesystem;

namespace {

// The game's events, but Ctrl+E and the window's close button end play (not the editor).
class PlayEvents : public platform::EventSource {
 public:
  explicit PlayEvents(platform::EventSource& inner) : inner_(inner) {}
  uint64_t now() override { return inner_.now(); }
  bool wait(platform::InputEvent& e, uint64_t deadline) override {
    if (!inner_.wait(e, deadline)) return false;
    if ((e.type == platform::InputEvent::KeyDown && e.ctrl && e.key == 'E') || e.type == platform::InputEvent::Quit) {
      e = platform::InputEvent{};
      e.type = platform::InputEvent::Quit;
    }
    return true;
  }
  bool exhausted() override { return inner_.exhausted(); }
  void breathe() override { inner_.breathe(); }

 private:
  platform::EventSource& inner_;
};

// A fresh folder, removed with what it holds when play is over.
struct Scratch {
  fs::path path;
  Scratch() {
    std::string t = (fs::temp_directory_path() / "gloamreach-play-XXXXXX").string();
    if (mkdtemp(t.data())) path = t;
  }
  ~Scratch() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Goes back to the folder it started in, whatever happens.
struct Back {
  fs::path to;
  ~Back() {
    std::error_code ec;
    fs::current_path(to, ec);
  }
};

}  // namespace

bool testPlay(const Draft& d, const TestPlay& how, platform::EventSource& events, std::string& error, World* end) {
  Scratch scratch;
  if (scratch.path.empty()) {
    error = "no temporary folder for test play";
    return false;
  }
  Draft played = d;
  if (how.f >= 0) {
    Player& h = played.tower.hero;
    h.nowf = how.f, h.nowx = how.x, h.nowy = how.y;
  }
  const fs::path tower = scratch.path / "tower", play = scratch.path / "play";
  if (!saveDraft(played, tower.string(), error)) return false;
  std::vector<TowerProblem> problems;
  const fs::path assets = fs::absolute(how.assets);
  TowerPtr t = readTower(tower.string(), problems, assets.string());
  if (!t) {
    error = problems.empty() ? "the tower cannot be read" : problemLine(problems[0], how.language);
    return false;
  }
  // The play folder sees the game's pictures and sounds, and keeps its own saves.
  std::error_code ec;
  fs::create_directories(play / "save", ec);
  for (const char* data : {"asset", "emotion", "character", "tier", "enemy", "item", "cg", "icon", "sound"})
    if (fs::exists(assets / data, ec)) fs::create_directory_symlink(assets / data, play / data, ec);
  Back back{fs::current_path(ec)};
  fs::current_path(play, ec);
  if (ec) {
    error = "cannot enter the play folder: " + ec.message();
    return false;
  }
  // The page as play left it is the editor's to draw over; what was on it does not matter.
  PlayEvents pe(events);
  AppConfig config;
  config.rate = how.rate;
  config.font = how.font;
  config.language = how.language;
  App app(config, pe);
  app.setTower(t);
  app.start();
  app.run();
  if (end) *end = app.session().world();
  return true;
}

}  // namespace editor
