#include "view/view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "rules/monsters.h"
#include "rules/step.h"
#include "rules/tower.h"
#include "version.h"

using text::Action;
using text::Arg;
using text::msg;

namespace {

// A cost as the player reads it: "?" when the hero cannot win.
std::string costText(const std::optional<int>& v) { return v ? std::to_string(*v) : "?"; }

// The settings screen's values start at this column, clear of the longest row's name.
constexpr int SETTINGS_VALUE = 456;

// A menu page holds five entries, one every 76 units from row 48, at column 202.
constexpr int PER_PAGE = 5;
int entryRow(int k) { return 48 + 76 * k; }

}  // namespace

std::vector<ToolEntry> toolEntries(const Player& p) {
  struct Row {
    int counter;
    bool showCount;
    const char* id;  // the name's id; what it does is id + ".about"
    int key;         // the action whose key uses it, -1 none
  };
  const Row table[] = {
      {p.pickaxe, true, "tool.pickaxe", int(Action::Pickaxe)},
      {p.gold, false, "tool.soul_coin", -1},
      {p.saint, true, "tool.holy_water", int(Action::HolyWater)},
      {p.metal, true, "tool.metal", int(Action::Metal)},
      {p.crystal, true, "tool.crystal", int(Action::Crystal)},
      {p.potion, true, "tool.potion", int(Action::Potion)},
      {p.immune, false, "tool.necklace", -1},
  };
  std::vector<ToolEntry> out;
  for (int k = 0; k < 7; ++k) {
    const Row& r = table[k];
    if (r.counter == 0) continue;
    const std::string about = std::string(r.id) + ".about";
    out.push_back({text::Message::of(r.id), r.key < 0 ? msg(about) : msg(about, Arg::key(Action(r.key))),
                   r.showCount ? r.counter : -1, k});
  }
  return out;
}

std::optional<TextPlace> View::placeOf(std::string_view id) {
  // The first kind the id begins with. The message line runs from column 170 to the page's edge;
  // the sidebar's labels leave the values room before column 164; the menus and the settings
  // screen end at the panel's frame (column 586); the dialog bar keeps its end piece on the page.
  static const struct {
    std::string_view kind;
    TextPlace place;
  } PLACES[] = {
      {"line.", {16, 170, -1, 2}},
      {"dialog.", {16, 176, 616}},
      {"sidebar.equipped", {24, 30, 164}},
      {"sidebar.floor", {18, 30, 164}},
      {"sidebar.", {24, 30, 110}},
      {"card.", {16, 110, 152}},
      {"manual.", {16, MANUAL_COL, MANUAL_COL + 60}},
      {"ability.", {15, MANUAL_COL + 110, 586}},
      {"tool.", {16, 312, 586}},
      {"score.", {16, 215, 586}},
      {"settings.about.", {14, 200, 586}},
      {"settings.title", {24, 200, 586}},
      {"settings.keys_title", {24, 200, 586}},
      {"settings.on", {18, SETTINGS_VALUE, 586}},
      {"settings.off", {18, SETTINGS_VALUE, 586}},
      {"settings.ms", {18, SETTINGS_VALUE, 586}},
      {"language.name", {18, SETTINGS_VALUE, 586}},
      {"settings.", {18, 212, SETTINGS_VALUE}},
      {"action.", {14, 200, 300}},
      {"slot.damaged", {20, 280, 586}},
      {"slot.", {16, 280, 586}},
      {"pad.legend.", {8, 24, 168}},
      {"defeat.title", {48, 20, 620}},
  };
  for (const auto& p : PLACES)
    if (id.substr(0, p.kind.size()) == p.kind) return p.place;
  return std::nullopt;
}

text::Voice View::voice(const Ui& ui) { return text::Voice::of(ui.language, &ui.keys, ui.pad); }

void View::backdrop(int id, bool board) {
  // The backdrop covers the page but for a strip on the right at the widest window: only the
  // strip is cleared.
  const IMAGE& b = a_.cgList.list[id].img;
  const IMAGE* page = GetWorkingImage();
  clearrectangle(b.getwidth(), 0, page->getwidth(), page->getheight());
  clearrectangle(0, b.getheight(), b.getwidth(), page->getheight());
  if (!board) {
    a_.cgList.draw(id, 0, 0, -1, false);
    return;
  }
  // The sidebar and the board's floor tiles are opaque and cover their whole rectangles (a cell
  // is a whole number of pixels at every window size): the backdrop is only copied around them.
  const int top = a_.px(20), bottom = a_.px(436);
  const int sideL = a_.px(20), sideR = sideL + a_.px(150), boardL = a_.px(170), boardR = a_.px(586);
  const int w = b.getwidth(), h = b.getheight();
  putimage(0, 0, w, top, &b, 0, 0);
  putimage(0, bottom, w, h - bottom, &b, 0, bottom);
  putimage(0, top, sideL, bottom - top, &b, 0, top);
  putimage(sideR, top, boardL - sideR, bottom - top, &b, sideR, top);
  putimage(boardR, top, w - boardR, bottom - top, &b, boardR, top);
}

int View::manualPages(const World& w, int f) {
  std::vector<bool> seen(size_t(w.tower->monsterCount()), false);
  int cnt = 0;
  for (const auto& row : w.floors[f].cell)
    for (const Tile& t : row)
      if (t.kind == T_MONSTER && !seen[t.variant]) seen[t.variant] = true, ++cnt;
  return (cnt - 1) / 6 + 1;
}

void View::drawPageCounter(int page, int pages) {
  std::string s = std::to_string(page) + "/" + std::to_string(pages);
  setbkmode(TRANSPARENT);
  settextstyle(a_.px(16), 0, "Arial");
  settextcolor(RGB(255, 255, 255));
  const int w = textwidth(s), h = textheight(s);
  // Inside the frame, left of its bottom right ornament. The pixel measures are subtracted from
  // scaled layout positions.
  outtextxy(int(552 * a_.rate) - w, int(428 * a_.rate) - h, s);
}

