// The terminal session and the screen model behind the launcher's console calls.
#include "platform/console.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <vector>

#include "platform/console_internal.h"

namespace platform {
namespace console_detail {

// ---- state shared with the signal handlers: plain values only ----

int inFd = 0;
int outFd = 1;
namespace {
struct termios savedTermios;
struct termios rawTermios;
volatile sig_atomic_t active = 0;
volatile sig_atomic_t needRedraw = 0;
volatile sig_atomic_t sizeChanged = 1;
bool exitHookInstalled = false;
struct sigaction oldInt, oldTerm, oldTstp, oldWinch;

const char kEnterSeq[] = "\x1b[?1049h\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
const char kLeaveSeq[] =
    "\x1b[0m\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l\x1b[?25h\x1b[?1049l";

void writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += w;
    n -= size_t(w);
  }
}

// Async-signal-safe: puts the terminal back without touching any object.
void restoreRaw() {
  if (!active) return;
  writeAll(outFd, kLeaveSeq, sizeof kLeaveSeq - 1);
  tcsetattr(inFd, TCSANOW, &savedTermios);
  active = 0;
}

void onExit() { restoreRaw(); }

void onFatalSignal(int sig) {
  restoreRaw();
  const struct sigaction* old = sig == SIGINT ? &oldInt : &oldTerm;
  sigaction(sig, old, nullptr);
  if (old->sa_handler == SIG_DFL) signal(sig, SIG_DFL);
  raise(sig);  // delivered when this handler returns
}

void onStop(int) {
  int savedErrno = errno;
  bool wasActive = active;
  restoreRaw();
  struct sigaction dfl;
  std::memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  struct sigaction mine;
  sigaction(SIGTSTP, &dfl, &mine);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // the process stops here until it is continued
  sigaction(SIGTSTP, &mine, nullptr);
  if (wasActive) {
    tcsetattr(inFd, TCSANOW, &rawTermios);
    writeAll(outFd, kEnterSeq, sizeof kEnterSeq - 1);
    active = 1;
    needRedraw = 1;
    sizeChanged = 1;
  }
  errno = savedErrno;
}

void onWinch(int) {
  sizeChanged = 1;
  needRedraw = 1;
}

void installHandlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sigemptyset(&sa.sa_mask);
  sa.sa_handler = onFatalSignal;
  sigaction(SIGINT, &sa, &oldInt);
  sigaction(SIGTERM, &sa, &oldTerm);
  sa.sa_handler = onStop;
  sigaction(SIGTSTP, &sa, &oldTstp);
  sa.sa_handler = onWinch;
  sa.sa_flags = SA_RESTART;
  sigaction(SIGWINCH, &sa, &oldWinch);
}

void removeHandlers() {
  sigaction(SIGINT, &oldInt, nullptr);
  sigaction(SIGTERM, &oldTerm, nullptr);
  sigaction(SIGTSTP, &oldTstp, nullptr);
  sigaction(SIGWINCH, &oldWinch, nullptr);
}

// ---- the screen model ----

// One character cell. A double-width character fills a head cell and a tail cell.
enum CellKind : uint8_t { UNKNOWN = 0, NARROW = 1, HEAD = 2, TAIL = 3 };
struct Cell {
  char32_t ch = ' ';
  uint8_t kind = UNKNOWN;
  uint8_t attr = 7;
  // Blanks look alike whatever their foreground.
  bool operator==(const Cell& o) const {
    if (kind != o.kind || ch != o.ch) return false;
    if (kind == NARROW && ch == ' ') return (attr & 0xF0) == (o.attr & 0xF0);
    return attr == o.attr;
  }
  bool operator!=(const Cell& o) const { return !(*this == o); }
};

constexpr int kRows = 200;
constexpr int kCols = 400;

// A blank in attribute attr.
Cell blankCell(int attr) {
  Cell c;
  c.kind = NARROW;
  c.attr = uint8_t(attr & 0xFF);
  return c;
}

