#include "view/assets.h"

#include <iostream>

namespace {

// The mask of a picture is its path with "_x" before the extension.
std::string maskOf(const std::string& file) {
  size_t dot = file.rfind('.');
  return file.substr(0, dot) + "_x" + file.substr(dot);
}

}  // namespace

void ImageList::draw(int id, int xpos, int ypos, int pid, bool noBlack) const {
  if (unsigned(id) >= list.size()) {
    std::cerr << "gloamreach: a picture number beyond the pictures loaded" << std::endl;
    return;
  }
  const Picture& im = list[id];
  const double rate = owner_.rate;
  const int frame = pid == -1 ? 0 : pid;
  int h = im.img.getheight();
  int w = pid == -1 ? im.img.getwidth() : int(rate * im.len);
  // Frames lie side by side at their full width; noBlack only trims what is drawn of one.
  const int srcX = frame * w;
  if (noBlack) {
    --h;
    --w;
  }
  const int x = int(rate * ypos), y = int(rate * xpos);
  if (im.isTransp)
    putimageMasked(x, y, w, h, &im.ximg, &im.img, srcX, 0);
  else
    putimage(x, y, w, h, &im.img, srcX, 0, SRCCOPY);
}

void ImageList::drawBlock(int id, int xpos, int ypos, int pid, bool noBlack) const {
  if (unsigned(id) >= list.size()) {
    std::cerr << "gloamreach: a picture number beyond the pictures loaded" << std::endl;
    return;
  }
  const Picture& im = list[id];
  const double rate = owner_.rate;
  // Pictures are aligned with the cell's bottom-right corner, so tall ones reach upwards.
  int row = int((xpos + 1) * 32 + 20 - im.img.getheight() / rate);
  int col = pid == -1 ? int((ypos + 1) * 32 + 170 - im.img.getwidth() / rate) : (ypos + 1) * 32 + 170 - im.len;
  draw(id, row, col, pid, noBlack);
}

Assets::Assets(double _rate, std::string _font) : rate(_rate), font(std::move(_font)) {}

void Assets::drawText(int x, int y, const std::string& text) const { outtextxy(int(rate * y), int(rate * x), text); }

void Assets::loadImage(ImageList& list, const std::string& img, int across, int down, const std::string& ximg, int len) {
  const int w = int(rate * across), h = int(rate * down);
  Picture p;
  if (!ximg.empty()) {
    loadimage(&p.ximg, ximg, w, h, false);
  } else {
    // The placeholder mask of unmasked pictures is never drawn; it is read once.
    if (empty_.getwidth() == 0) loadimage(&empty_, "./asset/empty.bmp", 0, 0, false);
    p.ximg = empty_;
  }
  loadimage(&p.img, img, w, h, false);
  p.isTransp = !ximg.empty();
  p.len = len;
  list.list.push_back(std::move(p));
}

int Assets::enemyIndex(const std::string& name) const {
  for (size_t i = 0; i < enemyNames_.size(); ++i)
    if (enemyNames_[i] == name) return int(i);
  return 0;
}