void View::drawTag(const World& w, const Tile& t, int x, int y) {
  const Player& player = w.hero;
  const Foe foe = foeOf(w, t);
  const std::optional<int> dmg = calcDamage(player, foe);
  const std::string s = costText(dmg);
  setbkmode(TRANSPARENT);
  // At the smaller windows the tags are smaller still, so they cover less of the monster, and
  // every tag is outlined in black to stand apart from the picture under it.
  setStyle(a_.rate < 1.5 ? std::max(9, a_.px(10)) : a_.px(12), "Arial", 900);
  COLORREF colour = WHITE;
  if (!dmg)
    colour = RGB(255, 85, 85);
  else if (*dmg == 0)
    colour = RGB(85, 255, 85);
  else if (*dmg >= player.hp)
    colour = RGB(255, 85, 85);
  else if (*dmg >= player.hp / 2)
    colour = RGB(255, 128, 0);
  else if (*dmg >= player.hp / 5)
    colour = RGB(255, 255, 85);
  const double rate = a_.rate;
  const int edge = std::max(1, a_.px(1));
  auto outlined = [&](int row, int col, const std::string& text, COLORREF c) {
    const int top = a_.px(row), left = a_.px(col);
    settextcolor(RGB(16, 10, 20));
    for (const auto& [dx, dy] : {std::pair{-edge, 0}, {edge, 0}, {0, -edge}, {0, edge}})
      outtextxy(left + dx, top + dy, text);
    settextcolor(c);
    outtextxy(left, top, text);
  };
  // The cost sits on the cell's lower right corner, the extra attack one line above it.
  outlined(int((x + 1) * 32 + 20 - textheight(s) / rate), int((y + 1) * 32 + 170 - textwidth(s) / rate) - 1, s, colour);
  const std::string n = costText(calcNextAtk(player, foe));
  outlined(int((x + 1) * 32 + 20 - 2 * textheight(n) / rate), int((y + 1) * 32 + 170 - textwidth(n) / rate) - 1, n,
           WHITE);
  setWeight(0);
}

void View::drawTile(const World& w, const Ui& ui, int f, int x, int y) {
  const Tile& t = w.floors[f].cell[x][y];
  for (const DoorFrame& d : ui.doors)
    if (d.f == f && d.x == x && d.y == y) {
      a_.blockList.drawBlock(0, x, y, 0, false);
      a_.blockList.drawBlock(d.kind, x, y, d.frame, false);
      return;
    }
  switch (t.kind) {
    case T_FLOOR: a_.blockList.drawBlock(0, x, y, 0, false); return;
    case T_WALL: a_.blockList.drawBlock(1, x, y, t.variant, false); return;
    case T_PERSON:
      a_.blockList.drawBlock(0, x, y, 0, false);
      if (const int figure = a_.personIndex(t.variant); figure >= 0) a_.personList.drawBlock(figure, x, y, -1, false);
      return;
    case T_ITEM:
      a_.blockList.drawBlock(0, x, y, 0, false);
      a_.itemList.drawBlock(t.variant, x, y, -1, false);
      return;
    case T_MONSTER:
      a_.blockList.drawBlock(0, x, y, 0, false);
      a_.enemyList.drawBlock(a_.enemyIndex(w.tower->monster(t.variant).picture), x, y, ui.frame, false);
      if (ui.showTag) drawTag(w, t, x, y);
      return;
    default:
      // Every other kind stands on the floor picture; a door shows its closed frame.
      a_.blockList.drawBlock(0, x, y, 0, false);
      a_.blockList.drawBlock(t.kind, x, y, t.isDoor() ? 0 : t.variant, false);
      return;
  }
}

void View::drawHazard(const World& w, const HazardGrid& hazards, int i, int j) {
  const Player& player = w.hero;
  int v = hazards[i][j];
  if (player.immune) v = int(0.1 * v);
  if (v == 0) return;
  setbkmode(TRANSPARENT);
  setStyle(a_.px(12), "Arial", 900);
  const std::string s = std::to_string(v);
  const int hp = player.hp;
  if (v >= hp)
    settextcolor(RGB(200, 0, 0));
  else if (v >= hp / 2)
    settextcolor(RGB(181, 125, 38));
  else if (v >= hp / 5)
    settextcolor(RGB(255, 255, 85));
  else
    settextcolor(WHITE);
  a_.drawText(int(i * 32 + 36 - textheight(s) / a_.rate / 2), int(j * 32 + 186 - textwidth(s) / a_.rate / 2), s);
}

void View::drawBoard(const World& w, const Ui& ui, int f) {
  const HazardGrid hazards = calcHazards(w, f);
  setbkmode(TRANSPARENT);
  for (int i = 0; i < 13; i++) {
    for (int j = 0; j < 13; j++) {
      drawTile(w, ui, f, i, j);
      drawHazard(w, hazards, i, j);
    }
  }
  drawHint(w, ui, f);
  drawTitle(w, ui, f);
}

void View::drawTitle(const World& w, const Ui& ui, int f) {
  setStyle(a_.px(24), a_.font, 0);
  settextcolor(WHITE);
  setbkmode(TRANSPARENT);
  a_.drawText(20, 170, w.floors[f].en.empty() && w.floors[f].cn.empty() ? "" : dstring(w.floors[f].en, w.floors[f].cn).in(ui.language));
}

