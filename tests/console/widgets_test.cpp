// The console widgets driven by a scripted mouse and keyboard, checked on the screen drawn.
#include "console/console.h"
#include "console_fixture.h"

// Each test gets the fixture's top form as the root parent for the widgets it builds.
class Widgets : public ConsoleFixture {
 protected:
  // The launcher's top-level form: never drawn itself, its children draw at once.
  Form top{1, 1, 45, 90, nullptr, 0};
};

TEST_F(Widgets, NestedFormsPlaceTheirChildren) {
  // With last argument 1, the form fills its 14 by 20 cells with attribute 0x10, from (5,5)
  // through (18,24).
  Form f(5, 5, 14, 20, &top, 1);
  Label l(toRaw("hi"), 2, 3, &f);
  sync();
  EXPECT_EQ(top.sonObjects, std::vector<Object*>{&f});
  EXPECT_EQ(f.sonObjects, std::vector<Object*>{&l});
  // A child's position is relative to its parent, counting from 1: 5 + 2 - 1 = 6 and 5 + 3 - 1 =
  // 7.
  EXPECT_EQ(std::make_pair(l.xpos, l.ypos), std::make_pair(6, 7));
  EXPECT_FALSE(screen.written(1, 1));  // the top form is never drawn by itself
  EXPECT_EQ(screen.attr(5, 5), 0x10);
  EXPECT_EQ(screen.attr(18, 24), 0x10);
  // The checks below each test the cell just past one edge of the form: below it, right of it, and
  // left of it.
  EXPECT_FALSE(screen.written(19, 5));
  EXPECT_FALSE(screen.written(5, 25));
  EXPECT_FALSE(screen.written(5, 4));
  EXPECT_EQ(screen.text(6, 7, 2), "hi");
  EXPECT_EQ(screen.attr(6, 7), 0x17);
}

TEST_F(Widgets, ButtonHoverAndClick) {
  Form sub(16, 35, 2, 10, &top, 0);
  // The button sits at the sub-form's own (16,35). Its width of 9 counts the text's columns
  // without the &f code.
  Button b(toRaw("&f  Start  "), 1, 1, &sub, 2, 10);
  sync();
  EXPECT_EQ(screen.text(16, 35, 9), "  Start  ");
  EXPECT_EQ(screen.attr(16, 37), 0x2F);
  EXPECT_EQ(b.width, 9);

  type(moveTo(16, 39));
  // preserve returns 1 while the mouse hovers over the button; it is called twice before the hover
  // colour shows.
  EXPECT_EQ(b.preserve(), 1);
  sync();
  EXPECT_EQ(screen.attr(16, 37), 0x2F);  // the hover colour shows from the next poll
  EXPECT_EQ(b.preserve(), 1);
  sync();
  EXPECT_EQ(screen.attr(16, 37), 0xAF);

  type(moveTo(16, 44));  // one column past the text
  // With the mouse off the button, both polls return 0, and the second one redraws the normal
  // colour.
  EXPECT_EQ(b.preserve(), 0);
  EXPECT_EQ(b.preserve(), 0);
  sync();
  EXPECT_EQ(screen.attr(16, 37), 0x2F);

  type(pressAt(16, 43));
  uint64_t before = clock.now;
  // A press returns 2, and the scripted clock moves on by at least SLEEP_TIME while it is handled.
  EXPECT_EQ(b.preserve(), 2);
  EXPECT_GE(clock.now - before, uint64_t(SLEEP_TIME));

  type(releaseAt(16, 43));
  // A disabled button returns 0 even when it is clicked, and it is redrawn with the grey attribute
  // 0x8F.
  b.enable = false;
  EXPECT_EQ(b.preserve(), 0);
  sync();
  EXPECT_EQ(screen.attr(16, 37), 0x8F);  // grey
  type(pressAt(16, 40));
  EXPECT_EQ(b.preserve(), 0);
}

