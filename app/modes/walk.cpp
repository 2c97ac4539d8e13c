// Walking the board: the keys of play, the mouse's walk to a cell, a held direction's rhythm and
// the monsters' animation; what the pointer is over, on the message line.
#include <deque>
#include <filesystem>
#include <optional>

#include "app/app.h"
#include "app/keys.h"
#include "app/modes/modes.h"
#include "app/saves.h"
#include "playerfiles/playerfiles.h"
#include "rules/monsters.h"
#include "rules/path.h"

namespace modes {
namespace {

using text::Arg;
using text::msg;

constexpr uint64_t TICK_MS = 300;  // the monsters' animation

// The command of a tool key (1-5) or of V, which calls the merchant.
Cmd toolKey(int vk) {
  switch (vk) {
    case '1': return Cmd::Pickaxe;
    case '2': return Cmd::Metal;
    case '3': return Cmd::Crystal;
    case '4': return Cmd::Potion;
    case '5': return Cmd::HolyWater;
    default: return Cmd::CallMerchant;
  }
}

// What the weapon, accessory and tool menus say while open: the keys that move in them and close them.
text::Message menuHow(const char* id, Action own) {
  return msg(id, Arg::keys(Action::Up, Action::Down), Arg::key(own), Arg::key(text::Fixed::Cancel),
             Arg::key(text::Fixed::Confirm));
}

class Walk : public Mode {
 public:
  ModeKind kind() const override { return ModeKind::Walk; }
  bool playsRuleEvents() const override { return true; }

  void key(Host& host, int vk, bool ctrl) override {
    walking_.clear();
    if (vk == VK_F1 && !ctrl) return openSettings(host);
    if (ctrl) return chord(host, vk);
    const int d = direction(vk);
    if (d >= 0 || vk == VK_BACK || vk == VK_REDO) {
      if (d >= 0)
        move(host, d);
      else if (vk == VK_BACK)
        host.undo();
      else
        host.redo();
      // The first repeat waits longer than the rest: a tap is one step.
      repeatKey_ = vk;
      repeatDue_ = host.now() + uint64_t(std::max(host.config().repeatDelay, int(REPEAT_MS)));
      return;
    }
    plain(host, vk);
  }

  void click(Host& host, bool left, int x, int y) override {
    walking_.clear();
    if (x < 0) return;
    if (!left) return openManual(host, host.world().floor);
    int cx, cy;
    if (host.ui().visible == 1 && View::cellAt(host.config().rate, x, y, cx, cy)) walkTo(host, cx, cy);
  }

  void hover(Host& host, int px, int py) override;

  uint64_t deadline(Host& host) override {
    // The monsters' rhythm starts with play itself, once the opening or the first load menu is over.
    if (!playing_) playing_ = true, lastTick_ = host.now();
    uint64_t d = lastTick_ + TICK_MS + 1;
    if (repeatKey_ != 0 && host.held(repeatKey_)) d = std::min(d, repeatDue_);
    if (!walking_.empty()) d = std::min(d, walkDue_);
    return d;
  }

  void onDeadline(Host& host, uint64_t now) override {
    if (repeatKey_ != 0 && now >= repeatDue_) {
      repeatDue_ = now + REPEAT_MS;
      if (!host.held(repeatKey_))
        repeatKey_ = 0;
      else if (repeatKey_ == VK_BACK)
        host.undo();  // held, Backspace rewinds
      else if (repeatKey_ == VK_REDO)
        host.redo();  // and redo goes forward again
      else
        move(host, direction(repeatKey_));
    }
    if (!walking_.empty() && now >= walkDue_) {
      walkDue_ = now + REPEAT_MS;
      const int d = walking_.front();
      walking_.pop_front();
      move(host, d);
    }
    if (now > lastTick_ + TICK_MS) {
      lastTick_ = now;
      host.ui().frame ^= 1;
    }
  }

  bool busy(Host& host) override { return (repeatKey_ != 0 && host.held(repeatKey_)) || !walking_.empty(); }
  // A walk by the mouse stops at once when anything but walking takes over (a scene, the shop).
  // What the pointer was over is no longer on the message line.
  void covered(Host&) override {
    walking_.clear();
    hoverInfo_ = false;
  }

 private:
  void chord(Host& host, int vk);
  void plain(Host& host, int vk);
  void move(Host& host, int d);
  void walkTo(Host& host, int x, int y);
  void say(Host& host, text::Message m) { host.ui().info = std::move(m); }