// The hint's target: a gold frame, three units wide, just inside the cell, while it still holds the
// thing the hint named.
void View::drawHint(const World& w, const Ui& ui, int f) {
  if (ui.hintF != f || !onBoard(ui.hintX, ui.hintY) || w.at(f, ui.hintX, ui.hintY).code() != ui.hintCode) return;
  IMAGE* page = GetWorkingImage();
  const int top = a_.px(20 + ui.hintX * 32), left = a_.px(170 + ui.hintY * 32);
  const int size = a_.px(32), edge = std::max(2, a_.px(3));
  for (int i = 0; i < size; ++i)
    for (int e = 0; e < edge; ++e)
      for (const auto& [x, y] : {std::pair{left + i, top + e}, {left + i, top + size - 1 - e}, {left + e, top + i},
                                 {left + size - 1 - e, top + i}})
        page->putpixel(x, y, RGB(255, 200, 40));
}

void View::drawHero(const World& w, const Ui& ui) {
  const int x = ui.viewFloor >= 0 ? ui.viewX : w.hero.nowx, y = ui.viewFloor >= 0 ? ui.viewY : w.hero.nowy;
  if (x >= 0) a_.charList.drawBlock(w.hero.dir, x, y, -1, false);
}

void View::drawCard(const ImageList& list, bool worn, const Equip& e, int xpos, int ypos, bool full, const Ui& ui) {
  if (!full) {
    list.draw(e.id, xpos, ypos, -1, true);
    return;
  }
  if (worn) a_.uiList.draw(7, xpos, ypos, -1, false);
  list.draw(e.id, xpos, ypos, -1, true);
  setStyle(a_.px(16), a_.font, 0);
  settextcolor(WHITE);
  setbkmode(TRANSPARENT);
  const int h = lineHeight();
  std::string title = e.name;
  if (e.lvl > 0) title += " +" + std::to_string(e.lvl);
  const text::Voice say = voice(ui);
  a_.drawText(xpos + 2 * h, ypos + 110, title);
  a_.drawText(xpos, ypos + 110, say("card.atk"));
  a_.drawText(xpos + h, ypos + 110, say("card.def"));
  a_.drawText(xpos + h, ypos + 220, say("card.mdef"));
  setStyle(a_.px(14), "Arial", 900);
  settextcolor(RGB(255, 85, 85));
  a_.drawText(xpos, ypos + 155, std::to_string(e.atk));
  settextcolor(RGB(145, 199, 215));
  a_.drawText(xpos + h, ypos + 155, std::to_string(e.def));
  settextcolor(RGB(85, 255, 85));
  a_.drawText(xpos + h, ypos + 265, std::to_string(e.mag));
  setWeight(0);
}

void View::drawSidebar(const World& w, const Ui& ui) {
  const Player& p = w.hero;
  const text::Voice say = voice(ui);
  a_.uiList.draw(9, 20, 20, -1, false);
  const int atk = p.calcAtk(), def = p.calcDef(), hp = p.hp, mag = p.calcMag();
  const bool souls = shopOpen(w);

  setbkmode(TRANSPARENT);
  settextstyle(int(24 * a_.rate), 0, a_.font);
  settextcolor(RGB(255, 255, 255));
  const char* const labels[] = {"sidebar.hp", "sidebar.atk", "sidebar.def", "sidebar.mdef", "sidebar.souls"};
  for (int i = 0; i < 4; ++i) a_.drawText(30 + 30 * i, 30, say(labels[i]));
  if (souls) a_.drawText(400, 30, say("sidebar.souls"));

  // The values start a little after the widest label of the game's two languages (and of the
  // language shown, when that is another), so that they stay put when the language changes. The
  // labels are measured in the style they are drawn in, set just above.
  int& widest = labelWidths_[say.code() + " " + std::to_string(int(24 * a_.rate))];
  if (widest == 0)
    for (const text::Voice& v : {text::Voice("en"), text::Voice("zh_CN"), say})
      for (const char* l : labels) widest = std::max(widest, textwidth(v(l)));
  const int c = int(std::ceil(widest / a_.rate)) + 30 + LABEL_GAP;

  drawFloorName(w, ui);
  drawCard(a_.weaponList, false, p.worn(), 310, 30, false, ui);
  drawCard(a_.accessoryList, false, p.wornAccessory(), 310, 100, false, ui);

  settextstyle(int(24 * a_.rate), 0, "Arial");
  // Every value fits the sidebar, up to the largest a save may hold: a long one is drawn smaller.
  const int room = 164 - c;
  settextcolor(p.poison ? RGB(85, 255, 85) : RGB(255, 85, 255));
  fitText(30, c, room, 24, std::to_string(hp));
  settextcolor(RGB(255, 85, 85));
  fitText(60, c, room, 24, std::to_string(atk) + (p.weakness ? "↓" : ""));
  settextcolor(RGB(145, 200, 225));
  fitText(90, c, room, 24, std::to_string(def) + (p.fragile ? "↓" : ""));
  settextcolor(RGB(85, 255, 85));
  fitText(120, c, room, 24, std::to_string(mag));

  const int keys[4] = {p.ykey, p.bkey, p.rkey, p.gkey};
  const COLORREF keyColors[4] = {RGB(255, 128, 0), RGB(145, 200, 225), RGB(255, 85, 85), RGB(85, 255, 85)};
  for (int k = 0; k < 4; ++k) a_.blockList.draw(4, 150 + 30 * k, 30, k, true);
  for (int k = 0; k < 4; ++k) {
    settextcolor(keyColors[k]);
    fitText(150 + 30 * k, c, room, 24, std::to_string(keys[k]));
  }
  if (souls) {
    settextcolor(RGB(145, 200, 225));
    fitText(400, c, room, 24, std::to_string(p.soul));
  }
}

