/*
 * Builds one contact-sheet image showing every rendered picture, followed by two mock screens that
 * arrange those pictures the way the game would. contactSheet gives each picture a scale and a box
 * size, places the boxes left to right in wrapping rows, then draws mockPlay and mockMenus below
 * them. Both mock-ups find pictures by path through byPath and place frames with putFrame,
 * skipping any path that was not rendered. Labels use a built-in 5x7 bitmap font drawn by
 * drawText, and the finished canvas is flattened into an RgbImage.
 */
#include "sheet.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "draw.h"

namespace art {
namespace {

// Each of the 7 bytes is one pixel row; drawText reads bits 0x10 down to 0x01 as columns left to
// right, so only the low five bits are used.
struct Glyph {
  char c;
  unsigned char rows[7];
};

const Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'_', {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F}},
    {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}}, {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}}, {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}}, {',', {0x00, 0x00, 0x00, 0x00, 0x0C, 0x04, 0x08}},
    {'+', {0x00, 0x04, 0x04, 0x1F, 0x04, 0x04, 0x00}}, {'=', {0x00, 0x00, 0x1F, 0x00, 0x1F, 0x00, 0x00}},
    {'*', {0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x00}},
};

// Upper-cases first, so lowercase paths print in capitals; the unsigned char cast keeps toupper
// defined for negative chars. Characters with no entry, such as a space, return null.
const Glyph* glyph(char c) {
  c = char(std::toupper((unsigned char)c));
  for (const Glyph& g : kFont)
    if (g.c == c) return &g;
  return nullptr;
}

const Rgb kSheetBg{38, 34, 46}, kLabel{230, 224, 210}, kDim{150, 140, 165}, kCheckA{70, 66, 80}, kCheckB{92, 88, 104};

// The square colour flips every 6 pixels: for example i=7, j=2 gives (1+0)%2 = 1, so kCheckA.
void checker(Canvas& c, int x, int y, int w, int h) {
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) c.put(x + i, y + j, ((i / 6 + j / 6) % 2) ? kCheckA : kCheckB);
}

// The pointers refer into out.pictures and stay valid only while out lives unchanged; if two
// pictures share a path, the later one wins.
std::map<std::string, const Canvas*> byPath(const Output& out) {
  std::map<std::string, const Canvas*> m;
  for (auto& r : out.pictures) m[r.def->path] = &r.canvas;
  return m;
}

// Draws one frame of a picture the way the game's drawBlock does: bottom-right on the cell.
void putFrame(Canvas& dst, const Canvas* pic, int frameW, int frame, int x, int y) {
  // A null picture draws nothing, so the mock-ups still render when some paths are absent.
  if (!pic) return;
  // A frame width of 0 or less means the whole picture is one frame.
  if (frameW <= 0) frameW = pic->w();
  dst.blit(pic->crop(frame * frameW, 0, frameW, pic->h()), x, y);
}

// Returns the first matching definition's frame width, or 0 when no picture has the path.
int frameWidthOf(const Output& out, const std::string& path) {
  for (auto& r : out.pictures)
    if (r.def->path == path) return r.def->frameW;
  return 0;
}

