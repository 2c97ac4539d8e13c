#include "view/assets.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <iostream>

#include "rules/tower.h"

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

int Assets::enemyIndexOf(const std::string& name) const {
  for (size_t i = 0; i < enemyNames_.size(); ++i)
    if (enemyNames_[i] == name) return int(i);
  return -1;
}

int Assets::enemyIndex(const std::string& name) const { return std::max(enemyIndexOf(name), 0); }

int Assets::personIndex(int n) const {
  for (size_t i = 0; i < personNumbers_.size(); ++i)
    if (personNumbers_[i] == n) return int(i);
  return -1;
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

  // The hero in four directions (the portraits and the persons' figures are the tower's).
  struct Figure {
    const char* file;
    int down;
  };
  const Figure figures[] = {{"./character/left.bmp", 34},
                            {"./character/back.bmp", 34},
                            {"./character/right.bmp", 34},
                            {"./character/front.bmp", 33}};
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

  // Full-window backdrops.
  loadImage(cgList, "./cg/cover.png", 640, 480, "", -1);
  loadImage(cgList, "./cg/final.png", 640, 480, "", -1);
  loadImage(cgList, "./cg/defeat.png", 640, 480, "", -1);

  // The icons of the tools the hero carries (ToolEntry::picture).
  for (ItemKind k : {ItemKind::Pickaxe, ItemKind::SoulCoin, ItemKind::HolyWater, ItemKind::MagicMetal,
                     ItemKind::MagicCrystal, ItemKind::GreatPotion, ItemKind::EarthNecklace}) {
    const Icon icon = kindIcon(k);
    loadImage(toolList, "./item/" + icon.picture + ".bmp", 64, 64, "./item/" + icon.mask + ".bmp", -1);
  }
}

Assets::Icon Assets::kindIcon(ItemKind k) {
  // The icon of each kind of item the engine knows; equipment has the tower's own.
  switch (k) {
    case ItemKind::HolyWater: return {"saint", "saint_x"};
    case ItemKind::Pickaxe: return {"pickaxe", "pickaxe_x"};
    case ItemKind::SoulCoin: return {"coin", "coin_x"};
    case ItemKind::MagicMetal: return {"metal_red", "metal_x"};
    case ItemKind::MagicCrystal: return {"metal_blue", "metal_x"};
    case ItemKind::GreatPotion: return {"potion", "potion_x"};
    case ItemKind::EarthNecklace: return {"immune", "immune_x"};
    default: return {"empty", "empty_x"};
  }
}

std::string Assets::find(const std::string& towerDir, const std::string& file) {
  // A tower's own picture stands in for the game's of the same name.
  std::error_code ec;
  if (!towerDir.empty() && towerDir != "." && std::filesystem::exists(towerDir + "/" + file, ec))
    return towerDir + "/" + file;
  return "./" + file;
}

void Assets::useTower(const Tower& t) {
  // What the tower's pictures are, as a check of their names: nothing is read again while they
  // stay the same (this runs before every drawing).
  uint64_t h = 1469598103934665603ull;
  auto mix = [&](const std::string& bytes) {
    for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xff) * 1099511628211ull;
  };
  mix(t.dir);
  for (const MonsterKind& m : t.monsters) mix(m.picture), mix(m.mask);
  for (const auto* list : {&t.weapons, &t.accessories}) {
    mix("");
    for (const EquipDef& e : *list) mix(e.picture), mix(e.mask);
  }
  for (const ItemDef& it : t.items)
    h = ((h ^ uint64_t(it.kind)) * 1099511628211ull ^ uint64_t(it.n)) * 1099511628211ull;
  mix("");
  for (const Portrait& p : t.portraits) mix(p.picture);
  mix("");
  for (const Person& p : t.persons) mix(std::to_string(p.n)), mix(p.figure);
  if (loadedTower_ && h == towerCheck_) return;
  loadedTower_ = true;
  towerCheck_ = h;

  // Monsters: two frames side by side, each half the picture's width.
  enemyList.list.clear();
  enemyNames_.clear();
  for (const MonsterKind& m : t.monsters) {
    if (m.picture.empty() || enemyIndexOf(m.picture) >= 0) continue;
    const std::string file = find(t.dir, "enemy/" + m.picture + ".bmp");
    const std::string mask = find(t.dir, "enemy/" + (m.mask.empty() ? m.picture + "_x" : m.mask) + ".bmp");
    IMAGE whole;
    loadimage(&whole, file, 0, 0, false);
    const int across = std::max(whole.getwidth(), 2), down = std::max(whole.getheight(), 1);
    loadImage(enemyList, file, across, down, mask, across / 2);
    enemyNames_.push_back(m.picture);
  }

  // Portraits, by number as the scene files name them, drawn at 64 x 64 beside the dialog.
  emotionList.list.clear();
  for (const Portrait& p : t.portraits)
    loadImage(emotionList, find(t.dir, "emotion/" + p.picture + ".png"), 64, 64, "", -1);

  // The persons' figures at their own size: a figure taller than a cell reaches up from it.
  personList.list.clear();
  personNumbers_.clear();
  for (const Person& p : t.persons) {
    const std::string file = find(t.dir, "character/" + p.figure + ".bmp");
    IMAGE whole;
    loadimage(&whole, file, 0, 0, false);
    loadImage(personList, file, std::max(whole.getwidth(), 1), std::max(whole.getheight(), 1),
              find(t.dir, "character/" + p.figure + "_x.bmp"), -1);
    personNumbers_.push_back(p.n);
  }

  // Equipment: the cards' icons by number (0: none), and the items on the board by variant.
  auto equipment = [&](bool weapon, int n) -> Icon {
    const std::vector<EquipDef>& list = weapon ? t.weapons : t.accessories;
    if (n < 1 || n > int(list.size())) return kindIcon(ItemKind::Nothing);
    const EquipDef& e = list[size_t(n - 1)];
    const std::string picture = e.picture.empty() ? (weapon ? "weapon" : "accessory") + std::to_string(n) : e.picture;
    return {picture, e.mask.empty() ? picture + "_x" : e.mask};
  };
  auto load = [&](ImageList& list, const Icon& icon, int size) {
    loadImage(list, find(t.dir, "item/" + icon.picture + ".bmp"), size, size, find(t.dir, "item/" + icon.mask + ".bmp"),
              -1);
  };
  weaponList.list.clear();
  accessoryList.list.clear();
  for (int n = 0; n <= int(t.weapons.size()); ++n) load(weaponList, equipment(true, n), 64);
  for (int n = 0; n <= int(t.accessories.size()); ++n) load(accessoryList, equipment(false, n), 64);
  itemList.list.clear();
  for (const ItemDef& it : t.items)
    load(itemList,
         it.kind == ItemKind::Weapon      ? equipment(true, it.n)
         : it.kind == ItemKind::Accessory ? equipment(false, it.n)
                                          : kindIcon(it.kind),
         32);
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
