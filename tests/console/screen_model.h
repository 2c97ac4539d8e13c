#pragma once
// A small terminal for tests: applies the bytes the console layer writes (cursor moves, colours,
// clears, text) and keeps every cell's character and Windows console attribute, so tests can
// ask what a player would see at a row and column.
#include <map>
#include <string>
#include <vector>

class ScreenModel {
 public:
  struct Cell {
    std::string ch = " ";  // the character (UTF-8); empty for the right half of a wide one
    bool wide = false;     // the left half of a character two columns wide
    int attr = 7;
    bool written = false;  // something was drawn here since the start
  };

  explicit ScreenModel(int rows = 60, int cols = 140);
  // Applies terminal output.
  void feed(const std::string& bytes);

  // The columns text takes on the launcher's terminal: two for each character beyond ASCII.
  static int columns(const std::string& text);
  // The text of len columns from (row, col); a wide character counts two columns.
  std::string text(int row, int col, int len) const;
  // The whole row, trailing blanks removed.
  std::string line(int row) const;
  // The attribute of a cell.
  int attr(int row, int col) const;
  bool written(int row, int col) const;
  const Cell& cell(int row, int col) const;

  int row = 1, col = 1;    // the cursor
  int curAttr = 7;         // the attribute of following text
  std::string title;       // the last window title
  int askedCols = 0, askedLines = 0;  // the last size request
  bool cursorVisible = true;
  std::map<int, bool> modes;  // private modes set (true) or reset (false)
  int outside = 0;            // characters written outside the screen
  int clears = 0;

 private:
  void put(const std::string& ch, int width);
  void csi(const std::string& params, char final, bool priv);
  Cell& at(int r, int c) { return cells_[size_t(r - 1) * cols_ + (c - 1)]; }
  int rows_, cols_;
  std::vector<Cell> cells_;
  std::string partial_;  // an unfinished sequence or character from the last feed
};
