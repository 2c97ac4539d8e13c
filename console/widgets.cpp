// The console widgets: forms, labels, buttons, options, check boxes, progress bars, value
// labels, paged lists and input boxes.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "console/console.h"
#include "platform/console.h"
#include "platform/input.h"

namespace {

// Every widget that draws needs its parent form; without one the program stops.
void needParent(const Form* fa, const char* message) {
  if (fa == nullptr) {
    std::fprintf(stderr, "Assertion failed: %s\n", message);
    std::abort();
  }
}

void write(const std::string& s) { platform::consoleWrite(s); }

void blanks(int n) {
  if (n > 0) write(std::string(size_t(n), ' '));
}

// A hit needs the same row and a column in col..col + width - 1. For example, col 5 and width 3
// cover columns 5, 6 and 7.
bool mouseOn(const POINT& pt, int row, int col, int width) {
  return pt.x == row && pt.y >= col && pt.y < col + width;
}

}  // namespace

void getpos(POINT& pt) {
  auto [row, col] = platform::consoleMouse();
  pt.x = row;
  pt.y = col;
}

// ---- Object ----

Object::Object() : id(OBJECT) {}

void Object::print() {}

// Turns a position relative to the parent into an absolute cell, where the parent's top-left cell
// is (1, 1). A child at (2, 4) in a form at (3, 10) lands at (4, 13). The parent's own position
// must already be absolute, so parents have to be created first.
void Object::attach(Form* fa, bool drawNow) {
  faObject = fa;
  // With no parent the position stays as given and the widget joins no list.
  if (fa == nullptr) return;
  fa->sonObjects.push_back(this);
  xpos += fa->xpos - 1;
  ypos += fa->ypos - 1;
  if (drawNow && fa->visible) print();
}

void Object::show() {
  needParent(faObject, "!(faObject==nullptr)");
  visible = true;
  if (faObject->visible) print();
}

// Repaints the whole parent: its background covers the widget, and visible siblings redraw. This
// widget is skipped because visible is already false.
void Object::hide() {
  needParent(faObject, "!(faObject==nullptr)");
  visible = false;
  faObject->print();
}

void Object::remove() {
  hide();
  enable = false;
}

// ---- Form ----

Form::Form(int xpos, int ypos, int height, int width, Form* faObject, int bgColor)
    : width(width), height(height), bgColor(bgColor) {
  // A form counts as visible from the start, so attach draws it at once inside a visible parent,
  // and children attached later draw too.
  this->xpos = xpos;
  this->ypos = ypos;
  visible = true;
  id = FORM;
  attach(faObject);
}

// Only the pointer list is emptied. The children are not deleted, since the form does not own
// them.
Form::~Form() { sonObjects.clear(); }

// The rectangle is painted first with foreground 0, then the children in creation order, so
// children always end up on top of the background.
void Form::print() {
  setColor(bgColor * 16);
  for (int row = xpos; row < xpos + height; ++row) {
    gotoxy(row, ypos);
    blanks(width);
    write("\n");
  }
  for (Object* son : sonObjects)
    if (son->visible) son->print();
}

// ---- Label ----

Label::Label(RawText text, int xpos, int ypos, Form* faObject) : text(std::move(text)) {
  this->xpos = xpos;
  this->ypos = ypos;
  visible = true;
  id = LABEL;
  attach(faObject);
}

void Label::print() {
  needParent(faObject, "!(faObject==nullptr)");
  gotoxy(xpos, ypos);
  text.print(faObject->bgColor);
}

// ---- Button ----

Button::Button(RawText text, int xpos, int ypos, Form* faObject, int bgColor, int bgPressColor)
    : width(0), bgColor(bgColor), bgPressColor(bgPressColor), isPress(false), text(std::move(text)) {
  this->xpos = xpos;
  this->ypos = ypos;
  visible = true;
  enable = true;
  id = BUTTON;
  attach(faObject);
}

