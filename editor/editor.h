#pragma once
// The tower editor: a second program on the game's rules, view and platform. The floor is drawn as
// play draws it; a palette, a floor list, the rules of the floor and the solver's check sit around
// it. Every edit is undoable; the check runs on a worker thread and restarts after each edit.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <vector>

#include "editor/draft.h"
#include "platform/events.h"
#include "solver/solver.h"
#include "view/assets.h"
#include "view/view.h"

namespace editor {

struct EditorConfig {
  double rate = 2.25;  // page height / 480
  int width = 1920;    // the page in pixels
  int height = 1080;
  std::string font;
  int language = 0;           // 0 English, 1 Chinese
  std::string towerDir;       // the folder edited and saved
  std::string assets = ".";   // the game's data (pictures shared by every tower)
  double checkSeconds = 180;  // the solver's time for one check (it runs beside the editing)
  bool autoCheck = true;      // a check starts a moment after each edit
  // Where unsaved edits are kept between sessions (empty: nowhere); a crash or a kill loses at
  // most the last few seconds.
  std::string autosaveDir;
};

// A value of the tower that a field or a form reads and changes.
template <class T>
struct Access {
  std::function<T(const Tower&)> get;
  std::function<void(Tower&, T)> set;
  explicit operator bool() const { return bool(get); }
};
// The access of a value the function finds in a tower.
template <class F>
auto access(F find) -> Access<std::remove_cvref_t<decltype(find(std::declval<Tower&>()))>> {
  using T = std::remove_cvref_t<decltype(find(std::declval<Tower&>()))>;
  return {[find](const Tower& t) -> T { return find(const_cast<Tower&>(t)); },
          [find](Tower& t, T v) { find(t) = std::move(v); }};
}

// The palette's groups, in order.
enum class Group { Terrain, Doors, Gems, Items, Monsters, Persons, Stairs, Count };

enum class Tool { Paint, Rect, Erase, Link, Gate, Story, Seal, Button, Place };

// What the check found: a line and, when it has one, the floor and cell it is about.
struct Finding {
  std::string text;
  int f = -1, x = -1, y = -1;
};

class Editor {
 public:
  Editor(const EditorConfig& config, platform::EventSource& events, Assets& assets);
  ~Editor();
  Editor(const Editor&) = delete;
  Editor& operator=(const Editor&) = delete;

  // Reads the tower of the folder, or starts a new one from the template where the folder holds
  // none; false (with the problems on the message line) when a tower there cannot be read.
  bool open();
  // Edits until the window is closed (and unsaved changes were settled).
  void run();
  // Handles the script's events until it is used up; for tests.
  void runUntilIdle();
  void handle(const platform::InputEvent& e);
  // Draws the whole page / only the board with its overlays.
  void compose();
  void composeBoard();

  // ---- the edits, each undoable ----
  void paint(int x, int y, int code);
  void fillRect(int x0, int y0, int x1, int y1, int code);
  void addFloor(bool duplicate);
  void removeFloor();
  void moveFloor(int by);
  void addLink(int f, int x, int y, int tf, int tx, int ty);
  void addGate(const std::vector<RuleCell>& guards, const std::vector<RuleCell>& opens);
  void removeRule(size_t index);
  // A rule of the current floor, put after its other rules; selected.
  void addRule(Rule r);
  // Changes the selected rule (one undo step); false when none is selected.
  bool editSelected(const std::function<void(Rule&)>& change);
  void setMonster(int kind, int hp, int atk, int def);
  bool undo();
  bool redo();
  // Writes the folder after the check; a tower with problems is written as a draft only when
  // asked (draftOk), with its problems listed.
  bool save(bool draftOk);
  void newTower();
  // Plays the tower as it is now, from New Game or from the cell under the pointer, in the same
  // window; Ctrl+E (or closing the window) comes back. False when it cannot be played.
  bool play(bool fromPointer);
  World lastPlay;  // the world as the last test play left it

  // Keeps the draft in the autosave folder; on opening, edits kept there that are newer than the
  // folder's tower come back (one undo shows the saved tower). Saving or quitting removes them.
  bool autosave();
  std::string autosavePath() const;

  // ---- the check ----
  void startCheck();
  bool checkRunning() const;
  // Waits for the running check to end (tests, benchmarks).
  void waitForCheck();
  int checksStarted() const { return checksStarted_; }
  // Where the running check is: its pass (widths 1, 4, 16, ...), the beam's width, the depth it
  // has reached and the depth a climb took last (0: not known yet). All 0 while none runs.
  struct CheckProgress {
    int pass = 0, width = 0, depth = 0, expected = 0;
  };
  CheckProgress checkProgress;
  // Looks at the running check: its progress, a better climb found, its answer.
  void poll() { collect(); }
  int checksCancelled() const { return checksCancelled_; }