void View::drawFloorName(const World& w, const Ui& ui) {
  // Where the hero is, above the cards of what he wears: the floor's number, then its name, drawn
  // smaller when it is long.
  const int L = ui.language;
  const Floor& f = w.here();
  setbkmode(TRANSPARENT);
  settextstyle(a_.px(18), 0, a_.font);
  settextcolor(RGB(255, 220, 120));
  a_.drawText(274, 30, voice(ui)(msg("sidebar.floor", w.floor)));
  const std::string name = f.en.empty() && f.cn.empty() ? "" : dstring(f.en, f.cn).in(L);
  int size = a_.px(16);
  settextstyle(size, 0, a_.font);
  while (size > a_.px(10) && textwidth(name) > a_.px(134)) settextstyle(--size, 0, a_.font);
  settextcolor(RGB(235, 235, 235));
  a_.drawText(294 + int((a_.px(16) - size) / 2 / a_.rate), 30, name);
}

void View::drawManual(const World& w, const Ui& ui, int f) {
  a_.uiList.draw(5, 20, 170, -1, false);
  std::vector<bool> seen(size_t(w.tower->monsterCount()), false);
  int cnt = 0;
  for (int i = 0; i < 13; i++) {
    for (int j = 0; j < 13; j++) {
      const Tile& t = w.floors[f].cell[i][j];
      if (t.kind != T_MONSTER || seen[t.variant]) continue;
      seen[t.variant] = true;
      // Cards come six to a page, in the order each kind first appears.
      if (ui.page == cnt / 6) drawManualCard(w, ui, t, cnt - 6 * ui.page + 1);
      cnt++;
    }
  }
  drawPageCounter(ui.page + 1, (cnt - 1) / 6 + 1);
}

void View::drawManualCard(const World& w, const Ui& ui, const Tile& t, int slot) {
  const int L = ui.language;
  const text::Voice say = voice(ui);
  // A card: the picture, then three lines beside it at sizes that read well at 640 x 480: the
  // name; hit points, attack and defence; what the fight costs and the monster's abilities.
  const Foe foe = foeOf(w, t);
  a_.enemyList.drawBlock(a_.enemyIndex(w.tower->monster(t.variant).picture), 2 * slot - 1, 1, ui.frame, true);
  const int X = manualRow(slot), Y = MANUAL_COL;
  setbkmode(TRANSPARENT);
  setStyle(a_.px(16), a_.font, 0);
  settextcolor(WHITE);
  a_.drawText(X - 8, Y, w.tower->monster(t.variant).name.in(L));
  // A label in grey and its value after it.
  // Labels and values at 16 units: 16 pixels at the smallest window, readable there.
  auto field = [&](int row, int col, const char* label, const std::string& value, COLORREF colour) {
    setStyle(a_.px(16), a_.font, 0);
    settextcolor(RGB(200, 200, 210));
    const std::string l = say(label);
    a_.drawText(row, col, l);
    const int at = col + int(textwidth(l) / a_.rate) + 5;
    setStyle(a_.px(16), "Arial", 900);
    settextcolor(colour);
    a_.drawText(row, at, value);
    setWeight(0);
  };
  field(X + 11, Y, "manual.hp", std::to_string(foe.hp), RGB(255, 85, 255));
  field(X + 11, Y + 110, "manual.atk", std::to_string(foe.atk), RGB(255, 85, 85));
  field(X + 11, Y + 220, "manual.def", std::to_string(foe.def), RGB(145, 199, 215));
  const Player& player = w.hero;
  const std::optional<int> dmg = calcDamage(player, foe);
  COLORREF cost = WHITE;
  if (!dmg || (*dmg != 0 && *dmg >= player.hp)) cost = RGB(255, 64, 64);
  else if (*dmg == 0) cost = RGB(85, 255, 85);
  else if (*dmg >= player.hp / 2) cost = RGB(255, 160, 64);
  else if (*dmg >= player.hp / 5) cost = RGB(255, 255, 85);
  field(X + 31, Y, "manual.dmg", costText(dmg), cost);
  std::string abilities;
  for (int k = 0; k < ABILITY_COUNT; k++)
    if (foe.spc & (1 << k))
      abilities += (abilities.empty() ? "" : say("manual.ability_separator")) +
                   say(msg(std::string("ability.") + ABILITY_NAMES[k]));
  setStyle(a_.px(15), a_.font, 0);
  settextcolor(RGB(255, 220, 120));
  a_.drawText(X + 32, Y + 110, abilities);
}

void View::drawDialog(const World& world, const Ui& ui) {
  const Ui::Dialog& d = ui.dialog;
  settextstyle(int(16 * a_.rate), 0, a_.font);
  settextcolor(0);
  setbkmode(TRANSPARENT);
  // English lines may be broken in two at the first "|"; the character before it is dropped.
  std::string first, second;
  bool split = false;
  if (text::towerLanguage(ui.language) == 0 && d.message.empty()) {
    size_t bar = d.text.en.find('|');
    if (bar != std::string::npos) {
      split = true;
      first = bar > 0 ? d.text.en.substr(0, bar - 1) : d.text.en;
      second = d.text.en.substr(bar + 1);
    }
  }
  const std::string whole = d.message.empty() ? d.text.in(ui.language) : voice(ui)(d.message);
  const std::string& measured = split ? first : whole;
  // The text keeps clear of the box's border on both sides.
  constexpr int PAD = 8;
  const double w = textwidth(measured) / a_.rate + PAD;
  // The bar's middle: as many 16-unit pieces as the text needs, none for an empty line.
  const int n = std::max(0, int(w + 15) / 16 - 1);
  const int width = 16 * n;

  a_.uiList.draw(d.character != -1 ? 0 : 4, 400, 160, -1, false);
  for (int i = 0; i < width / 16; ++i) a_.uiList.draw(1, 400, 192 + 16 * i, -1, false);
  settextcolor(0);
  if (split && !second.empty()) {
    a_.drawText(406, 176 + PAD, first);
    a_.drawText(422, 176 + PAD, second);
  } else {
    a_.drawText(416, 176 + PAD, split ? first : whole);
  }
  a_.uiList.draw(2, 400, 192 + width, -1, false);
  if (d.character != -1) {
    settextcolor(0xFFFFFF);
    if (d.character >= 0 && d.character < int(world.tower->characters.size()))
      a_.drawText(372, 88, world.tower->characters[size_t(d.character)].in(ui.language));
    if (d.emotion >= 0 && d.emotion < int(a_.emotionList.list.size()))
      a_.emotionList.draw(d.emotion, 398, 77, -1, false);
    a_.uiList.draw(3, 390, 65, -1, false);
  }
}