TEST_F(Widgets, OptionsAreRadioCheckBoxesAreNot) {
  Form f(3, 3, 5, 30, &top, 0);
  Option o1(toRaw("One"), 1, 1, &f, 10, 'O', "[]");
  Option o2(toRaw("Two"), 2, 1, &f, 10, 'O', "[]");
  CheckBox cb(toRaw("Debug"), 3, 1, &f, 10, 'O', "[]");
  EXPECT_EQ(cb.id, CHECKBOX);
  cb.set(1);
  // The width is 3 columns for the brackets and tick, plus 3 for "One".
  EXPECT_EQ(o1.width, 6);

  // (3,4) is o1's tick cell: 3 + 1 - 1 for the row, 3 + 2 - 1 for the column.
  type(clickAt(3, 4));
  EXPECT_EQ(o1.preserve(), 2);
  EXPECT_TRUE(o1.chosen);
  // Choosing o2 clears its sibling option o1, but leaves the checkbox chosen.
  type(clickAt(4, 8));
  EXPECT_EQ(o1.preserve(), 0);
  EXPECT_EQ(o2.preserve(), 2);
  EXPECT_TRUE(o2.chosen);
  EXPECT_FALSE(o1.chosen);
  EXPECT_TRUE(cb.chosen);

  // The mouse is moved away and o2 is polled twice, so the non-hover colours are the ones drawn.
  type(moveTo(20, 20));
  o2.preserve();
  o2.preserve();
  sync();
  EXPECT_EQ(screen.text(3, 3, 6), "[ ]One");
  EXPECT_EQ(screen.text(4, 3, 6), "[O]Two");
  EXPECT_EQ(screen.text(5, 3, 8), "[O]Debug");
  EXPECT_EQ(screen.attr(4, 3), 0x0F);
  EXPECT_EQ(screen.attr(4, 4), 0x0A);
  type(moveTo(4, 3));
  o2.preserve();
  o2.preserve();
  sync();
  EXPECT_EQ(screen.attr(4, 4), 0xA0);  // the tick cell under the mouse

  // As checked here, set(-1) flips the state, so calling it twice returns to chosen; set(1) sets,
  // and set(0) clears.
  cb.set(-1);
  cb.set(-1);
  EXPECT_TRUE(cb.chosen);
  cb.set(1);
  cb.set(1);
  EXPECT_TRUE(cb.chosen);
  cb.set(0);
  EXPECT_FALSE(cb.chosen);
  o2.set(-1);
  EXPECT_FALSE(o2.chosen);

  o1.enable = false;
  o1.print();
  sync();
  // A disabled option draws with attribute 0x08 and ignores a click on its tick.
  EXPECT_EQ(screen.attr(3, 3), 0x08);
  type(clickAt(3, 4));
  EXPECT_EQ(o1.preserve(), 0);
  EXPECT_FALSE(o1.chosen);
}

TEST_F(Widgets, HeldButtonTogglesACheckBoxAgainAndAgain) {
  Form f(6, 24, 1, 20, &top, 0);
  CheckBox cb(toRaw("&fDebug Mode"), 1, 1, &f, 10, 'O', "[]");
  // While the button is held, every poll returns 2 and toggles again; the release poll returns 1
  // and toggles nothing.
  type(pressAt(6, 25));
  EXPECT_EQ(cb.preserve(), 2);
  EXPECT_TRUE(cb.chosen);
  EXPECT_EQ(cb.preserve(), 2);
  EXPECT_FALSE(cb.chosen);
  type(releaseAt(6, 25));
  EXPECT_EQ(cb.preserve(), 1);
  EXPECT_FALSE(cb.chosen);
  // A quick click is one toggle.
  type(clickAt(6, 30));
  EXPECT_EQ(cb.preserve(), 2);
  EXPECT_EQ(cb.preserve(), 1);
  EXPECT_TRUE(cb.chosen);
}

TEST_F(Widgets, HideRepaintsTheParent) {
  Form f(2, 2, 3, 20, &top, 1);
  Label a(toRaw("AAA"), 1, 1, &f);
  Label b(toRaw("BBB"), 2, 1, &f);
  // Hiding repaints a's cells with the form background 0x10 and leaves its sibling b as it was.
  a.hide();
  sync();
  EXPECT_EQ(screen.text(2, 2, 3), "   ");
  EXPECT_EQ(screen.attr(2, 2), 0x10);
  EXPECT_EQ(screen.text(3, 2, 3), "BBB");
  a.show();
  sync();
  EXPECT_EQ(screen.text(2, 2, 3), "AAA");
  // remove clears both the visible and the enable flags.
  a.remove();
  EXPECT_FALSE(a.visible);
  EXPECT_FALSE(a.enable);
}

TEST(WidgetsDeath, DrawingWithoutAParentStops) {
  // This is a plain TEST because the process dies. print fails the check !(faObject==nullptr), and
  // Option::set fails the check faObject!=nullptr; the parentheses are escaped for the regex.
  EXPECT_DEATH(
      {
        Label l(toRaw("x"), 1, 1, nullptr);
        l.print();
      },
      "!\\(faObject==nullptr\\)");
  EXPECT_DEATH(
      {
        Option o(toRaw("x"), 1, 1, nullptr, 10, 'O', "[]");
        o.set(1);
      },
      "faObject!=nullptr");
}

