// The save and load menus: a slot a line, five a page. The load menu the game starts in offers a
// new game too.
#include <iostream>

#include "app/app.h"
#include "app/keys.h"
#include "app/modes/modes.h"
#include "app/saves.h"
#include "playerfiles/playerfiles.h"
#include "rules/printable.h"

namespace modes {
namespace {

class Slots : public Mode {
 public:
  Slots(bool saving, bool atStart, std::vector<SlotInfo> slots, std::vector<std::string> paths)
      : saving_(saving), atStart_(atStart), slots_(std::move(slots)), paths_(std::move(paths)) {}
  // Opened to continue the last game: Esc continues it too.
  void setContinuing() { continuing_ = true; }
  ModeKind kind() const override { return ModeKind::Slots; }
  bool pages() const override { return true; }

  void key(Host& host, int vk, bool) override {
    Ui& ui = host.ui();
    const int d = direction(vk);
    if (d >= 0) {
      menuMove(d, int(slots_.size()), ui.page, ui.sel);
      host.sound().effect("menu_move");
    } else if (vk == 'N' && atStart_) {
      // The load menu the game starts in offers a new game too (said after a failed load).
      close(host);
      newGameOpening(host);
    } else if (vk == VK_ESCAPE && continuing_) {
      // Leaving the Continue menu goes on with the last game, never into a new one.
      ui.sel = ui.page = 0;
      key(host, VK_SPACE, false);
    } else if (vk == VK_ESCAPE) {
      const bool atStart = atStart_;
      close(host);
      // Leaving the load menu the game started in plays the starting hero as she is, once the
      // last game's autosave is safe from her first one.
      if (atStart && !setAsideLastGame(host))
        refuseNewGame(host);
      else if (atStart)
        ui.info = "";
    } else if (vk == VK_SPACE) {
      // This mode is gone once closed: what it chose is taken along.
      const Slots chosen = *this;
      const int sel = ui.sel;
      close(host);
      if (chosen.saving_)
        chosen.saveTo(host, sel);
      else
        chosen.loadFrom(host, sel);
    }
  }

  void click(Host& host, bool left, int x, int y) override {
    if (!left) return host.tap(VK_ESCAPE);
    const int k = View::entryAt(host.config().rate, x, y);
    Ui& ui = host.ui();
    if (k >= 0 && ui.page * PER_PAGE + k < int(slots_.size())) {
      ui.sel = ui.page * PER_PAGE + k;
      host.tap(VK_SPACE);
    }
  }
  void wheel(Host& host, bool up) override { host.tap(up ? VK_LEFT : VK_RIGHT); }

 private:
  void close(Host& host) const {
    // The menu's own line goes with it; what the choice does says its own.
    host.ui().info = "";
    host.ui().slotMenu = false;
    host.view().dropThumbnails();
    host.pop();
  }

  void saveTo(Host& host, int sel) const {
    const std::string path = slots_[size_t(sel)].path;
    if (!host.save(path)) return;
    std::vector<std::string> list{QUICK_PATH};
    if (sel == 0) list.push_back(path);
    list.insert(list.end(), paths_.begin() + 1, paths_.end());
    if (!playerfiles::writeSaveList(list)) {
      std::cerr << "gloamreach: could not write the list of saves in " << shownPath("save") << std::endl;
      host.ui().info = text::msg("line.save_list_failed");
    }
  }

  void loadFrom(Host& host, int sel) const {
    const SlotInfo& s = slots_[size_t(sel)];
    if (s.exists && host.load(s.path)) return;
    Ui& ui = host.ui();
    const text::Message why = s.exists ? ui.info : text::msg("line.slot_empty");
    // From the start there is no game to go back to: the menu stays, with the reason.
    if (atStart_) {
      openSlots(host, false, true);
      ui.sel = sel, ui.page = sel / PER_PAGE;
      ui.info = text::msg("line.new_game_offer", why);
    } else {
      ui.info = why;
    }
  }