void View::drawPanelEntries(const World& w, const Ui& ui) {
  const Player& p = w.hero;
  if (ui.panel == Ui::Panel::Weapons || ui.panel == Ui::Panel::Accessories) {
    const bool weapons = ui.panel == Ui::Panel::Weapons;
    const auto& bag = weapons ? p.wBag : p.aBag;
    const int worn = weapons ? p.weapon : p.accessory;
    const int n = int(bag.size());
    const int page = worn / PER_PAGE;
    for (int i = page * PER_PAGE; i < std::min(n, page * PER_PAGE + PER_PAGE); ++i)
      drawCard(weapons ? a_.weaponList : a_.accessoryList, i == worn, bag[i], entryRow(i - page * PER_PAGE), 202, true, ui);
    drawPageCounter(page + 1, (n - 1) / PER_PAGE + 1);
    return;
  }
  const std::vector<ToolEntry> tools = toolEntries(p);
  const int n = int(tools.size());
  for (int i = ui.page * PER_PAGE; i < std::min(n, ui.page * PER_PAGE + PER_PAGE); ++i) {
    const int r = entryRow(i - ui.page * PER_PAGE);
    if (i == ui.sel) a_.uiList.draw(7, r, 202, -1, false);
    a_.toolList.draw(tools[i].picture, r, 202, -1, true);
    settextstyle(a_.px(16), 0, a_.font);
    settextcolor(RGB(255, 255, 255));
    setbkmode(TRANSPARENT);
    const int h = lineHeight();
    const text::Voice say = voice(ui);
    const std::string title =
        tools[i].count != -1 ? say(msg("tool.count", tools[i].name, tools[i].count)) : say(tools[i].name);
    a_.drawText(r, 312, title);
    a_.drawText(r + h, 312, say(tools[i].what));
  }
  drawPageCounter(ui.page + 1, (n - 1) / PER_PAGE + 1);
}

const IMAGE* View::thumbnail(const std::string& file) {
  auto it = thumbs_.find(file);
  if (it != thumbs_.end()) return it->second.get();
  std::unique_ptr<IMAGE> img;
  std::error_code ec;
  if (std::filesystem::is_regular_file(file, ec)) {
    img = std::make_unique<IMAGE>();
    if (!loadimage(img.get(), file, a_.px(60), a_.px(60))) img.reset();
  }
  return (thumbs_[file] = std::move(img)).get();
}

void View::drawSlotMenu(const Ui& ui) {
  const int n = int(ui.slots.size());
  const text::Voice say = voice(ui);
  backdrop(0, false);
  a_.uiList.draw(5, 20, 170, -1, false);
  setbkmode(TRANSPARENT);
  for (int i = PER_PAGE * ui.page; i < std::min(n, PER_PAGE * ui.page + PER_PAGE); ++i) {
    const Ui::Slot& slot = ui.slots[i];
    const int top = entryRow(i - PER_PAGE * ui.page);
    a_.uiList.draw(i == ui.sel ? 7 : 8, top, 202, -1, false);
    if (!slot.thumb.empty())
      if (const IMAGE* img = thumbnail(slot.thumb)) putimage(a_.px(204), a_.px(top + 2), img);
    // Four lines beside the thumbnail, in layout units at every size: its number and when it was
    // made (or that the file is damaged), what the slot is (or why it is damaged), the floor it
    // stands on, and the hero's hit points, attack and defence with the moves so far.
    settextstyle(a_.px(18), 0, a_.font);
    settextcolor(slot.damaged ? RGB(255, 128, 0) : RGB(255, 255, 255));
    a_.drawText(top + 3, 280, (slot.number > 0 ? std::to_string(slot.number) + ".  " : std::string()) + say(slot.time));
    settextstyle(a_.px(14), 0, a_.font);
    settextcolor(slot.damaged ? RGB(255, 170, 85) : RGB(85, 255, 85));
    a_.drawText(top + 23, 280, say(slot.label));
    settextcolor(RGB(200, 200, 210));
    a_.drawText(top + 39, 280, say(slot.place));
    settextcolor(RGB(255, 220, 140));
    a_.drawText(top + 55, 280, say(slot.stats));
  }
  drawPageCounter(ui.page + 1, (n - 1) / PER_PAGE + 1);
  drawMessage(ui);
}

int View::lineHeight() const { return int(textheight("攻击") / a_.rate); }

void View::fitText(int row, int col, int width, int size, const std::string& text) {
  // The largest size up to `size` at which the text fits `width`, kept on the row's middle.
  int px = a_.px(size);
  settextstyle(px, 0, "Arial");
  while (px > a_.px(8) && textwidth(text) > a_.px(width)) settextstyle(--px, 0, "Arial");
  a_.drawText(row + int((a_.px(size) - px) / 2 / a_.rate), col, text);
}