TEST_F(Widgets, ProgressBarDrawsAndErases) {
  Form f(1, 1, 5, 60, &top, 0);
  int v = 7;
  // "HP[" takes columns 1 to 3, so the 20-cell bar spans columns 4 to 23. A value of 7 out of 20
  // fills 7 cells, columns 4 to 10, which is why the check below is c < 11.
  ProgressBar p(toRaw("HP"), 2, 1, 20, &f, &v, 20, 4, 3);
  sync();
  EXPECT_EQ(screen.text(2, 1, 29), "HP[                    ] 7/20");
  for (int c = 4; c < 24; ++c) EXPECT_EQ(screen.attr(2, c), c < 11 ? 0x40 : 0x00) << c;
  EXPECT_EQ(screen.attr(2, 26), 0x04);  // the value in the bar colour
  EXPECT_EQ(screen.attr(2, 27), 0x0F);  // the slash and maximum in white
  v = 20;
  p.print();
  v = 0;
  p.print();
  sync();
  EXPECT_EQ(screen.text(2, 24, 7), "] 0/20 ");  // the longer old number is erased
  for (int c = 4; c < 24; ++c) EXPECT_EQ(screen.attr(2, c), 0x00) << c;
  v = 35;  // beyond the maximum: a full bar, nothing drawn past it
  p.print();
  sync();
  EXPECT_EQ(screen.attr(2, 23), 0x40);
  EXPECT_EQ(screen.text(2, 24, 1), "]");
}

TEST_F(Widgets, LabelValShowsIntDoubleAndString) {
  Form f(1, 1, 5, 60, &top, 0);
  int hp = 1000;
  // The value is drawn in colour 14 (attribute 0x0E). With a maximum of -1, no "/max" is drawn.
  LabelVal lv(toRaw("HP:"), 1, 1, &f, &hp, 14, -1);
  sync();
  EXPECT_EQ(screen.text(1, 1, 7), "HP:1000");
  EXPECT_EQ(screen.attr(1, 4), 0x0E);
  hp = 5;
  lv.print();
  sync();
  // The shorter value is padded with blanks over the old "1000".
  EXPECT_EQ(screen.text(1, 1, 8), "HP:5    ");
  double d = 2.5;
  LabelVal ld(toRaw("x"), 2, 1, &f, &d, 10, 100);
  std::string s = "abc";
  Form hidden(10, 1, 2, 10, &top, 0);
  hidden.visible = false;
  LabelVal ls(toRaw(""), 1, 1, &hidden, &s, 7, -1);  // draws even in a hidden form
  sync();
  // A double is shown with two decimals, followed by "/100" from its maximum.
  EXPECT_EQ(screen.text(2, 1, 9), "x2.50/100");
  EXPECT_EQ(screen.text(10, 1, 3), "abc");
  EXPECT_EQ(ls.dataType, _STRING);
}

TEST_F(Widgets, ListPagesAndClicks) {
  Form f(1, 1, 10, 40, &top, 0);
  std::vector<RawText> items;
  for (int i = 0; i < 6; ++i) items.push_back(toRaw("e" + std::to_string(i)));
  // Six items at four a page make 2 pages. The header fills "%d-%d" with the page and the page
  // count.
  List l(toRaw("Title"), 2, 3, 10, &f, &items, 4, 9, "%d-%d");
  EXPECT_EQ(l.isChosen, -1);
  EXPECT_EQ(l.pages(), 2);
  l.nowPage = 5;
  l.print();
  // print clamps nowPage to the last page, which shows e4 and e5 on rows 3 and 4.
  EXPECT_EQ(l.nowPage, 2);
  sync();
  EXPECT_EQ(screen.text(2, 3, 8), "Title2-2");
  EXPECT_EQ(screen.text(3, 3, 2), "e4");
  EXPECT_EQ(screen.text(4, 3, 2), "e5");

  type(clickAt(4, 3));
  // A click returns the item's index in the whole list, not its place on the page.
  EXPECT_EQ(l.preserve(), 5);
  EXPECT_EQ(l.isChosen, 5);
  sync();
  // The chosen row is highlighted across its full width of 10: text 0x97, blank cells 0x90.
  EXPECT_EQ(screen.attr(4, 3), 0x97);
  EXPECT_EQ(screen.attr(4, 12), 0x90);
  EXPECT_EQ(screen.attr(3, 3), 0x07);

  // The row spans columns 3 to 12, so column 13 returns -1. After the clock moves on, column 12
  // selects e4.
  type(clickAt(3, 13));  // the column just past the row
  EXPECT_EQ(l.preserve(), -1);
  clock.now += 500;
  type(clickAt(3, 12));
  EXPECT_EQ(l.preserve(), 4);

  l.prevPage();
  EXPECT_EQ(l.nowPage, 1);
  sync();
  EXPECT_EQ(screen.text(2, 3, 8), "Title1-2");
  // Page 1 holds e0 to e3 on rows 3 to 6.
  EXPECT_EQ(screen.text(6, 3, 2), "e3");

  l.enable = false;
  l.print();
  sync();
  EXPECT_EQ(screen.attr(3, 12), 0x80);
  type(clickAt(3, 4));
  EXPECT_EQ(l.preserve(), -1);

  std::vector<RawText> none;
  List empty(toRaw("E"), 8, 3, 10, &f, &none, 4, 9, "");
  // An empty list still counts one page, and a poll returns -1.
  EXPECT_EQ(empty.pages(), 1);
  EXPECT_EQ(empty.preserve(), -1);
}