// width is measured as the columns the cursor moved while printing. preserve uses this last
// measured width for its hit test.
void Button::print() {
  int bg = isPress ? bgPressColor : bgColor;
  if (!enable) bg = 8;
  gotoxy(xpos, ypos);
  int before = getxy().second;
  text.print(bg);
  width = getxy().second - before;
}

namespace {

// Follows the mouse over a clickable widget that has just drawn itself: 0 away from it (or
// disabled), 1 over it, 2 clicked. A click runs onClick, then pauses SLEEP_TIME.
template <class OnClick>
int pollClick(bool enable, int xpos, int ypos, int width, bool& isPress, OnClick onClick) {
  if (!enable) return 0;
  POINT pt;
  getpos(pt);
  if (mouseOn(pt, xpos, ypos, width)) {
    isPress = true;
    // press reports a held button, not a click. The SLEEP_TIME pause after an action keeps one
    // press from counting again on the next poll.
    if (press(platform::VK_LBUTTON)) {
      onClick();
      platform::Sleep(SLEEP_TIME);
      return 2;
    }
    return 1;
  }
  isPress = false;
  return 0;
}

}  // namespace

int Button::preserve() {
  // The redraw comes before the poll, so it shows the hover state of the previous poll. A new
  // highlight therefore appears one poll later.
  if (visible) print();
  return pollClick(enable, xpos, ypos, width, isPress, [] {});
}

// ---- Option and CheckBox ----

Option::Option(RawText text, int xpos, int ypos, Form* faObject, int tickColor, char tickChar,
               std::string blockChar)
    : Option(std::move(text), xpos, ypos, faObject, tickColor, tickChar, std::move(blockChar), OPTION) {}

// The kind is passed in so CheckBox shares this constructor and gets id CHECKBOX. Option::set
// depends on that id to leave check boxes alone.
Option::Option(RawText text, int xpos, int ypos, Form* faObject, int tickColor, char tickChar,
               std::string blockChar, OBJECT_TYPE kind)
    : tickColor(tickColor),
      width(0),
      text(std::move(text)),
      isPress(false),
      tickChar(tickChar),
      blockChar(std::move(blockChar)) {
  this->xpos = xpos;
  this->ypos = ypos;
  chosen = false;
  visible = true;
  enable = true;
  id = kind;
  attach(faObject);
}

void Option::print() {
  needParent(faObject, "!(faObject==nullptr)");
  gotoxy(xpos, ypos);
  int before = getxy().second;
  int bg = faObject->bgColor;
  // The first two characters of blockChar are the brackets, and a missing one becomes a space.
  // Disabled, the whole box is grey.
  std::string open(1, blockChar.size() > 0 ? blockChar[0] : ' ');
  std::string close(1, blockChar.size() > 1 ? blockChar[1] : ' ');
  std::string tick(1, chosen ? tickChar : ' ');
  if (enable) {
    setColor(bg * 16 + 15);
    write(open);
    // While hovered, the tick cell takes tickColor as its background instead of its foreground.
    setColor(isPress ? tickColor * 16 : bg * 16 + tickColor);
    write(tick);
    setColor(bg * 16 + 15);
    write(close);
  } else {
    setColor(bg * 16 + 8);
    write(open + tick + close);
  }
  text.print(bg);
  // width covers the box and the text, so the box can be clicked too.
  width = getxy().second - before;
}

void Option::set(int tp) {
  needParent(faObject, "faObject!=nullptr");
  // Selecting clears every sibling with id OPTION, this one included, then marks this one.
  // Toggling an already chosen option clears it, so a group can end with none chosen.
  if (tp == 1 || (tp == -1 && !chosen)) {
    for (Object* son : faObject->sonObjects) {
      if (son->id != OPTION) continue;
      son->chosen = false;
      if (son->visible) son->print();
    }
    chosen = true;
  } else {
    chosen = false;
  }
  print();
}

int Option::preserve() {
  if (visible) print();
  // set is virtual, so a click on a CheckBox toggles only that box.
  return pollClick(enable, xpos, ypos, width, isPress, [this] { set(-1); });
}

