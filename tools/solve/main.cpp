// gloamreach-solve: finds a climb of the tower from New Game or from a save, writes it as a
// recording that `gloamreach --verify` replays, and tells the tower's designer how it went.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "recording/recording.h"
#include "rules/files.h"
#include "rules/tower.h"
#include "solver/solver.h"
#include "text/message.h"

namespace {

const char* const USAGE =
    "usage: gloamreach-solve [--data DIR] [--from SAVE] [--time SECONDS] [--memory MB] [--threads N]\n"
    "                        [--width N] [--out RECORDING] [--report FILE|-] [--language 0|1] [--quiet]\n"
    "Searches the tower in DIR (map/ and text/, default the working directory) for a climb to the score\n"
    "card with the most hit points, from New Game or from SAVE.\n"
    "exit status: 0 a climb was found, 1 the tower cannot be finished (proved), 2 no climb was found\n"
    "within the budget, 3 bad arguments or data\n";

// The process's peak resident memory in kilobytes, from the kernel's account of it.
long peakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// Every problem with the arguments is told in one line, and the tool stops with status 3.
[[noreturn]] void refuse(const std::string& what) {
  std::cerr << "gloamreach-solve: " << what << " (see --help)\n";
  std::exit(3);
}

// A finite number in [low, high]; whole when asked.
double number(const std::string& option, const char* text, double low, double high, bool whole) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text, &end);
  const bool ok = end != text && *end == 0 && errno == 0 && std::isfinite(v) && v >= low && v <= high &&
                  (!whole || v == std::floor(v));
  if (!ok) {
    std::ostringstream range;
    range << (whole ? "a whole number from " : "a number from ") << low << " to " << std::fixed;
    range.precision(0);
    range << high;
    refuse(option + " needs " + range.str() + ", not '" + text + "'");
  }
  return v;
}

// A file that exists, is a file (not a folder) and can be read.
void readable(const std::string& option, const std::string& path) {
  struct stat st {};
  if (path.empty()) refuse(option + " needs a file name");
  if (stat(path.c_str(), &st) != 0) refuse(option + " " + path + ": " + std::strerror(errno));
  if (S_ISDIR(st.st_mode)) refuse(option + " " + path + ": is a folder, not a file");
  if (access(path.c_str(), R_OK) != 0) refuse(option + " " + path + ": cannot be read: " + std::strerror(errno));
}

