// The weapon, accessory and tool menus drawn over the board, and the teleport permission.
#include <string>
#include <vector>

#include "game/game.h"

using platform::keyHeld;

namespace {

// A menu page holds five entries, one every 76 units from row 48, at column 202.
constexpr int PER_PAGE = 5;
// Gives the top of entry k on a page, so callers pass the index within the page: k 0 gives 48 and
// k 4 gives 352.
int entryRow(int k) { return 48 + 76 * k; }

bool heldLeft() { return keyHeld('A') || keyHeld(platform::VK_LEFT); }
bool heldRight() { return keyHeld('D') || keyHeld(platform::VK_RIGHT); }
bool heldUp() { return keyHeld('W') || keyHeld(platform::VK_UP); }
bool heldDown() { return keyHeld('S') || keyHeld(platform::VK_DOWN); }
// Escape or Space always leaves; own is the key each menu passes in, which is Q, E or T here.
bool heldLeave(char own) {
  return keyHeld(platform::VK_ESCAPE) || keyHeld(platform::VK_SPACE) || keyHeld(own);
}

// The weapon and accessory menus: every move equips the highlighted item at once.
template <typename Item, typename Draw>
void equipMenu(Game* game, std::vector<Item*>& bag, Item*& worn, char own, Draw draw) {
  // An empty bag opens nothing: no frame is drawn and the worn item stays as it is.
  const int n = int(bag.size());
  if (n == 0) return;
  // The page count rounds up, so 7 items give 6 / 5 + 1 = 2 pages; menuMove uses the same formula
  // and the two must agree.
  const int pages = (n - 1) / PER_PAGE + 1;
  int page = 0, sel = 0;
  for (;;) {
    game->refresh();
    // Each pass finds the worn item again, so the highlight and the page follow it. If worn is not
    // in the bag, sel and page keep their last values.
    for (int i = 0; i < n; ++i)
      if (bag[i] == worn) {
        sel = i;
        page = sel / PER_PAGE;
      }
    // Draws only the current page's slice, stopping at n: page 1 of 7 items shows indices 5 and 6.
    for (int i = page * PER_PAGE; i < getmin(n, page * PER_PAGE + PER_PAGE); ++i)
      draw(bag[i], entryRow(i - page * PER_PAGE), 202);
    drawPageCounter(game, page + 1, pages);
    FlushBatchDraw();
    // Blocks until every direction key is up, so a held key moves the highlight once per press
    // rather than once per frame.
    waitMenuKeysReleased();
    // The return value is ignored; the leave test below decides whether to close.
    menuMove(n, page, sel, [own] { return heldLeave(own); });
    // The highlighted item is equipped before the leave test, so leaving keeps the last item
    // chosen.
    worn = bag[sel];
    if (heldLeave(own)) return;
  }
}

}  // namespace

void waitMenuKeysReleased() {
  // Busy-polls the eight direction keys. The leave keys are not in the list, so a held Escape or
  // Space does not keep this loop waiting.
  for (;;) {
    bool any = false;
    for (int k : {int('A'), int('D'), int('W'), int('S'), int(platform::VK_LEFT), int(platform::VK_UP),
                  int(platform::VK_RIGHT), int(platform::VK_DOWN)})
      if (keyHeld(k)) any = true;
    if (!any) return;
  }
}

// Spins until one key acts and checks them in the order left, right, up, down, then leave, so a
// direction held together with a leave key wins. It returns true for any direction, even at an
// edge where nothing changes, and false only for leave.
bool menuMove(int n, int& page, int& sel, const std::function<bool()>& leave) {
  const int pages = (n - 1) / PER_PAGE + 1;
  for (;;) {
    if (heldLeft()) {
      if (page > 0) {
        --page;
        // A page above 0 means sel is at least 5, so moving back a full page keeps it
        // non-negative.
        sel -= PER_PAGE;
      }
      return true;
    }
    if (heldRight()) {
      if (page < pages - 1) {
        ++page;
        // Clamped to the last item: with 7 items, sel 3 on page 0 becomes sel 6 on page 1.
        sel = getmin(sel + PER_PAGE, n - 1);
      }
      return true;
    }
    if (heldUp()) {
      if (sel > 0) {
        --sel;
        // Stepping back from sel 5 to 4 gives 4 % 5 == 4, so page drops from 1 to 0.
        if (sel % PER_PAGE == PER_PAGE - 1) --page;
      }
      return true;
    }
    if (heldDown()) {
      if (sel < n - 1) {
        ++sel;
        // Stepping from sel 4 to 5 lands on slot 0 of the next page, so page goes from 0 to 1.
        if (sel % PER_PAGE == 0) ++page;
      }
      return true;
    }
    if (leave()) return false;
  }
}