CheckBox::CheckBox(RawText text, int xpos, int ypos, Form* faObject, int tickColor, char tickChar,
                   std::string blockChar)
    : Option(std::move(text), xpos, ypos, faObject, tickColor, tickChar, std::move(blockChar), CHECKBOX) {}

void CheckBox::set(int tp) {
  needParent(faObject, "!(faObject==nullptr)");
  chosen = tp == 1 || (tp == -1 && !chosen);
  print();
}

// ---- ProgressBar ----

ProgressBar::ProgressBar(RawText text, int xpos, int ypos, int width, Form* faObject, int* value,
                         int maxVal, int barColor, int style)
    : width(width), barColor(barColor), style(style), maxVal(maxVal), numLen(0), text(std::move(text)), value(value) {
  this->xpos = xpos;
  this->ypos = ypos;
  visible = true;
  id = PROGRESS_BAR;
  attach(faObject);
}

void ProgressBar::print() {
  needParent(faObject, "!(faObject==nullptr)");
  int bg = faObject->bgColor;
  gotoxy(xpos, ypos);
  text.print(bg);
  int v = value ? *value : 0;
  int filled = 0;
  // The fill is truncated. For example, width 20, value 7 and maxVal 30 give 20 × 0.233 = 4.67, so
  // 4 cells. A maxVal of 0 or less fills nothing.
  if (maxVal > 0) filled = int(width * (double(v) / maxVal));
  // Values outside 0..maxVal fill nothing or the whole track, never beyond it.
  if (filled < 0) filled = 0;
  if (filled > width) filled = width;
  if (style & 1) {
    setColor(bg * 16 + 15);
    write("[");
  }
  // Keeps the track's first cell, so the fill can be painted last over the blank track, after the
  // bracket and number.
  auto track = getxy();
  setColor(bg * 16);
  blanks(width);
  if (style & 1) {
    setColor(bg * 16 + 15);
    write("]");
  }
  if (style & 2) {
    auto at = getxy();
    setColor(bg * 16);
    // Blanks the columns the previous number took, so a shorter number leaves no old digits
    // behind. For example, " 100/100" is 8 columns and " 99/100" is 7.
    blanks(numLen);
    gotoxy(at.first, at.second);
    setColor(bg * 16 + barColor);
    write(" " + std::to_string(v));
    setColor(bg * 16 + 15);
    write("/" + std::to_string(maxVal));
    numLen = getxy().second - at.second;
  }
  gotoxy(track.first, track.second);
  setColor(barColor * 16);
  blanks(filled);
}

// ---- LabelVal ----

void LabelVal::basicInit(RawText text, int xpos, int ypos, Form* faObject, int valCol, int maxVal) {
  this->text = std::move(text);
  this->xpos = xpos;
  this->ypos = ypos;
  this->valCol = valCol;
  this->maxVal = maxVal;
  value = nullptr;
  numLen = 0;
  visible = true;
  id = LABEL_VAL;
  // Drawing is held back because value and dataType are still unset. Each constructor calls print
  // once they are set.
  attach(faObject, false);
}

LabelVal::LabelVal(RawText text, int xpos, int ypos, Form* faObject, int* value, int valCol, int maxVal) {
  basicInit(std::move(text), xpos, ypos, faObject, valCol, maxVal);
  this->value = value;
  dataType = _INT;
  print();
}

LabelVal::LabelVal(RawText text, int xpos, int ypos, Form* faObject, double* value, int valCol, int maxVal) {
  basicInit(std::move(text), xpos, ypos, faObject, valCol, maxVal);
  this->value = value;
  dataType = _DOUBLE;
  print();
}

LabelVal::LabelVal(RawText text, int xpos, int ypos, Form* faObject, std::string* value, int valCol,
                   int maxVal) {
  basicInit(std::move(text), xpos, ypos, faObject, valCol, maxVal);
  this->value = value;
  dataType = _STRING;
  print();
}

