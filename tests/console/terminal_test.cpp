// The terminal layer: colours, the changed-cell output, key and mouse input, the session.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <random>

#include "console_fixture.h"

using namespace platform;

class TerminalOutput : public ConsoleFixture {};

// Windows console colour numbers differ from ANSI ones (Windows 1 is blue, ANSI 1 red).
TEST_F(TerminalOutput, WindowsColoursMapToAnsi) {
  const int ansiFg[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int win = 0; win < 16; ++win) {
    SCOPED_TRACE(win);
    bytes.clear();
    consoleGotoxy(1, 1 + win);
    consoleSetAttribute(win);  // foreground win on black
    consoleWrite("x");
    sync();
    EXPECT_NE(bytes.find("\x1b[0;" + std::to_string(ansiFg[win]) + ";40m"), std::string::npos) << bytes;
  }
  bytes.clear();
  consoleGotoxy(2, 1);
  consoleSetAttribute(0x9E);  // light yellow on light blue
  consoleWrite("y");
  sync();
  EXPECT_NE(bytes.find("\x1b[0;93;104m"), std::string::npos) << bytes;
  EXPECT_EQ(screen.attr(2, 1), 0x9E);
}

TEST_F(TerminalOutput, OnlyChangedCellsAreSent) {
  consoleSetAttribute(0x1F);
  consoleGotoxy(3, 4);
  consoleWrite("Start");
  sync();
  EXPECT_EQ(screen.text(3, 4, 5), "Start");
  // Redrawing the same thing, as a polling loop does, sends nothing.
  bytes.clear();
  for (int i = 0; i < 3; ++i) {
    consoleGotoxy(3, 4);
    consoleWrite("Start");
    sync();
  }
  EXPECT_EQ(bytes, "");
  // One changed cell is one cell's worth of bytes.
  consoleGotoxy(3, 6);
  consoleSetAttribute(0x2F);
  consoleWrite("X");
  sync();
  EXPECT_EQ(screen.text(3, 4, 5), "StXrt");
  EXPECT_EQ(screen.attr(3, 6), 0x2F);
  EXPECT_LT(bytes.size(), 24u) << bytes;
}

TEST_F(TerminalOutput, ChineseTakesTwoColumnsAndConvertsToUtf8) {
  consoleGotoxy(2, 3);
  consoleWrite("简体 中文");
  EXPECT_EQ(consoleCursor(), std::make_pair(2, 12));
  sync();
  EXPECT_NE(bytes.find("\xE7\xAE\x80"), std::string::npos);  // 简 in UTF-8
  EXPECT_EQ(screen.text(2, 3, 9), "简体 中文");
  // Writing over the right half of a wide character leaves no half character behind.
  consoleGotoxy(2, 4);
  consoleWrite("x");
  sync();
  EXPECT_EQ(screen.text(2, 3, 9), " x体 中文");
}