struct Screen {
  std::vector<Cell> want;  // what the game drew
  std::vector<Cell> have;  // what the terminal shows, as far as we know
  std::vector<int> lo, hi; // per row, the columns that may differ
  int rowLo = kRows + 1, rowHi = 0;  // the rows that may differ
  int row = 1, col = 1;
  int attr = 7;
  bool cursorShown = true;
  std::string commands;  // control sequences waiting for the next flush
  bool clearPending = false;
  int clearAttr = -1;  // attribute of the last clear, -1 before any
  // The terminal side.
  int termRow = 0, termCol = 0;  // 0: not known
  int termAttr = -1;
  int limitRows = kRows, limitCols = kCols;

  Screen() : want(size_t(kRows) * kCols), have(size_t(kRows) * kCols), lo(kRows + 1, kCols + 1), hi(kRows + 1, 0) {}
  Cell& w(int r, int c) { return want[size_t(r - 1) * kCols + (c - 1)]; }
  Cell& h(int r, int c) { return have[size_t(r - 1) * kCols + (c - 1)]; }
  void dirty(int r, int c) {
    if (c < lo[r]) lo[r] = c;
    if (c > hi[r]) hi[r] = c;
    if (r < rowLo) rowLo = r;
    if (r > rowHi) rowHi = r;
  }
  void allDirty() {
    for (int r = 1; r <= kRows; ++r) {
      lo[r] = 1;
      hi[r] = kCols;
    }
    rowLo = 1;
    rowHi = kRows;
  }
};

Screen* screenPtr = nullptr;
Screen& screen() {
  if (!screenPtr) screenPtr = new Screen();  // kept for the whole run
  return *screenPtr;
}

std::function<void(const std::string&)> sink;

void emit(const std::string& bytes) {
  if (bytes.empty()) return;
  if (sink)
    sink(bytes);
  else
    writeAll(outFd, bytes.data(), bytes.size());
}

// Windows console colour number (0-7) to the ANSI colour number.
const int kAnsiOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};