  bool saving_ = false;
  bool atStart_ = false;  // the load menu the game started in (no game behind it)
  bool continuing_ = false;
  std::vector<SlotInfo> slots_;
  std::vector<std::string> paths_;
};

// What the menu shows of a slot.
Ui::Slot shownSlot(const SlotInfo& s, int number, bool newSave, bool first) {
  Ui::Slot u;
  u.time = s.time;
  u.thumb = s.thumb ? s.path + ".png" : "";
  u.number = number;
  if (s.exists && s.problem.ok()) {
    u.place = slotFloor(s);
    u.stats = slotStats(s);
  }
  if (newSave) {
    u.label = text::msg("slot.new");
  } else if (s.exists && !s.problem.ok()) {
    // A file that cannot be loaded says so, instead of whatever its first bytes spell.
    u.damaged = true;
    u.time = text::msg("slot.damaged");
    u.label = saveProblemText(s.problem);
  } else if (first) {
    u.label = text::msg("slot.autosave");
  } else if (playerfiles::isAutosavePath(s.path)) {
    u.label = text::msg("slot.earlier_autosave");
  }
  return u;
}

}  // namespace

void openSlots(Host& host, bool saving, bool atStart) {
  std::vector<std::string> paths = playerfiles::readSaveList();
  std::vector<SlotInfo> slots;
  for (const std::string& p : paths) slots.push_back(readSlot(p));
  // The load menu also offers the autosaves of earlier games, newest first, after the saves.
  if (!saving)
    for (const std::string& p : playerfiles::earlierAutosaves()) slots.push_back(readSlot(p));
  // The first slot of the save menu makes a new save instead of showing the quick save.
  if (saving) {
    slots[0] = SlotInfo{};
    slots[0].path = newSavePath(paths);
  }
  Ui& ui = host.ui();
  // The menu's keys on the message line, in place of whatever it said before.
  const text::Arg choose = text::Arg::keys(Action::Up, Action::Down, false),
                  pages = text::Arg::keys(Action::Left, Action::Right, false),
                  confirm = text::Arg::key(text::Fixed::Confirm), cancel = text::Arg::key(text::Fixed::Cancel);
  ui.info = saving    ? text::msg("line.slots_save", choose, pages, confirm, cancel)
            : atStart ? text::msg("line.slots_start", choose, pages, confirm)
                      : text::msg("line.slots_load", choose, pages, confirm, cancel);
  ui.slotMenu = true;
  ui.saving = saving;
  ui.page = ui.sel = 0;
  ui.slots.clear();
  for (size_t k = 0; k < slots.size(); ++k) {
    checkSlot(slots[k], host.tower());
    ui.slots.push_back(shownSlot(slots[k], int(k), saving && k == 0, k == 0));
  }
  open<Slots>(host, saving, atStart, std::move(slots), std::move(paths));
}

void openContinue(Host& host) {
  openSlots(host, false, true);
  static_cast<Slots&>(host.top()).setContinuing();
  Ui& ui = host.ui();
  if (!ui.slots.empty() && !ui.slots[0].damaged) ui.slots[0].label = text::msg("slot.continue");
  ui.info = text::msg("line.continue_offer", text::Arg::key(text::Fixed::Confirm));
}

bool setAsideLastGame(Host& host) {
  if (playerfiles::setAsideAutosave()) return true;
  host.ui().info = text::msg("line.no_new_game");
  return false;
}

void refuseNewGame(Host& host) {
  // The load menu the game starts in, with the reason kept on the message line: the player can
  // load the last game, or try again with N once there is room.
  Ui& ui = host.ui();
  const text::Message why = ui.info;
  closeDialog(host);
  ui.visible = 1;
  while (host.depth() > 1) host.pop();
  openSlots(host, false, true);
  ui.info = text::msg("line.try_again", why);
}

void newGameOpening(Host& host) {
  // A new game will write its own autosave: the last game's is set aside first, never lost; when
  // that fails, no new game begins.
  if (!setAsideLastGame(host)) return refuseNewGame(host);
  host.freshGame();
  host.ui().visible = 2;
  host.ui().info = host.takeKeysNotice();
  const Tower& t = *host.tower();
  startScene(host, t.dir + "/text/" + t.opening + ".txt", false);
}

}  // namespace modes
