#pragma once
// The console toolkit of the launcher: cursor and colour control, colour-coded text, and a small
// tree of mouse-driven widgets drawn straight to the console.
//
// Positions are (row, column), both counted from 1 at the top-left cell.
// Colours are the console's 4-bit numbers: 0 black, 1 blue, 2 green, 3 aqua, 4 red, 5 purple,
// 6 yellow, 7 light grey, 8 grey, 9 light blue, 10 light green, 11 light aqua, 12 light red,
// 13 light purple, 14 light yellow, 15 white; an attribute is background * 16 + foreground.
#include <string>
#include <utility>
#include <vector>

// Pause after a click, in milliseconds, so one click is one action.
constexpr int SLEEP_TIME = 125;

// A console cell: x is the row, y the column.
struct POINT {
  int x = 0;
  int y = 0;
};

// ---- colour-coded text ----

// Text with colour codes and placeholders, printed at the cursor:
//   &h foreground colour h (hex digit), #h background colour, /n line break back to the start
//   column, /c the character c itself, %d %s %f the next number, string or fraction (two
//   decimals) of the buffers. All other text (Chinese included, UTF-8) prints as it is.
class RawText {
 public:
  std::string text;
  std::vector<int> numBuf;
  std::vector<std::string> strBuf;
  std::vector<double> dblBuf;

  RawText(std::string text = "", std::vector<int> numBuf = {}, std::vector<std::string> strBuf = {},
          std::vector<double> dblBuf = {});
  // Prints the text at the cursor on background backColor; ends with attribute 7.
  void print(int backColor);
};

// A RawText of s with empty buffers.
RawText toRaw(std::string s);
// Prints s at the cursor on background 0.
void tellraw(RawText s);
void tellraw(std::string s);

// ---- console primitives ----

// Shows the console cursor.
void showCursor();
// Hides the console cursor.
void hideCursor();
// Sets the text attribute of following output (its low bits).
void setColor(int colorID);
// Sets attribute 15 (white on black) and clears the console.
void clrscr();
// The value of a colour digit: c - '0' for '0'-'9', c - 87 otherwise ('a'-'f' give 10-15).
int toHex(char c);
// Puts the cursor at row x, column y.
void gotoxy(int x, int y);
// The cursor position as (row, column).
std::pair<int, int> getxy();
// Titles the console window name and asks for width columns by height lines; like the
// console's mode command, this empties the screen.
void setWindowSize(std::string name, int width, int height);
// 1 while the key with virtual-key number k is held, else 0.
int press(int k);

// ---- widgets ----

enum OBJECT_TYPE {
  OBJECT = 0,
  FORM = 1,
  BUTTON = 2,
  LABEL = 3,
  OPTION = 4,
  CHECKBOX = 5,
  PROGRESS_BAR = 6,
  LABEL_VAL = 7,
  LIST = 8,
  INPUTBOX = 9,
};

class Form;

// The base of every widget. Widgets are created parents first; a child is placed relative to
// its parent form, joins the parent's sonObjects and draws at once when the parent is visible.
class Object {
 public:
  bool visible = false;
  bool chosen = false;
  bool enable = false;
  int xpos = 0;
  int ypos = 0;
  Form* faObject = nullptr;
  OBJECT_TYPE id;

  Object();
  // Draws the widget.
  virtual void print();
  // Makes the widget visible and draws it when its parent is visible.
  void show();
  // Hides the widget and redraws the whole parent form over it.
  void hide();
  // Hides the widget and stops it reacting to the mouse.
  void remove();

 protected:
  // Places the widget in faObject (positions relative to it) and draws it if faObject is visible.
  void attach(Form* faObject, bool drawNow = true);
};

// A rectangle of background colour holding child widgets (not owned).
class Form : public Object {
 public:
  int width;
  int height;
  int bgColor;
  std::vector<Object*> sonObjects;

  Form(int xpos, int ypos, int height, int width, Form* faObject, int bgColor);
  ~Form();
  // Paints the rectangle, then every visible child in creation order.
  void print() override;
};

// Static text.
class Label : public Object {
 public:
  RawText text;