void Assets::load() {
  struct Ui {
    const char* file;
    bool masked;
    int across, down;
  };
  const Ui ui[] = {
      {"./asset/dialogL.png", true, 32, 64}, {"./asset/dialogM.png", true, 16, 64},
      {"./asset/dialogR.png", true, 16, 64}, {"./asset/frame.png", true, 86, 79},
      {"./asset/dialogN.png", true, 32, 64}, {"./asset/book.png", false, 416, 416},
      {"./asset/black.png", false, 416, 416}, {"./asset/choose.bmp", false, 64, 64},
      {"./asset/unchoose.bmp", false, 64, 64}, {"./asset/sidebar.bmp", false, 150, 416},
      {"./asset/score.bmp", false, 250, 250},
  };
  for (const Ui& u : ui) loadImage(uiList, u.file, u.across, u.down, u.masked ? maskOf(u.file) : "", -1);

  // Portraits, in the order of the emotions.
  const char* faces[] = {"hana_normal", "hana_angry",    "hana_climax", "hana_confused", "hana_curious",
                         "hana_embarrassed", "hana_evasive", "hana_excited", "hana_glad", "hana_happy",
                         "hana_hot",   "hana_insidious", "hana_love",   "hana_sad",      "hana_scared",
                         "hana_shocked", "chief",        "yuna_normal", "yuna_smile"};
  for (const char* f : faces) loadImage(emotionList, std::string("./emotion/") + f + ".png", 64, 64, "", -1);

  // The hero in four directions and the persons.
  struct Figure {
    const char* file;
    int down;
  };
  const Figure figures[] = {{"./character/left.bmp", 34},      {"./character/back.bmp", 34},
                            {"./character/right.bmp", 34},     {"./character/front.bmp", 33},
                            {"./character/yuna_left.bmp", 38}, {"./character/yuna_right.bmp", 38}};
  for (const Figure& f : figures) loadImage(charList, f.file, 32, f.down, maskOf(f.file), -1);

  // Tile strips; the id is the tile kind.
  struct TileStrip {
    const char* file;
    const char* mask;  // nullptr: none; "": the default mask name
    int frames;
  };
  const TileStrip tiles[] = {
      {"./tier/floor.bmp", nullptr, 1},          {"./tier/wall.bmp", nullptr, 4},
      {"./tier/gem.bmp", "", 13},                {"./tier/hp.bmp", "", 4},
      {"./tier/key.bmp", "", 4},                 {"./tier/ydoor.bmp", "./tier/door_x.bmp", 4},
      {"./tier/bdoor.bmp", "./tier/door_x.bmp", 4}, {"./tier/rdoor.bmp", "./tier/door_x.bmp", 4},
      {"./tier/gdoor.bmp", "./tier/door_x.bmp", 4}, {"./tier/fdoor.bmp", "", 4},
      {"./tier/idoor.bmp", "", 4},               {"./tier/stair.bmp", "", 7},
      {"./tier/button.bmp", "", 2},              {"./tier/arrow.bmp", "", 4},
  };
  for (const TileStrip& t : tiles) {
    std::string mask = !t.mask ? "" : (*t.mask ? t.mask : maskOf(t.file));
    loadImage(blockList, t.file, 32 * t.frames, 32, mask, 32);
  }

  // Monsters: two frames each; the id is the monster index.
  struct Enemy {
    const char* name;
    int across, down, frame;
    const char* mask;
  };
  const Enemy enemies[] = {
      {"chief", 64, 39, 32, nullptr},       {"chief2", 192, 86, 96, nullptr},   {"slime0", 64, 32, 32, nullptr},
      {"slime1", 64, 32, 32, nullptr},      {"skeleton0", 64, 32, 32, nullptr}, {"guard0", 64, 32, 32, nullptr},
      {"skeleton1", 64, 32, 32, nullptr},   {"bat0", 64, 32, 32, nullptr},      {"bat1", 64, 32, 32, nullptr},
      {"mage0", 64, 32, 32, nullptr},       {"slime2", 64, 32, 32, nullptr},    {"zombie0", 64, 32, 32, nullptr},
      {"skeleton2", 64, 32, 32, nullptr},   {"stone", 64, 32, 32, nullptr},     {"zombie1", 64, 32, 32, nullptr},
      {"mage1", 64, 32, 32, nullptr},       {"guard1", 64, 32, 32, nullptr},    {"slime4", 64, 32, 32, nullptr},
      {"bat3", 64, 32, 32, nullptr},        {"skeleton3", 64, 32, 32, nullptr}, {"swordman", 64, 32, 32, nullptr},
      {"warrior0", 64, 32, 32, nullptr},    {"warrior1", 64, 32, 32, nullptr},  {"warrior2", 64, 32, 32, nullptr},
      {"slime3", 64, 32, 32, nullptr},      {"bat2", 64, 32, 32, nullptr},      {"witch0", 64, 32, 32, nullptr},
      {"witch1", 64, 32, 32, nullptr},      {"demon0", 64, 32, 32, nullptr},    {"demon1", 64, 32, 32, nullptr},
      {"warrior3", 64, 32, 32, nullptr},    {"guard2", 64, 32, 32, nullptr},    {"great", 64, 32, 32, nullptr},
      {"tower_red", 64, 58, 32, "./enemy/tower_x.bmp"},    {"tower_blue", 64, 58, 32, "./enemy/tower_x.bmp"},
      {"tower_green", 64, 58, 32, "./enemy/tower_x.bmp"},  {"tower_purple", 64, 58, 32, "./enemy/tower_x.bmp"},
      {"slime5", 64, 32, 32, "./enemy/slime0_x.bmp"},
  };
  for (const Enemy& e : enemies) {
    std::string file = std::string("./enemy/") + e.name + ".bmp";
    loadImage(enemyList, file, e.across, e.down, e.mask ? e.mask : maskOf(file), e.frame);
    enemyNames_.push_back(e.name);
  }

  // Full-window backdrops.
  loadImage(cgList, "./cg/cover.png", 640, 480, "", -1);
  loadImage(cgList, "./cg/final.png", 640, 480, "", -1);
  loadImage(cgList, "./cg/defeat.png", 640, 480, "", -1);

  // Equipment and tool icons.
  const char* weapons[] = {"./item/empty.bmp", "./item/weapon1.bmp", "./item/weapon2.bmp",
                           "./item/weapon3.bmp", "./item/weapon4.bmp", "./item/weapon5.bmp"};
  for (int i = 0; i < 6; ++i) {
    std::string mask = (i >= 1 && i <= 3) ? "./item/weapon_x.bmp" : maskOf(weapons[i]);
    loadImage(weaponList, weapons[i], 64, 64, mask, -1);
  }
  loadImage(accessoryList, "./item/empty.bmp", 64, 64, "./item/empty_x.bmp", -1);
  for (int i = 1; i <= 5; ++i) {
    std::string file = "./item/accessory" + std::to_string(i) + ".bmp";
    loadImage(accessoryList, file, 64, 64, maskOf(file), -1);
  }
  const char* tools[] = {"./item/pickaxe.bmp", "./item/coin.bmp",   "./item/saint.bmp", "./item/metal_red.bmp",
                         "./item/metal_blue.bmp", "./item/potion.bmp", "./item/immune.bmp"};
  for (const char* t : tools) {
    std::string file = t;
    std::string mask = file.find("metal_") != std::string::npos ? "./item/metal_x.bmp" : maskOf(file);
    loadImage(toolList, file, 64, 64, mask, -1);
  }

  // Items on the board: the same icons at one cell.
  const char* items[] = {"./item/empty.bmp",      "./item/weapon1.bmp",    "./item/weapon2.bmp",
                         "./item/weapon3.bmp",    "./item/weapon4.bmp",    "./item/weapon5.bmp",
                         "./item/accessory1.bmp", "./item/accessory2.bmp", "./item/accessory3.bmp",
                         "./item/accessory4.bmp", "./item/accessory5.bmp", "./item/saint.bmp",
                         "./item/pickaxe.bmp",    "./item/coin.bmp",       "./item/metal_red.bmp",
                         "./item/metal_blue.bmp", "./item/potion.bmp",     "./item/immune.bmp"};
  for (int i = 0; i < 18; ++i) {
    std::string file = items[i];
    std::string mask = (i >= 1 && i <= 3)                         ? "./item/weapon_x.bmp"
                       : file.find("metal_") != std::string::npos ? "./item/metal_x.bmp"
                                                                  : maskOf(file);
    loadImage(itemList, file, 32, 32, mask, -1);
  }
}

void setStyle(int height, const std::string& face, int weight) {
  LOGFONT f;
  gettextstyle(&f);
  f.lfHeight = height;
  f.lfWidth = 0;
  f.lfFaceName = face;
  f.lfWeight = weight;
  settextstyle(&f);
}

void setWeight(int weight) {
  LOGFONT f;
  gettextstyle(&f);
  f.lfWeight = weight;
  settextstyle(&f);
}