void View::drawScore(const World& w, const Ui& ui) {
  const Player& p = w.hero;
  const text::Voice say = voice(ui);
  settextstyle(int(16 * a_.rate), 0, a_.font);
  settextcolor(0);
  setbkmode(TRANSPARENT);
  backdrop(1, false);
  a_.uiList.draw(10, 115, 195, -1, false);
  // The green keys the hero carries tell how gently the tower treated him.
  const dstring diff = difficultyOf(*w.tower, p);
  const std::string adm = std::to_string(p.calcAtk()) + "/" + std::to_string(p.calcDef()) + "/" + std::to_string(p.calcMag());
  const std::string keys = std::to_string(p.ykey) + "/" + std::to_string(p.bkey) + "/" + std::to_string(p.rkey) + "/" +
                           std::to_string(p.gkey);
  const text::Message lines[] = {
      msg("score.difficulty", Arg::both(diff.en, diff.cn)),
      msg("score.hp", p.hp),
      msg("score.stats", adm),
      msg("score.keys", keys),
      msg("score.moves", ui.climbs.moves),
      msg("score.ending", Arg::both(w.tower->ending.en, w.tower->ending.cn)),
      msg("score.version", std::string("v") + GAME_VERSION),
  };
  for (int i = 0; i < int(std::size(lines)); ++i) a_.drawText(130 + 24 * i, 215, say(lines[i]));
  // The record of climbs: how many, the best, and where they are kept.
  settextstyle(a_.px(13), 0, a_.font);
  settextcolor(RGB(90, 60, 30));
  a_.drawText(
      300, 215,
      say(ui.climbs.kept ? msg("score.climbs", ui.climbs.finished, ui.climbs.bestHp) : msg("score.not_recorded")));
  a_.drawText(318, 215, say(msg("score.kept")));
  // What to do next, under the card, light on the dark hill.
  settextstyle(a_.px(16), 0, a_.font);
  const std::string next = say(msg("score.way_on"));
  const int across = int((640 - textwidth(next) / a_.rate) / 2);
  settextcolor(RGB(20, 12, 8));
  a_.drawText(381, across + 1, next);
  settextcolor(RGB(255, 245, 225));
  a_.drawText(380, across, next);
}

bool View::cellAt(double rate, int px, int py, int& x, int& y) {
  // The board: 13 cells of 32 units from column 170 and row 20.
  const double col = px / rate - 170, row = py / rate - 20;
  if (col < 0 || row < 0 || col >= 13 * 32 || row >= 13 * 32) return false;
  x = int(row / 32), y = int(col / 32);
  return true;
}

int View::entryAt(double rate, int px, int py) {
  // Menu and slot entries: five rows of 76 units from row 48, across the panel from column 202.
  const double col = px / rate, row = py / rate - 48;
  if (col < 202 || col >= 586 || row < 0 || row >= 5 * 76) return -1;
  return int(row / 76);
}

namespace {
constexpr int SETTINGS_TOP = 84, SETTINGS_ROW = 30;
}

int View::settingsRowAt(double rate, int px, int py) {
  const double col = px / rate, row = py / rate - SETTINGS_TOP + 6;
  if (col < 190 || col >= 586 || row < 0) return -1;
  return int(row / SETTINGS_ROW);
}

int View::shopChoiceAt(const Ui& ui, int px, int py) const {
  // The merchant's offer is one line of "[n]..." choices at row 416 from column 176.
  const double row = py / a_.rate, col = px / a_.rate;
  if (!ui.dialog.visible || row < 404 || row >= 440 || col < 176) return -1;
  const std::string text = ui.dialog.message.empty() ? ui.dialog.text.in(ui.language) : voice(ui)(ui.dialog.message);
  settextstyle(int(16 * a_.rate), 0, a_.font);
  int found = -1;
  for (size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1)) {
    if (at + 1 >= text.size() || text[at + 1] < '0' || text[at + 1] > '3') continue;
    if (176 + textwidth(text.substr(0, at)) / a_.rate <= col) found = text[at + 1] - '0';
  }
  return found;
}

void View::drawSettings(const Ui& ui) {
  const Ui::Settings& s = ui.settings;
  const text::Voice say = voice(ui);
  backdrop(0, false);
  a_.uiList.draw(5, 20, 170, -1, false);
  setbkmode(TRANSPARENT);
  settextstyle(a_.px(24), 0, a_.font);
  settextcolor(RGB(255, 255, 255));
  a_.drawText(36, 200, say(s.keys ? "settings.keys_title" : "settings.title"));
  if (s.keys) {
    settextstyle(a_.px(14), 0, a_.font);
    const int perColumn = (int(s.keyRows.size()) + 1) / 2;
    for (int i = 0; i < int(s.keyRows.size()); ++i) {
      const int row = 72 + 24 * (i % perColumn), col = i < perColumn ? 200 : 392;
      const bool sel = i == s.keySel;
      settextcolor(sel ? RGB(255, 220, 90) : RGB(200, 200, 200));
      a_.drawText(row, col - 10, (sel ? ">" : " ") + say(s.keyRows[i].first));
      settextcolor(sel && s.capturing ? RGB(255, 128, 64) : sel ? RGB(255, 220, 90) : RGB(255, 255, 140));
      // Keys held with Shift or Ctrl make long names: two keys that do not fit go on two smaller
      // lines, and a name still too long is drawn smaller, to stay in the column.
      const std::string keys = sel && s.capturing ? std::string("?") : say(s.keyRows[i].second);
      const int room = a_.px((i < perColumn ? 392 : 586) - col - 108);
      const size_t cut = keys.find(" / ");
      std::vector<std::string> lines{keys};
      if (textwidth(keys) > room && cut != std::string::npos) lines = {keys.substr(0, cut), keys.substr(cut + 3)};
      int size = a_.px(lines.size() == 1 ? 14 : 11);
      auto widest = [&] {
        int w = 0;
        for (const std::string& l : lines) w = std::max(w, int(textwidth(l)));
        return w;
      };
      settextstyle(size, 0, a_.font);
      while (size > a_.px(8) && widest() > room) settextstyle(--size, 0, a_.font);
      if (lines.size() == 1) {
        a_.drawText(row + int((a_.px(14) - size) / 2 / a_.rate), col + 104, keys);
      } else {
        a_.drawText(row - 4, col + 104, lines[0]);
        a_.drawText(row + 8, col + 104, lines[1]);
      }
      settextstyle(a_.px(14), 0, a_.font);
    }
    // What controls.ini holds that could not be used, under the keys, above the line about them.
    settextstyle(a_.px(12), 0, a_.font);
    settextcolor(RGB(255, 170, 85));
    for (int i = 0; i < int(std::min<size_t>(s.problems.size(), 3)); ++i) a_.drawText(342 + 15 * i, 200, s.problems[i]);
  } else {
    settextstyle(a_.px(18), 0, a_.font);
    for (int i = 0; i < int(s.rows.size()); ++i) {
      const int row = SETTINGS_TOP + SETTINGS_ROW * i;
      settextcolor(i == s.sel ? RGB(255, 220, 90) : RGB(255, 255, 255));
      a_.drawText(row, 200, (i == s.sel ? "> " : "  ") + say(s.rows[i].first));
      settextcolor(i == s.sel ? RGB(255, 220, 90) : RGB(160, 200, 255));
      if (s.rows[i].second.empty()) continue;
      // A value as long as a tower's name is drawn smaller, to stay inside the frame.
      const std::string value = say(s.rows[i].second);
      int px = a_.px(18);
      while (px > a_.px(10) && textwidth(value) > a_.px(580 - SETTINGS_VALUE)) settextstyle(--px, 0, a_.font);
      a_.drawText(row + int((a_.px(18) - px) / 2 / a_.rate), SETTINGS_VALUE, value);
      settextstyle(a_.px(18), 0, a_.font);
    }
  }
  settextstyle(a_.px(14), 0, a_.font);
  settextcolor(RGB(210, 210, 210));
  a_.drawText(392, 200, say(s.about));
}