// A game screen as the game composes it, at layout scale 1.
Canvas mockPlay(const Output& out) {
  auto pics = byPath(out);
  auto get = [&](const std::string& p) -> const Canvas* {
    auto it = pics.find(p);
    return it == pics.end() ? nullptr : it->second;
  };
  Canvas s(640, 480);
  s.fill(kWhite);
  putFrame(s, get("cg/cover.png"), 0, 0, 0, 0);
  // A made-up floor: '#' wall kinds by digit, letters for things.
  static const char* floor[13] = {
      "0000000000000", "0s..1.b.y..K0", "0.0.1.3.0...0", "0y0.1.....G.0", "0.0Y11D111110",
      "0..........20", "0222.22.r.B20", "0gg2.2..t..20", "0..2.2X...h20", "0hk2.2....2.0",
      "0..R.3.Z..2.0", "0.u.c.a..M..0", "0000000000000"};
  const Canvas* tileFloor = get("tier/floor.bmp");
  // Aligns the frame's bottom-right corner with the cell's. For example, at c=0 with fw=32 the
  // frame lands at x=170; at r=0 a 48-pixel-tall picture lands at y=20+32-48=4, so it rises above
  // its cell.
  auto block = [&](const std::string& path, int frame, int r, int c) {
    const Canvas* p = get(path);
    if (!p) return;
    int fw = frameWidthOf(out, path);
    putFrame(s, p, fw, frame, 170 + (c + 1) * 32 - fw, 20 + (r + 1) * 32 - p->h());
  };
  for (int r = 0; r < 13; ++r)
    for (int c = 0; c < 13; ++c) {
      char ch = floor[r][c];
      // Digits 0 to 3 choose the wall frame, and those cells get no floor tile underneath.
      if (ch >= '0' && ch <= '3') {
        block("tier/wall.bmp", ch - '0', r, c);
        continue;
      }
      if (tileFloor) s.blit(*tileFloor, 170 + c * 32, 20 + r * 32);
    }
  // Objects are drawn in a second pass, after every floor and wall tile, so no ground tile is
  // painted over them.
  for (int r = 0; r < 13; ++r)
    for (int c = 0; c < 13; ++c) {
      switch (floor[r][c]) {
        case 's': block("tier/stair.bmp", 0, r, c); break;
        case 'b': block("enemy/bat0.bmp", 0, r, c); break;
        case 'y': block("tier/key.bmp", 0, r, c); break;
        case 'K': block("enemy/skeleton0.bmp", 1, r, c); break;
        case 'G': block("tier/gem.bmp", 1, r, c); break;
        case 'Y': block("tier/ydoor.bmp", 0, r, c); break;
        case 'D': block("tier/bdoor.bmp", 0, r, c); break;
        case 'r': block("tier/gem.bmp", 0, r, c); break;
        case 'B': block("tier/gem.bmp", 4, r, c); break;
        // Slimes alternate frames 0 and 1 by column.
        case 'g': block("enemy/slime0.bmp", c % 2, r, c); break;
        case 't': block("enemy/tower_red.bmp", 0, r, c); break;
        case 'h': block("tier/hp.bmp", c < 6 ? 0 : 1, r, c); break;
        case 'X': block("enemy/mage0.bmp", 0, r, c); break;
        case 'k': block("tier/key.bmp", 1, r, c); break;
        case 'R': block("tier/rdoor.bmp", 0, r, c); break;
        case 'Z': block("enemy/zombie0.bmp", 0, r, c); break;
        case 'u': block("tier/stair.bmp", 1, r, c); break;
        case 'c': block("character/front.bmp", 0, r, c); break;
        case 'a': block("tier/arrow.bmp", 2, r, c); break;
        case 'M': block("character/yuna_left.bmp", 0, r, c); break;
      }
    }
  putFrame(s, get("asset/sidebar.bmp"), 0, 0, 20, 20);
  // Four key frames, each 32 pixels wide, stacked 30 pixels apart.
  for (int k = 0; k < 4; ++k) putFrame(s, get("tier/key.bmp"), 32, k, 30, 150 + 30 * k);
  putFrame(s, get("item/weapon2.bmp"), 0, 0, 30, 310);
  putFrame(s, get("item/accessory1.bmp"), 0, 0, 100, 310);
  // The dialog box with a speaker and a 10-segment bar.
  putFrame(s, get("asset/dialogL.png"), 0, 0, 160, 400);
  // Ten middle pieces at 16-pixel steps fill x=192 to 351, so the right end starts at 192+160=352.
  for (int i = 0; i < 10; ++i) putFrame(s, get("asset/dialogM.png"), 0, 0, 192 + 16 * i, 400);
  putFrame(s, get("asset/dialogR.png"), 0, 0, 192 + 160, 400);
  // The portrait goes down before the frame, so the frame is drawn over the portrait's edges.
  putFrame(s, get("emotion/hana_happy.png"), 0, 0, 77, 398);
  putFrame(s, get("asset/frame.png"), 0, 0, 65, 390);
  return s;
}

// The equipment menu over the book page, and the score card over the ending picture.
Canvas mockMenus(const Output& out) {
  auto pics = byPath(out);
  auto get = [&](const std::string& p) -> const Canvas* {
    auto it = pics.find(p);
    return it == pics.end() ? nullptr : it->second;
  };
  Canvas s(1280, 480);
  s.fill(kWhite);
  putFrame(s, get("cg/cover.png"), 0, 0, 0, 0);
  putFrame(s, get("asset/book.png"), 0, 0, 170, 20);
  const char* icons[5] = {"item/weapon1.bmp", "item/weapon4.bmp", "item/accessory3.bmp", "item/coin.bmp", "item/saint.bmp"};
  for (int k = 0; k < 5; ++k) {
    // Only the second row (k==1) shows the selected box; each icon is then drawn at the same
    // origin on top of its box.
    putFrame(s, get(k == 1 ? "asset/choose.bmp" : "asset/unchoose.bmp"), 0, 0, 202, 48 + 76 * k);
    putFrame(s, get(icons[k]), 0, 0, 202, 48 + 76 * k);
  }
  putFrame(s, get("cg/final.png"), 0, 0, 640, 0);
  putFrame(s, get("asset/score.bmp"), 0, 0, 640 + 195, 115);
  return s;
}