void LabelVal::print() {
  needParent(faObject, "!(faObject==nullptr)");
  int bg = faObject->bgColor;
  gotoxy(xpos, ypos);
  text.print(bg);
  auto at = getxy();
  setColor(bg * 16);
  // numLen covers the previous value and "/maxVal", so they are erased before the new value is
  // written.
  blanks(numLen);
  gotoxy(at.first, at.second);
  setColor(bg * 16 + valCol);
  if (value) {
    char buf[64];
    switch (dataType) {
      case _INT:
        std::snprintf(buf, sizeof buf, "%d", *static_cast<int*>(value));
        write(buf);
        break;
      case _DOUBLE:
        std::snprintf(buf, sizeof buf, "%.2lf", *static_cast<double*>(value));
        write(buf);
        break;
      case _STRING:
        write(*static_cast<std::string*>(value));
        break;
    }
  }
  // A maxVal of -1 drops the "/maxVal" part.
  if (maxVal != -1) {
    setColor(bg * 16 + 15);
    write("/" + std::to_string(maxVal));
  }
  numLen = getxy().second - at.second;
}

// ---- List ----

List::List(RawText text, int xpos, int ypos, int width, Form* faObject, std::vector<RawText>* items,
           int perPage, int bgPressColor, std::string pageFormat)
    : text(std::move(text)),
      items(items),
      perPage(perPage),
      width(width),
      isChosen(-1),
      bgPressColor(bgPressColor),
      nowPage(1),
      pageFormat(std::move(pageFormat)) {
  this->xpos = xpos;
  this->ypos = ypos;
  visible = true;
  enable = true;
  id = LIST;
  attach(faObject);
}

int List::pages() const {
  int count = items ? int(items->size()) : 0;
  int per = perPage > 0 ? perPage : 1;
  // Integer division truncates toward zero. Zero entries give (-1) / per + 1 = 1 page, 10 entries
  // with 5 per page give 2, and 11 give 3.
  return (count - 1) / per + 1;
}

// The title is printed on background 0, followed by pageFormat with nowPage and the page total as
// its two %d values. Entries take one row each below the title.
void List::print() {
  needParent(faObject, "!(faObject==nullptr)");
  gotoxy(xpos, ypos);
  text.print(0);
  int total = pages();
  if (nowPage < 1) nowPage = 1;
  if (nowPage > total) nowPage = total;
  int bg = faObject->bgColor;
  RawText(pageFormat, {nowPage, total}).print(bg);
  if (!items) return;
  int per = perPage > 0 ? perPage : 1;
  int count = int(items->size());
  int first = (nowPage - 1) * per;
  // For 11 entries with 5 per page, page 2 shows 5..9, and page 3 shows only entry 10, because
  // last is min(14, 10).
  int last = std::min(nowPage * per - 1, count - 1);
  for (int i = first; i <= last; ++i) {
    int row = xpos + 1 + (i - first);
    gotoxy(row, ypos);
    // 128 is background 8 (grey) with foreground 0.
    if (!enable)
      setColor(128);
    else
      setColor((i == isChosen ? bgPressColor : bg) * 16);
    blanks(width);
    gotoxy(row, ypos);
    (*items)[size_t(i)].print(i == isChosen ? bgPressColor : bg);
  }
}

int List::preserve() {
  if (!enable) return -1;
  POINT pt;
  getpos(pt);
  int total = pages();
  // This repeats print's clamp and page range, so the rows tested are the rows drawn.
  if (nowPage < 1) nowPage = 1;
  if (nowPage > total) nowPage = total;
  if (!items) return -1;
  int per = perPage > 0 ? perPage : 1;
  int count = int(items->size());
  int first = (nowPage - 1) * per;
  int last = std::min(nowPage * per - 1, count - 1);
  for (int i = first; i <= last; ++i) {
    int row = xpos + 1 + (i - first);
    if (mouseOn(pt, row, ypos, width) && press(platform::VK_LBUTTON)) {
      isChosen = i;
      print();
      return i;
    }
  }
  return -1;
}

void List::nextPage() {
  // nowPage is not clamped here. The print inside show pulls it back, so on the last of 3 pages it
  // goes to 4 and is drawn as 3.
  ++nowPage;
  if (visible) {
    hide();
    show();
  }
}