// As terminals lay them out: an accented letter takes one column, a combining mark none (it is
// left out: the game's own texts are written precomposed).
TEST_F(TerminalOutput, AccentedLettersTakeOneColumn) {
  const struct {
    const char* text;
    int columns;
  } cases[] = {{"Ĝámé", 4}, {"Ĝá中é", 5}, {"e\u0301x", 2}, {"\xff", 1}, {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(textColumns(c.text), c.columns) << c.text;
  consoleGotoxy(1, 1);
  consoleWrite("Ĝámé|e\u0301x|");
  EXPECT_EQ(consoleCursor(), std::make_pair(1, 9));
  sync();
  EXPECT_EQ(screen.text(1, 1, 8), "Ĝámé|ex|");
}

TEST_F(TerminalOutput, ControlBytesNeverReachTheTerminal) {
  consoleGotoxy(1, 1);
  consoleWrite(std::string("a\x1b[2Jb\x07", 7));
  consoleSetTitle(std::string("Game\x1b]0;evil\x07 Launcher", 22));
  sync();
  EXPECT_EQ(screen.clears, 0);
  EXPECT_EQ(screen.text(1, 1, 7), "a?[2Jb?");
  EXPECT_EQ(screen.title, "Game]0;evil Launcher");
}

TEST_F(TerminalOutput, ClearTitleSizeAndCursor) {
  consoleGotoxy(5, 5);
  consoleWrite("old");
  consoleSetAttribute(0x0F);
  consoleClear();
  consoleShowCursor(false);
  consoleSetTitle("Game Launcher");
  consoleRequestSize(90, 35);
  consoleWrite("new");
  sync();
  EXPECT_EQ(screen.clears, 1);
  EXPECT_EQ(screen.text(5, 5, 3), "   ");
  EXPECT_EQ(screen.text(1, 1, 3), "new");
  EXPECT_EQ(screen.title, "Game Launcher");
  EXPECT_EQ(screen.askedCols, 90);
  EXPECT_EQ(screen.askedLines, 35);
  EXPECT_FALSE(screen.cursorVisible);
}

class TerminalInput : public ConsoleFixture {};

TEST_F(TerminalInput, MouseReportsSetTheCellAndTheLeftButton) {
  EXPECT_EQ(consoleMouse(), std::make_pair(0, 0));
  type(moveTo(10, 20));
  EXPECT_EQ(consoleMouse(), std::make_pair(10, 20));
  EXPECT_FALSE(keyHeld(VK_LBUTTON));
  type(pressAt(5, 12));
  EXPECT_TRUE(keyHeld(VK_LBUTTON));
  EXPECT_EQ(consoleMouse(), std::make_pair(5, 12));
  type(report(32, 5, 13, 'M'));  // dragging with the button down
  EXPECT_TRUE(keyHeld(VK_LBUTTON));
  EXPECT_EQ(consoleMouse(), std::make_pair(5, 13));
  type(releaseAt(5, 13));
  EXPECT_FALSE(keyHeld(VK_LBUTTON));
  // The wheel and the right button move the cell but hold nothing.
  type(report(64, 7, 8, 'M') + report(2, 7, 9, 'M'));
  EXPECT_FALSE(keyHeld(VK_LBUTTON));
  EXPECT_EQ(consoleMouse(), std::make_pair(7, 9));
}

// A click whose press and release arrive together is still seen held once.
TEST_F(TerminalInput, QuickClickIsSeenOnce) {
  type(clickAt(4, 4) + moveTo(9, 9));
  EXPECT_EQ(consoleMouse(), std::make_pair(4, 4));
  EXPECT_TRUE(keyHeld(VK_LBUTTON));
  EXPECT_FALSE(keyHeld(VK_LBUTTON));
  EXPECT_EQ(consoleMouse(), std::make_pair(9, 9));
}

// The old mouse encoding: ESC [ M and three bytes, 32 + button, 32 + column, 32 + row; every
// release is button 3, and some terminals never send one.
static std::string oldReport(int b, int row, int col) {
  return std::string("\x1b[M") + char(32 + b) + char(32 + col) + char(32 + row);
}

TEST_F(TerminalInput, OldStyleReportsPressAndRelease) {
  type(oldReport(0, 5, 12));
  EXPECT_TRUE(keyHeld(VK_LBUTTON));
  EXPECT_EQ(consoleMouse(), std::make_pair(5, 12));
  type(oldReport(3, 5, 12));
  EXPECT_FALSE(keyHeld(VK_LBUTTON));
}

// Three old-style presses, the last cut short, then Enter: the Enter is a key, not the missing
// byte of the report, and presses that were never released do not hold the button for ever.
TEST_F(TerminalInput, EnterAfterCutShortOldStyleReportIsAKey) {
  type(oldReport(0, 5, 5) + oldReport(0, 6, 6) + oldReport(0, 7, 7).substr(0, 5));
  typeAt(clock.now + 150, "\r");
  bool enter = false;
  for (int i = 0; i < 1000 && !enter; ++i) enter = consoleNextKey() == VK_RETURN;  // each poll is 1 ms or more
  EXPECT_TRUE(enter);
  keyHeld(VK_LBUTTON);  // a press is seen at least once
  clock.now += 1000;
  EXPECT_FALSE(keyHeld(VK_LBUTTON));
}

TEST_F(TerminalInput, ReportSplitAcrossReadsIsJoined) {
  type("\x1b[<0;1");
  EXPECT_FALSE(keyHeld(VK_LBUTTON));
  type("5;6M");
  EXPECT_TRUE(keyHeld(VK_LBUTTON));
  EXPECT_EQ(consoleMouse(), std::make_pair(6, 15));
}

// Terminals send no key releases: a key counts as held for a moment after its byte.
TEST_F(TerminalInput, KeysCountAsHeldForAMoment) {
  struct Case {
    std::string bytes;
    int vk;
  };
  const Case cases[] = {{"\r", VK_RETURN}, {"\n", VK_RETURN}, {" ", VK_SPACE},  {"\t", VK_TAB},
                        {"\x1b[A", VK_UP}, {"\x1b[B", VK_DOWN}, {"\x1b[C", VK_RIGHT},
                        {"\x1b[D", VK_LEFT}, {"\x1bOA", VK_UP}, {"d", 'D'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vk);
    clock.now += 1000;
    EXPECT_FALSE(keyHeld(c.vk));
    type(c.bytes);
    uint64_t t = clock.now;
    EXPECT_TRUE(keyHeld(c.vk));
    clock.now = t + CONSOLE_HOLD_MS - 10;
    EXPECT_TRUE(keyHeld(c.vk));
    clock.now = t + CONSOLE_HOLD_MS + 5;
    EXPECT_FALSE(keyHeld(c.vk));
    EXPECT_EQ(consoleNextKey(), c.vk);
  }
}

TEST_F(TerminalInput, TypedBytesAndKeyPresses) {
  type("ab\x7f" "\xE4\xB8\xAD" "\t\x1b[Z");
  std::string typed;
  int b;
  while ((b = consoleReadByte()) >= 0) typed += char(b);
  EXPECT_EQ(typed, "ab\x08中\t");
  std::vector<int> keys;
  while ((b = consoleNextKey()) >= 0) keys.push_back(b);
  EXPECT_EQ(keys, (std::vector<int>{'A', 'B', VK_BACK, VK_TAB, CONSOLE_BACKTAB}));
  // A lone Esc is a key once no sequence follows it.
  type("\x1b");
  EXPECT_EQ(consoleNextKey(), -1);
  clock.now += 100;
  EXPECT_EQ(consoleNextKey(), VK_ESCAPE);
}

TEST_F(TerminalInput, GarbageNeverCrashesOrHangs) {
  std::mt19937 rng(7);
  std::string junk;
  for (int i = 0; i < 5000; ++i) junk += char(rng() % 3 == 0 ? "\x1b[<;Mm0123456789"[rng() % 16] : rng());
  type(junk);
  for (int i = 0; i < 400; ++i) {
    keyHeld(VK_LBUTTON);
    consoleMouse();
    consoleReadByte();
    consoleNextKey();
  }
  type(clickAt(3, 3));
  clock.now += 1000;
  bool seen = false;
  for (int i = 0; i < 400 && !seen; ++i) seen = keyHeld(VK_LBUTTON) && consoleMouse() == std::make_pair(3, 3);
  EXPECT_TRUE(seen);
}

TEST_F(TerminalInput, ReadWordTakesTheFirstWordWithinItsGbkLength) {
  type("  \xE6\x80\x9D\xE6\xBA\x90 Sans\n");
  EXPECT_EQ(consoleReadWord(64), "思源");
  type("abcdefgh\n");
  EXPECT_EQ(consoleReadWord(5), "abcde");
  type("\xE6\x80\x9D\xE6\xBA\x90\xE6\x80\x9D\n");  // 思源思 is six GBK bytes
  EXPECT_EQ(consoleReadWord(5), "思源");
  type("\n   \nfont\x1b[A\n");
  EXPECT_EQ(consoleReadWord(64), "font");
  EXPECT_EQ(consoleReadWord(64), "");  // nothing typed
}

// ---- the session on a real (pseudo) terminal ----

class TerminalSession : public ::testing::Test {
 protected:
  void SetUp() override {
    consoleReset();
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    setConsoleFds(slave, slave);
    setKeySource(&consoleKeySource());
  }
  void TearDown() override {
    setKeySource(nullptr);
    consoleReset();
    close(master);
    close(slave);
  }
  std::string drain() {
    std::string out;
    char buf[4096];
    ssize_t n;
    while ((n = read(master, buf, sizeof buf)) > 0) out.append(buf, size_t(n));
    return out;
  }
  int master = -1, slave = -1;
};

TEST_F(TerminalSession, NotATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  setConsoleFds(fds[0], slave);
  EXPECT_FALSE(consoleIsTerminal());
  setConsoleFds(slave, fds[1]);
  EXPECT_FALSE(consoleIsTerminal());
  EXPECT_FALSE(consoleBegin());
  EXPECT_FALSE(consoleActive());
  close(fds[0]);
  close(fds[1]);
  setConsoleFds(slave, slave);
  EXPECT_TRUE(consoleIsTerminal());
}

TEST_F(TerminalSession, BeginAndEndRestoreTheTerminal) {
  termios before;
  tcgetattr(slave, &before);
  ASSERT_TRUE(consoleBegin());
  termios raw;
  tcgetattr(slave, &raw);
  EXPECT_FALSE(raw.c_lflag & ICANON);
  EXPECT_FALSE(raw.c_lflag & ECHO);
  EXPECT_TRUE(raw.c_lflag & ISIG);  // Ctrl+C still interrupts
  std::string on = drain();
  EXPECT_NE(on.find("\x1b[?1003h"), std::string::npos);
  EXPECT_NE(on.find("\x1b[?1006h"), std::string::npos);

  // Mouse reports and keys come through the terminal.
  ASSERT_EQ(write(master, "\x1b[<0;3;2M\r", 10), 10);
  pollfd ready = {slave, POLLIN, 0};
  ASSERT_EQ(poll(&ready, 1, 2000), 1);
  usleep(5000);  // the rest of the bytes
  EXPECT_TRUE(keyHeld(VK_LBUTTON));
  EXPECT_EQ(consoleMouse(), std::make_pair(2, 3));
  EXPECT_TRUE(keyHeld(VK_RETURN));

  consoleEnd();
  termios after;
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  std::string off = drain();
  EXPECT_NE(off.find("\x1b[?1003l"), std::string::npos);
  EXPECT_NE(off.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(off.find("\x1b[?1049l"), std::string::npos);
}

// Interrupted or terminated, and at a plain exit, the terminal is left as it was found.
TEST_F(TerminalSession, RestoredOnSignalsAndExit) {
  termios before;
  tcgetattr(slave, &before);
  for (int how : {SIGINT, SIGTERM, 0}) {
    SCOPED_TRACE(how);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      if (!consoleBegin()) _exit(3);
      if (how) raise(how);
      exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (how) {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), how);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    termios after;
    tcgetattr(slave, &after);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    std::string out = drain();
    EXPECT_NE(out.find("\x1b[?1003l"), std::string::npos);
    EXPECT_NE(out.find("\x1b[?1049l"), std::string::npos);
  }
}
