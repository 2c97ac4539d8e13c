#include <iostream>

#include "game/game.h"

Game::Image::Image(IMAGE _img, IMAGE _ximg, bool _isTransp, int _len)
    : img(std::move(_img)), ximg(std::move(_ximg)), isTransp(_isTransp), len(_len) {}

namespace {

// A list can draw picture id only when it is bound to the game and holds that id; otherwise
// the reason goes to the error stream.
bool usable(const Game::ImageList& l, int id) {
  if (!l.game) {
    std::cerr << "Error: No Game binding!" << std::endl;
    return false;
  }
  if (unsigned(id) >= l.list.size()) {
    std::cerr << "Warn: Image ID too big!" << std::endl;
    return false;
  }
  return true;
}

}  // namespace

Game::ImageList::~ImageList() {
  for (Image* i : list) delete i;
}

void Game::ImageList::draw(int id, int xpos, int ypos, int pid, bool noBlack) {
  if (!usable(*this, id)) return;
  const Image* im = list[id];
  const double rate = game->rate;
  int h = im->img.getheight();
  int w = pid == -1 ? im->img.getwidth() : int(rate * im->len);
  if (noBlack) {
    --h;
    --w;
  }
  const int frame = pid == -1 ? 0 : pid;
  const int x = int(rate * ypos), y = int(rate * xpos);
  if (im->isTransp) {
    putimageMasked(x, y, w, h, &im->ximg, &im->img, frame * w, 0);
  } else {
    putimage(x, y, w, h, &im->img, frame * w, 0, SRCCOPY);
  }
}

void Game::ImageList::drawBlock(int id, int xpos, int ypos, int pid, bool noBlack) {
  if (!usable(*this, id)) return;
  const Image* im = list[id];
  const double rate = game->rate;
  // Pictures are aligned with the cell's bottom-right corner, so tall ones reach upwards.
  int row = int((xpos + 1) * 32 + 20 - im->img.getheight() / rate);
  int col = pid == -1 ? int((ypos + 1) * 32 + 170 - im->img.getwidth() / rate) : (ypos + 1) * 32 + 170 - im->len;
  draw(id, row, col, pid, noBlack);
}

void Game::loadImage(ImageList* vec, std::string img, int height, int width, std::string ximg, int, int len) {
  // The placeholder mask of unmasked pictures is never drawn; it is read once.
  static IMAGE empty;
  static bool emptyLoaded = false;
  const int w = int(rate * height), h = int(rate * width);
  IMAGE mask;
  if (!ximg.empty()) {
    loadimage(&mask, ximg, w, h, false);
  } else {
    if (!emptyLoaded) {
      loadimage(&empty, "./asset/empty.bmp", 0, 0, false);
      emptyLoaded = true;
    }
    mask = empty;
  }
  IMAGE pic;
  loadimage(&pic, img, w, h, false);
  vec->list.push_back(new Image(std::move(pic), std::move(mask), !ximg.empty(), len));
}

void Game::drawText(int x, int y, std::string text) {
  LOGFONT f;
  gettextstyle(&f);
  f.lfQuality = ANTIALIASED_QUALITY;
  settextstyle(&f);
  outtextxy(int(rate * y), int(rate * x), text);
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
