// Keyboard and mouse input from the terminal behind the launcher.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <deque>

#include "platform/console.h"
#include "platform/console_internal.h"
#include "platform/encoding.h"
#include "platform/input.h"

namespace platform {
namespace {

using namespace console_detail;

constexpr size_t kMaxQueue = 256;       // typed bytes and key presses kept unread
constexpr size_t kMaxPending = 1 << 16; // unparsed input kept at most
constexpr uint64_t kIncompleteMs = 50;  // the bytes of one sequence arrive within this long
constexpr int kKeys = 512;
constexpr uint64_t kIdleAfterMs = 250;   // polling slows down after this long without input

struct Input {
  std::function<std::string()> source;
  std::string pending;  // bytes read but not yet understood
  // When the pending bytes arrived: those before `end` (and after the entry before) at `at`.
  struct Arrival {
    size_t end;
    uint64_t at;
  };
  std::deque<Arrival> arrivals;
  std::deque<unsigned char> typed;
  std::deque<int> keys;
  std::string lineRest;  // typed after the last line read from a replaced input
  uint64_t keyTime[kKeys] = {};
  bool keySeen[kKeys] = {};
  int mouseRow = 0, mouseCol = 0;
  bool left = false;
  // The old mouse encoding names no button in its release, and a release may never come: a press
  // reported that way lasts CONSOLE_HOLD_MS after its last report unless released sooner.
  bool leftTimed = false;
  uint64_t leftReportTime = 0;
  bool pressUnseen = false;  // a press no one has tested key 1 for yet
  uint64_t pressTime = 0;
  uint64_t lastInput = 0;  // when the last byte arrived
};

Input& in() {
  static Input* input = new Input();  // kept for the whole run
  return *input;
}

std::string readAvailable() {
  Input& st = in();
  if (st.source) return st.source();
  std::string out;
  struct pollfd p = {inFd, POLLIN, 0};
  while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
    char buf[4096];
    ssize_t n = ::read(inFd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    out.append(buf, size_t(n));
    if (out.size() >= kMaxPending) break;
  }
  return out;
}

void pushTyped(unsigned char b) {
  Input& st = in();
  if (st.typed.size() >= kMaxQueue) st.typed.pop_front();
  st.typed.push_back(b);
}

void pressKey(int vk, uint64_t now) {
  Input& st = in();
  if (vk >= 0 && vk < kKeys) {
    st.keyTime[vk] = now;
    st.keySeen[vk] = true;
  }
  if (st.keys.size() >= kMaxQueue) st.keys.pop_front();
  st.keys.push_back(vk);
}

// A mouse report: b the button code, (x, y) the cell as column and row, down for a press.
void mouseReport(int b, int x, int y, bool down, bool x10, uint64_t now) {
  Input& st = in();
  if (x >= 1 && y >= 1 && x <= 10000 && y <= 10000) {
    st.mouseRow = y;
    st.mouseCol = x;
  }
  if (b & 64) return;  // the wheel
  bool motion = b & 32;
  int button = b & 3;
  if (motion) {
    if (x10 && button == 0 && st.left) st.leftReportTime = now;  // dragging keeps it held
    return;
  }
  if (x10) {
    // The old encoding reports every release as button 3.
    if (button == 3) {
      st.left = false;
      st.pressUnseen = false;
      return;
    }
  }
  if (button != 0) return;
  if (down) {
    st.left = true;
    st.pressUnseen = true;
    st.pressTime = now;
    st.leftTimed = x10;
    st.leftReportTime = now;
  } else {
    st.left = false;
    st.pressUnseen = false;
  }
}

bool parseInt(const std::string& s, size_t& i, size_t end, int& v) {
  if (i >= end || s[i] < '0' || s[i] > '9') return false;
  v = 0;
  while (i < end && s[i] >= '0' && s[i] <= '9') {
    if (v < 100000) v = v * 10 + (s[i] - '0');
    ++i;
  }
  return true;
}

void arrowKey(char final, uint64_t now) {
  switch (final) {
    case 'A': pressKey(VK_UP, now); break;
    case 'B': pressKey(VK_DOWN, now); break;
    case 'C': pressKey(VK_RIGHT, now); break;
    case 'D': pressKey(VK_LEFT, now); break;
    case 'Z': pressKey(CONSOLE_BACKTAB, now); break;
    default: break;
  }
}

// Understands the input at p[i], of the bytes before n; returns the bytes used, 0 when it is
// unfinished.
size_t parseOne(const std::string& p, size_t i, size_t n, uint64_t now) {
  unsigned char c = p[i];
  if (c == 0x1B) {
    if (i + 1 >= n) return 0;
    unsigned char k = p[i + 1];
    if (k == '[') {
      if (i + 2 >= n) return 0;
      if (p[i + 2] == '<') {  // SGR mouse report: ESC [ < b ; x ; y M (press) or m (release)
        size_t j = i + 3;
        while (j < n && ((p[j] >= '0' && p[j] <= '9') || p[j] == ';')) ++j;
        if (j >= n) return j - i > 40 ? 1 : 0;
        if (p[j] != 'M' && p[j] != 'm') return j - i;  // garbled: drop what came before
        int b = 0, x = 0, y = 0;
        size_t q = i + 3;
        bool ok = parseInt(p, q, j, b) && q < j && p[q++] == ';' && parseInt(p, q, j, x) && q < j &&
                  p[q++] == ';' && parseInt(p, q, j, y) && q == j;
        if (ok) mouseReport(b, x, y, p[j] == 'M', false, now);
        return j - i + 1;
      }
      if (p[i + 2] == 'M') {  // the old mouse report: ESC [ M and three bytes
        if (i + 5 >= n) return 0;
        int b = (unsigned char)p[i + 3] - 32, x = (unsigned char)p[i + 4] - 32,
            y = (unsigned char)p[i + 5] - 32;
        mouseReport(b, x, y, true, true, now);
        return 6;
      }
      size_t j = i + 2;
      while (j < n && (unsigned char)p[j] >= 0x20 && (unsigned char)p[j] <= 0x3F) ++j;
      if (j >= n) return j - i > 40 ? 1 : 0;
      unsigned char f = p[j];
      if (f < 0x40 || f > 0x7E) return j - i;
      arrowKey(char(f), now);
      return j - i + 1;
    }
    if (k == 'O') {  // arrows in application mode, F1-F4
      if (i + 2 >= n) return 0;
      arrowKey(p[i + 2], now);
      return 3;
    }
    pressKey(VK_ESCAPE, now);
    return 1;
  }
  if (c == '\r' || c == '\n') {
    pressKey(VK_RETURN, now);
    pushTyped(c);
    return 1;
  }
  if (c == '\t') {
    pressKey(VK_TAB, now);
    pushTyped(c);
    return 1;
  }
  if (c == 0x7F || c == 0x08) {
    pressKey(VK_BACK, now);
    pushTyped(8);
    return 1;
  }
  if (c < 0x20) return 1;  // other control keys mean nothing here
  if (c < 0x7F) {
    int vk = c;
    if (vk >= 'a' && vk <= 'z') vk -= 32;
    pressKey(vk, now);
    pushTyped(c);
    return 1;
  }
  // UTF-8: wait for the whole character, then hand it on.
  size_t len = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
  if (len == 0) return 1;
  if (i + len > n) {
    for (size_t j = i + 1; j < n; ++j)
      if (((unsigned char)p[j] & 0xC0) != 0x80) return 1;
    return 0;
  }
  for (size_t j = i + 1; j < i + len; ++j)
    if (((unsigned char)p[j] & 0xC0) != 0x80) return 1;
  for (size_t j = i; j < i + len; ++j) pushTyped((unsigned char)p[j]);
  return len;
}

void appendPending(const std::string& bytes, uint64_t now) {
  Input& st = in();
  if (st.pending.size() + bytes.size() > kMaxPending) {
    st.pending.clear();
    st.arrivals.clear();
  }
  st.pending += bytes;
  st.arrivals.push_back({st.pending.size(), now});
}

void clearPending() {
  in().pending.clear();
  in().arrivals.clear();
}

// When pending[i] arrived, and where the bytes that came more than kIncompleteMs after it begin.
std::pair<uint64_t, size_t> arrivalOf(size_t i, uint64_t now) {
  const Input& st = in();
  size_t k = 0;
  while (k < st.arrivals.size() && st.arrivals[k].end <= i) ++k;
  if (k == st.arrivals.size()) return {now, st.pending.size()};
  const uint64_t at = st.arrivals[k].at;
  for (size_t l = k + 1; l < st.arrivals.size(); ++l)
    if (st.arrivals[l].at >= at + kIncompleteMs) return {at, st.arrivals[l - 1].end};
  return {at, st.pending.size()};
}

void process(uint64_t now) {
  Input& st = in();
  size_t i = 0;
  while (i < st.pending.size()) {
    // A click that arrives with its release is kept down until someone has looked at it.
    if (st.left && st.pressUnseen) {
      if (now - st.pressTime < CONSOLE_HOLD_MS) break;
      st.pressUnseen = false;
    }
    // A sequence is made of the bytes that arrived soon after its first one, however long
    // parsing waited: a key typed later (Enter after a cut-short mouse report) is a key.
    auto [since, end] = arrivalOf(i, now);
    size_t used = parseOne(st.pending, i, end, now);
    if (used == 0) {
      if (end == st.pending.size() && now - since < kIncompleteMs) break;  // the rest may come yet
      // Nothing more came in time: a lone Esc is the key, a broken sequence is dropped.
      if (end - i == 1 && (unsigned char)st.pending[i] == 0x1B) pressKey(VK_ESCAPE, now);
      used = end - i;
    }
    i += used;
  }
  st.pending.erase(0, i);
  while (!st.arrivals.empty() && st.arrivals.front().end <= i) st.arrivals.pop_front();
  for (auto& a : st.arrivals) a.end -= i;
  // An old-style press whose release never came.
  if (st.left && st.leftTimed && !st.pressUnseen && now - st.leftReportTime >= CONSOLE_HOLD_MS) st.left = false;
}

// Sleeps until the terminal has input for us or ms pass, whichever is first.
void waitForInput(uint32_t ms) {
  Input& st = in();
  if (st.source) {
    Sleep(ms);
    return;
  }
  struct pollfd p = {inFd, POLLIN, 0};
  ::poll(&p, 1, int(ms));
}

// Flushes the screen, then reads new input; when nothing came it sleeps in the terminal until
// input arrives or a few milliseconds pass, so the launcher waiting for the player costs almost
// nothing and answers a key at once.
void pollInput() {
  consoleFlush();
  Input& st = in();
  std::string bytes = readAvailable();
  uint64_t now = nowMs();
  if (!bytes.empty()) appendPending(bytes, now);
  process(now);
  if (!bytes.empty()) {
    st.lastInput = now;
  } else {
    // A player who has not touched anything for a while gets slightly slower polling.
    waitForInput(now - st.lastInput > kIdleAfterMs ? 4 : 1);
  }
}

class ConsoleKeys : public KeySource {
 public:
  bool held(int vk) override {
    pollInput();
    Input& st = in();
    if (vk == VK_LBUTTON) {
      if (st.left) st.pressUnseen = false;
      return st.left;
    }
    if (vk < 0 || vk >= kKeys || !st.keySeen[vk]) return false;
    return nowMs() - st.keyTime[vk] < CONSOLE_HOLD_MS;
  }
};

// Strips escape sequences and control bytes that line editing may leave in a typed line.
std::string cleanLine(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (c == 0x1B) {
      if (i + 1 < s.size() && (s[i + 1] == '[' || s[i + 1] == 'O')) {
        i += 2;
        while (i < s.size() && (unsigned char)s[i] >= 0x20 && (unsigned char)s[i] <= 0x3F) ++i;
      }
      continue;
    }
    if (c == '\t' || c == '\n' || c == '\r') {
      out += ' ';
      continue;
    }
    if (c < 0x20 || c == 0x7F) continue;
    out += char(c);
  }
  return out;
}

// The first blank-delimited word of a line, empty when the line holds none.
std::string firstWord(const std::string& line) {
  size_t b = line.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = line.find(' ', b);
  return line.substr(b, e == std::string::npos ? std::string::npos : e - b);
}

// Cuts GBK text to at most maxBytes bytes without splitting a character.
std::string cutGbk(const std::string& s, size_t maxBytes) {
  size_t i = 0;
  while (i < s.size()) {
    size_t w = (unsigned char)s[i] >= 0x81 && i + 1 < s.size() ? 2 : 1;
    if (i + w > maxBytes) break;
    i += w;
  }
  return s.substr(0, i);
}

// Reads one line; false at the end of input with nothing read.
bool readLine(std::string& line) {
  Input& st = in();
  constexpr size_t kMaxLine = 4096;
  line.clear();
  if (st.source) {
    // A replaced input: what it offers, waiting up to two seconds for the line to end.
    for (int idle = 0; idle < 2000;) {
      size_t end = st.lineRest.find_first_of("\r\n");
      if (end != std::string::npos) {
        line = st.lineRest.substr(0, std::min(end, kMaxLine));
        st.lineRest.erase(0, end + 1);
        return true;
      }
      std::string bytes = st.source();
      if (bytes.empty()) {
        ++idle;
        Sleep(1);
        continue;
      }
      idle = 0;
      st.lineRest += bytes;
    }
    line = st.lineRest.substr(0, std::min(st.lineRest.size(), kMaxLine));
    st.lineRest.clear();
    return !line.empty();
  }
  for (;;) {
    char ch;
    ssize_t n = ::read(inFd, &ch, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return !line.empty();
    if (ch == '\n' || ch == '\r') return true;
    if (line.size() < kMaxLine) line += ch;
  }
}

}  // namespace

std::string consoleReadWord(size_t maxBytes) {
  Input& st = in();
  bool raw = isActive() && !st.source;
  consoleFlush();
  suspendMouse();
  if (raw) {
    // Mouse reports already on their way, and keys pressed on the launcher, are not the word.
    tcflush(inFd, TCIFLUSH);
    tcsetattr(inFd, TCSANOW, &savedMode());
  }
  clearPending();
  st.typed.clear();
  st.keys.clear();
  std::string word;
  std::string line;
  while (word.empty() && readLine(line)) word = firstWord(cleanLine(line));
  if (raw) tcsetattr(inFd, TCSANOW, &rawMode());
  resumeMouse();
  // The echo moved the terminal's cursor and wrote to its screen.
  forgetTerminalScreen();
  auto [row, col] = consoleCursor();
  consoleGotoxy(row + 1, 1);
  (void)col;
  return gbkToUtf8(cutGbk(utf8ToGbk(word), maxBytes));
}

void setConsoleInput(std::function<std::string()> source) { in().source = std::move(source); }

bool consoleKeyWaiting() {
  pollInput();
  return !in().typed.empty();
}

int consoleReadByte() {
  pollInput();
  Input& st = in();
  if (st.typed.empty()) return -1;
  int b = st.typed.front();
  st.typed.pop_front();
  return b;
}

int consoleNextKey() {
  pollInput();
  Input& st = in();
  if (st.keys.empty()) return -1;
  int k = st.keys.front();
  st.keys.pop_front();
  return k;
}

std::pair<int, int> consoleMouse() {
  pollInput();
  Input& st = in();
  return {st.mouseRow, st.mouseCol};
}

KeySource& consoleKeySource() {
  static ConsoleKeys* keys = new ConsoleKeys();
  return *keys;
}

void consoleReset() {
  consoleEnd();
  resetOutput();
  Input& st = in();
  st = Input();
  setConsoleFds(0, 1);
}

}  // namespace platform