void View::drawPadLegend(const Ui& ui) {
  // Under the sidebar, on a dark plate of the sidebar's width: every button of the gamepad, light
  // on dark so it reads over the bricks, all lines at the largest size at which each fits.
  const text::Voice say = voice(ui);
  std::string lines[4];
  for (int i = 0; i < 4; ++i) lines[i] = say(("pad.legend." + std::to_string(i + 1)).c_str());
  IMAGE* page = GetWorkingImage();
  for (int y = a_.px(438); y < a_.px(480); ++y)
    for (int x = a_.px(20); x < a_.px(170); ++x) page->putpixel(x, y, RGB(28, 20, 30));
  int size = a_.px(11);
  auto fits = [&] {
    settextstyle(size, 0, a_.font);
    for (const std::string& l : lines)
      if (textwidth(l) > a_.px(144)) return false;
    return true;
  };
  while (size > a_.px(8) && !fits()) --size;
  setbkmode(TRANSPARENT);
  settextcolor(RGB(250, 240, 215));
  for (int i = 0; i < 4; ++i) a_.drawText(439 + 10 * i, 24, lines[i]);
}

void View::redrawAround(const World& w, const Ui& ui, const HazardGrid& hazards, int i, int j, int width, int height,
                        std::vector<PageRect>& changed) {
  auto px = [&](double units) { return int(units * a_.rate); };
  const int f = w.floor;
  const int right = px(170 + 32 * (j + 1)), bottom = px(20 + 32 * (i + 1));
  const int left = std::min(px(170 + 32 * j), right - px(width));
  const int top = std::min(px(20 + 32 * i), bottom - height);
  setcliprect(left, top, right - left, bottom - top);
  const int i0 = std::max(0, i - 2), i1 = std::min(12, i + 1), j0 = std::max(0, j - 1), j1 = std::min(12, j + 1);
  for (int a = i0; a <= i1; ++a)
    for (int b = j0; b <= j1; ++b) {
      drawTile(w, ui, f, a, b);
      drawHazard(w, hazards, a, b);
    }
  drawHint(w, ui, f);
  if (top < px(20 + 40)) drawTitle(w, ui, f);
  if (std::abs(w.hero.nowx - i) <= 2 && std::abs(w.hero.nowy - j) <= 1) drawHero(w, ui);
  clearcliprect();
  changed.push_back({left, top, right - left, bottom - top});
}

bool View::composeCells(const World& w, const Ui& ui, const std::vector<std::pair<int, int>>& cells,
                        std::vector<PageRect>& changed) {
  if (!onlyBoard(ui)) return false;
  if (w.tower) a_.useTower(*w.tower);
  const HazardGrid hazards = calcHazards(w, w.floor);
  // Whatever stands there (the hero, a monster) reaches at most a cell above its own.
  for (const auto& [i, j] : cells)
    if (onBoard(i, j)) redrawAround(w, ui, hazards, i, j, 32, a_.px(64), changed);
  return true;
}

bool View::onlyBoard(const Ui& ui) {
  return !(ui.visible != 1 || ui.score || ui.slotMenu || ui.settings.open || ui.panel != Ui::Panel::None ||
           ui.tele != 0 || ui.dialog.visible || ui.viewFloor >= 0 || !ui.doors.empty());
}

