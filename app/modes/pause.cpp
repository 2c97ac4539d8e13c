// The game paused: Ctrl+P (or a click) goes on.
#include "app/app.h"
#include "app/modes/modes.h"

namespace modes {
namespace {

class Pause : public Mode {
 public:
  ModeKind kind() const override { return ModeKind::Pause; }
  void key(Host& host, int vk, bool ctrl) override {
    if (vk == 'P' && ctrl) goOn(host);
  }
  void click(Host& host, bool, int, int) override { goOn(host); }

 private:
  void goOn(Host& host) {
    host.ui().info = "";
    host.pop();
  }
};

}  // namespace

void openPause(Host& host) {
  host.ui().info = text::msg("line.paused");
  open<Pause>(host);
}

}  // namespace modes
