/*
 * Turns the bytes the console layer writes into a grid of cells, as a terminal would show them.
 * feed prepends any bytes left over from the previous call, then walks the rest: CSI sequences go
 * to csi, OSC sequences set the title, other escapes are skipped, newline and carriage return move
 * the cursor, and each UTF-8 character is measured with platform::textColumns and placed by put. A
 * sequence or character cut off at the end is kept in partial_ for the next feed. Rows and columns
 * are 1-based, and attributes use the Windows form bg*16+fg.
 */
#include "screen_model.h"

#include <cstdlib>

#include "platform/console.h"

namespace {
// ANSI colour number to the Windows console colour number.
const int kWinOf[8] = {0, 4, 2, 6, 1, 5, 3, 7};
}  // namespace

// cells_ is row-major, holding rows*cols cells.
ScreenModel::ScreenModel(int rows, int cols) : rows_(rows), cols_(cols), cells_(size_t(rows) * cols) {}

const ScreenModel::Cell& ScreenModel::cell(int r, int c) const {
  static const Cell none;
  // Coordinates off the screen return one shared default cell (a space, attribute 7, not written).
  if (r < 1 || r > rows_ || c < 1 || c > cols_) return none;
  return cells_[size_t(r - 1) * cols_ + (c - 1)];
}

int ScreenModel::attr(int r, int c) const { return cell(r, c).attr; }
bool ScreenModel::written(int r, int c) const { return cell(r, c).written; }

int ScreenModel::columns(const std::string& text) { return platform::textColumns(text); }

std::string ScreenModel::text(int r, int c, int len) const {
  std::string out;
  for (int i = 0; i < len; ++i) out += cell(r, c + i).ch;
  return out;
}

std::string ScreenModel::line(int r) const {
  std::string s = text(r, 1, cols_);
  size_t e = s.find_last_not_of(' ');
  // A row of only blanks gives "".
  return e == std::string::npos ? "" : s.substr(0, e + 1);
}

void ScreenModel::put(const std::string& ch, int width) {
  // A character that does not fit is counted in outside, but the cursor still advances by its
  // width.
  if (row < 1 || row > rows_ || col < 1 || col + width - 1 > cols_) {
    ++outside;
    col += width;
    return;
  }
  // As real terminals do: writing over half of a wide character blanks its other half.
  Cell& first = at(row, col);
  // An empty ch marks the right half of a wide character, so its left half in the previous column
  // is blanked.
  if (first.ch.empty() && col > 1) {
    at(row, col - 1).ch = " ";
    at(row, col - 1).wide = false;
  }
  int last = col + width - 1;
  // If the last column covered is the left half of a wide character, its right half is blanked.
  if (at(row, last).wide && last + 1 <= cols_) at(row, last + 1).ch = " ";
  first.ch = ch;
  first.wide = width == 2;
  first.attr = curAttr;
  first.written = true;
  if (width == 2) {
    Cell& tail = at(row, col + 1);
    tail.ch = "";
    tail.wide = false;
    tail.attr = curAttr;
    tail.written = true;
  }
  col += width;
}

void ScreenModel::csi(const std::string& params, char final, bool priv) {
  std::vector<int> p;
  size_t i = 0;
  // Using <= gives a 0 for an empty or trailing field: "" yields {0} and "2;" yields {2,0}, so
  // p[0] always exists.
  while (i <= params.size()) {
    size_t j = params.find(';', i);
    if (j == std::string::npos) j = params.size();
    p.push_back(j > i ? std::atoi(params.substr(i, j - i).c_str()) : 0);
    i = j + 1;
  }
  if (priv) {
    if (final == 'h' || final == 'l') {
      for (int m : p) modes[m] = final == 'h';
      if (!p.empty() && p[0] == 25) cursorVisible = final == 'h';
    }
    return;
  }
  switch (final) {
    case 'H':
      row = p.size() > 0 && p[0] > 0 ? p[0] : 1;
      col = p.size() > 1 && p[1] > 0 ? p[1] : 1;
      break;
    case 'J':
      if (p[0] == 2) {
        ++clears;
        for (Cell& c : cells_) {
          c.ch = " ";
          c.wide = false;
          // A full clear keeps the background and sets the foreground to 0, so 0x1F becomes 0x10.
          c.attr = curAttr & 0xF0;
        }
      }
      break;
    case 'm':
      // Parameters apply in order. For example, 0;93;104 resets to 7, then sets fg to
      // kWinOf[3]+8=14 and bg to kWinOf[4]+8=9, giving 0x9E.
      for (int v : p) {
        int fg = curAttr & 15, bg = (curAttr >> 4) & 15;
        if (v == 0) fg = 7, bg = 0;
        else if (v >= 30 && v <= 37) fg = kWinOf[v - 30];
        else if (v >= 90 && v <= 97) fg = kWinOf[v - 90] + 8;
        else if (v >= 40 && v <= 47) bg = kWinOf[v - 40];
        else if (v >= 100 && v <= 107) bg = kWinOf[v - 100] + 8;
        curAttr = bg * 16 + fg;
      }
      break;
    case 't':
      if (p.size() == 3 && p[0] == 8) {
        askedLines = p[1];
        askedCols = p[2];
      }
      break;
    default:
      break;
  }
}

void ScreenModel::feed(const std::string& bytes) {
  std::string s = partial_ + bytes;
  partial_.clear();
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    if (c == 0x1B) {
      // An ESC as the last byte stays in partial_.
      if (i + 1 >= s.size()) break;
      if (s[i + 1] == '[') {
        size_t j = i + 2;
        bool priv = j < s.size() && s[j] == '?';
        if (priv) ++j;
        size_t start = j;
        while (j < s.size() && (unsigned char)s[j] >= 0x20 && (unsigned char)s[j] <= 0x3F) ++j;
        if (j >= s.size()) break;
        csi(s.substr(start, j - start), s[j], priv);
        i = j + 1;
      } else if (s[i + 1] == ']') {
        // An OSC sequence runs to BEL, and only one starting with "0;" sets the title.
        size_t j = s.find('\x07', i);
        if (j == std::string::npos) break;
        std::string osc = s.substr(i + 2, j - i - 2);
        if (osc.rfind("0;", 0) == 0) title = osc.substr(2);
        i = j + 1;
      } else {
        i += 2;
      }
      continue;
    }
    if (c == '\n') {
      ++row;
      col = 1;
      ++i;
      continue;
    }
    if (c == '\r') {
      col = 1;
      ++i;
      continue;
    }
    // The lead byte sets the length: below 0x80 is one byte, 0xF0 and up four, 0xE0 and up three,
    // otherwise two.
    size_t len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (i + len > s.size()) break;
    // As a terminal lays text out: a Chinese character takes two columns, an accented letter
    // one, a replacement character shows as '?'. A combining mark (no column) joins the character
    // before it.
    const bool replacement = s.substr(i, len) == "\xEF\xBF\xBD";
    const int width = replacement ? 1 : platform::textColumns(s.substr(i, len));
    if (width == 0) {
      // A mark with no width is appended to the previous cell, but only when that column is on the
      // screen.
      if (row >= 1 && row <= rows_ && col > 1 && col - 1 <= cols_) at(row, col - 1).ch += s.substr(i, len);
    } else {
      put(replacement ? std::string("?") : s.substr(i, len), width);
    }
    i += len;
  }
  partial_ = s.substr(i);
}
