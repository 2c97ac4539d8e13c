// The terminal's key and mouse parser. The input is a list of chunks, each a delay byte (the
// milliseconds of quiet before it arrives), a length byte and that many bytes, read through the
// launcher's own calls on a virtual clock. Whatever came before, an Enter typed after a pause
// must come out as the Enter key, and the mouse cell stays on the screen's scale.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/console.h"
#include "platform/input.h"

namespace {

class FuzzClock : public platform::Clock {
 public:
  uint64_t now = 1000;
  uint64_t nowMs() override { return now; }
  void sleepMs(uint32_t ms) override { now += ms; }
};

FuzzClock clock_;
std::deque<std::pair<uint64_t, std::string>> script;

void setUp() {
  static bool done = false;
  if (done) return;
  done = true;
  platform::setClock(&clock_);
  platform::consoleReset();
  platform::setConsoleOutput([](const std::string&) {});
  platform::setConsoleInput([] {
    std::string out;
    while (!script.empty() && script.front().first <= clock_.now) {
      out += script.front().second;
      script.pop_front();
    }
    return out;
  });
  platform::setKeySource(&platform::consoleKeySource());
}

// One frame of what the launcher asks, dt milliseconds after the last; true when it saw Enter.
bool frame(uint64_t dt) {
  clock_.now += dt;
  platform::keyHeld(platform::VK_LBUTTON);
  auto [row, col] = platform::consoleMouse();
  if (row < 0 || col < 0 || row > 10000 || col > 10000) std::abort();
  bool enter = false;
  for (int k; (k = platform::consoleNextKey()) >= 0;) enter = enter || k == platform::VK_RETURN;
  while (platform::consoleReadByte() >= 0) {
  }
  return enter;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUp();
  // Every input starts from the same state: nothing pending or held, the mouse on (1, 1), and a
  // second of quiet (a reset per input would rebuild the whole screen model, and be slow).
  script.assign(1, {clock_.now, "\x1b[<0;1;1m"});
  frame(0);
  frame(1000);
  // Chunks arrive after their delay; the launcher looks in between, a few frames per delay, as
  // slow or fast as they come (the parser must not depend on how often it is asked).
  uint64_t at = clock_.now;
  for (size_t i = 0; i + 2 <= size;) {
    at += data[i];
    size_t len = std::min<size_t>(data[i + 1], size - i - 2);
    script.push_back({at, std::string(reinterpret_cast<const char*>(data + i + 2), len)});
    i += 2 + len;
  }
  while (!script.empty()) {
    uint64_t gap = script.front().first - std::min(clock_.now, script.front().first);
    if (gap > 1) frame(gap / 2);
    frame(gap - gap / 2);
  }
  frame(200);
  // Enter, typed well after everything else, comes out as Enter.
  script.push_back({clock_.now, "\r"});
  bool enter = false;
  for (int i = 0; i < 4000 && !enter; ++i) enter = frame(i == 0 ? 0 : 10);
  if (!enter) std::abort();  // the Enter was swallowed
  return 0;
}