void List::prevPage() {
  --nowPage;
  if (visible) {
    hide();
    show();
  }
}

// ---- InputBox ----

namespace {

// The columns typed text takes on the terminal.
int columns(const std::string& text) { return platform::textColumns(text); }

// True when the text ends in the first bytes of a character whose rest has not arrived yet.
bool endsInsideCharacter(const std::string& text) {
  // Counts up to three trailing continuation bytes (10xxxxxx). The lead byte before them gives the
  // character's length: 2 from 0xC0, 3 from 0xE0, 4 from 0xF0. For example, a 3-byte lead followed
  // by one continuation byte gives tail 1 and length 3, so the text is still inside a character.
  size_t tail = 0;
  while (tail < text.size() && tail < 3 && ((unsigned char)text[text.size() - 1 - tail] & 0xC0) == 0x80) ++tail;
  // Text made only of continuation bytes has no lead byte to judge by.
  if (tail == text.size()) return false;
  const unsigned char lead = text[text.size() - 1 - tail];
  const size_t len = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  return tail + 1 < len;
}

}  // namespace

InputBox::InputBox(RawText text, int xpos, int ypos, int width, int position, Form* faObject,
                   int textColor, int colorLoseFocus, char pwdChar)
    : text(std::move(text)),
      width(width),
      position(position),
      textColor(textColor),
      colorLoseFocus(colorLoseFocus),
      newx(0),
      newy(0),
      pwdChar(pwdChar),
      hasFocus(false) {
  this->xpos = xpos;
  this->ypos = ypos;
  visible = true;
  enable = true;
  id = INPUTBOX;
  attach(faObject);
}

void InputBox::print() {
  needParent(faObject, "!(faObject==nullptr)");
  gotoxy(xpos, ypos);
  text.print(faObject->bgColor);
  // With position 0 the field follows the caption on the same row. Otherwise it sits on the next
  // row at the caption's column. newx and newy keep its place for preserve's focus test.
  if (position == 0) {
    auto at = getxy();
    newx = at.first;
    newy = at.second;
  } else {
    newx = xpos + 1;
    newy = ypos;
  }
  gotoxy(newx, newy);
  setColor(hasFocus && enable ? textColor : colorLoseFocus);
  blanks(width);
  gotoxy(newx, newy);
  // A masked field writes one pwdChar per column, so a wide character shows as two marks.
  write(pwdChar == ' ' ? nowText : std::string(size_t(columns(nowText)), pwdChar));
}

void InputBox::preserve() {
  if (!enable) return;
  // On a poll where the button is held, only focus is decided: a click inside the field takes it
  // and anywhere else drops it. No key is read on that poll.
  if (press(platform::VK_LBUTTON)) {
    POINT pt;
    getpos(pt);
    bool focus = mouseOn(pt, newx, newy, width);
    if (focus != hasFocus) {
      hasFocus = focus;
      print();
    }
    return;
  }
  if (!hasFocus || !platform::consoleKeyWaiting()) return;
  int key = platform::consoleReadByte();
  if (key < 0) return;
  // Backspace takes back all continuation bytes, then the lead byte.
  if (key == 8) {
    // Backspace takes back the last character, all of its bytes.
    while (!nowText.empty() && ((unsigned char)nowText.back() & 0xC0) == 0x80) nowText.pop_back();
    if (!nowText.empty()) nowText.pop_back();
  } else if (key == 10 || key == 13 || key == 9) {
    // Line ends and tabs are not part of the text.
  } else if ((key & 0xC0) == 0x80) {
    // The rest of a character arrives byte by byte; once whole, a character too wide for the
    // box (a Chinese one in its last column) is taken back.
    if (endsInsideCharacter(nowText)) {
      nowText += char(key);
      if (!endsInsideCharacter(nowText) && columns(nowText) > width) {
        while (((unsigned char)nowText.back() & 0xC0) == 0x80) nowText.pop_back();
        nowText.pop_back();
      }
    }
  } else if (columns(nowText) + 1 <= width) {
    nowText += char(key);
  }
  print();
}
