// The weapon, accessory and tool menus: five entries a page; moving the highlight of the weapon or
// accessory menu wears the item at once.
#include "app/app.h"
#include "app/keys.h"
#include "app/modes/modes.h"

namespace modes {
namespace {

class Menu : public Mode {
 public:
  Menu(Ui::Panel panel, int n, int own) : panel_(panel), n_(n), own_(own) {}
  ModeKind kind() const override { return ModeKind::Menu; }
  bool playsRuleEvents() const override { return true; }
  bool pages() const override { return true; }

  void key(Host& host, int vk, bool) override {
    Ui& ui = host.ui();
    const int d = direction(vk);
    if (d >= 0) {
      if (panel_ == Ui::Panel::Tools) {
        menuMove(d, n_, ui.page, ui.sel);
      } else {
        const bool weapons = panel_ == Ui::Panel::Weapons;
        const Player& p = host.world().hero;
        int sel = weapons ? p.weapon : p.accessory, page = sel / PER_PAGE;
        menuMove(d, n_, page, sel);
        // Every move wears the highlighted item at once.
        host.command(Command{Cmd::Wear, weapons ? 0 : 1, sel});
      }
      host.sound().effect("menu_move");
    } else if (vk == VK_ESCAPE || vk == VK_SPACE || vk == own_) {
      // The menu's hint goes with the menu.
      ui.panel = Ui::Panel::None;
      ui.info = "";
      host.sound().effect("menu_confirm");
      host.pop();
    }
  }

  void click(Host& host, bool left, int x, int y) override {
    if (!left) return host.tap(VK_ESCAPE);
    const int k = View::entryAt(host.config().rate, x, y);
    if (k < 0) return;
    Ui& ui = host.ui();
    if (panel_ == Ui::Panel::Tools) {
      if (ui.page * PER_PAGE + k < n_) ui.sel = ui.page * PER_PAGE + k;
    } else {
      const bool weapons = panel_ == Ui::Panel::Weapons;
      const Player& p = host.world().hero;
      const int i = (weapons ? p.weapon : p.accessory) / PER_PAGE * PER_PAGE + k;
      if (i < n_) host.command(Command{Cmd::Wear, weapons ? 0 : 1, i});
    }
  }

  void wheel(Host& host, bool up) override { host.tap(up ? VK_LEFT : VK_RIGHT); }

 private:
  Ui::Panel panel_;
  int n_;
  int own_;  // the key that opened it (and closes it)
};

}  // namespace

void openMenu(Host& host, int panel, int n, int own, text::Message how) {
  Ui& ui = host.ui();
  ui.panel = Ui::Panel(panel);
  ui.page = ui.sel = 0;
  ui.info = std::move(how);
  open<Menu>(host, Ui::Panel(panel), n, own);
}

}  // namespace modes
