// The teleporter, and the map that browses every floor: W and S choose the floor shown; Space
// teleports to it.
#include "app/app.h"
#include "app/keys.h"
#include "app/modes/modes.h"

namespace modes {
namespace {

// A mode over a list of floor numbers. now_ is an index into that list, not a floor number. The
// teleporter lists only the floors it may reach; the browsing map lists every floor.
class Teleport : public Mode {
 public:
  Teleport(std::vector<int> floors, int now, bool browsing)
      : list_(std::move(floors)), now_(now), browsing_(browsing) {}
  ModeKind kind() const override { return ModeKind::Teleport; }
  bool playsRuleEvents() const override { return true; }

  // The hint is on the message line, where every hint is read, and only while it applies.
  text::Message hint() const {
    using text::Arg;
    const Arg floors = Arg::keys(Action::Up, Action::Down, false), cancel = Arg::key(text::Fixed::Cancel),
              confirm = Arg::key(text::Fixed::Confirm), teleport = Arg::key(Action::Teleport);
    return browsing_ ? text::msg("line.map_open", floors, cancel, teleport, confirm)
                     : text::msg("line.teleport_open", floors, confirm, cancel, teleport);
  }

  void key(Host& host, int vk, bool ctrl) override {
    Ui& ui = host.ui();
    const int n = int(list_.size());
    if (vk == 'W' || vk == VK_UP || vk == 'S' || vk == VK_DOWN) {
      const bool up = vk == 'W' || vk == VK_UP;
      // At either end of the list a step does nothing, so now_ stays within 0..n-1 and moved_ is
      // left as it was.
      if (up ? now_ == n - 1 : now_ == 0) return;
      now_ += up ? 1 : -1;
      moved_ = true;
      ui.viewFloor = list_[size_t(now_)];
      const FloorInfo& fi = host.tower()->floorInfo[size_t(ui.viewFloor)];
      // Only the teleporter moves the view to the floor's spx, spy. The browsing map keeps viewX
      // and viewY at -1, as set on opening.
      if (!browsing_) ui.viewX = fi.spx, ui.viewY = fi.spy;
    } else if (vk == 'G' || vk == VK_ESCAPE || vk == VK_SPACE) {
      // Only the teleporter teleports, on Space, after at least one W or S step. Space on the
      // floor first shown, G and Esc only close.
      const bool go = !browsing_ && vk == VK_SPACE && moved_;
      // The target is taken before host.pop(), and no member is read after it.
      const int to = list_[size_t(now_)];
      ui.tele = 0;
      ui.info = "";
      ui.viewFloor = ui.viewX = ui.viewY = -1;
      host.pop();
      if (go) host.command(Command{Cmd::Teleport, to});
    } else if (vk == 'X' && ctrl) {
      ui.showTag = !ui.showTag;
    } else if (vk == 'X') {
      openManual(host, ui.viewFloor >= 0 ? ui.viewFloor : host.world().floor);
    }
  }
  void click(Host& host, bool left, int, int) override { host.tap(left ? VK_SPACE : VK_ESCAPE); }
  void wheel(Host& host, bool up) override { host.tap(up ? VK_UP : VK_DOWN); }

 private:
  std::vector<int> list_;
  int now_;
  bool browsing_, moved_ = false;
};

}  // namespace

void openTeleport(Host& host, bool browsing) {
  Ui& ui = host.ui();
  const World& w = host.world();
  if (!browsing) {
    const Permit ok = permit(w, Command{Cmd::Teleport, w.floor});
    // A refusal with an empty id still lets the teleporter open; one with an id goes on the
    // message line instead.
    if (!ok.ok && !ok.id.empty()) {
      ui.info = refusal(ok);
      return;
    }
  }
  std::vector<int> list;
  int now = 0;
  for (int f = 0; f < host.tower()->floorCount; ++f)
    if (browsing || (host.tower()->floorInfo[size_t(f)].canTele && w.floors[size_t(f)].explored)) list.push_back(f);
  if (list.empty()) return;
  // For example, with floors 1 and 3 listed and the hero on floor 2, now stays 0: the view shows
  // floor 2 until the first W moves it to floor 3.
  for (int k = 0; k < int(list.size()); ++k)
    if (list[size_t(k)] == w.floor) now = k;
  ui.tele = browsing ? 2 : 1;
  ui.viewFloor = w.floor;
  ui.viewX = browsing ? -1 : w.hero.nowx;
  ui.viewY = browsing ? -1 : w.hero.nowy;
  auto m = std::make_unique<Teleport>(std::move(list), now, browsing);
  ui.info = m->hint();
  host.push(std::move(m));
}

// Only valid while a Teleport is on top of the stack, since static_cast checks nothing.
void refreshTeleportHint(Host& host) { host.ui().info = static_cast<Teleport&>(host.top()).hint(); }

}  // namespace modes
