// Colour-coded text and the console primitives, read back from the screen a player sees.
#include "console/console.h"
#include "console_fixture.h"

// Adds nothing to ConsoleFixture; each test of this group gets its own console and screen model
// through it.
class RawTextPrint : public ConsoleFixture {};

// One run of text expected on the screen, starting at row and col.
struct Expect {
  int row, col;
  std::string text;
  int attr;          // of every cell of text
};

struct PrintCase {
  const char* name;
  RawText text;
  // back is the background passed to print, which goes into the high nibble: in the first case,
  // back 1 with &e gives 0x1E.
  int row, col, back;
  std::vector<Expect> cells;
  // The (row, column) that getxy must report once print returns.
  std::pair<int, int> cursorAfter;
};

TEST_F(RawTextPrint, CodesPlaceholdersAndBreaks) {
  const PrintCase cases[] = {
      {"colours on a background", RawText("&eA&fB"), 3, 3, 1, {{3, 3, "A", 0x1E}, {3, 4, "B", 0x1F}}, {3, 5}},
      {"background code", RawText("#1&fX"), 3, 3, 0, {{3, 3, "X", 0x1F}}, {3, 4}},
      {"plain text is light grey", RawText("hi"), 1, 1, 0, {{1, 1, "hi", 0x07}}, {1, 3}},
      {"line break returns to the start column", RawText("a/nb"), 5, 10, 0,
       {{5, 10, "a", 7}, {6, 10, "b", 7}}, {6, 11}},
      {"every break goes further down", RawText("ab/nc/nd"), 2, 4, 0,
       {{2, 4, "ab", 7}, {3, 4, "c", 7}, {4, 4, "d", 7}}, {4, 5}},
      {"slash escapes", RawText("100/% ///&/#"), 1, 1, 0, {{1, 1, "100% /&#", 7}}, {1, 9}},
      {"per cent and a blank print nothing", RawText("x% y"), 1, 1, 0, {{1, 1, "xy", 7}}, {1, 3}},
      {"numbers in order", RawText("%d then %d", {3, 7}), 1, 1, 0, {{1, 1, "3 then 7", 7}}, {1, 9}},
      {"strings and fractions", RawText("&a%s=%f", {}, {"hp"}, {2.5}), 1, 1, 0, {{1, 1, "hp=2.50", 0x0A}}, {1, 8}},
      {"Chinese passes through", RawText("黑体&e宋"), 2, 2, 0, {{2, 2, "黑体", 7}, {2, 6, "宋", 0x0E}}, {2, 8}},
      // Beyond what the codes define: nothing is printed, nothing breaks.
      {"placeholder without a value", RawText("a%db%s"), 1, 1, 0, {{1, 1, "ab", 7}}, {1, 3}},
      {"code at the very end", RawText("ab&"), 1, 1, 0, {{1, 1, "ab", 7}}, {1, 3}},
  };
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A colour no case expects is set first, so the attribute check after print shows that print
    // itself leaves light grey rather than inheriting it.
    setColor(0x4C);
    clrscr();
    gotoxy(c.row, c.col);
    // A copy is printed because cases is const and print is called on a non-const RawText.
    RawText t = c.text;
    t.print(c.back);
    EXPECT_EQ(getxy(), c.cursorAfter);
    EXPECT_EQ(platform::consoleAttribute(), 7);  // light grey on black, whatever the background
    // The screen model is read only after sync, so every check on it follows this call.
    sync();
    for (const Expect& e : c.cells) {
      // columns counts display columns, not bytes: "黑体" takes 4, which is why "宋" is expected at
      // column 2 + 4 = 6.
      EXPECT_EQ(screen.text(e.row, e.col, ScreenModel::columns(e.text)), e.text) << "at " << e.row << "," << e.col;
      // A blank shows only its background.
      for (int i = 0; i < ScreenModel::columns(e.text); ++i) {
        // For a blank only the background nibble is compared (mask 0xF0), so in "100% /&#" the
        // space at column 5 passes whatever foreground it carries.
        int mask = screen.text(e.row, e.col + i, 1) == " " ? 0xF0 : 0xFF;
        EXPECT_EQ(screen.attr(e.row, e.col + i) & mask, e.attr & mask) << "at " << e.row << "," << e.col + i;
      }
    }
  }
}

TEST(ConsoleText, ToHex) {
  EXPECT_EQ(toHex('0'), 0);
  EXPECT_EQ(toHex('9'), 9);
  EXPECT_EQ(toHex('a'), 10);
  EXPECT_EQ(toHex('f'), 15);
  // Lower-case hex is computed relative to 'a': 'A' gives 65 - 97 + 10 = -22.
  EXPECT_EQ(toHex('A'), -22);  // upper-case digits do not give the colours 10-15
}

class ConsolePrimitives : public ConsoleFixture {};

TEST_F(ConsolePrimitives, GotoxyGetxyAndClear) {
  gotoxy(1, 1);
  EXPECT_EQ(getxy(), std::make_pair(1, 1));
  gotoxy(7, 30);
  tellraw("&cold");
  // clrscr erases the "old" printed at row 7, column 30, moves the cursor home and sets attribute
  // 15; the later reads check all three.
  clrscr();
  EXPECT_EQ(getxy(), std::make_pair(1, 1));
  EXPECT_EQ(platform::consoleAttribute(), 15);
  platform::consoleWrite("w");  // printed without a colour code: white
  // A break returns to the column where tellraw began, which is 2 once "w" has moved the cursor,
  // so "x" lands at row 2, column 2.
  tellraw(toRaw("/nx"));
  sync();
  EXPECT_EQ(screen.text(7, 30, 3), "   ");
  EXPECT_EQ(screen.text(1, 1, 1), "w");
  EXPECT_EQ(screen.attr(1, 1), 0x0F);
  EXPECT_EQ(screen.text(2, 2, 1), "x");
}

TEST_F(ConsolePrimitives, WindowSizeTitleCursorAndKeys) {
  setWindowSize("Game Launcher", 90, 35);
  hideCursor();
  sync();
  EXPECT_EQ(screen.title, "Game Launcher");
  EXPECT_EQ(screen.askedCols, 90);
  EXPECT_EQ(screen.askedLines, 35);
  EXPECT_FALSE(screen.cursorVisible);
  showCursor();
  sync();
  EXPECT_TRUE(screen.cursorVisible);
  // press(13) reports 0 until a carriage return has been typed, then 1.
  EXPECT_EQ(press(13), 0);
  type("\r");
  EXPECT_EQ(press(13), 1);
}
