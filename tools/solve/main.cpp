// gloamreach-solve: finds a climb of the tower from New Game or from a save, writes it as a
// recording that `gloamreach --verify` replays, and tells the tower's designer how it went.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "recording/recording.h"
#include "rules/files.h"
#include "rules/tower.h"
#include "solver/solver.h"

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

bool number(const char* text, double& out) {
  char* end = nullptr;
  out = std::strtod(text, &end);
  return end && *end == 0 && end != text && out >= 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string data = ".", from, outPath, reportPath;
  int language = 0;
  bool quiet = false;
  solver::Budget budget;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](double& v) {
      if (i + 1 >= argc || !number(argv[i + 1], v)) {
        std::cerr << "gloamreach-solve: " << a << " needs a number\n" << USAGE;
        std::exit(3);
      }
      ++i;
    };
    auto text = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "gloamreach-solve: " << a << " needs a value\n" << USAGE;
        std::exit(3);
      }
      return argv[++i];
    };
    double v = 0;
    if (a == "--data") data = text();
    else if (a == "--from") from = text();
    else if (a == "--out") outPath = text();
    else if (a == "--report") reportPath = text();
    else if (a == "--time") value(v), budget.seconds = v;
    else if (a == "--memory") value(v), budget.memoryBytes = size_t(v * 1024 * 1024);
    else if (a == "--threads") value(v), budget.threads = int(v);
    else if (a == "--width") value(v), budget.width = int(v);
    else if (a == "--language") value(v), language = v == 1 ? 1 : 0;
    else if (a == "--quiet") quiet = true;
    else if (a == "--help" || a == "-h") {
      std::cout << USAGE;
      return 0;
    } else {
      std::cerr << "gloamreach-solve: unknown argument " << a << "\n" << USAGE;
      return 3;
    }
  }

  std::vector<TowerProblem> problems;
  // Monster pictures may be the tower's own or those of the game's data in the working directory.
  const TowerPtr tower = readTower(data, problems, ".");
  if (!tower) {
    for (const TowerProblem& p : problems) std::cerr << "gloamreach-solve: " << p.text(language) << "\n";
    return 3;
  }
  // The scenes' lengths, read once: the search asks from every thread.
  const solver::SceneLengths scenes = solver::sceneFiles(data);

  Recording rec;
  rec.tower = tower->identity;
  rec.language = language;
  if (!from.empty()) {
    if (!readFile(from, rec.startSave)) {
      std::cerr << "gloamreach-solve: " << from << ": cannot be read\n";
      return 3;
    }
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
  std::printf("search: %.1f s, %zu states expanded, %zu successors, width %d, peak memory %ld MB\n", r.seconds,
              r.expanded, r.generated, r.width, peakKb() / 1024);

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
