#pragma once
// The terminal behind the launcher: ANSI/VT output on a UTF-8 terminal, raw keyboard input and
// xterm mouse reports. Text is UTF-8, as the terminal's.
//
// Output is drawn into a screen model (cells of character and Windows console attribute) and
// sent to the terminal by consoleFlush, which writes only the cells that changed. The launcher
// redraws its widgets on every poll; the terminal sees bytes only when something really changed.
// Every input call flushes first, so what was drawn is on screen before the next key is read.
#include <cstddef>
#include <functional>
#include <string>
#include <utility>

namespace platform {

class KeySource;

// ---- the terminal session ----

// Sets the descriptors of the terminal (default 0 for input and 1 for output).
void setConsoleFds(int inFd, int outFd);
// True when both the console's input and its output are terminals.
bool consoleIsTerminal();
// Enters raw non-blocking input, the alternate screen and mouse tracking; false when not a terminal.
bool consoleBegin();
// Puts the terminal back as consoleBegin found it; also done at exit and on SIGINT/SIGTERM.
void consoleEnd();
// True between consoleBegin and consoleEnd.
bool consoleActive();
// Forgets the screen model, the input state and any replaced output or input (tests, fresh starts).
void consoleReset();

// ---- output ----

// Replaces where the terminal bytes go; an empty function restores the terminal descriptor.
void setConsoleOutput(std::function<void(const std::string&)> sink);
// Writes UTF-8 text at the cursor: each character takes the columns glyphColumns gives it (two for
// a Chinese character, one for an accented letter), "\n" moves to column 1 of the next row, other
// control characters show as '?', bytes that are no UTF-8 as U+FFFD, a combining mark is left out.
// Nothing wraps; cells beyond the terminal's edge are not shown.
void consoleWrite(const std::string& text);
// The columns a character takes on a terminal, as the C library's wcwidth has them in UTF-8: two
// for the wide characters of East Asian scripts, none for a combining mark, one for the others.
int glyphColumns(char32_t c);
// The columns consoleWrite gives a UTF-8 text on one line.
int textColumns(const std::string& utf8);
// Sets the Windows console text attribute (background * 16 + foreground) for following output.
void consoleSetAttribute(int attr);
// The current text attribute.
int consoleAttribute();
// Moves the cursor to row, column (1-based).
void consoleGotoxy(int row, int col);
// The cursor as (row, column), 1-based, as tracked from this layer's own output.
std::pair<int, int> consoleCursor();
// Clears the screen with the current attribute's background; the cursor goes to (1, 1).
void consoleClear();
// Shows or hides the terminal cursor.
void consoleShowCursor(bool shown);
// Sets the terminal window title (UTF-8; control characters and bytes that are no UTF-8 are dropped).
void consoleSetTitle(const std::string& text);
// Asks the terminal for a window of cols columns and lines rows (xterm window operation 8).
void consoleRequestSize(int cols, int lines);
// Sends what was drawn since the last flush: only the cells that changed, then the cursor.
void consoleFlush();

// ---- input ----

// Replaces where input bytes come from: the function returns the bytes available now (possibly
// none). An empty function restores the terminal descriptor.
void setConsoleInput(std::function<std::string()> source);
// True when a typed byte is waiting (the console's _kbhit).
bool consoleKeyWaiting();
// The next typed byte, -1 when none (the console's _getch without the wait). Text arrives as
// UTF-8, a whole character at a time; Backspace is 8, Enter 13.
int consoleReadByte();
// The next key press as a virtual-key number (letters upper case, VK_TAB, VK_UP, ...), or -1.
int consoleNextKey();
// Key number consoleNextKey gives for Shift+Tab.
constexpr int CONSOLE_BACKTAB = 0x109;
// The cell of the last mouse report as (row, column); (0, 0) before any report.
std::pair<int, int> consoleMouse();
// The terminal as a key source: the left mouse button (1), Enter, Space, Tab, Backspace, Esc,
// the arrows, letters and digits. Terminals send no key releases, so a key counts as held for
// CONSOLE_HOLD_MS after its byte arrives; the left button is held from its press report to its
// release report, and a press is always seen by at least one test of key 1.
KeySource& consoleKeySource();
constexpr unsigned CONSOLE_HOLD_MS = 120;
// Reads one blank-delimited word typed on a line, with echo and line editing, cut (never inside a
// character) so that it takes at most maxBytes bytes in GBK; empty when none was typed.
std::string consoleReadWord(size_t maxBytes);

}  // namespace platform
