#pragma once
// The game's pictures, loaded once and stretched to the window's scale, and text drawing in
// layout units.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics.h"

class Assets;
struct Tower;
enum class ItemKind;

// One picture of an image list, stretched to its display size; possibly a strip of frames.
struct Picture {
  IMAGE img;
  IMAGE ximg;     // the mask (black where the picture shows)
  bool isTransp;  // drawn through its mask
  int len;        // frame width in layout units, -1 for a picture drawn whole
};

// A numbered list of pictures; the position is the picture's id.
class ImageList {
 public:
  explicit ImageList(const Assets& owner) : owner_(owner) {}
  // Draws picture id (frame pid, -1 whole) with its top-left corner at layout position (row x, column y).
  // noBlack leaves off the picture's last row and column (the cards' borders).
  void draw(int id, int x, int y, int pid, bool noBlack) const;
  // Draws picture id on board cell (x, y), aligned with the cell's bottom-right corner.
  void drawBlock(int id, int x, int y, int pid, bool noBlack) const;
  std::vector<Picture> list;

 private:
  const Assets& owner_;
};

class Assets {
 public:
  Assets(double rate, std::string font);
  Assets(const Assets&) = delete;
  Assets& operator=(const Assets&) = delete;
  // Loads the game's own pictures from the run folder (the working directory).
  void load();
  // Loads the pictures of tower t: its monsters (enemyList, by picture name), its equipment's
  // icons (weaponList and accessoryList, by number from 1; 0 is none), its items (itemList, by
  // variant), its portraits (emotionList, by number) and its persons' figures (personList, see
  // personIndex). A picture in the tower's folder stands in for the game's of the same name. Nothing is
  // read again while the tower's pictures stay the same, so it may be called before every drawing.
  void useTower(const Tower& t);

  double rate;       // window height / 480
  std::string font;  // the text face
  // charList holds the hero's four figures (left, back, right, front).
  ImageList uiList{*this}, emotionList{*this}, charList{*this}, blockList{*this}, enemyList{*this}, cgList{*this},
      itemList{*this}, weaponList{*this}, accessoryList{*this}, toolList{*this}, personList{*this};

  // The place in enemyList of the monster picture with this name (enemy/<name>.bmp); 0 for a name
  // the tower's pictures do not hold.
  int enemyIndex(const std::string& name) const;
  // The place in personList of the figure of person n; -1 when the tower has no such person.
  int personIndex(int n) const;

  // A layout length in pixels, truncated.
  int px(double units) const { return int(units * rate); }
  // Draws text at layout position (row x, column y) in the current style.
  void drawText(int x, int y, const std::string& text) const;

 private:
  // An icon's picture and mask in item/, by stem.
  struct Icon {
    std::string picture, mask;
  };
  static Icon kindIcon(ItemKind k);
  // The path of a picture (as "enemy/bat0.bmp"): the tower's own, else the game's.
  static std::string find(const std::string& towerDir, const std::string& file);
  int enemyIndexOf(const std::string& name) const;  // -1 when not loaded
  void loadImage(ImageList& list, const std::string& img, int across, int down, const std::string& mask, int len);
  IMAGE empty_;
  std::vector<std::string> enemyNames_;  // the names of enemyList's pictures, in order
  std::vector<int> personNumbers_;       // the person number of each of personList's figures
  bool loadedTower_ = false;
  uint64_t towerCheck_ = 0;  // a check of the names of the tower's pictures loaded last
};

// Sets the text style's height, face and weight (0 normal, 900 heavy).
void setStyle(int height, const std::string& face, int weight);
// Sets only the text style's weight.
void setWeight(int weight);