bool Game::canUseTele() {
  // Reads trig.p[k] and counts any index past the table's end as 0.
  auto flag = [&](int k) { return size_t(k) < trig.p.size() ? trig.p[k] : 0; };
  // The three sealed rooms: the door has shut behind the hero and its guards still stand.
  if (flag(6) == 1 && flag(7) == 0) return false;
  if (flag(35) == 1 && flag(36) == 0) return false;
  if (flag(40) == 1 && flag(41) == 0) return false;
  return true;
}

void Game::workWeapon() {
  // drawWeapon gets 1 as its last argument here, while the sidebar passes 0.
  equipMenu(this, player->wBag, player->weapon, 'Q',
            [this](Weapon* w, int row, int col) { w->drawWeapon(this, row, col, 1); });
}

void Game::workAccessory() {
  equipMenu(this, player->aBag, player->accessory, 'E',
            [this](Accessory* a, int row, int col) { a->drawAccessory(this, row, col, 1); });
}

void Game::workTool() {
  Player* p = player;
  struct Entry {
    int counter;
    bool showCount;
    dstring name, what;
  };
  // The counters are copied when the menu opens, so the counts shown stay fixed while it is open.
  // A false showCount hides the number for the Soul Coin and the Earth Necklace.
  const Entry table[] = {
      {p->pickaxe, true, dstring("Pickaxe", "破墙镐"), dstring("Press 1 to break a wall in front of you", "按 1 破除面前的一面墙")},
      {p->gold, false, dstring("Soul Coin", "灵魂金币"), dstring("You can always gain double soul", "你始终可以获得双倍的灵魂")},
      {p->saint, true, dstring("Holy Water", "圣水"), dstring("Press 5 to double your HP", "按 5 使你的生命值翻倍")},
      {p->metal, true, dstring("Magic Metal", "魔法金属"),
       dstring("Press 2 to upgrade your final-weapon", "按 2 升级你的最终武器")},
      {p->crystal, true, dstring("Magic Crystal", "魔法水晶"),
       dstring("Press 3 to upgrade your final-accessory", "按 3 升级你的最终饰品")},
      {p->potion, true, dstring("Great Potion", "万能解药"),
       dstring("Press 4 to remove any negative affect", "按 4 解除所有负面效果")},
      {p->immune, false, dstring("Earth Necklace", "大地项链"),
       dstring("Any pinch/field/poison damage will reduce by 90%", "所有夹击/领域/剧毒伤害减少90%")},
  };
  std::vector<std::string> txt, name;
  std::vector<int> tid, num;
  // A zero counter hides the item. tid keeps the table row, and that row also picks the tool's
  // picture in toolList.
  for (int k = 0; k < 7; ++k) {
    if (table[k].counter == 0) continue;
    txt.push_back(ds(table[k].what));
    tid.push_back(k);
    // -1 means no count is shown: a Pickaxe counter of 3 reads "Pickaxe (3)", while the Soul Coin
    // shows only its name.
    num.push_back(table[k].showCount ? table[k].counter : -1);
    name.push_back(ds(table[k].name));
  }
  // With nothing to list, only the info line changes and no menu is drawn.
  if (tid.empty()) {
    info = ds(dstring("You do not have any tools", "你没有任何道具"));
    return;
  }
  const int n = int(tid.size());
  const int pages = (n - 1) / PER_PAGE + 1;
  int page = 0, sel = 0;
  for (;;) {
    refresh();
    for (int i = page * PER_PAGE; i < getmin(n, page * PER_PAGE + PER_PAGE); ++i) {
      const int r = entryRow(i - page * PER_PAGE);
      // The highlight picture goes under the selected entry only, before the tool's picture is
      // drawn over it.
      if (i == sel) uiList.draw(7, r, 202, -1, false);
      toolList.draw(tid[i], r, 202, -1, true);
      settextstyle(px(this, 16), 0, font);
      settextcolor(RGB(255, 255, 255));
      setbkmode(TRANSPARENT);
      // The line height comes from a sample string in the current font; the description sits one
      // line below the title.
      const int h = textheight("攻击");
      std::string title = name[i];
      if (num[i] != -1) title += " (" + std::to_string(num[i]) + ")";
      drawText(r, 312, title);
      drawText(r + h, 312, txt[i]);
    }
    drawPageCounter(this, page + 1, pages);
    FlushBatchDraw();
    waitMenuKeysReleased();
    // The tool menu only moves the highlight and never uses an item; only T, Escape or Space close
    // it.
    menuMove(n, page, sel, [] { return heldLeave('T'); });
    if (heldLeave('T')) return;
  }
}
