#pragma once
// Drawing: the page is a function of the world and the interface state. Nothing here changes
// either, and no rule runs while drawing.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rules/monsters.h"
#include "rules/world.h"
#include "text/message.h"
#include "view/assets.h"

// A door drawn mid-swing over its cell (the rules have already opened or shut it).
struct DoorFrame {
  int f, x, y;
  int kind;   // door kind (its picture)
  int frame;  // 0 closed .. 3 open
  bool operator==(const DoorFrame&) const = default;
};

// What the player sees besides the world: the message line, the dialog, menus and panels. Its
// texts are messages, put into words when drawn: in the language and with the keys of that moment.
struct Ui {
  int language = 0;
  // The player's keys (controls.ini), for messages that name one; the gamepad's buttons are named
  // instead while pad is set.
  text::Keys keys = text::Keys::defaults();
  // 1 the board; 0 the board hidden by the story; 2 the opening (backdrop only); 3 the defeat screen
  int visible = 1;
  text::Message info;  // the message line
  struct Dialog {
    bool visible = false;
    dstring text;
    text::Message message;  // said instead of text when set (the game's own words, not the tower's)
    int character = -1;  // speaker, -1 none
    int emotion = -1;    // portrait
    bool operator==(const Dialog&) const = default;
  } dialog;
  bool showTag = true;  // damage tags over the monsters
  int frame = 0;        // the monsters' animation frame

  enum class Panel { None, Manual, Weapons, Accessories, Tools } panel = Panel::None;
  int page = 0, sel = 0;  // the panel's page and highlighted entry
  int tele = 0;           // 1: choosing a floor to teleport to, 2: browsing the floors
  int viewFloor = -1;     // the floor shown when it is not the hero's
  int viewX = -1, viewY = -1;  // where the hero is drawn on it (-1: not drawn)
  std::vector<DoorFrame> doors;

  struct Slot {
    text::Message time;   // when it was saved; for a damaged save, that it is damaged
    std::string thumb;    // thumbnail file, empty for none
    text::Message label;  // what the slot is ("Load autosave", "Earlier autosave"), or why it is damaged
    text::Message place;  // the floor the save stands on: its number and name
    text::Message stats;  // hit points, attack, defence and the moves so far
    int number = 0;       // the slot's number in the list (0: the autosave, unnumbered)
    bool damaged = false;
    bool operator==(const Slot&) const = default;
  };
  bool slotMenu = false;
  bool saving = false;
  std::vector<Slot> slots;
  bool score = false;  // the score card
  struct Climbs {
    long moves = 0;    // this climb's
    int finished = 0;  // the climbs recorded so far, this one too
    long bestHp = 0;   // the most hit points any of them ended with
    bool kept = true;  // this one was recorded
    bool operator==(const Climbs&) const = default;
  } climbs;

  // The settings screen: a row per setting (label, value), the highlighted one, a line about it;
  // or, on its second page, the keys of every action.
  // A row of the settings screen: a label and its value.
  struct Row {
    text::Message first, second;
    Row() = default;
    Row(text::Message label, text::Message value) : first(std::move(label)), second(std::move(value)) {}
    Row(std::string label, std::string value) : first(std::move(label)), second(std::move(value)) {}
    bool operator==(const Row&) const = default;
  };
  struct Settings {
    bool open = false;
    bool keys = false;  // the key page
    int sel = 0;
    std::vector<Row> rows;
    text::Message about;
    std::vector<Row> keyRows;
    int keySel = 0;                     // the highlighted action on the key page
    bool capturing = false;             // waiting for the key to give it
    std::vector<std::string> problems;  // what controls.ini holds that could not be used
    bool operator==(const Settings&) const = default;
  } settings;
  bool pad = false;  // a gamepad is in use: its buttons are named under the sidebar

  // The hint's target: the cell of floor hintF that the solver would take next, framed while it
  // still holds the tile (code hintCode) it held then.
  int hintF = -1, hintX = -1, hintY = -1, hintCode = 0;

  bool operator==(const Ui&) const = default;
};

// The tools the tool menu lists, in order: name, what it does, the count shown (-1 none), picture.
struct ToolEntry {
  text::Message name, what;
  int count;
  int picture;
};
std::vector<ToolEntry> toolEntries(const Player& p);

// Where the page shows the texts of a kind of message: at a font size (the body face), from a
// column to the column where its room ends (-1: the page's right edge), in layout units.
struct TextPlace {
  int size;
  int col, right;
  int lines = 1;  // the lines it may take: the message line goes on to a second
};

