/*
 * Draws one frame of the game and the pieces that menus reuse. refresh runs the trigger scripts,
 * clears the screen and paints in layers: the background picture, then the current floor or a
 * cover panel, the monster book, the teleport hint, the hero, the sidebar, the info line and the
 * dialog. It flushes the frame itself unless a weapon, accessory or tool menu is open, because
 * those menus draw their entries on top and flush afterwards. drawPageCounter writes the
 * "page/pages" counter in the board's lower right corner for both the menus and the monster book.
 * takeScreenShot either copies the board into screenshot or saves the whole screen as a PNG.
 */
#include <filesystem>

#include "game/game.h"

namespace {

// The status sidebar: the hero's statistics, keys, equipment and souls.
void drawSidebar(Game* game) {
  Player* p = game->player;
  game->uiList.draw(9, 20, 20, -1, false);
  const int atk = p->calcAtk(), def = p->calcDef(), hp = p->hp, mag = p->calcMag();
  // The souls row appears only when trig.p has an index 32 and that flag is 1; the size test keeps
  // a short table from being read past its end.
  const bool souls = game->trig.p.size() > 32 && game->trig.p[32] == 1;

  setbkmode(TRANSPARENT);
  settextstyle(int(24 * game->rate), 0, game->font);
  settextcolor(RGB(255, 255, 255));
  game->drawText(30, 30, game->ds(dstring("Hp:", "生命：")));
  game->drawText(60, 30, game->ds(dstring("Atk:", "攻击：")));
  game->drawText(90, 30, game->ds(dstring("Def:", "防御：")));
  game->drawText(120, 30, game->ds(dstring("Mag:", "魔防：")));
  game->drawText(280, 30, game->ds(dstring("Equipped:", "装备：")));
  if (souls) game->drawText(400, 30, game->ds(dstring("Soul:", "灵魂：")));

  p->weapon->drawWeapon(game, 310, 30, 0);
  p->accessory->drawAccessory(game, 310, 100, 0);

  settextstyle(int(24 * game->rate), 0, "Arial");
  // The value column is the label's pixel width turned back into layout units, plus the label
  // column 30 and a gap of 5. For example, a label 48 pixels wide at rate 2 gives 24 + 35 = 59.
  const int c = int(textwidth("生命：") / game->rate + 30 + 5);
  settextcolor(p->poison ? RGB(85, 255, 85) : RGB(255, 85, 255));
  game->drawText(30, c, std::to_string(hp));
  settextcolor(RGB(255, 85, 85));
  game->drawText(60, c, std::to_string(atk) + (p->weakness ? "↓" : ""));
  settextcolor(RGB(145, 200, 225));
  game->drawText(90, c, std::to_string(def) + (p->fragile ? "↓" : ""));
  settextcolor(RGB(85, 255, 85));
  game->drawText(120, c, std::to_string(mag));

  // Key counts in yellow, blue, red and green order; row k is 150 + 30k, which matches the key
  // pictures drawn above them.
  const int keys[4] = {p->ykey, p->bkey, p->rkey, p->gkey};
  const COLORREF keyColors[4] = {RGB(255, 128, 0), RGB(145, 200, 225), RGB(255, 85, 85), RGB(85, 255, 85)};
  for (int k = 0; k < 4; ++k) game->blockList.draw(4, 150 + 30 * k, 30, k, true);
  for (int k = 0; k < 4; ++k) {
    settextcolor(keyColors[k]);
    game->drawText(150 + 30 * k, c, std::to_string(keys[k]));
  }
  if (souls) {
    settextcolor(RGB(145, 200, 225));
    game->drawText(400, c, std::to_string(p->soul));
  }
}

}  // namespace

void drawPageCounter(Game* game, int page, int pages) {
  std::string s = std::to_string(page) + "/" + std::to_string(pages);
  setbkmode(TRANSPARENT);
  settextstyle(int(16 * game->rate), 0, "Arial");
  settextcolor(RGB(255, 255, 255));
  const int w = textwidth(s), h = textheight(s);
  // The pixel measures are subtracted from scaled layout positions.
  outtextxy(int(582 * game->rate) - w, int(432 * game->rate) - h, s);
}

void Game::refresh() {
  // Scripts first: they may move the hero, open dialogs or play scenes, which redraw themselves.
  trig.work(this);

  cleardevice();
  cgList.draw(gameEnd ? 1 : 0, 0, 0, -1, false);
  // A floor index outside the list gives null, and every later step that uses the floor skips
  // itself.
  Floor* now = (mapnow.floor >= 0 && size_t(mapnow.floor) < mapnow.floors.size()) ? mapnow.floors[mapnow.floor] : nullptr;
  if (visible == 1 && mbook == 0 && now) now->draw(this);
  if (visible == 0 && !gameEnd) uiList.draw(6, 20, 170, -1, false);
  if (mbook != 0 && now) {
    uiList.draw(5, 20, 170, -1, false);
    now->findMonster(this, 1);
    // The monster book shows six monsters per page and treats findMonster(this, 0) as the count:
    // 13 monsters give 12 / 6 + 1 = 3 pages.
    int pages = (now->findMonster(this, 0) - 1) / 6 + 1;
    drawPageCounter(this, mpage + 1, pages);
  }
  if (tele != 0) {
    settextcolor(RGB(0, 170, 0));
    setbkmode(TRANSPARENT);
    settextstyle(int(24 * rate), 0, font);
    drawText(400, 170, ds(dstring("W/S to teleport", "W/S 切换楼层")));
  }
  const bool menu = chooseWeapon || chooseAccessory || chooseTool;
  if (menu) uiList.draw(5, 20, 170, -1, false);
  // The hero is hidden while tele is 2, while the book is open and while a menu covers the board.
  if (tele != 2 && visible == 1 && mbook == 0 && !menu && player) player->drawPlayer(this);
  if (visible == 1 && player) drawSidebar(this);

  setbkmode(TRANSPARENT);
  settextcolor(RGB(0, 0, 0));
  settextstyle(int(16 * rate), 0, font);
  drawText(460, 170, info);

  if (dialog.visible) dialog.printDialog(this);
  // An open menu draws its entries over this frame and shows it itself.
  if (!menu) FlushBatchDraw();
}

void Game::takeScreenShot(int tp) {
  if (tp == 0) {
    // When tp is 0, the call only copies the 412-unit square board into screenshot; nothing is
    // written to disk.
    getimage(&screenshot, int(170 * rate), int(20 * rate), int(412 * rate), int(412 * rate));
    return;
  }
  std::error_code ec;
  // The error code keeps a failed folder creation from throwing; the saveimage result then decides
  // which message goes on the info line.
  std::filesystem::create_directories("./screenshot", ec);
  if (saveimage("./screenshot/" + getTime(1) + ".png"))
    info = ds(dstring("Screenshot taken", "已截屏"));
  else
    info = ds(dstring("Could not write the screenshot", "截屏保存失败"));
}
