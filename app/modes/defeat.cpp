// The hero has fallen: Space loads the autosave and play goes on from there.
#include "app/app.h"
#include "app/keys.h"
#include "app/modes/modes.h"
#include "app/saves.h"
#include "rules/files.h"

namespace modes {
namespace {

class Defeat : public Mode {
 public:
  ModeKind kind() const override { return ModeKind::Defeat; }
  void click(Host& host, bool left, int, int) override {
    if (left) host.tap(VK_SPACE);
  }
  void key(Host& host, int vk, bool) override {
    if (vk != VK_SPACE) return;
    Ui& ui = host.ui();
    closeDialog(host);
    ui.visible = 1;
    host.pop();
    if (host.load(QUICK_PATH)) return;
    // Without a quick save to go back to, a fallen hero starts again with a new recording; she
    // never plays on, and Backspace never rewinds into the fallen game.
    host.freshGame();
    ui.info = text::msg("line.autosave_unreadable");
    // A damaged autosave is still the last game's: it is set aside before the new game's first
    // autosave could replace it.
    if (!setAsideLastGame(host)) refuseNewGame(host);
  }
};

}  // namespace

void openDefeat(Host& host) {
  open<Defeat>(host);
  Ui& ui = host.ui();
  ui.visible = 3;
  ui.dialog.visible = true;
  ui.dialog.message = text::msg("dialog.defeat", text::Arg::key(text::Fixed::Confirm));
  ui.dialog.character = ui.dialog.emotion = -1;
}

}  // namespace modes