TEST_F(Widgets, InputBoxFocusPasswordWidthAndBackspace) {
  Form f(1, 1, 5, 40, &top, 0);
  InputBox ib(toRaw("Pwd:"), 2, 1, 3, 0, &f, 0x70, 0x80, '*');
  // With layout 0 the field goes beside the label: "Pwd:" takes columns 1 to 4, so the field
  // starts at (2,5).
  EXPECT_EQ(std::make_pair(ib.newx, ib.newy), std::make_pair(2, 5));
  sync();
  EXPECT_EQ(screen.attr(2, 5), 0x80);

  type(pressAt(2, 6));
  ib.preserve();
  EXPECT_TRUE(ib.hasFocus);
  type(releaseAt(2, 6));
  ib.preserve();
  // Width 3 drops the fourth character. preserve is polled more often than keys are typed, so
  // every key is consumed.
  type("abcd");
  for (int i = 0; i < 6; ++i) ib.preserve();
  EXPECT_EQ(ib.nowText, "abc");
  sync();
  EXPECT_EQ(screen.text(2, 1, 7), "Pwd:***");
  EXPECT_EQ(screen.attr(2, 5), 0x70);

  // Delete removes one character; carriage return and tab add nothing.
  type("\x7f\r\t");
  for (int i = 0; i < 4; ++i) ib.preserve();
  EXPECT_EQ(ib.nowText, "ab");

  // A click outside the box drops focus, and typing is then ignored.
  type(clickAt(4, 30));
  ib.preserve();
  EXPECT_FALSE(ib.hasFocus);
  sync();
  EXPECT_EQ(screen.attr(2, 5), 0x80);
  type("z");
  for (int i = 0; i < 3; ++i) ib.preserve();
  EXPECT_EQ(ib.nowText, "ab");

  InputBox below(toRaw("Name"), 3, 2, 8, 1, &f, 0x70, 0x80, ' ');
  // With layout 1 the field goes on the next row at the label's column: (3 + 1, 2).
  EXPECT_EQ(std::make_pair(below.newx, below.newy), std::make_pair(4, 2));
}

// Chinese typed on the terminal takes two columns a character, and Backspace takes a whole one.
TEST_F(Widgets, InputBoxCountsChineseInColumns) {
  Form f(1, 1, 5, 40, &top, 0);
  InputBox ib(toRaw("N:"), 2, 1, 5, 0, &f, 0x70, 0x80, ' ');
  type(pressAt(2, 4));
  ib.preserve();
  type(releaseAt(2, 4));
  ib.preserve();
  ASSERT_TRUE(ib.hasFocus);
  // Each Chinese character takes 2 of the 5 columns, so after 4 columns the third does not fit,
  // but "x" takes the fifth.
  type("中文中x");  // the third character would need columns 6 and 7
  for (int i = 0; i < 12; ++i) ib.preserve();
  EXPECT_EQ(ib.nowText, "中文x");
  // Each Delete removes a whole character: first "x", then "文".
  type("\x7f\x7f");
  for (int i = 0; i < 3; ++i) ib.preserve();
  EXPECT_EQ(ib.nowText, "中");
  sync();
  // The cells of the removed characters are drawn back as blanks.
  EXPECT_EQ(screen.text(2, 3, 5), "中   ");
  // An accented letter takes one column: three fit beside the Chinese one, then the box is full.
  type("éxñy");
  for (int i = 0; i < 8; ++i) ib.preserve();
  EXPECT_EQ(ib.nowText, "中éxñ");
}
