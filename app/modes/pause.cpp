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
  host.ui().info = dstring("Paused. Press Ctrl+P to go on.", "已暂停，按 Ctrl-P 解除").in(host.ui().language);
  open<Pause>(host);
}

}  // namespace modes