  Draft draft;
  int floor = 0;
  Tool tool = Tool::Paint;
  Group group = Group::Terrain;
  int brush = 100;
  bool unsaved = false;
  bool quitAsked = false;  // quitting waits for an answer about unsaved changes
  bool quit = false;
  std::string message;     // the message line
  std::string checkState;  // the check's first line
  std::vector<Finding> findings;
  int selectedRule = -1;                   // index into draft.tower.rules
  int markF = -1, markX = -1, markY = -1;  // a cell a finding pointed at

  // The table values of the brush's tile (a monster, a gem or potion, a weapon or accessory, the
  // merchant), or of the start hero for other tiles: a title and up to three values that the
  // form beside the board steps up and down.
  struct Field {
    std::string label;
    std::function<int&(Tower&)> ref;
    int lo, hi;
  };
  std::string formTitle() const;
  std::vector<Field> formFields() const;
  // Steps value k of the form up (+1) or down (-1) by a tenth (at least 1).
  void stepField(int k, int by);

  // ---- typed text: one field at a time, drawn over what it edits ----
  // What a field edits: a text of the tower (a name, a message) or one of its numbers. Enter (or a
  // click elsewhere) keeps it as one undo step, Esc drops it; Tab goes on to the next field, when
  // there is one (a name's other language).
  struct FieldTarget {
    Access<std::string> text;  // a text, or...
    Access<int> number;        // ...a number from lo to hi
    int lo = 0, hi = 0;
    // What a text may hold: any character but a double quote (a quoted text), only what a map
    // file's GBK holds (a floor's name), or letters, digits, - and _ (a file's or a tag's name).
    enum class Chars { Quoted, Gbk, Word } chars = Chars::Quoted;
    size_t maxChars = 40;
    int row = 0, col = 0, width = 100;  // where it is drawn (layout units)
    std::function<void()> next;         // Tab: the next field
  };
  void beginEdit(FieldTarget target);
  bool editing() const { return field_.has_value(); }
  const std::string& fieldText() const { return fieldText_; }
  size_t fieldCursor() const { return fieldCursor_; }
  // Typed text at the cursor (what the field cannot hold is refused, with a word on the message line).
  void typeText(const std::string& utf8);
  // Keeps the field's value (false when it is no change or not a value); drops it.
  bool commitEdit();
  void cancelEdit();
  // The current floor's name, or a monster kind's, in a language (0 English, 1 Chinese): a field.
  void renameFloor(int language);
  void renameMonster(int kind, int language);

  // ---- the tables: forms over the tower's files, on the panel's second page ----
  enum class Table { Monsters, Pickups, Equipment, Merchant, Hero, Story, Count };
  // A line of a form: a note, a number, a text, a switch, a choice among names, or a button.
  struct Row {
    enum class Kind { Note, Number, Text, Toggle, Choice, Button } kind = Kind::Note;
    std::string label;
    Access<int> number;  // Number; Toggle (0 or 1); Choice (an index into options)
    int lo = 0, hi = 0;
    Access<std::string> text;  // Text
    FieldTarget::Chars chars = FieldTarget::Chars::Quoted;
    size_t maxChars = 40;
    std::vector<std::string> options;  // Choice: the name of each value
    std::function<void(Editor&)> act;  // Button: what it does (itself one undo step, or none)
    bool half = false;                 // half a line: two such rows side by side
  };
  bool tablesShown = false;  // the panel shows the tables instead of the floors and rules
  Table table = Table::Monsters;
  int record = 0;  // which of the table's entries (a monster, a gem, a weapon...) the form shows
  int records() const;
  std::string recordTitle() const;
  std::vector<Row> rows() const;
  // Row i of the form used: how < 0 steps its value down (or the choice back), > 0 up, 0 is a
  // click on its value (a field for a number or a text, the switch flipped, the button pressed).
  void useRow(size_t i, int how);
  // The table and entry that describe a tile (the brush's), shown.
  void showTableOf(int code);
  // Changes the tower as one undo step (and what follows it), for the forms' buttons.
  void editTower(const std::function<void(Tower&)>& change);
  // An action that needs a cell (clear, put the brush's tile, open, carry) waits for a click on
  // the board, on any floor; then it joins the list (a scene effect's or a rule's actions).
  using ActionList = std::function<std::vector<RuleAction>&(Tower&)>;
  void pickActionCell(ActionList list, RuleAction::Kind kind);
  bool pickingCell() const { return bool(pendingList_); }
  static constexpr int TABLE_ROW = 132, TABLE_LINES = 17, TLINE = 13;

  // The codes of a palette group, in order.
  std::vector<int> paletteOf(Group g) const;
  // The name of a tile for the designer, in the editor's language.
  std::string tileName(int code) const;
  // What a cell holds, for the hover line (a monster: its statistics and the fight's cost).
  std::string describeCell(int f, int x, int y) const;

  // Where the editor draws the words of a catalogue id (the editor's ids begin with "editor."):
  // their size and weight, and the room they have there (layout units), as the drawing places
  // them; none for words that are only ever part of others (a tile's name, a colour).
  struct WordsPlace {
    int size, weight, room;
  };
  static std::optional<WordsPlace> placeOf(std::string_view id);

