// Console primitives and colour-coded text.
#include <cstdio>

#include "console/console.h"
#include "platform/console.h"
#include "platform/input.h"

RawText::RawText(std::string text, std::vector<int> numBuf, std::vector<std::string> strBuf,
                 std::vector<double> dblBuf)
    : text(std::move(text)), numBuf(std::move(numBuf)), strBuf(std::move(strBuf)), dblBuf(std::move(dblBuf)) {}

// Plain bytes collect in run and go out in one write. run is flushed before every colour change or
// cursor move, so each byte comes out under the attribute in force where it stood in the text. c
// is the starting column, which /n returns to.
void RawText::print(int backColor) {
  auto [r, c] = getxy();
  int bg = backColor, fg = 7;
  setColor(bg * 16 + fg);
  size_t ni = 0, si = 0, di = 0;
  std::string run;  // plain bytes waiting to be written
  auto flush = [&run] {
    if (!run.empty()) platform::consoleWrite(run);
    run.clear();
  };
  size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    char ch = text[i];
    // UTF-8 bytes of multibyte characters never equal the four code characters, so they pass
    // through unchanged.
    if (ch != '/' && ch != '&' && ch != '#' && ch != '%') {
      run += ch;
      continue;
    }
    // A code character at the very end has nothing to act on: it prints nothing.
    if (i + 1 >= n) break;
    // A code character uses up the next character as its argument. For example, "&c" sets the
    // foreground to toHex('c') = 99 - 87 = 12.
    char arg = text[++i];
    switch (ch) {
      case '/':
        if (arg == 'n') {
          flush();
          ++r;
          gotoxy(r, c);
        } else {
          // Any other character after '/' prints itself, so "//" prints one slash and "/%" one
          // percent sign.
          run += arg;
        }
        break;
      case '&':
        flush();
        fg = toHex(arg);
        setColor(bg * 16 + fg);
        break;
      case '#':
        flush();
        bg = toHex(arg);
        setColor(bg * 16 + fg);
        break;
      case '%': {
        char buf[64];
        // A placeholder with no value left in its buffer prints nothing.
        if (arg == 's') {
          if (si < strBuf.size()) run += strBuf[si++];
        } else if (arg == 'd') {
          if (ni < numBuf.size()) {
            std::snprintf(buf, sizeof buf, "%d", numBuf[ni++]);
            run += buf;
          }
        } else if (arg == 'f') {
          if (di < dblBuf.size()) {
            std::snprintf(buf, sizeof buf, "%.2lf", dblBuf[di++]);
            run += buf;
          }
        }
        break;
      }
    }
  }
  flush();
  // The console is left on attribute 7 (light grey on black), whatever backColor was.
  setColor(7);
}

RawText toRaw(std::string s) { return RawText(std::move(s)); }

void tellraw(RawText s) { s.print(0); }

void tellraw(std::string s) { toRaw(std::move(s)).print(0); }

void showCursor() { platform::consoleShowCursor(true); }

void hideCursor() { platform::consoleShowCursor(false); }

void setColor(int colorID) { platform::consoleSetAttribute(colorID & 0xFFFF); }

void clrscr() {
  setColor(15);
  platform::consoleClear();
}

// Only '0'-'9' and lowercase 'a'-'f' land in 0..15. For example, 'f' gives 102 - 87 = 15.
int toHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  return c - 87;
}

void gotoxy(int x, int y) { platform::consoleGotoxy(x, y); }

std::pair<int, int> getxy() { return platform::consoleCursor(); }

void setWindowSize(std::string name, int width, int height) {
  platform::consoleSetTitle(name);
  platform::consoleRequestSize(width, height);
  platform::consoleClear();
}

int press(int k) { return platform::keyHeld(k) ? 1 : 0; }