class View {
 public:
  // The place of a catalogue id's text, by the id's kind ("line." the message line, "sidebar.",
  // "tool.", ...); none for texts the page does not show alone (key names, parts of messages).
  static std::optional<TextPlace> placeOf(std::string_view id);
  // Words in lines that fit room pixels at the current text style: one line when they fit, else
  // broken at the last space (or between two Chinese characters) before the room ends, the rest
  // on a second line.
  static std::vector<std::string> wrap(const std::string& words, int room);
  explicit View(Assets& assets) : a_(assets) {}
  // Draws the whole page for the world and the interface state.
  void compose(const World& w, const Ui& ui);
  // Draws again only what changes while walking: the monsters' cells (their animation frame) and
  // the message line, adding the page rectangles it changed. The page then equals a whole
  // compose. False (nothing drawn) when anything else is on screen: compose the page whole then.
  bool composeParts(const World& w, const Ui& ui, bool monsters, bool info, std::vector<PageRect>& changed);
  // Draws again the board around cells (row, column) of the floor on view (where the hero stood
  // and stands), as composeParts does; false (nothing drawn) when anything is over the board.
  bool composeCells(const World& w, const Ui& ui, const std::vector<std::pair<int, int>>& cells,
                    std::vector<PageRect>& changed);
  // The number of manual pages of floor f (six cards to a page).
  static int manualPages(const World& w, int f);
  // The monster manual's cards, six to a page: card `slot` (1-6) has its picture's top at layout
  // row manualRow(slot) and its lines of text from column MANUAL_COL.
  static constexpr int MANUAL_COL = 246;
  static int manualRow(int slot) { return 64 * slot - 12; }
  // The sidebar's hero numbers start this many layout units after its widest label.
  static constexpr int LABEL_GAP = 6;
  // Draws only floor f's board (tiles, damage tags, hazards, the floor's name), as play shows it.
  void composeBoard(const World& w, const Ui& ui, int f);
  // How the page says messages for the interface state: its language, the player's keys and
  // whether a gamepad is in use. voice(ui)(ui.info) is the message line as shown.
  static text::Voice voice(const Ui& ui);
  // Forgets the slot menu's thumbnails (they are read again when next shown).
  void dropThumbnails() { thumbs_.clear(); }

  // What the pointer is over, from a page pixel: a board cell (false off the board); a menu or
  // slot entry 0-4 on the page (-1 none); a row of the settings screen (-1 none); the shop's
  // choice under it (1-3, 0 for cancel, -1 none).
  static bool cellAt(double rate, int px, int py, int& x, int& y);
  static int entryAt(double rate, int px, int py);
  static int settingsRowAt(double rate, int px, int py);
  int shopChoiceAt(const Ui& ui, int px, int py) const;

 private:
  // Only plain walking is drawn in part: the board and the sidebar with nothing over them.
  static bool onlyBoard(const Ui& ui);
  // Draws again what the page shows inside the cell (i, j) and a picture of width x height page
  // pixels standing in it, as a whole compose draws it there.
  void redrawAround(const World& w, const Ui& ui, const HazardGrid& hazards, int i, int j, int width, int height,
                    std::vector<PageRect>& changed);
  void backdrop(int id, bool board);
  void drawBoard(const World& w, const Ui& ui, int f);
  void drawHint(const World& w, const Ui& ui, int f);
  void drawTile(const World& w, const Ui& ui, int f, int x, int y);
  void drawHazard(const World& w, const HazardGrid& hazards, int x, int y);
  void drawMessage(const Ui& ui);
  void drawTitle(const World& w, const Ui& ui, int f);
  void drawHero(const World& w, const Ui& ui);
  void drawTag(const World& w, const Tile& t, int x, int y);
  void drawSidebar(const World& w, const Ui& ui);
  void drawFloorName(const World& w, const Ui& ui);
  void drawManual(const World& w, const Ui& ui, int f);
  void drawManualCard(const World& w, const Ui& ui, const Tile& t, int slot);
  void drawCard(const ImageList& list, bool worn, const Equip& e, int x, int y, bool full, const Ui& ui);
  void drawDialog(const World& w, const Ui& ui);
  void drawPanelEntries(const World& w, const Ui& ui);
  void drawSlotMenu(const Ui& ui);
  void drawScore(const World& w, const Ui& ui);
  void drawDefeat(const World& w, const Ui& ui);
  void drawPageCounter(int page, int pages);
  void drawSettings(const Ui& ui);
  void drawPadLegend(const Ui& ui);
  // The height of a line of the current text style, in layout units.
  int lineHeight() const;
  // Draws text (Arial) at layout position (row, col) at size units, smaller when it would pass
  // width units.
  void fitText(int row, int col, int width, int size, const std::string& text);
  const IMAGE* thumbnail(const std::string& file);

  Assets& a_;
  std::map<std::string, std::unique_ptr<IMAGE>> thumbs_;
  std::map<std::string, int> labelWidths_;  // the sidebar's widest label by language and size, in pixels
};