  // Layout (units: 480 to the page's height).
  static constexpr int BOARD_ROW = 20, BOARD_COL = 170, CELL = 32;
  static constexpr int PALETTE_ROW = 64, PALETTE_COL = 6;
  static constexpr int PANEL_COL = 594;
  static constexpr int TOOLS_ROW = 22, TOOL_H = 18, TOOL_COUNT = 9;
  static constexpr int FLOOR_ROW = 94, FLOOR_LINES = 7, LINE = 15;
  static constexpr int FORM_ROW = 232;
  static constexpr int RULE_ROW = 264, RULE_LINES = 6;
  static constexpr int CHECK_ROW = 374, CHECK_LINES = 4, FIND_LINE = 13;
  static constexpr int PAGE_WIDTH = 853;  // the page's width at 16:9, where the lines across it end
  // The keys of the tools, in the order of Tool.
  static constexpr const char* TOOL_KEYS = "PRELGYXBV";

 private:
  void snapshot();
  void changed(bool boardOnly = false);
  void drawFooter();
  World drawingWorld() const;
  void drawPanel();
  void drawPalette();
  void drawOverlays();
  // Draws text at a layout position; a text wider than width units (0: any) is cut with "...".
  void text(int row, int col, const std::string& s, int size = 12, uint32_t colour = 0xFFFFFF, int weight = 0,
            int width = 0);
  void fill(int row, int col, int h, int w, uint32_t rgb);
  void frame(int row, int col, int h, int w, uint32_t rgb, int thick = 1);
  bool boardCell(int lx, int ly, int& x, int& y) const;
  void mouseDown(const platform::InputEvent& e);
  void mouseUp(const platform::InputEvent& e);
  void mouseMove(const platform::InputEvent& e);
  void key(const platform::InputEvent& e);
  void clickPanel(int row, int col);
  void boardClick(int x, int y, int button);
  void finishCheck(const solver::Result& r, bool final);
  void collect();
  std::string bestSoFar_;  // the best climb's hit points while the check looks for better
  void askQuit();
  int freeFlag() const;
  std::vector<std::string> toolNames() const;

  bool fieldKey(const platform::InputEvent& e);
  void drawTables();
  void drawFloorsAndRules();
  int pointerCol_ = -1;  // where the pointer last was (layout column)
  void clickTables(int row, int col);
  // Where row i of the form sits (layout units), by the rows before it.
  struct Place {
    int row, col, width;
  };
  std::vector<Place> rowPlaces(const std::vector<Row>& rs) const;
  int tableScroll_ = 0;     // form lines scrolled past
  ActionList pendingList_;  // an action waiting for its cell
  RuleAction::Kind pendingAction_ = RuleAction::Clear;
  void actionRows(std::vector<Row>& out, const ActionList& list) const;
  void storyRows(std::vector<Row>& out, int i) const;
  std::string actionText(const RuleAction& a) const;
  // After a change of the tables: what the start hero wears follows the equipment's values.
  void tablesChanged();
  void drawField();
  std::optional<FieldTarget> field_;
  std::string fieldText_;
  size_t fieldCursor_ = 0;

  EditorConfig config_;
  platform::EventSource& events_;
  Assets& assets_;
  View view_;
  // An undo step: a whole tower as it was, or the cells one edit changed on one floor.
  struct CellChange {
    int x, y;
    Tile before, after;
  };
  struct Change {
    bool whole = false;
    Tower tower;
    int f = -1;
    std::vector<CellChange> cells;
  };
  void setCell(int x, int y, const Tile& t);
  std::vector<Change> undo_, redo_;
  bool stroke_ = false;      // a drag of paint is under way (one undo step)
  bool strokeOpen_ = false;  // and its undo step is made
  int rectX_ = -1, rectY_ = -1;
  int hoverX_ = -1, hoverY_ = -1;
  std::string hover_;
  int paletteScroll_ = 0;
  int linkF_ = -1, linkX_ = -1, linkY_ = -1;      // a link's first cell, chosen
  std::vector<RuleCell> gateGuards_, gateOpens_;  // a gate's (or a place rule's) cells, being chosen
  bool gateOpening_ = false;
  int pendingF_ = -1, pendingX_ = -1, pendingY_ = -1;  // a seal's or a button's first cell
  bool dirty_ = true;
  bool boardDirty_ = false;  // only the board and the lines under it need drawing

  // The check on its worker thread.
  struct Job;
  static void searchBest(Job& j, const solver::Budget& budget, const std::map<std::string, int>& lengths);
  std::shared_ptr<Job> job_;
  std::vector<std::shared_ptr<Job>> retired_;
  uint64_t checkDue_ = 0;  // when the check after an edit starts (0: none due)
  uint64_t autosaveDue_ = 0;
  void dropAutosave();
  int checksStarted_ = 0, checksCancelled_ = 0;
};

// The lowest flag that no rule, fight, merchant's meeting or action of the tower claims yet.
int freeFlagIn(const Tower& t);

// Runs the editor in a window: `gloamreach --edit [DIR]`. Returns the exit status.
int runEditor(const EditorConfig& config);

}  // namespace editor