// A file that can be written: an existing file open to writing, or a new one in a folder that is.
void writable(const std::string& option, const std::string& path) {
  struct stat st {};
  if (path.empty()) refuse(option + " needs a file name");
  if (stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) refuse(option + " " + path + ": is a folder, not a file");
    if (access(path.c_str(), W_OK) != 0) refuse(option + " " + path + ": cannot be written: " + std::strerror(errno));
    return;
  }
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  const std::string dir = parent.empty() ? "." : parent.string();
  if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    refuse(option + " " + path + ": its folder " + dir + " does not exist");
  if (access(dir.c_str(), W_OK) != 0) refuse(option + " " + path + ": its folder cannot be written to");
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = ".", from, outPath, reportPath;
  int language = 0;
  bool quiet = false;
  solver::Budget budget;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto text = [&]() -> std::string {
      if (i + 1 >= argc) refuse(a + " needs a value");
      return argv[++i];
    };
    auto value = [&](double low, double high, bool whole) {
      if (i + 1 >= argc) refuse(a + " needs a value");
      return number(a, argv[++i], low, high, whole);
    };
    if (a == "--data") data = text();
    else if (a == "--from") from = text();
    else if (a == "--out") outPath = text();
    else if (a == "--report") reportPath = text();
    else if (a == "--time") budget.seconds = value(0.001, 31536000, false);
    else if (a == "--memory") budget.memoryBytes = size_t(value(1, 1 << 20, false) * 1024 * 1024);
    else if (a == "--threads") budget.threads = int(value(1, 64, true));
    else if (a == "--width") budget.width = int(value(1, 1 << 20, true));
    else if (a == "--language") language = int(value(0, 1, true));
    else if (a == "--quiet") quiet = true;
    else if (a == "--help" || a == "-h") {
      std::cout << USAGE;
      return 0;
    } else {
      refuse("unknown argument " + a);
    }
  }
  // Everything named is checked before the search, so that an hour of search is never lost to a
  // file that cannot be written.
  {
    struct stat st {};
    if (data.empty()) refuse("--data needs a folder");
    if (stat(data.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) refuse("--data " + data + ": no such folder");
    if (stat((data + "/map").c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
      refuse("--data " + data + ": no tower there (no map folder)");
  }
  if (!from.empty() || std::find(argv + 1, argv + argc, std::string("--from")) != argv + argc) readable("--from", from);
  if (!outPath.empty()) writable("--out", outPath);
  if (!reportPath.empty() && reportPath != "-") writable("--report", reportPath);

  std::vector<TowerProblem> problems;
  // Monster pictures may be the tower's own or those of the game's data in the working directory.
  const TowerPtr tower = readTower(data, problems, ".");
  if (!tower) {
    std::cerr << "gloamreach-solve: --data " << data << ": " << problems.front().where() << ": "
              << text::Voice::of(language)(text::msgBoth(problems.front().say, problems.front().args));
    if (problems.size() > 1) std::cerr << " (and " << problems.size() - 1 << " more problems)";
    std::cerr << "\n";
    return 3;
  }
  // The scenes' lengths, read once: the search asks from every thread.
  const solver::SceneLengths scenes = solver::sceneFiles(data);

  Recording rec;
  rec.tower = tower->identity;
  rec.towerTag = tower->saveTag;
  rec.language = language;
  if (!from.empty()) {
    if (!readFile(from, rec.startSave)) refuse("--from " + from + ": cannot be read");
    // An empty file is not New Game: it is no save at all.
    if (rec.startSave.empty()) refuse("--from " + from + ": is empty, not a save");
  }
  World start;
  std::string why;
  if (!startOf(rec, tower, start, why)) {
    std::cerr << "gloamreach-solve: " << from << ": " << why << "\n";
    return 3;
  }

  auto progress = [quiet](const std::string& line) {
    if (!quiet) std::cerr << "  " << line << "\n";
  };
  const solver::Result r = solver::solve(start, budget, scenes, progress);

  const char* verdict = r.verdict == solver::Result::Verdict::Won            ? "finishable"
                        : r.verdict == solver::Result::Verdict::Unfinishable ? "unfinishable"
                                                                             : "no climb found";
  std::printf("verdict: %s\n", verdict);
  if (r.verdict == solver::Result::Verdict::Won) {
    std::printf("final hit points: %d\n", r.finalHp);
    std::printf("moves: %zu (%zu commands with scene cues, %zu things taken)\n", r.moves, r.commands.size(),
                r.steps.size());
    std::printf("optimal: %s\n", r.proved ? "proved (no state was dropped for the budget)"
                                          : "not proved (the budget limited the search)");
  } else if (r.verdict == solver::Result::Verdict::Unfinishable) {
    std::printf("proved: the search met every state it could reach and none ends the game\n");
    std::printf("stuck: %s\n", r.stuck.c_str());
  } else {
    std::printf("not proved: the budget ended the search (%s)\n", r.stopped.empty() ? "width" : r.stopped.c_str());
    std::printf("stuck: %s\n", r.stuck.c_str());
  }
  const std::string width = r.width > 0 ? "widest complete beam " + std::to_string(r.width)
                                         : std::string("no beam ran to its end");
  std::printf("search: %.1f s, %zu states expanded, %zu successors, %s, peak memory %ld MB\n", r.seconds,
              r.expanded, r.generated, width.c_str(), peakKb() / 1024);

  if (!reportPath.empty()) {
    const std::string text = solver::report(start, r);
    if (reportPath == "-") {
      std::cout << "\n" << text;
    } else {
      std::ofstream f(reportPath);
      f << text;
      if (!f) {
        std::cerr << "gloamreach-solve: " << reportPath << ": cannot be written\n";
        return 3;
      }
    }
  }
  if (!outPath.empty() && r.verdict == solver::Result::Verdict::Won) {
    // The checks of the recording come from replaying the climb on the rules, as the game would.
    World w = start;
    for (const Command& c : r.commands) {
      step(w, c);
      rec.steps.push_back({c, hashWorld(w)});
    }
    std::ofstream f(outPath);
    f << writeRecording(rec);
    if (!f) {
      std::cerr << "gloamreach-solve: " << outPath << ": cannot be written\n";
      return 3;
    }
    std::printf("recording: %s\n", outPath.c_str());
  }
  return r.verdict == solver::Result::Verdict::Won ? 0 : r.verdict == solver::Result::Verdict::Unfinishable ? 1 : 2;
}