  std::deque<int> walking_;  // the steps left of a walk by the mouse
  uint64_t walkDue_ = 0;
  int repeatKey_ = 0;
  uint64_t repeatDue_ = 0;
  bool playing_ = false;
  uint64_t lastTick_ = 0;
  int hovered_ = -1;        // the board cell under the pointer (x * 13 + y), -1 none
  bool hoverInfo_ = false;  // the message line shows what the pointer is over
};

void Walk::chord(Host& host, int vk) {
  switch (vk) {
    case 'Z': host.load(QUICK_PATH); return;
    case 'S': host.captureBoard(), openSlots(host, true); return;
    case 'L': openSlots(host, false); return;
    case 'A': {
      host.show();
      std::error_code ec;
      std::filesystem::create_directories("./screenshot", ec);
      // Two screenshots in one second get two names: none replaces another.
      const bool shot = saveimage(playerfiles::freshName("./screenshot/" + playerfiles::timeText(true), ".png"));
      host.sound().effect(shot ? "screenshot" : "save_failed");
      say(host, msg(shot ? "line.screenshot_saved" : "line.screenshot_failed"));
      return;
    }
    case 'G': openTeleport(host, true); return;
    case 'X': host.ui().showTag = !host.ui().showTag; return;
    case 'P': openPause(host); return;
    default: return;
  }
}

void Walk::plain(Host& host, int vk) {
  const Player& p = host.world().hero;
  switch (vk) {
    case 'G': openTeleport(host, false); break;
    case 'X': openManual(host, host.world().floor); break;
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case 'V': {
      const Command c{toolKey(vk)};
      // A key that cannot do anything now says why instead of doing nothing.
      const Permit ok = permit(host.world(), c);
      if (ok.ok)
        host.command(c);
      else
        say(host, refusal(ok));
      break;
    }
    case 'Z': host.command(Command{Cmd::Turn}); break;
    case 'H': host.hint(); break;
    case 'M':
      if (!host.sound().toggleMute()) return host.writeFailed("sound.ini");
      say(host, host.sound().muted() ? msg("line.sound_off", Arg::key(Action::Mute)) : msg("line.sound_on"));
      break;
    case 'Q':
      openMenu(host, int(Ui::Panel::Weapons), int(p.wBag.size()), vk, menuHow("line.weapons_open", Action::Weapons));
      break;
    case 'E':
      openMenu(host, int(Ui::Panel::Accessories), int(p.aBag.size()), vk,
               menuHow("line.accessories_open", Action::Accessories));
      break;
    case 'T': {
      const int n = int(toolEntries(p).size());
      if (n == 0)
        say(host, msg("line.no_tools"));
      else
        openMenu(host, int(Ui::Panel::Tools), n, vk, menuHow("line.tools_open", Action::Tools));
      break;
    }
    default: break;
  }
}

void Walk::move(Host& host, int d) {
  // A step that an arrow refuses changes nothing, not even the message line.
  const Command c{Cmd::Move, d};
  if (!permit(host.world(), c).ok && allowed(host.world(), c)) return;
  host.ui().info = "";
  host.command(c);
}

void Walk::walkTo(Host& host, int x, int y) {
  const std::optional<std::vector<int>> way = ::walkTo(host.world(), x, y);
  if (!way) {
    say(host, msg("line.walk_unreachable"));
    hoverInfo_ = false;
    return;
  }
  if (way->empty()) return;
  walking_.assign(way->begin(), way->end());
  // The first step is taken at once, the rest at the pace of a held key.
  walkDue_ = host.now() + REPEAT_MS;
  const int d = walking_.front();
  walking_.pop_front();
  move(host, d);
}

void Walk::hover(Host& host, int px, int py) {
  int x = -1, y = -1, cell = -1;
  Ui& ui = host.ui();
  const World& w = host.world();
  if (host.mode() == ModeKind::Walk && ui.visible == 1 && px >= 0 && View::cellAt(host.config().rate, px, py, x, y))
    cell = x * 13 + y;
  if (cell == hovered_) return;
  hovered_ = cell;
  // Over a monster the message line tells what fighting it costs now and the attack that would
  // make it cheaper.
  text::Message text;
  if (cell >= 0) {
    const Tile& t = w.here().cell[x][y];
    if (t.kind == T_MONSTER && host.tower()->hasMonster(t.variant)) {
      const Foe foe = foeOf(w, t);
      const std::optional<int> cost = calcDamage(w.hero, foe), next = calcNextAtk(w.hero, foe);
      const dstring& name = host.tower()->monster(t.variant).name;
      const Arg who = Arg::both(name.en, name.cn);
      if (!cost)
        text = msg("line.hover.cannot_win", who);
      else if (*cost == 0)
        text = msg("line.hover.free", who);
      else if (next && *next > 0)
        text = msg("line.hover.costs_lower", who, *cost, *next);
      else
        text = msg("line.hover.costs", who, *cost);
    }
  }
  if (!text.empty()) {
    ui.info = text;
    hoverInfo_ = true;
  } else if (hoverInfo_) {
    ui.info = "";
    hoverInfo_ = false;
  }
}

}  // namespace

std::unique_ptr<Mode> walk() { return std::make_unique<Walk>(); }

}  // namespace modes