  Label(RawText text, int xpos, int ypos, Form* faObject);
  void print() override;
};

// Clickable text on its own background.
class Button : public Object {
 public:
  int width;
  int bgColor;
  int bgPressColor;
  bool isPress;
  RawText text;

  Button(RawText text, int xpos, int ypos, Form* faObject, int bgColor, int bgPressColor);
  // Draws the text on bgColor, on bgPressColor while the mouse is over it, on grey when disabled.
  void print() override;
  // Redraws, then samples the mouse: 0 not over the button (or disabled), 1 over it, 2 clicked.
  int preserve();
};

// A radio-style option: "[" tick "]" and the text.
class Option : public Object {
 public:
  int tickColor;
  int width;
  RawText text;
  bool isPress;
  char tickChar;
  std::string blockChar;

  Option(RawText text, int xpos, int ypos, Form* faObject, int tickColor, char tickChar,
         std::string blockChar);
  void print() override;
  // 1 selects (clearing the other options of the form), 0 clears, -1 toggles.
  virtual void set(int tp);
  // Like Button::preserve; a click calls set(-1) first.
  int preserve();

 protected:
  Option(RawText text, int xpos, int ypos, Form* faObject, int tickColor, char tickChar,
         std::string blockChar, OBJECT_TYPE kind);
};

// An option that toggles on its own, leaving its siblings alone.
class CheckBox : public Option {
 public:
  CheckBox(RawText text, int xpos, int ypos, Form* faObject, int tickColor, char tickChar,
           std::string blockChar);
  void set(int tp) override;
};

// Sets pt to the console cell under the mouse: pt.x the row, pt.y the column.
void getpos(POINT& pt);

// ---- value widgets, lists and input boxes ----

enum DATA_TYPE { _INT = 0, _DOUBLE = 1, _STRING = 2 };

// A bar showing *value out of maxVal. style bit 1: brackets; bit 2: "value/maxVal" after it.
class ProgressBar : public Object {
 public:
  int width;
  int barColor;
  int style;
  int maxVal;
  int numLen;
  RawText text;
  int* value;

  ProgressBar(RawText text, int xpos, int ypos, int width, Form* faObject, int* value, int maxVal,
              int barColor, int style);
  void print() override;
};

// A caption and a watched value (int, double or string), with an optional "/maxVal".
class LabelVal : public Object {
 public:
  RawText text;
  void* value;
  int maxVal;
  DATA_TYPE dataType;
  int valCol;
  int numLen;

  LabelVal(RawText text, int xpos, int ypos, Form* faObject, int* value, int valCol, int maxVal);
  LabelVal(RawText text, int xpos, int ypos, Form* faObject, double* value, int valCol, int maxVal);
  LabelVal(RawText text, int xpos, int ypos, Form* faObject, std::string* value, int valCol,
           int maxVal);
  // The part the three constructors share.
  void basicInit(RawText text, int xpos, int ypos, Form* faObject, int valCol, int maxVal);
  void print() override;
};

// A paged list of entries under a title; a click chooses an entry.
class List : public Object {
 public:
  RawText text;
  std::vector<RawText>* items;
  int perPage;
  int width;
  int isChosen;
  int bgPressColor;
  int nowPage;
  std::string pageFormat;

  // isChosen starts at -1 (no entry chosen).
  List(RawText text, int xpos, int ypos, int width, Form* faObject, std::vector<RawText>* items,
       int perPage, int bgPressColor, std::string pageFormat);
  void print() override;
  // The index of the entry clicked in this poll, or -1.
  int preserve();
  void nextPage();
  void prevPage();
  // Number of pages (at least 1).
  int pages() const;
};

// A one-line text field; it takes the focus by a click and one key per poll.
class InputBox : public Object {
 public:
  RawText text;
  int width;
  int position;
  int textColor;
  int colorLoseFocus;
  int newx;
  int newy;
  std::string nowText;
  char pwdChar;
  bool hasFocus;

  InputBox(RawText text, int xpos, int ypos, int width, int position, Form* faObject, int textColor,
           int colorLoseFocus, char pwdChar);
  void print() override;
  void preserve();
};
