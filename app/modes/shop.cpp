// The merchant's shop: her offer in the dialog box, bought with the number keys (or the gamepad's
// d-pad and A), left with Space or Esc.
#include "app/app.h"
#include "app/keys.h"
#include "app/modes/modes.h"

namespace modes {
namespace {

class Shop : public Mode {
 public:
  explicit Shop(ShopOffer offer) : offer_(std::move(offer)) {}
  ModeKind kind() const override { return ModeKind::Shop; }
  bool rawKeys() const override { return true; }

  void key(Host& host, int vk, bool) override {
    const int wares = int(offer_.wares.size());
    if (offer_.canPay && vk >= '1' && vk < '1' + wares) {
      leave(host);
      host.command(Command{Cmd::Buy, vk - '0'});
    } else if (vk == VK_SPACE || (offer_.canPay && (vk == '0' || vk == VK_ESCAPE))) {
      leave(host);
    }
  }

  void click(Host& host, bool left, int x, int y) override {
    if (!left || !offer_.canPay) return host.tap(VK_SPACE);
    const int c = host.view().shopChoiceAt(host.ui(), x, y);
    if (c >= 0) host.tap('0' + c);
  }

  // The merchant's offer: the d-pad moves along it, A takes the one on the message line.
  bool pad(Host& host, int b) override {
    if (!offer_.canPay) return false;
    const int choices = int(offer_.wares.size()) + 1;
    if (b == platform::PAD_LEFT || b == platform::PAD_RIGHT) {
      choice_ = (choice_ + (b == platform::PAD_RIGHT ? 1 : choices - 1)) % choices;
    } else if (b == platform::PAD_A) {
      host.tap('0' + choice_);
      return true;
    } else if (b == platform::PAD_B) {
      host.tap(VK_ESCAPE);
      return true;
    }
    Ui& ui = host.ui();
    const dstring what = choice_ == 0 ? dstring("Leave", "离开") : offer_.wares[size_t(choice_ - 1)];
    ui.info = dstring("A: ", "A：").in(ui.language) + what.in(ui.language) +
              dstring("  (Left/Right to choose, B to leave)", "（左右选择，B 离开）").in(ui.language);
    return true;
  }

 private:
  void leave(Host& host) {
    closeDialog(host);
    host.pop();
  }
  ShopOffer offer_;
  int choice_ = 1;  // the offer a gamepad has highlighted
};

}  // namespace

void openShop(Host& host) {
  const ShopOffer offer = shopOffer(host.world());
  Ui::Dialog& d = host.ui().dialog;
  const std::string cost = std::to_string(offer.cost);
  d.visible = true;
  d.character = 2;
  if (offer.canPay) {
    std::string en = cost + " souls buys:", cn = cost + "灵魂=";
    for (size_t i = 0; i < offer.wares.size(); ++i) {
      en += " [" + std::to_string(i + 1) + "] " + offer.wares[i].en;
      cn += "[" + std::to_string(i + 1) + "]" + offer.wares[i].cn + " ";
    }
    d.text = dstring(en + " [0] No", cn + "[0]取消");
    d.emotion = 18;
  } else {
    d.text =
        dstring("Bring me " + cost + " souls and I'll make you stronger.", "我需要" + cost + "点灵魂才能为你提升能力");
    d.emotion = 17;
  }
  open<Shop>(host, offer);
}

}  // namespace modes