std::string sgr(int attr) {
  int fg = attr & 15, bg = (attr >> 4) & 15;
  int f = (fg >= 8 ? 90 : 30) + kAnsiOf[fg & 7];
  int b = (bg >= 8 ? 100 : 40) + kAnsiOf[bg & 7];
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[0;%d;%dm", f, b);
  return buf;
}

std::string cup(int r, int c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\x1b[%d;%dH", r, c);
  return buf;
}

// Puts one glyph into the wanted screen at the cursor and advances the cursor.
void putGlyph(Screen& s, char32_t ch, bool wide) {
  int r = s.row, c = s.col;
  int width = wide ? 2 : 1;
  s.col += width;
  if (r < 1 || r > kRows || c < 1 || c + width - 1 > kCols) return;
  // Never leave half of a double-width character behind.
  Cell& here = s.w(r, c);
  if (here.kind == TAIL && c > 1) {
    s.w(r, c - 1) = blankCell(s.w(r, c - 1).attr);
    s.dirty(r, c - 1);
  }
  int last = c + width - 1;
  if (s.w(r, last).kind == HEAD && last + 1 <= kCols) {
    s.w(r, last + 1) = blankCell(s.w(r, last + 1).attr);
    s.dirty(r, last + 1);
  }
  Cell cell;
  cell.ch = ch;
  cell.attr = uint8_t(s.attr & 0xFF);
  if (wide) {
    cell.kind = HEAD;
    s.w(r, c) = cell;
    Cell tail;
    tail.kind = TAIL;
    tail.attr = cell.attr;
    tail.ch = 0;
    s.w(r, c + 1) = tail;
    s.dirty(r, c + 1);
  } else {
    cell.kind = NARROW;
    s.w(r, c) = cell;
  }
  s.dirty(r, c);
}

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | c >> 6);
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | c >> 12);
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | c >> 18);
    out += char(0x80 | (c >> 12 & 0x3F));
    out += char(0x80 | (c >> 6 & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

// The character of the UTF-8 sequence at s[i] and its length; length 0 when none starts there
// (a stray or overlong byte, a surrogate, a sequence cut short).
std::pair<char32_t, size_t> nextUtf8(const std::string& s, size_t i) {
  const unsigned char b = s[i];
  if (b < 0x80) return {b, 1};
  size_t len = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
  if (len == 0 || i + len > s.size()) return {0, 0};
  char32_t c = len == 2 ? b & 0x1F : len == 3 ? b & 0x0F : b & 0x07;
  for (size_t k = 1; k < len; ++k) {
    const unsigned char t = s[i + k];
    if ((t & 0xC0) != 0x80) return {0, 0};
    c = c << 6 | (t & 0x3F);
  }
  const char32_t least = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, len};
}

void querySize(Screen& s) {
  sizeChanged = 0;
  s.limitRows = kRows;
  s.limitCols = kCols;
  if (sink) return;
  struct winsize ws;
  if (ioctl(outFd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    s.limitRows = ws.ws_row < kRows ? ws.ws_row : kRows;
    s.limitCols = ws.ws_col < kCols ? ws.ws_col : kCols;
  }
}

void clearSequence(Screen& s, std::string& out, int attr) {
  out += sgr(attr);
  out += "\x1b[H\x1b[2J";
  s.termAttr = attr;
  s.termRow = s.termCol = 1;
  Cell blank = blankCell(attr);
  for (Cell& c : s.have) c = blank;
}

// Writes the wanted cell (r, c) to the terminal.
void emitCell(Screen& s, std::string& out, int r, int c, int& rescanFrom, int& hiRow) {
  Cell& want = s.w(r, c);
  int width = want.kind == HEAD ? 2 : 1;
  // Overwriting part of a double-width character the terminal shows erases all of it.
  if (s.h(r, c).kind == TAIL && c > 1) {
    s.h(r, c - 1).kind = UNKNOWN;
    if (c - 1 < rescanFrom) rescanFrom = c - 1;
  }
  int last = c + width - 1;
  if (s.h(r, last).kind == HEAD && last + 1 <= kCols) {
    s.h(r, last + 1).kind = UNKNOWN;
    if (last + 1 > hiRow) hiRow = last + 1;
  }
  if (s.termRow != r || s.termCol != c) out += cup(r, c);
  if (s.termAttr != want.attr) {
    out += sgr(want.attr);
    s.termAttr = want.attr;
  }
  bool ascii = want.kind == NARROW && want.ch < 0x80;
  appendUtf8(out, want.ch);
  s.h(r, c) = want;
  if (width == 2) s.h(r, c + 1) = s.w(r, c + 1);
  s.termRow = r;
  s.termCol = c + width;
  // A terminal may draw some symbols (e.g. Greek) one column wide, and a write into the last column
  // leaves the cursor waiting to wrap: place the cursor explicitly after both.
  if (!ascii || s.termCol > s.limitCols) s.termRow = 0;
}

void flushRow(Screen& s, std::string& out, int r) {
  int from = s.lo[r], to = s.hi[r];
  s.lo[r] = kCols + 1;
  s.hi[r] = 0;
  for (int pass = 0; pass < 4 && from <= to; ++pass) {
    int rescanFrom = kCols + 1;
    int end = to < s.limitCols ? to : s.limitCols;
    for (int c = from < 1 ? 1 : from; c <= end; ++c) {
      Cell& want = s.w(r, c);
      if (want.kind == UNKNOWN) continue;
      if (want.kind == TAIL) {
        if (s.h(r, c) != want && c > 1 && s.w(r, c - 1).kind == HEAD)
          emitCell(s, out, r, c - 1, rescanFrom, to);
        continue;
      }
      bool same = s.h(r, c) == want && (want.kind != HEAD || s.h(r, c + 1) == s.w(r, c + 1));
      if (same) continue;
      if (want.kind == HEAD && c + 1 > s.limitCols) continue;
      emitCell(s, out, r, c, rescanFrom, to);
      if (want.kind == HEAD) ++c;
      end = to < s.limitCols ? to : s.limitCols;
    }
    from = rescanFrom;
  }
}

}  // namespace

// ---- used by the input side ----

bool isActive() { return active; }
struct termios& rawMode() { return rawTermios; }
struct termios& savedMode() { return savedTermios; }

void forgetTerminalScreen() {
  Screen& s = screen();
  for (Cell& c : s.have) c.kind = UNKNOWN;
  s.allDirty();
  s.termRow = 0;
  s.termAttr = -1;
}

void suspendMouse() {
  if (!active) return;
  static const char off[] = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
  emit(off);
}
void resumeMouse() {
  if (!active) return;
  static const char on[] = "\x1b[?1000h\x1b[?1002h\x1b[?1003h\x1b[?1006h";
  emit(on);
}

void resetOutput() {
  delete screenPtr;
  screenPtr = nullptr;
  sink = nullptr;
  sizeChanged = 1;
  needRedraw = 0;
}

}  // namespace console_detail

