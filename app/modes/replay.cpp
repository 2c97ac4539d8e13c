// A recording played in the window: its steps at a pace the player sets, paused, stepped, and
// taken over with Enter. The replay never writes a file.
#include <cmath>
#include <cstdio>
#include <iostream>

#include "app/app.h"
#include "app/keys.h"
#include "app/modes/modes.h"
#include "app/towers.h"
#include "rules/files.h"
#include "rules/printable.h"

namespace modes {
namespace {

// A step every this many ms is the replay's own speed, ×1; + and - double and halve it, from
// ×1/8 to ×16.
constexpr uint64_t STEP_MS = 150;
constexpr int SLOWEST = -3, FASTEST = 4;

// That this is a replay, at what speed, and its keys: "Replay, ×2 — Space pause, ...".
text::Message banner(int speed) {
  char times[16];
  std::snprintf(times, sizeof times, "%g", std::ldexp(1.0, speed));
  return text::msg("line.replay_keys", std::string(times));
}

class Replay : public Mode {
 public:
  Replay(Recording rec, uint64_t due) : rec_(std::move(rec)), due_(due) {}
  ModeKind kind() const override { return ModeKind::Replay; }
  bool rawKeys() const override { return true; }
  bool busy(Host&) override { return !paused_; }
  uint64_t deadline(Host&) override { return paused_ ? platform::NO_DEADLINE : due_; }
  void onDeadline(Host& host, uint64_t now) override {
    if (paused_ || now < due_) return;
    due_ = now + ms();
    next(host);
  }
  void click(Host& host, bool left, int, int) override {
    if (left) host.tap(VK_SPACE);
  }

  void key(Host& host, int vk, bool) override {
    if (vk == VK_SPACE) {
      paused_ = !paused_;
      due_ = host.now() + ms();
    } else if (vk == VK_RIGHT || vk == 'D') {
      paused_ = true;
      next(host);
    } else if (vk == 187 || vk == 107 || vk == 'F') {
      speed_ = std::min(speed_ + 1, FASTEST);
      host.ui().info = banner(speed_);
    } else if (vk == 189 || vk == 109 || vk == 'S') {
      speed_ = std::max(speed_ - 1, SLOWEST);
      host.ui().info = banner(speed_);
    } else if (vk == VK_RETURN) {
      // The player takes over once no scene is under way; the recording goes on from the replay.
      if (!host.world().scene.empty() || host.ui().score) return;
      host.pop();
      host.ui().info = text::msg("line.replay_taken_over");
    }
  }

 private:
  void stop(Host& host, text::Message why) {
    paused_ = true;
    host.ui().info = std::move(why);
  }
  void next(Host& host);
  void show(Host& host, const Recording::Step& s, const Events& ev);

  Recording rec_;
  size_t at_ = 0;  // the next step
  bool paused_ = false;
  int speed_ = 0;  // the speed is 2 to this power
  uint64_t due_ = 0;
  // The time between two steps at the speed.
  uint64_t ms() const { return std::max<uint64_t>(uint64_t(std::ldexp(double(STEP_MS), -speed_)), 9); }
  Scene scene_;  // the scene the replay is in, for its lines
};

void Replay::next(Host& host) {
  World& w = host.world();
  if (at_ >= rec_.steps.size()) return stop(host, text::msg("line.replay_over"));
  const Recording::Step s = rec_.steps[at_];
  if (!allowed(w, s.command)) return stop(host, text::msg("line.replay_refused", at_ + 1));
  ++at_;
  // A step clears the last message: the line says again that this is a replay.
  if (s.command.kind == Cmd::Move) host.ui().info = banner(speed_);
  // The replay never writes a file: the player's quick save stays as it was.
  const Events ev = step(w, s.command);
  host.history().add(s.command, w);
  host.sound().play(ev, w);
  show(host, s, ev);
  if (hashWorld(w) != s.check) stop(host, text::msg("line.replay_diverged", at_));
}

void Replay::show(Host& host, const Recording::Step& s, const Events& ev) {
  Ui& ui = host.ui();
  for (const Event& e : ev) {
    if (e.kind == Ev::Message) ui.info = said(e);
    if (e.kind == Ev::HideBoard) ui.visible = e.b ? 1 : 0;
    if (e.kind == Ev::Scene) {
      std::string bytes;
      scene_ = readFile(e.text, bytes) ? readScene(bytes) : Scene{};
    }
    if (e.kind == Ev::ScoreCard) ui.score = true;
  }
  // A scene's lines show as the recording reaches them.
  if (s.command.kind == Cmd::SceneLine && s.command.a >= 1 && s.command.a <= int(scene_.lines.size())) {
    const SceneLine& l = scene_.lines[size_t(s.command.a - 1)];
    ui.dialog.visible = true;
    ui.dialog.text = l.text;
    ui.dialog.message = text::Message();
    ui.dialog.character = l.character;
    ui.dialog.emotion = l.emotion;
  }
  if (s.command.kind == Cmd::SceneEnd) closeDialog(host);
}

}  // namespace

bool startReplay(Host& host, const std::string& path) {
  std::string text, why;
  Recording rec;
  if (!readFile(path, text))
    why = "cannot be read";
  else
    why = readRecording(text, rec);
  // A recording of another tower says which tower it was made on, when its tag tells.
  text::Message elsewhere;
  if (why.empty() && rec.tower != host.tower()->identity) {
    elsewhere = recordedOnOtherTower(rec.towerTag, *host.tower());
    why = elsewhere.empty() ? "it was recorded on a different tower" : std::string(elsewhere);
  }
  World start;
  if (why.empty()) startOf(rec, host.tower(), start, why);
  Ui& ui = host.ui();
  if (!why.empty()) {
    std::cerr << "gloamreach: " << shownPath(path) << ": " << printable(why) << std::endl;
    ui.info = text::msg("line.replay_unplayable", elsewhere.empty() ? text::Arg(printable(why)) : text::Arg(elsewhere));
    return false;
  }
  host.world() = start;
  host.history().begin(start, rec.tower, rec.language, rec.startSave);
  open<Replay>(host, std::move(rec), host.now() + STEP_MS);
  ui.info = banner(0);
  return true;
}

}  // namespace modes
