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
    const dstring* ware = choice_ == 0 ? nullptr : &offer_.wares[size_t(choice_ - 1)];
    ui.info =
        text::msg("line.shop_pad", ware ? text::Arg::both(ware->en, ware->cn) : text::Arg(text::msg("shop.offer.0")));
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
  const Merchant& merchant = host.world().tower->merchant;
  d.visible = true;
  d.character = merchant.speaker;
  if (offer.canPay) {
    std::vector<text::Message> wares;
    for (size_t i = 0; i < offer.wares.size(); ++i)
      wares.push_back(text::msg("dialog.shop_ware", i + 1, text::Arg::both(offer.wares[i].en, offer.wares[i].cn)));
    d.message = text::msg("dialog.shop_offer", offer.cost, text::Arg::concat(std::move(wares)));
    d.emotion = merchant.offerPortrait;
  } else {
    d.message = text::msg("dialog.shop_poor", offer.cost);
    d.emotion = merchant.poorPortrait;
  }
  open<Shop>(host, offer);
}

}  // namespace modes