using namespace console_detail;

// ---- session ----

void setConsoleFds(int in, int out) {
  inFd = in;
  outFd = out;
  sizeChanged = 1;
}

bool consoleIsTerminal() { return isatty(inFd) && isatty(outFd); }

bool consoleBegin() {
  if (active) return true;
  if (!consoleIsTerminal()) return false;
  if (tcgetattr(inFd, &savedTermios) != 0) return false;
  rawTermios = savedTermios;
  // Keys arrive one byte at a time without echo; Ctrl+C still interrupts (and restores).
  rawTermios.c_lflag &= ~(ICANON | ECHO | IEXTEN);
  rawTermios.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON);
  rawTermios.c_cc[VMIN] = 0;
  rawTermios.c_cc[VTIME] = 0;
  if (!exitHookInstalled) {
    std::atexit(onExit);
    exitHookInstalled = true;
  }
  installHandlers();
  if (tcsetattr(inFd, TCSANOW, &rawTermios) != 0) {
    removeHandlers();
    return false;
  }
  active = 1;
  emit(kEnterSeq);
  sizeChanged = 1;
  forgetTerminalScreen();
  return true;
}

void consoleEnd() {
  if (!active) return;
  consoleFlush();
  emit(kLeaveSeq);
  tcsetattr(inFd, TCSANOW, &savedTermios);
  active = 0;
  removeHandlers();
  forgetTerminalScreen();
}

bool consoleActive() { return active; }

// ---- output ----

void setConsoleOutput(std::function<void(const std::string&)> s) {
  sink = std::move(s);
  sizeChanged = 1;
}

int glyphColumns(char32_t c) {
  if (c < 0x80) return 1;
  // wcwidth answers in the locale's character set; C.UTF-8 is built into the C library, so the
  // answer does not hang on the player's own locale.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
  if (!utf8) return 1;
  const locale_t before = uselocale(utf8);
  const int width = wcwidth(wchar_t(c));
  uselocale(before);
  return width < 0 ? 1 : width;
}

int textColumns(const std::string& utf8) {
  int n = 0;
  for (size_t i = 0; i < utf8.size();) {
    const auto [c, len] = nextUtf8(utf8, i);
    n += len == 0 ? 1 : c == '\n' || c == '\r' ? 0 : c < 0x20 || (c >= 0x7F && c < 0xA0) ? 1 : glyphColumns(c);
    i += len == 0 ? 1 : len;
  }
  return n;
}