bool View::composeParts(const World& w, const Ui& ui, bool monsters, bool info, std::vector<PageRect>& changed) {
  if (!onlyBoard(ui)) return false;
  if (w.tower) a_.useTower(*w.tower);
  const int f = w.floor;
  if (monsters) {
    const HazardGrid hazards = calcHazards(w, f);
    for (int i = 0; i < 13; ++i)
      for (int j = 0; j < 13; ++j) {
        const Tile& t = w.floors[f].cell[i][j];
        if (t.kind != T_MONSTER || !w.tower->hasMonster(t.variant) || a_.enemyList.list.empty()) continue;
        // What the monster's two frames cover: its cell, and above it as far as a tall picture
        // reaches. Everything drawn there is drawn again inside it, in the page's own order: the
        // cells around (pictures reach one cell up, numbers one cell aside), the floor's name,
        // the hero.
        const Picture& pic = a_.enemyList.list[size_t(a_.enemyIndex(w.tower->monster(t.variant).picture))];
        redrawAround(w, ui, hazards, i, j, pic.len > 0 ? pic.len : 32, pic.img.getheight(), changed);
      }
  }
  if (info) {
    // The message line (and the gamepad's legend) on the backdrop below the board.
    const IMAGE& b = a_.cgList.list[w.gameEnd ? 1 : 0].img;
    const IMAGE* page = GetWorkingImage();
    const int top = a_.px(438);
    clearrectangle(b.getwidth(), top, page->getwidth(), page->getheight());
    putimage(0, top, b.getwidth(), b.getheight() - top, &b, 0, top);
    drawMessage(ui);
    changed.push_back({0, top, page->getwidth(), page->getheight() - top});
  }
  return true;
}

namespace {

// Where a line may not break in Chinese text: before closing punctuation, after an opening bracket.
bool closing(std::string_view s) {
  for (std::string_view p : {"，", "。", "、", "；", "：", "！", "？", "）", "」"})
    if (s.substr(0, p.size()) == p) return true;
  return false;
}

}  // namespace

std::vector<std::string> View::wrap(const std::string& words, int room) {
  if (textwidth(words) <= room) return {words};
  // A break before byte i: after a space, or next to a character of three bytes or more (Chinese).
  size_t best = 0, prev = 0;
  for (size_t i = 1; i < words.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(words[i]);
    if ((c & 0xC0) == 0x80) continue;  // inside a character
    const std::string_view all(words), before = all.substr(prev, i - prev), after = all.substr(i);
    const bool wide = c >= 0xE0 || static_cast<unsigned char>(before[0]) >= 0xE0;
    const bool may = before == " " || (wide && !closing(after) && before != "（");
    prev = i;
    if (!may) continue;
    std::string first = words.substr(0, i);
    while (!first.empty() && first.back() == ' ') first.pop_back();
    if (textwidth(first) > room) break;
    best = i;
  }
  if (best == 0) return {words};
  std::string first = words.substr(0, best), rest = words.substr(best);
  while (!first.empty() && first.back() == ' ') first.pop_back();
  return {first, rest};
}

void View::drawMessage(const Ui& ui) {
  setbkmode(TRANSPARENT);
  settextcolor(RGB(0, 0, 0));
  settextstyle(int(16 * a_.rate), 0, a_.font);
  // A line too long for its room goes on below, the first line raised into the strip's top.
  const std::vector<std::string> lines = wrap(voice(ui)(ui.info), GetWorkingImage()->getwidth() - a_.px(170));
  a_.drawText(460, 170, lines.back());
  if (lines.size() > 1) a_.drawText(443, 170, lines[0]);
  if (ui.pad) drawPadLegend(ui);
}

void View::drawDefeat(const World& w, const Ui& ui) {
  // The night of a defeat over the whole window, its title in pale letters over the dark sky, and
  // at the bottom the dialog that says what to do.
  backdrop(2, false);
  setbkmode(TRANSPARENT);
  settextstyle(a_.px(48), 0, a_.font);
  const text::Voice say = voice(ui);
  const std::string title = say("defeat.title");
  const int across = int((640 - textwidth(title) / a_.rate) / 2);
  settextcolor(RGB(20, 8, 16));
  a_.drawText(62, across + 2, title);
  settextcolor(RGB(246, 240, 222));
  a_.drawText(60, across, title);
  // What brought her down (the last message) under the title, clear of the dialog.
  settextstyle(a_.px(16), 0, a_.font);
  settextcolor(RGB(225, 205, 215));
  const std::string info = say(ui.info);
  a_.drawText(118, int((640 - textwidth(info) / a_.rate) / 2), info);
  if (ui.dialog.visible) drawDialog(w, ui);
}

void View::composeBoard(const World& w, const Ui& ui, int f) {
  if (w.tower) a_.useTower(*w.tower);
  drawBoard(w, ui, f);
}

void View::compose(const World& w, const Ui& ui) {
  if (w.tower) a_.useTower(*w.tower);
  if (ui.settings.open) return drawSettings(ui);
  // The load menu opens over the score card too.
  if (ui.slotMenu) return drawSlotMenu(ui);
  if (ui.score) return drawScore(w, ui);
  if (ui.visible == 3) return drawDefeat(w, ui);
  const int f = ui.viewFloor >= 0 ? ui.viewFloor : w.floor;
  const bool manual = ui.panel == Ui::Panel::Manual;
  const bool menu = ui.panel == Ui::Panel::Weapons || ui.panel == Ui::Panel::Accessories || ui.panel == Ui::Panel::Tools;
  // Whole cells: the board then covers its rectangle exactly (true at every size the game offers).
  const bool wholeCells = a_.px(32) == 32 * a_.rate;
  backdrop(w.gameEnd ? 1 : 0, ui.visible == 1 && !manual && wholeCells);
  if (ui.visible == 1 && !manual) drawBoard(w, ui, f);
  if (ui.visible == 0 && !w.gameEnd) a_.uiList.draw(6, 20, 170, -1, false);
  if (manual) drawManual(w, ui, f);
  if (menu) a_.uiList.draw(5, 20, 170, -1, false);
  if (ui.tele != 2 && ui.visible == 1 && !manual && !menu) drawHero(w, ui);
  if (ui.visible == 1) drawSidebar(w, ui);
  drawMessage(ui);
  if (ui.dialog.visible) drawDialog(w, ui);
  if (menu) drawPanelEntries(w, ui);
}
