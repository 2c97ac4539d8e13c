#pragma once
// The game record: everything a running game holds, and the operations of the game shell.
#include <functional>
#include <string>
#include <vector>

#include "game/dstring.h"
#include "platform/graphics.h"
#include "platform/input.h"
#include "story/dialog.h"
#include "story/event.h"
#include "world/block.h"
#include "world/player.h"

class Game {
 public:
  // One picture of an image list, stretched to its display size; possibly a strip of frames.
  class Image {
   public:
    IMAGE img;
    IMAGE ximg;     // the mask (black where the picture shows)
    bool isTransp;  // drawn through its mask
    int len;        // frame width in layout units, -1 for a picture drawn whole
    Image(IMAGE img, IMAGE ximg, bool isTransp, int len);
  };

  // A numbered list of pictures; the position is the picture's id.
  class ImageList {
   public:
    std::vector<Image*> list;
    Game* game = nullptr;
    ImageList() = default;
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;
    // Draws picture id (frame pid, -1 whole) with its top-left corner at layout position (xpos, ypos).
    void draw(int id, int xpos, int ypos, int pid, bool noBlack);
    // Draws picture id on board cell (xpos, ypos), aligned with the cell's bottom-right corner.
    void drawBlock(int id, int xpos, int ypos, int pid, bool noBlack);
  };

  double rate;
  std::string font;
  std::string info;
  int language;
  ImageList uiList;
  ImageList emotionList;
  ImageList charList;
  ImageList blockList;
  ImageList enemyList;
  ImageList cgList;
  ImageList itemList;
  ImageList weaponList;
  ImageList accessoryList;
  ImageList toolList;
  DialogText dialog;
  Player* player;
  Map mapnow;
  int visible;
  int mbook;
  int chooseWeapon;
  int chooseAccessory;
  int chooseTool;
  int mpage;
  int tele;
  int shopCost;
  Trigger trig;
  bool debug;
  bool pause;
  bool showTag;
  bool gameEnd;
  IMAGE screenshot;

  explicit Game(double rate);
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  // Loads one picture (and its mask) stretched to height x width layout units and appends it to vec.
  void loadImage(ImageList* vec, std::string img, int height, int width, std::string ximg, int id, int len);
  // Draws text at layout position (row x, column y) in the current style.
  void drawText(int x, int y, std::string text);
  // The text of the current language.
  std::string ds(dstring* x);
  std::string ds(dstring x);
  // Local time: tp 0 "2023/5/7-14:3:9", otherwise "2023-5-7-14-3-9".
  std::string getTime(int tp);
  // Runs the floor scripts, then redraws the whole window.
  void refresh();
  // Loads every picture of the game into the ten lists.
  void loadAsset();
  // Writes a save file and its thumbnail; true (and "Saved") only when both were written.
  bool save(std::string path);
  // The save menu.
  void workSave();
  // Replaces the game by a save file; 0 (game unchanged) when it cannot be read.
  int load(std::string path);
  // The load menu.
  void workLoad();
  // False while a sealed room holds the hero.
  bool canUseTele();
  void workWeapon();
  void workAccessory();
  void workTool();
  // Shows the score card over the ending picture; never returns.
  void calcScore();
  // Hit points a fight costs; NO_WIN when the hero cannot hurt the monster.
  int calcDamage(Player* player, Monster* enemy, int assume);
  // Extra attack that would lower the cost; NO_WIN when none would.
  int calcNextAtk(Player* player, Monster* enemy);
  // Plays a story file in the dialog box.
  void article(std::string path);
  // tp 0: captures the board into screenshot; otherwise writes the window to ./screenshot/.
  void takeScreenShot(int tp);
};

// The cost or attack that does not exist, shown as "?".
constexpr int NO_WIN = 10000000;

// The monster tables, row = monster index.
constexpr int MonNum = 38;
extern const int MonAtk[MonNum];
extern const int MonDef[MonNum];
extern const int MonHp[MonNum];
extern const int MonSpc[MonNum];
extern const dstring MonName[MonNum];
// Ability labels, bit k of the ability bits (1, 2, 4, ... 512).
extern const dstring MonSpcName[10];

// Speaker names, indexed by Character.
extern const dstring characterName[3];

// The smaller of two numbers.
int getmin(int x, int y);

// Layout: the scale of a layout unit, truncated to pixels.
inline int px(Game* game, double units) { return int(units * game->rate); }

// Sets the text style's height, face and weight (0 normal, 900 heavy).
void setStyle(int height, const std::string& face, int weight);
// Sets only the text style's weight.
void setWeight(int weight);

// Waits until none of the menus' movement keys (A D W S and the arrows) is held.
void waitMenuKeysReleased();
// Moves the highlight sel of a menu of n entries, five to a page: A or Left and D or Right turn
// pages, W or Up and S or Down step. Polls until such a key or a leave key is held; true for a
// movement key (even one that cannot move further).
bool menuMove(int n, int& page, int& sel, const std::function<bool()>& leave);

// Draws the page counter "page/pages" near the board's bottom-right corner.
void drawPageCounter(Game* game, int page, int pages);