void consoleWrite(const std::string& text) {
  Screen& s = screen();
  size_t n = text.size();
  for (size_t i = 0; i < n;) {
    auto [c, len] = nextUtf8(text, i);
    if (len == 0) {
      putGlyph(s, 0xFFFD, false);  // not UTF-8: shows as a replacement character
      ++i;
      continue;
    }
    i += len;
    if (c == '\n') {
      ++s.row;
      s.col = 1;
    } else if (c == '\r') {
      s.col = 1;
    } else if (c < 0x20 || (c >= 0x7F && c < 0xA0)) {
      putGlyph(s, '?', false);
    } else if (const int width = glyphColumns(c); width > 0) {
      putGlyph(s, c, width == 2);
    }
  }
}

void consoleSetAttribute(int attr) { screen().attr = attr & 0xFF; }
int consoleAttribute() { return screen().attr; }

void consoleGotoxy(int row, int col) {
  Screen& s = screen();
  s.row = row;
  s.col = col;
}

std::pair<int, int> consoleCursor() {
  Screen& s = screen();
  return {s.row, s.col};
}

void consoleClear() {
  Screen& s = screen();
  s.clearPending = true;
  s.clearAttr = s.attr;
  Cell blank = blankCell(s.attr);
  for (Cell& c : s.want) c = blank;
  s.allDirty();
  s.row = s.col = 1;
}

void consoleShowCursor(bool shown) {
  Screen& s = screen();
  s.cursorShown = shown;
  s.commands += shown ? "\x1b[?25h" : "\x1b[?25l";
}

void consoleSetTitle(const std::string& text) {
  std::string clean;
  for (size_t i = 0; i < text.size();) {
    auto [c, len] = nextUtf8(text, i);
    i += len ? len : 1;
    // C1 controls (U+0080 to U+009F) could end the title sequence early.
    if (len == 0 || c < 0x20 || (c >= 0x7F && c < 0xA0)) continue;
    appendUtf8(clean, c);
  }
  screen().commands += "\x1b]0;" + clean + "\x07";
}

void consoleRequestSize(int cols, int lines) {
  auto clamp = [](int v) { return v < 1 ? 1 : v > 9999 ? 9999 : v; };
  char buf[40];
  std::snprintf(buf, sizeof buf, "\x1b[8;%d;%dt", clamp(lines), clamp(cols));
  screen().commands += buf;
}

void consoleFlush() {
  Screen& s = screen();
  std::string out;
  out.swap(s.commands);
  if (sizeChanged) querySize(s);
  if (s.clearPending) {
    clearSequence(s, out, s.clearAttr);
    s.clearPending = false;
  }
  if (needRedraw) {
    // Back from a suspension or a resize: the terminal may have forgotten everything.
    needRedraw = 0;
    out += s.cursorShown ? "\x1b[?25h" : "\x1b[?25l";
    s.termRow = 0;
    s.termAttr = -1;
    if (s.clearAttr >= 0) {
      clearSequence(s, out, s.clearAttr);
    } else {
      for (Cell& c : s.have) c.kind = UNKNOWN;
    }
    s.allDirty();
  }
  // Only the rows written since the last flush are looked at: the launcher flushes at every poll.
  int rows = s.limitRows;
  for (int r = s.rowLo < 1 ? 1 : s.rowLo; r <= rows && r <= s.rowHi; ++r)
    if (s.lo[r] <= s.hi[r]) flushRow(s, out, r);
  // Rows below the terminal's edge stay waiting for a larger terminal.
  if (s.rowHi > rows) {
    s.rowLo = rows + 1;
  } else {
    s.rowLo = kRows + 1;
    s.rowHi = 0;
  }
  if (s.cursorShown) {
    int r = s.row < 1 ? 1 : s.row > s.limitRows ? s.limitRows : s.row;
    int c = s.col < 1 ? 1 : s.col > s.limitCols ? s.limitCols : s.col;
    if (s.termRow != r || s.termCol != c) out += cup(r, c);
    s.termRow = r;
    s.termCol = c;
  }
  emit(out);
}

}  // namespace platform
