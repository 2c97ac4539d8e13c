// A plain main for the fuzz targets, for builds without libFuzzer (g++; the ordinary build's tests
// replay the seed corpora with it). It replays every file it is given (files or folders); with -time=N it then
// mutates those inputs at random for N seconds, without coverage guidance, and keeps any input
// that ends the process in crash-input in the working folder (the sanitizers report the fault).
//   target [-time=N] [-seed=N] [-max_len=N] [-quiet] PATH...
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string current;  // the input being tried, written out if it ends the process

void saveCurrent(int sig) {
  std::FILE* f = std::fopen("crash-input", "wb");
  if (f) {
    std::fwrite(current.data(), 1, current.size(), f);
    std::fclose(f);
  }
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void run(const std::string& input) {
  current = input;
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(current.data()), current.size());
}

// Tokens worth inserting: the digits, signs and separators the readers care about.
const char* const kTokens[] = {" ",  "\n", "\r\n", "-1", "0",  "1",   "9",    "13", "169", "2147483647",
                               "-2147483648", "99999999999", "1304", "1303", "\x1b", "\x1b[", "\x1b[<", "\x1b[M",
                               ";",  "M",  "m",    "_",  "\xc4\xe3", "128", "32"};

std::string mutate(std::string s, const std::vector<std::string>& corpus, std::mt19937& rng, size_t maxLen) {
  int steps = 1 + int(rng() % 4);
  for (int k = 0; k < steps; ++k) {
    size_t pos = s.empty() ? 0 : rng() % (s.size() + 1);
    switch (rng() % 7) {
      case 0:
        if (!s.empty()) s[rng() % s.size()] ^= char(1u << (rng() % 8));
        break;
      case 1:
        if (!s.empty()) s[rng() % s.size()] = char(rng());
        break;
      case 2:
        if (!s.empty()) s.erase(rng() % s.size(), 1 + rng() % 8);
        break;
      case 3: s.insert(pos, 1, char(rng())); break;
      case 4: s.insert(pos, kTokens[rng() % (sizeof kTokens / sizeof *kTokens)]); break;
      case 5: {  // a piece of another input
        const std::string& o = corpus[rng() % corpus.size()];
        if (o.empty()) break;
        size_t from = rng() % o.size();
        s.insert(pos, o.substr(from, 1 + rng() % 64));
        break;
      }
      case 6:
        if (!s.empty()) s.resize(rng() % s.size());
        break;
    }
  }
  if (s.size() > maxLen) s.resize(maxLen);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 0;
  unsigned seed = std::random_device{}();
  size_t maxLen = 4096;
  bool quiet = false;
  std::vector<std::string> corpus;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (std::strncmp(a, "-time=", 6) == 0) seconds = std::atof(a + 6);
    else if (std::strncmp(a, "-seed=", 6) == 0) seed = unsigned(std::strtoul(a + 6, nullptr, 10));
    else if (std::strncmp(a, "-max_len=", 9) == 0) maxLen = std::strtoul(a + 9, nullptr, 10);
    else if (std::strcmp(a, "-quiet") == 0) quiet = true;
    else {
      std::vector<std::filesystem::path> files;
      std::error_code ec;
      if (std::filesystem::is_directory(a, ec)) {
        for (const auto& e : std::filesystem::directory_iterator(a, ec))
          if (e.is_regular_file()) files.push_back(e.path());
      } else {
        files.push_back(a);
      }
      for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        if (!in) {
          std::fprintf(stderr, "cannot read %s\n", f.c_str());
          return 2;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        corpus.push_back(ss.str());
      }
    }
  }
  std::signal(SIGABRT, saveCurrent);
  std::signal(SIGSEGV, saveCurrent);
  for (const std::string& input : corpus) run(input);
  if (!quiet) std::printf("replayed %zu inputs\n", corpus.size());
  if (seconds <= 0) return 0;
  if (corpus.empty()) corpus.push_back("");
  std::printf("seed %u\n", seed);
  std::mt19937 rng(seed);
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  unsigned long long runs = 0;
  double elapsed = 0;
  while (elapsed < seconds) {
    for (int k = 0; k < 64; ++k, ++runs) run(mutate(corpus[rng() % corpus.size()], corpus, rng, maxLen));
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  }
  std::printf("%llu inputs in %.1f s: %.0f inputs/s\n", runs, elapsed, double(runs) / elapsed);
  return 0;
}