// Example: a canvas 96 wide with frameW 32 adds " 3*32". For a mask, only the text after the first
// '/' is kept; with no '/', npos+1 wraps to 0 and the whole path is shown.
std::string infoOf(const Rendered& r) {
  int fw = r.def->frameW, frames = r.canvas.w() / fw;
  std::string info = std::to_string(r.def->w) + "x" + std::to_string(r.def->h);
  if (frames > 1) info += " " + std::to_string(frames) + "*" + std::to_string(fw);
  if (r.def->mask == MaskMode::None) info += " no mask";
  else if (r.def->mask == MaskMode::Alpha) info += " alpha";
  else info += " mask " + r.def->maskPath.substr(r.def->maskPath.find('/') + 1);
  return info;
}

}  // namespace

// Six pixels per character (five glyph columns plus one gap), times scale. Characters without a
// glyph are counted too, matching how drawText advances.
int textWidth(const std::string& text, int scale) { return int(text.size()) * 6 * scale; }

// Each set bit becomes a scale-by-scale square. Character i starts at x + i*6*scale whether or not
// it has a glyph.
void drawText(Canvas& c, int x, int y, const std::string& text, Rgb col, int scale) {
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph* g = glyph(text[i]);
    if (!g) continue;
    for (int r = 0; r < 7; ++r)
      for (int b = 0; b < 5; ++b)
        if (g->rows[r] & (0x10 >> b)) rect(c, x + (int(i) * 6 + b) * scale, y + r * scale, scale, scale, col);
  }
}

RgbImage contactSheet(const Output& out) {
  const int W = 1400, pad = 12, gap = 3;
  struct Item {
    const Rendered* r;
    int scale, w, h;
  };
  std::vector<Item> items;
  for (auto& r : out.pictures) {
    // Pictures at most 100 tall and 420 wide are tripled, so a 32x32 tile shows as 96x96.
    int s = (r.canvas.h() <= 100 && r.canvas.w() <= 420) ? 3 : 1;
    int frames = r.canvas.w() / r.def->frameW;
    // The box is as wide as the widest of the frames with their gaps, the path label and the info
    // label (each label plus 4). The extra 24 in height covers the two label lines above the
    // frames.
    int w = std::max({r.canvas.w() * s + (frames - 1) * gap, textWidth(r.def->path) + 4, textWidth(infoOf(r)) + 4});
    items.push_back({&r, s, w, r.canvas.h() * s + 24});
  }
  // Flow layout: left to right, wrapping rows.
  std::vector<std::pair<int, int>> pos(items.size());
  int x = pad, y = 40, rowH = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    // Wraps only when x is past the left pad, so an item wider than the sheet gets a row of its
    // own instead of wrapping forever.
    if (x + items[i].w > W - pad && x > pad) {
      x = pad;
      y += rowH + pad;
      rowH = 0;
    }
    pos[i] = {x, y};
    x += items[i].w + pad;
    rowH = std::max(rowH, items[i].h);
  }
  // The mock-ups start three pads below the bottom of the last row.
  int mockY = y + rowH + 3 * pad;
  Canvas play = mockPlay(out), menus = mockMenus(out);
  // The total height holds the mock-up caption, the play screen at double size, and the menus at
  // normal size, each followed by a pad.
  int H = mockY + 20 + play.h() * 2 + pad + menus.h() + pad;
  Canvas sheet(W, H);
  sheet.fill(kSheetBg);
  drawText(sheet, pad, 12, "GLOAMREACH ARTWORK - " + std::to_string(out.pictures.size()) + " PICTURES", kLabel, 2);
  for (size_t i = 0; i < items.size(); ++i) {
    const Rendered& r = *items[i].r;
    auto [px, py] = pos[i];
    int s = items[i].scale, fw = r.def->frameW, frames = r.canvas.w() / fw;
    std::string info = infoOf(r);
    drawText(sheet, px, py, r.def->path, kLabel);
    drawText(sheet, px, py + 9, info, kDim);
    for (int f = 0; f < frames; ++f) {
      // Frames of one picture sit side by side, gap pixels apart, 20 pixels below the label
      // origin.
      int fx = px + f * (fw * s + gap), fy = py + 20;
      checker(sheet, fx, fy, fw * s, r.canvas.h() * s);
      Canvas fr = r.canvas.crop(f * fw, 0, fw, r.canvas.h());
      sheet.blit(s > 1 ? fr.scaled(s) : fr, fx, fy);
    }
  }
  drawText(sheet, pad, mockY, "MOCK-UP: PLAY SCREEN (X2), EQUIPMENT MENU AND SCORE CARD (X1)", kLabel);
  // The play mock-up is 640x480, so it is doubled to 1280x960; the 1280-wide menus mock-up is
  // shown unscaled beneath it.
  sheet.blit(play.scaled(2), pad, mockY + 14);
  sheet.blit(menus, pad, mockY + 14 + play.h() * 2 + pad);
  return flatten(sheet);
}

}  // namespace art
