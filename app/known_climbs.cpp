#include "app/known_climbs.h"

#include <algorithm>
#include <filesystem>
#include <future>
#include <system_error>
#include <thread>
#include <vector>

#include "recording/recording.h"
#include "rules/files.h"

namespace {

// A shipped climb is a few hundred kilobytes; anything far larger is not one.
constexpr std::uintmax_t KNOWN_CLIMB_MAX_BYTES = std::uintmax_t(16) << 20;

// The climbs read ahead, for one tower and language; the thread is joined when they are taken, or
// at the end of the program.
struct Preloaded {
  TowerPtr tower;
  int language = 0;
  std::future<std::vector<solver::KnownClimb>> climbs;
  std::thread worker;
  ~Preloaded() {
    if (worker.joinable()) worker.join();
  }
};
Preloaded& preloaded() {
  static Preloaded p;
  return p;
}

void readClimbs(const TowerPtr& tower, int language, solver::HintMemory& memory);

}  // namespace

void preloadKnownClimbs(const TowerPtr& tower, int language) {
  Preloaded& p = preloaded();
  if (!tower || p.worker.joinable()) return;
  std::packaged_task<std::vector<solver::KnownClimb>()> task([tower, language] {
    solver::HintMemory m;
    readClimbs(tower, language, m);
    return std::move(m.known);
  });
  std::future<std::vector<solver::KnownClimb>> climbs = task.get_future();
  try {
    p.worker = std::thread(std::move(task));
  } catch (const std::system_error&) {
    return;  // no threads here (a browser page): the first hint reads them
  }
  p.tower = tower;
  p.language = language;
  p.climbs = std::move(climbs);
}

void loadKnownClimbs(const TowerPtr& tower, int language, solver::HintMemory& memory) {
  memory.knownLoaded = true;
  if (!tower) return;
  Preloaded& p = preloaded();
  if (p.climbs.valid() && p.tower == tower && p.language == language) {
    memory.known = p.climbs.get();
    p.worker.join();
    return;
  }
  readClimbs(tower, language, memory);
}

namespace {

void readClimbs(const TowerPtr& tower, int language, solver::HintMemory& memory) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> files;
  const fs::path dir = fs::path(tower->dir.empty() ? "." : tower->dir) / "demo";
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".rec" && it->is_regular_file(ec) && it->file_size(ec) <= KNOWN_CLIMB_MAX_BYTES)
      files.push_back(it->path());
  // The same order on every machine, whatever the folder's.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::string text;
    Recording rec;
    if (!readFile(file.string(), text) || !readRecording(text, rec).empty()) continue;
    if (rec.tower != tower->identity || !rec.startSave.empty()) continue;
    std::vector<Command> commands;
    std::vector<uint32_t> checks;
    commands.reserve(rec.steps.size());
    checks.reserve(rec.steps.size());
    for (const Recording::Step& s : rec.steps) commands.push_back(s.command), checks.push_back(s.check);
    // The recording's checks are the hashes of its own language's worlds (the names of the items
    // picked up are in it); in another language they are worked out afresh.
    solver::rememberClimb(newGame(tower, language), commands, memory, rec.language == language ? &checks : nullptr);
  }
}

}  // namespace
