// The monster manual of a floor: six cards a page, turned with Left and Right.
#include "app/app.h"
#include "app/keys.h"
#include "app/modes/modes.h"

namespace modes {
namespace {

class Manual : public Mode {
 public:
  explicit Manual(int pages) : pages_(pages) {}
  ModeKind kind() const override { return ModeKind::Manual; }
  bool pages() const override { return true; }

  void key(Host& host, int vk, bool ctrl) override {
    Ui& ui = host.ui();
    if ((vk == 'A' || vk == VK_LEFT) && ui.page > 0) --ui.page;
    if ((vk == 'D' || vk == VK_RIGHT) && ui.page < pages_ - 1) ++ui.page;
    if (vk == 'X' && ctrl) {
      ui.showTag = !ui.showTag;
    } else if (vk == 'X' || vk == VK_ESCAPE || vk == VK_SPACE) {
      ui.panel = Ui::Panel::None;
      ui.info = "";
      host.pop();
      // Back in the teleport or map view: its own hint again.
      if (host.mode() == ModeKind::Teleport) refreshTeleportHint(host);
    }
  }
  void click(Host& host, bool left, int, int) override {
    host.tap(!left || host.ui().page >= pages_ - 1 ? VK_ESCAPE : VK_RIGHT);
  }
  void wheel(Host& host, bool up) override { host.tap(up ? VK_LEFT : VK_RIGHT); }

 private:
  int pages_;
};

}  // namespace

void openManual(Host& host, int floor) {
  Ui& ui = host.ui();
  ui.panel = Ui::Panel::Manual;
  ui.page = 0;
  ui.info = text::msg("line.manual_open", text::Arg::key(Action::Manual), text::Arg::key(text::Fixed::Cancel),
                      text::Arg::key(text::Fixed::Confirm));
  open<Manual>(host, View::manualPages(host.world(), floor));
}

}  // namespace modes
